// The declaration model against the real application server and its demo data: calendar of
// company 1 (weekends and Peruvian public holidays off), its contracts, its notice template, and
// a real SMTP sink on loopback for the notices.
#include "declarations/DtmNmVelso.h"

#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "rtl/Application.h"
#include "rtl/Exception.h"
#include "rtl/SessionGlobals.h"
#include "Printers.h"
#include "support/MailSink.h"
#include "support/ModuleConnection.h"
#include "support/TestServer.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using declarations::TDtmNmVelso;
using rtl::DateTime;
using rtl::Variant;
using rtl::VariantList;

DateTime day(int y, int m, int d) { return DateTime::encode(y, m, d); }

// Company 1, employee 10456789: active contract C1-001 as GER001 "Gerente General", cost centre
// 10 "Gerencia General", payroll type 1 "Empleados", calendar type 1. Mail carlos.quispe@minandina.pe.
constexpr double kCarlos = 10456789;
constexpr double kJose = 30678912;    // active contract C1-003, ANA020
constexpr double kPedro = 41234567;   // only an inactive contract

using testsupport::MailSink;

class DtmNmVelsoTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The sink comes first because its port goes into the server's command line.
        sink = new MailSink;
        server = new testsupport::TestServer(
            {QStringLiteral("--smtp-url"), QStringLiteral("smtp://127.0.0.1:%1").arg(sink->port()),
             QStringLiteral("--smtp-security"), QStringLiteral("none"), QStringLiteral("--smtp-from"),
             QStringLiteral("rrhh@minandina.pe"), QStringLiteral("--smtp-retry-seconds"), QStringLiteral("1")});
        // connection stays null here, so SetUp has to stop at PRAVEL_REQUIRE_SERVER before a test
        // can use it.
        if (server->skipped()) return;
        connection = new data::SDCOMConnection;
        ASSERT_EQ(testsupport::ProgramLogin(*connection, *server, QStringLiteral("ADMIN")), 0);
        // The argument list holds one argument, which is itself a list with the company number.
        VariantList company{Variant(VariantList{1})};
        connection->AppServer().Call(QStringLiteral("AsignaEmpresa"), company);
        // The company and user of the client side, set to match the login and the company assigned
        // on the server. The stamps checked after a post are these values.
        rtl::Application::instance().Tag = 1;
        rtl::Session().gStCodUsua = QStringLiteral("ADMIN");
    }
    static void TearDownTestSuite()
    {
        // The reverse of the order of creation: the connection goes before the server it talks to,
        // and the sink last, as the server may still be sending to it. After a skipped start
        // connection is null, which delete accepts.
        delete connection;
        delete server;
        delete sink;
    }

    void SetUp() override
    {
        PRAVEL_REQUIRE_SERVER(server);
        // A new module for each test, so a row left in edit or a moved cursor does not reach the
        // next one. The connection has to be set before the data set opens through it.
        dm = std::make_unique<TDtmNmVelso>();
        dm->setRemoteServer(connection);
        dm->QryNmVelso->Open();
    }

    db::Field *f(const char *name) const { return dm->QryNmVelso->FieldByName(QString::fromLatin1(name)); }
    // Asks the server for its clock, so that time stamps are compared with the clock they came
    // from and not with that of the test machine.
    DateTime serverTime() const { return connection->AppServer().Call(QStringLiteral("BuscarFechaServidor")).toDateTime(); }

    // A new declaration of employee, the contract filled in by the employee entry.
    void insert(double employee, const char *occasion = "I")
    {
        dm->QryNmVelso->Insert();
        f("COD_EMPL")->setAsFloat(employee);
        f("OPO_ENTR")->setAsString(QString::fromLatin1(occasion));
    }

    // Shared by the whole suite: rows posted and mails sent by one test are still there in the
    // next. Tests therefore count mails from a starting value and look up their rows by key.
    static inline MailSink *sink = nullptr;
    static inline testsupport::TestServer *server = nullptr;
    static inline data::SDCOMConnection *connection = nullptr;
    std::unique_ptr<TDtmNmVelso> dm;
};

