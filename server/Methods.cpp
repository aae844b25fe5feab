#include "Methods.h"

#include "Generic.h"
#include "Outbox.h"
#include "Providers.h"
#include "Schema.h"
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
QString textArg(const VariantList &args, int i) { return rtl::VarToStr(arg(args, i)).trimmed(); }

// An argument sent as an array, or a lone value standing for a one-element array.
VariantList arrayArg(const VariantList &args, int i)
{
    const Variant v = arg(args, i);
    return v.isArray() ? v.toArray() : VariantList{v};
}

void setOut(VariantList &args, int i, const Variant &value)
{
    while (args.size() <= i)
        args.append(Variant());
    args[i] = value;
}

QString engineCode(const Database &db) { return db.engine() == Engine::Sqlite ? QStringLiteral("SQLITE") : QStringLiteral("PG"); }

bool mayOpenProgram(Database &db, const UserInfo &user, const QString &program)
{
    if (user.type == QLatin1String("D") || program.isEmpty())
        return true;
    const ResultSet r = db.query(QStringLiteral("SELECT 1 FROM GN_UPROG WHERE COD_USUA = %1 AND UPPER(COD_PROG) = UPPER(%2)")
                                     .arg(db.placeholder(1), db.placeholder(2)),
                                 {user.code, program});
    return !r.rows.isEmpty();
}

// Login request: session value, user, password, user type, company, program, local IP, protocol.
Variant programLogin(Call &call, VariantList &args)
{
    const VariantList request = arrayArg(args, 0);
    setOut(args, 1, Variant(VariantList{}));
    setOut(args, 2, QString());
    if (request.size() < 8) {
        setOut(args, 2, QStringLiteral("Solicitud de inicio de sesión incompleta"));
        return 1;
    }
    Database &db = call.db;
    const QString userCode = textArg(request, 1);
    call.logUser = userCode;
    const auto user = findUser(db, userCode);
    const QString refusal = checkPassword(db, user ? user->code : userCode, rtl::VarToStr(request[2]));
    if (!user || !refusal.isEmpty()) {
        setOut(args, 2, refusal);
        return 1;
    }
    const auto companies = userCompanies(db, user->code);
    int company = int(request[4].isEmptyOrNull() ? 0 : request[4].toInt());
    if (std::none_of(companies.begin(), companies.end(), [&](const auto &c) { return c.first == company; }))
        company = companies.isEmpty() ? 0 : companies.first().first;
    const QString flags = company ? companyFlags(db, user->code, company) : QStringLiteral("NNNNNNNNN");
    const QString program = textArg(request, 5);

    QString message = user->blockedMessage;
    bool blocked = user->blocked;
    if (blocked && message.isEmpty())
        message = QStringLiteral("El usuario %1 está bloqueado").arg(user->code);
    if (!blocked && !mayOpenProgram(db, *user, program)) {
        blocked = true;
        message = QStringLiteral("El usuario %1 no tiene acceso al programa %2").arg(user->code, program);
    }
    if (!blocked)
        call.issuedToken = createSession(db, *user, company, flags, program, textArg(request, 6));

    QStringList codes, names;
    for (const auto &[code, name] : companies) {
        codes.append(QString::number(code));
        names.append(QString(name).replace(u',', u' ')); // the two comma texts stay in step
    }
    Session session{{}, user->code, user->type, company, flags, user->dateFormat, program, {}};
    const VariantList result{engineCode(db),
                             db.engine() == Engine::Sqlite ? QFileInfo(db.name()).completeBaseName() : db.name(),
                             QHostInfo::localHostName(),
                             message,
                             blocked,
                             false,
                             !companies.isEmpty(),
                             codes.join(u','),
                             names.join(u','),
                             serverVersion(),
                             rtl::FormatDateTime(user->dateFormat, rtl::DateTime::now()),
                             session.rightsText(),
                             0,
                             user->dateFormat,
                             4,
                             false};
    setOut(args, 1, Variant(result));
    const auto menu = findSession(db, rtl::VarToStr(request[0]).trimmed(), call.settings.sessionHours);
    return menu && menu->user == user->code ? 0 : 2;
}

