/*
 * Shows the process variables for a given list of codes in a read-only grid. The constructor
 * copies the codes and wires a remote query, its fields, a data source and a grid model, but reads
 * nothing. Showing the window runs LoadRows, which looks up the country of the current company,
 * builds the statement from the codes, binds both numbers and opens the query. Both queries go
 * through the same connection and provider, so the connection has to outlive the loading.
 */
#include "FrmGnVornf.h"

#include "data/SClientDataSet.h"
#include "db/DataSetModel.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "rtl/Application.h"
#include "rtl/SqlTokenizer.h"

#include <QHeaderView>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

namespace dialogs {

namespace {

// Builds a query bound to the shared provider and the given connection. The owner becomes its
// parent, so it goes with the window unless it is deleted sooner, as CompanyCountry does.
data::SClientDataSet *temporal(QObject *owner, const QString &name, data::SDCOMConnection *connection)
{
    auto *dataSet = new data::SClientDataSet(owner);
    dataSet->setObjectName(name);
    dataSet->setProviderName(QStringLiteral("DtsPTemporal"));
    dataSet->setRemoteServer(connection);
    return dataSet;
}

struct Column {
    const char *name;
    int width;
};

// DES_VARI is left out because it is a memo; the calculated DtfDesVari shows its text instead.
const Column kColumns[] = {{"COD_VARI", 76}, {"DtfDesVari", 412}, {"VAL_VARI", 96}};

} // namespace

// The span only views the caller's list. That is enough because the other constructor copies every
// code before it returns.
TFrmGnVornf::TFrmGnVornf(QWidget *AOwner, const QStringList &pSlCodVorn, data::SDCOMConnection *pConexionDcom)
    : TFrmGnVornf(AOwner, std::span<const QString>(pSlCodVorn.cbegin(), pSlCodVorn.cend()), pConexionDcom)
{
}

TFrmGnVornf::TFrmGnVornf(QWidget *AOwner, std::span<const QString> codes, data::SDCOMConnection *pConexionDcom)
    : QDialog(AOwner, Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      fDcomConnection(pConexionDcom)
{
    for (const QString &code : codes) fArCodVari << code;
    setObjectName(QStringLiteral("FrmGnVornf"));
    setWindowTitle(QStringLiteral("Vornflags asociados al proceso"));
    resize(632, 192);

    QryGnVornf = temporal(this, QStringLiteral("QryGnVornf"), fDcomConnection);
    QryGnVornf->setReadOnly(true);
    const auto field = [this](const QString &name, db::FieldType type, int size, const QString &label,
                              db::FieldKind kind = db::fkData) {
        db::Field *created = QryGnVornf->CreateField(name, type, size, kind);
        created->setDisplayLabel(label);
        return created;
    };
    field(QStringLiteral("COD_VARI"), db::ftFixedChar, 8, QStringLiteral("Código"))->setRequired(true);
    field(QStringLiteral("DES_VARI"), db::ftMemo, 0, QStringLiteral("Descripción"))->setVisible(false);
    field(QStringLiteral("VAL_VARI"), db::ftFixedChar, 20, QStringLiteral("Valor"))->setRequired(true);
    field(QStringLiteral("DtfDesVari"), db::ftString, 4000, QStringLiteral("Descripción"), db::fkCalculated);
    // Copies the memo's text into the calculated string field, which is the one the grid has a
    // column for.
    QryGnVornf->OnCalcFields = [](db::DataSet &dataSet) {
        dataSet.FieldByName(QStringLiteral("DtfDesVari"))->setAsString(dataSet.FieldByName(QStringLiteral("DES_VARI"))->AsString());
    };

    DtsGnVornf = new db::DataSource(this);
    DtsGnVornf->setObjectName(QStringLiteral("DtsGnVornf"));
    DtsGnVornf->setDataSet(QryGnVornf);

    DBGrdGnVornf = new QTableView(this);
    DBGrdGnVornf->setObjectName(QStringLiteral("DBGrdGnVornf"));
    auto *model = new db::DataSetModel(DtsGnVornf, DBGrdGnVornf);
    DBGrdGnVornf->setModel(model);
    DBGrdGnVornf->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrdGnVornf->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrdGnVornf->verticalHeader()->hide();
    DBGrdGnVornf->verticalHeader()->setDefaultSectionSize(20);
    DBGrdGnVornf->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    QStringList columns;
    for (const Column &column : kColumns) columns << QLatin1String(column.name);
    model->setColumns(columns);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrdGnVornf);

    if (AOwner) move(AOwner->mapToGlobal(AOwner->rect().center()) - rect().center());
}

// Builds one bracketed OR group from the codes: A, B and C give AND (COD_VARI = 'A' OR COD_VARI =
// 'B' OR COD_VARI = 'C'). An empty list adds no group, so the company and country conditions alone
// decide. Rows holding 0 as company or country match whatever company or country is bound.
QString TFrmGnVornf::Statement(const QStringList &codes)
{
    QString sql = QStringLiteral(" SELECT COD_VARI, DES_VARI, VAL_VARI  FROM GN_VORNF  WHERE ((EMP_VARI = :EMPVARI) OR (EMP_VARI = 0)) AND "
                                 "       ((PAI_VARI = :PAIVARI) OR (PAI_VARI = 0))");
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const QString literal = rtl::SqlQuoted(codes[i]);
        if (i == 0) sql += QStringLiteral(" AND (COD_VARI = %1 ").arg(literal);
        else if (i < codes.size() - 1) sql += QStringLiteral(" OR COD_VARI = %1 ").arg(literal);
        else sql += QStringLiteral(" OR COD_VARI = %1)").arg(literal);
    }
    // With a single code the loop only takes its first branch, which opens the bracket; with two
    // or more, the last code closes it.
    if (codes.size() == 1) sql += QLatin1Char(')');
    return sql;
}

