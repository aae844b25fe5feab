#pragma once
// What the shell learns when the user logs in, and the texts it hands to the module.
#include <QList>
#include <QString>

namespace menu {

struct MenuSession {
    QString server;     // host[:port] of the application server
    QString protocol = QStringLiteral("DCOM");
    QString user;
    QString password;
    int company = 0;
    QString sessionValue; // issued by the server at the shell's login
    QString rights;       // company digits, user type letter, nine flags
    QString filter;       // initial filter of the window, e.g. "AND COD_EMPL = 5" in quotes

    // Logs in on the server; raises rtl::Exception with the server's message when refused.
    static MenuSession login(const QString &server, const QString &user, const QString &password, int company);

    // The companies the user may open, by code and name; raises like login.
    struct Company {
        int code = 0;
        QString name;
    };
    static QList<Company> companies(const QString &server, const QString &user, const QString &password);

    // The hand-off the shell leaves for the module it starts (consumed once by it).
    QString handOff(const QString &program) const;
};

} // namespace menu
