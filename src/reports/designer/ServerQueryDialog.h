#pragma once
// The designer's window for one server query: its name, SQL text and parameters (found in the
// SQL as it is typed, each with a data type and the expression that fills it), the connection
// it runs on, and a trial run that lists the columns the server answers with.
#include "reports/DwFrxDataSet.h"
#include "reports/engine/Design.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace data {
class SDCOMConnection;
}

namespace reports::designer {

class ServerQueryDialog : public QDialog {
    Q_OBJECT
public:
    // taken: the names of the report's other datasets, which the query's name must not repeat.
    ServerQueryDialog(const engine::ServerQuery &query, QStringList taken, TDwFrxDataSet::Evaluator evaluate,
                      QWidget *parent = nullptr);

    // What the boxes say now.
    engine::ServerQuery query() const;
    // The parameter rows' data types, in the order of the type box.
    static const QList<db::FieldType> &dataTypes();
    // How the designer shows a query's connection: its name, or the engine's text for none.
    static QString connectionText(const data::SDCOMConnection *connection);

    // Runs the query once on the default connection and lists its columns; the server's error
    // reaches the caller unchanged.
    void Probar();
    // Refuses a name that is no identifier or is taken, and an empty SQL text.
    void accept() override;

    QLineEdit *edtName;
    QPlainTextEdit *txtSQL;
    QTableWidget *tblParams;
    QLabel *lblConnection;
    QPushButton *btnProbar;
    QListWidget *lstColumns;

private:
    void listParams();
    void setParamRow(int row, const engine::ServerQueryParam &param);

    QStringList m_taken;
    TDwFrxDataSet::Evaluator m_evaluate;
};

} // namespace reports::designer
