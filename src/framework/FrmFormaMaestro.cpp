/*
 * Builds and runs a master window in which a grid and a record area share one data source, framed
 * by menu, toolbar, audit stamp and status line. The constructor makes the controls and then
 * installs an application-wide event filter for hints, keys and modal windows. FormCreate runs
 * StartUp, whose started state decides what closing and destruction still do. A change of company
 * updates the session, navigator, main query, server and flag variables in that order. Flag
 * variables and the record clipboard are static and thus common to the windows of the process.
 */
#include "FrmFormaMaestro.h"

#include "ChartMenu.h"
#include "DynamicReportMenu.h"
#include "GroupOperations.h"
#include "StartUp.h"
#include "WordMergeMenu.h"

#include "controls/KsCmbCodigo.h"
#include "controls/Pictures.h"
#include "controls/PravelDBgrid.h"
#include "data/KDatasetLog.h"
#include "data/KDatasetLogList.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "notes/KNotas.h"
#include "qbe/KSDBQbe.h"
#include "rtl/Application.h"
#include "rtl/Exception.h"
#include "rtl/IniFile.h"
#include "rtl/PravelPath.h"
#include "ui/DBEdit.h"
#include "ui/DBRadioGroup.h"
#include "ui/Dialogs.h"
#include "ui/Guarded.h"
#include "reports/PreviewWindow.h"
#include "reports/Report.h"
#include "ui/SpeedButton.h"
#include "ui/Tag.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <new>

namespace framework {

namespace {

const QString kCR = QStringLiteral("\r");

QLabel *statusPanel(QWidget *parent, const QString &name, QHBoxLayout *layout, int stretch = 0)
{
    auto *panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    // colourStatus changes the palette's Window colour, which a label paints only when it fills
    // its own background.
    panel->setAutoFillBackground(true);
    panel->setMargin(2);
    layout->addWidget(panel, stretch);
    return panel;
}

void setBackground(QWidget *widget, ui::TColor color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ui::toQColor(color));
    widget->setPalette(palette);
}

ui::SpeedButton *toolButton(QWidget *parent, const QString &name, const QString &hint, const QString &picture)
{
    auto *button = new ui::SpeedButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setFlat(true);
    button->setFixedSize(28, 28);
    button->setGlyph(controls::picture(picture, QSize(24, 24)));
    return button;
}

QAction *menuItem(QMenu *menu, const QString &name, const QString &caption, std::function<void()> onClick = {})
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    // An item without a handler stays unconnected; the three printing items get theirs in
    // offerPrinting. The menu is the context object, so the connection ends with it.
    if (onClick) QObject::connect(action, &QAction::triggered, menu, [onClick = std::move(onClick)] { onClick(); });
    return action;
}

void withPicture(QAction *action, const QString &picture)
{
    action->setIcon(QIcon(controls::picture(picture, QSize(16, 16))));
}

QMenu *subMenu(QWidget *parent, const QString &name, const QString &caption)
{
    auto *menu = new QMenu(caption, parent);
    menu->setObjectName(name);
    return menu;
}

using ui::guarded;

// The set the navigator starts with. cmbEmpresaChange later takes nbInsert out and puts it back,
// starting from the buttons visible at that moment and not from this set.
const QSet<controls::TNavigateBtn> kNavigatorButtons = {
    controls::nbFirst, controls::nbPrior, controls::nbNext, controls::nbLast, controls::nbInsert,
    controls::nbDelete, controls::nbEdit, controls::nbPost, controls::nbCancel,
};

} // namespace

TfrmFormaMaestro::TfrmFormaMaestro(QWidget *parent)
    : TFrmCliAncestro(parent), m_startUp(std::make_unique<StartUp>(*this)), m_groups(std::make_unique<GroupOperations>(*this))
{
    setObjectName(QStringLiteral("frmFormaMaestro"));
    resize(1000, 640);
    // The order matters. GnNormaFormCreate adds a menu to MMnFrm in front of Ayuda2, which
    // buildLayout creates, and the event filter uses DBGFrm, PnlMenu and ImgPravel, so it may only
    // see events once these exist.
    buildLayout();
    GnNormaFormCreate();
    // Hints of the toolbar, the Tab key, the grid's keys and modal windows are seen here.
    qApp->installEventFilter(this);
}

TfrmFormaMaestro::~TfrmFormaMaestro()
{
    // The main dataset gets back the four handlers that were kept when it was hooked. Otherwise
    // its events could still call into this window after its destruction.
    if (m_hookedMain) {
        m_hookedMain->AfterOpen = m_keptAfterOpen;
        m_hookedMain->BeforeDelete = m_keptBeforeDelete;
        m_hookedMain->BeforeEdit = m_keptBeforeEdit;
        m_hookedMain->BeforeInsert = m_keptBeforeInsert;
    }
    // The list is common to the windows, so a window that never started leaves it alone.
    if (isStarted()) flagVariables().clear();
}

bool TfrmFormaMaestro::FormCreate()
{
    return m_startUp->run();
}

bool TfrmFormaMaestro::isStarted() const
{
    return m_startUp->started();
}

void TfrmFormaMaestro::applyRights()
{
    m_startUp->applyRights();
}

const Rights &TfrmFormaMaestro::rights() const
{
    return m_startUp->rights();
}

rtl::Variant TfrmFormaMaestro::serverDateTime() const
{
    return DCOMCnction->AppServer().Call(QStringLiteral("BuscarFechaServidor"));
}

QStringList &TfrmFormaMaestro::flagVariables()
{
    // Created at the first call and kept until the process ends. loadFlagVariables refills it, and
    // callers get a reference to the list itself, not a copy.
    static QStringList variables;
    return variables;
}

rtl::VariantList &TfrmFormaMaestro::recordClipboard()
{
    static rtl::VariantList clipboard;
    return clipboard;
}

QString TfrmFormaMaestro::makersNotice()
{
    return QStringLiteral("Pravel HCM - Recursos Humanos y Planillas");
}

QString TfrmFormaMaestro::boxTitle() const
{
    return TituloForma.isEmpty() ? rtl::Application::instance().Title : TituloForma;
}

db::DataSet *TfrmFormaMaestro::MainDataSet() const
{
    return dtsFrm->DataSet();
}

data::SClientDataSet *TfrmFormaMaestro::MainQuery() const
{
    // The cast gives null both when no dataset is set and when it is of another class, so the
    // result has to be tested before use, as cmbEmpresaChange does.
    return qobject_cast<data::SClientDataSet *>(MainDataSet());
}

// --- layout ---------------------------------------------------------------------------------

