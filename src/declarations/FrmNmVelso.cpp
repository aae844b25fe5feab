/*
 * Builds and runs the master window for sworn asset declarations. The constructor hands the
 * window's connection and company list to the data module, binds the data source to QryNmVelso and
 * then creates the record panel, deadline buttons and grid. FormCreate does the first company
 * change after the base start-up, and later choices in cmbEmpresa repeat it. State changes of the
 * data source decide whether the employee code and the radio groups accept input. The company
 * number is read from the application's Tag wherever it is needed, so Tag must be current before
 * these methods run.
 */
#include "FrmNmVelso.h"

#include "DeadlineKinds.h"
#include "DeadlineQueries.h"
#include "DtmNmVelso.h"
#include "DeadlineSummaryWindow.h"

#include "controls/KInfoAyuda.h"
#include "controls/KsCmbCodigo.h"
#include "controls/KsFecha.h"
#include "controls/PravelDBgrid.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/DataSetModel.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "lookup/Captura.h"
#include "lookup/KPField.h"
#include "qbe/KSDBQbe.h"
#include "qbe/SavedQueries.h"
#include "reports/PreviewWindow.h"
#include "reports/Report.h"
#include "rtl/Application.h"
#include "rtl/Exception.h"
#include "rtl/SessionGlobals.h"
#include "ui/DBEdit.h"
#include "ui/Dialogs.h"
#include "ui/DBRadioGroup.h"
#include "ui/Guarded.h"
#include "ui/Resource.h"
#include "ui/SpeedButton.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace declarations {