TEST_F(DtmNmVelsoTest, WorkingDayOnTheCompanyCalendar)
{
    insert(kCarlos);  // the row's calendar type comes from its contract
    const struct {
        const char *name;
        int n;
        DateTime start;
        DateTime expected;
    } cases[] = {
        {"the start day is never counted", 1, day(2026, 3, 10), day(2026, 3, 11)},
        {"weekend skipped", 1, day(2026, 3, 6), day(2026, 3, 9)},
        {"public holidays skipped", 1, day(2026, 7, 27), day(2026, 7, 30)},
        {"fewer than n in the month: the last found", 30, day(2026, 3, 6), day(2026, 4, 6)},
        {"no working day: the zero date", 1, day(2031, 1, 10), DateTime()},
    };
    // For the holiday case, 27 July 2026 is a Monday, the 28th and 29th are off, and the answer is
    // Thursday the 30th. For n = 30 from 6 March the search ends before 30 days are found and
    // gives Monday 6 April.
    for (const auto &c : cases) EXPECT_EQ(dm->HallarDiaHabil(c.n, c.start), c.expected) << c.name;
    // The row served only to supply the calendar type; cancelling keeps it from being posted.
    dm->QryNmVelso->Cancel();
}

TEST_F(DtmNmVelsoTest, DeadlineDatesFollowTheEnteredDates)
{
    // The employee goes in before the dates, as the deadlines are counted on the calendar that
    // comes with the contract.
    insert(kCarlos);
    f("FEC_ACAR")->setAsDateTime(day(2026, 3, 6));  // a Friday
    EXPECT_EQ(f("FIN_PDJJ")->AsDateTime(), day(2026, 3, 9));
    EXPECT_EQ(f("FLI_PDJJ")->AsDateTime(), day(2026, 3, 27));  // 14 working days after Monday
    // The 28th, 29th of July and the 6th of August are public holidays.
    f("FEN_PDJJ")->setAsDateTime(day(2026, 7, 27));
    // Working days after 27 July are 30 and 31 July, then 3, 4, 5, 7 and 10 August: the first
    // opens the period and the seventh closes it.
    EXPECT_EQ(f("FIV_ODJJ")->AsDateTime(), day(2026, 7, 30));
    EXPECT_EQ(f("FLV_ODJJ")->AsDateTime(), day(2026, 8, 10));
    // Clearing a date leaves the computed ones alone.
    f("FEN_PDJJ")->Clear();
    EXPECT_EQ(f("FIV_ODJJ")->AsDateTime(), day(2026, 7, 30));
    dm->QryNmVelso->Cancel();
}

TEST_F(DtmNmVelsoTest, EmployeeEntryTakesTheActiveContractOnlyWhenNoneIsGiven)
{
    const struct {
        const char *name;
        double employee;
        const char *contract;  // typed before the employee
        const char *expectedContract;
        const char *expectedPost;
        const char *names;
        const char *post;
        bool refused = false; // as it is entered: no contract, post or deadlines could follow
    } cases[] = {
        {"active contract", kCarlos, "", "C1-001", "GER001", "Carlos Alberto", "Gerente General"},
        {"contract given", kCarlos, "C1-002", "C1-002", "", "", ""},
        {"no active contract", kPedro, "", "", "", "", "", true},
    };
    for (const auto &c : cases) {
        dm->QryNmVelso->Insert();
        // Has to come before the employee: entering the employee looks for the active contract
        // when this field is still empty. With C1-002 already typed, the post and the names stay
        // empty as well.
        if (*c.contract) f("NRO_CONT")->setAsString(QString::fromLatin1(c.contract));
        if (c.refused) {
            // The refusal must also leave the field null. The expectations below then run on the
            // same row and find contract, post and names empty.
            EXPECT_THROW(f("COD_EMPL")->setAsFloat(c.employee), rtl::Exception) << c.name;
            EXPECT_TRUE(f("COD_EMPL")->IsNull()) << c.name;
        } else {
            f("COD_EMPL")->setAsFloat(c.employee);
        }
        EXPECT_EQ(f("NRO_CONT")->AsString(), QString::fromLatin1(c.expectedContract)) << c.name;
        EXPECT_EQ(f("COD_CARG")->AsString(), QString::fromLatin1(c.expectedPost)) << c.name;
        EXPECT_EQ(f("DtfNmbEmpl")->AsString(), QString::fromUtf8(c.names)) << c.name;
        EXPECT_EQ(f("DtfNmbCarg")->AsString(), QString::fromUtf8(c.post)) << c.name;
        dm->QryNmVelso->Cancel();
    }
}