void TfrmFormaMaestro::buildLayout()
{
    // The data source and the connection come first because the parts built below bind to them:
    // grid, navigator and audit fields to dtsFrm, the server datasets to DCOMCnction.
    dtsFrm = new db::DataSource(this);
    dtsFrm->setObjectName(QStringLiteral("dtsFrm"));
    DCOMCnction = new data::SDCOMConnection(this);
    DCOMCnction->setObjectName(QStringLiteral("DCOMCnction"));
    const auto serverDataSet = [this](const QString &name, const QString &provider) {
        auto *dataSet = new data::SClientDataSet(this);
        dataSet->setObjectName(name);
        dataSet->setProviderName(provider);
        dataSet->setRemoteServer(DCOMCnction);
        return dataSet;
    };
    // The statement is only prepared here. cmbEmpresaChange binds PSM_COD_EMPR and opens it, and
    // the OnDataChange handler set in buildStatus shows the result.
    CdsGnEmpre = serverDataSet(QStringLiteral("CdsGnEmpre"), QStringLiteral("DtsGnEmpre"));
    CdsGnEmpre->setCommandText(QStringLiteral("SELECT COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR "
                                              "FROM GN_EMPRE WHERE COD_EMPR = :PSM_COD_EMPR"));
    DtsGnEmpre = new db::DataSource(this);
    DtsGnEmpre->setObjectName(QStringLiteral("DtsGnEmpre"));
    DtsGnEmpre->setDataSet(CdsGnEmpre);
    CdsTemporal = serverDataSet(QStringLiteral("CdsTemporal"), QStringLiteral("DtsPTemporal"));
    CdsGnUempr = serverDataSet(QStringLiteral("CdsGnUempr"), QStringLiteral("DtsPGnUempr"));
    CdsTmpExpExcel = serverDataSet(QStringLiteral("CdsTmpExpExcel"), QStringLiteral("DtsPExpExcel"));
    CdsGnUempr->setCommandText(QStringLiteral("select * from gn_uempr where cod_usua = :P_COD_USUA"));
    KDtstLgFrm = new data::TKDatasetLog(this);
    KDtstLgFrm->setObjectName(QStringLiteral("KDtstLgFrm"));
    KDtstLgFrm->setEnabled(true);
    KDtstLgFrm->setCloseTime(60000);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // This must precede setMenuBar, since it creates MMnFrm.
    buildMenu();
    root->setMenuBar(MMnFrm);

    GridPanel1 = new QWidget(this);
    GridPanel1->setObjectName(QStringLiteral("GridPanel1"));
    GridPanel1->setFixedHeight(65);
    auto *top = new QHBoxLayout(GridPanel1);
    top->setContentsMargins(2, 2, 2, 2);
    PnlMenu = new QWidget(GridPanel1);
    PnlMenu->setObjectName(QStringLiteral("PnlMenu"));
    top->addWidget(PnlMenu, 1);
    PnlPravel = new QWidget(GridPanel1);
    PnlPravel->setObjectName(QStringLiteral("PnlPravel"));
    auto *pravel = new QHBoxLayout(PnlPravel);
    pravel->setContentsMargins(0, 0, 0, 0);
    ImgPravel = new QLabel(PnlPravel);
    ImgPravel->setObjectName(QStringLiteral("ImgPravel"));
    ImgPravel->setPixmap(controls::picture(QStringLiteral("Pravel"), QSize(120, 56)));
    ImgPravel->setToolTip(QStringLiteral("Acerca de Pravel"));
    ImgPravel->setCursor(Qt::PointingHandCursor);
    pravel->addWidget(ImgPravel);
    top->addWidget(PnlPravel);
    buildToolbar();
    root->addWidget(GridPanel1);

    buildGrid();
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("PnlCuerpo"));
    auto *stack = new QGridLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    // The grid and the record area occupy the same cell. The record area starts hidden, so the
    // grid is seen first; when shown, it has to be raised to cover the grid.
    stack->addWidget(DBGFrm, 0, 0);
    ScBFrm = new QScrollArea(body);
    ScBFrm->setObjectName(QStringLiteral("ScBFrm"));
    ScBFrm->setWidgetResizable(true);
    auto *record = new QWidget;
    record->setObjectName(QStringLiteral("ScBFrmContenido"));
    ScBFrm->setWidget(record);
    ScBFrm->hide();
    stack->addWidget(ScBFrm, 0, 0);
    root->addWidget(body, 1);

    pnlAuditor = new QWidget(this);
    pnlAuditor->setObjectName(QStringLiteral("pnlAuditor"));
    auto *auditor = new QHBoxLayout(pnlAuditor);
    auditor->setContentsMargins(4, 2, 4, 2);
    const auto stamp = [&](const QString &caption, const QString &field, int width) {
        auditor->addWidget(new QLabel(caption, pnlAuditor));
        auto *edit = new ui::DBEdit(pnlAuditor);
        edit->setObjectName(QStringLiteral("DBE") + field);
        edit->setDataSource(dtsFrm);
        edit->setDataField(field);
        // The qualifier picks the setReadOnly of the data-aware base. The stamp is displayed here
        // and not typed.
        edit->ui::FieldControl::setReadOnly(true);
        edit->setFixedWidth(width);
        auditor->addWidget(edit);
    };
    stamp(QStringLiteral("Usuario"), QStringLiteral("act_usua"), 90);
    stamp(QStringLiteral("Fecha/Hora"), QStringLiteral("act_hora"), 150);
    auto *stateGroup = new ui::DBRadioGroup(pnlAuditor);
    stateGroup->setObjectName(QStringLiteral("DBRGact_esta"));
    delete stateGroup->layout(); // the three states side by side keep the panel one line high
    // A widget accepts a single layout, so the group's own one has to be gone before this one can
    // be installed.
    auto *states = new QHBoxLayout(stateGroup);
    states->setContentsMargins(4, 0, 4, 0);
    // Captions and stored values are paired by position: a record with "M" in act_esta selects the
    // second caption, "Modificó".
    stateGroup->setItems({QStringLiteral("Adicionó"), QStringLiteral("Modificó"), QStringLiteral("Temporal")});
    stateGroup->setValues({QStringLiteral("A"), QStringLiteral("M"), QStringLiteral("T")});
    stateGroup->setDataSource(dtsFrm);
    stateGroup->setDataField(QStringLiteral("act_esta"));
    stateGroup->ui::FieldControl::setReadOnly(true);
    auditor->addWidget(stateGroup);
    auditor->addStretch(1);
    root->addWidget(pnlAuditor);

    buildStatus();
    root->addWidget(PnlStatus);
}

