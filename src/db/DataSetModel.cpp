/*
 * Presents the rows of a dataset as a Qt table model, so that a view can show and edit them. A
 * data link turns dataset notifications into model signals: a change of state or layout rebuilds
 * everything, while record changes go through a comparison of row counts first. Columns, row count
 * and cursor row are cached here, and cell texts are read from the dataset on demand. Edits travel
 * the other way, moving the dataset cursor to the cell's row before writing to its field.
 */
#include "db/DataSetModel.h"

#include "db/DataLink.h"
#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "rtl/Application.h"

namespace db {

class DataSetModel::Link : public DataLink {
public:
    explicit Link(DataSetModel &model) : m_model(model) {}

protected:
    void ActiveChanged() override { m_model.reset(); }
    void LayoutChanged() override { m_model.reset(); }
    void DataSetChanged() override { m_model.recordChanged(); }
    void RecordChanged(Field *) override { m_model.recordChanged(); }
    void DataSetScrolled() override { m_model.scrolled(); }
    void EditingChanged() override { m_model.recordChanged(); }

private:
    DataSetModel &m_model;
};

DataSetModel::DataSetModel(DataSource *source, QObject *parent)
    : QAbstractTableModel(parent), m_link(std::make_unique<Link>(*this))
{
    // Attached here, not in Link's constructor, because callbacks reach the model and use m_link,
    // which must already be set.
    m_link->setDataSource(source);
    reset();
}

// The link leaves its data source quietly: a model going away announces nothing.
DataSetModel::~DataSetModel() = default;

DataSource *DataSetModel::dataSource() const
{
    return m_link->DataSource();
}

void DataSetModel::setColumns(const QStringList &fieldNames)
{
    // An empty list means the dataset's visible fields. Listed names keep their order, show even
    // fields that are not Visible, and are skipped when the dataset has no such field.
    m_columnNames = fieldNames;
    reset();
}

void DataSetModel::setColumnReadOnly(const QString &fieldName, bool readOnly)
{
    const QString name = fieldName.trimmed().toUpper();
    // Removing first keeps each name in the list at most once, however often it is set.
    m_readOnlyNames.removeAll(name);
    if (readOnly) m_readOnlyNames.append(name);
}

bool DataSetModel::columnReadOnly(int column) const
{
    const Field *field = fieldAt(column);
    return field && m_readOnlyNames.contains(field->FieldName().toUpper());
}

Field *DataSetModel::fieldAt(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column] : nullptr;
}

int DataSetModel::columnOf(const Field *field) const
{
    return int(m_columns.indexOf(const_cast<Field *>(field)));
}

int DataSetModel::currentRow() const
{
    return m_current;
}

void DataSetModel::reset()
{
    beginResetModel();
    // The field pointers are borrowed from the dataset, so they must be collected again whenever
    // its layout changes. With an inactive link the list stays empty, which makes fieldAt return
    // null for every column.
    m_columns.clear();
    DataSet *dataSet = m_link->Active() ? m_link->DataSet() : nullptr;
    if (dataSet && !m_columnNames.isEmpty()) {
        for (const QString &name : m_columnNames) {
            if (Field *field = dataSet->FindField(name)) m_columns.append(field);
        }
    } else if (dataSet) {
        for (Field *field : dataSet->Fields()) {
            if (field->Visible()) m_columns.append(field);
        }
    }
    m_rows = dataSet ? dataSet->shownRowCount() : 0;
    m_current = dataSet ? dataSet->shownCurrentRow() : -1;
    endResetModel();
    // Sent even when the number is the same, because a view loses its current index on a model
    // reset.
    emit currentRowChanged(m_current);
}

void DataSetModel::recordChanged()
{
    DataSet *dataSet = m_link->Active() ? m_link->DataSet() : nullptr;
    if (!dataSet) {
        reset();
        return;
    }
    // After a reset the signals are already out, so nothing is left to announce.
    if (!followRowCount(*dataSet)) return;
    if (m_rows > 0 && !m_columns.isEmpty()) emit dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1));
    // Must follow followRowCount, which needs the cursor row from before the change: after
    // deleting row 4 of rows 0 to 4, m_current is still 4 while the dataset already stands on 3.
    scrolled();
}

