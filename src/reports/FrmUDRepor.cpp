/*
 * Builds a dynamic report from fields the user picks, then previews, designs and saves it.
 * IniciarReporteDinamico must come first, as it creates m_saved and ties FrxReporte to the data;
 * CargarCampos then offers the fields of a dataset, and Mostrar runs the window. Generar turns the
 * chosen list into the design held in FrxReporte, which Preview, Diseno and Guardar then work on.
 * In both lists a row and the same index in Codigos describe one field: the label shown and the
 * field name behind it.
 */
#include "reports/FrmUDRepor.h"

#include "controls/KsListCodigo.h"
#include "data/SClientDataSet.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "reports/DwFrxDBComponents.h"
#include "reports/DynamicReportData.h"
#include "reports/DynamicReports.h"
#include "reports/PravelLogo.h"
#include "reports/designer/ReportDesigner.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace reports {

namespace {

// Codes of computed name columns that are dropped instead of offered again.
bool droppedOnReturn(const QString &code)
{
    // The comparison is exact, including case, unlike the one in skipped, which works on trimmed
    // upper-case names.
    return code == QLatin1String("DtfNmbEmpleado") || code == QLatin1String("DtfApeEmpleado");
}

// Tells which fields CargarCampos leaves out. CAS_CONT and invisible fields are left out whatever
// audit says; the four audit columns are left out when it is false. For example " act_usua"
// becomes ACT_USUA and is offered when audit is true.
bool skipped(const db::Field &field, bool audit)
{
    const QString name = field.FieldName().trimmed().toUpper();
    if (name == QLatin1String("CAS_CONT") || !field.Visible()) return true;
    static const QStringList auditColumns{QStringLiteral("COD_EMPR"), QStringLiteral("ACT_USUA"),
                                          QStringLiteral("ACT_HORA"), QStringLiteral("ACT_ESTA")};
    return !audit && auditColumns.contains(name);
}

// Adds label and code together, which keeps row i of the list and entry i of Codigos on the same
// field.
void append(controls::TKsListCodigo &list, const QString &item, const QString &code)
{
    list.addItem(item);
    list.Codigos().append(code);
}

// Moves the rows of from (all, or the selected ones) to the end of to, in order.
void moveItems(controls::TKsListCodigo &from, controls::TKsListCodigo &to, bool all, bool returning)
{
    // The row advances only past an item that stays, because taking one moves the next into its
    // place. With A, B, C and A and C selected, A leaves row 0, B is then row 0 and stays, and C
    // is taken from row 1.
    for (int row = 0; row < from.count();) {
        if (!all && !from.item(row)->isSelected()) {
            ++row;
            continue;
        }
        // The code and the item are taken at the same row, so the two lists stay aligned for the
        // rows that remain.
        const QString code = from.Codigos().takeAt(row);
        // takeItem hands ownership to the caller, so the unique_ptr frees the old item; append
        // makes a new one from its text.
        const std::unique_ptr<QListWidgetItem> item(from.takeItem(row));
        // A dropped field has by now left the source list too, so it is in neither list until
        // CargarCampos runs again.
        if (!(returning && droppedOnReturn(code))) append(to, item->text(), code);
    }
}

QPushButton *button(QWidget *owner, const QString &text)
{
    return new QPushButton(text, owner);
}

} // namespace

TFrmUDRepor::TFrmUDRepor(QWidget *parent)
    : QDialog(parent)
{
    build();
    DwFrxDBComponents1 = new TDwFrxDBComponents(this);
    // The values are still empty at this point. The lambda reads the members each time it is
    // called, so it picks up what IniciarReporteDinamico sets later.
    ConnectDynamicReport(FrxReporte, [this] { return DynamicReportValues{gStTituloForma, gStCodiUsua, gStNombProg}; });
    // There is no design yet, so the buttons that need one stay disabled until Generar succeeds.
    setLayoutButtons(false);
}

// Defined where DynamicReports is a complete type, as the unique_ptr member requires.
TFrmUDRepor::~TFrmUDRepor() = default;

