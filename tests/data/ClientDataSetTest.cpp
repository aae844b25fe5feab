/*
 * Tests a client dataset that gets its rows from a server, logs changes locally and sends them
 * back when a row is posted or deleted. The first part needs no server: it checks that the SQL
 * lines and the command text mirror each other, and which settings are ignored. The rest opens
 * datasets through a connection, changes a row and compares three things: the local change log,
 * the server's log of applies, and the value read back by a separate query. Several tests make the
 * apply fail, by an error in a handler or by ending the server process, and expect the change to
 * stay with the client.
 */
#include "DataFixture.h"

#include "Database.h"
#include "data/SQuery.h"
#include "db/Field.h"
#include "rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <thread>

namespace datatest {
namespace {

// The order by COD_EMPL fixes which declaration comes first, and that is the row the tests edit
// without moving.
const QString Declarations = QStringLiteral("SELECT * FROM NM_VELSO WHERE COD_EMPR = 1 ORDER BY COD_EMPL");

// --- the statement as lines and as command text

struct MirrorCase {
    const char *name;
    // Runs on a fresh dataset; the lines and the command text are then compared with the two
    // members below.
    std::function<void(data::SClientDataSet &)> change;
    QStringList lines;
    QString commandText;
};

class SqlMirroring : public testing::TestWithParam<MirrorCase> {};

TEST_P(SqlMirroring, LinesAndCommandTextStayEqual)
{
    data::SClientDataSet dataSet;
    GetParam().change(dataSet);
    EXPECT_EQ(dataSet.SQL().Lines(), GetParam().lines);
    EXPECT_EQ(dataSet.CommandText(), GetParam().commandText);
}

// Lines are joined with CR LF whichever way the statement was set, so a lone LF in the command
// text comes back as CR LF. A line break at the very end adds no empty line: "SELECT 1" and a
// break is one line.
INSTANTIATE_TEST_SUITE_P(
    Changes, SqlMirroring,
    testing::Values(
        MirrorCase{"Lines", [](auto &ds) { ds.setSQL({"SELECT *", "FROM NM_VELSO"}); },
                   {"SELECT *", "FROM NM_VELSO"}, "SELECT *\r\nFROM NM_VELSO"},
        MirrorCase{"CommandText", [](auto &ds) { ds.setCommandText("SELECT *\nFROM GN_EMPRE"); },
                   {"SELECT *", "FROM GN_EMPRE"}, "SELECT *\r\nFROM GN_EMPRE"},
        MirrorCase{"FinalLineBreak", [](auto &ds) { ds.setCommandText("SELECT 1\r\n"); }, {"SELECT 1"}, "SELECT 1"},
        MirrorCase{"ThroughTheList",
                   [](auto &ds) {
                       // The list is changed in place after the assignment, which shows that SQL()
                       // hands out the live list and that each edit reaches the command text.
                       ds.setSQL({"SELECT *", "FROM NM_VELSO"});
                       ds.SQL().Add("WHERE 1 = 0");
                       ds.SQL().setString(0, "SELECT COD_EMPL");
                   },
                   {"SELECT COD_EMPL", "FROM NM_VELSO", "WHERE 1 = 0"}, "SELECT COD_EMPL\r\nFROM NM_VELSO\r\nWHERE 1 = 0"},
        MirrorCase{"Cleared",
                   [](auto &ds) {
                       ds.setCommandText("SELECT 1");
                       ds.SQL().Clear();
                   },
                   {}, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The three values are accepted without an error but read back as 0 or empty. A new dataset also
// starts with automatic apply on and a reconcile handler already set.
TEST(SClientDataSet, IgnoredSettingsReadNothing)
{
    data::SClientDataSet dataSet;
    dataSet.setCompany(5);
    dataSet.setCriteria(QStringLiteral("COD_EMPR = 5"));
    dataSet.setSortCriteria(QStringLiteral("COD_EMPL"));
    EXPECT_EQ(dataSet.Company(), 0);
    EXPECT_EQ(dataSet.Criteria(), QString());
    EXPECT_EQ(dataSet.SortCriteria(), QString());
    EXPECT_TRUE(dataSet.AutoApply());
    EXPECT_TRUE(bool(dataSet.OnReconcileError));
}

// --- against the server

// The process of the suite's server, found by the address it listens on.
pid_t serverProcess(const QString &address)
{
    // In /proc the arguments of a command line are each ended by a zero byte. Including the one
    // after the address makes the match exact: a port 80 would otherwise also match 8080.
    const QByteArray wanted = QByteArray("--listen") + '\0' + address.toUtf8() + '\0';
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(wanted))
            return pid_t(entry.toInt());
    }
    // Zero means not found. Callers must check it before sending a signal, because kill() with 0
    // signals the caller's whole process group.
    return 0;
}

class ClientDataSet : public ServerSuite {
protected:
    // Counts applies over the whole server log, so tests compare a count taken before the action
    // with one taken after it.
    int applies() const { return int(server().log().count(QStringLiteral("apply:DtsPNmVelso"))); }
    // Asks the server with its own query, so the answer does not come from the dataset's local
    // rows. The employee number is put into the statement as it is and has to be numeric.
    QString stateOnServer(data::SDCOMConnection &connection, const QString &employee)
    {
        return scalar(connection, QStringLiteral("SELECT EST_DDJJ FROM NM_VELSO WHERE COD_EMPR = 1 AND COD_EMPL = ")
                                      + employee)
            .toString();
    }
};

TEST_F(ClientDataSet, SettingTheLinesItHasKeepsItOpen)
{
    auto connection = connect();
    auto dataSet = open(*connection, QStringLiteral("DtsPNmVelso"), Declarations);
    // Assigning equal lines counts as no change and leaves the dataset open. Different lines close
    // it, and so does adding a line through the list, so it has to be opened again to see the new
    // rows.
    dataSet->setSQL(dataSet->SQL().Lines());
    EXPECT_TRUE(dataSet->Active());
    dataSet->setSQL({QStringLiteral("SELECT * FROM NM_VELSO")});
    EXPECT_FALSE(dataSet->Active());
    dataSet->Open();
    dataSet->SQL().Add(QStringLiteral("WHERE COD_EMPR = 2"));
    EXPECT_FALSE(dataSet->Active());
}

struct ApplyCase {
    const char *name;
    bool autoApply;
    bool change;
    int pending;      // rows left in the change log
    bool sent;        // the server got an apply
};

class AutoApply : public ClientDataSet, public testing::WithParamInterface<ApplyCase> {};

// Edits one field of the first row and posts it. With automatic apply on, Post itself sends the
// change, so by the time it returns the log is empty and the server has the new value.
TEST_P(AutoApply, PostSendsOnlyRealChangesWhenOn)
{
    const ApplyCase &c = GetParam();
    auto connection = connect();
    auto dataSet = open(*connection, QStringLiteral("DtsPNmVelso"), Declarations);
    dataSet->setAutoApply(c.autoApply);
    const QString employee = dataSet->FieldByName(QStringLiteral("COD_EMPL"))->AsString();
    const QString before = dataSet->FieldByName(QStringLiteral("EST_DDJJ"))->AsString();
    // A real change needs a value that differs from the stored one: "E" becomes "R", anything else
    // becomes "E". Without a change the field is set to the value it already has.
    const QString after = c.change ? (before == QLatin1String("E") ? QStringLiteral("R") : QStringLiteral("E")) : before;
    const int appliesBefore = applies();

    dataSet->Edit();
    dataSet->FieldByName(QStringLiteral("EST_DDJJ"))->setAsString(after);
    dataSet->Post();

    EXPECT_EQ(dataSet->ChangeCount(), c.pending);
    EXPECT_EQ(applies() > appliesBefore, c.sent);
    EXPECT_EQ(stateOnServer(*connection, employee), c.sent ? after : before);
}

// With apply off, the one change stays in the log and the server keeps the old value. Writing back
// the same value leaves nothing in the log, so nothing is sent even with apply on.
INSTANTIATE_TEST_SUITE_P(Posts, AutoApply,
                         testing::Values(ApplyCase{"On", true, true, 0, true}, ApplyCase{"Off", false, true, 1, false},
                                         ApplyCase{"NothingChanged", true, false, 0, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The after-post handler runs before the apply: its error leaves the change with the client.
TEST_F(ClientDataSet, AfterPostErrorKeepsTheChangePending)
{
    auto connection = connect();
    auto dataSet = open(*connection, QStringLiteral("DtsPNmVelso"), Declarations);
    dataSet->AfterPost = [](db::DataSet &) { throw rtl::Exception(QStringLiteral("aviso")); };
    const int appliesBefore = applies();
    dataSet->Edit();
    dataSet->FieldByName(QStringLiteral("CGR_ENTR"))->setAsString(QStringLiteral("X"));
    // The handler's error comes out of Post, but by then the row is already in the change log.
    EXPECT_THROW(dataSet->Post(), rtl::Exception);
    EXPECT_EQ(dataSet->ChangeCount(), 1);
    EXPECT_EQ(applies(), appliesBefore);
}

TEST_F(ClientDataSet, DeleteIsAppliedAtOnce)
{
    auto connection = connect();
    auto dataSet = open(*connection, QStringLiteral("DtsPNmVelso"), Declarations);
    // The query and the count further down both select COD_EMPR = 1, so the two numbers can be
    // compared.
    const int rows = dataSet->RecordCount();
    dataSet->Delete();
    EXPECT_EQ(dataSet->ChangeCount(), 0);
    EXPECT_EQ(scalar(*connection, QStringLiteral("SELECT COUNT(*) FROM NM_VELSO WHERE COD_EMPR = 1")).toInt(), rows - 1);
}

TEST_F(ClientDataSet, OpenErrorsAreTheServersUnchanged)
{
    auto connection = connect();
    const QString sql = QStringLiteral("SELECT NO_EXISTE FROM NM_VELSO");
    // The server's own text is fetched first by calling it without a dataset. It must not be
    // empty, or the comparison below would prove nothing. The dataset then has to raise exactly
    // that text, with no name put in front.
    QString direct;
    try {
        connection->AppServer().Open(QStringLiteral("DtsPNmVelso"), sql, {});
    } catch (const rtl::Exception &e) {
        direct = e.message();
    }
    ASSERT_FALSE(direct.isEmpty());
    data::SClientDataSet dataSet;
    dataSet.setRemoteServer(connection.get());
    dataSet.setProviderName(QStringLiteral("DtsPNmVelso"));
    dataSet.setCommandText(sql);
    try {
        dataSet.Open();
        FAIL() << "the statement cannot run";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), direct);
    }
}

// The direct query has no database of its own here: it goes through the temporal provider.
TEST_F(ClientDataSet, QueryWritesThroughTheTemporalProvider)
{
    auto connection = connect();
    data::SQuery query;
    query.setRemoteServer(connection.get());
    // No provider name is set on the query; only the connection and the statement are given.
    query.setSQL({QStringLiteral("SELECT * FROM NM_VELSO"), QStringLiteral("WHERE COD_EMPR = 1 ORDER BY COD_EMPL")});
    query.Open();
    const QString employee = query.FieldByName(QStringLiteral("COD_EMPL"))->AsString();
    query.Edit();
    query.FieldByName(QStringLiteral("EST_DDJJ"))->setAsString(QStringLiteral("C"));
    query.Post();
    EXPECT_EQ(query.ChangeCount(), 0);
    EXPECT_EQ(stateOnServer(*connection, employee), QStringLiteral("C"));
}

// The server going away leaves the change with the client, under the dataset's name.
TEST_F(ClientDataSet, ApplyFailureKeepsTheRowPending)
{
    auto connection = connect();
    auto dataSet = open(*connection, QStringLiteral("DtsPNmVelso"), Declarations, QStringLiteral("QryNmVelso"));
    const QString employee = dataSet->FieldByName(QStringLiteral("COD_EMPL"))->AsString();
    const QString before = dataSet->FieldByName(QStringLiteral("EST_DDJJ"))->AsString();
    const QString after = before == QLatin1String("E") ? QStringLiteral("R") : QStringLiteral("E");
    dataSet->Edit();
    dataSet->FieldByName(QStringLiteral("EST_DDJJ"))->setAsString(after);
    // Ended after the edit and before Post, so that the apply is the step that fails and not the
    // reading of the row.
    server().crash();
    try {
        dataSet->Post();
        FAIL() << "the apply cannot have succeeded";
    } catch (const rtl::Exception &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("QryNmVelso: "))) << e.message().toStdString();
    }
    // The row itself was posted locally: the dataset is back in browse with the new value, and
    // only the sending is outstanding.
    EXPECT_EQ(dataSet->State(), db::dsBrowse);
    EXPECT_EQ(dataSet->ChangeCount(), 1);
    EXPECT_EQ(dataSet->FieldByName(QStringLiteral("EST_DDJJ"))->AsString(), after);

    server().start();  // on another port: the connection has to log in there again
    connection = connect();
    // The dataset still refers to the old connection, so it must get the new one before it can
    // apply. The server is read first to show that the failed attempt left the old value there.
    dataSet->setRemoteServer(connection.get());
    EXPECT_EQ(stateOnServer(*connection, employee), before);
    // Sends the pending row by hand; the query after it shows that the server now has the new
    // value.
    EXPECT_EQ(dataSet->ApplyUpdates(-1), 0);
    EXPECT_EQ(stateOnServer(*connection, employee), after);
}

// Killed while it writes a large change log, the server keeps all of it or none.
// Another writer holds NM_VELSO, so the server is surely inside the apply, waiting for the
// table, when it is killed: nothing may be written and the client keeps its change.
TEST_F(ClientDataSet, ServerKilledDuringApplyWritesNothing)
{
    auto connection = connect();
    // The condition is never true, so the dataset opens with the table's fields but no rows, ready
    // for the append.
    auto dataSet = open(*connection, QStringLiteral("DtsPNmVelso"), QStringLiteral("SELECT * FROM NM_VELSO WHERE 1 = 0"),
                        QStringLiteral("QryNmVelso"));
    // A second connection straight to the database, with its own transaction. On Postgres the
    // exclusive lock holds back writers but still lets plain reads through. For the other engine
    // an update that matches no row is used, so that no data changes.
    auto blocker = server::openDatabase(server::Storage{server().database(), {}, {}});
    blocker->begin();
    blocker->execute(blocker->engine() == server::Engine::Postgres
                         ? QStringLiteral("LOCK TABLE NM_VELSO IN EXCLUSIVE MODE")
                         : QStringLiteral("UPDATE NM_VELSO SET EST_DDJJ = EST_DDJJ WHERE 1 = 0"));
    const pid_t pid = serverProcess(server().address());
    // Checked before the thread is started: leaving the test with a thread that was not joined
    // would end the whole program.
    ASSERT_NE(pid, 0);
    // Post blocks this thread while the server waits for the table, so the kill has to come from
    // another one. The half second covers filling in the row below and gives Post time to reach
    // the server.
    std::thread killer([pid] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::kill(pid, SIGKILL);
    });
    dataSet->Append();
    dataSet->FieldByName(QStringLiteral("COD_EMPR"))->setAsInteger(1);
    dataSet->FieldByName(QStringLiteral("COD_EMPL"))->setAsFloat(90000000);
    dataSet->FieldByName(QStringLiteral("NRO_CONT"))->setAsString(QStringLiteral("K1"));
    dataSet->FieldByName(QStringLiteral("OPO_ENTR"))->setAsString(QStringLiteral("I"));
    dataSet->FieldByName(QStringLiteral("FEC_ACAR"))->setAsDateTime(rtl::DateTime::encode(2024, 5, 2));
    QString error;
    // The error is caught and kept for later so that the join below is reached.
    try {
        dataSet->Post();
    } catch (const rtl::Exception &e) {
        error = e.message();
    }
    killer.join();
    // The lock is released only after the killer has finished. Released earlier, it could let the
    // server complete the apply before it was killed.
    blocker->rollback();
    blocker.reset();
    EXPECT_TRUE(error.startsWith(QStringLiteral("QryNmVelso: "))) << error.toStdString();
    EXPECT_EQ(dataSet->ChangeCount(), 1);
    EXPECT_EQ(dataSet->FieldByName(QStringLiteral("NRO_CONT"))->AsString(), QStringLiteral("K1"));

    server().crash();
    server().start();
    connection = connect();
    // The new row used key 90000000, so a count of zero from there upwards shows that no part of
    // it was stored.
    EXPECT_EQ(scalar(*connection, QStringLiteral("SELECT COUNT(*) FROM NM_VELSO WHERE COD_EMPL >= 90000000")).toInt(), 0);
}

} // namespace
} // namespace datatest
