/*
 * Takes the master window from constructed to usable: run() reads the session, hooks the main
 * dataset, logs in, and passes the login's result list to the steps that set companies, date
 * format and status texts. The steps share rtl::Session() and the window's members, so their order
 * matters. Server settings are applied before the connection opens, and the login's rights replace
 * gStDerechos before applyRights() reads them. Refused access ends run() with false; a user
 * without companies gets a window with rights applied and the remaining steps skipped.
 */
#include "StartUp.h"

#include "FrmFormaMaestro.h"

#include "EngineText.h"
#include "FrmGnUpdate.h"
#include "RightsFlags.h"

#include "controls/KsCmbCodigo.h"
#include "controls/KsFecha.h"
#include "controls/Pictures.h"
#include "controls/PravelDBgrid.h"
#include "data/KDatasetLogList.h"
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "lookup/KPField.h"
#include "notes/KNotas.h"
#include "qbe/KSDBQbe.h"
#include "rpc/ProgramLogin.h"
#include "rtl/Application.h"
#include "rtl/DynamicLibrary.h"
#include "rtl/Format.h"
#include "rtl/Platform.h"
#include "rtl/UserRegistry.h"
#include "ui/Dialogs.h"
#include "ui/FieldControl.h"

#include <QApplication>
#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>

#include <algorithm>

namespace framework {

using rpc::LoginRequest;
using rpc::LoginResult;

namespace {

const QString kHandOffKey = QStringLiteral("CoSymUndoAsq");
const QString kHandOffValue = QStringLiteral("CusVerK");

// The hand-off left through the suite's parameter library; consumed by reading it.
QString paramsLibHandOff()
{
    rtl::DynamicLibrary library(QStringLiteral("ParamsLib"));
    // An absent library counts as no hand-off, which leaves the registry as the other source.
    if (!library.Load()) return QString();
    using GetParams = const char16_t *(*)();
    using SetParams = intptr_t (*)(const char16_t *);
    const auto get = library.Resolve<GetParams>("GetParams");
    const auto set = library.Resolve<SetParams>("SetParams");
    // Copied into a QString before SetParams runs, because the pointer leads to the library's own
    // memory and may not hold the old text afterwards.
    const QString text = get ? QString::fromUtf16(get()) : QString();
    if (set) set(u"");
    return text;
}

// The hand-off left in the user's registry; emptied by reading it.
QString registryHandOff()
{
    rtl::UserRegistry registry;
    if (!registry.OpenKey(QLatin1Char('\\') + kHandOffKey, false)) return QString();
    const QString text = registry.ReadString(kHandOffValue);
    // Emptied after the read so that one launch text does not serve a second start.
    registry.WriteString(kHandOffValue, QString());
    return text;
}

// Text of one login result. An answer shorter than expected gives an empty text instead of a read
// past the end; only the upper bound is checked, so the index must not be negative.
QString element(const rtl::VariantList &result, int index)
{
    return index < result.size() ? rtl::VarToStr(result[index]) : QString();
}

// A missing, empty or null element counts as false, so an answer without HasCompanies is treated
// as a user with no companies.
bool elementBool(const rtl::VariantList &result, int index)
{
    return index < result.size() && !result[index].isEmptyOrNull() && result[index].toBool();
}

// Splitting an empty text would give one empty piece, hence the separate case. Empty pieces inside
// are kept so that two parallel lists stay aligned: "1,,3" gives three pieces.
QStringList commaList(const QString &commaText)
{
    return commaText.isEmpty() ? QStringList() : commaText.split(QLatin1Char(','));
}

// The fields of a user who may only read: text boxes keep their text to select and copy, on the
// grey of read-only columns; choices and the buttons that write a field are disabled.
void showReadOnly(QWidget &area, const db::DataSource *source)
{
    for (QWidget *control : area.findChildren<QWidget *>()) {
        // Date and lookup controls are disabled whatever source they are bound to, because this
        // test comes before the source test below.
        if (qobject_cast<controls::TKsFecha *>(control) || qobject_cast<lookup::TKPField *>(control)) {
            control->setEnabled(false);
            continue;
        }
        auto *field = dynamic_cast<ui::FieldControl *>(control);
        // Plain widgets, and controls bound to another source such as a detail's, are left alone.
        if (!field || field->DataSource() != source) continue;
        field->setReadOnly(true);
        if (auto *line = qobject_cast<QLineEdit *>(control)) line->setReadOnly(true);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) memo->setReadOnly(true);
        else control->setEnabled(false);
        QPalette palette = control->palette();
        palette.setColor(QPalette::Base, ui::toQColor(ui::clReadOnlyGrey));
        control->setPalette(palette);
    }
}

} // namespace

