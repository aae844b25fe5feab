// The load and unload calls with test doubles for the module's parts, called in-process.
#include "host/Exports.h"
#include "host/ModuleFactories.h"

#include "rtl/Application.h"
#include "rtl/Bstr.h"
#include "rtl/Exception.h"
#include "rtl/SessionGlobals.h"

#include <QCloseEvent>
#include <gtest/gtest.h>

namespace host {
// This binary has no real parts: each test registers its doubles.
void RegisterModuleParts(ModuleFactories &) {}
}

namespace {

// Shared by the doubles and the factories. It sits outside the fixture because the doubles'
// destructors write to it too, and they know nothing of the fixture. A test clears it between
// phases so that the next comparison covers one phase alone.
QStringList events;

class DataModuleDouble : public QObject {
public:
    using QObject::QObject;
    ~DataModuleDouble() override { events << QStringLiteral("free data module"); }
};

// Logs closing and destruction separately, so a test can tell a window that was closed and then
// freed from one that was freed directly.
class WindowDouble : public QWidget {
public:
    explicit WindowDouble(const QString &name) { setObjectName(name); }
    ~WindowDouble() override { events << QStringLiteral("free ") + objectName(); }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        events << QStringLiteral("close ") + objectName();
        QWidget::closeEvent(event);
    }
};

class ModuleLifecycle : public ::testing::Test {
protected:
    // The session and the factory registry outlive a single test, so both are emptied before the
    // doubles are registered. Otherwise a filter or factory from an earlier test would still be
    // there.
    void SetUp() override
    {
        events.clear();
        rtl::Session().clear();
        ModuleFactories &f = host::ModuleFactories::instance();
        f.clear();
        f.RegisterDataModule([](QObject *owner) {
            events << QStringLiteral("create data module");
            auto *dm = new DataModuleDouble(owner);
            // The name is what the creation test later searches for among the application's
            // children.
            dm->setObjectName(QStringLiteral("DtmNmVelso"));
            return dm;
        });
        // Captures the fixture because windowFailure is read when the window is created, not at
        // registration, so a test may set it after SetUp. The event is logged before the throw,
        // and a failed creation therefore still shows up in the list.
        f.RegisterModuleWindow([this](QObject *) -> QWidget * {
            events << QStringLiteral("create window");
            if (!windowFailure.isEmpty()) throw rtl::Exception(windowFailure);
            return new WindowDouble(QStringLiteral("FrmNmVelso"));
        });
        f.RegisterSelectionWindow([](QObject *) {
            events << QStringLiteral("create selection");
            return new WindowDouble(QStringLiteral("Captura"));
        });
    }
    // Unloads before the factories are cleared. This also works after a test that has already
    // unloaded, since an unload with nothing loaded returns 1 and frees nothing.
    void TearDown() override
    {
        KOpUnLoadDll();
        host::ModuleFactories::instance().clear();
    }

    static std::intptr_t loadW(const char16_t *filtro = u"", const char16_t *version = u"22.0.1.1;14/03/2022")
    {
        return KOpLoadDllW(0, u"DCOM", u"sesion", u"servidor", u"ADMIN", u"clave", u"12DSSSSSSSSS", filtro, version);
    }
    // Looks only in the application's component list. The result is null both when no object has
    // the name and when the object that has it is not a widget.
    static QWidget *window(const char *name)
    {
        for (QObject *o : rtl::Application::instance().Components())
            if (o->objectName() == QLatin1String(name)) return qobject_cast<QWidget *>(o);
        return nullptr;
    }

    using ModuleFactories = host::ModuleFactories;
    // While this is empty the window is created normally; otherwise it is the message of the
    // exception the factory throws.
    QString windowFailure;
};

TEST_F(ModuleLifecycle, CreatesInOrderAndFreesInReverse)
{
    // Only the part between the quotes reaches the session: CODIGO "AND COD_EMPL = 5" becomes AND
    // COD_EMPL = 5.
    const std::intptr_t handle = loadW(u"CODIGO \"AND COD_EMPL = 5\"");
    ASSERT_NE(handle, 0) << rtl::fromUtf16z(PravelLastErrorW()).toStdString();
    EXPECT_EQ(events, QStringList({QStringLiteral("create data module"), QStringLiteral("create window"),
                                   QStringLiteral("create selection")}));
    QWidget *frm = window("FrmNmVelso");
    ASSERT_NE(frm, nullptr);
    // The load returns the native window id of the main window, not a pointer, unlike PFormCreate
    // further down.
    EXPECT_EQ(handle, std::intptr_t(frm->winId()));
    ASSERT_NE(window("Captura"), nullptr);
    // Searched directly because window() would give null for an object that is not a widget.
    EXPECT_EQ(rtl::Application::instance().findChild<QObject *>(QStringLiteral("DtmNmVelso")) != nullptr, true);
    EXPECT_EQ(rtl::Session().gStFiltro, QStringLiteral("AND COD_EMPL = 5"));
    EXPECT_EQ(rtl::Session().gStFechaCliente, QStringLiteral("14/03/2022"));

    events.clear();
    EXPECT_EQ(KOpUnLoadDll(), 1);
    // The main window gets a close event before it is freed, the selection window does not. The
    // data module goes last, as it was created first.
    EXPECT_EQ(events, QStringList({QStringLiteral("free Captura"), QStringLiteral("close FrmNmVelso"),
                                   QStringLiteral("free FrmNmVelso"), QStringLiteral("free data module")}));
    events.clear();
    EXPECT_EQ(KOpUnLoadDll(), 1);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(rtl::Application::instance().Components().isEmpty());
}

