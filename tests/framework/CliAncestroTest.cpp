#include "support/ModuleConnection.h"
#include "support/TestServer.h"
#include "uisupport/ScriptedDialogs.h"

#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "framework/FrmCliAncestro.h"
#include "language/LanguageDefinition.h"
#include "language/TranslationBackend.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace framework;
using rtl::Variant;
using rtl::VarArrayOf;
using testsupport::TestServer;

class ExecRemoteFunctionTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new TestServer;
        if (server->skipped()) return;
        connection = new data::SDCOMConnection;
        ASSERT_EQ(testsupport::ProgramLogin(*connection, *server, TestServer::Admin), 0);
    }
    static void TearDownTestSuite()
    {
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
        QString error = "stale";
        Variant out = "stale";
        EXPECT_EQ(window.ExecRemoteFunction(*connection, c.function, error, out, c.in), c.result) << c.function;
        const QString expected = QString::fromUtf8(c.error);
        EXPECT_EQ(error.left(expected.size()), expected) << c.function;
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
    closed.setObjectName("DCOMCnction");
    closed.setComputerName("127.0.0.1:1");
    closed.setServerName(TestServer::ProgId);
    QString error;
    Variant out;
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
    EXPECT_EQ(window.DatasetToExportList(), nullptr);
    window.ExportarConDetalle_Agregar(&detail, " Detalle ");
    window.ExportarConDetalle_Agregar(&detail, "Otra vez");
    window.ExportarConDetalle_Agregar(&other, "Otro");
    TKDatasetToExportList &list = *window.DatasetToExportList();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0).SQLInicial(), "SELECT * FROM NM_VELSO");
    EXPECT_EQ(list.Titulos({" Principal ", "  "}), QStringList({"Principal", "Detalle", "Otro"}));
    window.ExportarConDetalle_Eliminar(&detail);
    EXPECT_EQ(list.IndexOf(&detail), -1);
    EXPECT_EQ(list.IndexOf(&other), 0);
}

namespace {

// The translation layer's part as far as the windows see it: it records what it was asked.
class RecordingDefinition : public language::LanguageDefinition {
public:
    using LanguageDefinition::LanguageDefinition;
    QString JsonText() const override { return text; }
    void SetJsonText(const QString &document) override { text = document; }
    void Translate(QObject *target) override { translated << target->objectName(); }
    QString text;
    QStringList translated;
};

class Backend : public language::TranslationBackend {
public:
    language::LanguageDefinition *CreateLanguageDefinition(QObject *owner, const QString &name) override
    {
        auto *definition = new RecordingDefinition(owner);
        definition->setObjectName(name);
        return definition;
    }
    int DocumentoIdioma(const QString &address, const Variant &dataIn, Variant &dataOut, QString &) override
    {
        asked << address + "|" + rtl::VarToStr(dataIn.toArray().value(0)) + "|" + rtl::VarToStr(dataIn.toArray().value(1));
        dataOut = VarArrayOf({document});
        return document.isEmpty() ? 1 : 0;
    }
    QString document;
    QStringList asked;
};

} // namespace

TEST(TraducirTest, SharedDefinitionFirstThenTheWindowsOwn)
{
    Backend backend;
    language::InstallTranslationBackend(&backend);
    TFrmCliAncestro window;
    auto *shared = static_cast<RecordingDefinition *>(window.CrearLngDefiPravel());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(window.CrearLngDefiPravel(), shared);
    EXPECT_EQ(window.ListComponents().ItemByName("klngdefipravel"), shared);

    QWidget other;
    other.setObjectName("FrmOtra");
    auto *own = new RecordingDefinition(&other);
    window.Traducir(&other);
    EXPECT_EQ(shared->translated, QStringList{"FrmOtra"});
    EXPECT_EQ(own->translated, QStringList{"FrmOtra"});
    language::InstallTranslationBackend(nullptr);
}

TEST(TraducirTest, WithoutTranslationLayerNothingHappens)
{
    TFrmCliAncestro window;
    EXPECT_EQ(window.CrearLngDefiPravel(), nullptr);
    window.Traducir(&window);
}

namespace {

// Adds the translation service's address to the server's service table.
void addService(data::SDCOMConnection &connection, const QString &address)
{
    data::SClientDataSet service;
    service.setRemoteServer(&connection);
    service.setProviderName("DtsPGnWebse");
    service.setCommandText("SELECT * FROM GN_WEBSE");
    service.Open();
    service.Append();
    service.FieldByName("TIP_SERV")->setAsString("EML");
    service.FieldByName("WES_URLU")->setAsString(address);
    service.FieldByName("ACT_USUA")->setAsString("ADMIN");
    service.FieldByName("ACT_HORA")->setAsDateTime(rtl::DateTime::now());
    service.FieldByName("ACT_ESTA")->setAsString("A");
    service.Post();
}

} // namespace

TEST_F(ExecRemoteFunctionTest, InicLanguageAsksTheServiceOnceConfigured)
{
    Backend backend;
    language::InstallTranslationBackend(&backend);
    TFrmCliAncestro window;
    auto *own = new RecordingDefinition(&window);
    data::SClientDataSet cds;
    cds.setRemoteServer(connection);
    cds.setProviderName("DtsPTemporal");

    window.InicLanguage(cds, "admin", "KNmVelso"); // no service address yet: nothing is asked
    EXPECT_TRUE(backend.asked.isEmpty());

    addService(*connection, "  http://127.0.0.1:54310/SKWsUlmet.svc/soap ");
    window.InicLanguage(cds, "admin", "KNmVelso"); // the service fails: ignored
    backend.document = "{\"texto\": {}}";
    window.InicLanguage(cds, "admin", "KNmVelso");
    EXPECT_EQ(backend.asked, QStringList(2, "http://127.0.0.1:54310/SKWsUlmet.svc/soap|ES|KNmVelso"));
    ASSERT_NE(window.KLngDefiPravel(), nullptr);
    EXPECT_EQ(window.KLngDefiPravel()->JsonText(), backend.document);
    EXPECT_EQ(own->text, backend.document);
    language::InstallTranslationBackend(nullptr);
}