// Holds only a reference, so the window must outlive this object.
StartUp::StartUp(TfrmFormaMaestro &window) : m_window(window) {}

// m_started is set only once the login, rights and session hand-out have all succeeded. A start
// that raised before that can be run again and repeats each step from the title on; hookEvents()
// guards itself against that repeat.
bool StartUp::run()
{
    if (m_started) return true;
    rtl::SessionGlobals &session = rtl::Session();
    rtl::Application &application = rtl::Application::instance();
    // A window without a title of its own leaves the application's title as it was.
    if (!m_window.TituloForma.isEmpty()) application.Title = m_window.TituloForma;
    m_window.NotasPravel->TituloForma = m_window.TituloForma;
    m_window.flagVariables().clear();
    // value(0) gives an empty text when the machine reports no IPv4 address.
    session.gStIpLocal = rtl::Platform::IPv4Addresses().value(0);
    prepareComponents();
    readSession();
    hookEvents();

    const rtl::VariantList result = logIn();
    // Tested before the session takes over the engine and rights, so a refused login leaves both
    // as they were.
    if (!checkAccess(result)) {
        application.Terminate();
        return false;
    }
    session.gStMotor = element(result, LoginResult::Engine);
    // Replaces the rights that readSession() used for company and user type; applyRights() works
    // from this new text.
    session.gStDerechos = element(result, LoginResult::Rights);
    applyRights();
    handOutSession();
    // Set ahead of the company check, so a window whose user has no companies counts as started
    // and a second run() does not log in again.
    m_started = true;

    if (!elementBool(result, LoginResult::HasCompanies)) {
        ui::Dialogs::instance().MessageBox(
            QStringLiteral("El Usuario \"%1\" no tiene permisos para la(s) empresa(s) del sistema.").arg(session.gStCodUsua),
            application.Title, ui::MB_OK | ui::MB_ICONERROR);
        // Still true: the window stays open and the application is not told to terminate, but
        // everything below, from the company list to the translation, is skipped.
        return true;
    }
    fillCompanies(result);
    m_window.readGridColours();
    // Cleared after the read, so the flag starts false whatever the read did to it.
    m_window.m_coloursChanged = false;
    applyDateFormat(result);
    m_window.applyHostFilter();
    m_window.gBoCopyPaste = false;
    if (db::DataSet *main = m_window.MainDataSet()) {
        m_window.KDtstLgFrm->setDataSet(main);
        m_window.KDtstLgFrm->setEnabled(true);
        m_window.KDtstLgFrm->setUsuario(session.gStCodUsua);
        TFrmGnUpdate::PLsGn_GenerarEstructura(*main, m_window.Lista, m_window.DBQbe1->SQLUpperCase);
    }
    m_window.NotasPravel->MostrarImagen(m_window.NotasPravel->ExistenNotas());
    m_window.NotasPravel->MostrarAlertasVencidas();
    buildColumnMenu();
    m_window.buildDateFilterControls();
    // Must precede showEngine(), which picks the panel colour from the trace flag stored here.
    keepLoginResults(result);
    showEngine(result);
    // Last, so that the column menu and date filter controls built above already exist when the
    // texts are translated.
    translateWindow();
    return true;
}

