/*
 * Lets the user rename saved dynamic reports and change their designs, holding all edits in a
 * client dataset until they are accepted. Cargar stores the caller's values, opens the reports of
 * one program code and gives the report object its company row and data rows. The name box and the
 * designer both post into the dataset's change log, passing through beforePost, which validates
 * and stamps the row. Aceptar sends the log to the server, and Cancelar can discard it after a
 * confirmation.
 */
#include "reports/FrmEditarDRepo.h"
#include "reports/DwFrxDBComponents.h"
#include "reports/DynamicReportData.h"
#include "reports/PravelLogo.h"
#include "reports/ProgramQuery.h"
#include "reports/designer/ReportDesigner.h"

#include "controls/PravelDBgrid.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/DataSetModel.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "rtl/Exception.h"
#include "ui/DBEdit.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

namespace {

const QString ListStatement = QStringLiteral(
    " SELECT ACT_USUA, ACT_HORA, ACT_ESTA,  FOR_DREP, RMT_DREP, NOM_DREP,  RUT_DREP, REP_PLAN  FROM GN_DREPO "
    " WHERE UPPER (FOR_DREP) = UPPER (:FORDREP) ");

db::Field &field(db::DataSet &ds, const char *name) { return *ds.FieldByName(QString::fromLatin1(name)); }

// Shared by the button state and Disenar, so both agree that a report without design bytes cannot
// be designed.
bool hasDesign(db::DataSet &reports) { return !field(reports, "REP_PLAN").Value().toBytes().isEmpty(); }

bool editing(const db::DataSet &ds) { return ds.State() == db::dsEdit || ds.State() == db::dsInsert; }

} // namespace

TFrmEditarDRepo::TFrmEditarDRepo(QWidget *parent)
    : QDialog(parent)
{
    build();
    DwFrxDBComponents1 = new TDwFrxDBComponents(this);
    // The lambda reads the window's fields whenever the report asks, so connecting here works
    // although Cargar fills them later. gStForma, which holds the program code, is passed as
    // nombProg.
    ConnectDynamicReport(FrxReporte, [this] { return DynamicReportValues{gStTituloForma, gStCodiUsua, gStForma}; });
}

TFrmEditarDRepo::~TFrmEditarDRepo() = default;

void TFrmEditarDRepo::build()
{
    setWindowTitle(QStringLiteral("Editar Reportes Dinámicos"));
    setFixedSize(365, 301);
    CdsDRepo = new data::SClientDataSet(this);
    CdsDRepo->setObjectName(QStringLiteral("CdsDRepo"));
    // Posted rows must stay local for the window to work: Aceptar applies them together, and
    // Cancelar can still drop them.
    CdsDRepo->setAutoApply(false);
    CdsDRepo->BeforePost = [this](db::DataSet &reports) { beforePost(reports); };
    CdsDRepo->OnReconcileError = data::SClientDataSet::PravelReconcileError;
    DtsDRepo = new db::DataSource(this);
    DtsDRepo->setObjectName(QStringLiteral("DtsDRepo"));
    DtsDRepo->setDataSet(CdsDRepo);
    DtsDRepo->OnDataChange = [this](db::DataSource &, db::Field *changed) {
        // A null field means the change concerns the row as a whole, as when the cursor moves, and
        // another row may have no design. A change to a single field leaves the button alone.
        if (!changed) updateDesignButton();
    };

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Seleccione el Reporte a Editar :"), this), 1, Qt::AlignBottom);
    top->addWidget(pravelLogo(this));
    layout->addLayout(top);
    GrdReportes = new controls::TPravelDBgrid(this);
    GrdReportes->setObjectName(QStringLiteral("GrdReportes"));
    GrdReportes->setDataSource(DtsDRepo);
    GrdReportes->dataSetModel()->setColumns({QStringLiteral("NOM_DREP")});
    GrdReportes->dataSetModel()->setColumnReadOnly(QStringLiteral("NOM_DREP"), true);
    GrdReportes->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdReportes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(GrdReportes);
    layout->addWidget(new QLabel(QStringLiteral("Nuevo Nombre Reporte"), this));
    EdtNombre = new ui::DBEdit(this);
    EdtNombre->setObjectName(QStringLiteral("EdtNombre"));
    EdtNombre->setDataSource(DtsDRepo);
    EdtNombre->setDataField(QStringLiteral("NOM_DREP"));
    layout->addWidget(EdtNombre);
    auto *buttons = new QHBoxLayout;
    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    BtnAceptar->setDefault(true);
    BtnDiseno = new QPushButton(QStringLiteral("&Diseño"), this);
    BtnDiseno->setVisible(false);
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    buttons->addStretch();
    for (QPushButton *b : {BtnAceptar, BtnDiseno, BtnCancelar}) buttons->addWidget(b);
    layout->addLayout(buttons);
    // Leaving the name box posts the rename; it stays pending until "&Aceptar".
    connect(EdtNombre, &QLineEdit::editingFinished, this, ui::guarded([this] { postPending(); }));
    connect(BtnAceptar, &QPushButton::clicked, this, ui::guarded([this] { Aceptar(); }));
    connect(BtnDiseno, &QPushButton::clicked, this, ui::guarded([this] { Disenar(); }));
    connect(BtnCancelar, &QPushButton::clicked, this, ui::guarded([this] { Cancelar(); }));
}

