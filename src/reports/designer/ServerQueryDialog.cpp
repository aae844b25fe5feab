/*
 * Edits one server query in a form with its name, its SQL and a table of the parameters found in
 * that SQL. The edited query lives in the widgets: query() reads it back for listParams(),
 * Probar() and accept(). Each change of the SQL rebuilds the parameter table, carrying over the
 * type and expression of the names that remain. Probar() runs the query as it stands to list its
 * columns, and accept() lets the dialog close only with a usable name and some SQL.
 */
#include "reports/designer/ServerQueryDialog.h"

#include "reports/DwFrxDBComponents.h"
#include "reports/designer/DesignEdits.h"

#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/Field.h"
#include "db/Params.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace reports::designer {

using engine::ServerQuery;
using engine::ServerQueryParam;

namespace {

// The order must match the header labels that the constructor gives the table.
enum Column { NameColumn, TypeColumn, ExpressionColumn };

// Runs parallel to dataTypes(): caption 3, "Fecha", stands for ftDate at position 3. A new type
// has to be added to both lists at the same position.
const QStringList &typeCaptions()
{
    static const QStringList captions{QStringLiteral("Texto"), QStringLiteral("Entero"), QStringLiteral("Decimal"),
                                      QStringLiteral("Fecha"), QStringLiteral("Fecha y hora")};
    return captions;
}

} // namespace

// A position in this list is also the index in a row's type box, which setParamRow() sets and
// query() turns back into a type.
const QList<db::FieldType> &ServerQueryDialog::dataTypes()
{
    static const QList<db::FieldType> types{db::ftString, db::ftInteger, db::ftFloat, db::ftDate, db::ftDateTime};
    return types;
}

QString ServerQueryDialog::connectionText(const data::SDCOMConnection *connection)
{
    return connection ? connection->Name() : QStringLiteral("(No asignado)");
}

ServerQueryDialog::ServerQueryDialog(const ServerQuery &query, QStringList taken, TDwFrxDataSet::Evaluator evaluate,
                                     QWidget *parent)
    : QDialog(parent), m_taken(std::move(taken)), m_evaluate(std::move(evaluate))
{
    setObjectName(QStringLiteral("ServerQueryDialog"));
    setWindowTitle(QStringLiteral("Consulta del servidor"));
    resize(620, 560);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    edtName = new QLineEdit(query.name, this);
    edtName->setObjectName(QStringLiteral("edtName"));
    form->addRow(QStringLiteral("&Nombre:"), edtName);
    lblConnection = new QLabel(connectionText(TDwFrxDBComponents::CurrentDatabase()), this);
    lblConnection->setObjectName(QStringLiteral("lblConnection"));
    form->addRow(QStringLiteral("Conexión:"), lblConnection);

    auto *sqlLabel = new QLabel(QStringLiteral("Instrucción &SQL:"), this);
    layout->addWidget(sqlLabel);
    txtSQL = new QPlainTextEdit(this);
    sqlLabel->setBuddy(txtSQL);
    txtSQL->setObjectName(QStringLiteral("txtSQL"));
    txtSQL->setFont(QFont(QStringLiteral("Monospace")));
    // Tab moves on to the next field instead of typing a tab character into the SQL.
    txtSQL->setTabChangesFocus(true);
    layout->addWidget(txtSQL, 2);

    auto *paramsLabel = new QLabel(QStringLiteral("&Parámetros:"), this);
    layout->addWidget(paramsLabel);
    tblParams = new QTableWidget(0, 3, this);
    paramsLabel->setBuddy(tblParams);
    tblParams->setObjectName(QStringLiteral("tblParams"));
    tblParams->setHorizontalHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Tipo"), QStringLiteral("Expresión")});
    tblParams->horizontalHeader()->setStretchLastSection(true);
    tblParams->verticalHeader()->hide();
    layout->addWidget(tblParams, 1);
    // The stored parameters go into the table before the SQL is parsed, because listParams() takes
    // types and expressions from the rows it finds. Without this step each parameter would open
    // with default values.
    for (int row = 0; row < query.params.size(); ++row) {
        tblParams->insertRow(row);
        setParamRow(row, query.params[row]);
    }

    auto *test = new QHBoxLayout;
    btnProbar = new QPushButton(QStringLiteral("P&robar"), this);
    btnProbar->setObjectName(QStringLiteral("btnProbar"));
    // A trial needs a connection. This is looked up once, when the dialog is built, as is the
    // connection label.
    btnProbar->setEnabled(TDwFrxDBComponents::CurrentDatabase() != nullptr);
    btnProbar->setToolTip(QStringLiteral("Ejecuta la consulta en el servidor y muestra sus columnas"));
    connect(btnProbar, &QPushButton::clicked, this, ui::guarded([this] { Probar(); }));
    test->addWidget(btnProbar, 0, Qt::AlignTop);
    lstColumns = new QListWidget(this);
    lstColumns->setObjectName(QStringLiteral("lstColumns"));
    lstColumns->setFlow(QListView::LeftToRight);
    lstColumns->setWrapping(true);
    lstColumns->setMaximumHeight(70);
    test->addWidget(lstColumns, 1);
    layout->addLayout(test);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The text is set before textChanged is connected, so the table is rebuilt once, by the direct
    // call. That call also drops stored parameters which the SQL no longer names.
    txtSQL->setPlainText(query.sql.join(QLatin1Char('\n')));
    listParams();
    connect(txtSQL, &QPlainTextEdit::textChanged, this, &ServerQueryDialog::listParams);
}