void TfrmFormaMaestro::buildToolbar()
{
    auto *bar = new QHBoxLayout(PnlMenu);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(1);
    SpeedButton1 = toolButton(PnlMenu, QStringLiteral("SpeedButton1"), QStringLiteral("Forma / Tabla"), QStringLiteral("lista"));
    SpeedButton1->OnClick = guarded([this] { SpeedButton1Click(); });
    SpeedButton2 = toolButton(PnlMenu, QStringLiteral("SpeedButton2"), QStringLiteral("Copiar Registro"), QStringLiteral("copiar"));
    SpeedButton2->OnClick = guarded([this] { SpeedButton2Click(); });
    SpeedButton4 = toolButton(PnlMenu, QStringLiteral("SpeedButton4"), QStringLiteral("Pegar Registro"), QStringLiteral("pegar"));
    SpeedButton4->OnClick = guarded([this] { SpeedButton4Click(); });
    spbReporte = toolButton(PnlMenu, QStringLiteral("spbReporte"), QStringLiteral("Imprimir Reporte"), QStringLiteral("printer"));
    spbPreview = toolButton(PnlMenu, QStringLiteral("spbPreview"), QStringLiteral("Presentación Preliminar"),
                            QStringLiteral("presentacion"));
    // These two stay hidden until a descendant calls offerPrinting, which shows them and gives
    // them a handler.
    for (ui::SpeedButton *print : {spbReporte, spbPreview}) print->setVisible(false);
    SpBAyuda = toolButton(PnlMenu, QStringLiteral("SpBAyuda"), QStringLiteral("Combinación con Word"), QStringLiteral("word"));
    // The menu is looked up at the click, not now, and opens at the button's lower left corner.
    // The position is mapped to the screen because popup() expects global coordinates.
    SpBAyuda->OnClick = guarded([this] { CombinacionWord->Menu()->popup(SpBAyuda->mapToGlobal(SpBAyuda->rect().bottomLeft())); });
    SpdBttnCorreo = toolButton(PnlMenu, QStringLiteral("SpdBttnCorreo"), QStringLiteral("Correo Electrónico"), QStringLiteral("correo"));
    SpdBttnCorreo->OnClick = guarded([this] { SpdBttnCorreoClick(); });
    SpdBttnGraph = toolButton(PnlMenu, QStringLiteral("SpdBttnGraph"), QStringLiteral("Cubo / Gráficas"), QStringLiteral("graficas"));
    SpdBttnGraph->OnClick = guarded([this] { Graficas->create(); });
    SpdBttnReportes = toolButton(PnlMenu, QStringLiteral("SpdBttnReportes"), QStringLiteral("Reportes Dinámicos"),
                                 QStringLiteral("reportes"));
    SpdBttnReportes->OnClick = guarded(
        [this] { ReportesDinamicos->Menu()->popup(SpdBttnReportes->mapToGlobal(SpdBttnReportes->rect().bottomLeft())); });
    DBQbe1 = new qbe::TKSDBQbe(PnlMenu);
    DBQbe1->setObjectName(QStringLiteral("DBQbe1"));
    // The saved reports, charts and merges are listed from the first query on, not at start-up.
    DBQbe1->OnClick = guarded([this] {
        // exchange returns the old flag and sets it in one step, so the first click finds false
        // and builds the entries, and later clicks find true. The flag is set before the build, so
        // the entries are built at most once.
        if (!std::exchange(m_dynamicEntriesListed, true)) buildDynamicEntries();
    });
    DBQbe1->setToolTip(QStringLiteral("Query By Example"));
    DBQbe1->OnDialogCreated = [this](QDialog &dialog) { Traducir(&dialog); };
    DBQbe1->setFlat(true);
    DBQbe1->setFixedSize(28, 28);
    SpFiltroFecha = toolButton(PnlMenu, QStringLiteral("SpFiltroFecha"), QStringLiteral("Seleccionar X Fecha Auditoria"),
                               QStringLiteral("FECHA1"));
    SpFiltroFecha->OnClick = guarded([this] { SpFiltroFechaClick(); });
    SpExportaExcel = toolButton(PnlMenu, QStringLiteral("SpExportaExcel"), QStringLiteral("Exportar Excel"), QStringLiteral("excel"));
    SpExportaExcel->OnClick = guarded([this] { SpBExcelClick(); });
    spAccessExport = toolButton(PnlMenu, QStringLiteral("spAccessExport"), QStringLiteral("Exportar MS Access"),
                                QStringLiteral("TKAccessExport"));
    spAccessExport->OnClick = guarded([this] { spAccessExportClick(); });
    TBtnFiltro = new QToolButton(PnlMenu);
    TBtnFiltro->setObjectName(QStringLiteral("TBtnFiltro"));
    TBtnFiltro->setToolTip(QStringLiteral("Ejecutar Filtros"));
    TBtnFiltro->setAutoRaise(true);
    TBtnFiltro->setFixedSize(40, 28);
    TBtnFiltro->setIcon(QIcon(controls::picture(QStringLiteral("EJECFILTRO"), QSize(16, 16))));
    // This mode splits the button: its face runs TBtnFiltroPressed, while the arrow opens
    // PpFiltro. PpFiltroPopup is called from aboutToShow, so it can still change the menu before
    // it appears.
    TBtnFiltro->setPopupMode(QToolButton::MenuButtonPopup);
    PpFiltro = new QMenu(TBtnFiltro);
    PpFiltro->setObjectName(QStringLiteral("PpFiltro"));
    TBtnFiltro->setMenu(PpFiltro);
    connect(TBtnFiltro, &QToolButton::clicked, this, guarded([this] { TBtnFiltroPressed(); }));
    connect(PpFiltro, &QMenu::aboutToShow, this, guarded([this] { PpFiltroPopup(); }));
    // In the toolbar beside its button, never over the menu bar.
    PnlFecFilt = new QWidget(PnlMenu);
    PnlFecFilt->setObjectName(QStringLiteral("PnlFecFilt"));
    PnlFecFilt->hide();
    NotasPravel = new notes::TKNotas(PnlMenu);
    NotasPravel->setObjectName(QStringLiteral("NotasPravel"));
    KNvgdrFrm = new controls::TKNavegador(PnlMenu);
    KNvgdrFrm->setObjectName(QStringLiteral("KNvgdrFrm"));
    KNvgdrFrm->setDataSource(dtsFrm);
    KNvgdrFrm->setVisibleButtons(kNavigatorButtons);
    cmbEmpresa = new controls::TKsCmbCodigo(PnlMenu);
    cmbEmpresa->setObjectName(QStringLiteral("cmbEmpresa"));
    // Wide enough for the longest company name, yet it narrows first so the frame fits a 1366-pixel screen at 150 %.
    cmbEmpresa->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cmbEmpresa->setMinimumWidth(120);
    cmbEmpresa->setMaximumWidth(320);
    QFont bold = cmbEmpresa->font();
    bold.setBold(true);
    cmbEmpresa->setFont(bold);
    QPalette palette = cmbEmpresa->palette();
    palette.setColor(QPalette::Text, ui::toQColor(ui::clNavy));
    palette.setColor(QPalette::ButtonText, ui::toQColor(ui::clNavy));
    palette.setColor(QPalette::Base, ui::toQColor(ui::clInfoBk));
    palette.setColor(QPalette::Button, ui::toQColor(ui::clInfoBk));
    cmbEmpresa->setPalette(palette);
    // activated is emitted for a choice made by the user and not when code sets the index, so
    // filling or preselecting the box does not start a company change.
    connect(cmbEmpresa, &QComboBox::activated, this, guarded([this] { cmbEmpresaChange(); }));

    // The order of this list is the order on the bar. Hidden controls keep their place, so
    // PnlFecFilt appears right after SpFiltroFecha once it is shown.
    for (QWidget *control : std::initializer_list<QWidget *>{SpeedButton1, spbReporte, SpBAyuda, SpdBttnCorreo, SpeedButton2,
                                                             SpeedButton4, spbPreview, SpdBttnGraph, SpdBttnReportes, SpExportaExcel,
                                                             DBQbe1, NotasPravel, SpFiltroFecha, PnlFecFilt, spAccessExport, TBtnFiltro})
        bar->addWidget(control);
    // Narrow gaps: the whole bar fits a 1366-pixel screen at 150 %.
    bar->addSpacing(2);
    bar->addWidget(KNvgdrFrm);
    bar->addSpacing(2);
    bar->addWidget(cmbEmpresa);
    bar->addStretch(1);
}