void TFrmEditarDRepo::EditarReporteDinamico(data::SDCOMConnection *pDCServidor, db::DataSet *pCds,
                                            const QString &pStTituloForma, const QString &pNombreForma,
                                            const QString &pStCodiUsua, const QString &pStNombProg, int pSmCodiEmpr)
{
    Q_UNUSED(pNombreForma)  // the window keeps the program code as its form
    Cargar(pDCServidor, pCds, pStTituloForma, pStCodiUsua, pStNombProg, pSmCodiEmpr);
    ui::Dialogs::instance().runModal(*this);
}

void TFrmEditarDRepo::Cargar(data::SDCOMConnection *pDCServidor, db::DataSet *pCds, const QString &pStTituloForma,
                             const QString &pStCodiUsua, const QString &pStNombProg, int pSmCodiEmpr)
{
    // Has to be set before openReports, which binds gStForma to the FORDREP parameter of the list
    // statement.
    gStForma = pStNombProg;
    gSmCodiEmpr = pSmCodiEmpr;
    gStTituloForma = pStTituloForma;
    gStCodiUsua = pStCodiUsua;
    try {
        // The dedicated provider is tried first. If opening through it throws, the same statement
        // goes through the general provider, and a failure there reaches the caller.
        openReports(pDCServidor, QStringLiteral("DtsPDRepo"));
        BtnDiseno->setVisible(true);
    } catch (const std::exception &) {
        // Read through the general provider the names can still be changed, the designs not.
        openReports(pDCServidor, QStringLiteral("DtsPTemporal"));
        BtnDiseno->setVisible(false);
    }
    CdsGnEmpre = AbrirEmpresaReporte(FrxReporte, this, pDCServidor, pSmCodiEmpr);
    DwFrxDBComponents1->setDefaultDatabase(pDCServidor);
    FrxReporte.setDataSet(QStringLiteral("QryDatos"), pCds);
    setWindowTitle(QStringLiteral("Pravel - ") + pStTituloForma);
    // Visible and enabled are separate states: the provider decides whether the button is shown,
    // the current row whether it can be pressed.
    updateDesignButton();
}

void TFrmEditarDRepo::openReports(data::SDCOMConnection *connection, const QString &provider)
{
    // On the second attempt the dataset has already been set up for the first provider, so it is
    // closed before the new settings go in.
    CdsDRepo->Close();
    SetProgramQuery(*CdsDRepo, connection, provider, ListStatement, QStringLiteral("FORDREP"), gStForma);
    CdsDRepo->Open();
    GrdReportes->horizontalHeader()->resizeSection(0, 320);  // the columns come with the rows
}

