/*
 * Reads one element of a variant array with a fallback, and cuts the text between two delimiters
 * by locating each as a span.
 */
#include "ValueHelpers.h"

namespace framework {

rtl::Variant ValOfVarArray(const rtl::Variant &value, int index, const rtl::Variant &defaultValue)
{
    if (value.isArray()) {
        const rtl::VariantList &items = value.toArray();
        if (index >= 0 && index < items.size() && !items[index].isEmptyOrNull()) return items[index];
    }
    return defaultValue.isEmptyOrNull() ? rtl::Variant::null() : defaultValue;
}

namespace {

const QString kBof = QStringLiteral("[BOF]");
const QString kEof = QStringLiteral("[EOF]");

// Where the delimiter starts and where its text ends; -1 when it is not in the text.
struct Span {
    qsizetype begin = -1;
    qsizetype end = -1;
};

Span find(const QString &text, const QString &delimiter)
{
    if (delimiter == kBof) return {0, 0};
    if (delimiter == kEof) return {text.size(), text.size()};
    // An empty delimiter counts as missing, because indexOf() would find it at position 0.
    const qsizetype at = delimiter.isEmpty() ? -1 : text.indexOf(delimiter);
    return at < 0 ? Span{} : Span{at, at + delimiter.size()};
}

} // namespace

QString CopyFromTo(const QString &text, const QString &from, const QString &to, bool includeDelimiters)
{
    const Span a = find(text, from);
    // Searched from the start too, so equal delimiters give the same span.
    const Span b = find(text, to);
    if (a.begin < 0 || b.begin < 0) return QString();
    const qsizetype first = includeDelimiters ? a.begin : a.end;
    const qsizetype last = includeDelimiters ? b.end : b.begin;
    // For "a[b]c" with "[" and "]", the spans are 1 to 2 and 3 to 4: "b" without delimiters, "[b]"
    // with them.
    return last > first ? text.mid(first, last - first) : QString();
}

} // namespace framework