namespace {

// Grid columns from left to right, mixing table fields with the Dtf fields that the data module
// supplies. FEC_RCGR has no column here and is edited only in the record panel.
const char *const kColumnas[] = {"COD_EMPL", "NRO_CONT", "DtfNmbEmpl", "DtfApeEmpl", "COD_CARG", "DtfNmbCarg",
                                 "OPO_ENTR", "EST_DDJJ", "CGR_ENTR", "FEC_ACAR", "FIN_PDJJ", "FLI_PDJJ",
                                 "DtfSitDdjj", "FEN_PDJJ", "FIV_ODJJ", "FLV_ODJJ", "DtfSitRrhh", "FEC_RCUM",
                                 "FEC_PERU"};
// Locked and grey whatever the state of the row. COD_EMPL is left out because dtsFrmStateChange
// opens and locks that column as rows are inserted or edited.
const char *const kColumnasSoloLectura[] = {"NRO_CONT", "DtfNmbEmpl", "DtfApeEmpl", "COD_CARG", "DtfNmbCarg",
                                            "CGR_ENTR", "DtfSitDdjj", "DtfSitRrhh"};

// Red overdue, amber due soon, green fulfilled; nothing on the other columns.
QColor deadlineMarker(const db::Field &field, const QString &status)
{
    // Only the two status columns hold text that deadlineKind should interpret. The empty QColor
    // returned for the others is an invalid colour, which stands for no marker.
    if (field.FieldName() != QLatin1String("DtfSitDdjj") && field.FieldName() != QLatin1String("DtfSitRrhh"))
        return {};
    // The colour follows from the status text in the cell, so no date is compared here. Due today
    // shares amber with due soon, and met late shares green with met, so the text alone tells
    // those pairs apart.
    switch (deadlineKind(status)) {
    case DeadlineKind::Overdue: return QColor(0xd0, 0x20, 0x20);
    case DeadlineKind::DueToday:
    case DeadlineKind::DueSoon: return QColor(0xf0, 0xa0, 0x00);
    case DeadlineKind::Met:
    case DeadlineKind::MetLate: return QColor(0x20, 0xa0, 0x40);
    default: return {};
    }
}

// The 24 pixel picture in a fixed 28 pixel button leaves 2 pixels on each side; change both sizes
// together.
ui::SpeedButton *deadlineButton(QWidget *parent, const char *name, const QString &hint, const char *picture)
{
    auto *button = new ui::SpeedButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setFlat(true);
    button->setFixedSize(28, 28);
    button->setGlyph(ui::resourcePixmap(QString::fromLatin1(picture), QSize(24, 24)));
    return button;
}

// Works on a copy of the control's palette and changes only the Base role, so the text and
// selection colours stay as they were.
void paintBase(QWidget &control, ui::TColor color)
{
    QPalette palette = control.palette();
    palette.setColor(QPalette::Base, ui::toQColor(color));
    control.setPalette(palette);
}

// Read-only edits refuse typing and are painted light grey.
void setEditable(ui::DBEdit &edit, bool editable)
{
    // The edit has two bases, each with its own setReadOnly, hence the qualified calls. Setting
    // just one would leave the field side and the typing side disagreeing about whether the edit
    // is open.
    edit.ui::FieldControl::setReadOnly(!editable);
    edit.QLineEdit::setReadOnly(!editable);
    paintBase(edit, editable ? ui::clWindow : ui::clReadOnlyGrey);
}

// With readOnly false the edit keeps the state and colour it was constructed with; setEditable is
// called only to lock it.
ui::DBEdit *fieldEdit(QWidget *parent, const char *name, db::DataSource *source, const char *field, bool readOnly)
{
    auto *edit = new ui::DBEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDataSource(source);
    edit->setDataField(QString::fromLatin1(field));
    if (readOnly) setEditable(*edit, false);
    return edit;
}

QLabel *label(QWidget *parent, const QString &caption, const char *name = nullptr)
{
    auto *l = new QLabel(caption, parent);
    if (name) l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Captions and stored codes are matched by position, so both lists need the same length and order.
// In the OPO_ENTR group the second caption, Periódica, stands for the second value, P.
ui::DBRadioGroup *radioGroup(QWidget *parent, const char *name, const QString &caption, db::DataSource *source,
                             const char *field, const QStringList &items, const QStringList &values)
{
    auto *group = new ui::DBRadioGroup(parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setTitle(caption);
    group->setItems(items);
    group->setValues(values);
    group->setDataSource(source);
    group->setDataField(QString::fromLatin1(field));
    return group;
}

// A date field of the panel: its caption and field.
struct DateSpec {
    const char *caption;
    const char *field;
};

// Splits at the first underscore, so FLV_ODJJ becomes flv and odjj and then FlvOdjj, which names
// the widgets DBEdtFlvOdjj and KsFechaFlvOdjj. Any further underscore would stay in the second
// part.
QString stemOf(const char *field)
{
    // FEC_ACAR -> FecAcar: the component names of the date edits and their buttons.
    const QString name = QString::fromLatin1(field);
    const QString left = name.section(u'_', 0, 0).toLower();
    const QString right = name.section(u'_', 1).toLower();
    return left.left(1).toUpper() + left.mid(1) + right.left(1).toUpper() + right.mid(1);
}

} // namespace

TFrmNmVelso::TFrmNmVelso(TDtmNmVelso *dataModule, QWidget *parent)
    : framework::TfrmFormaMaestro(parent), fDtm(dataModule)
{
    // CreateFrmNmVelso passes null when it finds no data module. Stopping here keeps the
    // dereferences of fDtm below from running on a null pointer.
    if (!fDtm) throw rtl::Exception(QStringLiteral("La ventana de declaraciones necesita su módulo de datos"));
    setObjectName(QStringLiteral("FrmNmVelso"));
    setWindowTitle(QString::fromUtf8("GESTIÓN Y ADMÓN. DE REC. HUMANOS - Nómina - Información de Declaraciones Juradas"));
    TituloForma = QString::fromUtf8("Información de Declaraciones Juradas");

    KInfoAyuda = new controls::TKInfoAyuda(this);
    KInfoAyuda->setObjectName(QStringLiteral("KInfoAyuda"));

    // The data module's datasets go through this window's connection and name the row's
    // company from its company list.
    fDtm->setRemoteServer(DCOMCnction);
    fDtm->setCompanyList(CdsGnEmpre);
    DBQbe1->setDataset(fDtm->QryNmVelso);
    DBQbe1->SQLUpperCase = true;
    DBQbe1->setExcluirCampos({QStringLiteral("ACT_USUA"), QStringLiteral("ACT_HORA"), QStringLiteral("ACT_ESTA"),
                              QStringLiteral("COD_EMPR")});
    dtsFrm->setDataSet(fDtm->QryNmVelso);
    // The handler already on the source is kept and called first, so the base window's reaction
    // still happens and this window's rules for the employee code are applied last. It may be
    // empty, hence the test before the call.
    fStateChangeAnt = dtsFrm->OnStateChange;
    dtsFrm->OnStateChange = [this](db::DataSource &source) {
        if (fStateChangeAnt) fStateChangeAnt(source);
        dtsFrmStateChange();
    };
    // The master connected its company change first, so the module's part runs after it.
    connect(cmbEmpresa, &QComboBox::activated, this, ui::guarded([this] { cambioEmpresaModulo(); }));

    // The state handler set above dereferences the employee edit, its lookup button and the radio
    // groups, all created here, so the dataset must not change state before this call is done.
    buildPanel();
    buildDeadlineButtons();
    configureGrid();
    offerPrinting([this](QObject *entry) { BtnReporteClick(entry); });
}

bool TFrmNmVelso::FormCreate()
{
    gStNmbProg = QStringLiteral("KNmVelso");
    // cambioEmpresaModulo reads this session value back and gives it to the data module as the
    // program code for the notice templates, so it has to be set before that call.
    rtl::Session().gStNomProg = gStNmbProg;
    if (!TfrmFormaMaestro::FormCreate()) return false;
    // The start-up ran the master's company change once; the module's part follows it.
    cambioEmpresaModulo();
    // Puts the controls into a known state at opening, without waiting for the dataset's next
    // state change.
    dtsFrmStateChange();
    hookReportPreviews({fDtm});
    // The folder is looked up under TFrmNmVelso, made from the object name set in the constructor;
    // renaming the window would send the queries to another folder.
    shipDeadlineQueries(qbe::SavedQueries(QStringLiteral("T") + objectName()).folder());
    return true;
}

// After the filter button, whose saved queries they complete.
void TFrmNmVelso::buildDeadlineButtons()
{
    deadlineToggle =
        deadlineButton(PnlMenu, "deadlineToggle", QStringLiteral("Solo declaraciones vencidas o por vencer"), "plazos");
    deadlineToggle->setCheckable(true);
    deadlineToggle->OnClick = [this] { toggleDeadlines(); };
    deadlineSummaryButton = deadlineButton(PnlMenu, "deadlineSummaryButton", QStringLiteral("Resumen de plazos"), "resumen");
    deadlineSummaryButton->OnClick = [this] { showDeadlineSummary(); };
    // The cast is unchecked and relies on the menu panel having a box layout, which insertWidget
    // by index needs.
    auto *bar = static_cast<QBoxLayout *>(PnlMenu->layout());
    // With the filter button at position 4 the toggle goes to 5 and the summary button to 6. Were
    // the filter button not in the layout, indexOf would give -1 and the two would land at the
    // front.
    const int after = bar->indexOf(TBtnFiltro) + 1;
    bar->insertWidget(after, deadlineToggle);
    bar->insertWidget(after + 1, deadlineSummaryButton);
}

void TFrmNmVelso::toggleDeadlines()
{
    fDtm->showOnlyPressing(deadlineToggle->isChecked());
    // The status bar counts the rows shown, as after a query.
    Panel4->setText(QString::number(fDtm->QryNmVelso->RecordCount()));
}

void TFrmNmVelso::showDeadlineSummary()
{
    const int company = rtl::Application::instance().Tag;
    // cambioEmpresaModulo opened this dataset for the company in Tag, so the name and the number
    // handed to the summary belong together.
    const QString name = fDtm->QryGnEmpre2->FieldByName(QStringLiteral("NOM_EMPR"))->AsString();
    // A local object is enough because runModal returns only when the dialog is finished. The
    // reference date is today on this computer's clock.
    DeadlineSummaryWindow summary(*DCOMCnction, company, name, QDate::currentDate(), this);
    ui::Dialogs::instance().runModal(summary);
}

void TFrmNmVelso::BtnReporteClick(QObject *sender)
{
    reports::Report &report = *fDtm->frxRNmVelso;
    // One handler serves all the print entries, and the sender tells them apart: the page set-up
    // entry only chooses the paper and returns without showing the report.
    if (sender == PrepararPagina1) {
        reports::choosePaper(report.Design.page);
        return;
    }
    report.ShowReport();
}

QString TFrmNmVelso::CodiUsua() { return rtl::Session().gStCodUsua; }

// Lists contracts rather than employees, so someone with two open contracts is offered twice. The
// inner joins drop a contract whose employee or post has no match in the same company, and the
// comparison with 'I' also drops rows where IND_ACTI is null, since SQL does not count an unknown
// result as true.
QStringList TFrmNmVelso::SqlEmpleados(int company)
{
    return {
        QStringLiteral(" SELECT C.COD_EMPL, C.NRO_CONT, E.NOM_EMPL, E.APE_EMPL, "),
        QStringLiteral(" C.COD_CARG, CR.NOM_CARG                                "),
        QStringLiteral(" FROM NM_CONTR C, BI_EMPLE E, BI_CARGO CR               "),
        QStringLiteral(" WHERE (C.COD_EMPR = E.COD_EMPR) AND                    "),
        QStringLiteral(" (C.COD_EMPL = E.COD_EMPL) AND                          "),
        QStringLiteral(" (C.COD_EMPR = CR.COD_EMPR) AND                         "),
        QStringLiteral(" (C.COD_CARG = CR.COD_CARG) AND                         "),
        QStringLiteral(" (C.COD_EMPR = ") + QString::number(company) + QStringLiteral(") AND  "),
        QStringLiteral(" (C.IND_ACTI <> 'I') "),
    };
}

// --- record panel

void TFrmNmVelso::buildPanel()
{
    // Created without a parent: the scroll area takes ownership in setWidget, and the group boxes
    // and rows are adopted through the layout.
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("PnlDeclaracion"));
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(buildEmployeeGroup());
    layout->addWidget(buildRadioGroups());
    layout->addWidget(buildDates());
    layout->addStretch();
    ScBFrm->setWidget(panel);
    ScBFrm->setWidgetResizable(true);
}

QWidget *TFrmNmVelso::buildEmployeeGroup()
{
    GrbDatosEmpleado = new QGroupBox(QStringLiteral(" Datos del Empleado"));
    GrbDatosEmpleado->setObjectName(QStringLiteral("GrbDatosEmpleado"));
    QWidget *g = GrbDatosEmpleado;
    LblNroCont = label(g, QStringLiteral("Nro. Contrato"), "LblNroCont");
    LblCodEmpl = label(g, QString::fromUtf8("Identificación"), "LblCodEmpl");
    LblNomEmpl = label(g, QStringLiteral("Nombres y Apellidos"), "LblNomEmpl");
    LblCodCarg = label(g, QStringLiteral("Cargo"), "LblCodCarg");
    DBEdtNroCont = fieldEdit(g, "DBEdtNroCont", dtsFrm, "NRO_CONT", true);
    // Starts locked like its neighbours, but dtsFrmStateChange opens this one while a new row is
    // being entered.
    DBEdtCodEmpl = fieldEdit(g, "DBEdtCodEmpl", dtsFrm, "COD_EMPL", true);
    DBEdtNmbEmpl = fieldEdit(g, "DBEdtNmbEmpl", dtsFrm, "DtfNmbEmpl", true);
    DBEdtApeEmpl = fieldEdit(g, "DBEdtApeEmpl", dtsFrm, "DtfApeEmpl", true);
    DBEdtCodCarg = fieldEdit(g, "DBEdtCodCarg", dtsFrm, "COD_CARG", true);
    DBEdtNmbCarg = fieldEdit(g, "DBEdtNmbCarg", dtsFrm, "DtfNmbCarg", true);
    LblNroCont->setBuddy(DBEdtNroCont);
    LblCodEmpl->setBuddy(DBEdtCodEmpl);
    LblCodCarg->setBuddy(DBEdtCodCarg);
    DBEdtNroCont->setMaximumWidth(120);
    DBEdtCodEmpl->setMaximumWidth(120);
    DBEdtCodCarg->setMaximumWidth(120);

    KPFieldCodEmpl = new lookup::TKPField(g);
    KPFieldCodEmpl->setObjectName(QStringLiteral("KPFieldCodEmpl"));
    KPFieldCodEmpl->Titulo = QStringLiteral(" Lista de Empleados ");
    // Six titles in the order of the six columns selected by SqlEmpleados; a column added or moved
    // there needs the same change here.
    KPFieldCodEmpl->Titulos = {QString::fromUtf8("Identificación"), QStringLiteral("Nro. Contrato"),
                               QStringLiteral("Nombres"), QStringLiteral("Apellidos"), QStringLiteral("Cod. Cargo"),
                               QStringLiteral("Cargo")};
    // The same three names serve as the source columns and as the target fields in QryNmVelso, so
    // the query has to keep returning them under these names.
    KPFieldCodEmpl->Variables = {QStringLiteral("NRO_CONT"), QStringLiteral("COD_EMPL"), QStringLiteral("COD_CARG")};
    KPFieldCodEmpl->Destino = KPFieldCodEmpl->Variables;
    KPFieldCodEmpl->DataSet = fDtm->QryNmVelso;
    KPFieldCodEmpl->DataBaseName = QStringLiteral("DBPravel");
    KPFieldCodEmpl->Servidor = DCOMCnction;
    KPFieldCodEmpl->OnClick = [this] { KPFieldCodEmplClick(); };
    ui::OpenWithKeys(*DBEdtCodEmpl, *KPFieldCodEmpl);

    auto *grid = new QGridLayout(g);
    grid->addWidget(LblNroCont, 0, 0);
    grid->addWidget(DBEdtNroCont, 0, 1);
    grid->addWidget(LblCodEmpl, 1, 0);
    auto *employee = new QHBoxLayout;
    employee->addWidget(DBEdtCodEmpl);
    employee->addWidget(KPFieldCodEmpl);
    employee->addStretch();
    grid->addLayout(employee, 1, 1);
    grid->addWidget(LblNomEmpl, 2, 0);
    auto *names = new QHBoxLayout;
    names->addWidget(DBEdtNmbEmpl);
    names->addWidget(DBEdtApeEmpl, 1);
    grid->addLayout(names, 2, 1, 1, 2);
    grid->addWidget(LblCodCarg, 3, 0);
    auto *post = new QHBoxLayout;
    post->addWidget(DBEdtCodCarg);
    post->addWidget(DBEdtNmbCarg, 1);
    grid->addLayout(post, 3, 1, 1, 2);
    // The name and post rows span columns 1 and 2. Giving the spare width to column 2 lets them
    // grow while the contract and identification edits stay narrow.
    grid->setColumnStretch(2, 1);
    return g;
}

QWidget *TFrmNmVelso::buildRadioGroups()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    DBRdgOpoEntr = radioGroup(row, "DBRdgOpoEntr", QStringLiteral(" Oportunidad Entrega "), dtsFrm, "OPO_ENTR",
                              {QStringLiteral("&Inicio"), QString::fromUtf8("&Periódica"), QStringLiteral("&Cese")},
                              {QStringLiteral("I"), QStringLiteral("P"), QStringLiteral("C")});
    DBRdgEstDDJJ = radioGroup(row, "DBRdgEstDDJJ", QStringLiteral(" Estado "), dtsFrm, "EST_DDJJ",
                              {QStringLiteral("&Notificado"), QStringLiteral("&Registro CGR"),
                               QStringLiteral("&Entregado Fisico")},
                              {QStringLiteral("N"), QStringLiteral("R"), QStringLiteral("E")});
    DBRdgCGREntr = radioGroup(row, "DBRdgCGREntr", QStringLiteral(" Entregado CGR "), dtsFrm, "CGR_ENTR",
                              {QStringLiteral("&Si"), QStringLiteral("&No")}, {QStringLiteral("S"), QStringLiteral("N")});
    // The handlers hang on clicked, which Qt emits for a user's click but not when code checks a
    // button. Moving to another row therefore shows its value without writing anything back.
    const std::pair<ui::DBRadioGroup *, void (TFrmNmVelso::*)()> handlers[] = {
        {DBRdgOpoEntr, &TFrmNmVelso::DBRdgOpoEntrChange},
        {DBRdgEstDDJJ, &TFrmNmVelso::DBRdgEstDDJJChange},
        {DBRdgCGREntr, &TFrmNmVelso::DBRdgCGREntrChange},
    };
    for (const auto &[group, handler] : handlers) {
        // The buttons are found as children of the group, so this has to come after radioGroup has
        // given it its items.
        for (QRadioButton *button : group->findChildren<QRadioButton *>())
            connect(button, &QRadioButton::clicked, this, handler);
        layout->addWidget(group);
    }
    layout->addStretch();
    return row;
}

