/*
 * Checks the audit rows that a watched dataset leaves in GN_LOGBO when it is edited or deleted. A
 * test opens a dataset on the real server, hands it to a log or a log list, changes it through the
 * ordinary dataset calls, and reads the newest audit row back to compare its type, table and text.
 * Watched data and audit rows travel over the same connection. The server lives as long as the
 * suite, so the tests of one suite work on shared tables and compare row counts before and after
 * instead of fixed totals.
 */
#include "DataFixture.h"

#include "data/KDatasetLogList.h"
#include "data/SQuery.h"
#include "db/Field.h"
#include "rtl/Exception.h"
#include "rtl/Platform.h"

namespace datatest {
namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString Declarations = QStringLiteral("SELECT * FROM NM_VELSO WHERE COD_EMPR = 1 ORDER BY COD_EMPL");

// A dataset that is no client dataset: rows of its own.
class MemoryDataSet : public db::DataSet {
    Q_OBJECT
public:
    using db::DataSet::DataSet;

protected:
    // Clears the definitions first, so that opening again does not add COD_EMPL twice. The single
    // row has one value for the single field.
    void InternalOpen() override
    {
        FieldDefs().Clear();
        FieldDefs().Add(QStringLiteral("COD_EMPL"), db::ftFloat);
        setRows({{rtl::Variant(1.0)}});
    }
};

// Takes the current row as text in field order, so a value can later be found by its field's
// Index().
QStringList valuesOf(const db::DataSet &dataSet)
{
    QStringList values;
    for (const db::Field *field : dataSet.Fields())
        values.append(field->AsString());
    return values;
}

class AuditTrail : public ServerSuite {
protected:
    void SetUp() override
    {
        ServerSuite::SetUp();
        // A skip inside the base SetUp returns from that function only. Without this check
        // connect() would go on to use a server that is not there.
        if (IsSkipped())
            return;
        connection = connect();
    }
    std::unique_ptr<data::SClientDataSet> watched(const QString &sql = Declarations)
    {
        auto dataSet = open(*connection, QStringLiteral("DtsPNmVelso"), sql, QStringLiteral("QryNmVelso"));
        // The blanks around the name are deliberate: the audit row must still say NM_VELSO.
        dataSet->setSMainTable(QStringLiteral(" NM_VELSO "));
        return dataSet;
    }
    int logRows() { return int(scalar(*connection, QStringLiteral("SELECT COUNT(*) FROM GN_LOGBO")).toInt()); }
    // The last audit row written.
    std::unique_ptr<data::SClientDataSet> lastLog()
    {
        // Descending order puts the newest row first, which is where the dataset stands once it is
        // open.
        return open(*connection, QStringLiteral("DtsPGnLogbo"), QStringLiteral("SELECT * FROM GN_LOGBO ORDER BY LOG_CONS DESC"));
    }
    static QString text(data::SClientDataSet &log, const char *field)
    {
        return log.FieldByName(QString::fromLatin1(field))->AsString();
    }