void TfrmFormaMaestro::buildMenu()
{
    MMnFrm = new QMenuBar(this);
    MMnFrm->setObjectName(QStringLiteral("MMnFrm"));
    // Keeps the bar inside the window on platforms that would otherwise move it to the desktop's
    // global menu bar.
    MMnFrm->setNativeMenuBar(false);

    QMenu *fileMenu = subMenu(MMnFrm, QStringLiteral("Archivo1"), QStringLiteral("&Archivo"));
    PresentacionPreliminar1 = menuItem(fileMenu, QStringLiteral("PresentacionPreliminar1"), QStringLiteral("Presentacion Preliminar"));
    withPicture(PresentacionPreliminar1, QStringLiteral("presentacion"));
    PrepararPagina1 = menuItem(fileMenu, QStringLiteral("PrepararPagina1"), QStringLiteral("Preparar Página ..."));
    withPicture(PrepararPagina1, QStringLiteral("confprint"));
    Imprimir1 = menuItem(fileMenu, QStringLiteral("Imprimir1"), QStringLiteral("Imprimir ..."));
    withPicture(Imprimir1, QStringLiteral("printer"));
    // The base window prints nothing: a descendant with a report shows these items.
    for (QAction *item : {PresentacionPreliminar1, PrepararPagina1, Imprimir1}) item->setVisible(false);
    GenerarReportes1 = menuItem(fileMenu, QStringLiteral("GenerarReportes1"), QStringLiteral("Generar Reportes"),
                                guarded([this] { GenerarReportes1Click(); }));
    MMnFrm->addMenu(fileMenu);

    QMenu *editMenu = subMenu(MMnFrm, QStringLiteral("Edicion1"), QStringLiteral("&Edición"));
    CortarRegistro1 = menuItem(editMenu, QStringLiteral("CortarRegistro1"), QStringLiteral("Cortar Registro"),
                               guarded([this] { SpbCortarClick(); }));
    withPicture(CortarRegistro1, QStringLiteral("cortar"));
    CopiarRegistro1 = menuItem(editMenu, QStringLiteral("CopiarRegistro1"), QStringLiteral("Copiar Registro"),
                               guarded([this] { spCopiarClick(); }));
    withPicture(CopiarRegistro1, QStringLiteral("copiar"));
    PegarRegistro1 = menuItem(editMenu, QStringLiteral("PegarRegistro1"), QStringLiteral("Pegar Registro"),
                              guarded([this] { SpbPegarClick(); }));
    withPicture(PegarRegistro1, QStringLiteral("pegar"));
    editMenu->addSeparator();
    QBE1 = menuItem(editMenu, QStringLiteral("QBE1"), QStringLiteral("QBE"), guarded([this] { DBQbe1->Click(); }));
    withPicture(QBE1, QStringLiteral("tinyqbe"));
    Tabla1 = menuItem(editMenu, QStringLiteral("Tabla1"), QStringLiteral("Tabla"), guarded([this] { Tabla1Click(); }));
    withPicture(Tabla1, QStringLiteral("lista"));
    editMenu->addSeparator();
    BorradoenGrupo1 = subMenu(editMenu, QStringLiteral("BorradoenGrupo1"), QStringLiteral("Borrado en Grupo"));
    LogRegistro1 = menuItem(BorradoenGrupo1, QStringLiteral("LogRegistro1"), QStringLiteral("Log Registro"),
                            guarded([this] { LogRegistro1Click(); }));
    LogGeneral1 = menuItem(BorradoenGrupo1, QStringLiteral("LogGeneral1"), QStringLiteral("Log General"),
                           guarded([this] { LogGeneral1Click(); }));
    editMenu->addMenu(BorradoenGrupo1);
    ActualizacionenGrupo1 = subMenu(editMenu, QStringLiteral("ActualizacionenGrupo1"), QStringLiteral("Actualizacion en Grupo"));
    LogRegistro2 = menuItem(ActualizacionenGrupo1, QStringLiteral("LogRegistro2"), QStringLiteral("Log Registro"),
                            guarded([this] { LogRegistro2Click(); }));
    LogGeneral2 = menuItem(ActualizacionenGrupo1, QStringLiteral("LogGeneral2"), QStringLiteral("Log General"),
                           guarded([this] { LogGeneral2Click(); }));
    editMenu->addMenu(ActualizacionenGrupo1);
    MMnFrm->addMenu(editMenu);
    buildExportMenus();
    buildToolsMenu();
    buildHelpMenu();

    InfoBde = MMnFrm->addAction(QString());
    InfoBde->setObjectName(QStringLiteral("InfoBde"));
}

void TfrmFormaMaestro::buildExportMenus()
{
    Exportar1 = subMenu(MMnFrm, QStringLiteral("Exportar1"), QStringLiteral("E&xportar"));
    Texto1 = menuItem(Exportar1, QStringLiteral("Texto1"), QStringLiteral("Texto"), guarded([this] { Texto1Click(); }));
    MnuIExportXML = menuItem(Exportar1, QStringLiteral("MnuIExportXML"), QStringLiteral("XML"),
                             guarded([this] { MnuIExportXMLClick(); }));
    ExportaraExcel1 = menuItem(Exportar1, QStringLiteral("ExportaraExcel1"), QStringLiteral("&Exportar a Excel"),
                               guarded([this] { SpBExcelClick(); }));
    withPicture(ExportaraExcel1, QStringLiteral("excel"));
    ExportaraMSAccess1 = menuItem(Exportar1, QStringLiteral("ExportaraMSAccess1"), QStringLiteral("Exportar a MS Acces&s"),
                                  guarded([this] { spAccessExportClick(); }));
    withPicture(ExportaraMSAccess1, QStringLiteral("TKAccessExport"));
    MMnFrm->addMenu(Exportar1);
}

void TfrmFormaMaestro::buildToolsMenu()
{
    Herramientas1 = subMenu(MMnFrm, QStringLiteral("Herramientas1"), QStringLiteral("Herramientas"));
    Correo1 = menuItem(Herramientas1, QStringLiteral("Correo1"), QStringLiteral("&Correo"), guarded([this] { SpdBttnCorreoClick(); }));
    withPicture(Correo1, QStringLiteral("correo"));
    Herramientas1->addSeparator();
    // The toolbar buttons for reports, charts and Word merging act through these same three
    // objects, so they have to exist for as long as the toolbar can be clicked.
    ReportesDinamicos = new DynamicReportMenu(*this, Herramientas1);
    withPicture(ReportesDinamicos->Menu()->menuAction(), QStringLiteral("reportes"));
    Graficas = new ChartMenu(*this, Herramientas1);
    withPicture(Graficas->Menu()->menuAction(), QStringLiteral("graficas"));
    CombinacionWord = new WordMergeMenu(*this, Herramientas1);
    withPicture(CombinacionWord->Menu()->menuAction(), QStringLiteral("word"));
    Herramientas1->addSeparator();
    SumatoriaColumna1 = menuItem(Herramientas1, QStringLiteral("SumatoriaColumna1"), QStringLiteral("&Sumatoria Columna"),
                                 guarded([this] { SumatoriaColumna1Click(); }));
    withPicture(SumatoriaColumna1, QStringLiteral("sumatoria"));
    Calculadora2 = menuItem(Herramientas1, QStringLiteral("Calculadora2"), QStringLiteral("Calculadora"),
                            guarded([this] { Calculadora2Click(); }));
    withPicture(Calculadora2, QStringLiteral("calculadora"));
    MMnFrm->addMenu(Herramientas1);
}

