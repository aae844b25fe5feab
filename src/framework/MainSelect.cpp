/*
 * Splits a query into table, alias and condition by walking its tokens. ReadMainSelect uses FROM,
 * WHERE and ORDER BY as landmarks, takes the names that follow FROM and joins the condition into
 * one line. The token offsets come from the query as given, yet they also cut the text from
 * SqlUpperCase, because that text keeps the same length.
 */
#include "MainSelect.h"

#include "SqlText.h"

#include "rtl/SqlTokenizer.h"

namespace framework {

namespace {

using rtl::SqlTokenKind;

bool isName(const rtl::SqlTokens &tokens, qsizetype i)
{
    return i < tokens.size() && (tokens[i].kind == SqlTokenKind::Word || tokens[i].kind == SqlTokenKind::QuotedName);
}

bool hasWord(const rtl::SqlTokens &tokens, QStringView word, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i)
        if (tokens.isWord(i, word)) return true;
    return false;
}

// The first ORDER BY at depth 0 after `from`; size() if none.
qsizetype orderBy(const rtl::SqlTokens &tokens, qsizetype from)
{
    // ORDER counts only when the next code token is BY; otherwise the search goes on behind it.
    for (qsizetype i = tokens.findWord(u"ORDER", from); i >= 0; i = tokens.findWord(u"ORDER", i + 1))
        if (tokens.isWord(tokens.nextCode(i + 1), u"BY")) return i;
    return tokens.size();
}

bool hasLineBreak(QStringView text) { return text.contains(u'\n') || text.contains(u'\r'); }

// The tokens from `first` to `last` as one line, upper case outside literals: a run of blanks
// and comments that holds a line break or a comment becomes one blank.
QString oneLine(const rtl::SqlTokens &tokens, const QString &upper, qsizetype first, qsizetype last)
{
    QString text;
    for (qsizetype i = first; i < last; ++i) {
        const rtl::SqlToken &token = tokens[i];
        // A run of blanks and comments ends before the next code token. In "1", blank, comment,
        // blank, "AND", the run starts at i and code is i + 3: one blank is added and i moves to i
        // + 2, the last token of the run.
        const qsizetype code = std::min(tokens.nextCode(i), last);
        const bool plain = token.isCode() || (code == i + 1 && !hasLineBreak(tokens.text(i)));
        text += plain ? upper.mid(token.start, token.length) : QStringLiteral(" ");
        // For a code token, code is i itself, so without max the index would step back and the
        // loop would never end.
        i = std::max(i, code - 1);
    }
    return text.trimmed();
}

} // namespace

MainSelect ReadMainSelect(const QString &sql)
{
    MainSelect select;
    const rtl::SqlTokens tokens(sql);
    const qsizetype from = tokens.findWord(u"FROM");
    if (from < 0) return select;
    const qsizetype where = tokens.findWord(u"WHERE", from + 1);
    const qsizetype end = where < 0 ? orderBy(tokens, from + 1) : where;

    qsizetype i = tokens.nextCode(from + 1);
    if (i < end && isName(tokens, i)) {
        select.table = tokens.name(i);
        i = tokens.nextCode(i + 1);
        if (tokens.isWord(i, u"AS")) i = tokens.nextCode(i + 1);
        if (i < end && isName(tokens, i)) {
            select.alias = tokens.name(i);
            i = tokens.nextCode(i + 1);
        }
    }
    // Reaching end means that only the table and its alias were read: "FROM A X, B" stops at the
    // comma and is not a single table.
    select.singleTable = !select.table.isEmpty() && i >= end && !hasWord(tokens, u"JOIN", 0, tokens.size());
    if (where < 0) return select;
    const qsizetype order = orderBy(tokens, where + 1);
    select.condition = oneLine(tokens, SqlUpperCase(sql), where, order);
    if (!hasWord(tokens, u"SELECT", where, order)) select.condition = RemoveAlias(select.condition, select.alias);
    return select;
}

} // namespace framework