TEST_F(DtmNmVelsoTest, CompanyNameComesFromTheCompanyList)
{
    db::ClientDataSet companies;
    companies.CreateField(QStringLiteral("COD_EMPR"), db::ftSmallint);
    companies.CreateField(QStringLiteral("NOM_EMPR"), db::ftString, 80);
    companies.CreateDataSet();
    companies.AppendRecord({1, "Minera Andina S.A."});
    dm->setCompanyList(&companies);
    // The name is looked up for the current row, so the cursor must first stand on one of company
    // 1.
    ASSERT_TRUE(dm->QryNmVelso->Locate(QStringLiteral("COD_EMPR"), 1));
    EXPECT_EQ(f("DtfNmbEmpresa")->AsString(), QStringLiteral("Minera Andina S.A."));
}

TEST_F(DtmNmVelsoTest, PostStampsUserServerTimeActionAndCompany)
{
    insert(kJose);
    // A wrong company on purpose: posting has to replace it with company 1, the one in use.
    f("COD_EMPR")->setAsInteger(2);
    f("FEC_ACAR")->setAsDateTime(day(2026, 2, 2));
    // Read before the post and compared with a second reading after it, so the stamp must lie
    // between two times of the same clock.
    const DateTime before = serverTime();
    dm->QryNmVelso->Post();
    EXPECT_TRUE(dm->gBoInsercion);
    EXPECT_EQ(f("COD_EMPR")->AsInteger(), 1);
    EXPECT_EQ(f("ACT_ESTA")->AsString(), QStringLiteral("A"));
    EXPECT_EQ(f("ACT_USUA")->AsString(), QStringLiteral("ADMIN"));
    const DateTime inserted = f("ACT_HORA")->AsDateTime();
    EXPECT_GE(inserted, before);
    EXPECT_LE(inserted, serverTime());
    // No change is left pending, so the post has already been applied to the server.
    EXPECT_EQ(dm->QryNmVelso->ChangeCount(), 0);

    dm->QryNmVelso->Edit();
    f("EST_DDJJ")->setAsString(QStringLiteral("R"));
    dm->QryNmVelso->Post();
    // The flag tells whether the last post was an insert, so an edit has to reset it.
    EXPECT_FALSE(dm->gBoInsercion);
    EXPECT_EQ(f("ACT_ESTA")->AsString(), QStringLiteral("M"));
    // Not strictly later, as both posts may fall within the same tick of the clock.
    EXPECT_GE(f("ACT_HORA")->AsDateTime(), inserted);

    // What the server stored.
    dm->QryNmVelso->Close();
    // Opening again fetches the rows anew, so the checks below read stored values and not the ones
    // left in the client's buffer.
    dm->QryNmVelso->Open();
    ASSERT_TRUE(dm->QryNmVelso->Locate(QStringLiteral("COD_EMPL;NRO_CONT"), Variant(VariantList{kJose, "C1-003"})));
    EXPECT_EQ(f("COD_EMPR")->AsInteger(), 1);
    EXPECT_EQ(f("ACT_ESTA")->AsString(), QStringLiteral("M"));
    EXPECT_EQ(f("ACT_USUA")->AsString(), QStringLiteral("ADMIN"));
}