// Controls are found by a recursive search of the window's object tree, so one added after this
// step keeps its own glyph.
void StartUp::prepareComponents()
{
    // Two glyph states side by side: each a 16 x 16 picture.
    for (lookup::TKPField *lookupField : m_window.findChildren<lookup::TKPField *>())
        lookupField->setGlyph(controls::picture(QStringLiteral("KPFIELD"), QSize(32, 16)));
    for (controls::TKsFecha *dateField : m_window.findChildren<controls::TKsFecha *>())
        dateField->setGlyph(controls::picture(QStringLiteral("Fecha"), QSize(32, 16)));
    // The window's main query button gets a 24 pixel picture; the other query buttons get 16.
    for (qbe::TKSDBQbe *qbeButton : m_window.findChildren<qbe::TKSDBQbe *>())
        qbeButton->setGlyph(controls::picture(QStringLiteral("QBE"), qbeButton == m_window.DBQbe1 ? QSize(24, 24) : QSize(16, 16)));
    for (controls::TKNavegador *navigator : m_window.findChildren<controls::TKNavegador *>())
        navigator->setFixedHeight(28);
}

// Fills in what logIn() will send: the company and user type taken here from the rights text go
// into the login request.
void StartUp::readSession()
{
    rtl::SessionGlobals &session = rtl::Session();
    session.gStUsuaWindows = rtl::Platform::UserName();
    m_window.m_hostFilterNamesField = false;
    const QString filter = session.gStFiltro.trimmed().toUpper();
    // Sets the flag when the host's filter mentions a field of the query dataset. Both sides are
    // upper-cased and compared as substrings: the filter " cod_empr = 5 " becomes "COD_EMPR = 5",
    // and a field named cod_empr matches. The loop stops at the first hit; an empty filter or no
    // dataset leaves the flag false.
    if (!filter.isEmpty() && m_window.DBQbe1->Dataset()) {
        const db::Fields &fields = m_window.DBQbe1->Dataset()->Fields();
        for (int i = 0; i < fields.Count() && !m_window.m_hostFilterNamesField; ++i)
            m_window.m_hostFilterNamesField = filter.contains(fields[i]->FieldName().toUpper());
    }
    m_window.pnlUsuario->setText(session.gStUsuaWindows + QStringLiteral(":") + session.gStCodUsua);
    // Without a rights text the session keeps the company and user type it already holds.
    if (!session.gStDerechos.isEmpty()) {
        const UserType type = ReadUserType(session.gStDerechos);
        session.gStCodEmpr = type.companyCode;
        session.gStCodEmprInicial = type.companyCode;
        session.gStTipoUsuario = type.letter;
    }
    // Has to happen before logIn() opens the connection, since it is what carries the session's
    // server settings over to it.
    data::ApplySessionServer(*m_window.DCOMCnction, session);
}

// Puts the window's handlers on the main dataset and keeps the previous ones in the m_kept
// members, so that they are not lost.
void StartUp::hookEvents()
{
    m_window.m_errors.hook();
    m_window.KNvgdrFrm->ConfirmDelete = false;
    db::DataSet *main = m_window.MainDataSet();
    if (!main || main == m_window.m_hookedMain) return; // a start-up tried again keeps the first chain
    // Remembered so that a repeated start returns above. Without that, the second pass would save
    // the window's own handlers as the kept ones, and a handler passing on to its kept one would
    // call itself without end.
    m_window.m_hookedMain = main;
    m_window.m_keptAfterOpen = main->AfterOpen;
    m_window.m_keptBeforeDelete = main->BeforeDelete;
    m_window.m_keptBeforeEdit = main->BeforeEdit;
    m_window.m_keptBeforeInsert = main->BeforeInsert;
    // These lambdas capture this object, so it must live as long as the dataset and data source
    // can fire events.
    main->AfterOpen = [this](db::DataSet &dataSet) { m_window.AfterOpenMaestro(dataSet); };
    main->BeforeDelete = [this](db::DataSet &dataSet) { m_window.BeforeDeleteMaestro(dataSet); };
    main->BeforeEdit = [this](db::DataSet &dataSet) { m_window.BeforeEditMaestro(dataSet); };
    main->BeforeInsert = [this](db::DataSet &dataSet) { m_window.BeforeInsertMaestro(dataSet); };
    m_window.dtsFrm->OnDataChange = [this](db::DataSource &source, db::Field *field) { m_window.dtsFrmDataChange(source, field); };
}

