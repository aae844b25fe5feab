// The mail window over the rows of a statement, sending through a real server to a real mail
// server (aiosmtpd on loopback).
#include "suite/MailLib/MailWindow.h"

#include "dialogs/FrmProceso.h"

#include "support/MailSink.h"
#include "support/ModuleConnection.h"
#include "support/SuiteLibrary.h"
#include "uisupport/ScriptedDialogs.h"
#include "uisupport/Screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using testsupport::MailSink;
using testsupport::TestServer;

// The order by NRO_CONT decides which mail is first: C1-001, then C1-002.
const QString kDeclarations = QStringLiteral("SELECT * FROM NM_VELSO WHERE COD_EMPR = 1 ORDER BY NRO_CONT");

// Mail sink, server and connection are shared by the tests of a suite. Suites derived from this
// fixture use the same static members, but build and release them again for themselves.
class MailWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The sink comes first because the server is started with its port. If the server was
        // skipped, connection stays null.
        sink = std::make_unique<MailSink>();
        server = std::make_unique<TestServer>(QStringList{
            QStringLiteral("--smtp-url"), QStringLiteral("smtp://127.0.0.1:%1").arg(sink->port()), QStringLiteral("--smtp-security"),
            QStringLiteral("none"), QStringLiteral("--smtp-from"), QStringLiteral("rrhh@minandina.pe")});
        if (!server->skipped()) connection = testsupport::connectModule(*server);
    }
    static void TearDownTestSuite()
    {
        // Released in the reverse order of creation, so nothing outlives what it talks to.
        connection.reset();
        server.reset();
        sink.reset();
    }
    void SetUp() override
    {
        // Stands before the assertion because a skipped server also leaves connection null, which
        // would otherwise be reported as a failure.
        PRAVEL_REQUIRE_SERVER(server);
        ASSERT_TRUE(connection);
    }

    static std::unique_ptr<maillib::MailWindow> window(const QString &sql)
    {
        return std::make_unique<maillib::MailWindow>(*connection, QStringLiteral("KNmVelso"), QStringLiteral("ADMIN"),
                                                     maillib::ReadMailRows(*connection, sql));
    }
    // Presses "Enviar" and answers the summary; returns its text.
    static QString send(maillib::MailWindow &mail)
    {
        // The answer is queued before the click, since the summary dialog opens while the click is
        // still being handled. An empty return means that no dialog came up.
        uisupport::dialogs().answer(ui::mrOk);
        mail.BtnEnviar->click();
        return uisupport::dialogs().prompts().isEmpty() ? QString() : uisupport::dialogs().prompts().last().text;
    }

    static inline std::unique_ptr<MailSink> sink;
    static inline std::unique_ptr<TestServer> server;
    static inline std::unique_ptr<data::SDCOMConnection> connection;
};