void TFrmUDRepor::build()
{
    setFixedSize(441, 377);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Generación de "), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Reportes Dinámicos"), this), 0, 1);
    grid->addWidget(pravelLogo(this), 0, 2, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("Nombre :"), this), 1, 0);
    EdtNombre = new QLineEdit(QStringLiteral("Reporte Dinámico 1"), this);
    grid->addWidget(EdtNombre, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Campos Disponibles"), this), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Campos Seleccionados"), this), 2, 2);
    LstDisponibles = new controls::TKsListCodigo(this);
    LstSeleccionados = new controls::TKsListCodigo(this);
    for (auto *list : {LstDisponibles, LstSeleccionados}) list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(LstDisponibles, 3, 0);
    grid->addWidget(LstSeleccionados, 3, 2);
    BtnAgregar = button(this, QStringLiteral(">"));
    BtnAgregarTodos = button(this, QStringLiteral(">>"));
    BtnQuitar = button(this, QStringLiteral("<"));
    BtnQuitarTodos = button(this, QStringLiteral("<<"));
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    for (auto *b : {BtnAgregar, BtnAgregarTodos, BtnQuitar, BtnQuitarTodos}) moves->addWidget(b);
    moves->addStretch();
    grid->addLayout(moves, 3, 1);
    auto *buttons = new QHBoxLayout;
    BtnGenerar = button(this, QStringLiteral("&Generar"));
    BtnPreview = button(this, QStringLiteral("&Preview"));
    BtnDiseno = button(this, QStringLiteral("&Diseño"));
    BtnGuardar = button(this, QStringLiteral("&Guardar"));
    BtnGuardar->setToolTip(QStringLiteral("Guardar en el Menú"));
    BtnSalir = button(this, QStringLiteral("&Salir"));
    BtnPreview->setDefault(true);
    for (auto *b : {BtnGenerar, BtnPreview, BtnDiseno, BtnGuardar, BtnSalir}) buttons->addWidget(b);
    grid->addLayout(buttons, 4, 0, 1, 3);
    grid->setRowStretch(3, 1);  // the lists take the height the fixed window leaves

    const auto toChosen = [this](bool all) { moveItems(*LstDisponibles, *LstSeleccionados, all, false); };
    // Passing true for returning applies droppedOnReturn on the way back; the opposite direction
    // keeps every code.
    const auto toAvailable = [this](bool all) { moveItems(*LstSeleccionados, *LstDisponibles, all, true); };
    // The slots copy the two local lambdas, which are gone once build returns; the copies need
    // nothing but the window pointer.
    connect(BtnAgregar, &QPushButton::clicked, this, ui::guarded([=] { toChosen(false); }));
    connect(BtnAgregarTodos, &QPushButton::clicked, this, ui::guarded([=] { toChosen(true); }));
    connect(BtnQuitar, &QPushButton::clicked, this, ui::guarded([=] { toAvailable(false); }));
    connect(BtnQuitarTodos, &QPushButton::clicked, this, ui::guarded([=] { toAvailable(true); }));
    connect(LstDisponibles, &QListWidget::itemDoubleClicked, this, ui::guarded([=] { toChosen(false); }));
    connect(LstSeleccionados, &QListWidget::itemDoubleClicked, this, ui::guarded([=] { toAvailable(false); }));
    connect(BtnGenerar, &QPushButton::clicked, this, ui::guarded([this] { Generar(); }));
    connect(BtnPreview, &QPushButton::clicked, this, ui::guarded([this] { Preview(); }));
    connect(BtnDiseno, &QPushButton::clicked, this, ui::guarded([this] { Diseno(); }));
    connect(BtnGuardar, &QPushButton::clicked, this, ui::guarded([this] { Guardar(); }));
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmUDRepor::IniciarReporteDinamico(data::SDCOMConnection *pDCServidor, int pSmCodiEmpr, db::DataSet *pQr,
                                         bool pBoUsuaAudi, const QString &pStTituloForma,
                                         const QString &pNombreForma, const QString &pStCodiUsua,
                                         const QString &pStNombProg)
{
    // AbrirReporteDinamico and Guardar use m_saved without a null check, so this call has to come
    // before either.
    m_saved = std::make_unique<DynamicReports>(pDCServidor, pStNombProg, pStCodiUsua);
    CdsGnEmpre = AbrirEmpresaReporte(FrxReporte, this, pDCServidor, pSmCodiEmpr);
    DwFrxDBComponents1->setDefaultDatabase(pDCServidor);
    FrxReporte.setDataSet(QStringLiteral("QryDatos"), pQr);
    gSmCodiEmpr = pSmCodiEmpr;
    // CargarCampos passes this to skipped, so it must be set before the fields are loaded.
    gBoUsuaAudi = pBoUsuaAudi;
    gStTituloForma = pStTituloForma;
    gStForma = pNombreForma;
    gStCodiUsua = pStCodiUsua;
    gStNombProg = pStNombProg;
    // Both flags start again, so results of an earlier use of the window do not carry over.
    gBoCreoReporte = gBoGeneroReporte = false;
    setWindowTitle(QStringLiteral("Pravel - ") + pStTituloForma);
}