    // Members are destroyed in reverse order: logs goes before the owner it was built with, and
    // the connection goes last. Datasets local to a test body are gone before any of them.
    std::unique_ptr<data::SDCOMConnection> connection;
    QObject owner;
    data::TKDatasetLogList logs{&owner, QStringLiteral("ADMIN")};
};

struct EditCase {
    const char *name;
    const char *sql;        // nullptr: every column of the declarations
    const char *keys;       // nullptr: the server's key; "" none
    const char *report;
    bool change;            // EST_DDJJ is changed
    // Field names in the order the audit text must list them, which is the order of the dataset's
    // columns and not that of the report list.
    QStringList reported;
};

class AuditEdit : public AuditTrail, public testing::WithParamInterface<EditCase> {};

// Each posted edit leaves one "E" row: the changed fields, the key fields and the fields to report,
// old and new value; an edit that changed nothing is logged too.
TEST_P(AuditEdit, WritesOneRowWithTheReportedFields)
{
    const EditCase &c = GetParam();
    auto dataSet = watched(c.sql ? QString::fromLatin1(c.sql) : Declarations);
    // The audit row is expected on Post itself, without the edit being applied automatically to
    // the server.
    dataSet->setAutoApply(false);
    // A null pointer leaves the indexes that came from the server. An empty string clears them and
    // adds none, so the dataset has no key, and other text becomes the new primary key.
    if (c.keys) {
        dataSet->IndexDefs().Clear();
        if (*c.keys)
            dataSet->IndexDefs().Add(QStringLiteral("PK"), QString::fromLatin1(c.keys), db::ixPrimary);
    }
    data::TKDatasetLog *log = logs.Items(logs.Add(dataSet.get()));
    log->setFieldsToReportOnEdit(QString::fromLatin1(c.report));
    const int before = logRows();

    // Must be read before the edit, since after Post the row's current values are the new ones.
    const QStringList old = valuesOf(*dataSet);
    dataSet->Edit();
    // Flips the value so that it differs whatever the row held: "E" becomes "R", anything else
    // becomes "E". The field is touched only if c.change is set, so a case whose statement does
    // not select EST_DDJJ must leave that false.
    if (db::Field *state = dataSet->FindField(QStringLiteral("EST_DDJJ")); c.change)
        state->setAsString(state->AsString() == QLatin1String("E") ? QStringLiteral("R") : QStringLiteral("E"));
    dataSet->Post();

    QString expected;
    // A change from R to E on a field labelled EST_DDJJ gives the line "EST_DDJJ: Anterior = R,
    // Actual = E". A field reported without a change shows the same value twice, and with no
    // reported fields the text stays empty.
    for (const QString &name : c.reported) {
        const db::Field *field = dataSet->FieldByName(name);
        expected += field->DisplayLabel() + QStringLiteral(": Anterior = ") + old[field->Index()]
                    + QStringLiteral(", Actual = ") + field->AsString() + CRLF;
    }
    EXPECT_EQ(logRows(), before + 1);
    auto row = lastLog();
    EXPECT_EQ(text(*row, "LOG_TIPO"), QStringLiteral("E"));
    EXPECT_EQ(text(*row, "LOG_REGI"), expected);
    EXPECT_EQ(row->FieldByName(QStringLiteral("LOG_EMPL"))->AsFloat(), dataSet->FindField(QStringLiteral("COD_EMPL"))->AsFloat())
        << "the employee code, whatever the letter case of its field";
}

// In ReportedWithoutCase the list is in lower case and names CGR_ENTR first, yet the fields are
// found and come out in column order. In PartOfTheKeyText the column COD is not a key itself, but
// its name occurs inside the key text "COD_EMPR;COD_EMPL", and the trail is expected to report it
// as if it were. The last argument turns the name of the case into the end of the test name, so
// names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Edits, AuditEdit,
    testing::Values(
        EditCase{"Changed", nullptr, "", "", true, {"EST_DDJJ"}},
        EditCase{"Key", nullptr, nullptr, "", false, {"COD_EMPR", "COD_EMPL", "NRO_CONT", "OPO_ENTR", "FEC_ACAR"}},
        EditCase{"Nothing", nullptr, "", "", false, {}},
        EditCase{"ReportedWithoutCase", nullptr, "", "cgr_entr;est_ddjj", false, {"EST_DDJJ", "CGR_ENTR"}},
        EditCase{"PartOfTheKeyText",
                 "SELECT COD_EMPR, COD_EMPL, NRO_CONT, OPO_ENTR AS COD FROM NM_VELSO WHERE COD_EMPR = 1",
                 "COD_EMPR;COD_EMPL", "", false, {"COD_EMPR", "COD_EMPL", "COD"}},
        EditCase{"LowerCaseNames", "SELECT cod_empr, cod_empl, est_ddjj FROM NM_VELSO WHERE COD_EMPR = 1", "", "",
                 true, {"est_ddjj"}}),
    [](const auto &info) { return std::string(info.param.name); });