void TfrmFormaMaestro::buildHelpMenu()
{
    Ayuda2 = subMenu(MMnFrm, QStringLiteral("Ayuda2"), QStringLiteral("?"));
    Ayuda1 = menuItem(Ayuda2, QStringLiteral("Ayuda1"), QStringLiteral("Ayuda"), guarded([this] { Ayuda1Click(); }));
    withPicture(Ayuda1, QStringLiteral("ayuda"));
    QAction *separator = Ayuda2->addSeparator();
    Calculadora1 = menuItem(Ayuda2, QStringLiteral("Calculadora1"), QStringLiteral("Calculadora"),
                            guarded([this] { Calculadora2Click(); }));
    withPicture(Calculadora1, QStringLiteral("calculadora"));
    // The calculator lives under "Herramientas"; this entry and its separator stay hidden.
    for (QAction *hidden : {separator, Calculadora1}) hidden->setVisible(false);
    Ayuda2->addSeparator();
    AcercadePravel1 = menuItem(Ayuda2, QStringLiteral("AcercadePravel1"), QStringLiteral("Acerca de Pravel"),
                               guarded([this] { AcercadePravel1Click(); }));
    MMnFrm->addMenu(Ayuda2);
}

void TfrmFormaMaestro::offerPrinting(const std::function<void(QObject *entry)> &onPrint)
{
    // Call this once per window: connect adds another handler to the menu items at each call,
    // whereas OnClick of the buttons is replaced. The callback receives the item or button that
    // was used, so one function can tell preview, page setup and printing apart.
    for (QAction *item : {PresentacionPreliminar1, PrepararPagina1, Imprimir1}) {
        item->setVisible(true);
        connect(item, &QAction::triggered, this, guarded([onPrint, item] { onPrint(item); }));
    }
    for (ui::SpeedButton *button : {spbReporte, spbPreview}) {
        button->setVisible(true);
        button->OnClick = guarded([onPrint, button] { onPrint(button); });
    }
}

void TfrmFormaMaestro::hookReportPreviews(const QObjectList &components)
{
    QList<reports::Report *> found;
    for (QObject *component : components) {
        // findChildren returns descendants but not the object itself, so a component that is a
        // report is added separately. A report found twice just gets the same handler again.
        if (auto *report = qobject_cast<reports::Report *>(component)) found.append(report);
        found += component->findChildren<reports::Report *>();
    }
    for (reports::Report *report : found)
        report->OnPreview = [](reports::PreviewWindow &window) {
            // CustomizeWindowHint switches off the default title bar buttons, so only the listed
            // parts remain: title, system menu and close button, without minimise or maximise.
            window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                  | Qt::WindowCloseButtonHint);
            window.setWindowTitle(rtl::Application::instance().Title);
        };
}

void TfrmFormaMaestro::buildGrid()
{
    DBGFrm = new controls::TPravelDBgrid(this);
    DBGFrm->setObjectName(QStringLiteral("DBGFrm"));
    DBGFrm->setDataSource(dtsFrm);
    // With this policy the grid shows no menu of its own but emits the signal connected below.
    DBGFrm->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGFrm, &QAbstractItemView::doubleClicked, this, guarded([this] { SpeedButton1Click(); }));

    PpMGrilla = new QMenu(DBGFrm);
    PpMGrilla->setObjectName(QStringLiteral("PpMGrilla"));
    menuItem(PpMGrilla, QStringLiteral("ColorFoco1"), QStringLiteral("Color Foco"), guarded([this] { ColorFoco1Click(); }));
    menuItem(PpMGrilla, QStringLiteral("ColorFilaA1"), QStringLiteral("Color Fila A"), guarded([this] { ColorFilaA1Click(); }));
    menuItem(PpMGrilla, QStringLiteral("ColorFilaB1"), QStringLiteral("Color Fila B"), guarded([this] { ColorFilaB1Click(); }));
    menuItem(PpMGrilla, QStringLiteral("ColoresDefault1"), QStringLiteral("Colores Default"),
             guarded([this] { ColoresDefault1Click(); }));
    menuItem(PpMGrilla, QStringLiteral("DesactivarColores1"), QStringLiteral("Desactivar Colores"),
             guarded([this] { DesactivarColores1Click(); }));
    // An item view reports the position in the coordinates of its viewport, so the viewport maps
    // it to the screen. Mapping through the grid itself would shift the menu by headers and frame.
    connect(DBGFrm, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PpMGrilla->popup(DBGFrm->viewport()->mapToGlobal(at)); });
}

void TfrmFormaMaestro::buildStatus()
{
    PnlStatus = new QWidget(this);
    PnlStatus->setObjectName(QStringLiteral("PnlStatus"));
    auto *status = new QHBoxLayout(PnlStatus);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(1);
    Panel4 = statusPanel(PnlStatus, QStringLiteral("Panel4"), status);
    Panel4->setMinimumWidth(90);
    PD = statusPanel(PnlStatus, QStringLiteral("PD"), status, 1);
    PD->setText(makersNotice());
    pnlEmpresa = statusPanel(PnlStatus, QStringLiteral("pnlEmpresa"), status);
    pnlEmpresa->setMinimumWidth(100);
    pnlUsuario = statusPanel(PnlStatus, QStringLiteral("pnlUsuario"), status);
    pnlUsuario->setMinimumWidth(160);
    pnlPrograma = statusPanel(PnlStatus, QStringLiteral("pnlPrograma"), status);
    pnlPrograma->setMinimumWidth(90);
    pnlMotor = statusPanel(PnlStatus, QStringLiteral("pnlMotor"), status);
    pnlMotor->setFixedWidth(9);
    // The panel follows the record of CdsGnEmpre. While the dataset is closed, or when it has no
    // INI_EMPR column, the text is emptied, so the previous company's initials do not remain.
    DtsGnEmpre->OnDataChange = [this](db::DataSource &, db::Field *) {
        db::Field *ini = CdsGnEmpre->Active() ? CdsGnEmpre->FindField(QStringLiteral("INI_EMPR")) : nullptr;
        pnlEmpresa->setText(ini ? ini->AsString() : QString());
    };
}

// --- creation -------------------------------------------------------------------------------

void TfrmFormaMaestro::GnNormaFormCreate()
{
    MnuParametros = subMenu(MMnFrm, QStringLiteral("MnuParametros"), QStringLiteral("&Parámetros"));
    ListComponents().Add(MnuParametros);
    MnuIGnVornf = menuItem(MnuParametros, QStringLiteral("MnuIGnVornf"), QStringLiteral("Vorn&Flags"),
                           guarded([this] { MnuIGnVornfClick(); }));
    // Disabled until loadFlagVariables has found at least one variable for the program.
    MnuIGnVornf->setEnabled(false);
    ListComponents().Add(MnuIGnVornf);
    MnuParametrosDependInfo = menuItem(MnuParametros, QStringLiteral("MnuParametrosDependInfo"),
                                       QStringLiteral("Librerías Vinculadas"),
                                       guarded([this] { MnuParametrosDependInfoClick(); }));
    ListComponents().Add(MnuParametrosDependInfo);
    // Inserted before the help menu, which therefore stays to the right of it although this menu
    // is made later.
    MMnFrm->insertMenu(Ayuda2->menuAction(), MnuParametros);
    addLanguageDefinition();
    // The user code is read from the session at this moment, so the session's user must be set
    // before the window is created.
    m_auditList = std::make_unique<data::TKDatasetLogList>(this, rtl::Session().gStCodUsua);
}

