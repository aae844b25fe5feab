/*
 * Opens statements through the server's providers and writes changes back through them, checking
 * field types, parameter handling and conflicts between users. Rows read by open serve as the old
 * values of a later apply, so a test has to read again after a write before it changes the same
 * row. The provider is told the statement in both directions, and for DtsPTemporal that statement
 * also decides which table is written. Rejected changes come back as a list of errors, while a
 * statement that cannot run raises an exception.
 */
#include "ServerTest.h"

#include "rtl/Exception.h"

#include <cmath>

namespace {

using rpc::FieldType;
using rtl::DateTime;
using rtl::Variant;
using rtl::VariantList;

// The same text is used to open and to apply. The order by employee lets the tests address rows by
// position.
const QString declarations = QStringLiteral("SELECT * FROM NM_VELSO WHERE COD_EMPR = :P_COD_EMPR ORDER BY COD_EMPL");

class Providers : public ServerTest {
protected:
    static rpc::OpenResult openDeclarations(rpc::Client &client, int company = 1)
    {
        return client.open(QStringLiteral("DtsPNmVelso"), declarations, {{QStringLiteral("P_COD_EMPR"), FieldType::SmallInt, company}});
    }
    // Gives -1 for a name that is not there. Most callers use the result as an index at once, so
    // they may ask only for fields the statement is known to return.
    static int column(const rpc::OpenResult &r, const char *name)
    {
        for (int i = 0; i < r.fields.size(); ++i)
            if (r.fields[i].name == QLatin1String(name))
                return i;
        return -1;
    }
    // Pairs all the fields of a row with their values, in the form apply expects for the old row.
    // Complete old values are what let the server notice that somebody else has changed the row
    // since it was read.
    static rpc::Record record(const rpc::OpenResult &r, int row)
    {
        rpc::Record out;
        for (int i = 0; i < r.fields.size(); ++i)
            out.append({r.fields[i].name, r.rows[row][i]});
        return out;
    }
    // Fills the three key fields, COD_EMPR, COD_EMPL and NRO_CONT, with company 1 fixed.
    // DtfNmbEmpl stands for a field that exists only on the client: an insert must succeed
    // although the record carries it.
    static rpc::Record newDeclaration(double employee, const QString &contract)
    {
        return {{QStringLiteral("ACT_USUA"), QStringLiteral("ADMIN")}, {QStringLiteral("ACT_HORA"), DateTime::now()},
                {QStringLiteral("ACT_ESTA"), QStringLiteral("A")},     {QStringLiteral("COD_EMPR"), 1},
                {QStringLiteral("COD_EMPL"), employee},                {QStringLiteral("NRO_CONT"), contract},
                {QStringLiteral("OPO_ENTR"), QStringLiteral("C")},      {QStringLiteral("EST_DDJJ"), QStringLiteral("N")},
                {QStringLiteral("FEC_ACAR"), DateTime::encode(2025, 2, 3)},
                {QStringLiteral("DtfNmbEmpl"), QStringLiteral("calculated, not stored")}};
    }
};

TEST_F(Providers, OpenGivesTypedFieldsAndRows)
{
    auto admin = server->login();
    const rpc::OpenResult r = openDeclarations(*admin.client);
    ASSERT_EQ(r.rows.size(), 2);
    // Size is given for strings only and is 0 for the other types. The three required fields here
    // are also the three key fields.
    const struct {
        const char *name;
        FieldType type;
        int size;
        bool required, key;
    } expected[] = {
        {"ACT_USUA", FieldType::String, 8, false, false}, {"COD_EMPR", FieldType::SmallInt, 0, true, true},
        {"COD_EMPL", FieldType::Float, 0, true, true},    {"NRO_CONT", FieldType::String, 12, true, true},
        {"EST_DDJJ", FieldType::String, 1, false, false}, {"FLI_PDJJ", FieldType::DateTime, 0, false, false},
    };
    for (const auto &e : expected) {
        const int i = column(r, e.name);
        // Stops before a missing field's -1 is used as an index in the next line.
        ASSERT_GE(i, 0) << e.name;
        EXPECT_EQ(r.fields[i], (rpc::FieldDef{QString::fromLatin1(e.name), e.type, e.size, e.required, e.key})) << e.name;
    }
    EXPECT_TRUE(r.rows[0][column(r, "FEC_ACAR")] == Variant(DateTime::encode(2024, 3, 1)));
    // Employee numbers are whole but travel as doubles, in line with the Float type of the field.
    EXPECT_EQ(r.rows[0][column(r, "COD_EMPL")].type(), rtl::VarType::Double);
    // A date without a value must arrive as null and not as a zero date, which would be a real
    // day.
    EXPECT_TRUE(r.rows[0][column(r, "FEC_RCGR")].isNull());
}

TEST_F(Providers, CalendarDatesAsParametersOrLiteralsInTheUserFormat)
{
    auto admin = server->login();
    const QString byParams = QStringLiteral("SELECT FEC_CALE FROM GN_CALEN WHERE (COD_EMPR = :P_COD_EMPR) AND (COD_TIPC = :P_COD_TIPC) "
                                            "AND (FEC_CALE > :P_FEC_INIC) AND (FEC_CALE <= :P_FEC_FINA) AND (INI_TIPC = 'BI') "
                                            "AND (TIP_DIAS = 'H') AND (IND_LABO = 'S')");
    // The end date is sent as text under a DateTime type and must be read day first. Read month
    // first, 01/04/2024 would be 4 January, before the start date, and no row would match.
    const rpc::OpenResult r = admin.client->open(QStringLiteral("DtsPGnCalen"), byParams,
                                                 {{QStringLiteral("P_COD_EMPR"), FieldType::SmallInt, 1},
                                                  {QStringLiteral("P_COD_TIPC"), FieldType::SmallInt, 1},
                                                  {QStringLiteral("P_FEC_INIC"), FieldType::DateTime, DateTime::encode(2024, 3, 1)},
                                                  {QStringLiteral("P_FEC_FINA"), FieldType::DateTime, QStringLiteral("01/04/2024")}});
    // March 2024 after the 1st, and 1 April: weekdays less Holy Thursday and Good Friday.
    EXPECT_EQ(r.rows.size(), 19);
    EXPECT_EQ(r.fields[0].type, FieldType::DateTime);
    // The same day-first rule applies to literals inside the statement: month first, the range
    // would run from 3 to 4 January and could not hold 19 days.
    const QString byLiterals = QStringLiteral("SELECT COUNT(*) FROM GN_CALEN WHERE COD_EMPR = 1 AND FEC_CALE > '01/03/2024' "
                                              "AND FEC_CALE <= '01/04/2024' AND IND_LABO = 'S'");
    EXPECT_EQ(admin.client->open(QStringLiteral("DtsPTemporal"), byLiterals).rows[0][0].toInt(), 19);
}

TEST_F(Providers, JoinOfContractDetailsAndUnicodeUpper)
{
    auto admin = server->login();
    const rpc::OpenResult r = admin.client->open(
        QStringLiteral("DtsPBiEmple"),
        QStringLiteral("SELECT C.COD_EMPL, E.NOM_EMPL, CG.NOM_CARG, GP.CAL_NORM FROM NM_CONTR C, BI_EMPLE E, BI_CARGO CG, NM_GPROT GP "
                       "WHERE (C.COD_EMPR = E.COD_EMPR) AND (C.COD_EMPL = E.COD_EMPL) AND (C.COD_EMPR = CG.COD_EMPR) AND "
                       "(C.COD_CARG = CG.COD_CARG) AND (C.COD_EMPR = GP.COD_EMPR) AND (C.COD_GPRO = GP.COD_GPRO) AND "
                       "(C.COD_EMPR = :P_COD_EMPR) AND (C.COD_EMPL = :P_COD_EMPL) AND (C.NRO_CONT = :P_NRO_CONT)"),
        {{QStringLiteral("P_COD_EMPR"), FieldType::SmallInt, 1},
         {QStringLiteral("P_COD_EMPL"), FieldType::Float, 10456789.0},
         {QStringLiteral("P_NRO_CONT"), FieldType::String, QStringLiteral("C1-001")}});
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][2].toString(), QStringLiteral("Gerente General"));
    // CAL_NORM comes from the fourth table of the join, so field types must be found for columns
    // of other tables than the first.
    EXPECT_EQ(r.fields[3].type, FieldType::SmallInt);
    // SQLite's built-in UPPER changes ASCII letters only, so a surname stored with a small ñ would
    // not match this pattern without Unicode folding on the server.
    const rpc::OpenResult upper = admin.client->open(
        QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT UPPER(NOM_EMPL) FROM BI_EMPLE WHERE UPPER(APE_EMPL) LIKE '%ÑAHUI%'"));
    ASSERT_EQ(upper.rows.size(), 1);
    EXPECT_EQ(upper.rows[0][0].toString(), QStringLiteral("ROSA"));
}

