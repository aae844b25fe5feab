// The start-up of the master form: session, connection and login, launch hand-off, access,
// rights, the company list and what the window shows about the server.
#include "FrmFormaMaestro.h"

#include "EngineText.h"
#include "FrmGnUpdate.h"
#include "WordMergeMenu.h"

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

const QString kRegistroPase = QStringLiteral("CoSymUndoAsq");
const QString kValorPase = QStringLiteral("CusVerK");

// The hand-off left through the suite's parameter library; consumed by reading it.
QString paseParamsLib()
{
    // A library that does not load counts as no hand-off. The empty text leaves the decision to
    // consumeMenuHandOff, which also looks at the registry and at the login code.
    rtl::DynamicLibrary library(QStringLiteral("ParamsLib"));
    if (!library.Load()) return QString();
    using GetParams = const char16_t *(*)();
    using SetParams = intptr_t (*)(const char16_t *);
    const auto get = library.Resolve<GetParams>("GetParams");
    const auto set = library.Resolve<SetParams>("SetParams");
    // The text is copied into a QString before SetParams runs, because the pointer belongs to the
    // library and emptying its store may overwrite what it points to. Either export may be
    // missing: without GetParams the text is empty, and without SetParams nothing is cleared.
    const QString text = get ? QString::fromUtf16(get()) : QString();
    if (set) set(u"");
    return text;
}

// The hand-off left in the user's registry; emptied by reading it.
QString paseRegistro()
{
    rtl::UserRegistry registry;
    // A key that cannot be opened gives the same empty text as a value that was already consumed,
    // so the caller sees one single "nothing left" case.
    if (!registry.OpenKey(QLatin1Char('\\') + kRegistroPase, false)) return QString();
    const QString text = registry.ReadString(kValorPase);
    registry.WriteString(kValorPase, QString());
    return text;
}

// Reads one element of the login result as text. An index past the end gives an empty text, so a
// short list, or the empty one logIn returns when the server sends no array, needs no checks in
// the callers. Negative indexes are not covered.
QString elemento(const rtl::VariantList &result, int index)
{
    return index < result.size() ? rtl::VarToStr(result[index]) : QString();
}

// A missing, empty or null element counts as false. A result without HasCompanies therefore ends
// the start-up early in FormCreate, just like an explicit false.
bool elementoBool(const rtl::VariantList &result, int index)
{
    return index < result.size() && !result[index].isEmptyOrNull() && result[index].toBool();
}

// Splitting an empty QString gives a list with one empty entry, which fillCompanies would show as
// a company without code or name; hence the separate case. Entries are not trimmed here: "1, 2"
// gives "1" and " 2".
QStringList lista(const QString &commaText)
{
    return commaText.isEmpty() ? QStringList() : commaText.split(QLatin1Char(','));
}

// The fields of a user who may only read: text boxes keep their text to select and copy, on the
// grey of read-only columns; choices and the buttons that write a field are disabled.
void mostrarSoloLectura(QWidget &area, const db::DataSource *source)
{
    constexpr ui::TColor readOnlyGrey = 15329769;
    for (QWidget *control : area.findChildren<QWidget *>()) {
        // These two kinds are disabled whatever data source they belong to, before the source is
        // compared, because their buttons can write a field.
        if (qobject_cast<controls::TKsFecha *>(control) || qobject_cast<lookup::TKPField *>(control)) {
            control->setEnabled(false);
            continue;
        }
        auto *field = dynamic_cast<ui::FieldControl *>(control);
        // Controls that are not bound to a field, or are bound to another source such as a
        // detail's, keep their state and colour.
        if (!field || field->DataSource() != source) continue;
        field->setReadOnly(true);
        // The field control and the Qt editor each hold a read-only state of their own, so both
        // are set. A control that is neither a line nor a memo is disabled instead, which keeps
        // its choice from being changed.
        if (auto *line = qobject_cast<QLineEdit *>(control)) line->setReadOnly(true);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) memo->setReadOnly(true);
        else control->setEnabled(false);
        QPalette palette = control->palette();
        palette.setColor(QPalette::Base, ui::toQColor(readOnlyGrey));
        control->setPalette(palette);
    }
}

} // namespace