// The host shell's login: user and password in, the session value it hands to the modules out.
Variant menuLogin(Call &call, VariantList &args)
{
    Database &db = call.db;
    const QString userCode = textArg(args, 0);
    call.logUser = userCode;
    const auto user = findUser(db, userCode);
    const QString refusal = checkPassword(db, user ? user->code : userCode, rtl::VarToStr(arg(args, 1)));
    if (!user || !refusal.isEmpty())
        throw rtl::Exception(refusal);
    if (user->blocked)
        throw rtl::Exception(user->blockedMessage.isEmpty() ? QStringLiteral("El usuario %1 está bloqueado").arg(user->code)
                                                            : user->blockedMessage);
    // Scoped to all the user's companies, with the rights of the first one.
    const auto companies = userCompanies(db, user->code);
    const QString flags = companies.isEmpty() ? QString() : companyFlags(db, user->code, companies.first().first);
    call.issuedToken = createSession(db, *user, 0, flags, QString(), call.peer);
    return call.issuedToken;
}

Variant assignCompany(Call &call, VariantList &args)
{
    Session session = call.requireSession();
    const int company = int(arrayArg(args, 0).value(0).toInt());
    if (company != 0) {
        const QString flags = companyFlags(call.db, session.user, company);
        if (flags.isEmpty())
            throw rtl::Exception(QStringLiteral("El usuario %1 no tiene acceso a la empresa %2").arg(session.user).arg(company));
        session.flags = flags;
    }
    session.company = company;
    saveSession(call.db, session);
    call.session = session;
    return {};
}

Variant updateExits(Call &call, VariantList &)
{
    const Session &s = call.requireSession();
    call.db.execute(QStringLiteral("UPDATE PV_SESSI SET FEC_SALI = %1 WHERE TOK_HASH = %2")
                        .arg(call.db.placeholder(1), call.db.placeholder(2)),
                    {rtl::DateTime::now(), s.digest});
    return {};
}

Variant serverDate(Call &call, VariantList &)
{
    call.requireSession();
    return rtl::DateTime::now();
}

// The condition cannot close the parentheses the company restriction puts around it.
bool balancedParentheses(const QString &text)
{
    int depth = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u'(')
            ++depth;
        else if (!quoted && c == u')' && --depth < 0)
            return false;
    }
    return depth == 0 && !quoted;
}