TEST_F(Providers, ApplyInsertsModifiesAndDeletes)
{
    auto admin = server->login();
    const QString provider = QStringLiteral("DtsPNmVelso");
    // An insert has an empty old record, a delete has an empty new one, and a modification has the
    // whole old row with just the fields that change.
    ASSERT_TRUE(admin.client->apply(provider, declarations, {{rpc::ChangeKind::Insert, {}, newDeclaration(30678912, QStringLiteral("C1-003"))}}).isEmpty());
    rpc::OpenResult r = openDeclarations(*admin.client);
    ASSERT_EQ(r.rows.size(), 3);
    // Index 2 is the last of three rows: the new employee number, 30678912, sorts after the two
    // already there.
    const int row = 2; // ordered by employee
    EXPECT_EQ(r.rows[row][column(r, "NRO_CONT")].toString(), QStringLiteral("C1-003"));
    ASSERT_TRUE(admin.client->apply(provider, declarations,
                                    {{rpc::ChangeKind::Modify, record(r, row), {{QStringLiteral("EST_DDJJ"), QStringLiteral("E")}}}})
                    .isEmpty());
    // Read again because the delete below sends the row as its old values; the earlier copy still
    // has EST_DDJJ as N and would count as a conflict.
    r = openDeclarations(*admin.client);
    EXPECT_EQ(r.rows[row][column(r, "EST_DDJJ")].toString(), QStringLiteral("E"));
    ASSERT_TRUE(admin.client->apply(provider, declarations, {{rpc::ChangeKind::Delete, record(r, row), {}}}).isEmpty());
    EXPECT_EQ(openDeclarations(*admin.client).rows.size(), 2);
}

