#pragma once
// The cube of a chart: the rows of a dataset grouped by a row field and an optional column
// field, with one figure per cell (count, sum, average, minimum or maximum of a value field)
// and the row, column and grand totals computed from the rows themselves (an average total is
// the average of the rows, not of the cells).
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db {
class DataSet;
} // namespace db

namespace chartlib {

enum class Aggregate { Count, Sum, Average, Minimum, Maximum };

struct PivotSettings {
    QString rowField{};
    QString columnField{};  // empty: one column
    QString valueField{};   // empty: rows are counted
    Aggregate aggregate = Aggregate::Count;

    friend bool operator==(const PivotSettings &, const PivotSettings &) = default;
};

// The Spanish name of an aggregate, as the window lists it.
QString AggregateName(Aggregate aggregate);

// Raises the refusal of a chart over a field the data does not have.
[[noreturn]] void MissingField(const QString &name);

class Pivot {
public:
    // Reads the shown rows of data (the cursor does not move). Raises rtl::Exception when a field
    // is missing, or when a sum, average, minimum or maximum is asked of a field that is not numeric.
    Pivot(const db::DataSet &data, const PivotSettings &settings);

    const PivotSettings &settings() const { return m_settings; }
    // Displayed values of the row and column fields, in their values' order; blanks last.
    const QStringList &rows() const { return m_rows; }
    const QStringList &columns() const { return m_columns; }
    bool hasColumnField() const { return !m_settings.columnField.isEmpty(); }
    // The label of the row field, for the grid's header and the chart's axis.
    const QString &rowCaption() const { return m_rowCaption; }
    // "Cuenta" or e.g. "Suma de Sueldo".
    const QString &valueCaption() const { return m_valueCaption; }

    // Nothing where no row (or no value) falls.
    std::optional<double> value(int row, int column) const;
    std::optional<double> rowTotal(int row) const;
    std::optional<double> columnTotal(int column) const;
    std::optional<double> grandTotal() const;

    // The text shown for a row without a value in the row or column field.
    static QString blankText();

private:
    struct Accumulator {
        int count = 0;
        double sum = 0;
        double minimum = 0;
        double maximum = 0;
        void add(std::optional<double> value);
    };
    std::optional<double> result(const Accumulator &accumulator) const;

    PivotSettings m_settings;
    QStringList m_rows, m_columns;
    QString m_rowCaption, m_valueCaption;
    std::vector<Accumulator> m_cells;  // row-major
    std::vector<Accumulator> m_rowTotals, m_columnTotals;
    Accumulator m_grandTotal;
};

} // namespace chartlib
