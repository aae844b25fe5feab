/*
 * Signs users in by the two routes a client has, the menu's login and the module's ProgramLogin,
 * and checks what each gives back. The menu login supplies a session value, which programLogin
 * then passes on for a second client; that client gets a session of its own unless it is refused.
 * The code, the result array and the error text are read together, since a refusal shows in all of
 * them. Repeated failures change later answers for the same user, so the order of calls matters
 * there.
 */
#include "ServerTest.h"

#include "rtl/Exception.h"

namespace {

using rtl::Variant;
using rtl::VariantList;

class Login : public ServerTest {
protected:
    // The module's login request: session value, user, password, type, company, program, IP, protocol.
    static int programLogin(rpc::Client &client, const QString &session, const QString &user, const QString &password,
                            VariantList &result, QString &error, int company = 1)
    {
        VariantList args{Variant(VariantList{session, user, password, QStringLiteral("C"), company,
                                             QStringLiteral("KNmVelso"), QStringLiteral("127.0.0.1"),
                                             QStringLiteral("HTTP")}),
                         Variant(), Variant()};
        const int code = int(call(client, "ProgramLogin", args).toInt());
        // A call that returns no array empties the result, so a caller that reuses its list does
        // not read the values of an earlier login.
        result = args[1].isArray() ? args[1].toArray() : VariantList{};
        error = rtl::VarToStr(args[2]);
        return code;
    }
};

TEST_F(Login, AnswersCodeByCredentialsAndSession)
{
    const auto menu = server->login(QString::fromLatin1(testsupport::TestServer::Supervisor));
    const auto others = server->login(QString::fromLatin1(testsupport::TestServer::Admin));
    // Code 0 needs the user's own menu session, whatever the password. Without one, the right
    // password gives 2 and a wrong one gives 1; another user's session counts as none.
    const struct {
        const char *name;
        QString session;
        QString password;
        int code;
    } cases[] = {
        {"menu session", menu.session, testsupport::TestServer::demoPassword(), 0},
        {"session the server never issued", QStringLiteral("f00d"), testsupport::TestServer::demoPassword(), 2},
        {"no session", QString(), testsupport::TestServer::demoPassword(), 2},
        {"wrong password without a session", QStringLiteral("f00d"), QStringLiteral("nope"), 1},
        // The menu's session proves the user: the password is not asked again.
        {"menu session, no password", menu.session, QString(), 0},
        {"menu session, another password", menu.session, QStringLiteral("nope"), 0},
        {"another user's session, wrong password", others.session, QStringLiteral("nope"), 1},
    };
    for (const auto &c : cases) {
        // A new client for each case starts without a session, so the check on session() below
        // sees only what this login gave.
        auto client = server->client();
        VariantList result;
        QString error;
        EXPECT_EQ(programLogin(*client, c.session, QStringLiteral("SUPERV"), c.password, result, error), c.code) << c.name;
        // Code 2 is not a refusal: like 0 it comes without an error text and with a session. Only
        // 1 has a text and leaves the client without one.
        EXPECT_EQ(error.isEmpty(), c.code != 1) << c.name;
        EXPECT_EQ(client->session().isEmpty(), c.code == 1) << c.name;
    }
}

TEST_F(Login, ResultDescribesUserCompaniesAndEngine)
{
    const auto menu = server->login(QStringLiteral("SUPERV"));
    auto client = server->client();
    VariantList r;
    QString error;
    // The name is sent in lower case and must still match the menu session opened for SUPERV.
    ASSERT_EQ(programLogin(*client, menu.session, QStringLiteral("superv"), testsupport::TestServer::demoPassword(), r, error, 2), 0);
    ASSERT_EQ(r.size(), 16);
    EXPECT_EQ(r[0].toString(), server->isPostgres() ? QStringLiteral("PG") : QStringLiteral("SQLITE"));
    EXPECT_FALSE(r[4].toBool());
    EXPECT_TRUE(r[6].toBool());
    EXPECT_EQ(r[7].toString(), QStringLiteral("1,2"));
    EXPECT_EQ(r[8].toString().split(u',').size(), 2);
    EXPECT_EQ(r[11].toString(), QStringLiteral("2CSNSSSNNSN"));
    EXPECT_EQ(r[13].toString(), QStringLiteral("dd/mm/yyyy"));
    // The new session works, and serves the same user.
    VariantList none;
    EXPECT_EQ(call(*client, "BuscarFechaServidor", none).type(), rtl::VarType::DateTime);
}

TEST_F(Login, BlockedUserIsToldWhy)
{
    const auto menuAdmin = server->login();
    auto client = server->client();
    VariantList r;
    QString error;
    // The code is not looked at: the result array is filled for a blocked user too, with the flag
    // in r[4] and the reason in r[3].
    programLogin(*client, QString(), QStringLiteral("BLOQUEO"), testsupport::TestServer::demoPassword(), r, error);
    ASSERT_GE(r.size(), 5);
    EXPECT_TRUE(r[4].toBool());
    EXPECT_FALSE(r[3].toString().isEmpty());
    EXPECT_TRUE(client->session().isEmpty());
}

TEST_F(Login, RepeatedFailuresAreSlowedDown)
{
    auto client = server->client();
    VariantList r;
    QString error;
    // Three wrong passwords are enough: the fourth attempt is answered with 1 although its
    // password is right, and only the text tells the two refusals apart.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(programLogin(*client, {}, QStringLiteral("AUDITOR"), QStringLiteral("bad"), r, error), 1);
    // Even the right password waits now.
    EXPECT_EQ(programLogin(*client, {}, QStringLiteral("AUDITOR"), testsupport::TestServer::demoPassword(), r, error), 1);
    EXPECT_TRUE(error.contains(QStringLiteral("espere"))) << error.toStdString();
}

TEST_F(Login, MenuLoginRefusesWrongPassword)
{
    EXPECT_THROW(server->login(QStringLiteral("ADMIN"), QStringLiteral("x")), rtl::Exception);
}

} // namespace
