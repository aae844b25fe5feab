// Two applies of the same original row that run at once: one is written, the other is rejected
// with the row as the first left it, never a silent overwrite.
#include "ServerTest.h"

#include "Database.h"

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

} // namespace
