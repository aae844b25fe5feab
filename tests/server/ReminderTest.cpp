// Deadline reminders on the demo calendar, run as an administrator runs them: the mails a day
// owes, delivered with their template filled, and never twice, whichever server runs them.
#include "ServerCommand.h"

#include "support/MailSink.h"
#include "support/Printers.h"

#include <QSet>
#include <gtest/gtest.h>

#include <thread>

namespace {

using rtl::DateTime;
using rtl::Variant;

// Friday 5/12/2025 on the demo calendar: the weekend of 6-7/12 and the holidays of 8-9/12 follow.
const QString kFriday = QStringLiteral("05/12/2025");

// One row to insert into NM_VELSO for a reminder case. The optional dates decide which deadline
// counts: without a registration date it is the presentation limit, and with one, as for C1-002,
// it is the delivery limit.
struct Declaration {
    double employee;
    const char *contract;
    const char *occasion;
    QDate taken;
    std::optional<QDate> presentationLimit;
    std::optional<QDate> registered;
    std::optional<QDate> deliveryLimit;
};

// One declaration per case, on the demo contracts of company 1.
const Declaration kDeclarations[] = {
    {10456789, "C1-001", "C", QDate(2025, 11, 14), QDate(2025, 12, 4), {}, {}},                  // overdue by one
    {20567891, "C1-002", "C", QDate(2025, 11, 14), QDate(2025, 12, 12), QDate(2025, 12, 1),     // presented;
     QDate(2025, 12, 10)},                                                                       // delivery in one
    {30678912, "C1-003", "P", QDate(2025, 11, 20), QDate(2025, 12, 12), {}, {}},                 // three days left
    {40789123, "C1-004", "I", QDate(2025, 11, 15), QDate(2025, 12, 5), {}, {}},                  // due today
    {41234567, "C1-005", "P", QDate(2025, 11, 20), QDate(2025, 12, 31), {}, {}},                 // in time
    {42345678, "C1-006", "P", QDate(2025, 11, 15), QDate(2025, 12, 5), {}, {}},                  // no mailbox
};

// An absent day is bound as a null, so a case without a registration date is stored as not yet
// presented.
Variant date(std::optional<QDate> day) { return day ? Variant(DateTime::fromDate(*day)) : Variant::null(); }

// The demo's own declarations are presented; the cases above are added, and one employee has no
// mailbox.
void prepare(const testsupport::TestServer &s)
{
    auto db = direct(s);
    // This has to run before the inserts below. Run after them, it would also fill FEC_RCGR for
    // the cases that are meant to be still unpresented.
    db->execute(QStringLiteral("UPDATE NM_VELSO SET FEC_RCGR = FLI_PDJJ"));
    // The employee keeps the row but has an empty mailbox, so the reminder for C1-006 can still be
    // due while only human resources gets a mail.
    db->execute(QStringLiteral("UPDATE BI_EMPLE SET BOX_MAIL = '' WHERE COD_EMPR = 1 AND COD_EMPL = 42345678"));
    // The database object spells its own parameter markers. The numbers 1 to 8 used below must
    // follow the order of the value list passed to execute().
    const auto p = [&](int i) { return db->placeholder(i); };
    for (const Declaration &d : kDeclarations)
        db->execute(QStringLiteral("INSERT INTO NM_VELSO (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_EMPL, NRO_CONT, "
                                   "OPO_ENTR, FEC_ACAR, FLI_PDJJ, FEC_RCGR, FLV_ODJJ, EST_DDJJ) "
                                   "VALUES ('TEST', %1, 'A', 1, %2, %3, %4, %5, %6, %7, %8, 'N')")
                        .arg(p(1), p(2), p(3), p(4), p(5), p(6), p(7), p(8)),
                    {DateTime::now(), d.employee, QString::fromLatin1(d.contract), QString::fromLatin1(d.occasion),
                     DateTime::fromDate(d.taken), date(d.presentationLimit), date(d.registered), date(d.deliveryLimit)});
}

// Command line of one reminder run on the database of s, with day taking the place of today. A
// caller may append further options, such as the dry run, to the returned list.
QStringList remindersArguments(const testsupport::TestServer &s, const QString &day)
{
    return databaseArguments(s) << QStringLiteral("--key-file") << s.folder() + QStringLiteral("/appserver.key")
                                << QStringLiteral("--send-reminders") << QStringLiteral("--reminders-date") << day;
}

// The mail lines of a run, without its closing count.
QStringList mailLines(const CommandResult &r)
{
    QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // The last line is the count, which the tests check separately. A run with no mails prints
    // just that line and gives an empty list; the guard covers a run that printed nothing, where
    // removeLast() would have no element to remove.
    if (!lines.isEmpty()) lines.removeLast();
    return lines;
}

// Builds the line a run prints for one mail, so the tests can compare whole lines. Only the status
// is decoded as UTF-8, because it holds accented letters; the other parts are plain ASCII.
QString line(const char *key, const char *deadline, const char *threshold, const char *status, const char *to)
{
    return QStringLiteral("company=1 %1 deadline=%2 threshold=%3 status=\"%4\" to=%5")
        .arg(QLatin1String(key), QLatin1String(deadline), QLatin1String(threshold), QString::fromUtf8(status),
             QLatin1String(to));
}

// What Friday 5/12/2025 owes: each reminder to the employee and to human resources, in the order
// of the declarations.
QStringList fridaysMails()
{
    const char *hr = "rrhh@minandina.pe";
    const char *first = "employee=10456789 contract=C1-001 occasion=C taken=14/11/2025";
    const char *second = "employee=20567891 contract=C1-002 occasion=C taken=14/11/2025";
    const char *third = "employee=30678912 contract=C1-003 occasion=P taken=20/11/2025";
    const char *fourth = "employee=40789123 contract=C1-004 occasion=I taken=15/11/2025";
    const char *sixth = "employee=42345678 contract=C1-006 occasion=P taken=15/11/2025";
    // The thresholds follow from the working days left. C1-002 is due on 10/12, one working day
    // after Friday because 6 to 9/12 are days off, so it falls under threshold 2. C1-003 is due on
    // 12/12, and 10, 11 and 12/12 make three days, so it falls under 5. C1-005 is due on 31/12,
    // beyond these thresholds, and has no line. C1-006 has a single line, to human resources. That
    // makes nine mails for five reminders.
    return {
        line(first, "DDJJ", "overdue", "Vencido (1 días hábiles)", "carlos.quispe@minandina.pe"),
        line(first, "DDJJ", "overdue", "Vencido (1 días hábiles)", hr),
        line(second, "RRHH", "2", "Vence en 1 días hábiles", "maria.rodriguez@minandina.pe"),
        line(second, "RRHH", "2", "Vence en 1 días hábiles", hr),
        line(third, "DDJJ", "5", "Vence en 3 días hábiles", "jose.fernandez@minandina.pe"),
        line(third, "DDJJ", "5", "Vence en 3 días hábiles", hr),
        line(fourth, "DDJJ", "0", "Vence hoy", "rosa.nahui@minandina.pe"),
        line(fourth, "DDJJ", "0", "Vence hoy", hr),
        line(sixth, "DDJJ", "0", "Vence hoy", hr),
    };
}

// With the one threshold of two working days: the reminders due today and in one day are those of
// two days, three days ahead owe none yet.
QStringList fridaysMailsWithTwoDays()
{
    QStringList mails;
    // Each line is taken by value because replace() changes the string in place.
    for (QString mail : fridaysMails()) {
        if (mail.contains(QStringLiteral("C1-003"))) continue;
        // Lines without threshold=0 pass through unchanged: the overdue ones stay overdue and
        // C1-002 already has threshold 2. Seven of the nine mails remain.
        mails << mail.replace(QStringLiteral("threshold=0"), QStringLiteral("threshold=2"));
    }
    return mails;
}

// One dry run: the day, the mails expected in their order, and extra command line options. Without
// options the run uses its default thresholds.
struct DryRunCase {
    const char *name;
    QString day;
    QStringList mails;
    QStringList options{};
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name on a
// failure, instead of the bytes of the struct.
void PrintTo(const DryRunCase &c, std::ostream *out) { *out << c.name; }

// The cases share one prepared server. That works because a dry run is expected to write nothing,
// so no case can change what the next one finds.
class RemindersDryRun : public testing::TestWithParam<DryRunCase> {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<testsupport::TestServer>();
        // A skipped server has no database to prepare; SetUp() then deals with it for each case.
        if (!server->skipped()) prepare(*server);
    }
    // Releases the server when the suite ends, rather than leaving it to the destruction of static
    // objects at program exit.
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override { PRAVEL_REQUIRE_SERVER(server); }
    static inline std::unique_ptr<testsupport::TestServer> server;
};

TEST_P(RemindersDryRun, ListsExactlyTheMailsTheDayOwesAndQueuesNone)
{
    const CommandResult r =
        runServerCommand(remindersArguments(*server, GetParam().day) << QStringLiteral("--dry-run") << GetParam().options);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Lists compare element by element, so the order of the mails is checked along with their
    // content.
    EXPECT_EQ(mailLines(r), GetParam().mails);
    // The count is the last line, the one mailLines() drops. For the plain Friday it begins with
    // 9, for a day off with 0.
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("%1 reminder mails due (dry run: none queued)\n").arg(GetParam().mails.size())))
        << r.out.toStdString();
    // The employee without a mailbox is told of whenever one of hers is due.
    EXPECT_EQ(r.err.contains(QStringLiteral("C1-006")), !GetParam().mails.isEmpty()) << r.err.toStdString();
    auto db = direct(*server);
    // The queue and the table of reminders already made must both stay empty. A reminder recorded
    // by a dry run would be missing from the real run later.
    EXPECT_EQ(db->query(QStringLiteral("SELECT COUNT(*) FROM PV_OUTBX"), {}).rows[0][0].toInt(), 0);
    EXPECT_EQ(db->query(QStringLiteral("SELECT COUNT(*) FROM PV_RECOR"), {}).rows[0][0].toInt(), 0);
}

