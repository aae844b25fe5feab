// Edits that meet: two applies of the same original row that run at once (one is written, the
// other is rejected with the row as the first left it, never a silent overwrite), and a group
// statement of a selection that meets a row changed meanwhile so that it left the selection.
#include "ServerTest.h"

#include "Database.h"

#include <atomic>
#include <thread>

namespace {

class Conflict : public ServerTest {};

TEST_F(Conflict, SecondApplyOfTheSameRowIsRejectedWithTheCurrentValues)
{
    auto first = server->login();
    auto second = server->login();
    const QString sql = QStringLiteral("SELECT * FROM NM_VELSO");
    const rpc::OpenResult opened = first.client->open(QStringLiteral("DtsPNmVelso"), sql + QStringLiteral(" WHERE NRO_CONT = 'C1-001'"));
    rpc::Record original;
    for (int i = 0; i < opened.fields.size(); ++i)
        original.append({opened.fields[i].name, opened.rows[0][i]});
    const auto change = [&](const char *state) {
        return rpc::Change{rpc::ChangeKind::Modify, original, {{QStringLiteral("EST_DDJJ"), QString::fromLatin1(state)}}};
    };

    // A third connection holds the row, so that both applies have checked nothing yet when it
    // lets go.
    auto holder = server::openDatabase(server::Storage{server->database(), {}, {}});
    holder->begin();
    if (holder->engine() == server::Engine::Postgres)
        holder->query(QStringLiteral("SELECT * FROM NM_VELSO WHERE NRO_CONT = 'C1-001' FOR UPDATE"), {});
    else
        holder->execute(QStringLiteral("UPDATE NM_VELSO SET EST_DDJJ = EST_DDJJ WHERE NRO_CONT = 'C1-001'"));
    QList<rpc::ApplyError> rejectedA, rejectedB;
    std::thread a([&] { rejectedA = first.client->apply(QStringLiteral("DtsPNmVelso"), sql, {change("A")}); });
    std::thread b([&] { rejectedB = second.client->apply(QStringLiteral("DtsPNmVelso"), sql, {change("B")}); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    holder->commit();
    a.join();
    b.join();

    ASSERT_EQ(rejectedA.size() + rejectedB.size(), 1);
    const rpc::ApplyError &rejected = rejectedA.isEmpty() ? rejectedB[0] : rejectedA[0];
    const QString written = rejectedA.isEmpty() ? QStringLiteral("A") : QStringLiteral("B");
    EXPECT_TRUE(rejected.hasCurrent);
    EXPECT_EQ(rtl::VarToStr(*rpc::findValue(rejected.current, QStringLiteral("EST_DDJJ"))), written);
    const auto stored = holder->query(QStringLiteral("SELECT EST_DDJJ FROM NM_VELSO WHERE NRO_CONT = 'C1-001'"), {});
    EXPECT_EQ(rtl::VarToStr(stored.rows[0][0]), written);
}

class GroupStatementConflict : public ServerTest {
protected:
    static QString state(server::Database &db, const char *contract)
    {
        const auto r = db.query(QStringLiteral("SELECT EST_DDJJ, CGR_ENTR FROM NM_VELSO WHERE NRO_CONT = '%1'").arg(QLatin1String(contract)), {});
        return r.rows.isEmpty() ? QStringLiteral("(borrado)") : rtl::VarToStr(r.rows[0][0]) + rtl::VarToStr(r.rows[0][1]);
    }

    // Whether a session of this database waits for a lock (pg_locks shows every role's sessions,
    // other tests' databases share the cluster).
    static bool waitsForALock(server::Database &watcher)
    {
        return watcher.query(QStringLiteral("SELECT COUNT(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                            "WHERE NOT l.granted AND a.datname = current_database()"),
                             {}).rows[0][0].toInt() > 0;
    }
};

// The selection is the rows whose EST_DDJJ is 'N'. A third connection changes C1-001 so that it
// leaves the selection and holds it until the group statement waits for it (on PostgreSQL; on
// SQLite a writer waits for the other's whole transaction). The statement must then leave C1-001
// as the other left it and still change C1-002, which it selects.
TEST_F(GroupStatementConflict, RowThatLeftTheSelectionMeanwhileIsNotTouched)
{
    struct Case {
        const char *statement;
        const char *changed; // C1-002 after the statement
    };
    const Case cases[] = {{"UPDATE NM_VELSO SET CGR_ENTR = 'S' WHERE EST_DDJJ = 'N'", "NS"},
                          {"DELETE NM_VELSO WHERE EST_DDJJ = 'N'", "(borrado)"}};
    auto admin = server->login();
    auto holder = server::openDatabase(server::Storage{server->database(), {}, {}});
    auto watcher = server::openDatabase(server::Storage{server->database(), {}, {}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        holder->execute(QStringLiteral("UPDATE NM_VELSO SET EST_DDJJ = 'N', CGR_ENTR = 'N' WHERE COD_EMPR = 1"));
        holder->begin();
        holder->execute(QStringLiteral("UPDATE NM_VELSO SET EST_DDJJ = 'R' WHERE NRO_CONT = 'C1-001'"));

        rtl::VariantList args{rtl::Variant(rtl::VariantList{QString::fromLatin1(c.statement), QStringLiteral("ADMIN"),
                                                            rtl::DateTime::now(), QStringLiteral("M")}),
                              rtl::Variant(), rtl::Variant()};
        std::atomic<bool> done = false;
        qint64 answer = 0;
        std::thread group([&] {
            answer = call(*admin.client, "EjecutarSQL", args).toInt();
            done = true;
        });
        if (holder->engine() == server::Engine::Postgres) {
            bool waited = false;
            while (!done && !(waited = waitsForALock(*watcher)))
                std::this_thread::yield();
            EXPECT_TRUE(waited) << "the statement ended without meeting the held row";
        }
        holder->commit();
        group.join();

        EXPECT_EQ(answer, 1) << rtl::VarToStr(args[2]).toStdString();
        EXPECT_EQ(state(*holder, "C1-001"), QStringLiteral("RN"));
        EXPECT_EQ(state(*holder, "C1-002"), QString::fromLatin1(c.changed));
    }
}

} // namespace
