// pravel-menu as a user starts it: it logs in, loads the module, embeds its window and, asked for
// a screenshot, draws it once and exits.
#include "support/ServerSuite.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::TestServer;

// Runs the built program as a child process against the suite's server, so the tests see only its
// exit code, its error output and the files it leaves.
class MenuShell : public testsupport::ServerSuite {
protected:

    struct Run {
        // Stays -1 until a run fills it in, so an unset result can't pass for the 0 or 1 the tests
        // expect.
        int exitCode = -1;
        QString errors;
    };
    // Starts the program with a changed copy of this process's environment and waits for it to
    // end. The defaults give scale 1 on the plain offscreen platform, which is enough where the
    // screen size doesn't matter.
    Run menu(const QString &user, const QString &password, const QString &screenshot, const QString &scale = QStringLiteral("1"),
             const QString &platform = QStringLiteral("offscreen"))
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        env.insert(QStringLiteral("PRAVEL_ROOT"), settings.path());
        // The configuration goes below the temporary folder, which is where the frame test later
        // finds pravel/registry.ini.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
        // The password travels in the environment while the user and server go on the command
        // line.
        env.insert(QStringLiteral("PRAVEL_PASSWORD"), password);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(PRAVEL_MENU_FILE), {QStringLiteral("--server"), server->address(),
                                                         QStringLiteral("--user"), user, QStringLiteral("--screenshot"),
                                                         screenshot});
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
    }

    // The offscreen platform with one screen of the given size.
    QString screen(int width, int height)
    {
        // The local file object is closed on return, which writes out the JSON before menu()
        // starts the program that reads it.
        QFile file(settings.filePath(QStringLiteral("screen.json")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                       .arg(width).arg(height).toUtf8());
        return QStringLiteral("offscreen:configfile=") + file.fileName();
    }

    // Created anew for each test and removed with it, so no remembered frame carries over from one
    // test to the next.
    QTemporaryDir settings;
};

TEST_F(MenuShell, OpensTheWindowAndDrawsIt)
{
    const QString file = settings.filePath(QStringLiteral("window.png"));
    const Run run = menu(QString::fromLatin1(TestServer::Auditor), TestServer::demoPassword(), file, QStringLiteral("1"),
                         screen(1920, 1080));
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QImage picture(file);
    EXPECT_GE(picture.width(), 800);
    EXPECT_GE(picture.height(), 500);
}

// A laptop screen of 1366 x 768 pixels at 150 %: the frame fits it, and its place is kept for
// the user's next start.
TEST_F(MenuShell, TheFrameFitsTheScreenAndIsRememberedPerUser)
{
    const QString file = settings.filePath(QStringLiteral("scaled.png"));
    // At 1.5 this screen has room for about 910 x 512 logical units. A frame laid out 1366 units
    // wide would be drawn 2049 pixels wide and break the limit below.
    const Run run = menu(QString::fromLatin1(TestServer::Auditor), TestServer::demoPassword(), file, QStringLiteral("1.5"),
                         screen(1366, 768));
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QImage picture(file);
    EXPECT_GT(picture.width(), 0);
    EXPECT_LE(picture.width(), 1366);
    EXPECT_LE(picture.height(), 768);
    QFile registry(settings.filePath(QStringLiteral("pravel/registry.ini")));
    ASSERT_TRUE(registry.open(QIODevice::ReadOnly));
    const QString kept = QString::fromUtf8(registry.readAll());
    // The literal holds a single backslash once compiled. Case is ignored because only the user's
    // name matters, not how it is spelled in the key.
    EXPECT_TRUE(kept.contains(QStringLiteral("Ventana\\AUDITOR"), Qt::CaseInsensitive)) << kept.toStdString();
    EXPECT_TRUE(kept.contains(QStringLiteral("Geometria"))) << kept.toStdString();
}

TEST_F(MenuShell, AWrongPasswordEndsWithTheServersMessage)
{
    const Run run = menu(QString::fromLatin1(TestServer::Admin), QStringLiteral("no-es-la-clave"),
                         settings.filePath(QStringLiteral("none.png")));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("pravel-menu:"))) << run.errors.toStdString();
    // A refused login must end before anything is drawn, so the requested picture must not exist.
    EXPECT_FALSE(QFile::exists(settings.filePath(QStringLiteral("none.png"))));
}

// Help and version need no display: neither a platform nor an X server is given.
TEST(MenuCommandLine, HelpAndVersionWithoutADisplay)
{
    struct Case {
        const char *option;
        const char *shows;
    };
    // The version text is joined at compile time from two literals, so PRAVEL_VERSION has to be a
    // string literal.
    for (const Case &c : {Case{"--help", "Program module to open (default: KNmVelso)."},
                          Case{"--version", "pravel-menu " PRAVEL_VERSION}}) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // All three are removed because a value inherited from the developer's desktop would let
        // the program find a display and hide a failure.
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(QString::fromLatin1(name));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(PRAVEL_MENU_FILE), {QString::fromLatin1(c.option)});
        ASSERT_TRUE(process.waitForFinished(30000)) << c.option;
        // Checked apart from the exit code, which means nothing after a crash.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.option;
        EXPECT_EQ(process.exitCode(), 0) << c.option;
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QString::fromLatin1(c.shows))) << out.toStdString();
    }
}

} // namespace