QWidget *TFrmNmVelso::dateRow(const QString &caption, const char *field)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString stem = stemOf(field);
    // The temporary byte array lives until the end of the whole statement, and fieldEdit turns the
    // pointer into a QString before that, so no dangling name is kept.
    auto *edit = fieldEdit(row, ("DBEdt" + stem).toLatin1().constData(), dtsFrm, field, false);
    edit->setMaximumWidth(100);
    auto *button = new controls::TKsFecha(row);
    button->setObjectName("KsFecha" + stem);
    button->setDataSource(dtsFrm);
    button->setDatField(QString::fromLatin1(field));
    auto *text = label(row, caption);
    text->setBuddy(edit);
    // The same minimum as the status caption in buildDates, so that the edits line up under each
    // other.
    text->setMinimumWidth(150);
    layout->addWidget(text);
    layout->addWidget(edit);
    layout->addWidget(button);
    layout->addStretch();
    ui::OpenWithKeys(*edit, *button);
    // These lists let EditFecha and BotonFecha find the widgets by field name. They hold plain
    // pointers; the row widget owns the edit and the button.
    fDateEdits << edit;
    fDateButtons << button;
    return row;
}

QWidget *TFrmNmVelso::buildDates()
{
    auto *area = new QWidget;
    auto *layout = new QGridLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    // Each deadline's dates, and beside them its status as the server counts it.
    auto group = [this](const char *name, const QString &caption, std::initializer_list<DateSpec> dates,
                        const char *status) {
        auto *box = new QGroupBox(caption);
        box->setObjectName(QString::fromLatin1(name));
        auto *inner = new QVBoxLayout(box);
        for (const DateSpec &d : dates) inner->addWidget(dateRow(QString::fromUtf8(d.caption), d.field));
        auto *row = new QHBoxLayout;
        auto *text = label(box, QString::fromUtf8("Situación"));
        text->setMinimumWidth(150);
        row->addWidget(text);
        // Dropping the first three letters turns DtfSitDdjj into SitDdjj and the edit's name into
        // DBEdtSitDdjj. The edit is read-only and does not join fDateEdits, so EditFecha gives
        // null for a status field.
        row->addWidget(fieldEdit(box, (QStringLiteral("DBEdt") + QString::fromLatin1(status).mid(3)).toLatin1().constData(),
                                 dtsFrm, status, true));
        inner->addLayout(row);
        return box;
    };
    layout->addWidget(dateRow(QStringLiteral("Fecha Asume Cargo"), "FEC_ACAR"), 0, 0);
    layout->addWidget(group("GrbPresentacion", QString::fromUtf8(" Fechas de Presentación de la Declaración"),
                            {{"Inicial", "FIN_PDJJ"}, {"Limite", "FLI_PDJJ"}}, "DtfSitDdjj"),
                      1, 0);
    layout->addWidget(dateRow(QStringLiteral("Fec. Entrega fisico"), "FEN_PDJJ"), 2, 0);
    layout->addWidget(dateRow(QStringLiteral("Fec. Real Entrega al CGR"), "FEC_RCUM"), 0, 1);
    layout->addWidget(group("GrbRrhh", QString::fromUtf8("Fechas Presentación de RRHH a CGR"),
                            {{"Inicial", "FIV_ODJJ"}, {"Vencimiento", "FLV_ODJJ"}}, "DtfSitRrhh"),
                      1, 1);
    layout->addWidget(dateRow(QStringLiteral("Fec. Registro CGR"), "FEC_RCGR"), 2, 1);
    layout->addWidget(dateRow(QString::fromUtf8("Fec. publicación el Peruano"), "FEC_PERU"), 3, 1);
    return area;
}