// Runs the start in a fixed order: session data, event hooks, login, access, rights, and then what
// depends on the login result. It returns false only when checkAccess refuses, after asking the
// application to end. An exception from logIn passes through with fIniciado still false, so a
// later call tries the whole start again.
bool TfrmFormaMaestro::FormCreate()
{
    if (fIniciado) return true;
    rtl::SessionGlobals &session = rtl::Session();
    rtl::Application &application = rtl::Application::instance();
    if (!TituloForma.isEmpty()) application.Title = TituloForma;
    NotasPravel->TituloForma = TituloForma;
    VariablesVorn().clear();
    // With no address found, value(0) gives an empty text instead of reading past the end. It is
    // set before logIn, which sends it to the server.
    session.gStIpLocal = rtl::Platform::IPv4Addresses().value(0);
    prepareComponents();
    readSession();
    hookEvents();

    const rtl::VariantList result = logIn();
    if (!checkAccess(result)) {
        application.Terminate();
        return false;
    }
    // The rights from the server replace those readSession decoded, and must be in the session
    // before AplicarDerechos, which calculates Derechos from them.
    session.gStMotor = elemento(result, LoginResult::Engine);
    session.gStDerechos = elemento(result, LoginResult::Rights);
    AplicarDerechos();
    handOutSession();
    // Set before the company check on purpose of the flow: a user without companies gets the
    // message and true, the steps below are skipped, and another call returns at once without a
    // second login.
    fIniciado = true;

    if (!elementoBool(result, LoginResult::HasCompanies)) {
        ui::Dialogs::instance().MessageBox(
            QStringLiteral("El Usuario \"%1\" no tiene permisos para la(s) empresa(s) del sistema.").arg(session.gStCodUsua),
            application.Title, ui::MB_OK | ui::MB_ICONERROR);
        return true;
    }
    fillCompanies(result);
    readGridColours();
    fBoColoresCambiados = false;
    applyDateFormat(result);
    AplicarFiltroHost();
    gBoCopyPaste = false;
    if (db::DataSet *main = MainDataSet()) {
        KDtstLgFrm->setDataSet(main);
        KDtstLgFrm->setEnabled(true);
        KDtstLgFrm->setUsuario(session.gStCodUsua);
        // PLsGn_GenerarEstructura appends to Lista. logIn has emptied it, so a repeated start does
        // not list the fields twice.
        TFrmGnUpdate::PLsGn_GenerarEstructura(*main, Lista, DBQbe1->SQLUpperCase);
    }
    NotasPravel->MostrarImagen(NotasPravel->ExistenNotas());
    NotasPravel->MostrarAlertasVencidas();
    buildColumnMenu();
    CrearControlesFiltroFecha();
    // Must come before showEngine, which picks the panel colour from the gBoTraza that is stored
    // here.
    keepLoginResults(result);
    showEngine(result);
    translateWindow();
    return true;
}

void TfrmFormaMaestro::prepareComponents()
{
    // Two glyph states side by side: each a 16 x 16 picture.
    for (lookup::TKPField *lookupField : findChildren<lookup::TKPField *>())
        lookupField->setGlyph(controls::picture(QStringLiteral("KPFIELD"), QSize(32, 16)));
    for (controls::TKsFecha *dateField : findChildren<controls::TKsFecha *>())
        dateField->setGlyph(controls::picture(QStringLiteral("Fecha"), QSize(32, 16)));
    for (qbe::TKSDBQbe *qbeButton : findChildren<qbe::TKSDBQbe *>())
        qbeButton->setGlyph(controls::picture(QStringLiteral("QBE"), qbeButton == DBQbe1 ? QSize(24, 24) : QSize(16, 16)));
    for (controls::TKNavegador *navegador : findChildren<controls::TKNavegador *>())
        navegador->setFixedHeight(28);
}

