/*
 * Checks passwords, keeps sessions as database rows and works out what each session may reach. A
 * login goes through findUser() and checkPassword(), then createSession() stores a row under the
 * token's digest; later calls hand the token to findSession(), which rebuilds the Session from
 * that row and the user's current data. The rights methods work on the session's company list, so
 * it must be filled before they are asked. saveSession() and endSession() find the row again by
 * the digest the Session carries.
 */
#include "Sessions.h"

#include "Secrets.h"
#include "rtl/DateTime.h"

#include <algorithm>
#include <cmath>

namespace server {

namespace {
constexpr int freeFailures = 3;
constexpr int maxWaitSeconds = 300;

QString text(const rtl::Variant &v) { return rtl::VarToStr(v).trimmed(); }

// The nine flags of a user's rights text, "N" for those it leaves out.
QString rightsFlags(const rtl::Variant &rights) { return (text(rights).toUpper() + QStringLiteral("NNNNNNNNN")).left(9); }
} // namespace

// Empty means no access, while a listed company without rights gives "NNNNNNNNN"; allows() and
// covers() rest on that difference.
QString Session::flags(int c) const
{
    for (const auto &[code, flags] : companies)
        if (code == c)
            return flags;
    return {};
}

// The company is checked first, so no user type has rights in a company missing from the list.
// Type "A" ignores the flags. Type "D" has the rights up to Print without them, but the group
// rights still need their flag. Otherwise the enum value is the position in the text: with
// "SNNSSNSNN", GroupUpdateAll (6) finds "S" and is allowed.
bool Session::allows(Right right, int c) const
{
    const QString f = flags(c);
    if (f.isEmpty())
        return false;
    const int i = int(right);
    if (type == QLatin1String("A"))
        return right == Right::Query || right == Right::Print;
    if (type == QLatin1String("D") && i <= int(Right::Print))
        return true;
    return f.mid(i, 1) == QLatin1String("S");
}

bool Session::covers(qint64 c) const
{
    // The range is checked before the cast to int: 4294967297 would otherwise be narrowed to 1 and
    // pass for company 1.
    if (c < 0 || c > 32767 || (company != 0 && c != company))
        return false;
    return !flags(int(c)).isEmpty();
}

// Both queries that supply companies sort them by code, so the first is the lowest. A user without
// companies gets 0.
int Session::mainCompany() const { return company != 0 || companies.isEmpty() ? company : companies.first().first; }

// With companies 1, 2 and 3 and a session on company 2, listed holds all three, read holds 2, and
// write holds 2 if one of the rights is held there. An empty list of rights leaves write empty and
// administrator false.
Scope Session::scope(std::initializer_list<Right> writeRights) const
{
    Scope s;
    for (const auto &[code, f] : companies) {
        s.listed.append(code);
        if (!covers(code))
            continue;
        s.read.append(code);
        // The code = code capture makes a plain copy, as C++17 does not let a lambda capture a
        // structured binding directly.
        if (std::any_of(writeRights.begin(), writeRights.end(), [&, code = code](Right r) { return allows(r, code); }))
            s.write.append(code);
    }
    s.administrator = type == QLatin1String("D") && writeRights.size() > 0;
    return s;
}

// The name matches in any letter case, but the code returned is the stored one. Later queries
// compare COD_USUA exactly, so pass them this code and not the typed name.
std::optional<UserInfo> findUser(Database &db, const QString &code)
{
    const ResultSet r = db.query(
        QStringLiteral("SELECT COD_USUA, NOM_USUA, TIP_USUA, FOR_FECH, BLO_USUA, MEN_BLOQ FROM GN_USUAR "
                       "WHERE UPPER(COD_USUA) = UPPER(%1)").arg(db.placeholder(1)),
        {code.trimmed()});
    if (r.rows.isEmpty())
        return std::nullopt;
    const auto &row = r.rows[0];
    UserInfo user{text(row[0]), text(row[1]), text(row[2]).toUpper(), text(row[3]), text(row[4]) == QLatin1String("S"),
                  text(row[5])};
    if (user.dateFormat.isEmpty())
        user.dateFormat = QStringLiteral("dd/mm/yyyy");
    return user;
}

QList<UserCompany> userCompanies(Database &db, const QString &user)
{
    // The inner join drops rights in a company that GN_EMPRE does not hold.
    const ResultSet r = db.query(QStringLiteral("SELECT E.COD_EMPR, E.NOM_EMPR, U.DER_USUA FROM GN_UEMPR U, GN_EMPRE E "
                                                "WHERE U.COD_EMPR = E.COD_EMPR AND U.COD_USUA = %1 ORDER BY E.COD_EMPR")
                                     .arg(db.placeholder(1)),
                                 {user});
    QList<UserCompany> companies;
    for (const auto &row : r.rows)
        companies.append({int(row[0].toInt()), text(row[1]), rightsFlags(row[2])});
    return companies;
}

// Keeps the order of the list, since mainCompany() takes its first entry.
void Session::setCompanies(const QList<UserCompany> &list)
{
    companies.clear();
    for (const UserCompany &c : list)
        companies.append({c.code, c.flags});
}

// A try made during the wait is answered before any hashing and is not counted, so it does not
// lengthen the wait. A right password clears the count; a wrong one raises it by one.
QString checkPassword(Database &db, const QString &name, const std::optional<UserInfo> &user, const QString &password)
{
    const QString refused = QStringLiteral("Usuario o clave incorrectos");
    // Case, outer blanks and anything past 80 characters do not start a separate count.
    const QString key = name.trimmed().toUpper().left(80);
    const ResultSet failed = db.query(QStringLiteral("SELECT NUM_FALL, FEC_FALL FROM PV_FALLO WHERE NOM_INGR = %1")
                                          .arg(db.placeholder(1)),
                                      {key});
    const int failures = failed.rows.isEmpty() ? 0 : int(failed.rows[0][0].toInt());
    if (failures >= freeFailures) {
        // The wait doubles per failure: 3 failures give 1 second, 4 give 2, 8 give 32, 11 give
        // 256, and from 12 on the 300 second cap holds. The inner limit of 12 keeps the shift
        // within an int.
        const int wait = std::min(maxWaitSeconds, 1 << std::min(failures - freeFailures, 12));
        const double elapsed = (rtl::DateTime::now().days() - failed.rows[0][1].toDateTime().days()) * 86400.0;
        // Rounded up, so the message names at least 1 second.
        if (elapsed < wait)
            return QStringLiteral("Demasiados intentos fallidos: espere %1 segundos").arg(int(std::ceil(wait - elapsed)));
    }
    const ResultSet r = user ? db.query(QStringLiteral("SELECT HAS_CLAV FROM PV_CLAVE WHERE COD_USUA = %1").arg(db.placeholder(1)),
                                        {user->code})
                             : ResultSet{};
    // Made once per process from a token that is then dropped, so there is a hash to verify when
    // the user or the password row is missing. The row test after it still refuses the login.
    static const QString unknownUser = hashPassword(newToken());
    // The same cost whether the user exists or not.
    const bool ok = verifyPassword(r.rows.isEmpty() ? unknownUser : text(r.rows[0][0]), password) && !r.rows.isEmpty();
    if (ok) {
        if (failures)
            db.execute(QStringLiteral("DELETE FROM PV_FALLO WHERE NOM_INGR = %1").arg(db.placeholder(1)), {key});
        return {};
    }
    const rtl::DateTime now = rtl::DateTime::now();
    // The delete and insert go together, so a failure between them cannot lose the count. The same
    // delete sweeps out other names whose last failure is over a day old.
    inTransaction(db, [&] {
        db.execute(QStringLiteral("DELETE FROM PV_FALLO WHERE NOM_INGR = %1 OR FEC_FALL < %2")
                       .arg(db.placeholder(1), db.placeholder(2)),
                   {key, rtl::DateTime(now.days() - 1)});
        db.execute(QStringLiteral("INSERT INTO PV_FALLO (NOM_INGR, NUM_FALL, FEC_FALL) VALUES (%1, %2, %3)")
                       .arg(db.placeholder(1), db.placeholder(2), db.placeholder(3)),
                   {key, failures + 1, now});
    });
    return refused;
}

void setPassword(Database &db, const QString &user, const QString &password)
{
    // Hashed first, so a failure here leaves the old password row in place.
    const QString hash = hashPassword(password);
    db.execute(QStringLiteral("DELETE FROM PV_CLAVE WHERE COD_USUA = %1").arg(db.placeholder(1)), {user});
    db.execute(QStringLiteral("INSERT INTO PV_CLAVE (COD_USUA, HAS_CLAV) VALUES (%1, %2)")
                   .arg(db.placeholder(1), db.placeholder(2)),
               {user, hash});
}

// The token exists in clear only in the answer. DER_USUA is stored empty because findSession()
// reads the rights from GN_UEMPR, and FEC_SALI is left out because a null there marks an open
// session.
QString createSession(Database &db, const UserInfo &user, int company, const QString &program, const QString &ip)
{
    const QString token = newToken();
    const rtl::DateTime now = rtl::DateTime::now();
    QStringList marks;
    for (int i = 1; i <= 10; ++i)
        marks.append(db.placeholder(i));
    db.execute(QStringLiteral("INSERT INTO PV_SESSI (TOK_HASH, COD_USUA, TIP_USUA, COD_EMPR, DER_USUA, FOR_FECH, "
                              "COD_PROG, DIR_IPCL, FEC_CREA, FEC_ULTI) VALUES (%1)")
                   .arg(marks.join(QLatin1Char(','))),
               {tokenDigest(token), user.code, user.type, company, QString(), user.dateFormat, program, ip, now, now});
    return token;
}

// The session and user columns repeat on each row and are taken from the first. The left joins
// keep that row for a user without companies.
std::optional<Session> findSession(Database &db, const QString &token, int maxIdleHours)
{
    if (token.isEmpty())
        return std::nullopt;
    const QString digest = tokenDigest(token);
    // With the user's companies and rights, one row each, in the same statement (plain joins, so
    // that SQLite seeks the user's rows instead of reading every user's).
    const ResultSet r = db.query(QStringLiteral("SELECT S.COD_USUA, U.TIP_USUA, S.COD_EMPR, U.FOR_FECH, S.COD_PROG, "
                                                "S.APP_SERV, S.FEC_ULTI, U.BLO_USUA, U.MEN_BLOQ, E.COD_EMPR, R.DER_USUA "
                                                "FROM PV_SESSI S JOIN GN_USUAR U ON U.COD_USUA = S.COD_USUA "
                                                "LEFT JOIN GN_UEMPR R ON R.COD_USUA = S.COD_USUA "
                                                "LEFT JOIN GN_EMPRE E ON E.COD_EMPR = R.COD_EMPR "
                                                "WHERE S.TOK_HASH = %1 AND S.FEC_SALI IS NULL ORDER BY R.COD_EMPR")
                                     .arg(db.placeholder(1)),
                                 {digest});
    if (r.rows.isEmpty())
        return std::nullopt;
    const auto &row = r.rows[0];
    const double now = rtl::DateTime::now().days();
    const double lastUse = row[6].isNull() ? 0 : row[6].toDateTime().days();
    // Dates count in days, so a limit of 12 hours is 0.5.
    if (now - lastUse > maxIdleHours / 24.0)
        return std::nullopt;
    // The stored time can trail the real last use by up to a minute, so the idle limit may strike
    // that much early.
    if (now - lastUse > 60.0 / 86400.0) // the idle clock moves once a minute, not on every call
        db.execute(QStringLiteral("UPDATE PV_SESSI SET FEC_ULTI = %1 WHERE TOK_HASH = %2")
                       .arg(db.placeholder(1), db.placeholder(2)),
                   {rtl::DateTime::now(), digest});
    // The values follow the order of Session's fields. Type, block and date format come from the
    // user's row, not from what was stored at login.
    Session s{digest, text(row[0]), text(row[1]).toUpper(), int(row[2].isNull() ? 0 : row[2].toInt()), text(row[3]),
              text(row[4]), text(row[5]), text(row[7]) == QLatin1String("S"), text(row[8]), {}};
    if (s.dateFormat.isEmpty())
        s.dateFormat = QStringLiteral("dd/mm/yyyy");
    if (s.blocked && s.blockedMessage.isEmpty())
        s.blockedMessage = QStringLiteral("El usuario %1 está bloqueado").arg(s.user);
    for (const auto &company : r.rows)
        if (!company[9].isNull()) // a right in a company that exists
            s.companies.append({int(company[9].toInt()), rightsFlags(company[10])});
    return s;
}

// Writes back only what a call may change in the session; the remaining fields are read anew by
// findSession().
void saveSession(Database &db, const Session &s)
{
    db.execute(QStringLiteral("UPDATE PV_SESSI SET COD_EMPR = %1, COD_PROG = %2, APP_SERV = %3 WHERE TOK_HASH = %4")
                   .arg(db.placeholder(1), db.placeholder(2), db.placeholder(3), db.placeholder(4)),
               {s.company, s.program, s.appServer, s.digest});
}

void endSession(Database &db, const Session &s)
{
    db.execute(QStringLiteral("UPDATE PV_SESSI SET FEC_SALI = %1 WHERE TOK_HASH = %2").arg(db.placeholder(1), db.placeholder(2)),
               {rtl::DateTime::now(), s.digest});
}

} // namespace server
