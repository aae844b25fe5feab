/*
 * Gives typed and textual access to one dataset column without holding its value. Reads go through
 * Value() and writes through setValue(), which hand over to the dataset; the As... getters convert
 * what Value() returns, and setAsString parses text first. textOf formats a given value for
 * display or editing, and an assigned OnGetText or OnSetText takes the place of the built-in
 * conversion.
 */
#include "db/Field.h"

#include "db/DataSet.h"
#include "db/FieldValue.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"

#include <cmath>

namespace db {

Field::Field(QObject *owner) : QObject(owner) {}

Field::~Field()
{
    if (m_dataSet) m_dataSet->removeField(this);
}

void Field::setDataSet(db::DataSet *dataSet)
{
    if (dataSet == m_dataSet) return;
    // A dataset that is still opening doesn't count as open, so fields can be attached during
    // dsOpening.
    const auto open = [](const db::DataSet *set) { return set && set->Active() && set->m_state != dsOpening; };
    // Both datasets are checked before either is touched, so a refusal leaves the field where it
    // was.
    if (open(m_dataSet) || open(dataSet))
        throw rtl::EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    if (m_dataSet) m_dataSet->removeField(this);
    if (dataSet) dataSet->addField(this);
}

void Field::setDataType(FieldType type)
{
    m_dataType = type;
    // Only switches the flag on; a later change to another type leaves it set.
    if (type == ftCurrency) m_currency = true;
}

void Field::setVisible(bool visible)
{
    if (visible == m_visible) return;
    m_visible = visible;
    if (m_dataSet && m_dataSet->Active()) m_dataSet->DataEvent(deLayoutChange);
}

int Field::DisplayWidth() const
{
    // An explicit width wins, then the size of a text field: a string of size 30 gives 30, while
    // an integer or a text field without size gives 10.
    if (m_displayWidth > 0) return m_displayWidth;
    if (IsTextType(m_dataType) && m_size > 0) return m_size;
    return 10;
}

int Field::Index() const
{
    return m_dataSet ? m_dataSet->Fields().IndexOf(this) : -1;
}

bool Field::CanModify() const
{
    // Calculated and lookup fields are refused whatever their read-only flag, since only fkData
    // passes.
    return !m_readOnly && m_fieldKind == fkData && m_dataSet && m_dataSet->CanModify();
}

// Judges one character at a time, not its position, so "1-2" passes for an integer and is left to
// the conversion.
bool Field::IsValidChar(QChar c) const
{
    const bool sign = c == QLatin1Char('+') || c == QLatin1Char('-');
    switch (m_dataType) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint: return c.isDigit() || sign;
    case ftFloat:
    case ftCurrency:
        return c.isDigit() || sign || c == rtl::FormatSettings::global().DecimalSeparator || c == QLatin1Char('e')
            || c == QLatin1Char('E');
    case ftBlob:
    case ftBytes: return false;
    default: return true;
    }
}

db::DataSet *Field::LookupDataSet() const
{
    return m_lookupDataSet;
}

void Field::setLookupDataSet(db::DataSet *dataSet)
{
    m_lookupDataSet = dataSet;
}

rtl::Variant Field::Value() const
{
    // While OnValidate runs, every getter built on Value() sees the proposed value instead of the
    // stored one.
    if (m_validating) return *m_validating;
    return m_dataSet ? m_dataSet->fieldValue(*this) : rtl::Variant::null();
}

void Field::setValue(const rtl::Variant &value)
{
    if (!m_dataSet) throw rtl::EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(DisplayName()));
    m_dataSet->setFieldValue(*this, value);
}

rtl::Variant Field::convert(const rtl::Variant &value) const
{
    return ConvertValue(m_dataType, m_size, value, DisplayName());
}

rtl::Variant Field::fromText(const QString &text) const
{
    return ParseText(m_dataType, text);
}