// One row more is the row the cursor now stands on (insert, append); one row less is the row it
// stood on (delete, cancel of an insert). The view keeps its place and selection; any other change
// of the count resets the model. False when it reset.
bool DataSetModel::followRowCount(const DataSet &dataSet)
{
    const int rows = dataSet.shownRowCount();
    const int current = dataSet.shownCurrentRow();
    if (rows == m_rows) return true;
    if (rows == m_rows + 1 && current >= 0 && current < rows) {
        // The dataset already holds the new row while views still ask by old numbers during
        // beginInsertRows. With an insert at 2, old row 2 is read from dataset row 3.
        m_changing = {current, 1};
        beginInsertRows(QModelIndex(), current, current);
        // The count changes between begin and end, as Qt expects, and the shift is dropped before
        // endInsertRows, when views start using the new numbers.
        m_rows = rows;
        m_changing = {};
        endInsertRows();
        return true;
    }
    if (rows == m_rows - 1 && m_current >= 0 && m_current < m_rows) {
        // Here the dataset is already one row shorter: with row 2 removed, old row 4 is read from
        // dataset row 3.
        m_changing = {m_current + 1, -1};
        beginRemoveRows(QModelIndex(), m_current, m_current);
        m_rows = rows;
        m_changing = {};
        endRemoveRows();
        return true;
    }
    reset();
    return false;
}

int DataSetModel::datasetRow(int row) const
{
    return m_changing.from >= 0 && row >= m_changing.from ? row + m_changing.shift : row;
}

void DataSetModel::scrolled()
{
    DataSet *dataSet = m_link->Active() ? m_link->DataSet() : nullptr;
    const int current = dataSet ? dataSet->shownCurrentRow() : -1;
    // Stops repeats, so it may be called after any change, whether or not the link has already
    // reported the move.
    if (current == m_current) return;
    m_current = current;
    emit currentRowChanged(current);
}

void DataSetModel::setCurrentRow(int row)
{
    DataSet *dataSet = m_link->Active() ? m_link->DataSet() : nullptr;
    if (!dataSet || row < 0 || row >= m_rows || row == dataSet->shownCurrentRow()) return;
    try {
        // Record numbers start at 1, model rows at 0.
        dataSet->setRecNo(row + 1);
    } catch (const std::exception &error) {
        report(error);
    }
    scrolled();
    if (m_current != row) emit currentRowChanged(m_current);  // the view goes back to the cursor
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    Field *field = fieldAt(index.column());
    DataSet *dataSet = m_link->DataSet();
    // The cached count is the limit, since it is what the views were told.
    if (!field || !dataSet || index.row() >= m_rows) return {};
    try {
        switch (role) {
        case Qt::DisplayRole: return dataSet->shownText(datasetRow(index.row()), *field, true);
        case Qt::EditRole: return dataSet->shownText(datasetRow(index.row()), *field, false);
        case Qt::TextAlignmentRole:
            return IsNumericType(field->DataType()) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                    : int(Qt::AlignLeft | Qt::AlignVCenter);
        default: return {};
        }
    } catch (const std::exception &error) {
        // An exception must not escape into the view's painting code, so the cell stays empty
        // instead.
        report(error);
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (Field *field = fieldAt(section)) return field->DisplayLabel();
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (Field *field = fieldAt(index.column()); field && field->CanModify() && !columnReadOnly(index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Field *field = fieldAt(index.column());
    DataSet *dataSet = m_link->DataSet();
    if (role != Qt::EditRole || !field || !dataSet || index.row() >= m_rows || columnReadOnly(index.column()))
        return false;
    try {
        // The dataset edits its current record, so the cursor has to reach this row first. If the
        // move failed, the value is refused rather than written to another record.
        setCurrentRow(index.row());
        if (dataSet->shownCurrentRow() != index.row()) return false;
        if (dataSet->State() == dsBrowse) dataSource()->Edit();
        // The data source may leave the dataset in browse state, so the state is checked again
        // before writing.
        if (dataSet->State() != dsEdit && dataSet->State() != dsInsert) return false;
        field->setText(value.toString());
        return true;
    } catch (const rtl::EAbort &) {
        return false;
    } catch (const std::exception &error) {
        report(error);
        return false;
    }
}

void DataSetModel::report(const std::exception &error) const
{
    // EAbort is the silent exception: it ends an operation without a message.
    if (dynamic_cast<const rtl::EAbort *>(&error)) return;
    if (OnError) OnError(error);
    else rtl::Application::instance().HandleException(error);
}

} // namespace db
