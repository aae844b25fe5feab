#pragma once
// One demo server and one private home per test suite of windows that log in: the tests start
// each with an empty session, no current company and no scripted answers, and end with every
// scripted answer used.
#include "PrivateHome.h"
#include "ServerSuite.h"

#include "rtl/Application.h"
#include "rtl/SessionGlobals.h"
#include "uisupport/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

class WindowSuite : public ServerSuite {
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<PrivateHome>();
        ServerSuite::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        ServerSuite::TearDownTestSuite();
        home.reset();
    }
    void SetUp() override
    {
        ServerSuite::SetUp();
        if (IsSkipped()) return;
        rtl::Session().clear();
        rtl::Application::instance().Tag = 0;
        uisupport::dialogs().reset();
    }
    void TearDown() override
    {
        EXPECT_EQ(uisupport::dialogs().pending(), 0);
        rtl::Session().clear();
    }

    // The session as the host's load call leaves it for a window of program; with a menu session
    // the user is admitted at once, without one the launch hand-off decides.
    static void hostSession(const QString &user, const QString &derechos, const QString &program = QStringLiteral("KNmVelso"),
                            bool menuSession = true, const QString &password = TestServer::demoPassword())
    {
        rtl::SessionGlobals &s = rtl::Session();
        s.gStProtocolo = QStringLiteral("DCOM");
        s.gStServidor = server->address();
        s.gStServerName = QString::fromLatin1(TestServer::ProgId);
        s.gStCodUsua = user;
        s.gStPassWord = password;
        s.gStDerechos = derechos;
        s.gStNomProg = program;
        s.gStSesion = menuSession ? server->login(user).session : QString();
    }

    static inline std::unique_ptr<PrivateHome> home;
};

} // namespace testsupport
