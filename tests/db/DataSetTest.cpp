// Cursor, states, events, field conversions, computed fields, search and filters of a dataset.
#include "MemoryProvider.h"

#include "db/DataSource.h"
#include "db/Field.h"
#include "rtl/Exception.h"

#include <gtest/gtest.h>

using namespace db;
using dbtest::MemoryProvider;
using dbtest::SampleTable;

namespace {

// Runs a ClientDataSet over an in-memory provider through cursor moves, edits, posts, conversions,
// computed fields, searches and filters. The fixture leaves the dataset closed, so a test can
// still change the table or create fields before it calls Open. Checks read the current row
// through its fields or the whole visible order through codes(), which moves the cursor. Tests
// with many variants keep them in a table and run them in a loop, with a trace that names the
// failing case.
class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        provider.Table = SampleTable(5);
        // The object name opens the dataset's error messages, as in "QryX: Field 'NADA' not
        // found".
        cds.setObjectName(QStringLiteral("QryX"));
        cds.setProvider(&provider);
    }
    QList<int> codes()
    {
        QList<int> result;
        // Eof becomes true when Next fails to leave the last row, so that row is still read. The
        // cursor stays at the end, and with a filter on just the accepted rows are listed.
        for (cds.First(); !cds.Eof(); cds.Next()) result.append(int(cds.FieldByName("COD")->AsInteger()));
        return result;
    }

    MemoryProvider provider;
    ClientDataSet cds;
};

// Records the name of every dataset, data source and field event in the order they happen.
struct Recorder {
    QStringList events;

    // The dataset must already have its fields, since NOM is looked up here. The handlers keep the
    // recorder's address, so it must not move while they are in use.
    void attach(DataSet &ds, DataSource &source)
    {
        // Builds one handler per event name. It keeps the pointer and not a copy of the text, so
        // the name must be a literal or live as long.
        const auto on = [this](const char *name) { return [this, name](DataSet &) { events << QLatin1String(name); }; };
        ds.BeforeInsert = on("BeforeInsert");
        ds.AfterInsert = on("AfterInsert");
        ds.BeforeEdit = on("BeforeEdit");
        ds.AfterEdit = on("AfterEdit");
        ds.BeforePost = on("BeforePost");
        ds.AfterPost = on("AfterPost");
        ds.BeforeCancel = on("BeforeCancel");
        ds.AfterCancel = on("AfterCancel");
        ds.BeforeDelete = on("BeforeDelete");
        ds.AfterDelete = on("AfterDelete");
        ds.BeforeScroll = on("BeforeScroll");
        ds.AfterScroll = on("AfterScroll");
        ds.OnNewRecord = on("OnNewRecord");
        // Field events are recorded for NOM alone, so writing COD in a case adds nothing to the
        // list.
        Field *name = ds.FieldByName(QStringLiteral("NOM"));
        name->OnValidate = [this](Field &) { events << QStringLiteral("OnValidate"); };
        name->OnChange = [this](Field &) { events << QStringLiteral("OnChange"); };
        source.OnStateChange = [this](DataSource &s) { events << QStringLiteral("State%1").arg(s.State()); };
    }
};

// One sequence of calls on an open three-row dataset, with the full list of events it must raise,
// in order.
struct EventCase {
    const char *name;
    std::function<void(DataSet &)> action;
    QStringList expected;
};