void ServerQueryDialog::setParamRow(int row, const ServerQueryParam &param)
{
    auto *name = new QTableWidgetItem(param.name);
    // Names come from the SQL, so they are changed there and not in the table.
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    tblParams->setItem(row, NameColumn, name);
    auto *type = new QComboBox(tblParams);
    type->addItems(typeCaptions());
    // A type this window does not offer is kept as it is.
    const qsizetype known = dataTypes().indexOf(param.dataType);
    // The extra entry comes after the listed types, at index 5, and carries the type's number as
    // its data, from which query() restores it.
    if (known < 0) type->addItem(QStringLiteral("Otro (%1)").arg(int(param.dataType)), int(param.dataType));
    type->setCurrentIndex(known < 0 ? type->count() - 1 : int(known));
    tblParams->setCellWidget(row, TypeColumn, type);
    tblParams->setItem(row, ExpressionColumn, new QTableWidgetItem(param.expression));
}

void ServerQueryDialog::listParams()
{
    db::Params found;
    const QStringList names = found.ParseSQL(txtSQL->toPlainText(), false);
    // Has to be read before the table is emptied on the next line, since the rows are the only
    // place where types and expressions are kept.
    const QList<ServerQueryParam> before = query().params;
    tblParams->setRowCount(0);
    for (const QString &name : names) {
        ServerQueryParam param{name};
        // Names match without regard to case, and the spelling in the SQL wins: if FECHA was a
        // date and the text now says :fecha, the row becomes fecha and keeps its type and
        // expression. A name with no match starts with the defaults.
        for (const ServerQueryParam &kept : before)
            if (kept.name.compare(name, Qt::CaseInsensitive) == 0) param = {name, kept.dataType, kept.expression};
        tblParams->insertRow(tblParams->rowCount());
        setParamRow(tblParams->rowCount() - 1, param);
    }
}

ServerQuery ServerQueryDialog::query() const
{
    ServerQuery q;
    q.name = edtName->text().trimmed();
    const QString sql = txtSQL->toPlainText();
    // Blank SQL leaves the list empty, which is what accept() tests. Splitting an empty text would
    // give a list with one empty line, and that would pass as SQL.
    if (!sql.trimmed().isEmpty()) q.sql = sql.split(QLatin1Char('\n'));
    for (int row = 0; row < tblParams->rowCount(); ++row) {
        const auto *type = static_cast<QComboBox *>(tblParams->cellWidget(row, TypeColumn));
        const int index = type->currentIndex();
        // An index within dataTypes() picks from that list, so 1 gives ftInteger. The index after
        // its end is the extra entry of setParamRow(), whose data holds the type's number.
        q.params.append({tblParams->item(row, NameColumn)->text(),
                         index < dataTypes().size() ? dataTypes()[index] : db::FieldType(type->currentData().toInt()),
                         tblParams->item(row, ExpressionColumn)->text()});
    }
    return q;
}

void ServerQueryDialog::Probar()
{
    // Cleared first, so that a trial that fails does not leave the columns of an earlier one on
    // show.
    lstColumns->clear();
    // The trial uses the form as it is now, accepted or not, and is gone when the function ends;
    // the design is not changed by it.
    TDwFrxDataSet trial(query());
    trial.Open(m_evaluate);
    for (int i = 0; i < trial.DataSet().FieldCount(); ++i) lstColumns->addItem(trial.DataSet().Fields()[i]->FieldName());
}

// The checks stop at the first refusal, which is shown, and returning without the base call keeps
// the dialog open with its contents. Names that differ only in case count as the same. The SQL
// only has to be present; it is not run here.
void ServerQueryDialog::accept()
{
    const ServerQuery q = query();
    QString refused;
    if (!isIdentifier(q.name))
        refused = QStringLiteral("El nombre de la consulta debe empezar con una letra y llevar solo letras, números y _.");
    else if (m_taken.contains(q.name, Qt::CaseInsensitive))
        refused = QStringLiteral("Ya hay un conjunto de datos llamado %1 en el reporte.").arg(q.name);
    else if (q.sql.isEmpty())
        refused = QStringLiteral("Escriba la instrucción SQL de la consulta.");
    if (!refused.isEmpty()) {
        ui::Dialogs::instance().MessageDlg(refused, ui::mtError, ui::mbOK);
        return;
    }
    QDialog::accept();
}

} // namespace reports::designer