// One UPDATE or DELETE of one table, within the group rights and the companies of the user.
QString runStatement(Call &call, const QString &statement, const Variant &state)
{
    const Session &s = call.requireSession();
    static const QRegularExpression shape(QStringLiteral(R"(^\s*(UPDATE|DELETE)\s+(?:FROM\s+)?([A-Za-z_][A-Za-z0-9_]*)\s+(.*)$)"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = shape.match(statement);
    if (!m.hasMatch())
        return QStringLiteral("Solo se admite una sentencia UPDATE o DELETE de una tabla");
    const bool update = m.captured(1).compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) == 0;
    const TableDef *table = findTable(m.captured(2));
    if (!table || table->internal || table->serverOnly || table->name == QLatin1String("GN_LOGBO"))
        return QStringLiteral("La tabla %1 no se puede modificar con una sentencia").arg(m.captured(2).toUpper());
    if (!s.allows(update ? Right::GroupUpdateAll : Right::GroupDeleteAll))
        return update ? QStringLiteral("Usuario No Tiene Permiso De Actualización en Grupo")
                      : QStringLiteral("Usuario No Tiene Permiso De Borrado");
    QString rest = m.captured(3);
    static const QRegularExpression where(QStringLiteral(R"(\bWHERE\b)"), QRegularExpression::CaseInsensitiveOption);
    auto w = where.match(rest);
    // An update of an unfiltered selection changes every row; a delete must say which rows.
    if (!w.hasMatch() && update) {
        rest += QStringLiteral(" WHERE 1 = 1");
        w = where.match(rest);
    }
    if (!w.hasMatch())
        return QStringLiteral("La sentencia debe llevar una condición WHERE");
    QString condition = rest.mid(w.capturedEnd());
    if (!balancedParentheses(condition))
        return QStringLiteral("La condición de la sentencia no es válida");
    if (table->column(QStringLiteral("COD_EMPR"))) {
        QStringList companies;
        for (const int company : companyScope(call.db, s).session)
            companies.append(QString::number(company));
        condition = QStringLiteral(" COD_EMPR IN (%1) AND (%2)").arg(companies.isEmpty() ? QStringLiteral("NULL") : companies.join(u','), condition);
    }
    const QString sql = QStringLiteral("%1 %2 %3WHERE%4")
                            .arg(update ? QStringLiteral("UPDATE") : QStringLiteral("DELETE FROM"), table->name,
                                 rest.left(w.capturedStart()), condition);
    // The stamps name the session's user and the server's clock, whatever the caller sent.
    const QList<rpc::Param> stamps{
        {QStringLiteral("PST_COD_USUA"), rpc::FieldType::String, s.user},
        {QStringLiteral("PDT_ACT_HORA"), rpc::FieldType::DateTime, rtl::DateTime::now()},
        {QStringLiteral("PST_ACT_ESTA"), rpc::FieldType::String, state.isEmptyOrNull() ? Variant("M") : state}};
    const BoundSql bound = bindParams(call, sql, stamps);
    inTransaction(call.db, [&] { call.db.clientExecute(bound.sql, bound.values, Restriction{false, table->name, std::nullopt}); });
    return {};
}

Variant executeSql(Call &call, VariantList &args)
{
    const VariantList values = arrayArg(args, 0);
    QString error;
    try {
        error = runStatement(call, textArg(values, 0), arg(values, 3));
    } catch (const rtl::Exception &e) {
        error = e.message();
    }
    setOut(args, 1, error.isEmpty() ? 1 : 0);
    setOut(args, 2, error);
    return error.isEmpty() ? 1 : 0;
}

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
    for (QString code : textArg(arrayArg(args, 0), 0).split(u',')) {
        code = code.trimmed().remove(u'"');
        const ResultSet r = call.db.query(QStringLiteral("SELECT PAT_PROG FROM GN_PROGR WHERE UPPER(COD_PROG) = UPPER(%1)")
                                              .arg(call.db.placeholder(1)),
                                          {code});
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
    Mail mail{int(arg(v, 0).toInt()), textArg(v, 1), s.user, textArg(v, 7), rtl::VarToStr(arg(v, 3)),
              rtl::VarToStr(arg(v, 4)), arg(v, 5).isEmptyOrNull() ? 0.0 : arg(v, 5).toDouble(), textArg(v, 6)};
    if (companyFlags(call.db, s.user, mail.company).isEmpty())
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

// Protocol and application server: later calls of the session go to that server.
Variant setAppServer(Call &call, VariantList &args)
{
    Session session = call.requireSession();
    session.appServer = textArg(args, 1);
    saveSession(call.db, session);
    call.session = session;
    return {};
}

// The session's own mailbox password, sealed so that only its sessions read it back.
Variant saveMailboxPassword(Call &call, VariantList &args)
{
    const Session &s = call.requireSession();
    call.db.execute(QStringLiteral("UPDATE GN_USUAR SET PAS_MBOX = %1 WHERE COD_USUA = %2")
                        .arg(call.db.placeholder(1), call.db.placeholder(2)),
                    {call.secrets.seal(s.user, rtl::VarToStr(arg(args, 0))), s.user});
    return {};
}

const QHash<QString, Method> &methods()
{
    static const QHash<QString, Method> table{
        {QStringLiteral("PROGRAMLOGIN"), programLogin},
        {QStringLiteral("MENULOGIN"), menuLogin},
        {QStringLiteral("ASIGNAEMPRESA"), assignCompany},
        {QStringLiteral("ACTUALIZARSALIDAS"), updateExits},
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

bool isLoginMethod(const QString &name)
{
    const QString upper = name.toUpper();
    return upper == QLatin1String("PROGRAMLOGIN") || upper == QLatin1String("MENULOGIN");
}

QString serverVersion() { return QStringLiteral(PRAVEL_VERSION); }

} // namespace server
