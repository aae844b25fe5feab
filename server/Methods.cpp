/*
 * Answers the remote calls a client makes by name: logging in and out, choosing a company, running
 * SQL, listing program paths, queuing mail and the like. findMethod() turns a name into a function
 * of the table in methods(). That function reads its input from args by position and writes its
 * out values into the same list, while its return value is the call's result. The Call carries the
 * database, the settings and the session. A login leaves its new token in call.issuedToken; a
 * method that changes the session alters a copy, saves it and then puts it back in the call.
 */
#include "Methods.h"

#include "ClientStatement.h"
#include "Generic.h"
#include "Outbox.h"
#include "Providers.h"
#include "Schema.h"
#include "rpc/ProgramLogin.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"

#include <QFileInfo>
#include <QHash>
#include <QHostInfo>
#include <QRegularExpression>

namespace server {

namespace {

using rtl::Variant;
using rtl::VariantList;

Variant arg(const VariantList &args, int i) { return i < args.size() ? args[i] : Variant(); }
// Trims the text, which is why passwords are read with VarToStr() directly: their outer spaces
// count.
QString textArg(const VariantList &args, int i) { return rtl::VarToStr(arg(args, i)).trimmed(); }

// An argument sent as an array, or a lone value standing for a one-element array.
VariantList arrayArg(const VariantList &args, int i)
{
    const Variant v = arg(args, i);
    return v.isArray() ? v.toArray() : VariantList{v};
}

// Pads the list with empty values up to i, as a client may send fewer arguments than the method
// answers: with one sent, setting index 2 first appends two.
void setOut(VariantList &args, int i, const Variant &value)
{
    while (args.size() <= i)
        args.append(Variant());
    args[i] = value;
}

// An answer never carries a password back: the arguments that held one go back empty.
void forgetPassword(VariantList &args, int i, int inner = -1)
{
    if (i >= args.size())
        return;
    if (inner < 0) {
        args[i] = QString();
        return;
    }
    VariantList values = arrayArg(args, i);
    if (inner < values.size())
        values[inner] = QString();
    args[i] = Variant(values);
}

QString engineCode(const Database &db) { return db.engine() == Engine::Sqlite ? QStringLiteral("SQLITE") : QStringLiteral("PG"); }

// Users of type D and calls that name no program pass without a query. Others need a row in
// GN_UPROG, matched on the exact user code but on the program in any letter case.
bool mayOpenProgram(Database &db, const UserInfo &user, const QString &program)
{
    if (user.type == QLatin1String("D") || program.isEmpty())
        return true;
    const ResultSet r = db.query(QStringLiteral("SELECT 1 FROM GN_UPROG WHERE COD_USUA = %1 AND UPPER(COD_PROG) = UPPER(%2)")
                                     .arg(db.placeholder(1), db.placeholder(2)),
                                 {user.code, program});
    return !r.rows.isEmpty();
}

// Opens a program's session from the request array in argument 0; argument 1 gets the result array
// and argument 2 the refusal text. Returns 0 when a live session vouched for the user, 2 when the
// password was checked and 1 on a refusal. Once the identity is settled, a block or a forbidden
// program is not a refusal: the answer is still 0 or 2, with Blocked set and no session created.
Variant programLogin(Call &call, VariantList &args)
{
    using rpc::LoginRequest;
    using rpc::LoginResult;
    const VariantList request = arrayArg(args, 0);
    setOut(args, 1, Variant(VariantList{}));
    setOut(args, 2, QString());
    if (request.size() < LoginRequest::Size) {
        setOut(args, 2, QStringLiteral("Solicitud de inicio de sesión incompleta"));
        return 1;
    }
    // request is a separate copy taken above, so the password can still be read from it further
    // down.
    forgetPassword(args, 0, 2);
    Database &db = call.db;
    const QString userCode = textArg(request, LoginRequest::User);
    call.logUser = userCode;
    const auto user = findUser(db, userCode);
    const QString sessionValue = rtl::VarToStr(request[LoginRequest::Session]).trimmed();
    const auto menu = findSession(db, sessionValue, call.settings.sessionHours);
    // The host's live session of the same user already proves who this is, and checking the
    // password again would cost every window opened a password hash.
    const bool handedOver = user && menu && menu->user == user->code;
    const QString refusal =
        handedOver ? QString() : checkPassword(db, userCode, user, rtl::VarToStr(request[LoginRequest::Password]));
    if (!refusal.isEmpty()) {
        setOut(args, 2, refusal);
        return 1;
    }
    // From here user is used without a test: an empty refusal has to mean that the user was found.
    const auto companies = userCompanies(db, user->code);
    const Variant &askedValue = request[LoginRequest::Company];
    const qint64 asked = askedValue.isEmptyOrNull() ? 0 : askedValue.toInt();
    // The first company is the fallback, and the one asked for wins only if it is among the user's
    // own: with companies 3 and 7, asking for 7 gives 7 and asking for 9 gives 3. A user with none
    // gets 0.
    int company = companies.isEmpty() ? 0 : companies.first().code;
    for (const UserCompany &c : companies)
        if (c.code == asked)
            company = c.code;
    const QString program = textArg(request, LoginRequest::Program);

    QString message = user->blockedMessage;
    bool blocked = user->blocked;
    if (blocked && message.isEmpty())
        message = QStringLiteral("El usuario %1 está bloqueado").arg(user->code);
    if (!blocked && !mayOpenProgram(db, *user, program)) {
        blocked = true;
        message = QStringLiteral("El usuario %1 no tiene acceso al programa %2").arg(user->code, program);
    }
    if (!blocked)
        call.issuedToken = createSession(db, *user, company, program, textArg(request, LoginRequest::LocalIp));

    QStringList codes, names;
    for (const UserCompany &c : companies) {
        codes.append(QString::number(c.code));
        names.append(QString(c.name).replace(u',', u' ')); // the two comma texts stay in step
    }
    // Filled in memory just to work out rightsText(); the stored session is the one
    // createSession() makes.
    Session session;
    session.user = user->code;
    session.type = user->type;
    session.company = company;
    session.setCompanies(companies);
    VariantList result(LoginResult::Size);
    result.replace(LoginResult::Engine, engineCode(db));
    const bool sqlite = db.engine() == Engine::Sqlite;
    result.replace(LoginResult::Database, sqlite ? QFileInfo(db.name()).completeBaseName() : db.name());
    result.replace(LoginResult::ServerName, QHostInfo::localHostName());
    result.replace(LoginResult::Message, message);
    result.replace(LoginResult::Blocked, blocked);
    result.replace(LoginResult::Reserved5, false);
    result.replace(LoginResult::HasCompanies, !companies.isEmpty());
    result.replace(LoginResult::CompanyCodes, codes.join(u','));
    result.replace(LoginResult::CompanyNames, names.join(u','));
    result.replace(LoginResult::ServerVersion, serverVersion());
    result.replace(LoginResult::ServerDate, rtl::FormatDateTime(user->dateFormat, rtl::DateTime::now()));
    result.replace(LoginResult::Rights, session.rightsText());
    result.replace(LoginResult::Reserved12, 0);
    result.replace(LoginResult::DateFormat, user->dateFormat);
    result.replace(LoginResult::ThreadCount, 4);
    result.replace(LoginResult::Trace, false);
    setOut(args, 1, Variant(result));
    return handedOver ? 0 : 2;
}

// The host shell's login: user and password in, the session value it hands to the modules out.
Variant menuLogin(Call &call, VariantList &args)
{
    Database &db = call.db;
    const QString userCode = textArg(args, 0);
    const QString password = rtl::VarToStr(arg(args, 1));
    forgetPassword(args, 1);
    call.logUser = userCode;
    const auto user = findUser(db, userCode);
    const QString refusal = checkPassword(db, userCode, user, password);
    if (!refusal.isEmpty())
        throw rtl::Exception(refusal);
    // A block raises here, while programLogin() reports it inside its result.
    if (user->blocked)
        throw rtl::Exception(user->blockedMessage.isEmpty() ? QStringLiteral("El usuario %1 está bloqueado").arg(user->code)
                                                            : user->blockedMessage);
    // Scoped to all the user's companies.
    call.issuedToken = createSession(db, *user, 0, QString(), call.peer);
    return call.issuedToken;
}

Variant assignCompany(Call &call, VariantList &args)
{
    Session session = call.requireSession();
    const qint64 company = arrayArg(args, 0).value(0).toInt();
    // Cleared on the copy first, so covers() judges the new company without the present one having
    // a say.
    session.company = 0;
    if (company != 0 && !session.covers(company))
        throw rtl::Exception(QStringLiteral("El usuario %1 no tiene acceso a la empresa %2").arg(session.user).arg(company));
    session.company = int(company);
    // Saved before the call takes it over: if saving raises, call.session still holds the old
    // company.
    saveSession(call.db, session);
    call.session = session;
    return {};
}

// The program's window closed: its session ends with it.
Variant updateExits(Call &call, VariantList &)
{
    endSession(call.db, call.requireSession());
    return {};
}

Variant logout(Call &call, VariantList &)
{
    endSession(call.db, call.requireSession());
    return {};
}

Variant serverDate(Call &call, VariantList &)
{
    call.requireSession();
    return rtl::DateTime::now();
}

// Runs the statement in element 0 of the array, with element 3 passed along. An rtl::Exception is
// turned into text, so it ends like an error the statement returns: 0 as the result and in
// argument 1, the message in argument 2.
Variant executeSql(Call &call, VariantList &args)
{
    const VariantList values = arrayArg(args, 0);
    QString error;
    try {
        error = runClientStatement(call, textArg(values, 0), arg(values, 3));
    } catch (const rtl::Exception &e) {
        error = e.message();
    }
    setOut(args, 1, error.isEmpty() ? 1 : 0);
    setOut(args, 2, error);
    return error.isEmpty() ? 1 : 0;
}

// Calls a generic function by name. Argument 1 comes back as an array that starts with the error
// text, empty on success and then followed by the function's value. Returns 1 on success, 0 when
// the function raised an rtl::Exception and -1 when the name is unknown.
Variant generic(Call &call, VariantList &args)
{
    call.requireSession();
    const VariantList values = arrayArg(args, 0);
    const QString name = textArg(values, 0);
    const GenericFunction *function = findGeneric(name);
    if (!function) {
        setOut(args, 1, Variant(VariantList{QStringLiteral("Función desconocida en el servidor: %1").arg(name)}));
        return -1;
    }
    try {
        // The name is cut off, so the function counts its own arguments from 0.
        VariantList out{QString()};
        out.append((*function)(call, values.mid(1)));
        setOut(args, 1, Variant(out));
        return 1;
    } catch (const rtl::Exception &e) {
        setOut(args, 1, Variant(VariantList{e.message()}));
        return 0;
    }
}

// The programs of the list the session's user may open: their paths, in the list's order,
// empty where the user may not open one.
Variant programPaths(Call &call, VariantList &args)
{
    const Session &s = call.requireSession();
    UserInfo user;
    user.code = s.user;
    user.type = s.type;
    QStringList paths;
    // split() keeps empty parts, so each code sent has its place in the answer: three codes with
    // the second refused give two paths with two commas between them.
    for (QString code : textArg(arrayArg(args, 0), 0).split(u',')) {
        code = code.trimmed().remove(u'"');
        const ResultSet r = call.db.query(QStringLiteral("SELECT PAT_PROG FROM GN_PROGR WHERE UPPER(COD_PROG) = UPPER(%1)")
                                              .arg(call.db.placeholder(1)),
                                          {code});
        // The row test comes first because a type D user passes mayOpenProgram() even for a code
        // that does not exist, and rows[0] needs a row.
        paths.append(!r.rows.isEmpty() && mayOpenProgram(call.db, user, code) ? rtl::VarToStr(r.rows[0][0]).trimmed()
                                                                               : QString());
    }
    return Variant(VariantList{paths.join(u',')});
}

// Company, program, user, subject, body, employee, contract, recipient.
Variant sendMail(Call &call, VariantList &args)
{
    const Session &s = call.requireSession();
    const VariantList v = arrayArg(args, 0);
    // The mail's user is the session's own; the one the client sends at position 2 is not read.
    Mail mail{int(arg(v, 0).toInt()), textArg(v, 1), s.user, textArg(v, 7), rtl::VarToStr(arg(v, 3)),
              rtl::VarToStr(arg(v, 4)), arg(v, 5).isEmptyOrNull() ? 0.0 : arg(v, 5).toDouble(), textArg(v, 6)};
    // Raised outside the try, so missing access fails the whole call, while an rtl::Exception from
    // queuing is reported through arguments 1 and 2.
    if (s.flags(mail.company).isEmpty())
        throw rtl::Exception(QStringLiteral("El usuario %1 no tiene acceso a la empresa %2").arg(s.user).arg(mail.company));
    try {
        setOut(args, 1, call.outbox.queue(call.db, mail));
        setOut(args, 2, QString());
        return 1;
    } catch (const rtl::Exception &e) {
        setOut(args, 1, 0);
        setOut(args, 2, e.message());
        return 0;
    }
}

// Protocol and application server: later calls of the session go to that server, when it is one
// the configuration names (host:port, nothing more).
Variant setAppServer(Call &call, VariantList &args)
{
    Session session = call.requireSession();
    const QString server = textArg(args, 1);
    // A host name or IPv4 address, or an IPv6 address in brackets, with an optional port of one to
    // five digits.
    static const QRegularExpression hostPort(QStringLiteral(R"(^[A-Za-z0-9.\-]+(:\d{1,5})?$|^\[[0-9A-Fa-f:]+\](:\d{1,5})?$)"));
    // The whole text is compared, port included: a configured app1:8000 admits APP1:8000 but not
    // app1.
    const bool known = std::any_of(call.settings.relayServers.begin(), call.settings.relayServers.end(),
                                   [&](const QString &s) { return s.compare(server, Qt::CaseInsensitive) == 0; });
    if (!server.isEmpty() && !call.isThisServer(server) && (!hostPort.match(server).hasMatch() || !known))
        throw rtl::Exception(QStringLiteral("El servidor de aplicaciones %1 no está entre los configurados en este servidor").arg(server));
    // Empty stands for this server, so naming it ends an earlier relay.
    session.appServer = call.isThisServer(server) ? QString() : server;
    saveSession(call.db, session);
    call.session = session;
    return {};
}

// The session's own mailbox password, sealed so that only its sessions read it back.
Variant saveMailboxPassword(Call &call, VariantList &args)
{
    const Session &s = call.requireSession();
    const QString password = rtl::VarToStr(arg(args, 0));
    forgetPassword(args, 0);
    call.db.execute(QStringLiteral("UPDATE GN_USUAR SET PAS_MBOX = %1 WHERE COD_USUA = %2")
                        .arg(call.db.placeholder(1), call.db.placeholder(2)),
                    {call.secrets.seal(s.user, password), s.user});
    return {};
}

const QHash<QString, Method> &methods()
{
    // Built once on first use and constant from then on, so findMethod() can hand out pointers
    // into it. Keys must be upper case, because the look-up converts the name first.
    static const QHash<QString, Method> table{
        {QStringLiteral("PROGRAMLOGIN"), programLogin},
        {QStringLiteral("MENULOGIN"), menuLogin},
        {QStringLiteral("ASIGNAEMPRESA"), assignCompany},
        {QStringLiteral("ACTUALIZARSALIDAS"), updateExits},
        {QStringLiteral("LOGOUT"), logout},
        {QStringLiteral("BUSCARFECHASERVIDOR"), serverDate},
        {QStringLiteral("EJECUTARSQL"), executeSql},
        {QStringLiteral("GENERIC"), generic},
        {QStringLiteral("BUSCARPATHPROGRAMAARREGLO"), programPaths},
        {QStringLiteral("ENVIAEMAIL"), sendMail},
        {QStringLiteral("SET_APPSERVER"), setAppServer},
        {QStringLiteral("GUARDARCLAVECORREO"), saveMailboxPassword},
    };
    return table;
}

} // namespace

const Method *findMethod(const QString &name)
{
    const auto it = methods().find(name.toUpper());
    return it == methods().end() ? nullptr : &*it;
}

// Converts the name as findMethod() does, so both agree on its spelling. A login added to the
// table has to be named here too, or it does not count as one.
bool isLoginMethod(const QString &name)
{
    const QString upper = name.toUpper();
    return upper == QLatin1String("PROGRAMLOGIN") || upper == QLatin1String("MENULOGIN");
}

QString serverVersion() { return QStringLiteral(PRAVEL_VERSION); }

} // namespace server