// Runs before every post, whether it comes from the name box or the designer. Throwing here stops
// the post, so a name of only blanks, which trims to nothing, never reaches the change log.
void TFrmEditarDRepo::beforePost(db::DataSet &reports)
{
    const db::Field &nombre = field(reports, "NOM_DREP");
    if (nombre.IsNull() || nombre.AsString().trimmed().isEmpty())
        throw rtl::Exception(QStringLiteral("Nuevo Nombre del Reporte Inválido."));
    // The modification stamps below are for edited rows only; a row in any other state gets just
    // the name check.
    if (reports.State() != db::dsEdit) return;
    field(reports, "ACT_ESTA").setValue(QStringLiteral("M"));
    field(reports, "ACT_HORA").setValue(CdsDRepo->RemoteServer()->AppServer().Call(QStringLiteral("BuscarFechaServidor")));
    field(reports, "ACT_USUA").setValue(gStCodiUsua);
}

void TFrmEditarDRepo::postPending()
{
    // Leaving the name box without having typed finds the dataset in neither state, and nothing is
    // posted.
    if (editing(*CdsDRepo)) CdsDRepo->Post();
}

bool TFrmEditarDRepo::pending() const
{
    // Changes can sit in two places: a row still being edited, which the log does not count yet,
    // and rows already posted to it.
    return editing(*CdsDRepo) || CdsDRepo->ChangeCount() > 0;
}

void TFrmEditarDRepo::updateDesignButton()
{
    // Tested from left to right, so the design is read only from an open dataset that has a row.
    BtnDiseno->setEnabled(CdsDRepo->Active() && !CdsDRepo->IsEmpty() && hasDesign(*CdsDRepo));
}

void TFrmEditarDRepo::Aceptar()
{
    // Posting first brings a name still being edited into the log. An invalid name throws here,
    // before any question is asked.
    postPending();
    // With nothing to send, the window closes as cancelled, without a question and without calling
    // the server.
    if (!pending()) {
        reject();
        return;
    }
    const QString question = QStringLiteral(
        "Está Seguro que Desea Cambiar la Información del Reporte Dinámico?.\rLos cambios realizados al diseño "
        "serán irreversibles y solo podrán modificarse mediante la opción de Edición.");
    // Any answer but yes keeps the window open with the changes still pending.
    if (ui::Dialogs::instance().MessageDlg(question, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    try {
        // The value -1 sets no limit on the number of failing rows, so one error does not stop the
        // rest from being tried.
        CdsDRepo->ApplyUpdates(-1);
    } catch (const rtl::EAbort &) {
        // EAbort is the silent exception, so it goes on unchanged; the handler below would turn it
        // into a visible error message.
        throw;
    } catch (const rtl::Exception &e) {
        throw rtl::Exception(QStringLiteral("Error durante la edición de reportes dinámicos: ") + e.message());
    }
    accept();
}

void TFrmEditarDRepo::Cancelar()
{
    const QString question = QStringLiteral(
        "Ésto realizará la cancelación de todos las actualizaciones realizadas e incluso las modificaciones "
        "realizadas a los diseños se perderán.\rDesea continuar?.");
    // The question appears only when there is something to lose.
    if (pending() && ui::Dialogs::instance().MessageDlg(question, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
        // Cancel ends the edit of the current row, and CancelUpdates then empties the log of
        // posted changes. Each covers one half of what pending() reports.
        CdsDRepo->Cancel();
        CdsDRepo->CancelUpdates();
    }
    reject();
}

void TFrmEditarDRepo::Disenar()
{
    if (!hasDesign(*CdsDRepo)) return;
    // The report object works on a decoded copy, so the stored bytes stay as they are until the
    // designer confirms.
    FrxReporte.Design = engine::designFromBytes(field(*CdsDRepo, "REP_PLAN").Value().toBytes());
    // Leaving the designer without confirming returns before Edit, so the row is not marked as
    // changed.
    if (!ReportDesigner::edit(FrxReporte, this)) return;
    CdsDRepo->Edit();
    field(*CdsDRepo, "REP_PLAN").setValue(engine::designToBytes(FrxReporte.Design));
    // This post fires beforePost, so a new design also stamps user, time and state. It remains
    // local until Aceptar applies it.
    CdsDRepo->Post();
}

} // namespace reports
