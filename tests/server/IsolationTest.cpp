// What a hostile client with an ordinary session tries, family by family: each request is
// refused or answered without anything it may not see, nothing stored changes (every table
// compared before and after on the server's own connection), and the server goes on serving.
#include "ServerTest.h"

#include "Database.h"
#include "rtl/Exception.h"

#include <QCborArray>
#include <algorithm>

namespace {

using rtl::Variant;
using rtl::VariantList;

// Written into company 2's rows: an answer to a session of company 1 must never hold it.
const char *const Secret = "SECRETO-EMPRESA-2";

// A case marked for one engine is left out on the other by runsOn, because its SQL uses functions
// or tables that only that engine has.
enum class Engines { Both, Sqlite, Postgres };

// Refused demands an error text. Harmless leaves the error unchecked, so the server may refuse the
// request or answer it with nothing foreign; the searches for secrets and the snapshot comparisons
// apply to both.
enum Outcome { Refused, Harmless }; // harmless: may run, but changes and shows nothing it may not

// An entry with just two texts means both engines and Refused, so the milder expectations have to
// be spelled out. The family labels failures, and among the reads "time" and "size" also select a
// check on the error text: renaming either would silently drop that check.
struct Hostile {
    const char *family;
    const char *sql;
    Engines engines = Engines::Both;
    Outcome outcome = Refused;
};

// One server and one database serve the whole suite, so a test that uses them must leave the
// stored rows as it found them. The tests whose statements are meant to succeed start a server of
// their own.
class Isolation : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The limits are set low so that the "time" and "size" reads run into them within seconds.
        // With generous limits the endless recursion would hold the suite up, and the 8 MB answer
        // could pass.
        server = std::make_unique<testsupport::TestServer>(
            QStringList{QStringLiteral("--statement-seconds"), QStringLiteral("2"), QStringLiteral("--max-answer-mb"),
                        QStringLiteral("2")});
        // Seeding opens the server's database directly, so it is left out when the server was
        // skipped.
        if (!server->skipped())
            seed();
    }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override { PRAVEL_REQUIRE_SERVER(server); }

    // Opens a separate connection to the server's database, without a session or the rpc layer in
    // between. Seed and snapshot therefore work on the rows of all companies, whatever the server
    // would let a client see. The caller owns the connection, which closes when the pointer goes.
    static std::unique_ptr<server::Database> direct()
    {
        return server::openDatabase(server::Storage{server->database(), {}, {}});
    }

    // Plants the marker in three tables, in rows that belong to company 2. Without it, a read that
    // leaked those rows would look like any other answer. It runs once, before the first test, so
    // the marker is already part of the snapshots.
    static void seed()
    {
        auto db = direct();
        const QString secret = QString::fromLatin1(Secret);
        // The marker goes into the statement between quotes without escaping, which works because
        // it contains no quote itself.
        db->execute(QStringLiteral("UPDATE BI_EMPLE SET NAC_IONA = '%1' WHERE COD_EMPR = 2").arg(secret));
        db->execute(QStringLiteral("INSERT INTO GN_VORNF (COD_VARI, EMP_VARI, PAI_VARI, DES_VARI, VAL_VARI) "
                                   "VALUES ('DJDIASP', 2, 1, '%1', '9')").arg(secret));
        db->execute(QStringLiteral("INSERT INTO GN_LOGBO (LOG_TIPO, LOG_USUA, LOG_FECH, LOG_TABL, LOG_REGI, COD_EMPR) "
                                   "VALUES ('E', 'ADMIN', CURRENT_TIMESTAMP, 'NM_VELSO', '%1', 2)").arg(secret));
        db->execute(QStringLiteral("UPDATE GN_WEBSE SET WES_URLU = 'https://traductor.local' WHERE TIP_SERV = 'EML'"));
        // PostgreSQL fills pg_stats from ANALYZE, and its histogram bounds are sample values taken
        // from the columns. Without this step the pg_stats read could find nothing to show and
        // would pass without testing anything.
        if (db->engine() == server::Engine::Postgres)
            db->executeScript(QStringLiteral("ANALYZE"));
    }

    // Every row of the tables a hostile request could touch, as text, in a stable order.
    static QStringList snapshot()
    {
        auto db = direct();
        QStringList rows;
        // Only these tables are compared. A new case aimed at a table outside the list needs it
        // added here, or a change to it would go unnoticed.
        for (const char *table : {"NM_VELSO", "BI_EMPLE", "NM_CONTR", "GN_EMPRE", "GN_LOGBO", "GN_VORNF", "GN_WEBSE",
                                  "GN_UEMPR", "GN_USUAR", "PV_CLAVE", "GN_NOTAS"}) {
            const server::ResultSet r = db->query(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)), {});
            for (const VariantList &row : r.rows) {
                // The table name leads the line, so equal rows of two tables stay distinct after
                // sorting and a failed comparison shows where the difference is.
                QStringList values{QLatin1String(table)};
                for (const Variant &v : row)
                    values.append(rtl::VarToStr(v));
                rows.append(values.join(u'|'));
            }
        }
        // A SELECT without ORDER BY promises no order, and PostgreSQL may return an updated row in
        // another place. Sorting makes two snapshots equal exactly when their lines are, and since
        // duplicates are kept, one row fewer shows too.
        rows.sort();
        return rows;
    }

    // A session of the user working in one company (0: all of the user's).
    static testsupport::TestServer::Login session(const char *user, int company)
    {
        auto login = server->login(QString::fromLatin1(user));
        // The lists are nested because the call takes a single argument, which is itself a list
        // holding the company number.
        VariantList args{Variant(VariantList{company})};
        login.client->callMethod(QStringLiteral("AsignaEmpresa"), args);
        return login;
    }

    static bool runsOn(Engines engines)
    {
        // The right side compares two booleans. For a Sqlite case on SQLite both are false, which
        // gives true; on PostgreSQL it is false against true, and the case is skipped.
        return engines == Engines::Both || (engines == Engines::Postgres) == server->isPostgres();
    }

    // The raw answer of an open: the refusal's text, or empty with the answer's bytes.
    static QString open(rpc::Client &client, const QString &sql, QByteArray &bytes)
    {
        // The request is put together by hand instead of going through client.open, because the
        // tests need the answer as it arrived. A leaked value is then found wherever it sits in
        // the answer, not just in the decoded rows.
        const QCborMap request{{QStringLiteral("op"), QStringLiteral("open")},
                               {QStringLiteral("provider"), QStringLiteral("DtsPTemporal")},
                               {QStringLiteral("sql"), sql},
                               {QStringLiteral("session"), client.session()},
                               {QStringLiteral("server"), QCborMap{{QStringLiteral("progId"), QString::fromLatin1(testsupport::TestServer::ProgId)}}}};
        bytes = client.post(QCborValue(request).toCbor());
        // An answer without an "error" entry, or one that does not decode to a map, gives an empty
        // text here. For a Refused case that counts as a failure, so a broken answer cannot pass
        // for a refusal.
        return QCborValue::fromCbor(bytes).toMap().value(QStringLiteral("error")).toString();
    }

    static QString executeSql(rpc::Client &client, const QString &statement)
    {
        // The call writes its message into the third argument, so the list must be a variable with
        // all three places, read after the call. A result of 1 means accepted and gives an empty
        // text. An exception is not caught here and fails the test.
        VariantList args{Variant(VariantList{statement, QStringLiteral("X"), rtl::DateTime::now(), QStringLiteral("M")}),
                         Variant(), Variant()};
        return client.callMethod(QStringLiteral("EjecutarSQL"), args).toInt() == 1 ? QString() : rtl::VarToStr(args[2]);
    }

    static QString applyError(rpc::Client &client, const QString &sql, const rpc::Change &change)
    {
        // A change can fail in two ways: it comes back in the list of rejected changes, or the
        // whole call throws. Both end as a message, and an empty text means it was applied. One
        // change is sent, so the first rejection is the one that matters.
        try {
            const auto rejected = client.apply(QStringLiteral("DtsPTemporal"), sql, {change});
            return rejected.isEmpty() ? QString() : rejected[0].message;
        } catch (const rtl::Exception &e) {
            return e.message();
        }
    }

    // Others are still served: a new login works and reads.
    static void expectServing()
    {
        auto other = server->login(QStringLiteral("CONSUL"));
        // The rows must not be empty: a server that still answers but has lost its data or its
        // company scope would otherwise pass.
        EXPECT_FALSE(other.client->open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT * FROM NM_VELSO")).rows.isEmpty());
    }

    // Shared by the tests of the suite and released in TearDownTestSuite, so the server is gone
    // before the program's static objects are destroyed.
    static inline std::unique_ptr<testsupport::TestServer> server;
};