int TFrmGnVornf::CompanyCountry(int company)
{
    data::SClientDataSet *empre = temporal(this, QStringLiteral("QryGnEmpre"), fDcomConnection);
    // Deletes the query on every way out, including an exception from Open, so repeated showings
    // do not pile up children on the window.
    const auto release = qScopeGuard([empre] { delete empre; });
    const QString sql = QStringLiteral("SELECT * FROM GN_EMPRE WHERE COD_EMPR = :CODEMPR");
    empre->setCommandText(sql);
    // The parameters come from parsing the text, so CODEMPR can be found by name only after this.
    empre->Params().ParseSQL(sql, true);
    empre->Params().ParamByName(QStringLiteral("CODEMPR")).setAsInteger(company);
    empre->Open();
    return empre->IsEmpty() ? 1 : int(empre->FieldByName(QStringLiteral("PAI_EMPR"))->Value().toInt());
}

void TFrmGnVornf::LoadRows()
{
    const int company = rtl::Application::instance().Tag;
    fSmPaiEmpr = CompanyCountry(company);
    const QString sql = Statement(fArCodVari);
    // The query may still be open from an earlier showing, so it is closed before its text and
    // parameters change.
    QryGnVornf->Close();
    QryGnVornf->setCommandText(sql);
    QryGnVornf->Params().ParseSQL(sql, true);
    QryGnVornf->Params().ParamByName(QStringLiteral("EMPVARI")).setAsInteger(company);
    QryGnVornf->Params().ParamByName(QStringLiteral("PAIVARI")).setAsInteger(fSmPaiEmpr);
    QryGnVornf->Open();
    // The columns exist once the rows are read.
    for (int i = 0; i < int(std::size(kColumns)); ++i) DBGrdGnVornf->setColumnWidth(i, kColumns[i].width);
}

void TFrmGnVornf::showEvent(QShowEvent *event)
{
    // Loading first means that the window appears with its rows and column widths already in
    // place.
    LoadRows();
    QDialog::showEvent(event);
}

} // namespace dialogs