// Opens the connection and calls ProgramLogin. The server answers through the argument list:
// element 1 receives the results and element 2 the error text. Code 1 raises with that text, code
// 2 is settled by the hand-off check, and other codes go on.
rtl::VariantList StartUp::logIn()
{
    rtl::SessionGlobals &session = rtl::Session();
    m_window.DCOMCnction->setConnected(true);
    data::AppServer &server = m_window.DCOMCnction->AppServer();
    // For a protocol other than DCOM, the server object is first told the protocol and server
    // name.
    if (session.gStProtocolo != QLatin1String("DCOM")) {
        rtl::VariantList args{session.gStProtocolo, session.gStServidor};
        server.Call(QStringLiteral("Set_Appserver"), args);
    }
    rtl::VariantList request(LoginRequest::Size);
    request[LoginRequest::Session] = session.gStSesion;
    request[LoginRequest::User] = session.gStCodUsua;
    request[LoginRequest::Password] = session.gStPassWord;
    request[LoginRequest::UserType] = session.gStTipoUsuario;
    // A company code that is not a number is sent as 0.
    request[LoginRequest::Company] = session.gStCodEmpr.toInt();
    request[LoginRequest::Program] = session.gStNomProg;
    request[LoginRequest::LocalIp] = session.gStIpLocal;
    request[LoginRequest::Protocol] = session.gStProtocolo;
    // The request is wrapped as a single array argument, so the call has three arguments and not
    // one for each request field.
    rtl::VariantList args{rtl::VarArrayOf(request), rtl::Variant(), rtl::Variant()};
    const int code = int(server.Call(QStringLiteral("ProgramLogin"), args).toInt());
    if (code == 1) throw rtl::Exception(QStringLiteral("Error al iniciar sesión: ") + rtl::VarToStr(args[2]));

    m_window.pnlPrograma->setText(session.gStNomProg);
    m_window.Lista.clear();
    m_window.ListaBeforePost.clear();
    m_window.recordClipboard() = rtl::VariantList(2);
    // At most 49 characters are kept; a shorter computer name is unchanged.
    m_window.gStMaquina = rtl::Platform::ComputerName().left(49);
    consumeMenuHandOff(code);
    // Anything but an array becomes an empty list, whose elements all read as empty or false;
    // run() then reports a user without companies.
    return args[1].isArray() ? args[1].toArray() : rtl::VariantList();
}

// Raises only when the login answered 2 and neither source held a text. With code 2 and a text in
// the registry, or with code 0 and no text at all, the start goes on.
void StartUp::consumeMenuHandOff(int loginCode)
{
    // Both sources are read before the test, whatever the code. Calling them inside the condition
    // would stop at the first text found and leave the registry's one unconsumed.
    const QString params = paramsLibHandOff();
    const QString registryText = registryHandOff();
    if (params.isEmpty() && registryText.isEmpty() && loginCode == 2)
        throw rtl::Exception(QStringLiteral(
            "No ha ejecutado el programa a través del Menú PRAVEL HCM o el tiempo de sesión ha sido superado."));
}

