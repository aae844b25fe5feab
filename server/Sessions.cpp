#include "Sessions.h"

#include "Secrets.h"
#include "rtl/DateTime.h"

#include <cmath>

namespace server {

namespace {
constexpr int freeFailures = 3;
constexpr int maxWaitSeconds = 300;

QString text(const rtl::Variant &v) { return rtl::VarToStr(v).trimmed(); }
} // namespace

bool Session::allows(Right right) const
{
    const int i = int(right);
    if (type == QLatin1String("A"))
        return right == Right::Query || right == Right::Print;
    if (type == QLatin1String("D") && i <= int(Right::Print))
        return true;
    return flags.mid(i, 1) == QLatin1String("S");
}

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

QList<QPair<int, QString>> userCompanies(Database &db, const QString &user)
{
    const ResultSet r = db.query(QStringLiteral("SELECT E.COD_EMPR, E.NOM_EMPR FROM GN_UEMPR U, GN_EMPRE E "
                                                "WHERE U.COD_EMPR = E.COD_EMPR AND U.COD_USUA = %1 ORDER BY E.COD_EMPR")
                                     .arg(db.placeholder(1)),
                                 {user});
    QList<QPair<int, QString>> companies;
    for (const auto &row : r.rows)
        companies.append({int(row[0].toInt()), text(row[1])});
    return companies;
}

CompanyScope companyScope(Database &db, const Session &session)
{
    CompanyScope scope;
    for (const auto &c : userCompanies(db, session.user)) {
        scope.user.append(c.first);
        if (session.company == 0 || c.first == session.company)
            scope.session.append(c.first);
    }
    return scope;
}

QString companyFlags(Database &db, const QString &user, int company)
{
    const ResultSet r = db.query(QStringLiteral("SELECT DER_USUA FROM GN_UEMPR WHERE COD_USUA = %1 AND COD_EMPR = %2")
                                     .arg(db.placeholder(1), db.placeholder(2)),
                                 {user, company});
    if (r.rows.isEmpty())
        return {};
    return (text(r.rows[0][0]).toUpper() + QStringLiteral("NNNNNNNNN")).left(9);
}

QString checkPassword(Database &db, const QString &user, const QString &password)
{
    const QString refused = QStringLiteral("Usuario o clave incorrectos");
    const ResultSet r = db.query(QStringLiteral("SELECT HAS_CLAV, NUM_FALL, FEC_FALL FROM PV_CLAVE WHERE COD_USUA = %1")
                                     .arg(db.placeholder(1)),
                                 {user});
    if (r.rows.isEmpty()) {
        static const QString unknownUser = hashPassword(newToken());
        verifyPassword(unknownUser, password); // the same cost as for a known user
        return refused;
    }
    const int failures = int(r.rows[0][1].isNull() ? 0 : r.rows[0][1].toInt());
    if (failures >= freeFailures && !r.rows[0][2].isNull()) {
        const int wait = std::min(maxWaitSeconds, 1 << std::min(failures - freeFailures, 12));
        const double elapsed = (rtl::DateTime::now().days() - r.rows[0][2].toDateTime().days()) * 86400.0;
        if (elapsed < wait)
            return QStringLiteral("Demasiados intentos fallidos: espere %1 segundos").arg(int(std::ceil(wait - elapsed)));
    }
    const bool ok = verifyPassword(text(r.rows[0][0]), password);
    if (ok) {
        if (failures)
            db.execute(QStringLiteral("UPDATE PV_CLAVE SET NUM_FALL = 0, FEC_FALL = NULL WHERE COD_USUA = %1")
                           .arg(db.placeholder(1)),
                       {user});
        return {};
    }
    db.execute(QStringLiteral("UPDATE PV_CLAVE SET NUM_FALL = %1, FEC_FALL = %2 WHERE COD_USUA = %3")
                   .arg(db.placeholder(1), db.placeholder(2), db.placeholder(3)),
               {failures + 1, rtl::DateTime::now(), user});
    return refused;
}

void setPassword(Database &db, const QString &user, const QString &password)
{
    const QString hash = hashPassword(password);
    db.execute(QStringLiteral("DELETE FROM PV_CLAVE WHERE COD_USUA = %1").arg(db.placeholder(1)), {user});
    db.execute(QStringLiteral("INSERT INTO PV_CLAVE (COD_USUA, HAS_CLAV, NUM_FALL) VALUES (%1, %2, 0)")
                   .arg(db.placeholder(1), db.placeholder(2)),
               {user, hash});
}

QString createSession(Database &db, const UserInfo &user, int company, const QString &flags, const QString &program,
                      const QString &ip)
{
    const QString token = newToken();
    const rtl::DateTime now = rtl::DateTime::now();
    QStringList marks;
    for (int i = 1; i <= 10; ++i)
        marks.append(db.placeholder(i));
    db.execute(QStringLiteral("INSERT INTO PV_SESSI (TOK_HASH, COD_USUA, TIP_USUA, COD_EMPR, DER_USUA, FOR_FECH, "
                              "COD_PROG, DIR_IPCL, FEC_CREA, FEC_ULTI) VALUES (%1)")
                   .arg(marks.join(QLatin1Char(','))),
               {tokenDigest(token), user.code, user.type, company, flags, user.dateFormat, program, ip, now, now});
    return token;
}

std::optional<Session> findSession(Database &db, const QString &token, int maxIdleHours)
{
    if (token.isEmpty())
        return std::nullopt;
    const QString digest = tokenDigest(token);
    const ResultSet r = db.query(QStringLiteral("SELECT COD_USUA, TIP_USUA, COD_EMPR, DER_USUA, FOR_FECH, COD_PROG, "
                                                "APP_SERV, FEC_ULTI FROM PV_SESSI WHERE TOK_HASH = %1")
                                     .arg(db.placeholder(1)),
                                 {digest});
    if (r.rows.isEmpty())
        return std::nullopt;
    const auto &row = r.rows[0];
    const double now = rtl::DateTime::now().days();
    const double lastUse = row[7].isNull() ? 0 : row[7].toDateTime().days();
    if (now - lastUse > maxIdleHours / 24.0)
        return std::nullopt;
    if (now - lastUse > 60.0 / 86400.0) // the idle clock moves once a minute, not on every call
        db.execute(QStringLiteral("UPDATE PV_SESSI SET FEC_ULTI = %1 WHERE TOK_HASH = %2")
                       .arg(db.placeholder(1), db.placeholder(2)),
                   {rtl::DateTime::now(), digest});
    return Session{digest, text(row[0]), text(row[1]), int(row[2].isNull() ? 0 : row[2].toInt()), text(row[3]),
                   text(row[4]), text(row[5]), text(row[6])};
}

void saveSession(Database &db, const Session &s)
{
    db.execute(QStringLiteral("UPDATE PV_SESSI SET COD_EMPR = %1, DER_USUA = %2, COD_PROG = %3, APP_SERV = %4 "
                              "WHERE TOK_HASH = %5")
                   .arg(db.placeholder(1), db.placeholder(2), db.placeholder(3), db.placeholder(4), db.placeholder(5)),
               {s.company, s.flags, s.program, s.appServer, s.digest});
}

} // namespace server