TEST_F(Providers, ConflictingUpdateIsRejectedWithTheCurrentValues)
{
    auto first = server->login();
    auto second = server->login(QStringLiteral("SUPERV"));
    // Both clients read before either writes, so the second one's copy is out of date as soon as
    // the first apply succeeds.
    const rpc::OpenResult seenByFirst = openDeclarations(*first.client);
    const rpc::OpenResult seenBySecond = openDeclarations(*second.client);
    const QString provider = QStringLiteral("DtsPNmVelso");
    ASSERT_TRUE(first.client->apply(provider, declarations,
                                    {{rpc::ChangeKind::Modify, record(seenByFirst, 0), {{QStringLiteral("EST_DDJJ"), QStringLiteral("R")}}}})
                    .isEmpty());
    // The old record sent here still has the value from before the first client's change. The
    // server finds R in its place, rejects the change and returns the row as it now stands.
    const auto errors = second.client->apply(
        provider, declarations, {{rpc::ChangeKind::Modify, record(seenBySecond, 0), {{QStringLiteral("EST_DDJJ"), QStringLiteral("E")}}}});
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].kind, rpc::ChangeKind::Modify);
    EXPECT_FALSE(errors[0].message.isEmpty());
    ASSERT_TRUE(errors[0].hasCurrent);
    EXPECT_EQ(rpc::findValue(errors[0].current, QStringLiteral("EST_DDJJ"))->toString(), QStringLiteral("R"));
    const rpc::OpenResult after = openDeclarations(*first.client);
    EXPECT_EQ(after.rows[0][column(after, "EST_DDJJ")].toString(), QStringLiteral("R"));

    // Deleted meanwhile: rejected without current values.
    ASSERT_TRUE(first.client->apply(provider, declarations, {{rpc::ChangeKind::Delete, record(after, 0), {}}}).isEmpty());
    const auto gone = second.client->apply(provider, declarations, {{rpc::ChangeKind::Delete, record(seenBySecond, 0), {}}});
    ASSERT_EQ(gone.size(), 1);
    EXPECT_FALSE(gone[0].hasCurrent);
}

TEST_F(Providers, ErrorLimitRollsBackTheWholeLog)
{
    auto admin = server->login();
    const QString provider = QStringLiteral("DtsPNmVelso");
    const rpc::OpenResult before = openDeclarations(*admin.client);
    // The first change is good and the second inserts a row that already exists, so its key
    // collides. The order matters: the good one has been carried out by the time the error occurs.
    const QList<rpc::Change> log{{rpc::ChangeKind::Insert, {}, newDeclaration(40789123, QStringLiteral("C1-004"))},
                                 {rpc::ChangeKind::Insert, {}, record(before, 0)}}; // duplicate key
    // With a limit of 0 the first error is already too many, so the insert before it is undone as
    // well. The index counts from zero, so 1 names the second change.
    const auto errors = admin.client->apply(provider, declarations, log, 0);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].index, 1);
    EXPECT_TRUE(errors[0].hasCurrent);
    EXPECT_EQ(openDeclarations(*admin.client).rows.size(), before.rows.size());
    // Without a limit the good row is written and the bad one rejected.
    EXPECT_EQ(admin.client->apply(provider, declarations, log, -1).size(), 1);
    EXPECT_EQ(openDeclarations(*admin.client).rows.size(), before.rows.size() + 1);
}