bool StartUp::checkAccess(const rtl::VariantList &result)
{
    ui::Dialogs &dialogs = ui::Dialogs::instance();
    const QString pravel = QStringLiteral("Pravel") + QLatin1Char('\r');
    // A session without a user is refused here whatever the server answered.
    if (rtl::Session().gStCodUsua.isEmpty()) {
        dialogs.MessageBox(pravel + QStringLiteral("No Existe Usuario de Conexión a Pravel!!"), m_window.boxTitle(),
                           ui::MB_OK | ui::MB_ICONERROR);
        return false;
    }
    if (!elementBool(result, LoginResult::Blocked)) return true;
    // If building or showing the server's message fails, a fixed text is shown instead; access is
    // refused either way.
    try {
        dialogs.MessageBox(pravel + element(result, LoginResult::Message), m_window.boxTitle(), ui::MB_OK | ui::MB_ICONERROR);
    } catch (const std::exception &) {
        dialogs.MessageBox(pravel + QStringLiteral("Verifique Permisos de Usuarios y Empresas. Bloqueado Acceso!"),
                           m_window.boxTitle(), ui::MB_OK | ui::MB_ICONERROR);
    }
    return false;
}

// Recomputes m_rights from the session and spreads it over the window. m_rights has to be set
// first because applyNavigatorRights() reads it.
void StartUp::applyRights()
{
    rtl::SessionGlobals &session = rtl::Session();
    m_rights = ComputeRights(session.gStDerechos);
    m_window.DBQbe1->setEnabled(m_rights[rtQuery]);
    m_window.dtsFrm->setAutoEdit(m_rights[rtEdit]);
    for (QAction *print : {m_window.PresentacionPreliminar1, m_window.Imprimir1}) print->setEnabled(m_rights[rtPrint]);
    for (ui::SpeedButton *print : {m_window.spbReporte, m_window.spbPreview, m_window.SpdBttnGraph, m_window.SpdBttnReportes,
                                   m_window.SpBAyuda,
                                   m_window.SpExportaExcel, m_window.spAccessExport})
        print->setEnabled(m_rights[rtPrint]);
    m_window.followButtons();

    applyNavigatorRights(*m_window.KNvgdrFrm, true);
    for (controls::TKNavegador *detail : m_window.ScBFrm->findChildren<controls::TKNavegador *>()) {
        try {
            applyNavigatorRights(*detail, false);
        } catch (const std::exception &) {
            // one detail navigator that cannot be set up leaves the others as they are
        }
    }
    m_window.m_auditList->SetUsua(session.gStCodUsua);
    // True only when edit, insert and delete are all missing. A user who may insert but not edit
    // keeps the cut and paste commands and the open fields.
    const bool readOnly = !m_rights[rtEdit] && !m_rights[rtInsert] && !m_rights[rtDelete];
    for (QAction *change : {m_window.CortarRegistro1, m_window.PegarRegistro1}) change->setEnabled(!readOnly);
    m_window.SpeedButton4->setEnabled(!readOnly);
    if (readOnly) showReadOnly(*m_window.ScBFrm, m_window.dtsFrm);

    // Each submenu shows when at least one of its two entries does, so no empty submenu appears.
    m_window.BorradoenGrupo1->menuAction()->setVisible(m_rights[rtDeleteRowLog] || m_rights[rtDeleteGeneralLog]);
    m_window.LogRegistro1->setVisible(m_rights[rtDeleteRowLog]);
    m_window.LogGeneral1->setVisible(m_rights[rtDeleteGeneralLog]);
    m_window.ActualizacionenGrupo1->menuAction()->setVisible(m_rights[rtUpdateRowLog] || m_rights[rtUpdateGeneralLog]);
    m_window.LogRegistro2->setVisible(m_rights[rtUpdateRowLog]);
    m_window.LogGeneral2->setVisible(m_rights[rtUpdateGeneralLog]);

    session.gStPermisos = m_rights.permissions();
    // Read after the rights have narrowed the main navigator, so it holds the final set of
    // buttons.
    m_window.BtnNavigator = m_window.KNvgdrFrm->VisibleButtons();
}