QString Field::AsString() const
{
    const rtl::Variant value = Value();
    if (value.isNull()) return QString();
    switch (m_dataType) {
    case ftDate: return rtl::DateToStr(value.toDateTime());
    case ftTime: return rtl::FormatDateTime(rtl::FormatSettings::global().LongTimeFormat, value.toDateTime());
    default: return value.toString();
    }
}

void Field::setAsString(const QString &text)
{
    setValue(fromText(text));
}

qint64 Field::AsInteger() const
{
    const rtl::Variant value = Value();
    if (value.isNull()) return 0;
    // Text is parsed by the rules for field input rather than by the variant's own conversion.
    if (value.type() == rtl::VarType::String) return ParseText(ftLargeint, value.toString()).toInt();
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    if (value.type() == rtl::VarType::Double) return qint64(std::nearbyint(value.toDouble()));
    return value.toInt();
}

double Field::AsFloat() const
{
    const rtl::Variant value = Value();
    if (value.isNull()) return 0.0;
    if (value.type() == rtl::VarType::String) return ParseText(ftFloat, value.toString()).toDouble();
    return value.toDouble();
}

rtl::DateTime Field::AsDateTime() const
{
    const rtl::Variant value = Value();
    if (value.isNull()) return rtl::DateTime();
    if (value.type() == rtl::VarType::String) return ParseText(ftDateTime, value.toString()).toDateTime();
    return value.toDateTime();
}

bool Field::AsBoolean() const
{
    const rtl::Variant value = Value();
    if (value.isNull()) return false;
    if (value.type() == rtl::VarType::String) return ParseText(ftBoolean, value.toString()).toBool();
    return value.toBool();
}

QByteArray Field::AsBytes() const
{
    const rtl::Variant value = Value();
    return value.isNull() ? QByteArray() : value.toBytes();
}

void Field::setText(const QString &text)
{
    // An assigned handler replaces the assignment, so it must store the value itself.
    if (OnSetText) OnSetText(*this, text);
    else setAsString(text);
}

QString Field::textOf(const rtl::Variant &value, bool displayText) const
{
    // Comes before the null test, so the handler also decides the text of an empty value.
    if (OnGetText) {
        QString text;
        OnGetText(const_cast<Field &>(*this), text, displayText);
        return text;
    }
    if (value.isNull()) return QString();
    const QString &format = displayText ? m_displayFormat : m_editFormat;
    switch (m_dataType) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        return format.isEmpty() ? value.toString() : rtl::FormatFloat(format, value.toDouble());
    case ftFloat:
    case ftCurrency:
        // A format wins over the currency flag. Without one, a currency field gets two decimals
        // for display only; its edit text is the plain number.
        if (!format.isEmpty()) return rtl::FormatFloat(format, value.toDouble());
        if (m_currency && displayText) return rtl::FormatFloat(QStringLiteral("#,##0.00"), value.toDouble());
        return rtl::FloatToStr(value.toDouble());
    case ftDate:
    case ftTime:
    case ftDateTime: {
        // Edit text for dates and times follows the global settings; m_editFormat isn't used here.
        if (displayText && !m_displayFormat.isEmpty()) return rtl::FormatDateTime(m_displayFormat, value.toDateTime());
        const auto &settings = rtl::FormatSettings::global();
        if (m_dataType == ftDate) return rtl::FormatDateTime(settings.ShortDateFormat, value.toDateTime());
        if (m_dataType == ftTime) return rtl::FormatDateTime(settings.LongTimeFormat, value.toDateTime());
        return rtl::DateTimeToStr(value.toDateTime());
    }
    case ftBlob:
    // A fixed placeholder for binary data; memos take the default branch and show their text.
    case ftBytes: return QStringLiteral("(BLOB)");
    default: return value.toString();
    }
}

rtl::Variant Field::OldValue() const
{
    return m_dataSet ? m_dataSet->OldFieldValue(*this) : rtl::Variant::null();
}

} // namespace db