TEST_F(MailWindowTest, PlaceholdersAreFilledPerRowAndEachMailReachesTheMailServer)
{
    auto mail = window(kDeclarations);
    EXPECT_EQ(mail->EdtPara->text(), QStringLiteral("[BOX_MAIL]")) << "rows with COD_EMPL go to the employee";
    // The placeholder is in lower case although the field is NRO_CONT: names match whatever their
    // case.
    mail->EdtAsunto->setText(QStringLiteral("Declaración jurada [nro_cont]"));
    mail->MemMensaje->setPlainText(QStringLiteral("Estimado(a) [NOM_EMPL] [APE_EMPL]:\nSu plazo vence el [FLI_PDJJ]."));
    // The preview is filled from the first row, and follows the edits without a button being
    // pressed.
    EXPECT_EQ(mail->MemVistaPrevia->toPlainText(),
              QStringLiteral("Para: carlos.quispe@minandina.pe\nAsunto: Declaración jurada C1-001\n\n"
                             "Estimado(a) Carlos Alberto Quispe Mamani:\nSu plazo vence el 21/03/2024."));
    uisupport::saveScreenshot(*mail, QStringLiteral("mail-window"));

    // The sink may already hold mails from another test of the suite, so arrivals are counted from
    // here.
    const int before = sink->count();
    const QString summary = send(*mail);
    EXPECT_TRUE(summary.contains(QStringLiteral("bandeja de salida: 2"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("rechazados: 0"))) << summary.toStdString();
    ASSERT_NE(mail->FrmProceso, nullptr);
    EXPECT_EQ(mail->FrmProceso->FItemActual, 2);
    EXPECT_EQ(mail->FrmProceso->FNumeroDeErroresProducidos, 0);
    EXPECT_EQ(mail->FrmProceso->LblMensaje->text(), QStringLiteral("PROCESO TERMINADO"));

    // The summary only counts mails put in the outbox; their arrival is waited for separately. If
    // one is missing, the server's log is printed.
    const auto first = sink->waitFor(before + 1), second = sink->waitFor(before + 2);
    ASSERT_TRUE(first && second) << server->log().toStdString();
    EXPECT_EQ(first->to, QStringList{QStringLiteral("carlos.quispe@minandina.pe")});
    EXPECT_EQ(first->subject, QStringLiteral("Declaración jurada C1-001"));
    // Trimmed because line breaks at the end of the body don't matter here.
    EXPECT_EQ(first->body.trimmed(), QStringLiteral("Estimado(a) Carlos Alberto Quispe Mamani:\nSu plazo vence el 21/03/2024."));
    EXPECT_EQ(second->to, QStringList{QStringLiteral("maria.rodriguez@minandina.pe")});
    EXPECT_EQ(second->subject, QStringLiteral("Declaración jurada C1-002"));
    EXPECT_EQ(second->body.trimmed(), QStringLiteral("Estimado(a) María Elena Rodríguez Huamán:\nSu plazo vence el 24/06/2024."));
}

struct HeaderCase {
    const char *name;
    const char *recipient;
    const char *subject;
};

// The base is already a testing::Test, so only the parameter interface is added.
class HeaderInjection : public MailWindowTest, public testing::WithParamInterface<HeaderCase> {};

// A field value with a line break would add headers of the sender's choosing: every such mail
// is refused by name before it reaches the server.
TEST_P(HeaderInjection, FieldValuesWithLineBreaksAreRefused)
{
    // The C++ escapes put real line breaks inside the SQL literals, so every row carries them in
    // both ASU_AVIS and DIR_AVIS. The statement yields two rows, hence the two refusals expected
    // below.
    auto mail = window(QStringLiteral("SELECT COD_EMPR, COD_EMPL, NRO_CONT, 'Plazo\r\nBcc: intruso@otro.pe' AS ASU_AVIS, "
                                      "'intruso@otro.pe\r\nBcc: otro@otro.pe' AS DIR_AVIS FROM NM_VELSO WHERE COD_EMPR = 1"));
    mail->EdtPara->setText(QString::fromLatin1(GetParam().recipient));
    mail->EdtAsunto->setText(QString::fromLatin1(GetParam().subject));
    mail->MemMensaje->setPlainText(QStringLiteral("Cuerpo"));
    // The refusal already shows in the preview, before anything is sent.
    EXPECT_TRUE(mail->MemVistaPrevia->toPlainText().startsWith(QStringLiteral("No se enviará: ")));

    const QString summary = send(*mail);
    EXPECT_TRUE(summary.contains(QStringLiteral("bandeja de salida: 0"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("rechazados: 2"))) << summary.toStdString();
    // The reason must appear once for each refused mail, not once for the whole run.
    EXPECT_EQ(summary.count(QStringLiteral("salto de línea; no se permite en la cabecera")), 2) << summary.toStdString();
    ASSERT_NE(mail->FrmProceso, nullptr);
    EXPECT_EQ(mail->FrmProceso->FNumeroDeErroresProducidos, 2);
}

// Each case uses the field with the line break in one header and keeps the other ordinary, so a
// refusal can only come from the header under test.
INSTANTIATE_TEST_SUITE_P(Headers, HeaderInjection,
                         testing::Values(HeaderCase{"Subject", "[BOX_MAIL]", "Aviso: [ASU_AVIS]"},
                                         HeaderCase{"Recipient", "[DIR_AVIS]", "Aviso"}),
                         [](const testing::TestParamInfo<HeaderCase> &info) { return std::string(info.param.name); });

TEST_F(MailWindowTest, AFieldTheRowsDoNotCarryIsNamedAndNothingIsSent)
{
    auto mail = window(kDeclarations);
    mail->EdtAsunto->setText(QStringLiteral("Aviso [NOM_CARGO]"));
    // The expected text is given along with the answer, and it must name the placeholder as the
    // user wrote it.
    uisupport::dialogs().answer(ui::mrOk, QStringLiteral("Los registros no tienen estos campos: [NOM_CARGO]"));
    mail->BtnEnviar->click();
    // One prompt means that the warning was all: no summary followed, so the sending never ran.
    EXPECT_EQ(uisupport::dialogs().prompts().size(), 1);
}

// Outside the fixture, so it needs neither a server nor a connection.
TEST(MailLib, TheLibraryExportsItsCall) { EXPECT_TRUE(testsupport::ExportsFunction("MailLib", "FGenerarCorreo")); }

} // namespace