// Starts from the buttons now visible and only removes some: a button hidden beforehand stays
// hidden, and a later call with wider rights does not bring one back. A navigator without a source
// or dataset still gets its buttons trimmed.
void StartUp::applyNavigatorRights(controls::TKNavegador &navigator, bool isMain)
{
    db::DataSet *dataSet = navigator.DataSource() ? navigator.DataSource()->DataSet() : nullptr;
    if (!isMain) {
        auto *detail = qobject_cast<data::SClientDataSet *>(dataSet);
        // Only details that name a main table join the audit list; the cast gives null for a
        // missing dataset or one of another class.
        if (detail && !detail->SMainTable().isEmpty()) m_window.m_auditList->Add(detail);
    }
    QSet<controls::TNavigateBtn> visible = navigator.VisibleButtons();
    if (!m_rights[rtQuery])
        for (controls::TNavigateBtn b : {controls::nbFirst, controls::nbPrior, controls::nbNext, controls::nbLast})
            visible.remove(b);
    if (!m_rights[rtEdit]) visible.remove(controls::nbEdit);
    if (!m_rights[rtInsert]) visible.remove(controls::nbInsert);
    if (!m_rights[rtDelete]) visible.remove(controls::nbDelete);
    // Post and cancel go only when no kind of change is left, since a user who may just insert
    // still needs them to finish a record. The dataset itself is then made read-only as well, so
    // hiding buttons is not the only barrier.
    if (!m_rights[rtEdit] && !m_rights[rtInsert] && !m_rights[rtDelete]) {
        visible.remove(controls::nbPost);
        visible.remove(controls::nbCancel);
        if (dataSet) dataSet->setReadOnly(true);
    }
    navigator.setVisibleButtons(visible);
}

void StartUp::handOutSession()
{
    for (lookup::TKPField *lookupField : m_window.findChildren<lookup::TKPField *>()) lookupField->Servidor = m_window.DCOMCnction;
    for (notes::TKNotas *button : m_window.findChildren<notes::TKNotas *>()) {
        button->setServidor(m_window.DCOMCnction);
        button->Usuario = rtl::Session().gStCodUsua;
        button->Forma = m_window.objectName();
        // Uses the application title, which run() has set from the window's title by now.
        button->setToolTip(QStringLiteral("Notas ") + rtl::Application::instance().Title);
    }
    // A main query that already has a server keeps it; only one without gets the window's
    // connection.
    if (data::SClientDataSet *main = m_window.MainQuery(); main && !main->RemoteServer()) main->setRemoteServer(m_window.DCOMCnction);
}

// The combo's items and Codigos() are parallel, entry i of one belonging to entry i of the other.
// The number of codes decides: codes "1, 2" with names "Uno" give codes 1 and 2 and the items
// "Uno" and an empty text.
void StartUp::fillCompanies(const rtl::VariantList &result)
{
    const QStringList codes = commaList(element(result, LoginResult::CompanyCodes));
    const QStringList names = commaList(element(result, LoginResult::CompanyNames));
    m_window.cmbEmpresa->clear();
    m_window.cmbEmpresa->Codigos().clear();
    for (int i = 0; i < codes.size(); ++i) {
        // Trimmed so that "1, 2" yields "2" and the exact search for the session's company below
        // can find it.
        m_window.cmbEmpresa->Codigos() << codes[i].trimmed();
        m_window.cmbEmpresa->addItem(names.value(i));
    }
    const int index = int(m_window.cmbEmpresa->Codigos().indexOf(rtl::Session().gStCodEmpr));
    // A company that is not in the list falls back to the first entry.
    m_window.cmbEmpresa->setCurrentIndex(index >= 0 ? index : 0);
}

void StartUp::applyDateFormat(const rtl::VariantList &result)
{
    rtl::SessionGlobals &session = rtl::Session();
    session.gStDateFormat = element(result, LoginResult::DateFormat);
    m_window.DBQbe1->FormatoFecha = session.gStDateFormat;
    // Reaches query buttons anywhere in the application, not just in this window.
    for (QObject *component : rtl::Application::instance().Components()) {
        // findChildren() does not return the object it starts from, so a component that is itself
        // a query button is handled here.
        if (auto *own = qobject_cast<qbe::TKSDBQbe *>(component)) own->FormatoFecha = session.gStDateFormat;
        for (qbe::TKSDBQbe *qbeButton : component->findChildren<qbe::TKSDBQbe *>())
            qbeButton->FormatoFecha = session.gStDateFormat;
    }
    rtl::DateTime clientDate;
    // The client date is rewritten in the form DateTimeToStr() gives. A text that does not parse,
    // or whose day number is 0, stays as it is.
    if (rtl::TryStrToDateTime(session.gStFechaCliente, clientDate) && clientDate.days() != 0)
        session.gStFechaCliente = rtl::DateTimeToStr(clientDate);
}