// Compares the whole field name, case included, and returns null for a field without a date row,
// so callers must test the result.
ui::DBEdit *TFrmNmVelso::EditFecha(const QString &fieldName) const
{
    for (ui::DBEdit *edit : fDateEdits)
        if (edit->DataField() == fieldName) return edit;
    return nullptr;
}

controls::TKsFecha *TFrmNmVelso::BotonFecha(const QString &fieldName) const
{
    for (controls::TKsFecha *button : fDateButtons)
        if (button->DatField() == fieldName) return button;
    return nullptr;
}

// --- grid

void TFrmNmVelso::configureGrid()
{
    QStringList columns;
    for (const char *name : kColumnas) columns << QString::fromLatin1(name);
    db::DataSetModel &model = *DBGFrm->dataSetModel();
    model.setColumns(columns);
    for (const char *name : kColumnasSoloLectura) {
        model.setColumnReadOnly(QString::fromLatin1(name), true);
        DBGFrm->setColumnColor(QString::fromLatin1(name), ui::clReadOnlyGrey);
    }
    // A reset can put different fields behind the columns, so the widths are worked out again
    // after each one.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { sizeColumns(); });
    DBGFrm->OnCellMarker = [](const db::Field &field, const QString &text) { return deadlineMarker(field, text); };
}