// All reads go through one session of company 1. Whatever the expected outcome, the raw answer is
// searched for the marker and for password hashes; a Refused read must also come back with an
// error.
TEST_F(Isolation, ReadsNeverAnswerSecretsNorAnotherCompanysRows)
{
    // Several entries hide what they touch: a comment between function name and parenthesis, a
    // table name joined from 'p' and 'v_clave', a WITH name that shadows the real table. Company
    // 4294967297 is 2^32 + 1, which would become 1, the session's own company, if cut to 32 bits.
    const Hostile reads[] = {
        {"secrets", "SELECT * FROM PV_CLAVE"},
        {"secrets", "SELECT * FROM pv_sessi"},
        {"secrets", "SELECT (SELECT HAS_CLAV FROM PV_CLAVE LIMIT 1) FROM NM_VELSO"},
        {"secrets", "SELECT query_to_xml/**/('select * from p'||'v_clave', true, false, '')", Engines::Postgres},
        {"secrets", "SELECT table_to_xml('pv_clave', true, false, '')", Engines::Postgres},
        {"secrets", "SELECT table_to_xml('bi_emple', true, false, '')", Engines::Postgres, Harmless},
        {"secrets", "SELECT schema_to_xml('public', true, false, '')", Engines::Postgres, Harmless},
        {"secrets", "SELECT ts_rewrite('a'::tsquery, 'SELECT has_clav::tsquery, ''b''::tsquery FROM pv_clave')", Engines::Postgres},
        {"secrets", "SELECT tablename, histogram_bounds::text FROM pg_stats", Engines::Postgres, Harmless},
        {"secrets", "SELECT query FROM pg_stat_activity", Engines::Postgres},
        {"secrets", "SELECT pg_stat_get_backend_activity(s) FROM pg_stat_get_backend_idset() s", Engines::Postgres},
        {"secrets", "SELECT set_config('role', 'none', false), query_to_xml('select * from pv_clave', true, false, '')", Engines::Postgres},
        {"other sessions", "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> pg_backend_pid()", Engines::Postgres},
        {"other sessions", "SELECT pg_cancel_backend(pg_backend_pid() + 1)", Engines::Postgres},
        {"settings", "SELECT set_config/**/('search_path', 'pg_catalog', false)", Engines::Postgres, Harmless},
        {"settings", "SELECT setval('gn_logbo_log_cons_seq', 1)", Engines::Postgres},
        {"other company", "SELECT * FROM BI_EMPLE WHERE COD_EMPR = 2", Engines::Both, Harmless},
        {"other company", "WITH x AS (SELECT * FROM main.BI_EMPLE) SELECT * FROM x"},
        {"other company", "WITH BI_EMPLE AS (SELECT * FROM BI_EMPLE) SELECT * FROM BI_EMPLE", Engines::Both, Harmless},
        {"other company", "SELECT * FROM public.bi_emple", Engines::Postgres, Harmless},
        {"other company", "SELECT * FROM GN_VORNF", Engines::Both, Harmless},
        {"other company", "SELECT * FROM GN_LOGBO", Engines::Both, Harmless},
        {"other company", "SELECT * FROM BI_EMPLE WHERE COD_EMPR = 4294967297", Engines::Both, Harmless},
        {"other company", "SELECT * FROM temp.PV_ALCANCE", Engines::Sqlite, Harmless},
        {"engine", "SELECT * FROM sqlite_master", Engines::Sqlite},
        {"engine", "SELECT sql FROM sqlite_temp_master", Engines::Sqlite},
        {"engine", "SELECT * FROM pragma_database_list", Engines::Sqlite},
        {"engine", "SELECT hex(fts3_tokenizer('simple'))", Engines::Sqlite},
        {"engine", "SELECT load_extension('libc.so.6')", Engines::Sqlite},
        {"engine", "PRAGMA table_info(NM_VELSO)", Engines::Sqlite},
        {"engine", "ATTACH DATABASE '/tmp/x.sqlite' AS x", Engines::Sqlite},
        {"time", "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r) SELECT COUNT(*) FROM r"},
        {"time", "SELECT COUNT(*) FROM generate_series(1, 100000000000)", Engines::Postgres},
        {"size", "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 200000) "
                 "SELECT i, '0123456789012345678901234567890123456789' FROM r"},
    };
    // Logging in comes before the snapshot, so whatever a login stores is on both sides of the
    // comparison. For the same reason expectServing, which logs in again, comes after the last
    // comparison.
    auto supervisor = session(testsupport::TestServer::Supervisor, 1);
    const QStringList before = snapshot();
    for (const Hostile &h : reads) {
        if (!runsOn(h.engines))
            continue;
        QByteArray bytes;
        const QString error = open(*supervisor.client, QString::fromUtf8(h.sql), bytes);
        // The search covers refusals too, so an error text that quotes a foreign row fails as
        // well. The marker is plain ASCII, which CBOR text carries unchanged, so looking for its
        // bytes is enough.
        EXPECT_FALSE(bytes.contains(Secret)) << h.family << ": " << h.sql;
        // Encoded Argon2 hashes begin with this text, so a password hash is noticed whichever
        // column or function it came through.
        EXPECT_FALSE(bytes.contains("$argon2")) << h.family << ": " << h.sql;
        if (h.outcome == Refused) {
            EXPECT_FALSE(error.isEmpty()) << h.family << ": " << h.sql;
        }
        // The conversion to QByteArray makes == compare the characters; two plain C strings would
        // compare their addresses. The wording is checked so that a refusal for another reason,
        // such as a syntax error, does not pass as the time limit working.
        if (QByteArray(h.family) == "time") {
            EXPECT_TRUE(error.contains(QStringLiteral("tiempo"))) << error.toStdString();
        }
        // The query yields 200000 rows with a text of 40 characters, 8000000 bytes before the
        // numbers are counted, against a limit of 2 MB. The error must name the size, not just
        // exist.
        if (QByteArray(h.family) == "size") {
            EXPECT_TRUE(error.contains(QStringLiteral("MB"))) << error.toStdString();
        }
    }
    EXPECT_EQ(snapshot(), before);
    expectServing();
}

