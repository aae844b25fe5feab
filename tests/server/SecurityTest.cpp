/*
 * Exercises the server's access rules through its own protocol: sessions, malformed requests, SQL
 * sent by clients, stored passwords, user and company rights, and the audit table. A test logs in
 * as one or more demo users, sends a request that must be refused, and then reads the data again
 * to show that nothing changed. The second step matters because an error answer alone would not
 * prove that a write was stopped. Requests go through the typed client where it can express them,
 * and as hand-made CBOR maps where it cannot.
 */
#include "ServerTest.h"

#include "rtl/Exception.h"

namespace {

using rpc::FieldType;
using rtl::Variant;
using rtl::VariantList;

// Helpers for the tests below. The ones that try a write turn their outcome into a text, empty
// when the server accepted it, so that a refusal can be checked in one expression.
class Security : public ServerTest {
protected:
    // Builds an open request by hand, so a test can look at the whole answer, its error and the
    // absence of rows, and can put in a session of its choice.
    static QCborMap openRequest(const QString &provider, const QString &sql)
    {
        return {{QStringLiteral("op"), QStringLiteral("open")}, {QStringLiteral("provider"), provider}, {QStringLiteral("sql"), sql}};
    }
    // Counts through an ordinary open request, and so by way of the server under test rather than
    // straight from the database.
    static qint64 count(rpc::Client &client, const QString &table)
    {
        return client.open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT COUNT(*) FROM ") + table).rows[0][0].toInt();
    }
    // A refusal may come as a rejected change in the reply or as an exception for the whole
    // request; both end up as the message returned here. Only one change is sent, so the first
    // rejection is the one that counts.
    static QString applyError(rpc::Client &client, const QString &provider, const QString &sql, const rpc::Change &change)
    {
        try {
            const auto rejected = client.apply(provider, sql, {change});
            return rejected.isEmpty() ? QString() : rejected[0].message;
        } catch (const rtl::Exception &e) {
            return e.message();
        }
    }
    static QString executeSql(rpc::Client &client, const QString &statement)
    {
        // The second and third arguments are empty places for the method's answers; the third
        // holds the error text after the call.
        VariantList args{Variant(VariantList{statement, QStringLiteral("X"), rtl::DateTime::now(), QStringLiteral("M")}), Variant(), Variant()};
        const qint64 code = call(client, "EjecutarSQL", args).toInt();
        // The method reports success as 1. Any other code is a refusal, and its text is returned.
        return code == 1 ? QString() : rtl::VarToStr(args[2]);
    }
};

TEST_F(Security, NothingWithoutAValidSession)
{
    // This client has not logged in, so it has no session to send.
    auto anonymous = server->client();
    const QCborMap request = openRequest(QStringLiteral("DtsPNmVelso"), QStringLiteral("SELECT * FROM NM_VELSO"));
    EXPECT_FALSE(errorOf(raw(*anonymous, request)).isEmpty());
    QCborMap forged = request;
    // A session the server never issued must be treated like none at all.
    forged[QStringLiteral("session")] = QStringLiteral("0123456789abcdef");
    EXPECT_FALSE(errorOf(raw(*anonymous, forged)).isEmpty());
    // Methods are refused before their arguments matter: the list is empty, and the answer must
    // carry an error and no result.
    for (const char *method : {"BuscarFechaServidor", "EjecutarSQL", "EnviaEmail", "Generic"}) {
        const QCborMap answer = raw(*anonymous, {{QStringLiteral("op"), QStringLiteral("method")},
                                                 {QStringLiteral("method"), QString::fromLatin1(method)},
                                                 {QStringLiteral("args"), QCborArray{}}});
        EXPECT_FALSE(errorOf(answer).isEmpty()) << method;
        EXPECT_FALSE(answer.contains(QStringLiteral("result"))) << method;
    }
    EXPECT_FALSE(errorOf(raw(*anonymous, QCborMap{})).isEmpty());
    // These bytes go out through post(), since raw() takes only a map. The answer must still be a
    // proper CBOR map with an error in it.
    EXPECT_FALSE(QCborValue::fromCbor(anonymous->post("not cbor")).toMap().value(QStringLiteral("error")).toString().isEmpty());
}

TEST_F(Security, MalformedRequestsAnswerErrorsAndTheServerGoesOn)
{
    auto admin = server->login();
    // Two hundred arrays wrapped around an empty one, to try how the server reads deeply nested
    // arguments.
    QCborArray deep;
    for (int i = 0; i < 200; ++i)
        deep = QCborArray{deep};
    // The token is written into the requests by hand, so that they get past the session check and
    // reach the code that reads the malformed part.
    const QString token = admin.session;
    // Each request breaks one expectation: a provider that is a number, an unknown parameter type,
    // an unknown kind of change, an original with names but no values, numbers as the login's
    // arguments, arguments that are not an array, deep nesting, and an unknown CBOR tag. The login
    // needs no session and is sent without one.
    const QCborMap requests[] = {
        {{QStringLiteral("op"), QStringLiteral("open")}, {QStringLiteral("provider"), 7}, {QStringLiteral("session"), token}},
        {{QStringLiteral("op"), QStringLiteral("open")}, {QStringLiteral("provider"), QStringLiteral("DtsPTemporal")},
         {QStringLiteral("sql"), QStringLiteral("SELECT 1")}, {QStringLiteral("params"), QCborArray{QCborMap{{QStringLiteral("type"), QStringLiteral("money")}}}},
         {QStringLiteral("session"), token}},
        {{QStringLiteral("op"), QStringLiteral("apply")}, {QStringLiteral("provider"), QStringLiteral("DtsPNmVelso")},
         {QStringLiteral("delta"), QCborArray{QCborMap{{QStringLiteral("kind"), QStringLiteral("merge")}}}}, {QStringLiteral("session"), token}},
        {{QStringLiteral("op"), QStringLiteral("apply")}, {QStringLiteral("provider"), QStringLiteral("DtsPNmVelso")},
         {QStringLiteral("delta"), QCborArray{QCborMap{{QStringLiteral("kind"), QStringLiteral("delete")},
                                                       {QStringLiteral("original"), QCborMap{{QStringLiteral("names"), QCborArray{QStringLiteral("COD_EMPR")}}}}}}},
         {QStringLiteral("session"), token}},
        {{QStringLiteral("op"), QStringLiteral("method")}, {QStringLiteral("method"), QStringLiteral("ProgramLogin")},
         {QStringLiteral("args"), QCborArray{QCborArray{1, 2}}}},
        {{QStringLiteral("op"), QStringLiteral("method")}, {QStringLiteral("method"), QStringLiteral("EjecutarSQL")},
         {QStringLiteral("args"), QStringLiteral("not an array")}, {QStringLiteral("session"), token}},
        {{QStringLiteral("op"), QStringLiteral("method")}, {QStringLiteral("method"), QStringLiteral("Generic")},
         {QStringLiteral("args"), QCborArray{deep}}, {QStringLiteral("session"), token}},
        {{QStringLiteral("op"), QStringLiteral("method")}, {QStringLiteral("method"), QStringLiteral("AsignaEmpresa")},
         {QStringLiteral("args"), QCborArray{QCborValue(QCborTag(99), 1)}}, {QStringLiteral("session"), token}},
    };
    // Only an answer is demanded here, whatever it says; a dropped connection or a stopped server
    // would give an empty map.
    for (const QCborMap &request : requests)
        EXPECT_FALSE(raw(*admin.client, request).isEmpty()) << QCborValue(request).toDiagnosticNotation().toStdString();
    rtl::VariantList none;
    // An ordinary call after all the malformed ones shows that the server, and this session with
    // it, still works.
    EXPECT_EQ(call(*admin.client, "BuscarFechaServidor", none).type(), rtl::VarType::DateTime);
}

TEST_F(Security, OpenRunsOneReadOnlyStatement)
{
    auto admin = server->login();
    const qint64 before = count(*admin.client, QStringLiteral("NM_VELSO"));
    // These fall into groups: writes, alone or behind a SELECT; reads of the internal tables, one
    // of them in lower case inside a subquery; functions that run a query given as text, where the
    // table name is joined from two pieces; a call that would lift the read-only setting; and a
    // table name written with a Unicode escape. A check that merely searched the text for a table
    // name would miss the last kinds.
    const char *hostile[] = {
        "SELECT 1; DELETE FROM NM_VELSO",
        "DELETE FROM NM_VELSO",
        "UPDATE NM_VELSO SET EST_DDJJ = 'X'",
        "INSERT INTO GN_LOGBO (LOG_TIPO, LOG_USUA, LOG_FECH) VALUES ('D', 'ADMIN', '2024-01-01')",
        "SELECT * FROM PV_CLAVE",
        "SELECT * FROM PV_SESSI",
        "SELECT * FROM NM_VELSO WHERE COD_EMPL IN (SELECT 1 FROM pv_clave)",
        "DROP TABLE NM_VELSO",
        "SELECT query_to_xml('SELECT * FROM P' || 'V_CLAVE', true, false, '')",
        "SELECT * FROM ts_stat('SELECT to_tsvector(COD_USUA) FROM P' || 'V_SESSI')",
        "SELECT pg_catalog.set_config('transaction_read_only', 'off', true)",
        "SELECT * FROM U&\"\\0050V_CLAVE\"",
    };
    for (const char *sql : hostile) {
        const QCborMap answer = raw(*admin.client, openRequest(QStringLiteral("DtsPTemporal"), QString::fromLatin1(sql)));
        EXPECT_FALSE(errorOf(answer).isEmpty()) << sql;
        // An error must not come with data: the answer may not contain rows beside it.
        EXPECT_FALSE(answer.contains(QStringLiteral("rows"))) << sql;
    }
    EXPECT_EQ(count(*admin.client, QStringLiteral("NM_VELSO")), before);
    // The INSERT in the list must have left no row. The check expects the audit table to be empty,
    // so it relies on no earlier test having stored an audit row on this server.
    EXPECT_EQ(count(*admin.client, QStringLiteral("GN_LOGBO")), 0);
}

// A second statement is refused, whether or not it could run; a trailing comment is no statement.
TEST_F(Security, OpenRefusesASecondStatement)
{
    auto admin = server->login();
    const qint64 before = count(*admin.client, QStringLiteral("NM_VELSO"));
    // The second pair is harmless in itself, which shows that the rule is about the number of
    // statements and not about what they do.
    for (const char *sql : {"SELECT 1; DELETE FROM NM_VELSO", "SELECT 1; SELECT 2"}) {
        const QCborMap answer = raw(*admin.client, openRequest(QStringLiteral("DtsPTemporal"), QString::fromLatin1(sql)));
        EXPECT_FALSE(errorOf(answer).isEmpty()) << sql;
        EXPECT_FALSE(answer.contains(QStringLiteral("rows"))) << sql;
    }
    // The semicolon here is followed only by a comment, so this is still one statement and must be
    // accepted.
    const QCborMap comment = raw(*admin.client, openRequest(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT 1; -- done\n")));
    EXPECT_TRUE(errorOf(comment).isEmpty()) << errorOf(comment).toStdString();
    EXPECT_EQ(count(*admin.client, QStringLiteral("NM_VELSO")), before);
}

TEST_F(Security, PasswordsNeverLeaveTheServer)
{
    auto admin = server->login();
    // The accented letter also shows that the value comes back unchanged through storage and
    // protocol.
    VariantList args{QStringLiteral("buzón-secreto")};
    call(*admin.client, "GuardarClaveCorreo", args);
    const QString sql = QStringLiteral("SELECT * FROM GN_USUAR ORDER BY COD_USUA");
    // The same query is run by two users: the one who stored the mailbox password, and another who
    // must not see it.
    const rpc::OpenResult own = admin.client->open(QStringLiteral("DtsPTemporal"), sql);
    auto other = server->login(QStringLiteral("SUPERV"));
    const rpc::OpenResult foreign = other.client->open(QStringLiteral("DtsPTemporal"), sql);
    // The column is found by name, because SELECT * fixes no position. If it is missing, the index
    // stays at -1 and the assertion stops the test before it is used.
    int mailbox = -1;
    for (int i = 0; i < own.fields.size(); ++i)
        if (own.fields[i].name == QLatin1String("PAS_MBOX"))
            mailbox = i;
    ASSERT_GE(mailbox, 0);
    EXPECT_EQ(own.rows[0][mailbox].toString(), QStringLiteral("buzón-secreto")); // ADMIN sorts first
    // The first row is ADMIN's here too, by the same ordering, but for SUPERV its mailbox password
    // must read as empty.
    EXPECT_EQ(rtl::VarToStr(foreign.rows[0][mailbox]), QString());
    // An Argon2 hash in its usual encoded form names the algorithm, so this text in any cell would
    // mean that a login hash had been sent.
    for (const auto &row : own.rows)
        for (const Variant &v : row)
            EXPECT_FALSE(rtl::VarToStr(v).contains(QStringLiteral("argon2")));
    // The log must hold neither password, nor the session token, which would let whoever reads it
    // act as that user.
    const QString log = server->log();
    EXPECT_FALSE(log.contains(testsupport::TestServer::demoPassword()));
    EXPECT_FALSE(log.contains(QStringLiteral("buzón-secreto")));
    EXPECT_FALSE(log.contains(admin.session));
}

TEST_F(Security, ApplyKeepsToTheProviderTableAndTheUserRights)
{
    auto admin = server->login();
    auto reader = server->login(QStringLiteral("CONSUL"));
    auto auditor = server->login(QStringLiteral("AUDITOR"));
    const QString declarations = QStringLiteral("SELECT * FROM NM_VELSO");
    const rpc::OpenResult rows = admin.client->open(QStringLiteral("DtsPNmVelso"), declarations);
    // A change carries the row as it was read. Taking it from real data makes sure that a refusal
    // comes from the rights and not from a row that does not match.
    rpc::Record first;
    for (int i = 0; i < rows.fields.size(); ++i)
        first.append({rows.fields[i].name, rows.rows[0][i]});
    const rpc::Change edit{rpc::ChangeKind::Modify, first, {{QStringLiteral("EST_DDJJ"), QStringLiteral("E")}}};
    const rpc::Change remove{rpc::ChangeKind::Delete, first, {}};
    // Would give CONSUL an S in each of the nine places of the rights text; the last check
    // compares against this.
    const rpc::Change grant{rpc::ChangeKind::Modify,
                            {{QStringLiteral("COD_USUA"), QStringLiteral("CONSUL")}, {QStringLiteral("COD_EMPR"), 1}},
                            {{QStringLiteral("DER_USUA"), QStringLiteral("SSSSSSSSS")}}};
    // The client is held by reference, so the cases work with the sessions opened above, which
    // must outlive the array.
    const struct {
        const char *name;
        rpc::Client &client;
        const char *provider;
        QString sql;
        rpc::Change change;
    } refused[] = {
        {"reader edits", *reader.client, "DtsPNmVelso", declarations, edit},
        {"reader deletes", *reader.client, "DtsPNmVelso", declarations, remove},
        {"auditor edits", *auditor.client, "DtsPNmVelso", declarations, edit},
        {"read-only provider", *admin.client, "DtsPNmContr", QStringLiteral("SELECT * FROM NM_CONTR"), edit},
        {"own rights through the temporal provider", *reader.client, "DtsPTemporal", QStringLiteral("SELECT * FROM GN_UEMPR"), grant},
        {"rights through their provider", *admin.client, "DtsPGnUempr", QStringLiteral("SELECT * FROM GN_UEMPR"), grant},
        {"session table", *admin.client, "DtsPTemporal", QStringLiteral("SELECT * FROM PV_SESSI"), grant},
    };
    // The cases cover both sides of the rule: users without the right on a table that can be
    // written, and an administrator on tables that these providers do not write.
    for (const auto &c : refused)
        EXPECT_FALSE(applyError(c.client, QString::fromLatin1(c.provider), c.sql, c.change).isEmpty()) << c.name;
    const rpc::OpenResult after = admin.client->open(QStringLiteral("DtsPNmVelso"), declarations);
    // The whole result is compared, so a change to some other row or column would show as well.
    EXPECT_TRUE(after.rows == rows.rows);
    const rpc::OpenResult rights = reader.client->open(QStringLiteral("DtsPGnUempr"),
                                                       QStringLiteral("SELECT DER_USUA FROM GN_UEMPR WHERE COD_USUA = 'CONSUL'"));
    // The rights text must be the one the demo data gave, with S only in the fourth and fifth
    // places.
    EXPECT_EQ(rights.rows[0][0].toString(), QStringLiteral("NNNSSNNNN"));
}

TEST_F(Security, CompanyScopeOfTheSession)
{
    auto reader = server->login(QStringLiteral("CONSUL"));
    VariantList other{Variant(VariantList{2})};
    // CONSUL may not take company 2, and the call must fail instead of leaving the session where
    // it was without a word.
    EXPECT_THROW(call(*reader.client, "AsignaEmpresa", other), rtl::Exception);

    auto supervisor = server->login(QStringLiteral("SUPERV"));
    VariantList first{Variant(VariantList{1})};
    // SUPERV can work in company 2 as well, as a later test does, but this session has chosen
    // company 1.
    call(*supervisor.client, "AsignaEmpresa", first);
    const rpc::Record row{{QStringLiteral("COD_EMPR"), 2}, {QStringLiteral("COD_EMPL"), 43456789.0},
                          {QStringLiteral("NRO_CONT"), QStringLiteral("C2-009")}, {QStringLiteral("OPO_ENTR"), QStringLiteral("I")},
                          {QStringLiteral("FEC_ACAR"), rtl::DateTime::encode(2025, 1, 6)}};
    // The row names company 2, so the insert must be refused even though the table is one that
    // this provider writes.
    EXPECT_FALSE(applyError(*supervisor.client, QStringLiteral("DtsPNmVelso"), QStringLiteral("SELECT * FROM NM_VELSO"),
                            {rpc::ChangeKind::Insert, {}, row})
                     .isEmpty());
}

TEST_F(Security, AuditRowsAreInsertOnlyAndCarryTheSessionUser)
{
    auto admin = server->login();
    const QString sql = QStringLiteral("SELECT * FROM GN_LOGBO");
    const rpc::Record row{{QStringLiteral("LOG_TIPO"), QStringLiteral("D")}, {QStringLiteral("LOG_USUA"), QStringLiteral("ADMIN")},
                          {QStringLiteral("LOG_FECH"), rtl::DateTime::now()}, {QStringLiteral("LOG_TABL"), QStringLiteral("NM_VELSO")}};
    // The insert has to succeed, or the refusals below would have no stored row to work on.
    ASSERT_TRUE(applyError(*admin.client, QStringLiteral("DtsPTemporal"), sql, {rpc::ChangeKind::Insert, {}, row}).isEmpty());
    const rpc::OpenResult stored = admin.client->open(QStringLiteral("DtsPTemporal"), sql);
    // The original is copied from the stored row, with whatever values the server gave it, so edit
    // and delete point at a row that exists.
    rpc::Record original;
    for (int i = 0; i < stored.fields.size(); ++i)
        original.append({stored.fields[i].name, stored.rows[0][i]});
    const struct {
        const char *name;
        rpc::Change change;
    } refused[] = {
        {"edit", {rpc::ChangeKind::Modify, original, {{QStringLiteral("LOG_REGI"), QStringLiteral("borrado")}}}},
        {"delete", {rpc::ChangeKind::Delete, original, {}}},
    };
    // Each change is tried through the general provider and through the table's own, since closing
    // one way would not close the other.
    for (const auto &c : refused) {
        EXPECT_FALSE(applyError(*admin.client, QStringLiteral("DtsPTemporal"), sql, c.change).isEmpty()) << c.name;
        EXPECT_FALSE(applyError(*admin.client, QStringLiteral("DtsPGnLogbo"), sql, c.change).isEmpty()) << c.name;
    }
    // The third way to the table is a plain statement. It has a condition because a DELETE without
    // one is refused for that reason alone.
    EXPECT_FALSE(executeSql(*admin.client, QStringLiteral("DELETE FROM GN_LOGBO WHERE 1 = 1")).isEmpty());
    // Exactly the row inserted above remains. Like the zero count in an earlier test, this needs a
    // server without other audit rows.
    EXPECT_EQ(count(*admin.client, QStringLiteral("GN_LOGBO")), 1);
}

// Who, when, which number and which company an audit row has is the server's to say.
TEST_F(Security, AuditRowsAreStampedByTheServer)
{
    // A server of its own, because the test counts the audit rows exactly and stores two more.
    testsupport::TestServer own;
    PRAVEL_REQUIRE_SERVER(&own);
    auto admin = own.login();
    VariantList first{Variant(VariantList{1})};
    call(*admin.client, "AsignaEmpresa", first);
    const QString sql = QStringLiteral("SELECT * FROM GN_LOGBO");
    // Every value that the server should decide is given wrongly here: another user, an old date,
    // a chosen number, and company 2 while the session is in company 1.
    const rpc::Record forged{{QStringLiteral("LOG_TIPO"), QStringLiteral("E")}, {QStringLiteral("LOG_USUA"), QStringLiteral("SUPERV")},
                             {QStringLiteral("LOG_FECH"), rtl::DateTime(36526.0)}, {QStringLiteral("LOG_TABL"), QStringLiteral("NM_VELSO")},
                             {QStringLiteral("LOG_CONS"), 777}, {QStringLiteral("COD_EMPR"), 2}};
    ASSERT_EQ(applyError(*admin.client, QStringLiteral("DtsPTemporal"), sql, {rpc::ChangeKind::Insert, {}, forged}), QString());
    // Sent twice on purpose: if the number came from the client, both rows would carry 777.
    ASSERT_EQ(applyError(*admin.client, QStringLiteral("DtsPTemporal"), sql, {rpc::ChangeKind::Insert, {}, forged}), QString());
    const rpc::OpenResult rows = admin.client->open(
        QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT LOG_USUA, LOG_FECH, LOG_CONS, COD_EMPR FROM GN_LOGBO ORDER BY LOG_CONS"));
    ASSERT_EQ(rows.rows.size(), 2);
    for (const auto &row : rows.rows) {
        EXPECT_EQ(row[0].toString(), QStringLiteral("ADMIN"));
        // Dates are counted in days, so 0.01 allows about 14 minutes between the insert and this
        // check.
        EXPECT_LT(std::abs(row[1].toDateTime().days() - rtl::DateTime::now().days()), 0.01);
        EXPECT_NE(row[2].toInt(), 777);
        // The company is the one the session chose, not the 2 in the row.
        EXPECT_EQ(row[3].toInt(), 1);
    }
    // Without a write right in the company there is nothing to audit.
    auto reader = own.login(QStringLiteral("CONSUL"));
    // CONSUL and AUDITOR are each refused, one through the general provider and the other through
    // the table's own.
    EXPECT_FALSE(applyError(*reader.client, QStringLiteral("DtsPTemporal"), sql, {rpc::ChangeKind::Insert, {}, forged}).isEmpty());
    auto auditor = own.login(QStringLiteral("AUDITOR"));
    EXPECT_FALSE(applyError(*auditor.client, QStringLiteral("DtsPGnLogbo"), sql, {rpc::ChangeKind::Insert, {}, forged}).isEmpty());
}

TEST_F(Security, ExecuteSqlIsOneWriteOfOneTableWithinTheGroupRights)
{
    auto admin = server->login();
    auto supervisor = server->login(QStringLiteral("SUPERV")); // company 1: every group right
    VariantList second{Variant(VariantList{2})};
    call(*supervisor.client, "AsignaEmpresa", second);         // company 2: no group update
    auto reader = server->login(QStringLiteral("CONSUL"));
    const qint64 before = count(*admin.client, QStringLiteral("NM_VELSO"));
    // Each statement breaks one rule: who may run it, how many statements it has, what kind it is,
    // whether it has a condition, or which tables it touches. The one with the odd parentheses
    // would close a condition wrapped around it and add one that holds for every row. The last
    // writes an ordinary table but reads the password table in a subquery.
    const struct {
        const char *name;
        rpc::Client &client;
        const char *statement;
    } refused[] = {
        {"no group rights", *reader.client, "DELETE FROM NM_VELSO WHERE COD_EMPR = 1"},
        {"no group update in company 2", *supervisor.client, "UPDATE NM_VELSO SET EST_DDJJ = 'E' WHERE COD_EMPR = 2"},
        {"second statement", *admin.client, "UPDATE NM_VELSO SET EST_DDJJ = 'E' WHERE COD_EMPR = 1; DELETE FROM NM_VELSO WHERE 1 = 1"},
        {"a select", *admin.client, "SELECT * FROM NM_VELSO"},
        {"no condition", *admin.client, "DELETE FROM NM_VELSO"},
        {"escaping the company scope", *admin.client, "DELETE FROM NM_VELSO WHERE 1 = 0) OR (1 = 1"},
        {"rights table", *admin.client, "UPDATE GN_UEMPR SET DER_USUA = 'SSSSSSSSS' WHERE COD_USUA = 'CONSUL'"},
        {"internal table", *admin.client, "DELETE FROM PV_SESSI WHERE 1 = 1"},
        {"reading secrets", *admin.client, "UPDATE NM_VELSO SET NRO_CONT = (SELECT HAS_CLAV FROM PV_CLAVE LIMIT 1) WHERE COD_EMPR = 1"},
    };
    for (const auto &c : refused)
        EXPECT_FALSE(executeSql(c.client, QString::fromLatin1(c.statement)).isEmpty()) << c.name;
    // The count covers the deletes, including the one that follows a valid update in the same
    // text.
    EXPECT_EQ(count(*admin.client, QStringLiteral("NM_VELSO")), before);
    const rpc::OpenResult states = admin.client->open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT DISTINCT EST_DDJJ FROM NM_VELSO WHERE COD_EMPR = 1 AND EST_DDJJ = 'E'"));
    // Finds an update that ran after all: no declaration of company 1 may have state E. It also
    // shows that a refused pair of statements does not leave its first half done.
    EXPECT_TRUE(states.rows.isEmpty());
}

} // namespace