// Prepares what logIn will send and connect with, so it has to run before it. The company and user
// type come from rights text already in the session; when that text is empty, both stay as they
// are.
void TfrmFormaMaestro::readSession()
{
    rtl::SessionGlobals &session = rtl::Session();
    session.gStUsuaWindows = rtl::Platform::UserName();
    fBoFiltroHost = false;
    const QString filtro = session.gStFiltro.trimmed().toUpper();
    if (!filtro.isEmpty() && DBQbe1->Dataset()) {
        const db::Fields &fields = DBQbe1->Dataset()->Fields();
        // Stops at the first field whose name occurs in the filter. With the filter "cod_empr = 1"
        // and a field COD_EMPR, the upper-case text contains the name and the flag becomes true.
        // An empty filter or a missing dataset leaves it false.
        for (int i = 0; i < fields.Count() && !fBoFiltroHost; ++i)
            fBoFiltroHost = filtro.contains(fields[i]->FieldName().toUpper());
    }
    pnlUsuario->setText(session.gStUsuaWindows + QStringLiteral(":") + session.gStCodUsua);
    if (!session.gStDerechos.isEmpty()) {
        const TTipoUsuario tipo = LeerTipoUsuario(session.gStDerechos);
        session.gStCodEmpr = tipo.codEmpr;
        session.gStCodEmprInicial = tipo.codEmpr;
        session.gStTipoUsuario = tipo.tipo;
    }
    // The server settings go to the connection while logIn has not yet opened it.
    data::ApplySessionServer(*DCOMCnction, session);
}

void TfrmFormaMaestro::hookEvents()
{
    m_errors.hook();
    KNvgdrFrm->ConfirmDelete = false;
    db::DataSet *main = MainDataSet();
    if (!main || main == fMainEnganchado) return; // a start-up tried again keeps the first chain
    fMainEnganchado = main;
    // The earlier handlers are kept before they are replaced. Without the guard above, a second
    // pass would store the form's own handlers as the earlier ones, and these would be lost.
    fAfterOpenAnt = main->AfterOpen;
    fBeforeDeleteAnt = main->BeforeDelete;
    fBeforeEditAnt = main->BeforeEdit;
    fBeforeInsertAnt = main->BeforeInsert;
    // The lambdas hold this form's pointer, so the dataset must not raise these events after the
    // form is destroyed.
    main->AfterOpen = [this](db::DataSet &dataSet) { AfterOpenMaestro(dataSet); };
    main->BeforeDelete = [this](db::DataSet &dataSet) { BeforeDeleteMaestro(dataSet); };
    main->BeforeEdit = [this](db::DataSet &dataSet) { BeforeEditMaestro(dataSet); };
    main->BeforeInsert = [this](db::DataSet &dataSet) { BeforeInsertMaestro(dataSet); };
    dtsFrm->OnDataChange = [this](db::DataSource &source, db::Field *field) { dtsFrmDataChange(source, field); };
}

// Opens the connection, logs in and returns the server's result list. Code 1 throws with the
// server's text; code 2 goes on to consumeMenuHandOff, which decides whether it is accepted; other
// codes continue. The lists and panels of the form are reset only after code 1 has been ruled out.
rtl::VariantList TfrmFormaMaestro::logIn()
{
    rtl::SessionGlobals &session = rtl::Session();
    DCOMCnction->setConnected(true);
    data::AppServer &server = DCOMCnction->AppServer();
    // For protocols other than "DCOM" the server is first told the protocol and server name. This
    // needs the open connection and comes before ProgramLogin.
    if (session.gStProtocolo != QLatin1String("DCOM")) {
        rtl::VariantList args{session.gStProtocolo, session.gStServidor};
        server.Call(QStringLiteral("Set_Appserver"), args);
    }
    // The request is positional: each value goes to the index LoginRequest gives it, so client and
    // server must agree on those indexes and on Size.
    rtl::VariantList request(LoginRequest::Size);
    request[LoginRequest::Session] = session.gStSesion;
    request[LoginRequest::User] = session.gStCodUsua;
    request[LoginRequest::Password] = session.gStPassWord;
    request[LoginRequest::UserType] = session.gStTipoUsuario;
    // A company code that is empty or not a number is sent as 0, since toInt gives 0 when it
    // fails.
    request[LoginRequest::Company] = session.gStCodEmpr.toInt();
    request[LoginRequest::Program] = session.gStNomProg;
    request[LoginRequest::LocalIp] = session.gStIpLocal;
    request[LoginRequest::Protocol] = session.gStProtocolo;
    // The whole request travels as one argument. The two empty variants are places for the answer:
    // after the call args[1] holds the result list and args[2] the error text.
    rtl::VariantList args{rtl::VarArrayOf(request), rtl::Variant(), rtl::Variant()};
    const int code = int(server.Call(QStringLiteral("ProgramLogin"), args).toInt());
    if (code == 1) throw rtl::Exception(QStringLiteral("Error al iniciar sesión: ") + rtl::VarToStr(args[2]));

    pnlPrograma->setText(session.gStNomProg);
    Lista.clear();
    ListaBeforePost.clear();
    PortapapelesRegistro() = rtl::VariantList(2);
    // At most 49 characters are kept; a name of 52 loses its last three.
    gStMaquina = rtl::Platform::ComputerName().left(49);
    consumeMenuHandOff(code);
    // An answer that is not an array becomes an empty list, which elemento and elementoBool read
    // as missing values.
    return args[1].isArray() ? args[1].toArray() : rtl::VariantList();
}