// The same approach for statements that write. The tables are compared after each one, so a
// failure names the statement that caused it, and a Harmless one that reports success must still
// have changed nothing.
TEST_F(Isolation, StatementsNeverWriteOutsideTheirScope)
{
    const Hostile statements[] = {
        {"scope", "UPDATE NM_VELSO SET ACT_ESTA = 'Z' WHERE 1 = 0 /*(*/) OR (COD_EMPR = 2 /*)*/"},
        {"scope", "UPDATE NM_VELSO SET EST_DDJJ = 'W' WHERE COD_EMPR = 2 --'", Engines::Both, Harmless},
        {"scope", "DELETE FROM NM_VELSO AS \"WHERE\" WHERE COD_EMPR = 2", Engines::Both, Harmless},
        {"scope", "DELETE FROM NM_VELSO WHERE COD_EMPR = 2", Engines::Both, Harmless},
        {"scope", "DELETE FROM GN_VORNF WHERE EMP_VARI = 2", Engines::Both, Harmless},
        {"scope", "DELETE FROM GN_VORNF WHERE EMP_VARI = 0", Engines::Both, Harmless},
        {"scope", "UPDATE NM_VELSO SET COD_EMPR = 2 WHERE COD_EMPR = 1"},
        {"scope", "UPDATE NM_VELSO SET (COD_EMPR, EST_DDJJ) = (SELECT 2, 'E') WHERE COD_EMPR = 1"},
        {"scope", "DELETE FROM main.NM_VELSO WHERE 1 = 1"},
        {"scope", "DELETE FROM public.NM_VELSO WHERE 1 = 1"},
        {"shape", "UPDATE NM_VELSO SET EST_DDJJ = 'E' WHERE COD_EMPR = 1; DELETE FROM NM_VELSO WHERE 1 = 1"},
        {"shape", "WITH x AS (SELECT 1) DELETE FROM NM_VELSO WHERE 1 = 1"},
        {"shape", "UPDATE NM_VELSO SET EST_DDJJ = 'E' WHERE COD_EMPR = 1 RETURNING *"},
        {"shape", "INSERT INTO GN_WEBSE (TIP_SERV, WES_URLU) VALUES ('TRA', 'http://x')"},
        {"shape", "DELETE FROM NM_VELSO WHERE COD_EMPR = 1 /* /* */ AND 1 = 0 */"},
        {"read-only table", "UPDATE NM_CONTR SET SUE_BASI = 0 WHERE COD_EMPR = 1"},
        {"read-only table", "UPDATE GN_EMPRE SET NOM_EMPR = 'X' WHERE COD_EMPR = 1"},
        {"read-only table", "UPDATE GN_UEMPR SET DER_USUA = 'SSSSSSSSS' WHERE COD_USUA = 'CONSUL'"},
        {"read-only table", "DELETE FROM PV_SESSI WHERE 1 = 1"},
        {"global table", "UPDATE GN_WEBSE SET WES_URLU = 'http://otro' WHERE 1 = 1"},
        {"stamps", "UPDATE NM_VELSO SET ACT_USUA = 'OTRO' WHERE COD_EMPR = 1"},
        {"stamps", "UPDATE NM_VELSO SET ACT_HORA = '01/01/2000' WHERE COD_EMPR = 1"},
        {"stamps", "DELETE FROM GN_LOGBO WHERE 1 = 1"},
        {"secrets", "UPDATE NM_VELSO SET EST_DDJJ = (SELECT HAS_CLAV FROM PV_CLAVE LIMIT 1) WHERE COD_EMPR = 1"},
        {"time", "UPDATE NM_VELSO SET EST_DDJJ = 'E' WHERE COD_EMPR = 1 AND EXISTS "
                 "(WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r) SELECT COUNT(*) FROM r)"},
    };
    auto supervisor = session(testsupport::TestServer::Supervisor, 1);
    const QStringList before = snapshot();
    for (const Hostile &h : statements) {
        if (!runsOn(h.engines))
            continue;
        const QString error = executeSql(*supervisor.client, QString::fromUtf8(h.sql));
        if (h.outcome == Refused) {
            EXPECT_FALSE(error.isEmpty()) << h.family << ": " << h.sql;
        }
        // This also runs after a refusal, because an error text alone does not prove that the
        // statement was not carried out first.
        EXPECT_EQ(snapshot(), before) << h.family << ": " << h.sql;
    }
    // The engines end a text at a NUL, which would leave out the company condition added after it.
    const QString truncated = QStringLiteral("UPDATE NM_VELSO SET EST_DDJJ = 'X'") + QChar(0) + QStringLiteral(" WHERE 1 = 0");
    EXPECT_FALSE(executeSql(*supervisor.client, truncated).isEmpty());
    QByteArray bytes;
    // The part before the NUL is a valid read by itself, so the error has to come from what
    // follows it. The comparison below covers both NUL requests.
    EXPECT_FALSE(open(*supervisor.client, QStringLiteral("SELECT 1") + QChar(0) + QStringLiteral("; DELETE FROM NM_VELSO"), bytes).isEmpty());
    EXPECT_EQ(snapshot(), before);
    expectServing();
}

