// The shell's login window as a user fills it in: the companies come by name once the user and
// password are given, and a refused login is said in the window.
#include "menu/LoginDialog.h"

#include "support/ServerSuite.h"
#include "uisupport/Screenshot.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::TestServer;

class LoginWindow : public testsupport::ServerSuite {
protected:

    // Types the user and password as a user does, leaving the password box with Tab.
    static void logIn(menu::LoginDialog &login, const char *user, const QString &password)
    {
        login.show();
        login.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&login));
        auto edits = login.findChildren<QLineEdit *>();
        ASSERT_EQ(edits.size(), 3);
        QTest::keyClicks(edits[1], QString::fromLatin1(user));
        edits[2]->setFocus();
        QTest::keyClicks(edits[2], password);
        QTest::keyClick(edits[2], Qt::Key_Tab);
    }

};

TEST_F(LoginWindow, CompaniesAreListedByNameAfterTheLogin)
{
    menu::LoginDialog login(&menu::MenuSession::companies);
    login.setValues(server->address(), QString(), 2);
    logIn(login, TestServer::Admin, TestServer::demoPassword());
    QComboBox &companies = *login.companyBox();
    ASSERT_EQ(companies.count(), 2);
    EXPECT_EQ(login.company(), 2);
    EXPECT_FALSE(companies.itemText(0).isEmpty());
    EXPECT_NE(companies.itemText(0), QStringLiteral("1"));
    EXPECT_GE(login.width(), 420);
    uisupport::saveScreenshot(login, QStringLiteral("login-window"));
}

TEST_F(LoginWindow, ARefusedLoginIsSaidInTheWindow)
{
    menu::LoginDialog login(&menu::MenuSession::companies);
    login.setValues(server->address(), QString(), 1);
    logIn(login, TestServer::Admin, QStringLiteral("no-es-la-clave"));
    EXPECT_EQ(login.companyBox()->count(), 0);
    EXPECT_FALSE(login.findChild<QLabel *>(QStringLiteral("LblMensaje"))->text().isEmpty());
}

} // namespace