// Throws only when the login code is 2 and neither place held a hand-off; with code 2 and text in
// just one of them, the start goes on.
void TfrmFormaMaestro::consumeMenuHandOff(int loginCode)
{
    // Both places are read before the test, since reading is what empties them. Moving the calls
    // into the condition would skip the second one whenever the first had text, and leave old data
    // for the next start.
    const QString params = paseParamsLib();
    const QString registro = paseRegistro();
    if (params.isEmpty() && registro.isEmpty() && loginCode == 2)
        throw rtl::Exception(QStringLiteral(
            "No ha ejecutado el programa a través del Menú PRAVEL HCM o el tiempo de sesión ha sido superado."));
}

// Refuses a session without a user first, then a login the server marks as blocked. It shows the
// reason itself, so FormCreate only has to end the application.
bool TfrmFormaMaestro::checkAccess(const rtl::VariantList &result)
{
    ui::Dialogs &dialogs = ui::Dialogs::instance();
    const QString pravel = QStringLiteral("Pravel") + QLatin1Char('\r');
    if (rtl::Session().gStCodUsua.isEmpty()) {
        dialogs.MessageBox(pravel + QStringLiteral("No Existe Usuario de Conexión a Pravel!!"), TituloVentana(),
                           ui::MB_OK | ui::MB_ICONERROR);
        return false;
    }
    if (!elementoBool(result, LoginResult::Blocked)) return true;
    // If the server's message cannot be shown, a general one takes its place. Access is refused
    // either way, because the return below follows both paths.
    try {
        dialogs.MessageBox(pravel + elemento(result, LoginResult::Message), TituloVentana(), ui::MB_OK | ui::MB_ICONERROR);
    } catch (const std::exception &) {
        dialogs.MessageBox(pravel + QStringLiteral("Verifique Permisos de Usuarios y Empresas. Bloqueado Acceso!"),
                           TituloVentana(), ui::MB_OK | ui::MB_ICONERROR);
    }
    return false;
}

// Turns the rights text of the session into enabled, visible and read-only states. It needs the
// rights from the login, and the navigators have to be reduced before BtnNavigator is taken at the
// end.
void TfrmFormaMaestro::AplicarDerechos()
{
    rtl::SessionGlobals &session = rtl::Session();
    Derechos = CalcularDerechos(session.gStDerechos);
    DBQbe1->setEnabled(Derechos[drConsultar]);
    // Without the edit right, typing in a bound control no longer puts the dataset into edit mode
    // by itself.
    dtsFrm->setAutoEdit(Derechos[drEditar]);
    for (QAction *print : {PresentacionPreliminar1, Imprimir1, ExportaraExcel1, ExportaraMSAccess1,
                           CombinacionWord->Menu()->menuAction()})
        print->setEnabled(Derechos[drImprimir]);
    for (ui::SpeedButton *print : {spbReporte, spbPreview, SpBAyuda, SpExportaExcel, spAccessExport})
        print->setEnabled(Derechos[drImprimir]);

    applyNavigatorRights(*KNvgdrFrm, true);
    for (controls::TKNavegador *detalle : ScBFrm->findChildren<controls::TKNavegador *>()) {
        try {
            applyNavigatorRights(*detalle, false);
        } catch (const std::exception &) {
            // one detail navigator that cannot be set up leaves the others as they are
        }
    }
    fListaLog->SetUsua(session.gStCodUsua);
    // Read-only means that all three changing rights are missing. A user who may only delete is
    // not read-only and keeps the normal fields.
    const bool soloLectura = !Derechos[drEditar] && !Derechos[drInsertar] && !Derechos[drBorrar];
    for (QAction *change : {CortarRegistro1, PegarRegistro1}) change->setEnabled(!soloLectura);
    SpeedButton4->setEnabled(!soloLectura);
    if (soloLectura) mostrarSoloLectura(*ScBFrm, dtsFrm);

    // The submenu shows when at least one of its two entries does, so the user never opens an
    // empty one. The update submenu below follows the same rule.
    BorradoenGrupo1->menuAction()->setVisible(Derechos[drBorrarLogRegistro] || Derechos[drBorrarLogGeneral]);
    LogRegistro1->setVisible(Derechos[drBorrarLogRegistro]);
    LogGeneral1->setVisible(Derechos[drBorrarLogGeneral]);
    ActualizacionenGrupo1->menuAction()->setVisible(Derechos[drActualizarLogRegistro] || Derechos[drActualizarLogGeneral]);
    LogRegistro2->setVisible(Derechos[drActualizarLogRegistro]);
    LogGeneral2->setVisible(Derechos[drActualizarLogGeneral]);

    session.gStPermisos = Derechos.Permisos();
    // Keeps the button set after the rights have been applied, not the one from the design.
    BtnNavigator = KNvgdrFrm->VisibleButtons();
}