// --- company change -------------------------------------------------------------------------

void TfrmFormaMaestro::cmbEmpresaChange()
{
    rtl::SessionGlobals &session = rtl::Session();
    rtl::Application &application = rtl::Application::instance();
    const QString code = cmbEmpresa->Codigos().value(cmbEmpresa->currentIndex());
    DBQbe1->FCodEmpr = code;
    CdsGnEmpre->Close();
    // ParseSQL builds the parameter list from the statement's markers, so it has to run before
    // ParamByName can find PSM_COD_EMPR.
    CdsGnEmpre->Params().ParseSQL(CdsGnEmpre->CommandText(), true);
    CdsGnEmpre->Params().ParamByName(QStringLiteral("PSM_COD_EMPR")).setAsSmallInt(code.toInt());
    CdsGnEmpre->Open();

    // Worked out once for both branches: the main query is rerun only if the window has a main
    // dataset, the query button has one as well, and m_hostFilterNamesField is not set.
    const bool requery = MainDataSet() && DBQbe1->Dataset() && !m_hostFilterNamesField;
    QSet<controls::TNavigateBtn> visible = KNvgdrFrm->VisibleButtons();
    // A code other than "0" becomes the session's company. With "0" gStCodEmpr keeps its former
    // value and just the application's Tag goes to 0.
    if (code != QLatin1String("0")) {
        session.gStCodEmpr = code;
        application.Tag = code.toInt();
        // A tag other than 0 means that the "0" branch took the insert button away, so it is given
        // back here and the mark removed. A button that was missing for another reason is not
        // added.
        if (ui::Tag(KNvgdrFrm)) {
            visible.insert(controls::nbInsert);
            ui::setTag(KNvgdrFrm, 0);
        }
        // The condition 1=0 holds for no row, so the rows of the previous company leave the window
        // and none are fetched for the new one until the user queries.
        if (requery) DBQbe1->Kquery(QStringLiteral(" AND 1=0"));
        // The status line is coloured while the chosen company differs from the session's initial
        // one. The "0" branch leaves the colour as it is.
        colourStatus(code != session.gStCodEmprInicial);
    } else {
        application.Tag = 0;
        // The tag remembers whether the insert button was visible. If it was, the first "0" sets
        // the tag to 1 and removes the button; a second "0" finds 1 and changes nothing, so the
        // memory is not overwritten; a later company such as "5" restores the button and resets
        // the tag to 0. If it was not visible, the tag stays 0.
        if (!ui::Tag(KNvgdrFrm)) {
            ui::setTag(KNvgdrFrm, visible.contains(controls::nbInsert) ? 1 : 0);
            visible.remove(controls::nbInsert);
        }
        // DBQbe1's tag chooses the opening word: AND continues a WHERE clause, WHERE starts one.
        if (requery) DBQbe1->Kquery(ui::Tag(DBQbe1) ? QStringLiteral(" AND 1=0") : QStringLiteral(" WHERE 1=0"));
    }
    // Applied once, after either branch has finished with the set.
    KNvgdrFrm->setVisibleButtons(visible);

    // The server is told the company as a number inside a one-element array, 0 for the code "0".
    // This comes after the branches because they set the Tag it sends.
    rtl::VariantList args{rtl::VarArrayOf({application.Tag})};
    DCOMCnction->AppServer().Call(QStringLiteral("AsignaEmpresa"), args);
    // Read after the possible Kquery calls, so that it holds the text the main dataset has at the
    // end of the change.
    if (data::SClientDataSet *main = MainQuery()) m_baseSql = main->CommandText();
    loadFlagVariables();
}

void TfrmFormaMaestro::colourStatus(bool otherCompany)
{
    // pnlMotor is not in the list and keeps its own background. The panels react to the change
    // because statusPanel made them fill their background.
    for (QWidget *panel : std::initializer_list<QWidget *>{Panel4, PD, pnlUsuario, pnlPrograma, pnlEmpresa})
        setBackground(panel, otherCompany ? ui::clInfoBk : ui::clBtnFace);
}

void TfrmFormaMaestro::loadFlagVariables()
{
    QStringList &variables = flagVariables();
    variables.clear();
    // Runs on every way out, also when a statement raises: the shared CdsTemporal is left closed
    // and without text, and the menu item follows the list. As the list was emptied first, a
    // failing Open ends with no variables and a disabled item.
    const auto clear = qScopeGuard([this, &variables] {
        CdsTemporal->Close();
        CdsTemporal->setCommandText(QString());
        MnuIGnVornf->setEnabled(!variables.isEmpty());
    });
    CdsTemporal->Close();
    CdsTemporal->setCommandText(QStringLiteral(" SELECT COD_VARI FROM GN_DVORN \r\n WHERE UPPER(LTRIM(RTRIM(COD_PROG))) = :P_COD_PROG "));
    CdsTemporal->Params().ParseSQL(CdsTemporal->CommandText(), true);
    // The statement trims and upper-cases the column, so the value needs the same treatment: "
    // prog1 " is sent as "PROG1".
    CdsTemporal->Params().ParamByName(QStringLiteral("P_COD_PROG")).setAsString(rtl::Session().gStNomProg.trimmed().toUpper());
    CdsTemporal->Open();
    // The names are stored trimmed and in upper case, so code that looks one up in flagVariables()
    // has to use that form.
    for (CdsTemporal->First(); !CdsTemporal->Eof(); CdsTemporal->Next())
        variables << CdsTemporal->FieldByName(QStringLiteral("COD_VARI"))->AsString().trimmed().toUpper();
}

// --- error display --------------------------------------------------------------------------

void TfrmFormaMaestro::AppException(const std::exception &error)
{
    m_errors.show(error);
}

// --- grid colours ---------------------------------------------------------------------------

void TfrmFormaMaestro::chooseColour(QChar item, ui::TColor current)
{
    // The variable is both the dialog's starting colour and its answer. When the dialog is
    // cancelled, the grid keeps its colours.
    QColor color = ui::toQColor(current);
    if (ui::Dialogs::instance().chooseColor(color)) DBGFrm->EstablecerColores(false, item, ui::fromQColor(color));
    m_coloursChanged = true;
}

// The letters are those of the table in gridColours(): F for the focus, A and B for the two row
// colours. A new command must use the letter its entry has there.
void TfrmFormaMaestro::ColorFoco1Click() { chooseColour(QLatin1Char('F'), DBGFrm->ColorFoco); }
void TfrmFormaMaestro::ColorFilaA1Click() { chooseColour(QLatin1Char('A'), DBGFrm->ColorFilaA); }
void TfrmFormaMaestro::ColorFilaB1Click() { chooseColour(QLatin1Char('B'), DBGFrm->ColorFilaB); }