void StartUp::buildColumnMenu()
{
    QAbstractItemModel *model = m_window.DBGFrm->model();
    // Returns before the separator is added, so a grid without columns leaves the menu untouched.
    if (!model || model->columnCount() == 0) return;
    QStringList titles;
    for (int column = 0; column < model->columnCount(); ++column)
        titles << model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // Sorted for reading without regard to case. This loses the column order, which is why an
    // entry finds its column by caption and not by position.
    std::sort(titles.begin(), titles.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    m_window.PpMGrilla->addSeparator();
    for (const QString &title : titles) {
        QAction *item = m_window.PpMGrilla->addAction(title);
        QObject::connect(item, &QAction::triggered, &m_window, [this, item] { selectColumn(item->text()); });
    }
}

// Moves the grid's current cell to the column with this title, searching the model at the time of
// the click. Of several columns with the same title the first is taken; a title no longer present
// does nothing.
void StartUp::selectColumn(const QString &caption)
{
    // Drops the mnemonic mark an action text may carry: "&Total" becomes "Total".
    const QString wanted = QString(caption).remove(QLatin1Char('&')).trimmed();
    QAbstractItemModel *model = m_window.DBGFrm->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().trimmed() != wanted) continue;
        // Keeps the current row. With no current cell the row is -1, which max() turns into 0.
        m_window.DBGFrm->setCurrentIndex(model->index(std::max(0, m_window.DBGFrm->currentIndex().row()), column));
        return;
    }
}

void StartUp::keepLoginResults(const rtl::VariantList &result)
{
    m_window.gStSvrVersion = element(result, LoginResult::ServerVersion);
    m_window.gStSvrDate = element(result, LoginResult::ServerDate);
    // An answer that ends before this element leaves the window's thread count as it was; a null
    // or empty element gives 0.
    if (result.size() > LoginResult::ThreadCount) {
        const rtl::Variant &threads = result[LoginResult::ThreadCount];
        m_window.gSmCantHilos = int(threads.isEmptyOrNull() ? 0 : threads.toInt());
    }
    if (result.size() > LoginResult::Trace) m_window.gBoTraza = elementBool(result, LoginResult::Trace);
    // Keeps zero from remaining as the thread count: a null element becomes 0 above and then 1
    // here.
    if (m_window.gSmCantHilos == 0) m_window.gSmCantHilos = 1;
}

void StartUp::showEngine(const rtl::VariantList &result)
{
    const QString engine = element(result, LoginResult::Engine);
    m_window.InfoBde->setText(EngineText(engine, element(result, LoginResult::Database),
                                element(result, LoginResult::ServerName), rtl::Session().gStProtocolo));
    QPalette palette = m_window.pnlMotor->palette();
    // The colour depends on both the engine and the trace flag.
    palette.setColor(QPalette::Window, ui::toQColor(EngineColor(engine, m_window.gBoTraza)));
    m_window.pnlMotor->setPalette(palette);
}

// A failure is swallowed so that missing translations do not stop the start; texts changed before
// it stay translated.
void StartUp::translateWindow()
{
    try {
        rtl::SessionGlobals &session = rtl::Session();
        m_window.InicLanguage(*m_window.CdsTemporal, session.gStCodUsua, session.gStNomProg);
        m_window.Traducir(&m_window);
        // Of the application's components only the non-visual ones are translated here; other
        // windows are passed over.
        for (QObject *component : rtl::Application::instance().Components())
            if (!component->isWidgetType()) m_window.Traducir(component);
    } catch (const std::exception &) {
        // the window keeps its own texts
    }
}

} // namespace framework