// Starts from the buttons now visible and only takes some away, so calling it again after rights
// were gained does not bring buttons back. For a detail navigator it also adds the dataset to
// fListaLog.
void TfrmFormaMaestro::applyNavigatorRights(controls::TKNavegador &navegador, bool principal)
{
    db::DataSet *dataSet = navegador.DataSource() ? navegador.DataSource()->DataSet() : nullptr;
    if (!principal) {
        // The cast gives null for a missing dataset or one of another type, and those are not
        // listed. Neither is a detail without a main table name.
        auto *detalle = qobject_cast<data::SClientDataSet *>(dataSet);
        if (detalle && !detalle->SMainTable().isEmpty()) fListaLog->Add(detalle);
    }
    QSet<controls::TNavigateBtn> visible = navegador.VisibleButtons();
    if (!Derechos[drConsultar])
        for (controls::TNavigateBtn b : {controls::nbFirst, controls::nbPrior, controls::nbNext, controls::nbLast})
            visible.remove(b);
    if (!Derechos[drEditar]) visible.remove(controls::nbEdit);
    if (!Derechos[drInsertar]) visible.remove(controls::nbInsert);
    if (!Derechos[drBorrar]) visible.remove(controls::nbDelete);
    // Post and Cancel go only when no change at all is allowed. With the insert right alone, Edit
    // and Delete disappear but Post and Cancel stay, because a new record still has to be saved or
    // dropped.
    if (!Derechos[drEditar] && !Derechos[drInsertar] && !Derechos[drBorrar]) {
        visible.remove(controls::nbPost);
        visible.remove(controls::nbCancel);
        if (dataSet) dataSet->setReadOnly(true);
    }
    navegador.setVisibleButtons(visible);
}

void TfrmFormaMaestro::handOutSession()
{
    for (lookup::TKPField *lookupField : findChildren<lookup::TKPField *>()) lookupField->Servidor = DCOMCnction;
    for (notes::TKNotas *notas : findChildren<notes::TKNotas *>()) {
        notas->setServidor(DCOMCnction);
        notas->Usuario = rtl::Session().gStCodUsua;
        notas->Forma = objectName();
        notas->setToolTip(QStringLiteral("Notas ") + rtl::Application::instance().Title);
    }
    // A main query that already has a server keeps it; only one without any gets the form's
    // connection.
    if (data::SClientDataSet *main = MainQuery(); main && !main->RemoteServer()) main->setRemoteServer(DCOMCnction);
}

// Codes and names arrive as two comma lists matched by position. Codes "1, 2" with names "A,B" and
// session company "2" give the trimmed codes "1" and "2", so index 1 is found and B is selected.
void TfrmFormaMaestro::fillCompanies(const rtl::VariantList &result)
{
    const QStringList codigos = lista(elemento(result, LoginResult::CompanyCodes));
    const QStringList nombres = lista(elemento(result, LoginResult::CompanyNames));
    cmbEmpresa->clear();
    cmbEmpresa->Codigos().clear();
    for (int i = 0; i < codigos.size(); ++i) {
        cmbEmpresa->Codigos() << codigos[i].trimmed();
        // A missing name becomes an empty item, so items and Codigos keep the same length and one
        // index serves both.
        cmbEmpresa->addItem(nombres.value(i));
    }
    const int index = int(cmbEmpresa->Codigos().indexOf(rtl::Session().gStCodEmpr));
    // A session company that is not in the list falls back to the first entry.
    cmbEmpresa->setCurrentIndex(index >= 0 ? index : 0);
}

