/*
 * Calls server functions through the ancestor window and checks its export list and translations.
 * The tests that need data share one server and one logged-in connection, opened once for the
 * suite, while the others build a window or a closed connection of their own. Because the server
 * is shared, a test that changes a row in it has to put the row back.
 */
#include "support/ModuleConnection.h"
#include "support/TestServer.h"
#include "uisupport/ScriptedDialogs.h"

#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "framework/FrmCliAncestro.h"
#include "language/KLngDefi.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace framework;
using rtl::Variant;
using rtl::VarArrayOf;
using testsupport::TestServer;

// Holds the server and its connection for the whole suite, since both are static. Each test passes
// the server check in SetUp before it touches the connection.
class ExecRemoteFunctionTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new TestServer;
        // Without a server the connection stays null. The teardown still works, since deleting a
        // null pointer does nothing.
        if (server->skipped()) return;
        connection = new data::SDCOMConnection;
        ASSERT_EQ(testsupport::ProgramLogin(*connection, *server, TestServer::Admin), 0);
    }
    static void TearDownTestSuite()
    {
        // The connection goes first, while the server it is logged in to still exists.
        delete connection;
        delete server;
        connection = nullptr;
        server = nullptr;
    }
    void SetUp() override { PRAVEL_REQUIRE_SERVER(server); }

    static TestServer *server;
    static data::SDCOMConnection *connection;
};

TestServer *ExecRemoteFunctionTest::server = nullptr;
data::SDCOMConnection *ExecRemoteFunctionTest::connection = nullptr;

TEST_F(ExecRemoteFunctionTest, ServerFunctionsThroughGeneric)
{
    struct Case {
        const char *function;
        Variant in;
        int result;
        const char *error; // start of the error text
        int outCount;
    };
    // The results seen here are 1 for success, 0 when the function refuses its arguments and -1
    // for a name the server doesn't know. Only the successful calls return a value in the array.
    const Case cases[] = {
        {"NOMBREEMPRESA", VarArrayOf({1}), 1, "", 1},
        // A value that is not an array is not sent: the function misses its argument.
        {"NOMBREEMPRESA", Variant(5), 0, "Faltan argumentos", 0},
        {"NOMBREEMPRESA", VarArrayOf({99}), 0, "La empresa 99 no existe", 0},
        {"VERSIONSERVIDOR", VarArrayOf({}), 1, "", 1},
        {"NOEXISTE", VarArrayOf({1}), -1, "Función desconocida en el servidor: NOEXISTE", 0},
    };
    TFrmCliAncestro window;
    for (const Case &c : cases) {
        // Both outputs start with old content to prove that a call overwrites them: success must
        // clear the error, and failure must leave an empty array.
        QString error = "stale";
        Variant out = "stale";
        EXPECT_EQ(window.ExecRemoteFunction(*connection, c.function, error, out, c.in), c.result) << c.function;
        const QString expected = QString::fromUtf8(c.error);
        EXPECT_EQ(error.left(expected.size()), expected) << c.function;
        // Needed beside the prefix check, which any text passes when the expected prefix is empty.
        EXPECT_EQ(expected.isEmpty(), error.isEmpty()) << c.function << ": " << error.toStdString();
        ASSERT_TRUE(out.isArray());
        EXPECT_EQ(out.toArray().size(), c.outCount) << c.function;
    }
    QString error;
    Variant out;
    TFrmCliAncestro::ExecRemoteFunctionTS(*connection, "NOMBREEMPRESA", error, out, VarArrayOf({1}));
    EXPECT_FALSE(out.toArray().at(0).toString().isEmpty());
}

TEST(ExecRemoteFunctionTSTest, UnreachableServerIsReportedNotRaised)
{
    data::SDCOMConnection closed;
    // The connection's object name is part of the error text checked below, so it must be set.
    closed.setObjectName("DCOMCnction");
    closed.setComputerName("127.0.0.1:1");
    closed.setServerName(TestServer::ProgId);
    QString error;
    Variant out;
    // The result is 1 here too, although no server answers, so a caller has to look at the error
    // text to notice the failure.
    EXPECT_EQ(TFrmCliAncestro::ExecRemoteFunctionTS(closed, "FECHASERVIDOR", error, out, Variant()), 1);
    EXPECT_TRUE(error.startsWith("Error al llamar la función remota 'FECHASERVIDOR'\r\nError: SDCOM DCOMCnction"))
        << error.toStdString();
    EXPECT_TRUE(out.isEmpty());
}