void TfrmFormaMaestro::ColoresDefault1Click()
{
    // The reset and the switch-off below differ in the first argument alone: false here, true
    // there, both with the letter G and clDefault.
    DBGFrm->EstablecerColores(false, QLatin1Char('G'), ui::clDefault);
    m_coloursChanged = true;
}

void TfrmFormaMaestro::DesactivarColores1Click()
{
    DBGFrm->EstablecerColores(true, QLatin1Char('G'), ui::clDefault);
    m_coloursChanged = true;
}

// The grid colours kept in textos.ini, section GRILLA.
const std::array<TfrmFormaMaestro::GridColour, 3> &TfrmFormaMaestro::gridColours()
{
    // Each entry ties together the key in the file, the letter EstablecerColores expects and the
    // grid member that holds the colour. Reading and saving both loop over this table, so a
    // further colour needs one more entry and the new array size.
    static const std::array<GridColour, 3> colours{{
        {QStringLiteral("ColorFilaA"), QLatin1Char('A'), &controls::TPravelDBgrid::ColorFilaA},
        {QStringLiteral("ColorFilaB"), QLatin1Char('B'), &controls::TPravelDBgrid::ColorFilaB},
        {QStringLiteral("ColorFoco"), QLatin1Char('F'), &controls::TPravelDBgrid::ColorFoco},
    }};
    return colours;
}

// The colours the user saved at an earlier close; a key missing or unreadable keeps the default.
void TfrmFormaMaestro::readGridColours()
{
    const QString fileName = rtl::PravelPath(QStringLiteral("Version/textos.ini"));
    // Without the file the grid keeps the colours it has.
    if (!QFileInfo::exists(fileName)) return;
    const rtl::IniFile ini(fileName);
    for (const GridColour &colour : gridColours()) {
        const QString text = ini.ReadString(QStringLiteral("GRILLA"), colour.key, QString()).trimmed();
        if (text.isEmpty()) continue;
        // The try block is inside the loop, so one unreadable value costs that colour alone and
        // the remaining keys are still read.
        try {
            // The grid is set directly and m_coloursChanged stays untouched, so loading saved
            // colours does not lead to the question at closing.
            DBGFrm->EstablecerColores(false, colour.item, ui::StringToColor(text));
        } catch (const rtl::EConvertError &) {
            // a hand-edited value that is no colour
        }
    }
}

// --- closing --------------------------------------------------------------------------------

void TfrmFormaMaestro::FormClose()
{
    // The flag is tested first, so the question appears only after a colour command was used.
    if (m_coloursChanged
        && ui::Dialogs::instance().MessageDlg(QStringLiteral("Desea Guardar La Nueva Configuración de Colores de La Grilla"),
                                              ui::mtConfirmation, ui::mbYesNo)
               == ui::mrYes) {
        const QString fileName = rtl::PravelPath(QStringLiteral("Version/textos.ini"));
        // The folder may not exist yet when colours are saved for the first time, and the file
        // cannot be written without it.
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        rtl::IniFile ini(fileName);
        for (const GridColour &colour : gridColours())
            ini.WriteString(QStringLiteral("GRILLA"), colour.key, ui::ColorToString(DBGFrm->*colour.member));
    }
    // Reset after either answer, so a second close of the same window does not ask again.
    m_coloursChanged = false;
    // A window that never started has no session on the server to sign off.
    if (!isStarted()) return;
    try {
        rtl::VariantList args{rtl::Session().gStNomProg};
        // An error here is swallowed, so a lost connection cannot keep the window from closing.
        DCOMCnction->AppServer().Call(QStringLiteral("ActualizarSalidas"), args);
    } catch (const std::exception &) {
        // the exit stamp is informative only
    }
}

// A pending edit is saved, discarded or kept with the window open, as the user answers.
bool TfrmFormaMaestro::mayClose()
{
    db::DataSet *main = MainDataSet();
    // Only a dataset in edit or insert state has something to lose; in any other state, or without
    // a dataset, the window may close without a question.
    if (!main || (main->State() != db::dsEdit && main->State() != db::dsInsert)) return true;
    const int answer = ui::Dialogs::instance().MessageDlg(
        QString::fromUtf8("El registro tiene cambios sin guardar. ¿Desea guardarlos antes de cerrar?"),
        ui::mtConfirmation, ui::mbYesNoCancel);
    // "No" drops the edit and lets the window close. "Cancel" touches nothing and returns false.
    // "Yes" goes on to Post, and its outcome decides: a save that fails leaves the window open
    // with the edit still in it.
    if (answer == ui::mrNo) main->Cancel();
    if (answer != ui::mrYes) return answer == ui::mrNo;
    return ui::runGuarded([main] { main->Post(); });
}

void TfrmFormaMaestro::closeEvent(QCloseEvent *event)
{
    // The pending edit is settled before FormClose, because that method already reports the exit
    // to the server, which would be wrong for a window that stays open.
    if (!mayClose()) {
        event->ignore();
        return;
    }
    // guarded returns a callable, and the last pair of parentheses runs it at once. An error while
    // saving colours is handled there, and the close goes on to the base class.
    guarded([this] { FormClose(); })();
    TFrmCliAncestro::closeEvent(event);
}

// --- other handlers -------------------------------------------------------------------------

void TfrmFormaMaestro::SpeedButton1Click()
{
    // The focus moves together with the view, so that typing goes to what the user sees: the grid
    // when the record area is hidden, the record area when it is shown.
    if (ScBFrm->isVisible()) {
        ScBFrm->hide();
        DBGFrm->setFocus();
    } else {
        ScBFrm->show();
        ScBFrm->raise();
        ScBFrm->setFocus();
    }
    // Flips at each click. A policy that includes TabFocus becomes ClickFocus, so Tab no longer
    // stops at the covered grid; the next click finds no TabFocus and sets StrongFocus again. The
    // & binds tighter than the ?:, so the test is on the masked bit.
    DBGFrm->setFocusPolicy(DBGFrm->focusPolicy() & Qt::TabFocus ? Qt::ClickFocus : Qt::StrongFocus);
}

void TfrmFormaMaestro::Tabla1Click()
{
    // Switches the view alone; focus and the grid's Tab policy are left as they are, unlike in
    // SpeedButton1Click.
    ScBFrm->setVisible(!ScBFrm->isVisible());
    if (ScBFrm->isVisible()) ScBFrm->raise();
}

void TfrmFormaMaestro::MostrarAyuda()
{
    const QString hint = rtl::Application::instance().Hint;
    PD->setText(hint.isEmpty() ? makersNotice() : hint);
}

void TfrmFormaMaestro::ObjectMouseEnter(QWidget *control)
{
    // A button without a hint leaves the panel's text unchanged instead of blanking it.
    if (!control->toolTip().isEmpty()) PD->setText(control->toolTip());
}

void TfrmFormaMaestro::ObjectMouseLeave()
{
    PD->setText(makersNotice());
}

// Only the grids of this window: disabling the window, or the grids of the dialogs it owns,
// would disable the modal window itself.
QList<QAbstractItemView *> TfrmFormaMaestro::ownGrids() const
{
    QList<QAbstractItemView *> grids = findChildren<QAbstractItemView *>();
    // findChildren also descends into dialogs owned by this window. Their grids report the dialog
    // as their window(), which is how they are told apart.
    grids.removeIf([this](const QAbstractItemView *grid) { return grid->window() != window(); });
    return grids;
}