void TFrmUDRepor::CargarCampos(db::DataSet &pDataset)
{
    // The codes are emptied with the rows of both lists, so a second call starts over, including
    // the fields already chosen.
    for (auto *list : {LstDisponibles, LstSeleccionados}) {
        list->clear();
        list->Codigos().clear();
    }
    for (int i = 0; i < pDataset.FieldCount(); ++i) {
        const db::Field &field = *pDataset.Fields()[i];
        // The user sees the display label, while the code keeps the field name unchanged; skipped
        // trims and upper-cases its own copy.
        if (!skipped(field, gBoUsuaAudi)) append(*LstDisponibles, field.DisplayLabel(), field.FieldName());
    }
}

void TFrmUDRepor::AbrirReporteDinamico(int pInRmt)
{
    const std::optional<QByteArray> design = m_saved->Design(pInRmt);
    if (!design) return;
    // Replaces the working design in FrxReporte, the same one Generar fills and Guardar stores.
    FrxReporte.Design = engine::designFromBytes(*design);
    FrxReporte.ShowReport();
}

int TFrmUDRepor::Mostrar()
{
    // Without a previous IniciarReporteDinamico there is no m_saved, and the box keeps the text
    // given in build.
    if (m_saved) EdtNombre->setText(m_saved->DefaultName());
    return ui::Dialogs::instance().runModal(*this);
}

void TFrmUDRepor::setLayoutButtons(bool enabled)
{
    for (auto *b : {BtnPreview, BtnDiseno, BtnGuardar}) b->setEnabled(enabled);
}

void TFrmUDRepor::Generar()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Qt stacks override cursors, so each one set needs one restore. The guard does it on a throw
    // as well, which would otherwise leave the wait cursor on.
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    QList<ChosenField> chosen;
    // Collects label and field name in the order of LstSeleccionados, so the order of the moves
    // decides the order of the fields given to DynamicLayout.
    for (int i = 0; i < LstSeleccionados->count(); ++i)
        chosen.append({LstSeleccionados->item(i)->text(), LstSeleccionados->Codigos().at(i)});
    FrxReporte.Design = DynamicLayout(chosen);
    FrxReporte.PrepareReport();
    // Done after PrepareReport, so a failure there neither enables the buttons nor marks a report
    // as generated.
    setLayoutButtons(true);
    gBoGeneroReporte = true;
}

void TFrmUDRepor::Preview() { FrxReporte.ShowReport(); }

void TFrmUDRepor::Diseno()
{
    ReportDesigner::edit(FrxReporte, this);
    // Runs whenever the designer returns, since the result of edit is not looked at.
    FrxReporte.PrepareReport();
}

void TFrmUDRepor::Guardar()
{
    const int answer = ui::Dialogs::instance().MessageBox(QStringLiteral("Desea Guardar Este Diseño de Reporte?"),
                                                         windowTitle(), ui::MB_YESNO | ui::MB_ICONQUESTION);
    if (answer == ui::IDYES) {
        try {
            // Stores the design as bytes, the form AbrirReporteDinamico turns back with
            // designFromBytes.
            m_saved->Save(EdtNombre->text(), engine::designToBytes(FrxReporte.Design));
            gBoCreoReporte = true;
        } catch (...) {
            // A failed save must not leave true from an earlier one. The rethrow also skips the
            // clearing below, so the chosen fields and the design remain for another try.
            gBoCreoReporte = false;
            throw;
        }
    }
    // Runs after a successful save and after No alike: the next layout starts from an empty
    // selection and needs Generar again.
    LstSeleccionados->clear();
    LstSeleccionados->Codigos().clear();
    setLayoutButtons(false);
}

} // namespace reports