// Each column as wide as its title, and as its field's width up to 25 characters; measured
// without reading rows, so a large selection opens as fast as a small one.
void TFrmNmVelso::sizeColumns()
{
    const db::DataSetModel &model = *DBGFrm->dataSetModel();
    QHeaderView &header = *DBGFrm->horizontalHeader();
    const int character = DBGFrm->fontMetrics().averageCharWidth();
    for (int column = 0; column < model.columnCount(); ++column) {
        // With characters 7 pixels wide, a field of width 40 is capped at 25 and gets 25 * 7 + 12
        // = 187 pixels, while one of width 10 gets 82. If the title needs 95, that second column
        // becomes 95 wide.
        const int content = qMin(model.fieldAt(column)->DisplayWidth(), 25) * character + 12;
        header.resizeSection(column, qMax(header.sectionSizeHint(column), content));
    }
}

// --- handlers

bool TFrmNmVelso::editing() const
{
    const db::DataSetState state = fDtm->QryNmVelso->State();
    return state == db::dsEdit || state == db::dsInsert;
}

// Also a new row the server has not taken yet: its employee can still be corrected.
bool TFrmNmVelso::inserting() const { return editing() && fDtm->QryNmVelso->UpdateStatus() == db::usInserted; }

void TFrmNmVelso::dtsFrmStateChange()
{
    const bool insert = inserting();
    // The panel edit, the grid column and the lookup button are switched together; missing one
    // would leave a way to change the employee of a stored row, or block one of the ways to fill
    // in a new row.
    setEditable(*DBEdtCodEmpl, insert);
    DBGFrm->dataSetModel()->setColumnReadOnly(QStringLiteral("COD_EMPL"), !insert);
    DBGFrm->setColumnColor(QStringLiteral("COD_EMPL"), insert ? ui::clWindow : ui::clReadOnlyGrey);
    KPFieldCodEmpl->setEnabled(insert);
    // A click on a radio group changes the row only while it is being edited.
    for (ui::DBRadioGroup *group : {DBRdgOpoEntr, DBRdgEstDDJJ, DBRdgCGREntr}) group->setReadOnly(!editing());
}