TEST_F(Providers, TemporalWritesTheTableOfItsStatement)
{
    auto admin = server->login();
    // A condition that is false for all rows gives the fields without data, which is enough to
    // describe the table for an insert.
    const QString sql = QStringLiteral("SELECT * FROM GN_LOGBO WHERE 1 = 0");
    const rpc::OpenResult empty = admin.client->open(QStringLiteral("DtsPTemporal"), sql);
    // Keeps the lookups at positions 5 and 7 below within range.
    ASSERT_GE(empty.fields.size(), 8);
    EXPECT_EQ(empty.fields[5].name, QStringLiteral("LOG_DIRI"));
    EXPECT_EQ(empty.fields[7].name, QStringLiteral("LOG_EMPL"));
    const rpc::Record row{{QStringLiteral("LOG_TIPO"), QStringLiteral("E")}, {QStringLiteral("LOG_USUA"), QStringLiteral("ADMIN")},
                          {QStringLiteral("LOG_FECH"), DateTime::now()},   {QStringLiteral("LOG_TABL"), QStringLiteral("NM_VELSO")},
                          {QStringLiteral("LOG_REGI"), QStringLiteral("EST_DDJJ: Anterior = N, Actual = R\r\n")}};
    EXPECT_TRUE(admin.client->apply(QStringLiteral("DtsPTemporal"), sql, {{rpc::ChangeKind::Insert, {}, row}}).isEmpty());
    EXPECT_EQ(admin.client->open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT COUNT(*) FROM GN_LOGBO")).rows[0][0].toInt(), 1);
}

// A date the platform cannot represent is refused at the server's door, as a date value or as a
// number for a date column, and nothing is written.
class OutOfRangeDates : public ServerTest, public testing::WithParamInterface<Variant> {};

TEST_P(OutOfRangeDates, AreRefusedAndNotStored)
{
    auto admin = server->login();
    const QString sql = QStringLiteral("SELECT * FROM GN_NOTAS WHERE 1 = 0");
    const rpc::Record row{{QStringLiteral("FOR_NOTA"), QStringLiteral("FRMPRUEBA")}, {QStringLiteral("RMT_NOTA"), 1},
                          {QStringLiteral("FEC_ALER"), GetParam()}};
    QString message;
    // The refusal may come as an exception for the whole call or as an error on the one change;
    // both end in the same variable, so the text is checked either way.
    try {
        const QList<rpc::ApplyError> errors = admin.client->apply(QStringLiteral("DtsPTemporal"), sql, {{rpc::ChangeKind::Insert, {}, row}});
        ASSERT_EQ(errors.size(), 1);
        message = errors[0].message;
    } catch (const rtl::Exception &e) {
        message = e.message();
    }
    EXPECT_TRUE(message.contains(QStringLiteral("Fecha fuera del rango admitido"))) << message.toStdString();
    EXPECT_EQ(admin.client->open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT COUNT(*) FROM GN_NOTAS")).rows[0][0].toInt(), 0);
}

// Covers not-a-number, a huge finite value both as a date and as a plain number, infinity, and
// -1e7. That last one is an ordinary number but lies some 27,000 years before day zero, so a test
// for finiteness would not catch it.
INSTANTIATE_TEST_SUITE_P(Values, OutOfRangeDates,
                         testing::Values(Variant(DateTime(std::nan(""))), Variant(DateTime(5.2e81)), Variant(5.2e81),
                                         Variant(-1e7), Variant(HUGE_VAL)));

TEST_F(Providers, UnknownProviderAndBadSqlAnswerTheServerMessage)
{
    auto admin = server->login();
    try {
        admin.client->open(QStringLiteral("DtsPNoExiste"), QStringLiteral("SELECT 1"));
        // Fails the test when the unknown provider is accepted, since the check on the message
        // runs only after an exception.
        FAIL();
    } catch (const rtl::Exception &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("DtsPNoExiste")));
    }
    EXPECT_THROW(admin.client->open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT NADA FROM NINGUNA")), rtl::Exception);
    // The parameter is named in the statement but no value is sent for it, which must be an error
    // rather than a silent null.
    EXPECT_THROW(admin.client->open(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT :P_FALTA")), rtl::Exception);
}

} // namespace