TEST_F(DtmNmVelsoTest, InsertWithBothHumanResourcesDatesMailsTheFilledNotice)
{
    // Earlier tests may have mailed to the same sink, so the new notice is number mails + 1.
    const int mails = sink->count();
    insert(kCarlos, "P");
    // The notice spells the codes out: P becomes Periodica, this N becomes Notificado, and the N
    // of CGR_ENTR becomes No.
    f("EST_DDJJ")->setAsString(QStringLiteral("N"));
    f("CGR_ENTR")->setAsString(QStringLiteral("N"));
    f("FEC_ACAR")->setAsDateTime(day(2026, 3, 6));
    // Fills both human-resources dates, 30/07/2026 and 10/08/2026, which is what makes the post
    // send a notice. The presentation period, 09/03 to 27/03, comes from FEC_ACAR above.
    f("FEN_PDJJ")->setAsDateTime(day(2026, 7, 27));
    dm->QryNmVelso->Post();

    // The mail arrives some time after the post, hence the wait. If none comes, the server's log
    // is shown with the failure.
    const auto mail = sink->waitFor(mails + 1);
    ASSERT_TRUE(mail) << server->log().toStdString();
    EXPECT_EQ(mail->to, QStringList{QStringLiteral("carlos.quispe@minandina.pe")});
    EXPECT_EQ(mail->subject, QString::fromUtf8("Plazos de su Declaración Jurada - MINANDINA"));
    EXPECT_EQ(mail->body.trimmed(), QString::fromUtf8(
        "Estimado(a) Carlos Alberto Quispe Mamani (10456789):\n\n"
        "Le recordamos presentar su Declaración Jurada de Ingresos, Bienes y Rentas.\n"
        "Contrato: C1-001    Cargo: GER001 - Gerente General\n"
        "Centro de costo: 10 - Gerencia General    Planilla: 1 - Empleados\n"
        "Oportunidad: Periodica    Estado: Notificado    Entregado a la CGR: No\n"
        "Plazo de presentación: del 09/03/2026 al 27/03/2026\n"
        "Registro CGR:     Entrega física: 27/07/2026\n"
        "Entrega de RRHH a la CGR: del 30/07/2026 al 10/08/2026    Entregada: \n\n"
        "Atentamente,\nRecursos Humanos").trimmed());
}

TEST_F(DtmNmVelsoTest, EditMailsOnlyWhenBothHumanResourcesDatesChange)
{
    const int mails = sink->count();
    insert(kCarlos, "C");
    f("FEC_ACAR")->setAsDateTime(day(2026, 5, 4));
    dm->QryNmVelso->Post();  // no human-resources dates: no notice

    dm->QryNmVelso->Edit();
    // Typed directly, this changes the end date alone and leaves FIV_ODJJ empty.
    f("FLV_ODJJ")->setAsDateTime(day(2026, 9, 1));
    dm->QryNmVelso->Post();  // one of them: no notice
    dm->EnviarAvisos(QStringLiteral("ZZ"));  // no template of that type: nothing, silently

    dm->QryNmVelso->Edit();
    // Recomputes both dates at once: from Friday 6 March the first working day is the 9th and the
    // seventh is the 17th, replacing the 1 September typed before.
    f("FEN_PDJJ")->setAsDateTime(day(2026, 3, 6));
    dm->QryNmVelso->Post();

    // Mails leave in order: the first new one must be this edit's.
    const auto mail = sink->waitFor(mails + 1);
    ASSERT_TRUE(mail) << server->log().toStdString();
    // A notice sent by the edit before would carry 01/09/2026 as its end date and fail here.
    EXPECT_TRUE(mail->body.contains(QStringLiteral("del 09/03/2026 al 17/03/2026"))) << mail->body.toStdString();
    EXPECT_TRUE(mail->body.contains(QStringLiteral("Oportunidad: Cese"))) << mail->body.toStdString();
}

} // namespace