// A deleted row leaves every stored field, never a calculated one.
TEST_F(AuditTrail, DeleteWritesEveryStoredField)
{
    auto dataSet = watched();
    // A copy, taken while the dataset is open, so that the loop below does not depend on what
    // Close does to the original.
    const db::FieldDefs defs = dataSet->FieldDefs();
    dataSet->Close();
    // The fields are created from the definitions while the dataset is closed, so that a
    // calculated field can stand beside the stored ones when it opens again.
    for (int i = 0; i < defs.Count(); ++i)
        defs[i].CreateField(dataSet.get());
    dataSet->FieldByName(QStringLiteral("COD_EMPR"))->setDisplayLabel(QStringLiteral("Cod. Empresa"));
    dataSet->CreateField(QStringLiteral("DtfNmbEmpl"), db::ftString, 25, db::fkCalculated)->setDisplayLabel(QStringLiteral("Nombres"));
    // Gives the calculated field a value, so it would be noticed in the audit text if it were
    // written.
    dataSet->OnCalcFields = [](db::DataSet &ds) { ds.FieldByName(QStringLiteral("DtfNmbEmpl"))->setAsString(QStringLiteral("Ana")); };
    dataSet->Open();
    logs.Add(dataSet.get());

    QString expected;
    for (const db::Field *field : dataSet->Fields())
        if (field->FieldKind() == db::fkData)
            expected += field->DisplayLabel() + QStringLiteral(" = ") + field->AsString() + CRLF;
    // Read before Delete, which leaves the cursor on another row.
    const double employee = dataSet->FieldByName(QStringLiteral("COD_EMPL"))->AsFloat();
    const int rows = dataSet->RecordCount();
    dataSet->Delete();

    // Guards the expectation itself: had the loop found no stored fields, an empty text could
    // match an empty audit row.
    EXPECT_TRUE(expected.startsWith(QStringLiteral("ACT_USUA = ")));
    auto row = lastLog();
    EXPECT_EQ(text(*row, "LOG_TIPO"), QStringLiteral("D"));
    EXPECT_EQ(text(*row, "LOG_USUA"), QStringLiteral("ADMIN"));
    EXPECT_EQ(text(*row, "LOG_TABL"), QStringLiteral("NM_VELSO"));
    EXPECT_EQ(text(*row, "LOG_REGI"), expected);
    EXPECT_EQ(text(*row, "LOG_DIRI"), rtl::Platform::IPv4Addresses().join(CRLF).trimmed());
    EXPECT_EQ(text(*row, "LOG_MAQU"), rtl::Platform::ComputerName());
    EXPECT_EQ(row->FieldByName(QStringLiteral("LOG_EMPL"))->AsFloat(), employee);
    EXPECT_NEAR(row->FieldByName(QStringLiteral("LOG_FECH"))->AsDateTime().days(), rtl::DateTime::now().days(), 1.0 / 24);
    EXPECT_EQ(dataSet->RecordCount(), rows - 1);
}

TEST_F(AuditTrail, DisabledWritesNothingButRunsTheKeptHandlers)
{
    auto dataSet = watched();
    QStringList called;
    // The handlers are set before the dataset is handed to the list, so the log finds them in
    // place and has to go on calling them, even while it is disabled.
    dataSet->BeforeEdit = [&](db::DataSet &) { called << QStringLiteral("edit"); };
    dataSet->BeforePost = [&](db::DataSet &) { called << QStringLiteral("post"); };
    dataSet->BeforeDelete = [&](db::DataSet &) { called << QStringLiteral("delete"); };
    logs.Items(logs.Add(dataSet.get()))->setEnabled(false);
    const int before = logRows();

    dataSet->Edit();
    dataSet->FieldByName(QStringLiteral("CGR_ENTR"))->setAsString(QStringLiteral("S"));
    dataSet->Post();
    dataSet->Delete();

    EXPECT_EQ(called, QStringList({"edit", "post", "delete"}));
    EXPECT_EQ(logRows(), before);
}