TEST_F(ModuleLifecycle, PlainTextsLoadTheSame)
{
    // A filter without quotes is kept as it is, here three blanks. Of a;b;c the first piece is the
    // version and the second the date.
    const rtl::Bstr protocolo(QStringLiteral("NET")), sesion(QStringLiteral("s")), servidor(QStringLiteral("pc")),
        usuario(QStringLiteral("USR")), clave(QStringLiteral("k")), derechos(QStringLiteral("1A")),
        filtro(QStringLiteral("   ")), version(QStringLiteral("a;b;c"));
    ASSERT_NE(KOpLoadDll(0, protocolo.get(), sesion.get(), servidor.get(), usuario.get(), clave.get(), derechos.get(),
                         filtro.get(), version.get()),
              0);
    const rtl::SessionGlobals &s = rtl::Session();
    EXPECT_EQ(s.gStProtocolo, QStringLiteral("NET"));
    EXPECT_EQ(s.gStCodUsua, QStringLiteral("USR"));
    EXPECT_EQ(s.gStFiltro, QStringLiteral("   "));
    EXPECT_EQ(s.gStVersionCliente, QStringLiteral("a"));
    EXPECT_EQ(s.gStFechaCliente, QStringLiteral("b"));
}

TEST_F(ModuleLifecycle, ResizeSetsTheWindowLimits)
{
    ASSERT_NE(loadW(), 0);
    QWidget *frm = window("FrmNmVelso");
    // Height comes first, then width. The limits are a little smaller than the sizes given: 800 -
    // 18 = 782 and 1200 - 2 = 1198. CambiarAltura applies the same 18 (900 gives 882) and leaves
    // the width alone.
    EXPECT_EQ(CambiarTamano(800, 1200), 1);
    EXPECT_EQ(frm->maximumHeight(), 782);
    EXPECT_EQ(frm->maximumWidth(), 1198);
    EXPECT_EQ(CambiarAltura(900), 1);
    EXPECT_EQ(frm->maximumHeight(), 882);
    EXPECT_EQ(frm->maximumWidth(), 1198);

    const rtl::CountedUtf16 alto(QStringLiteral("700")), ancho(QStringLiteral("1000")), bad(QStringLiteral("1e3"));
    EXPECT_EQ(CambiarTamanoW(alto.get(), ancho.get()), 1);
    EXPECT_EQ(frm->maximumHeight(), 682);
    EXPECT_EQ(frm->maximumWidth(), 998);
    // Each pair has one bad text. In the second the height is good and the width bad, so both must
    // be converted before either limit is changed. 1e3 is refused although it could be read as a
    // floating-point number.
    for (const auto &[h, w] : {std::pair{bad.get(), ancho.get()}, std::pair{alto.get(), bad.get()}}) {
        EXPECT_EQ(CambiarTamanoW(h, w), 0);
        EXPECT_EQ(rtl::fromUtf16z(PravelLastErrorClassW()), QStringLiteral("EConvertError"));
        EXPECT_EQ(frm->maximumHeight(), 682);
        EXPECT_EQ(frm->maximumWidth(), 998);
    }
}

TEST_F(ModuleLifecycle, CreationFailurePropagates)
{
    windowFailure = QStringLiteral("No se pudo conectar al servidor de aplicaciones");
    EXPECT_EQ(loadW(), 0);
    EXPECT_EQ(rtl::fromUtf16z(PravelLastErrorW()), windowFailure);
    EXPECT_EQ(events, QStringList({QStringLiteral("create data module"), QStringLiteral("create window")}));
    events.clear();
    // The failed load does not free what it had already created: the data module stays until this
    // unload.
    EXPECT_EQ(KOpUnLoadDll(), 1);
    EXPECT_EQ(events, QStringList({QStringLiteral("free data module")}));
}

TEST_F(ModuleLifecycle, SecondLoadBeforeUnloadIsRefused)
{
    ASSERT_NE(loadW(u"", u"1;a"), 0);
    events.clear();
    // A refused load must stop before it runs a factory or touches the session, hence the empty
    // event list and the version still at 1.
    EXPECT_EQ(loadW(u"", u"2;b"), 0);
    EXPECT_EQ(rtl::fromUtf16z(PravelLastErrorW()),
              QStringLiteral("El módulo ya está cargado; debe descargarse antes de cargarlo de nuevo"));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(rtl::Session().gStVersionCliente, QStringLiteral("1"));
    KOpUnLoadDll();
    EXPECT_NE(loadW(u"", u"2;b"), 0);
}

TEST_F(ModuleLifecycle, MissingPartIsReported)
{
    // With no factories at all, the data module is the part reported, since it is the first one
    // created.
    host::ModuleFactories::instance().clear();
    EXPECT_EQ(loadW(), 0);
    EXPECT_EQ(rtl::fromUtf16z(PravelLastErrorW()),
              QStringLiteral("El módulo no tiene registrado el componente TDtmNmVelso"));
}

TEST_F(ModuleLifecycle, PlainMasterFormOwnedByTheApplication)
{
    EXPECT_EQ(PFormCreate(4242), 0); // nothing registered yet
    host::ModuleFactories::instance().RegisterPlainMasterForm(
        [](QObject *) { return new WindowDouble(QStringLiteral("frmFormaMaestro")); });
    // The result is the form's address as an integer, and the argument becomes the application's
    // handle.
    const std::intptr_t form = PFormCreate(4242);
    ASSERT_NE(form, 0);
    EXPECT_EQ(rtl::Application::instance().Handle, 4242);
    EXPECT_EQ(reinterpret_cast<QWidget *>(form), window("frmFormaMaestro"));
    delete reinterpret_cast<QWidget *>(form);
}

} // namespace
