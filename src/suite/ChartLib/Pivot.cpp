/*
 * Turns the shown rows of a dataset into accumulators, one for each pair of row key and column
 * key. The constructor checks the fields, has keysOf build the sorted keys and the key index of
 * each row, then passes over the rows once, feeding each value to its cell, its row total, its
 * column total and the grand total. The aggregate is applied only on reading, when value() and the
 * totals go through result(). Totals therefore never combine finished cell figures.
 */
#include "Pivot.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "rtl/Exception.h"

#include <QHash>
#include <algorithm>

namespace chartlib {

namespace {

// The distinct displayed values of one field, each with the value it stands for.
struct Key {
    QString text;
    rtl::Variant value;
};

bool blank(const rtl::Variant &value) { return value.isEmptyOrNull(); }

// Numbers and dates by magnitude, texts as the user's locale sorts them, blanks last.
bool before(const Key &a, const Key &b)
{
    // Two blanks compare as equal, false both ways, which the sort needs for a consistent order.
    if (blank(a.value) || blank(b.value)) return !blank(a.value) && blank(b.value);
    const bool ordered = a.value.isNumeric() || a.value.type() == rtl::VarType::DateTime;
    if (ordered && a.value.type() == b.value.type()) {
        const double x = a.value.type() == rtl::VarType::DateTime ? a.value.toDateTime().days() : a.value.toDouble();
        const double y = b.value.type() == rtl::VarType::DateTime ? b.value.toDateTime().days() : b.value.toDouble();
        if (x != y) return x < y;
    }
    // Also settles values of different types, and equal magnitudes whose displayed texts differ.
    return a.text.localeAwareCompare(b.text) < 0;
}

const db::Field &fieldOf(const db::DataSet &data, const QString &name)
{
    const db::Field *field = data.FindField(name);
    // MissingField does not return, so the dereference below never meets a null pointer.
    if (!field) MissingField(name);
    return *field;
}

QString textOf(const db::Field &field, const rtl::Variant &value)
{
    return blank(value) ? Pivot::blankText() : field.textOf(value, true).trimmed();
}

// The keys of field over every shown row, sorted; index maps each row to its key.
QStringList keysOf(const db::DataSet &data, const db::Field &field, std::vector<int> &index)
{
    // Rows are grouped by displayed text, not by value: values that display alike share one key,
    // and the first one met decides where it sorts. Shown texts B, A, B give the sorted keys A, B
    // and the index 1, 0, 1.
    const int count = data.shownRowCount();
    QList<Key> keys;
    QHash<QString, int> position;
    QStringList texts;
    for (int r = 0; r < count; ++r) {
        const rtl::Variant value = data.shownValue(r, field);
        texts.append(textOf(field, value));
        if (!position.contains(texts.last())) {
            // The 0 only marks the text as seen; its real position is written after the sort.
            position.insert(texts.last(), 0);
            keys.append({texts.last(), value});
        }
    }
    std::stable_sort(keys.begin(), keys.end(), before);
    QStringList sorted;
    for (int k = 0; k < keys.size(); ++k) {
        sorted.append(keys[k].text);
        position[keys[k].text] = k;
    }
    index.clear();
    for (const QString &text : texts) index.push_back(position.value(text));
    return sorted;
}

} // namespace

QString AggregateName(Aggregate aggregate)
{
    switch (aggregate) {
    case Aggregate::Count: return QStringLiteral("Cuenta");
    case Aggregate::Sum: return QStringLiteral("Suma");
    case Aggregate::Average: return QStringLiteral("Promedio");
    case Aggregate::Minimum: return QStringLiteral("Mínimo");
    case Aggregate::Maximum: return QStringLiteral("Máximo");
    }
    return {};
}

void MissingField(const QString &name)
{
    throw rtl::Exception(QStringLiteral("La gráfica usa el campo %1, que no está entre los datos.").arg(name));
}

QString Pivot::blankText() { return QStringLiteral("(En blanco)"); }

void Pivot::Accumulator::add(std::optional<double> value)
{
    // A blank leaves the count alone, so it weighs neither on an average nor on a count of the
    // value field.
    if (!value) return;
    // The first value replaces the initial 0; otherwise the minimum of 5 and 8 would come out as
    // 0.
    minimum = count ? std::min(minimum, *value) : *value;
    maximum = count ? std::max(maximum, *value) : *value;
    sum += *value;
    ++count;
}

Pivot::Pivot(const db::DataSet &data, const PivotSettings &settings)
    : m_settings(settings)
{
    const db::Field &rowField = fieldOf(data, settings.rowField);
    const db::Field *columnField = hasColumnField() ? &fieldOf(data, settings.columnField) : nullptr;
    const db::Field *valueField = settings.valueField.isEmpty() ? nullptr : &fieldOf(data, settings.valueField);
    // Anything but a count needs a value field, so an empty one is refused here as well as one
    // that is not numeric.
    if (settings.aggregate != Aggregate::Count && (!valueField || !db::IsNumericType(valueField->DataType())))
        throw rtl::Exception(QStringLiteral("El valor de la gráfica debe ser un campo numérico para calcular %1.")
                                 .arg(AggregateName(settings.aggregate).toLower()));
    m_rowCaption = rowField.DisplayLabel();
    m_valueCaption = valueField && settings.aggregate != Aggregate::Count
                         ? AggregateName(settings.aggregate) + QStringLiteral(" de ") + valueField->DisplayLabel()
                         : AggregateName(Aggregate::Count);

    std::vector<int> rowOf, columnOf;
    m_rows = keysOf(data, rowField, rowOf);
    // Without a column field there is still one column, headed by the value caption, and every row
    // falls in column 0.
    if (columnField) m_columns = keysOf(data, *columnField, columnOf);
    else m_columns = QStringList{m_valueCaption};
    // Cells lie row after row: with 3 columns, row 2 and column 1 are cell 2 * 3 + 1 = 7.
    m_cells.resize(size_t(m_rows.size() * m_columns.size()));
    m_rowTotals.resize(size_t(m_rows.size()));
    m_columnTotals.resize(size_t(m_columns.size()));
    for (int r = 0; r < data.shownRowCount(); ++r) {
        // Without a value field this 0.0 stays, so that each row adds one to the count.
        std::optional<double> value = 0.0;
        if (valueField) {
            const rtl::Variant v = data.shownValue(r, *valueField);
            // A filled field that is not numeric enters as 0.0. Only its presence matters, because
            // the check above leaves Count as the sole aggregate for such a field.
            value = blank(v) ? std::nullopt : std::optional<double>(db::IsNumericType(valueField->DataType()) ? v.toDouble() : 0.0);
        }
        const int row = rowOf[size_t(r)];
        const int column = columnField ? columnOf[size_t(r)] : 0;
        m_cells[size_t(row * m_columns.size() + column)].add(value);
        m_rowTotals[size_t(row)].add(value);
        m_columnTotals[size_t(column)].add(value);
        m_grandTotal.add(value);
    }
}

std::optional<double> Pivot::result(const Accumulator &accumulator) const
{
    // Keeps the average from dividing by zero, and makes an empty cell show nothing, even for a
    // count, rather than 0.
    if (accumulator.count == 0) return std::nullopt;
    switch (m_settings.aggregate) {
    case Aggregate::Count: return accumulator.count;
    case Aggregate::Sum: return accumulator.sum;
    case Aggregate::Average: return accumulator.sum / accumulator.count;
    case Aggregate::Minimum: return accumulator.minimum;
    case Aggregate::Maximum: return accumulator.maximum;
    }
    return std::nullopt;
}

std::optional<double> Pivot::value(int row, int column) const
{
    // The indexes are not checked: row must be below rows().size() and column below
    // columns().size().
    return result(m_cells[size_t(row * m_columns.size() + column)]);
}

std::optional<double> Pivot::rowTotal(int row) const { return result(m_rowTotals[size_t(row)]); }

std::optional<double> Pivot::columnTotal(int column) const { return result(m_columnTotals[size_t(column)]); }

std::optional<double> Pivot::grandTotal() const { return result(m_grandTotal); }

} // namespace chartlib
