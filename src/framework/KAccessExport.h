#pragma once
// The database-file export: the chosen data fields of a dataset as one table of a new SQLite
// database file, named after the dataset and filled row by row in one transaction.
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "db/DataSet.h"
#include "ui/Dialogs.h"

namespace db {
class DataSet;
class Field;
}

namespace framework {

class TKAccessExport : public QObject {
    Q_OBJECT
public:
    explicit TKAccessExport(QObject *owner = nullptr);

    void SetDataset(db::DataSet *dataSet) { FDataSet = dataSet; }
    void SetFields(const QStringList &campos) { FFields = campos; }
    // Asks for the file and writes it; a cancelled dialog writes nothing. Errors are raised with
    // their own message and leave no half-written file.
    void ExportarDataSet();

    // The column definition of a field (" VARCHAR (40)", " DOUBLE"...); empty for types without one.
    static QString ColumnDefinition(const db::Field &field);
    // "CREATE TABLE name (...)" for the chosen fields of dataSet that get a column.
    static QString CreateTable(const db::DataSet &dataSet, const QStringList &campos);

    ui::FileRequest FSaveDialog;

    // The chosen data fields that get a column, in the chosen order.
    static QList<db::Field *> Columns(const db::DataSet &dataSet, const QStringList &campos);

private:
    void writeFile(const QString &fileName);

    QStringList FFields;
    QPointer<db::DataSet> FDataSet;
};

} // namespace framework
