#include "MenuSession.h"

#include "rpc/Client.h"
#include "rtl/Variant.h"

namespace menu {

MenuSession MenuSession::login(const QString &server, const QString &user, const QString &password, int company)
{
    rpc::Client client(server);
    rtl::VariantList args{user, password};
    MenuSession session;
    session.server = server;
    session.user = user;
    session.password = password;
    session.sessionValue = rtl::VarToStr(client.callMethod(QStringLiteral("MenuLogin"), args));
    session.company = company;
    // The module replaces these rights with the ones the server gives at its own login; the
    // shell only has to name the company and a user type letter in the same places.
    session.rights = QString::number(company) + QStringLiteral("CNNNNNNNNN");
    return session;
}

QString MenuSession::handOff(const QString &program) const
{
    return program + QLatin1Char(';') + user + QLatin1Char(';') + QString::number(company);
}

} // namespace menu