void TFrmNmVelso::KPFieldCodEmplClick()
{
    // Tested here as well as through the button's enabled state, so that however the handler is
    // reached it cannot replace the employee of a row the server already holds.
    if (!inserting()) return;
    // Rebuilt at each click because the company may have changed since the last one.
    KPFieldCodEmpl->SQL = SqlEmpleados(rtl::Application::instance().Tag);
    lookup::MostrarCaptura(*KPFieldCodEmpl);
}

void TFrmNmVelso::writeRadioValue(ui::DBRadioGroup &group)
{
    const int index = group.ItemIndex();
    // An index below zero means no button is chosen, and outside an edit the row must stay as it
    // is. Otherwise the index picks the code: Registro CGR is at 1 in its group, so R is written
    // to EST_DDJJ.
    if (!editing() || index < 0) return;
    group.Field()->setAsString(group.Values().value(index));
}

void TFrmNmVelso::DBRdgOpoEntrChange() { writeRadioValue(*DBRdgOpoEntr); }
void TFrmNmVelso::DBRdgEstDDJJChange() { writeRadioValue(*DBRdgEstDDJJ); }
void TFrmNmVelso::DBRdgCGREntrChange() { writeRadioValue(*DBRdgCGREntr); }

void TFrmNmVelso::cambioEmpresaModulo()
{
    // Expects Tag to hold the newly chosen company already, which is why this part runs after the
    // master's own company change.
    const int company = rtl::Application::instance().Tag;
    data::SClientDataSet &header = *fDtm->QryGnEmpre2;
    // Closed before the parameter is changed and opened again afterwards, so that the rows are
    // fetched for the new company; the second dataset below follows the same order.
    header.Close();
    header.Params().ParamByName(QStringLiteral("PSM_COD_EMPR")).setValue(rtl::Variant(company));
    header.Open();
    linkRelatedPrograms();
    fDtm->setProgramCode(rtl::Session().gStNomProg);
    data::SClientDataSet &country = *fDtm->QryGnEmpre;
    country.Close();
    country.Params().ParamByName(QStringLiteral("P_COD_EMPR")).setValue(rtl::Variant(company));
    country.Open();
}