// A disabled grid loses the focus for good: the grid that had it (or its cell editor) gets it
// back when the modal window is gone, not the window's first button.
void TfrmFormaMaestro::ApplicationEventsModalBegin()
{
    // Must be read before the loop, because disabling a grid takes the focus from it. The window's
    // own focusWidget() is used since it is remembered even while another window is active.
    const QWidget *focus = window()->focusWidget();
    for (QAbstractItemView *grid : ownGrids()) {
        if (focus && (focus == grid || grid->isAncestorOf(focus))) m_focusedGrid = grid;
        grid->setEnabled(false);
    }
    QCoreApplication::processEvents();
}

void TfrmFormaMaestro::ApplicationEventsModalEnd()
{
    for (QAbstractItemView *grid : ownGrids()) grid->setEnabled(true);
    // Comes after the loop because a disabled widget cannot take the focus. The pointer is then
    // cleared, so the next modal window starts without an old grid.
    if (m_focusedGrid) m_focusedGrid->setFocus();
    m_focusedGrid = nullptr;
    QCoreApplication::processEvents();
}

void TfrmFormaMaestro::CambiarTamano(int alto, int ancho)
{
    // These are upper limits and do not resize by themselves: 600 high and 800 wide gives a
    // maximum of 582 by 798.
    setMaximumHeight(alto - 18);
    setMaximumWidth(ancho - 2);
}

void TfrmFormaMaestro::CambiarAltura(int alto)
{
    setMaximumHeight(alto - 18);
}

bool TfrmFormaMaestro::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the application and so sees the events of other windows too; each case
    // has to check the watched object before acting. Leaving through break lets the event go on,
    // while returning true from a key case swallows it.
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
        if (auto *control = qobject_cast<QWidget *>(watched); control && isAncestorOf(control))
            mouseOver(*control, event->type() == QEvent::Enter);
        break;
    case QEvent::MouseButtonRelease:
        // A plain label has no click signal, so the release of the mouse button on the picture
        // stands in for one.
        if (watched == ImgPravel) guarded([this] { AcercadePravel1Click(); })();
        break;
    case QEvent::WindowBlocked:
        // Qt sends this event to top-level windows. Comparing with window() instead of this also
        // works when the form is embedded in another window.
        if (watched == window()) ApplicationEventsModalBegin();
        break;
    case QEvent::WindowUnblocked:
        if (watched == window()) ApplicationEventsModalEnd();
        break;
    case QEvent::WindowActivate:
        // A window that has no focus yet starts the keyboard on its rows, not on the toolbar's first button.
        if (watched == window() && !window()->focusWidget() && DBGFrm && DBGFrm->isVisible()) DBGFrm->setFocus();
        break;
    case QEvent::KeyPress: {
        auto &key = *static_cast<QKeyEvent *>(event);
        // Keys are sorted by receiver: the grid itself, then a widget inside it such as the cell
        // editor, then everything else, where only Tab matters. The order counts, because a key
        // for the grid must not reach the Tab rule.
        if (watched == DBGFrm) return gridKey(key);
        // The grid's cell editor gets the typed text through the same rule as the grid.
        if (auto *editor = qobject_cast<QWidget *>(watched); editor && DBGFrm->isAncestorOf(editor))
            return gridText(*editor, key);
        return FormKeyPress(watched, key);
    }
    default:
        break;
    }
    return TFrmCliAncestro::eventFilter(watched, event);
}

// Toolbar buttons show their own hint; any other control's hint is the application's hint.
void TfrmFormaMaestro::mouseOver(QWidget &control, bool entering)
{
    // Both conditions are needed: a button outside the toolbar takes the second way through the
    // application's hint, and so does a toolbar control that is no button, such as the company
    // box.
    if (qobject_cast<QAbstractButton *>(&control) && PnlMenu->isAncestorOf(&control)) {
        entering ? ObjectMouseEnter(&control) : ObjectMouseLeave();
        return;
    }
    // Leaving a control empties the hint, and MostrarAyuda answers an empty hint with the makers'
    // notice.
    rtl::Application::instance().Hint = entering ? control.toolTip() : QString();
    MostrarAyuda();
}

bool TfrmFormaMaestro::gridKey(QKeyEvent &event)
{
    static bool resending = false; // the changed key below passes through here once more
    if (resending) return false;
    bool swallowed = false;
    guarded([&] {
        // DBGFrmKeyDown goes first; when it takes the key, the text rule is skipped. The result is
        // assigned only if both finish, so after an error the key is not swallowed.
        swallowed = DBGFrmKeyDown(event) || resendChangedText(*DBGFrm, event, resending);
    })();
    return swallowed;
}

bool TfrmFormaMaestro::gridText(QWidget &editor, QKeyEvent &event)
{
    // A flag of its own, apart from the one in gridKey, marks the key being sent to the editor
    // again.
    static bool resending = false;
    if (resending) return false;
    bool swallowed = false;
    guarded([&] { swallowed = resendChangedText(editor, event, resending); })();
    return swallowed;
}

// Runs the typed text through DBGFrmKeyPress; when it changed, the target gets the changed
// character instead of the typed one (the key passes this filter once more, marked by resending).
bool TfrmFormaMaestro::resendChangedText(QWidget &target, const QKeyEvent &event, bool &resending)
{
    // Keys without text, such as arrows and function keys, have nothing to change and pass on.
    if (event.text().isEmpty()) return false;
    QString text = event.text();
    DBGFrmKeyPress(text);
    // Unchanged text returns false, and the original event goes its normal way. If the handler
    // turned "a" into "A", the target would get a new event with "A" and the typed one would be
    // swallowed.
    if (text == event.text()) return false;
    QKeyEvent changed(event.type(), event.key(), event.modifiers(), text, event.isAutoRepeat(), ushort(event.count()));
    // The flag is true only while the event is being sent and is put back even if that raises.
    // Without it the filter would catch the new event, run the text rule again and could send
    // without end.
    const QScopedValueRollback<bool> once(resending, true);
    QCoreApplication::sendEvent(&target, &changed);
    return true;
}

bool TfrmFormaMaestro::FormKeyPress(QObject *watched, QKeyEvent &event)
{
    if (event.key() != Qt::Key_Tab && event.key() != Qt::Key_Backtab) return false;
    auto *control = qobject_cast<QWidget *>(watched);
    // An ignored key travels on to the parent widgets and passes the filter again for each of
    // them. Accepting it only for the widget with the focus moves the focus once per key press,
    // and the ancestor test leaves other windows alone.
    if (!control || control != QApplication::focusWidget() || !isAncestorOf(control)) return false;
    // Climbs from the control to this window; inside any item view Tab is left to the view, which
    // uses it to move between cells.
    for (QWidget *w = control; w && w != this; w = w->parentWidget())
        if (qobject_cast<QAbstractItemView *>(w)) return false;
    // Forward needs a plain Tab. Qt usually reports Shift+Tab as Backtab, but a Tab that carries
    // the Shift modifier goes backwards as well.
    const bool forward = event.key() == Qt::Key_Tab && !(event.modifiers() & Qt::ShiftModifier);
    focusNextPrevChild(forward);
    // Swallowed even when no other control took the focus, so the control never receives the Tab
    // as input.
    return true;
}

} // namespace framework
