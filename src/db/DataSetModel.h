#pragma once
// A table model over a data source's dataset for QTableView: one row per record, one column per
// visible field with its display label as header. Rows are read without moving the cursor; the
// model tells the view where the cursor is (currentRowChanged) and moves the cursor when the
// view's current row changes (setCurrentRow).
#include "rtl/Exception.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

namespace db {

class DataSet;
class DataSource;
class Field;

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(DataSource *source, QObject *parent = nullptr);
    ~DataSetModel() override;

    DataSource *dataSource() const;
    // The fields shown, in this order, whether visible or not (the grid's own columns); with
    // none given, every visible field in field order.
    void setColumns(const QStringList &fieldNames);
    const QStringList &columns() const { return m_columnNames; }
    // A column the grid does not let the user edit, whatever its field allows.
    void setColumnReadOnly(const QString &fieldName, bool readOnly);
    bool columnReadOnly(int column) const;
    Field *fieldAt(int column) const;
    int columnOf(const Field *field) const;
    // Row of the cursor, -1 when there is none.
    int currentRow() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Moves the cursor to the row, puts the dataset into edit (AutoEdit) and sets the field's Text.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Errors raised by the dataset while the view reads or writes (Qt cannot carry exceptions);
    // without a handler they go to the application's exception handler. EAbort is not reported.
    std::function<void(const std::exception &)> OnError;

public slots:
    void setCurrentRow(int row);

signals:
    void currentRowChanged(int row);

private:
    class Link;
    friend class Link;
    void reset();
    void recordChanged();
    bool followRowCount(const DataSet &dataSet);
    // The dataset's row of a row of the model: they differ while the view is told of a row the
    // dataset has already added or removed.
    int datasetRow(int row) const;
    void scrolled();
    void report(const std::exception &error) const;

    std::unique_ptr<Link> m_link;
    QList<Field *> m_columns;
    QStringList m_columnNames;
    QStringList m_readOnlyNames;  // upper case
    int m_rows = 0;
    int m_current = -1;
    struct RowShift {
        int from = -1;  // first row of the model that moves, -1 for none
        int shift = 0;
    } m_changing;
};

} // namespace db