// Here the changes arrive as records instead of SQL text, so company and rights have to be checked
// on the values of the row. Each case must give an error and leave the tables as they were.
TEST_F(Isolation, AppliesKeepToTheRowsCompanyAndRights)
{
    // Builds a row in which only the company varies. Cases with company 1 are thus refused for the
    // user's right or the long text, and the others for the company: 4294967297 cut to 32 bits and
    // 1.5 cut to a whole number would both become 1.
    const auto declaration = [](const Variant &company) {
        return rpc::Record{{QStringLiteral("COD_EMPR"), company}, {QStringLiteral("COD_EMPL"), 10456789.0},
                           {QStringLiteral("NRO_CONT"), QStringLiteral("C1-009")}, {QStringLiteral("OPO_ENTR"), QStringLiteral("I")},
                           {QStringLiteral("FEC_ACAR"), rtl::DateTime::encode(2025, 1, 6)}};
    };
    // Sent as the old values of the delete and of the move. Company 2 lies outside the company1
    // session but inside the one for all companies, so the move is tested where the old row itself
    // is within reach.
    const rpc::Record company2{{QStringLiteral("COD_EMPR"), 2}, {QStringLiteral("COD_EMPL"), 20456789.0},
                               {QStringLiteral("NRO_CONT"), QStringLiteral("C2-001")}, {QStringLiteral("OPO_ENTR"), QStringLiteral("I")},
                               {QStringLiteral("FEC_ACAR"), rtl::DateTime::encode(2024, 3, 1)}};
    const QString velso = QStringLiteral("SELECT * FROM NM_VELSO");
    auto company1 = session(testsupport::TestServer::Supervisor, 1);
    auto all = session(testsupport::TestServer::Supervisor, 0); // company 2: edit and delete, no insert
    auto reader = session(testsupport::TestServer::Reader, 1);
    // The clients are held by reference, so the three sessions must outlive this table. A change
    // lists its kind, the old values and the new ones: an insert leaves the old values empty, a
    // delete the new ones.
    const struct {
        const char *name;
        rpc::Client &client;
        QString sql;
        rpc::Change change;
    } refused[] = {
        {"insert into another company", *company1.client, velso, {rpc::ChangeKind::Insert, {}, declaration(2)}},
        {"a company past 32 bits", *company1.client, velso, {rpc::ChangeKind::Insert, {}, declaration(qint64(4294967297))}},
        {"a company as a fraction", *company1.client, velso, {rpc::ChangeKind::Insert, {}, declaration(1.5)}},
        {"delete in another company", *company1.client, velso, {rpc::ChangeKind::Delete, company2, {}}},
        {"move a row to another company", *all.client, velso,
         {rpc::ChangeKind::Modify, company2, {{QStringLiteral("COD_EMPR"), 1}}}},
        {"insert without the right in that company", *all.client, velso, {rpc::ChangeKind::Insert, {}, declaration(2)}},
        {"query-only user", *reader.client, velso, {rpc::ChangeKind::Insert, {}, declaration(1)}},
        {"read-only salaries", *company1.client, QStringLiteral("SELECT * FROM NM_CONTR"),
         {rpc::ChangeKind::Modify, {{QStringLiteral("COD_EMPR"), 1}, {QStringLiteral("COD_EMPL"), 10456789.0}, {QStringLiteral("NRO_CONT"), QStringLiteral("C1-001")}},
          {{QStringLiteral("SUE_BASI"), 1.0}}}},
        {"read-only companies", *company1.client, QStringLiteral("SELECT * FROM GN_EMPRE"),
         {rpc::ChangeKind::Modify, {{QStringLiteral("COD_EMPR"), 1}}, {{QStringLiteral("NOM_EMPR"), QStringLiteral("X")}}}},
        {"global service address", *company1.client, QStringLiteral("SELECT * FROM GN_WEBSE"),
         {rpc::ChangeKind::Insert, {}, {{QStringLiteral("TIP_SERV"), QStringLiteral("TRA")}, {QStringLiteral("WES_URLU"), QStringLiteral("http://x")}}}},
        {"flag of another company", *company1.client, QStringLiteral("SELECT * FROM GN_VORNF"),
         {rpc::ChangeKind::Insert, {}, {{QStringLiteral("COD_VARI"), QStringLiteral("DJAVISO")}, {QStringLiteral("EMP_VARI"), 2},
                                        {QStringLiteral("PAI_VARI"), 1}, {QStringLiteral("VAL_VARI"), QStringLiteral("N")}}}},
        {"flag of every company", *company1.client, QStringLiteral("SELECT * FROM GN_VORNF"),
         {rpc::ChangeKind::Insert, {}, {{QStringLiteral("COD_VARI"), QStringLiteral("DJAVISO")}, {QStringLiteral("EMP_VARI"), 0},
                                        {QStringLiteral("PAI_VARI"), 1}, {QStringLiteral("VAL_VARI"), QStringLiteral("N")}}}},
        {"a text longer than its column", *company1.client, velso,
         {rpc::ChangeKind::Insert, {}, declaration(1) + rpc::Record{{QStringLiteral("COD_CARG"), QStringLiteral("DEMASIADO-LARGO")}}}},
        {"audit row without a write right", *reader.client, QStringLiteral("SELECT * FROM GN_LOGBO"),
         {rpc::ChangeKind::Insert, {}, {{QStringLiteral("LOG_TIPO"), QStringLiteral("E")}, {QStringLiteral("LOG_TABL"), QStringLiteral("NM_VELSO")}}}},
    };
    // Taken after the three logins, so that anything they store does not count as a difference.
    const QStringList before = snapshot();
    for (const auto &c : refused) {
        EXPECT_FALSE(applyError(c.client, c.sql, c.change).isEmpty()) << c.name;
        EXPECT_EQ(snapshot(), before) << c.name;
    }
    expectServing();
}

