/*
 * Writes a value as text with a leading type letter, so that the values of a key with several
 * fields can be appended one after the other into a single string for the hash.
 */
#include "db/KeyIndex.h"

namespace db {

void KeyIndex::appendKey(QString &key, const rtl::Variant &value)
{
    switch (value.type()) {
    case rtl::VarType::Empty:
    case rtl::VarType::Null: key += QLatin1String("n;"); return;
    case rtl::VarType::Bool: key += value.toBool() ? QLatin1String("b1;") : QLatin1String("b0;"); return;
    case rtl::VarType::Int: key += QLatin1Char('i') + QString::number(value.toInt()) + QLatin1Char(';'); return;
    case rtl::VarType::Double:
    case rtl::VarType::DateTime:
        // Seventeen significant digits keep different doubles apart.
        key += QLatin1Char('d') + QString::number(value.toDouble(), 'g', 17) + QLatin1Char(';');
        return;
    case rtl::VarType::Bytes: {
        const QByteArray bytes = value.toBytes();
        key += QLatin1Char('y') + QString::number(bytes.size()) + QLatin1Char(':') + QString::fromLatin1(bytes.toHex());
        return;
    }
    default: {
        const QString text = value.toString();
        // The length marks where the text ends, whatever it contains: "A;B" becomes "s3:A;B".
        key += QLatin1Char('s') + QString::number(text.size()) + QLatin1Char(':') + text;
        return;
    }
    }
}

} // namespace db
