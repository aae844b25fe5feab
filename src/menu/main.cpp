// pravel-menu: the suite's host shell. Logs the user in on the application server, loads a
// program module, embeds its window and unloads it when the frame closes.
#include "LoginDialog.h"
#include "MenuSession.h"
#include "MenuWindow.h"
#include "ModuleHost.h"

#include "rtl/Exception.h"
#include "rtl/QtTranslations.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTimer>

using namespace menu;

namespace {

// What a run was asked for: filled by Parser, completed by completeLogin, then read by main.
struct Options {
    QString server, user, password, module, program, screenshot, filter, protocol;
    int company = 1;
};

// The options, with their defaults in the help text.
struct Parser {
    // The options are members, so options() reads the values through the same objects the
    // constructor registered.
    QCommandLineParser parser;
    QCommandLineOption server{QStringLiteral("server"), QStringLiteral("Application server host[:port] (default: 127.0.0.1)."), QStringLiteral("address"), QStringLiteral("127.0.0.1")};
    QCommandLineOption user{QStringLiteral("user"), QStringLiteral("User code (asked when missing)."), QStringLiteral("code")};
    QCommandLineOption password{QStringLiteral("password"), QStringLiteral("Password (asked when missing; PRAVEL_PASSWORD also serves)."), QStringLiteral("text")};
    QCommandLineOption company{QStringLiteral("company"), QStringLiteral("Company code (default: 1)."), QStringLiteral("code"), QStringLiteral("1")};
    QCommandLineOption program{QStringLiteral("program"), QStringLiteral("Program module to open (default: KNmVelso)."), QStringLiteral("name"), QStringLiteral("KNmVelso")};
    QCommandLineOption filter{QStringLiteral("filter"), QStringLiteral("Initial filter of the window (default: none)."), QStringLiteral("text")};
    QCommandLineOption protocol{QStringLiteral("protocol"), QStringLiteral("Connection protocol (default: DCOM)."), QStringLiteral("name"), QStringLiteral("DCOM")};
    QCommandLineOption screenshot{QStringLiteral("screenshot"), QStringLiteral("Save a picture of the window once it is ready, then quit."), QStringLiteral("file")};

    Parser()
    {
        parser.setApplicationDescription(QStringLiteral("Pravel HCM: opens a program of the suite"));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions({server, user, password, company, program, filter, protocol, screenshot});
    }

    Options options() const
    {
        Options o;
        o.server = parser.value(server);
        o.user = parser.value(user);
        // isSet tells a missing option from an empty one: --password with an empty text wins over
        // PRAVEL_PASSWORD, and completeLogin then asks for the password.
        o.password = parser.isSet(password) ? parser.value(password) : qEnvironmentVariable("PRAVEL_PASSWORD");
        // Text that is not a number gives company 0.
        o.company = parser.value(company).toInt();
        o.program = parser.value(program);
        o.filter = parser.value(filter);
        o.protocol = parser.value(protocol);
        o.screenshot = parser.value(screenshot);
        return o;
    }
};

// Help and version are answered before any window exists, so they work without a display.
bool asksForHelpOrVersion(int argc, char **argv)
{
    // Whole arguments are compared: "--version" counts, "--vers" does not. The scan starts at 1,
    // past the program's own name.
    const QStringList console{QStringLiteral("-h"), QStringLiteral("--help"), QStringLiteral("-?"),
                              QStringLiteral("--help-all"), QStringLiteral("-v"), QStringLiteral("--version")};
    for (int i = 1; i < argc; ++i)
        if (console.contains(QString::fromLocal8Bit(argv[i]))) return true;
    return false;
}

Options parse(QCoreApplication &app)
{
    // Set before process(), which prints it for --version. process() also ends the program by
    // itself for help and for an option it does not know, so options() is reached with a command
    // line it accepted.
    QCoreApplication::setApplicationVersion(QStringLiteral(PRAVEL_VERSION));
    Parser parser;
    parser.parser.process(app);
    return parser.options();
}

// Asks for what the command line did not give; false when the user gives up.
bool completeLogin(Options &o)
{
    // One missing value brings up the dialog, which then supplies server, user, password and
    // company together. A password given without a user has to be typed again, since setValues
    // does not take it.
    if (!o.user.isEmpty() && !o.password.isEmpty()) return true;
    LoginDialog login(&MenuSession::companies);
    login.setValues(o.server, o.user, o.company);
    if (login.exec() != QDialog::Accepted) return false;
    o.server = login.server();
    o.user = login.user();
    o.password = login.password();
    o.company = login.company();
    return true;
}

// window is also the timer's context: if it is destroyed first, no picture is taken. The exit code
// given here comes back from app.exec() in main, 0 when the file was written and 1 when not.
void scheduleScreenshot(QWidget *window, const QString &file)
{
    // The load call has opened the data: once the event loop has laid the frame out, it is ready.
    QTimer::singleShot(0, window, [window, file] {
        const bool saved = window->grab().save(file);
        if (!saved) qCritical("pravel-menu: could not write %s", qPrintable(file));
        QApplication::exit(saved ? 0 : 1);
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (asksForHelpOrVersion(argc, argv)) {
        // Lives in this block alone, since Qt allows one application object at a time and app
        // follows.
        QCoreApplication console(argc, argv);
        parse(console); // prints and exits
    }
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    rtl::InstallQtSpanish();
    Options options = parse(app);
    if (!completeLogin(options)) return 1;
    try {
        // login() returns a new session, so protocol and filter are set after it and before load()
        // passes them to the module.
        MenuSession session = MenuSession::login(options.server, options.user, options.password, options.company);
        session.protocol = options.protocol;
        session.filter = options.filter;
        ModuleHost module(options.program);
        // load() runs before the frame is built; if it throws there is no frame, and the
        // destructor of module unloads. module is declared first so that it outlives frame, which
        // keeps a reference to it.
        MenuWindow frame(module, module.load(session, options.program), options.user);
        frame.show();
        if (!options.screenshot.isEmpty()) scheduleScreenshot(&frame, options.screenshot);
        const int code = app.exec();
        // After a screenshot the frame is still open, and this close saves its place and unloads
        // the module. When the user has closed it, unload() has already run and does nothing more.
        frame.close();
        return code;
    } catch (const rtl::Exception &e) {
        // A screenshot run reports on the error output, since a message box would wait for someone
        // to close it.
        if (!options.screenshot.isEmpty()) {
            qCritical("pravel-menu: %s", qPrintable(e.message()));
        } else {
            QMessageBox::critical(nullptr, QStringLiteral("Pravel HCM"), e.message());
        }
        return 1;
    }
}