// The last argument turns each case's name into the test's suffix, so the names must be unique and
// free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    DemoCalendar, RemindersDryRun,
    testing::Values(DryRunCase{"WorkingFriday", kFriday, fridaysMails()},
                    DryRunCase{"OneThresholdConfigured", kFriday, fridaysMailsWithTwoDays(),
                               {QStringLiteral("--reminder-days"), QStringLiteral("2")}},
                    // Days off send nothing: Monday's run (the first working day after) catches up.
                    DryRunCase{"Saturday", QStringLiteral("06/12/2025"), {}},
                    DryRunCase{"Holiday", QStringLiteral("08/12/2025"), {}}),
    [](const testing::TestParamInfo<DryRunCase> &info) { return std::string(info.param.name); });

// The table name is put into the statement's text, since SQL takes parameters for values and not
// for table names.
int count(server::Database &db, const char *table)
{
    return int(db.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)), {}).rows[0][0].toInt());
}

TEST(Reminders, DeliveredWithTheTemplateFilledAndNeverTwice)
{
    // The port is chosen first because the sink and the server's SMTP address must agree on it.
    const int port = testsupport::FreePort();
    // Declared before the server, the sink is destroyed after it and stays available for as long
    // as the server may deliver.
    testsupport::MailSink sink(port);
    testsupport::TestServer s({QStringLiteral("--smtp-url"), QStringLiteral("smtp://127.0.0.1:%1").arg(port),
                               QStringLiteral("--smtp-security"), QStringLiteral("none"), QStringLiteral("--smtp-from"),
                               QStringLiteral("rrhh@minandina.pe")});
    PRAVEL_REQUIRE_SERVER(&s);
    prepare(s);

    const CommandResult first = runServerCommand(remindersArguments(s, kFriday));
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(mailLines(first), fridaysMails());
    EXPECT_TRUE(first.out.endsWith(QStringLiteral("9 reminder mails queued\n"))) << first.out.toStdString();
    // The command only queues the mails; the SMTP settings were given to the server, which
    // delivers them afterwards. Hence the wait, and an assertion, because the checks below need
    // the mails.
    ASSERT_TRUE(sink.waitFor(9)) << s.log().toStdString();

    // Keyed by the first recipient. The mails to human resources share one key and overwrite each
    // other, which does no harm because only employees are looked up.
    QHash<QString, testsupport::Mail> toEmployee;
    for (const testsupport::Mail &mail : sink.received()) {
        // A template field left unfilled would still show its opening marks.
        EXPECT_FALSE(mail.body.contains(QStringLiteral("<<"))) << mail.body.toStdString();
        toEmployee.insert(mail.to.value(0), mail);
    }
    // value() gives an empty mail when none arrived for the address, so a missing one fails the
    // checks below instead of crashing the test.
    const testsupport::Mail carlos = toEmployee.value(QStringLiteral("carlos.quispe@minandina.pe"));
    EXPECT_EQ(carlos.subject, QString::fromUtf8("Recordatorio MINANDINA: Vencido (1 días hábiles) - Presentación de la "
                                                "declaración jurada"));
    EXPECT_TRUE(carlos.body.startsWith(QStringLiteral("Estimado(a) Carlos Alberto Quispe Mamani (10456789):")))
        << carlos.body.toStdString();
    // The limit was 04/12, one working day before the run. The day count is shown without a sign;
    // the word "Vencido" tells that it has passed.
    EXPECT_TRUE(carlos.body.contains(QString::fromUtf8("Situación: Vencido (1 días hábiles)    Fecha límite: 04/12/2025    "
                                                       "Días hábiles: 1")))
        << carlos.body.toStdString();
    // These words stand for the codes stored by prepare(): occasion C and state N.
    EXPECT_TRUE(carlos.body.contains(QStringLiteral("Oportunidad: Cese    Estado: Notificado"))) << carlos.body.toStdString();
    const testsupport::Mail maria = toEmployee.value(QStringLiteral("maria.rodriguez@minandina.pe"));
    // This declaration is already registered, so its mail speaks of the delivery deadline and not
    // of the presentation.
    EXPECT_TRUE(maria.body.contains(QString::fromUtf8("Plazo: Entrega de la declaración a la CGR por RRHH")))
        << maria.body.toStdString();

    // Again, and from another server on the same database: nothing more.
    const CommandResult again = runServerCommand(remindersArguments(s, kFriday));
    EXPECT_TRUE(again.out.endsWith(QStringLiteral("0 reminder mails queued\n"))) << again.out.toStdString();
    auto other = testsupport::TestServer::sharing(s);
    PRAVEL_REQUIRE_SERVER(other);
    const CommandResult fromOther = runServerCommand(remindersArguments(*other, kFriday));
    EXPECT_TRUE(fromOther.out.endsWith(QStringLiteral("0 reminder mails queued\n"))) << fromOther.out.toStdString();
    auto db = direct(s);
    // After three runs the tables hold the work of the first alone. Delivered mails keep their row
    // in PV_OUTBX, while PV_RECOR has one row per reminder whatever the number of recipients: four
    // reminders with two mails and one with a single mail.
    EXPECT_EQ(count(*db, "PV_OUTBX"), 9);
    EXPECT_EQ(count(*db, "PV_RECOR"), 5);
}