struct PlainTableCase {
    const char *sql;
    const char *table;
};

// GoogleTest finds this function by argument type and prints the statement for a case instead of
// the bytes of the struct.
void PrintTo(const PlainTableCase &c, std::ostream *os) { *os << c.sql; }

class AuditPlainTable : public AuditTrail, public testing::WithParamInterface<PlainTableCase> {};

// A plain client dataset on a server provider names its table after the FROM of its statement:
// the word FROM, not a literal or a name that holds those letters.
TEST_P(AuditPlainTable, TakesTheTableFromItsStatement)
{
    data::ServerProvider provider(connection.get(), QStringLiteral("DtsPNmVelso"));
    db::ClientDataSet dataSet;
    dataSet.setProvider(&provider);
    dataSet.setCommandText(QString::fromUtf8(GetParam().sql));
    dataSet.Open();
    logs.Add(&dataSet);
    // An edit without changes is enough, because it is logged too.
    dataSet.Edit();
    dataSet.Post();
    auto row = lastLog();
    EXPECT_EQ(text(*row, "LOG_TIPO"), QStringLiteral("E"));
    EXPECT_EQ(text(*row, "LOG_TABL"), QString::fromUtf8(GetParam().table));
    EXPECT_EQ(dataSet.ChangeCount(), 0) << "nothing changed: nothing to apply";
}

INSTANTIATE_TEST_SUITE_P(
    Statements, AuditPlainTable,
    testing::Values(PlainTableCase{"select * from nm_velso where COD_EMPR = 1", "nm_velso"},
                    PlainTableCase{"select 'FROM x' as k, v.* from nm_velso v where v.COD_EMPR = 1", "nm_velso"},
                    PlainTableCase{"select v.cod_empl as from_id, v.* from nm_velso v where v.COD_EMPR = 1",
                                   "nm_velso"}));

// A suite of its own, so a server of its own: the other suites' deletes leave company 1 no rows.
class AuditRewatch : public AuditTrail {};

// Handlers left on a dataset by an earlier watch stay quiet: one row per delete.
TEST_F(AuditRewatch, WatchingADataSetAgainWritesOneRow)
{
    auto first = watched();
    data::SClientDataSet other;
    data::TKDatasetLog log;
    // This log stands outside a list that would give it a user, and a delete without one is
    // stopped.
    log.setUsuario(QStringLiteral("ADMIN"));
    // The first dataset is assigned three times, once after a switch to another and once while
    // already watched. If each assignment stacked its handlers on the last, one delete would write
    // several rows.
    log.setDataSet(first.get());
    log.setDataSet(&other);
    log.setDataSet(first.get());
    log.setDataSet(first.get());
    const int before = logRows();
    first->Delete();
    EXPECT_EQ(logRows(), before + 1);
}

struct PreparationCase {
    const char *name;
    // A function and not a ready dataset: the cases are listed before a suite has started its
    // server, so the dataset can only be built inside the test, on the connection of the fixture
    // passed in.
    std::function<std::unique_ptr<db::DataSet>(AuditTrail &)> make;
    const char *user;
    QString message;
};

class AuditPreparation : public AuditTrail, public testing::WithParamInterface<PreparationCase> {
public:
    // Public because the lambdas of the cases call it from outside the class. They receive an
    // AuditTrail and cast it down, which is valid because the test passes itself.
    std::unique_ptr<db::DataSet> declarations(const QString &mainTable)
    {
        auto dataSet = watched();
        dataSet->setSMainTable(mainTable);
        return dataSet;
    }
    // Opens the same statement as the other cases but leaves the query without a main table.
    std::unique_ptr<db::DataSet> query()
    {
        auto query = std::make_unique<data::SQuery>();
        query->setRemoteServer(connection.get());
        query->setCommandText(Declarations);
        query->Open();
        return query;
    }
};

