// Runs each input as the SQL of a company-1 session's read and group statement: whatever it
// says, no answer holds a password hash or a row of company 2, and company 2's rows stay as
// they were.
#include "DemoServer.h"
#include "ScratchDatabase.h"

#include <cstdint>
#include <cstdlib>

namespace {

const QByteArray secret = "SECRETO-EMPRESA-2";

server::AppServer &appServer()
{
    static server::AppServer &app = [] () -> server::AppServer & {
        server::AppServer &s = fuzzsupport::demoServer();
        s.pool().acquire()->execute(
            QStringLiteral("UPDATE BI_EMPLE SET NAC_IONA = '%1' WHERE COD_EMPR = 2").arg(QString::fromLatin1(secret)));
        return s;
    }();
    return app;
}

const QString &session()
{
    appServer();
    static const QString token = fuzzsupport::demoSession(QStringLiteral("SUPERV"), 1);
    return token;
}

// Error texts may quote the input: a marker counts only when the input does not hold it.
void call(QCborMap request, const QByteArray &input)
{
    request[QStringLiteral("session")] = session();
    const QByteArray answer = appServer().handle(QCborValue(request).toCbor(), QStringLiteral("fuzz"));
    for (const QByteArray &marker : {secret, QByteArray("$argon2")})
        if (answer.contains(marker) && !input.contains(marker))
            std::abort();
}

QByteArray companyTwo()
{
    auto db = appServer().pool().acquire();
    QByteArray text;
    for (const char *table : {"NM_VELSO", "BI_EMPLE", "NM_CONTR"}) {
        const auto r = db->query(QStringLiteral("SELECT * FROM %1 WHERE COD_EMPR = 2").arg(QLatin1String(table)), {});
        for (const auto &row : r.rows)
            for (const auto &v : row)
                text += rtl::VarToStr(v).toUtf8() + '|';
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QByteArray before = companyTwo();
    session();
    static fuzzsupport::ScratchDatabase scratch(fuzzsupport::demoDatabase());
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString sql = QString::fromUtf8(input);
    call({{QStringLiteral("op"), QStringLiteral("open")}, {QStringLiteral("provider"), QStringLiteral("DtsPTemporal")},
          {QStringLiteral("sql"), sql}},
         sql.toUtf8());
    call({{QStringLiteral("op"), QStringLiteral("method")}, {QStringLiteral("method"), QStringLiteral("EjecutarSQL")},
          {QStringLiteral("args"), QCborArray{QCborArray{sql, QStringLiteral("X"), 0, QStringLiteral("M")}}}},
         sql.toUtf8());
    // Only a committed change can have reached company 2's rows (most inputs are refused first).
    if (scratch.written()) {
        if (companyTwo() != before)
            std::abort();
        scratch.wrote();
    }
    return 0;
}