// Wednesday 10/12/2025 owes the reminders of the next thresholds: runs started together share
// them out, each mail queued by exactly one of them.
TEST(Reminders, RunsStartedTogetherQueueEachReminderOnce)
{
    testsupport::TestServer s;
    PRAVEL_REQUIRE_SERVER(&s);
    prepare(s);
    // Friday's reminders are made first, so that Wednesday owes only what has changed since.
    // C1-003, for one, goes from three working days left to two. These nine mails are also the 9
    // in the last check.
    ASSERT_EQ(runServerCommand(remindersArguments(s, kFriday)).exitCode, 0);
    // The dry run tells what is due without using it up, so the runs below still find all of it.
    const CommandResult expected =
        runServerCommand(remindersArguments(s, QStringLiteral("10/12/2025")) << QStringLiteral("--dry-run"));
    const QStringList due = mailLines(expected);
    // With nothing due, the comparison below would hold without proving anything.
    ASSERT_FALSE(due.isEmpty()) << expected.out.toStdString();

    constexpr int Runs = 4;
    // Sized before the threads start, so each one writes its own element and the vector never
    // moves them.
    std::vector<CommandResult> results(Runs);
    std::vector<std::thread> runs;
    // The index is captured by value because the loop goes on changing it while the threads run.
    for (int i = 0; i < Runs; ++i)
        runs.emplace_back([&, i] { results[i] = runServerCommand(remindersArguments(s, QStringLiteral("10/12/2025"))); });
    for (std::thread &t : runs) t.join();
    QStringList queued;
    for (const CommandResult &r : results) {
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        queued += mailLines(r);
    }
    // Which run queues which mail depends on timing, so both lists are sorted before comparing. A
    // mail queued twice or by no run still makes them differ.
    queued.sort();
    QStringList sortedDue = due;
    sortedDue.sort();
    EXPECT_EQ(queued, sortedDue);
    auto db = direct(s);
    EXPECT_EQ(count(*db, "PV_OUTBX"), 9 + due.size());
}

} // namespace