TEST(ExportListTest, ADatasetIsListedOnce)
{
    TFrmCliAncestro window;
    db::ClientDataSet detail, other;
    detail.setCommandText("  SELECT * FROM NM_VELSO  ");
    // The list doesn't exist until the first dataset is added, so callers must expect null.
    EXPECT_EQ(window.DatasetToExportList(), nullptr);
    window.ExportarConDetalle_Agregar(&detail, " Detalle ");
    // The second entry for the same dataset is ignored along with its title, which is why
    // "Detalle" remains in the titles below.
    window.ExportarConDetalle_Agregar(&detail, "Otra vez");
    window.ExportarConDetalle_Agregar(&other, "Otro");
    TKDatasetToExportList &list = *window.DatasetToExportList();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0).SQLInicial(), "SELECT * FROM NM_VELSO");
    // The caller's titles come first, trimmed and without blank ones, followed by those of the
    // listed datasets.
    EXPECT_EQ(list.Titles({" Principal ", "  "}), QStringList({"Principal", "Detalle", "Otro"}));
    window.ExportarConDetalle_Eliminar(&detail);
    EXPECT_EQ(list.IndexOf(&detail), -1);
    // Removing the first entry moves the other one from index 1 to 0, so indexes must not be kept
    // across a removal.
    EXPECT_EQ(list.IndexOf(&other), 0);
}

TEST(TraducirTest, SharedDefinitionFirstThenTheWindowsOwn)
{
    TFrmCliAncestro window;
    language::TKLngDefi *shared = window.addLanguageDefinition();
    // A second call returns the existing definition instead of adding another.
    EXPECT_EQ(window.addLanguageDefinition(), shared);
    EXPECT_EQ(window.ListComponents().ItemByName("klngdefipravel"), shared);
    shared->setJsonText(R"({"texto": {"traducciones": [{"original": "Uno", "traducido": "One"}]}})");

    QWidget other;
    auto *uno = new QLabel("Uno", &other);
    auto *dos = new QLabel("Dos", &other);
    auto *own = new language::TKLngDefi(&other);
    own->setJsonText(R"({"texto": {"traducciones": [{"original": "One", "traducido": "Eins"},
                                                    {"original": "Dos", "traducido": "Two"}]}})");
    // "Uno" becomes "One" through the shared definition and then "Eins" through the window's own.
    // In the opposite order it would stop at "One", because the own definition has no entry for
    // "Uno". "Dos" is known only to the own definition.
    window.Traducir(&other);
    EXPECT_EQ(uno->text(), "Eins");
    EXPECT_EQ(dos->text(), "Two");
}

namespace {

// Points the service row "EML" at an address.
void setService(data::SDCOMConnection &connection, const QString &address)
{
    data::SClientDataSet service;
    service.setRemoteServer(&connection);
    service.setProviderName("DtsPGnWebse");
    service.setCommandText("SELECT * FROM GN_WEBSE WHERE TIP_SERV = 'EML'");
    service.Open();
    // A fatal assertion leaves only this helper, so the calling test goes on after a failure here.
    ASSERT_FALSE(service.IsEmpty());
    service.Edit();
    service.FieldByName("WES_URLU")->setAsString(address);
    service.Post();
    ASSERT_EQ(service.ApplyUpdates(0), 0);
}

} // namespace

TEST_F(ExecRemoteFunctionTest, InicLanguageLoadsTheUsersDocumentFromTheService)
{
    // Worked out first so that the row can be restored at the end.
    const QString ownService = "http://" + server->address() + "/SKWsUlmet.svc/soap";
    TFrmCliAncestro window;
    auto *own = new language::TKLngDefi(&window);
    data::SClientDataSet cds;
    cds.setRemoteServer(connection);
    cds.setProviderName("DtsPTemporal");

    window.InicLanguage(cds, "admin", "KNmVelso"); // Spanish has no document: an empty one
    ASSERT_NE(window.KLngDefiPravel(), nullptr);
    EXPECT_EQ(window.KLngDefiPravel()->JsonText(), "");

    // The blanks around the language name must not matter.
    window.InicLanguage(cds, " english ", "KNmVelso");
    EXPECT_TRUE(window.KLngDefiPravel()->JsonText().contains("\"traducciones\""));
    // A definition owned by the window receives the same document as the shared one.
    EXPECT_EQ(own->JsonText(), window.KLngDefiPravel()->JsonText());

    setService(*connection, "http://127.0.0.1:" + QString::number(testsupport::FreePort()) + "/SKWsUlmet.svc/soap");
    // A marker: if the failed load touched the definition, this text would be gone.
    own->setJsonText("{}");
    window.InicLanguage(cds, "english", "KNmVelso"); // the service is down: ignored
    EXPECT_EQ(own->JsonText(), "{}");
    // Restores the working address for the tests that share this server, now with blanks around
    // it.
    setService(*connection, "  " + ownService + " ");
}
