// Any text: the tokens cover it exactly, literals survive re-quoting, and the depth, word and
// number answers agree with what the tokens say.
#include "rtl/SqlTokenizer.h"

#include <cstdint>
#include <cstdlib>

using rtl::SqlTokenKind;
using rtl::SqlTokens;

namespace {

void check(bool holds)
{
    if (!holds) abort();
}

// One token after the other from the first character to the last; only the last may be open.
void checkTiling(const SqlTokens &tokens)
{
    qsizetype at = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        check(tokens[i].start == at && tokens[i].length > 0);
        check(tokens[i].closed || i == tokens.size() - 1);
        at = tokens[i].end();
    }
    check(at == tokens.sql().size());
}

// The value of a closed literal, written again by the one quoting helper, reads back as one
// closed literal of the same value.
void checkLiterals(const SqlTokens &tokens)
{
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != SqlTokenKind::Literal || !tokens[i].closed) continue;
        const QString value = rtl::SqlLiteralValue(tokens.text(i));
        const SqlTokens again(rtl::SqlQuoted(value));
        check(again.size() == 1 && again[0].kind == SqlTokenKind::Literal && again[0].closed);
        check(rtl::SqlLiteralValue(again.text(0)) == value);
    }
}

// balanced() and findWord() against a depth count of their own; every number token is a number
// by the one rule for numbers.
void checkDepthWordsAndNumbers(const SqlTokens &tokens)
{
    int depth = 0;
    bool negative = false;
    qsizetype firstFrom = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QStringView text = tokens.text(i);
        if (tokens[i].kind == SqlTokenKind::Symbol) {
            check(text.size() == 1);
            if (text == u"(") ++depth;
            if (text == u")") negative = --depth < 0 || negative;
        }
        if (firstFrom < 0 && depth == 0 && tokens[i].kind == SqlTokenKind::Word
            && text.compare(u"FROM", Qt::CaseInsensitive) == 0)
            firstFrom = i;
        if (tokens[i].kind == SqlTokenKind::Number) check(rtl::IsSqlNumber(text));
        check(tokens.nextCode(i) == i || !tokens[i].isCode());
    }
    check(tokens.balanced() == (!negative && depth == 0));
    check(tokens.findWord(u"FROM") == firstFrom);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const SqlTokens tokens(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    checkTiling(tokens);
    checkLiterals(tokens);
    checkDepthWordsAndNumbers(tokens);
    return 0;
}