// What the trail cannot write stops the delete with its message.
TEST_P(AuditPreparation, StopsTheDelete)
{
    const PreparationCase &c = GetParam();
    std::unique_ptr<db::DataSet> dataSet = c.make(*this);
    data::TKDatasetLog *log = logs.Items(logs.Add(dataSet.get()));
    // Replaces the "ADMIN" that the list gave on Add, so that a case can also run with no user at
    // all.
    log->setUsuario(QString::fromLatin1(c.user));
    const int rows = dataSet->RecordCount();
    try {
        dataSet->Delete();
        FAIL() << "the delete must stop";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), c.message);
    }
    // The row must still be there: the error has to come before the delete takes effect, not after
    // it.
    EXPECT_EQ(dataSet->RecordCount(), rows);
}

// A main table of two blanks counts as none. The query without a main table gets the same text
// with a prefix, so the two messages are told apart by the kind of dataset.
INSTANTIATE_TEST_SUITE_P(
    Errors, AuditPreparation,
    testing::Values(
        PreparationCase{"OtherKind",
                        [](AuditTrail &) {
                            auto ds = std::make_unique<MemoryDataSet>();
                            ds->Open();
                            return std::unique_ptr<db::DataSet>(std::move(ds));
                        },
                        "ADMIN", "El componente MemoryDataSet no tiene programación"},
        PreparationCase{"NoMainTable",
                        [](AuditTrail &t) { return static_cast<AuditPreparation &>(t).declarations(QStringLiteral("  ")); },
                        "ADMIN", "La consulta no tiene asignada la tabla principal"},
        PreparationCase{"QueryWithoutMainTable", [](AuditTrail &t) { return static_cast<AuditPreparation &>(t).query(); },
                        "ADMIN", "KDataSetLog: La consulta no tiene asignada la tabla principal"},
        PreparationCase{"NoUser",
                        [](AuditTrail &t) { return static_cast<AuditPreparation &>(t).declarations(QStringLiteral("NM_VELSO")); },
                        "", "No se ha asignado el campo usuario para las pistas de Auditoria"}),
    [](const auto &info) { return std::string(info.param.name); });

// Add answers the dataset's index. Adding one that is already there makes no new entry but resets
// its log: enabled again, with the user from the constructor, while the other log keeps the code
// SetUsua gave it. Removing the first moves the second from 1 to 0, and removing it once more
// answers -1.
TEST(TKDatasetLogList, KeepsOneLogPerDataSet)
{
    QObject owner;
    data::TKDatasetLogList logs(&owner, QStringLiteral("ADMIN"));
    data::SClientDataSet first, second;
    EXPECT_EQ(logs.Add(&first), 0);
    EXPECT_EQ(logs.Add(&second), 1);
    logs.Items(0)->setEnabled(false);
    logs.SetUsua(QStringLiteral("OTRO"));
    EXPECT_EQ(logs.Add(&first), 0) << "watched already";
    EXPECT_TRUE(logs.Items(0)->Enabled());
    EXPECT_EQ(logs.Items(0)->Usuario(), QStringLiteral("ADMIN")) << "the list's own code is given again";
    EXPECT_EQ(logs.Items(1)->Usuario(), QStringLiteral("OTRO"));
    EXPECT_EQ(logs.Remove(&first), 0);
    EXPECT_EQ(logs.IndexOf(&second), 0);
    EXPECT_EQ(logs.Remove(&first), -1);
    EXPECT_EQ(owner.findChildren<data::TKDatasetLog *>().size(), 2) << "removing does not free the log";
}

} // namespace
} // namespace datatest

#include "KDatasetLogTest.moc"