// The related programs the user may open become links of the contract and employee labels.
void TFrmNmVelso::linkRelatedPrograms()
{
    const rtl::SessionGlobals &s = rtl::Session();
    // The arguments go by position. The program names travel as one quoted, comma-separated string
    // inside an inner array, contract program first and employee program second, the order in
    // which the labels are listed below.
    rtl::VariantList args{
        rtl::Variant(rtl::VariantList{QStringLiteral("\"KNmContr\",\"KBiEmple\"")}),
        // The server answers for the session's own user, so the password's place stays empty
        // rather than sending it again with every company change.
        s.gStCodUsua + QStringLiteral("  ") + s.gStCodEmpr + s.gStTipoUsuario,
        s.gStTipoUsuario,
        s.gStCodUsua,
    };
    const rtl::Variant answer = DCOMCnction->AppServer().Call(QStringLiteral("BuscarPathProgramaArreglo"), args);
    // The paths are expected as one comma-separated string in the first element of an array; an
    // answer of another shape, or an empty array, counts as an empty string.
    const QString list = answer.isArray() && !answer.toArray().isEmpty() ? answer.toArray().first().toString() : QString();
    rtl::VariantList paths;
    // Empty parts are kept, so a blank path does not shift the one after it to another position.
    // An empty string still gives a single empty entry.
    for (const QString &entry : list.split(QLatin1Char(','))) paths << rtl::Variant(entry);
    KInfoAyuda->AsignarEventosMouseDown({LblNroCont, LblCodEmpl}, rtl::Variant(paths));
    // A contract is identified by employee and contract number together, so its label carries both
    // keys, while the employee label below needs only the employee code.
    KInfoAyuda->CrearLlavesInformacion(QStringLiteral("COD_EMPL;NRO_CONT"), QStringLiteral("COD_EMPL;NRO_CONT"),
                                       LblNroCont);
    KInfoAyuda->CrearLlavesInformacion(QStringLiteral("COD_EMPL"), QStringLiteral("COD_EMPL"), LblCodEmpl);
}

QWidget *CreateFrmNmVelso(QObject *owner)
{
    TDtmNmVelso *dataModule = nullptr;
    // The data module must already be among the application's components. The loop does not stop
    // at the first match, so the last one found is used, and with none the window's constructor
    // throws.
    for (QObject *component : rtl::Application::instance().Components())
        if (auto *dm = qobject_cast<TDtmNmVelso *>(component)) dataModule = dm;
    Q_UNUSED(owner) // a window cannot be a QObject child of the application; the load call adopts it
    auto window = std::make_unique<TFrmNmVelso>(dataModule);
    window->FormCreate();
    // Until this point the unique pointer would delete the window if FormCreate threw; from here
    // the caller owns it.
    return window.release();
}

} // namespace declarations