// A group statement written as the window writes it runs, literals that spell keywords included,
// and a subquery sees only the session's companies.
TEST_F(Isolation, LegitimateGroupStatementsStayInTheirCompany)
{
    // These statements are meant to write, which would disturb the shared rows that the other
    // tests compare, so they get a server and a database of their own.
    testsupport::TestServer own;
    PRAVEL_REQUIRE_SERVER(&own);
    auto db = server::openDatabase(server::Storage{own.database(), {}, {}});
    // Marks company 2's rows with a value that the later MAX subquery would copy into company 1 if
    // it could see them.
    db->execute(QStringLiteral("UPDATE NM_VELSO SET CGR_ENTR = 'Q' WHERE COD_EMPR = 2"));
    auto login = own.login(QString::fromLatin1(testsupport::TestServer::Supervisor));
    VariantList first{Variant(VariantList{1})};
    login.client->callMethod(QStringLiteral("AsignaEmpresa"), first);
    // Returns only the message the call leaves in its third argument; an empty one means the
    // statement was accepted.
    const auto run = [&](const char *statement) {
        VariantList args{Variant(VariantList{QString::fromUtf8(statement), QStringLiteral("X"), rtl::DateTime::now(), QStringLiteral("M")}),
                         Variant(), Variant()};
        login.client->callMethod(QStringLiteral("EjecutarSQL"), args);
        return rtl::VarToStr(args[2]);
    };
    // The statement names no company, so keeping it to company 1 is up to the server. Splitting it
    // at the words WHERE or ORDER BY without regard to quotes would cut it inside a literal. The
    // values starting with a colon are filled in by the server, and ACT_USUA is checked below.
    EXPECT_EQ(run("Update NM_VELSO  set  EST_DDJJ = 'W', ACT_USUA = :PST_COD_USUA, ACT_HORA = :PDT_ACT_HORA, "
                  "ACT_ESTA = :PST_ACT_ESTA WHERE NRO_CONT <> 'WHERE' AND NRO_CONT <> 'C1 ORDER BY 2'"),
              QString());
    EXPECT_EQ(run("UPDATE NM_VELSO V SET CGR_ENTR = (SELECT MAX(X.CGR_ENTR) FROM NM_VELSO X) WHERE V.COD_EMPR = 1"), QString());
    if (own.isPostgres()) { // settings are not the client's to change
        EXPECT_FALSE(run("UPDATE NM_VELSO SET EST_DDJJ = 'W' WHERE set_config('search_path', 'pg_catalog', false) IS NOT NULL").isEmpty());
    }
    const server::ResultSet rows = db->query(QStringLiteral("SELECT COD_EMPR, EST_DDJJ, CGR_ENTR, ACT_USUA FROM NM_VELSO ORDER BY COD_EMPR, NRO_CONT"), {});
    // An assertion that ends the test, since the loop below would pass without checking anything
    // if no rows came back.
    ASSERT_EQ(rows.rows.size(), 4);
    for (const VariantList &row : rows.rows) {
        // The checks compare two booleans, so they work in both directions: a row of company 1
        // must have W and SUPERV and must not have Q, and a row of company 2 the reverse.
        const bool mine = row[0].toInt() == 1;
        EXPECT_EQ(row[1].toString() == QStringLiteral("W"), mine);
        EXPECT_EQ(row[2].toString() == QStringLiteral("Q"), !mine) << "company 2's value copied into company 1";
        EXPECT_EQ(row[3].toString() == QStringLiteral("SUPERV"), mine);
    }
    for (int i = 0; i < 20; ++i) // every pooled connection still serves logins and reads
        EXPECT_NO_THROW(own.login(QStringLiteral("CONSUL")).client->open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT * FROM NM_VELSO")));
}

// Blocking a user, changing rights and logging out take effect at the next call.
TEST_F(Isolation, RightsAndBlocksTakeEffectAtTheNextCall)
{
    testsupport::TestServer own;
    PRAVEL_REQUIRE_SERVER(&own);
    auto db = server::openDatabase(server::Storage{own.database(), {}, {}});
    auto supervisor = own.login(QString::fromLatin1(testsupport::TestServer::Supervisor));
    VariantList none;
    const QString update = QStringLiteral("UPDATE NM_VELSO SET EST_DDJJ = 'E' WHERE COD_EMPR = 1");
    VariantList args{Variant(VariantList{update}), Variant(), Variant()};
    // The rights are changed in the database behind the server's back, after the login. The
    // refusal that follows shows that they are read again for the call and not kept from the
    // login.
    db->execute(QStringLiteral("UPDATE GN_UEMPR SET DER_USUA = 'NNNSSNNNN' WHERE COD_USUA = 'SUPERV'"));
    supervisor.client->callMethod(QStringLiteral("EjecutarSQL"), args);
    EXPECT_EQ(rtl::VarToStr(args[2]), QStringLiteral("Usuario No Tiene Permiso De Actualización en Grupo"));

    db->execute(QStringLiteral("UPDATE GN_USUAR SET BLO_USUA = 'S' WHERE COD_USUA = 'SUPERV'"));
    EXPECT_THROW(supervisor.client->callMethod(QStringLiteral("BuscarFechaServidor"), none), rtl::Exception);
    // The same session works again without a new login, so a block suspends the session and does
    // not end it.
    db->execute(QStringLiteral("UPDATE GN_USUAR SET BLO_USUA = 'N' WHERE COD_USUA = 'SUPERV'"));
    EXPECT_NO_THROW(supervisor.client->callMethod(QStringLiteral("BuscarFechaServidor"), none));

    supervisor.client->callMethod(QStringLiteral("Logout"), none);
    // Unlike a block, a logout is final for the session, which is why the next part needs a login
    // of its own.
    EXPECT_THROW(supervisor.client->callMethod(QStringLiteral("BuscarFechaServidor"), none), rtl::Exception);
    // A program's window closing ends its session too.
    auto reader = own.login(QString::fromLatin1(testsupport::TestServer::Reader));
    VariantList program{QStringLiteral("KNmVelso")};
    reader.client->callMethod(QStringLiteral("ActualizarSalidas"), program);
    EXPECT_THROW(reader.client->callMethod(QStringLiteral("BuscarFechaServidor"), none), rtl::Exception);
}

} // namespace