TEST_F(DataSetTest, EventOrder)
{
    // Each call adds OnValidate and then OnChange to the list.
    const auto setName = [](DataSet &ds) { ds.FieldByName(QStringLiteral("NOM"))->setAsString(QStringLiteral("X")); };
    // State1 = browse, State2 = edit, State3 = insert.
    const EventCase cases[] = {
        {"edit and post", [&](DataSet &ds) { ds.Edit(); setName(ds); ds.Post(); },
         {"BeforeEdit", "State2", "AfterEdit", "OnValidate", "OnChange", "BeforePost", "State1", "AfterPost"}},
        {"edit and cancel", [&](DataSet &ds) { ds.Edit(); setName(ds); ds.Cancel(); },
         {"BeforeEdit", "State2", "AfterEdit", "OnValidate", "OnChange", "BeforeCancel", "State1", "AfterCancel"}},
        {"insert and post", [&](DataSet &ds) { ds.Insert(); ds.FieldByName("COD")->setAsInteger(9); setName(ds); ds.Post(); },
         {"BeforeInsert", "BeforeScroll", "State3", "OnNewRecord", "AfterInsert", "AfterScroll", "OnValidate",
          "OnChange", "BeforePost", "State1", "AfterPost"}},
        {"append and cancel", [&](DataSet &ds) { ds.Append(); ds.Cancel(); },
         {"BeforeInsert", "BeforeScroll", "State3", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforeCancel",
          "State1", "AfterCancel"}},
        {"delete", [&](DataSet &ds) { ds.Delete(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"modified edit posted by a scroll", [&](DataSet &ds) { ds.Edit(); setName(ds); ds.Next(); },
         {"BeforeEdit", "State2", "AfterEdit", "OnValidate", "OnChange", "BeforePost", "State1", "AfterPost",
          "BeforeScroll", "AfterScroll"}},
    };
    // A new dataset for each case keeps handlers, state and rows of one case out of the next. The
    // recorder is attached after Open, so the events of opening are not in the lists.
    for (const EventCase &c : cases) {
        SCOPED_TRACE(c.name);
        ClientDataSet ds;
        MemoryProvider p;
        p.Table = SampleTable(3);
        ds.setProvider(&p);
        ds.Open();
        DataSource source;
        source.setDataSet(&ds);
        Recorder recorder;
        recorder.attach(ds, source);
        c.action(ds);
        // Whole lists are compared, so a missing, extra or misplaced event fails. Leaving a
        // modified row with Next, for instance, must finish the post, up to AfterPost, before
        // BeforeScroll.
        EXPECT_EQ(recorder.events, c.expected);
    }
}

TEST_F(DataSetTest, AbortInBeforeEventCancelsTheOperationSilently)
{
    // The hook installs an aborting handler and the action triggers it. In the post case the
    // dataset stays in dsInsert, and the row not yet posted does not count, so the records stay at
    // 5.
    const struct {
        const char *name;
        std::function<void(DataSet &)> hook;
        std::function<void(DataSet &)> action;
        DataSetState state;
        int records;
    } cases[] = {
        {"edit", [](DataSet &ds) { ds.BeforeEdit = [](DataSet &) { rtl::Abort(); }; }, [](DataSet &ds) { ds.Edit(); }, dsBrowse, 5},
        {"insert", [](DataSet &ds) { ds.BeforeInsert = [](DataSet &) { rtl::Abort(); }; }, [](DataSet &ds) { ds.Insert(); }, dsBrowse, 5},
        {"delete", [](DataSet &ds) { ds.BeforeDelete = [](DataSet &) { rtl::Abort(); }; }, [](DataSet &ds) { ds.Delete(); }, dsBrowse, 5},
        {"post", [](DataSet &ds) { ds.BeforePost = [](DataSet &) { rtl::Abort(); }; },
         [](DataSet &ds) { ds.Append(); ds.Post(); }, dsInsert, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        cds.Close();
        cds.Open();
        c.hook(cds);
        // The EAbort reaches the caller; the operation it stopped has left state and row count as
        // they were.
        EXPECT_THROW(c.action(cds), rtl::EAbort);
        EXPECT_EQ(cds.State(), c.state);
        EXPECT_EQ(cds.RecordCount(), c.records);
        // Ends the insert that the refused post leaves open.
        cds.Cancel();
        // A leftover hook would spoil later cases: BeforeInsert would stop the Append of the post
        // case before Post is reached.
        cds.BeforeEdit = cds.BeforeInsert = cds.BeforeDelete = cds.BeforePost = nullptr;
    }
}

TEST_F(DataSetTest, AssignmentOutsideEditModeNamesTheDataset)
{
    cds.Open();
    try {
        cds.FieldByName("NOM")->setAsString(QStringLiteral("X"));
        // Reached when nothing was thrown; without it a missing error would let the test pass.
        FAIL() << "no error";
    } catch (const rtl::EDatabaseError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("QryX: Dataset not in edit or insert mode"));
    }
    // Back in browse state there is nothing to post, and that too is an error.
    EXPECT_THROW(cds.Post(), rtl::EDatabaseError);
    try {
        cds.FieldByName("NADA");
        FAIL() << "no error";
    } catch (const rtl::EDatabaseError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("QryX: Field 'NADA' not found"));
    }
}

TEST_F(DataSetTest, ConversionErrors)
{
    // The text is assigned to a field of the given type and must fail with this message. 40000 is
    // a valid integer but outside the smallint range, so its message names the field and the
    // limits.
    const struct {
        FieldType type;
        QString text;
        QString message;
    } cases[] = {
        {ftInteger, "abc", "'abc' is not a valid integer value"},
        {ftSmallint, "40000", "40000 is not a valid value for field 'F'. The allowed range is -32768 to 32767"},
        {ftFloat, "1.5x", "'1.5x' is not a valid floating point value"},
        {ftDate, "32/13/2024", "'32/13/2024' is not a valid date"},
        {ftDateTime, "ayer", "'ayer' is not a valid date and time"},
        {ftBoolean, "maybe", "'maybe' is not a valid boolean value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ClientDataSet ds;
        ds.FieldDefs().Add(QStringLiteral("F"), c.type);
        // Opens an empty dataset from its field definitions alone, with no provider.
        ds.CreateDataSet();
        ds.Append();
        Field *field = ds.FieldByName("F");
        try {
            field->setAsString(c.text);
            FAIL() << "no error";
        } catch (const rtl::Exception &error) {
            EXPECT_EQ(error.message(), c.message);
        }
        // A text passed as a variant goes through the same checks as setAsString.
        EXPECT_THROW(field->setValue(rtl::Variant(c.text)), rtl::Exception);
        // The refused value leaves the field as Append made it, null.
        EXPECT_TRUE(field->IsNull());
    }
}

TEST_F(DataSetTest, ValuesConvertToTheFieldType)
{
    cds.Open();
    cds.Edit();
    cds.FieldByName("COD")->setValue(QStringLiteral("42"));
    cds.FieldByName("IMP")->setAsString(QStringLiteral("2.25"));
    cds.FieldByName("FEC")->setAsString(QStringLiteral("05/03/2024"));
    cds.FieldByName("NOM")->setAsString(QStringLiteral("a text longer than twenty characters"));
    EXPECT_EQ(cds.FieldByName("COD")->Value().type(), rtl::VarType::Int);
    EXPECT_EQ(cds.FieldByName("IMP")->AsFloat(), 2.25);
    // Dates are read day first: 05/03/2024 is 5 March.
    EXPECT_EQ(cds.FieldByName("FEC")->AsDateTime(), rtl::DateTime::encode(2024, 3, 5));
    // NOM holds 20 characters; longer text is cut without an error.
    EXPECT_EQ(cds.FieldByName("NOM")->AsString(), QStringLiteral("a text longer than t"));
    cds.FieldByName("IMP")->setAsString(QString());
    // Empty text assigned to a number field clears it and is not a conversion error.
    EXPECT_TRUE(cds.FieldByName("IMP")->IsNull());
}

TEST_F(DataSetTest, PersistentFieldsGiveTheirTypeToTheColumn)
{
    cds.CreateField(QStringLiteral("COD"), ftFloat);
    cds.CreateField(QStringLiteral("NOM"), ftString, 20);
    cds.Open();
    // Fields created before opening replace the automatic ones: two here, though the table has
    // four columns.
    EXPECT_EQ(cds.FieldCount(), 2);
    // The table's integer column is read as Double because the field was created as ftFloat, and
    // the column definition follows it.
    EXPECT_EQ(cds.FieldByName("COD")->Value().type(), rtl::VarType::Double);
    EXPECT_EQ(cds.FieldDefs()[0].DataType, ftFloat);
    cds.Close();
    cds.CreateField(QStringLiteral("NADA"), ftString, 5);
    // A data field without a column in the table makes Open fail, and the dataset stays closed.
    EXPECT_THROW(cds.Open(), rtl::EDatabaseError);
    EXPECT_FALSE(cds.Active());
}

TEST_F(DataSetTest, ValidationSeesTheProposedValueAndMayRefuseIt)
{
    cds.Open();
    Field *name = cds.FieldByName("NOM");
    QString seen;
    name->OnValidate = [&](Field &f) {
        // During OnValidate the field already reads as the proposed value, before it is accepted.
        seen = f.AsString();
        if (seen == QStringLiteral("bad")) rtl::Abort();
    };
    cds.Edit();
    name->setAsString(QStringLiteral("good"));
    EXPECT_EQ(seen, QStringLiteral("good"));
    EXPECT_THROW(name->setAsString(QStringLiteral("bad")), rtl::EAbort);
    // After the refusal the field has its earlier value again.
    EXPECT_EQ(name->AsString(), QStringLiteral("good"));
    // A handler may empty the field before refusing the value.
    name->OnValidate = [](Field &f) {
        // The null check lets a nested call through: should Clear validate again, the proposed
        // value is null and nothing is aborted.
        if (!f.IsNull()) {
            f.Clear();
            rtl::Abort();
        }
    };
    EXPECT_THROW(name->setAsString(QStringLiteral("other")), rtl::EAbort);
    // The Clear made in the handler survives the abort; neither "good" nor "other" is put back.
    EXPECT_TRUE(name->IsNull());
}

TEST_F(DataSetTest, CursorFlagsAndBookmarks)
{
    cds.Open();
    EXPECT_TRUE(cds.Bof());
    EXPECT_EQ(cds.RecNo(), 1);
    // MoveBy returns the rows really moved: from record 1 to 5 is 4, and asking for more sets Eof.
    EXPECT_EQ(cds.MoveBy(10), 4);
    EXPECT_TRUE(cds.Eof());
    // From record 5 back to 3; the next two calls of Next reach 5 again without Eof.
    EXPECT_EQ(cds.MoveBy(-2), -2);
    cds.Next();
    cds.Next();
    EXPECT_FALSE(cds.Eof());  // on the last row, not past it yet
    cds.Next();
    EXPECT_TRUE(cds.Eof());
    EXPECT_EQ(cds.RecNo(), 5);
    cds.Prior();
    EXPECT_FALSE(cds.Eof());
    EXPECT_EQ(cds.RecNo(), 4);
    cds.setRecNo(3);
    // A bookmark marks the row and not its position: it is still refused below, when row 4 has
    // taken the place of the deleted row 3.
    const Bookmark third = cds.GetBookmark();
    cds.First();
    cds.GotoBookmark(third);
    EXPECT_EQ(cds.FieldByName("COD")->AsInteger(), 3);
    cds.Delete();
    EXPECT_EQ(cds.FieldByName("COD")->AsInteger(), 4);
    EXPECT_FALSE(cds.BookmarkValid(third));
    EXPECT_THROW(cds.GotoBookmark(third), rtl::EDatabaseError);
    cds.Last();
    cds.Delete();
    // With no row after the deleted one the cursor goes to the row before it.
    EXPECT_EQ(cds.FieldByName("COD")->AsInteger(), 4);
    EXPECT_EQ(codes(), (QList<int>{1, 2, 4}));
}

TEST_F(DataSetTest, InsertGoesBeforeTheCurrentRowAndCancelGoesBack)
{
    cds.Open();
    cds.setRecNo(2);
    cds.Insert();
    cds.Cancel();
    EXPECT_EQ(cds.RecNo(), 2);
    cds.Insert();
    cds.FieldByName("COD")->setAsInteger(7);
    cds.Post();
    // The new row took position 2 and pushed the old second row to 3.
    EXPECT_EQ(cds.RecNo(), 2);
    EXPECT_EQ(codes(), (QList<int>{1, 7, 2, 3, 4, 5}));
}

TEST_F(DataSetTest, RequiredFieldIsCheckedAfterBeforePost)
{
    cds.Open();
    cds.Append();
    // The refused post leaves the dataset in insert state, so the second Post works on the same
    // row without another Append.
    EXPECT_THROW(cds.Post(), rtl::EDatabaseError);
    // The required check runs after this handler, so a value filled in here satisfies it.
    cds.BeforePost = [](DataSet &ds) { ds.FieldByName("COD")->setAsInteger(99); };
    cds.Post();
    EXPECT_EQ(cds.FieldByName("COD")->AsInteger(), 99);
}

TEST_F(DataSetTest, CalculatedFieldsAreComputedOnlyForRowsRead)
{
    provider.Table = SampleTable(100);
    Field *calc = cds.CreateField(QStringLiteral("DtfDoble"), ftFloat, 0, fkCalculated);
    cds.FieldDefs().Clear();
    for (const FieldDef &def : provider.Table.FieldDefs.items()) def.CreateField(&cds);
    int calls = 0;
    cds.OnCalcFields = [&](DataSet &ds) {
        ++calls;
        // This state is what lets the handler write a calculated field while the dataset is
        // otherwise browsing.
        EXPECT_EQ(ds.State(), dsCalcFields);
        ds.FieldByName("DtfDoble")->setAsFloat(ds.FieldByName("IMP")->AsFloat() * 2);
    };
    cds.Open();
    EXPECT_EQ(calls, 0);
    // IMP is 1.5 in row 1 and 4.5 in row 3, so the doubles are 3 and 9. Returning to row 1 uses
    // the stored result.
    EXPECT_EQ(calc->AsFloat(), 3.0);
    cds.MoveBy(2);
    EXPECT_EQ(calc->AsFloat(), 9.0);
    cds.First();
    EXPECT_EQ(calc->AsFloat(), 3.0);
    EXPECT_EQ(calls, 2);  // rows 1 and 3, each once
    cds.Edit();
    cds.FieldByName("IMP")->setAsFloat(10);
    // A change to another field of the row makes the stored result stale at once, before the post.
    EXPECT_EQ(calc->AsFloat(), 20.0);
    cds.Post();
    EXPECT_EQ(calc->AsFloat(), 20.0);
    EXPECT_EQ(calls, 4);  // after the change and after the post
    EXPECT_THROW(calc->setAsFloat(1), rtl::EDatabaseError);  // in browse state only OnCalcFields writes it
    cds.Close();
    cds.Open();
    // Reopening reads the provider's table again, where IMP is still 1.5 because the posted 10 was
    // not sent there. The stored results are gone too, hence the fifth call.
    EXPECT_EQ(calc->AsFloat(), 3.0);
    EXPECT_EQ(calls, 5);
}

TEST_F(DataSetTest, LookupFieldsFollowTheirKey)
{
    ClientDataSet companies;
    companies.FieldDefs().Add(QStringLiteral("COD_EMPR"), ftSmallint);
    companies.FieldDefs().Add(QStringLiteral("NOM_EMPR"), ftString, 80);
    companies.CreateDataSet();
    // Appending leaves the cursor on row 1000, which the last check relies on.
    for (int i = 1; i <= 1000; ++i) companies.AppendRecord({i, QStringLiteral("Empresa %1").arg(i)});

    for (const FieldDef &def : provider.Table.FieldDefs.items()) def.CreateField(&cds);
    Field *company = cds.CreateField(QStringLiteral("DtfNmbEmpresa"), ftString, 80, fkLookup);
    // The value of COD is searched in COD_EMPR of the companies, and NOM_EMPR of the row found
    // becomes the field's value.
    company->setLookupDataSet(&companies);
    company->setKeyFields(QStringLiteral("COD"));
    company->setLookupKeyFields(QStringLiteral("COD_EMPR"));
    company->setLookupResultField(QStringLiteral("NOM_EMPR"));
    cds.Open();
    EXPECT_EQ(company->AsString(), QStringLiteral("Empresa 1"));
    cds.Last();
    EXPECT_EQ(company->AsString(), QStringLiteral("Empresa 5"));
    cds.Edit();
    cds.FieldByName("COD")->setAsInteger(777);
    // The lookup follows the key while the edit is still pending.
    EXPECT_EQ(company->AsString(), QStringLiteral("Empresa 777"));
    cds.FieldByName("COD")->setAsInteger(5000);
    // There are 1000 companies, so 5000 finds none and the field reads as null.
    EXPECT_TRUE(company->IsNull());
    EXPECT_EQ(companies.RecNo(), 1000);  // looked up without moving the company list
}

TEST_F(DataSetTest, LocateOptions)
{
    // With twelve rows Name1 is also the start of Name10, Name11 and Name12, so the partial search
    // must show that the first match wins.
    provider.Table = SampleTable(12);
    cds.Open();
    const struct {
        const char *fields;
        // One value, or an array with one value per field. Values are converted to the field's
        // type: "4" finds COD 4, while "x" cannot be converted and counts as not found instead of
        // raising an error.
        rtl::Variant values;
        LocateOptions options;
        int recNo;  // 0: not found
    } cases[] = {
        {"NOM", "Name2", {}, 2},
        {"NOM", "name2", {}, 0},
        {"NOM", "name2", loCaseInsensitive, 2},
        {"NOM", "Name1", loPartialKey, 1},
        {"NOM", "NAME1", loPartialKey, 0},
        {"NOM", "NAME11", loPartialKey | loCaseInsensitive, 11},
        {"NOM", "Name", {}, 0},
        {"COD", "4", {}, 4},
        {"COD", "x", {}, 0},
        {"cod;nom", rtl::VarArrayOf({3, "Name3"}), {}, 3},
        {"COD;NOM", rtl::VarArrayOf({3, "Name4"}), {}, 0},
    };
    for (const auto &c : cases) {
        // For an array the second value goes into the trace, as that is the one that differs
        // between the two cases.
        SCOPED_TRACE(std::string(c.fields) + " " + rtl::VarToStr(c.values.isArray() ? c.values.toArray()[1] : c.values).toStdString());
        // Starting at row 6 shows that rows before the cursor are searched too, and that a failed
        // search leaves the cursor where it was.
        cds.setRecNo(6);
        EXPECT_EQ(cds.Locate(QLatin1String(c.fields), c.values, c.options), c.recNo != 0);
        EXPECT_EQ(cds.RecNo(), c.recNo ? c.recNo : 6);
    }
}

TEST_F(DataSetTest, LookupAnswersWithoutMovingTheCursor)
{
    cds.Open();
    cds.setRecNo(2);
    EXPECT_EQ(cds.Lookup(QStringLiteral("COD"), 4, QStringLiteral("NOM")), rtl::Variant("Name4"));
    // Several result fields come back as an array in the order asked for.
    EXPECT_EQ(cds.Lookup(QStringLiteral("COD"), 4, QStringLiteral("NOM;IMP")), rtl::VarArrayOf({"Name4", 6.0}));
    EXPECT_TRUE(cds.Lookup(QStringLiteral("COD"), 40, QStringLiteral("NOM")).isNull());
    EXPECT_EQ(cds.RecNo(), 2);
    cds.Edit();
    cds.FieldByName("COD")->setAsInteger(40);
    cds.Post();
    // The same key found nothing before the post, so no earlier search result may be kept across a
    // change.
    EXPECT_EQ(cds.Lookup(QStringLiteral("COD"), 40, QStringLiteral("NOM")), rtl::Variant("Name2"));
}

TEST_F(DataSetTest, Filters)
{
    // A star at the end of a text matches any ending. NOT applies to its parenthesis, and IMP < 6
    // leaves out row 4, whose IMP is exactly 6. The date is read day first, as 3 January, which
    // keeps rows 3 to 5.
    const struct {
        const char *filter;
        QList<int> codes;
    } cases[] = {
        {"COD > 2 AND COD <= 4", {3, 4}},
        {"NOM = 'Name1*' OR COD = 5", {1, 5}},
        {"NOT (COD = 1) AND IMP < 6", {2, 3}},
        {"NOM <> 'Name2' AND (FEC >= '03/01/2024')", {3, 4, 5}},
        {"NOM IS NULL", {}},
    };
    cds.Open();
    cds.setFiltered(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter);
        // With Filtered already on, a new expression takes effect at once.
        cds.setFilter(QLatin1String(c.filter));
        EXPECT_EQ(codes(), c.codes);
        EXPECT_EQ(cds.RecordCount(), c.codes.size());
    }
    cds.Close();  // the filter is read again for the new fields
    cds.Open();
    // The last filter of the table, NOM IS NULL, survives the reopening and still accepts no row.
    EXPECT_EQ(codes(), (QList<int>{}));
    // An incomplete expression is refused when it is set, not when rows are read.
    EXPECT_THROW(cds.setFilter(QStringLiteral("COD = ")), rtl::EDatabaseError);
    cds.setFilter(QString());
    cds.OnFilterRecord = [](DataSet &ds, bool &accept) { accept = ds.FieldByName("COD")->AsInteger() % 2 == 1; };
    // Switching the filter off and on has the rows chosen again, now by the handler, which accepts
    // odd codes.
    cds.setFiltered(false);
    cds.setFiltered(true);
    EXPECT_EQ(codes(), (QList<int>{1, 3, 5}));
    // RecNo counts the accepted rows: the second of 1, 3 and 5 is the row with code 3.
    cds.setRecNo(2);
    cds.Delete();
    EXPECT_EQ(codes(), (QList<int>{1, 5}));
    cds.setFiltered(false);
    // The rows hidden by the filter come back, and the one deleted under it stays gone.
    EXPECT_EQ(codes(), (QList<int>{1, 2, 4, 5}));
}

} // namespace