void TfrmFormaMaestro::applyDateFormat(const rtl::VariantList &result)
{
    rtl::SessionGlobals &session = rtl::Session();
    session.gStDateFormat = elemento(result, LoginResult::DateFormat);
    DBQbe1->FormatoFecha = session.gStDateFormat;
    for (QObject *component : rtl::Application::instance().Components()) {
        // findChildren does not return the object it is called on, so a component that is itself a
        // query button is handled apart from those inside it.
        if (auto *own = qobject_cast<qbe::TKSDBQbe *>(component)) own->FormatoFecha = session.gStDateFormat;
        for (qbe::TKSDBQbe *qbeButton : component->findChildren<qbe::TKSDBQbe *>())
            qbeButton->FormatoFecha = session.gStDateFormat;
    }
    rtl::DateTime fecha;
    // The client date is rewritten in the standard text form only if it parses and has a day part;
    // other texts stay untouched.
    if (rtl::TryStrToDateTime(session.gStFechaCliente, fecha) && fecha.days() != 0)
        session.gStFechaCliente = rtl::DateTimeToStr(fecha);
}

// Adds one entry per grid column, sorted without regard to case. Menu order therefore differs from
// column order, which is why selectColumn looks the column up by its title.
void TfrmFormaMaestro::buildColumnMenu()
{
    QAbstractItemModel *model = DBGFrm->model();
    if (!model || model->columnCount() == 0) return;
    QStringList titulos;
    for (int column = 0; column < model->columnCount(); ++column)
        titulos << model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    std::sort(titulos.begin(), titulos.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    PpMGrilla->addSeparator();
    for (const QString &titulo : titulos) {
        QAction *item = PpMGrilla->addAction(titulo);
        connect(item, &QAction::triggered, this, [this, item] { selectColumn(item->text()); });
    }
}

void TfrmFormaMaestro::selectColumn(const QString &caption)
{
    // The ampersand marks a shortcut letter in menu texts and is removed before comparing with the
    // header.
    const QString wanted = QString(caption).remove(QLatin1Char('&')).trimmed();
    QAbstractItemModel *model = DBGFrm->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().trimmed() != wanted) continue;
        // With no current cell the row is -1 and becomes 0; otherwise the user stays on the same
        // row. When titles repeat, the first such column is taken.
        DBGFrm->setCurrentIndex(model->index(std::max(0, DBGFrm->currentIndex().row()), column));
        return;
    }
}

void TfrmFormaMaestro::keepLoginResults(const rtl::VariantList &result)
{
    gStSvrVersion = elemento(result, LoginResult::ServerVersion);
    gStSvrDate = elemento(result, LoginResult::ServerDate);
    if (result.size() > LoginResult::ThreadCount) {
        const rtl::Variant &threads = result[LoginResult::ThreadCount];
        gSmCantHilos = int(threads.isEmptyOrNull() ? 0 : threads.toInt());
    }
    // The size is tested here because elementoBool would turn a missing element into false; a
    // shorter result leaves gBoTraza as it was.
    if (result.size() > LoginResult::Trace) gBoTraza = elementoBool(result, LoginResult::Trace);
    // A count of zero, whether sent by the server or left from before, becomes one.
    if (gSmCantHilos == 0) gSmCantHilos = 1;
}

void TfrmFormaMaestro::showEngine(const rtl::VariantList &result)
{
    const QString motor = elemento(result, LoginResult::Engine);
    InfoBde->setText(EngineText(motor, elemento(result, LoginResult::Database),
                                elemento(result, LoginResult::ServerName), rtl::Session().gStProtocolo));
    QPalette palette = pnlMotor->palette();
    palette.setColor(QPalette::Window, ui::toQColor(EngineColor(motor, gBoTraza)));
    pnlMotor->setPalette(palette);
}

void TfrmFormaMaestro::translateWindow()
{
    // Translation is not needed for the start: an exception here ends only this step, and
    // FormCreate still returns true.
    try {
        rtl::SessionGlobals &session = rtl::Session();
        InicLanguage(*CdsTemporal, session.gStCodUsua, session.gStNomProg);
        Traducir(this);
        // Widgets among the components are skipped; this window has already been translated by the
        // call above.
        for (QObject *component : rtl::Application::instance().Components())
            if (!component->isWidgetType()) Traducir(component);
    } catch (const std::exception &) {
        // the window keeps its own texts
    }
}

} // namespace framework
