/*
 * Logs in to the server and gathers what the shell needs to know about a user's session. login
 * keeps the value returned by MenuLogin and builds the rights text from two queries sent through
 * the same client. companies logs in with a client of its own, so it can be called before a
 * company is known. handOff puts the program, user and company into one text.
 */
#include "MenuSession.h"

#include "rpc/Client.h"
#include "rtl/Variant.h"

namespace menu {

namespace {

// The first column of the first row the statement returns, empty when there is none.
QString firstValue(rpc::Client &client, const QString &provider, const QString &sql, const QList<rpc::Param> &params)
{
    const rpc::OpenResult result = client.open(provider, sql, params);
    // No rows, or a row without columns, give an empty text, for which login has defaults.
    return result.rows.isEmpty() || result.rows.first().isEmpty() ? QString()
                                                                   : rtl::VarToStr(result.rows.first().first()).trimmed();
}

} // namespace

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
    // The module takes the user type from these rights (an auditor's window differs), and the
    // server answers the authoritative flags at the module's own login.
    const rpc::Param userCode{QStringLiteral("P_COD_USUA"), rpc::FieldType::String, user};
    const QString type = firstValue(client, QStringLiteral("DtsPGnUsuar"),
                                    QStringLiteral("SELECT TIP_USUA FROM GN_USUAR WHERE COD_USUA = :P_COD_USUA"),
                                    {userCode});
    const QString flags = firstValue(
        client, QStringLiteral("DtsPGnUempr"),
        QStringLiteral("SELECT DER_USUA FROM GN_UEMPR WHERE COD_USUA = :P_COD_USUA AND COD_EMPR = :P_COD_EMPR"),
        {userCode, {QStringLiteral("P_COD_EMPR"), rpc::FieldType::SmallInt, company}});
    // Company number, one type letter and exactly nine flags. Company 3, type A and flags SSN give
    // "3ASSNNNNNNN"; a missing type becomes C, missing flags become N and flags beyond nine are
    // cut.
    session.rights = QString::number(company) + (type.isEmpty() ? QStringLiteral("C") : type.left(1))
                     + flags.leftJustified(9, QLatin1Char('N'), true);
    return session;
}

QList<MenuSession::Company> MenuSession::companies(const QString &server, const QString &user, const QString &password)
{
    rpc::Client client(server);
    rtl::VariantList args{user, password};
    // The returned value is not needed here; the call logs this client in before it asks for the
    // list.
    client.callMethod(QStringLiteral("MenuLogin"), args);
    const rpc::OpenResult result = client.open(
        QStringLiteral("DtsPGnEmpre"),
        QStringLiteral("SELECT E.COD_EMPR, E.NOM_EMPR FROM GN_EMPRE E, GN_UEMPR U "
                       "WHERE U.COD_EMPR = E.COD_EMPR AND U.COD_USUA = :P_COD_USUA ORDER BY E.COD_EMPR"),
        {{QStringLiteral("P_COD_USUA"), rpc::FieldType::String, user}});
    QList<Company> companies;
    // Rows with fewer than two columns are skipped, because both the code and the name are read.
    for (const rtl::VariantList &row : result.rows)
        if (row.size() >= 2) companies.append({int(row[0].toInt()), rtl::VarToStr(row[1]).trimmed()});
    return companies;
}

QString MenuSession::handOff(const QString &program) const
{
    // For example "PROG;USER;3"; the password and the rights are not part of it.
    return program + QLatin1Char(';') + user + QLatin1Char(';') + QString::number(company);
}

} // namespace menu
