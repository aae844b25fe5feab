// Change log, apply and reconcile, data packets of the client dataset.
#include "MemoryProvider.h"

#include "db/Field.h"
#include "rtl/Exception.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace db;
using dbtest::MemoryProvider;
using dbtest::SampleTable;

namespace {

// Each test starts on five rows from a provider in memory, COD 1 to 5 with NOM "Name1" to "Name5",
// so the client's rows can be compared with the server's. The provider is declared first and
// therefore outlives the dataset that uses it.
class ClientDataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table must be filled before Open, which fetches the rows.
        provider.Table = SampleTable(5);
        cds.setObjectName(QStringLiteral("CdsX"));
        cds.setProvider(&provider);
        cds.Open();
    }
    Field *field(const char *name) { return cds.FieldByName(QLatin1String(name)); }
    // Leaves the cursor on the changed row, and callers rely on that when they ask for its status
    // or delete it next. ASSERT_TRUE returns from this helper only, so after a failed Locate the
    // test itself goes on.
    void setName(int cod, const QString &name)
    {
        ASSERT_TRUE(cds.Locate(QStringLiteral("COD"), cod));
        cds.Edit();
        field("NOM")->setAsString(name);
        cds.Post();
    }
    // The server row of cod changes behind the client's back.
    void serverSetsName(int cod, const QString &name) { provider.Table.Rows[size_t(provider.find(cod))][1] = name; }
    // Column 1 is NOM. The row must exist, because the position found is used directly as an
    // index.
    QString serverName(int cod) { return provider.Table.Rows[size_t(provider.find(cod))][1].toString(); }

    MemoryProvider provider;
    ClientDataSet cds;
};

// The change log keeps one entry per row: Name2 to First to Second is a single change from Name2
// to Second. Setting Name2 again makes the row equal to its original, and the entry goes away.
TEST_F(ClientDataSetTest, EditingTwiceKeepsTheFirstOriginal)
{
    setName(2, QStringLiteral("First"));
    setName(2, QStringLiteral("Second"));
    EXPECT_EQ(cds.ChangeCount(), 1);
    EXPECT_EQ(cds.UpdateStatus(), usModified);
    EXPECT_EQ(field("NOM")->OldValue(), rtl::Variant("Name2"));
    EXPECT_EQ(field("NOM")->NewValue(), rtl::Variant("Second"));
    const Delta delta = cds.Delta();
    ASSERT_EQ(delta.Rows.size(), 1u);
    EXPECT_EQ(delta.Rows[0].Kind, ukModify);
    EXPECT_EQ(delta.Rows[0].OldValues[1], rtl::Variant("Name2"));
    EXPECT_EQ(delta.Rows[0].NewValues[1], rtl::Variant("Second"));
    EXPECT_TRUE(delta.Rows[0].NewValues[0].isEmpty());  // unchanged
    setName(2, QStringLiteral("Name2"));
    EXPECT_EQ(cds.ChangeCount(), 0);  // back to what it was
}

TEST_F(ClientDataSetTest, PostingWithoutChangesLogsNothing)
{
    cds.Edit();
    cds.Post();
    cds.Edit();
    // Assigns the value the row already has: what counts is a difference in value, not the
    // assignment.
    field("NOM")->setAsString(QStringLiteral("Name1"));
    cds.Post();
    EXPECT_EQ(cds.ChangeCount(), 0);
}

TEST_F(ClientDataSetTest, InsertThenDeleteLeavesNothing)
{
    cds.Append();
    field("COD")->setAsInteger(6);
    cds.Post();
    cds.Edit();
    field("NOM")->setAsString(QStringLiteral("New"));
    cds.Post();
    // Editing a row that was never applied keeps it a single insert. The server does not know the
    // row, so deleting it drops the entry instead of logging a delete.
    EXPECT_EQ(cds.ChangeCount(), 1);
    EXPECT_EQ(cds.UpdateStatus(), usInserted);
    cds.Delete();
    EXPECT_EQ(cds.ChangeCount(), 0);
    EXPECT_TRUE(cds.Delta().Rows.empty());
}

// The two changes collapse into one delete that carries "Name3", the value the server still has,
// and not "Changed".
TEST_F(ClientDataSetTest, EditThenDeleteSendsTheOriginalRow)
{
    setName(3, QStringLiteral("Changed"));
    cds.Delete();
    const Delta delta = cds.Delta();
    ASSERT_EQ(delta.Rows.size(), 1u);
    EXPECT_EQ(delta.Rows[0].Kind, ukDelete);
    EXPECT_EQ(delta.Rows[0].OldValues[1], rtl::Variant("Name3"));
}

TEST_F(ClientDataSetTest, CancelUpdatesRestoresEveryRowInPlace)
{
    setName(1, QStringLiteral("Changed"));
    cds.setRecNo(3);
    cds.Delete();
    cds.Delete();  // row 4, after row 3 went
    cds.Append();
    field("COD")->setAsInteger(6);
    cds.Post();
    // Undoes two deletes and an insert together: rows 3 and 4 must return to their old places and
    // the row with COD 6 must go.
    cds.CancelUpdates();
    EXPECT_EQ(cds.ChangeCount(), 0);
    QStringList names;
    for (cds.First(); !cds.Eof(); cds.Next()) names << field("NOM")->AsString();
    EXPECT_EQ(names, (QStringList{"Name1", "Name2", "Name3", "Name4", "Name5"}));
}

TEST_F(ClientDataSetTest, ApplyKeepsExactlyTheRejectedRowsPending)
{
    setName(1, QStringLiteral("A"));
    setName(2, QStringLiteral("B"));
    setName(3, QStringLiteral("C"));
    cds.Append();
    field("COD")->setAsInteger(9);
    cds.Post();
    // The provider refuses a row when this answers a message and accepts it when the text is
    // empty.
    provider.Reject = [](const DeltaRow &row) {
        return row.NewValues[1] == rtl::Variant("B") ? QStringLiteral("No B allowed") : QString();
    };
    QStringList handled;
    cds.OnReconcileError = [&](ClientDataSet &, ReconcileError &error, UpdateKind kind, ReconcileAction &action) {
        handled << error.Message;
        EXPECT_EQ(kind, ukModify);
        // The action arrives preset to raSkip, so a handler that does not touch it leaves the row
        // pending.
        EXPECT_EQ(action, raSkip);
    };
    // The limit -1 allows any number of errors, so of the four changes three are written and the
    // one refused is counted in the result.
    EXPECT_EQ(cds.ApplyUpdates(-1), 1);
    EXPECT_EQ(handled, QStringList{"No B allowed"});
    EXPECT_EQ(cds.ChangeCount(), 1);
    ASSERT_TRUE(cds.Locate(QStringLiteral("COD"), 2));
    EXPECT_EQ(cds.UpdateStatus(), usModified);
    EXPECT_EQ(serverName(1), QStringLiteral("A"));
    EXPECT_EQ(serverName(2), QStringLiteral("Name2"));
    EXPECT_GE(provider.find(9), 0);
    // The rejected change is still in the log, so it goes through now without being edited again.
    provider.Reject = nullptr;
    EXPECT_EQ(cds.ApplyUpdates(-1), 0);
    EXPECT_EQ(cds.ChangeCount(), 0);
    EXPECT_EQ(serverName(2), QStringLiteral("B"));
}

TEST_F(ClientDataSetTest, MoreErrorsThanAllowedWriteNothing)
{
    setName(1, QStringLiteral("A"));
    setName(2, QStringLiteral("B"));
    provider.Reject = [](const DeltaRow &row) { return row.NewValues[1] == rtl::Variant("B") ? QStringLiteral("no") : QString(); };
    // With a limit of 0 the one refused row is already too many. Row 1 was acceptable, yet it is
    // not written either, and both changes stay pending.
    EXPECT_EQ(cds.ApplyUpdates(0), 1);
    EXPECT_EQ(cds.ChangeCount(), 2);
    EXPECT_EQ(serverName(1), QStringLiteral("Name1"));
}

// Puts each action to the same conflict: the client turns Name2 into Client while the server's row
// becomes Server. Skip and abort keep the edit, cancel returns to Name2 and refresh takes the
// server's row. Merge keeps Client but adopts Server as the original, so the second apply no
// longer conflicts and is written. Correct replaces the new value with Fixed but keeps Name2 as
// the original, so the second apply is refused again.
TEST_F(ClientDataSetTest, ReconcileActions)
{
    const struct {
        ReconcileAction action;
        int pending;       // changes left after the first apply
        QString name;      // the client's row afterwards
        QString original;  // its original name
        QString onServer;  // after a second apply
    } cases[] = {
        {raSkip, 1, "Client", "Name2", "Server"},
        {raAbort, 1, "Client", "Name2", "Server"},
        {raCancel, 0, "Name2", "Name2", "Server"},
        {raRefresh, 0, "Server", "Server", "Server"},
        {raMerge, 1, "Client", "Server", "Client"},
        {raCorrect, 1, "Fixed", "Name2", "Server"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.action));
        // The cases share one fixture, so the server table is rebuilt and the dataset reopened to
        // drop the changes the previous case left pending.
        provider.Table = SampleTable(5);
        cds.Close();
        cds.Open();
        setName(2, QStringLiteral("Client"));
        serverSetsName(2, QStringLiteral("Server"));
        int calls = 0;
        cds.OnReconcileError = [&](ClientDataSet &ds, ReconcileError &error, UpdateKind, ReconcileAction &action) {
            ++calls;
            EXPECT_EQ(ds.FieldByName("COD")->AsInteger(), 2);  // positioned on the rejected row
            const int name = error.FieldIndex(QStringLiteral("NOM"));
            EXPECT_TRUE(error.Changed(name));
            EXPECT_TRUE(error.Conflicting(name));
            EXPECT_FALSE(error.Changed(error.FieldIndex(QStringLiteral("FEC"))));
            EXPECT_EQ(error.CurValues[size_t(name)], rtl::Variant("Server"));
            EXPECT_EQ(error.OldValues[size_t(name)], rtl::Variant("Name2"));
            // The corrected value has to be set inside the handler, before the action is carried
            // out.
            if (c.action == raCorrect) error.setNewValue(name, QStringLiteral("Fixed"));
            action = c.action;
        };
        // Moves the cursor off row 2, so the handler's check of its position proves that
        // ApplyUpdates went to the rejected row by itself.
        cds.First();
        EXPECT_EQ(cds.ApplyUpdates(-1), 1);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(cds.ChangeCount(), c.pending);
        ASSERT_TRUE(cds.Locate(QStringLiteral("COD"), 2));
        EXPECT_EQ(field("NOM")->AsString(), c.name);
        EXPECT_EQ(field("NOM")->OldValue().toString(), c.original);
        cds.OnReconcileError = nullptr;
        // The count returned is not compared because it differs between the cases; the value on
        // the server shows whether the change got through.
        cds.ApplyUpdates(-1);
        EXPECT_EQ(serverName(2), c.onServer);
    }
}

// Rows 1 and 2 are refused and row 3 is accepted. The result counts both errors although the
// handler ran for just one, and the second row stays pending without being asked about.
TEST_F(ClientDataSetTest, AbortStopsReconcilingTheRest)
{
    setName(1, QStringLiteral("A"));
    setName(2, QStringLiteral("B"));
    setName(3, QStringLiteral("C"));
    provider.Reject = [](const DeltaRow &row) { return row.NewValues[1] == rtl::Variant("C") ? QString() : QStringLiteral("no"); };
    int calls = 0;
    cds.OnReconcileError = [&](ClientDataSet &, ReconcileError &, UpdateKind, ReconcileAction &action) {
        ++calls;
        action = raAbort;
    };
    EXPECT_EQ(cds.ApplyUpdates(-1), 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cds.ChangeCount(), 2);
    EXPECT_EQ(serverName(3), QStringLiteral("C"));
}

// Nothing is declared on the client here: opening alone takes the key column from the provider, as
// a primary index and as a required field.
TEST_F(ClientDataSetTest, ProviderKeysBecomeThePrimaryIndex)
{
    const IndexDef *primary = cds.IndexDefs().PrimaryIndex();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->FieldList(), QStringList{"COD"});
    EXPECT_TRUE(field("COD")->Required());
}

// Works without a provider: CreateDataSet derives the two field definitions from the fields
// created before it. Closing discards the data but not those fields, so Open then has nowhere to
// get rows from.
TEST_F(ClientDataSetTest, CreateDataSetFromPersistentFields)
{
    ClientDataSet local;
    local.CreateField(QStringLiteral("A"), ftString, 5);
    local.CreateField(QStringLiteral("B"), ftCurrency);
    local.CreateDataSet();
    local.AppendRecord({"abc", 2.5});
    EXPECT_EQ(local.RecordCount(), 1);
    EXPECT_EQ(local.FieldDefs().Count(), 2);
    EXPECT_EQ(local.FieldByName("B")->DisplayText(), QStringLiteral("2.50"));
    local.Close();
    EXPECT_EQ(local.FieldCount(), 2);  // persistent fields stay
    EXPECT_THROW(local.Open(), rtl::EDatabaseError);  // no provider, no data
}

TEST_F(ClientDataSetTest, RefreshKeepsTheCurrentRow)
{
    cds.setRecNo(4);
    serverSetsName(4, QStringLiteral("Fresh"));
    // The pointer is taken before Refresh and read after it, because code that holds a field must
    // be able to go on using it.
    Field *name = field("NOM");
    cds.Refresh();
    EXPECT_EQ(cds.RecNo(), 4);
    EXPECT_EQ(name->AsString(), QStringLiteral("Fresh"));  // the same field object
    setName(1, QStringLiteral("Pending"));
    // Refreshing would lose the pending edit, so it is refused, and both the change and the five
    // rows stay as they were.
    EXPECT_THROW(cds.Refresh(), rtl::EDatabaseError);
    EXPECT_EQ(cds.ChangeCount(), 1);
    EXPECT_EQ(cds.RecordCount(), 5);
}

// The sizes are asserted before the loops index both sides. A failed ASSERT leaves this function
// only, so the caller continues. Index definitions are compared by number, not by content.
void expectSameData(const ClientData &a, const ClientData &b)
{
    EXPECT_EQ(a.FieldDefs, b.FieldDefs);
    ASSERT_EQ(a.Rows.size(), b.Rows.size());
    for (size_t i = 0; i < a.Rows.size(); ++i) {
        ASSERT_EQ(a.Rows[i].size(), b.Rows[i].size());
        for (size_t c = 0; c < a.Rows[i].size(); ++c) {
            // The type is compared as well as the value, so that a value read back as another type
            // is caught even where the comparison would call the two equal.
            EXPECT_EQ(a.Rows[i][c].type(), b.Rows[i][c].type()) << i << "," << c;
            EXPECT_EQ(a.Rows[i][c], b.Rows[i][c]) << i << "," << c;
        }
    }
    ASSERT_EQ(a.Changes.size(), b.Changes.size());
    for (size_t i = 0; i < a.Changes.size(); ++i) {
        EXPECT_EQ(a.Changes[i].Kind, b.Changes[i].Kind);
        EXPECT_EQ(a.Changes[i].Row, b.Changes[i].Row);
        EXPECT_EQ(a.Changes[i].Original, b.Changes[i].Original);
    }
    EXPECT_EQ(a.IndexDefs.Count(), b.IndexDefs.Count());
}

// Builds a dataset with sixteen field types and difficult values, adds one modified, one deleted
// and one inserted row, and requires the same data back from a file and from a direct copy.
TEST_F(ClientDataSetTest, DataPacketRoundTripKeepsEverything)
{
    ClientDataSet source;
    const FieldType types[] = {ftString, ftFixedChar, ftWideString, ftSmallint, ftInteger, ftLargeint, ftFloat,
                               ftCurrency, ftBoolean, ftDate, ftTime, ftDateTime, ftMemo, ftWideMemo, ftBlob, ftBytes};
    // Each field is named after its type, which is why later lines ask for "Integer" or "String".
    // Text types get size 30, the others 0.
    for (FieldType type : types) source.FieldDefs().Add(QLatin1String(FieldTypeName(type)), type, IsTextType(type) ? 30 : 0);
    source.FieldDefs()[0].Required = true;
    source.FieldDefs()[4].InKey = true;
    source.IndexDefs().Add(QStringLiteral("BYNAME"), QStringLiteral("String;Integer"), ixUnique);
    source.CreateDataSet();
    // With logging off the three records become base data. If they were logged as inserts, the
    // change count would be higher and CancelUpdates would remove them.
    source.setLogChanges(false);
    // Values at the edges: the smallest 16-bit and the largest 32-bit integer, outer blanks,
    // letters beyond ASCII, a control character and markup characters. The byte array is given its
    // length of 3 because its first byte is zero and would otherwise end it.
    source.AppendRecord({"plain", "  spaces  ", QString::fromUtf8("ñandú €"), -32768, 2147483647, qint64(1) << 60, 0.1,
                         1234.5, true, rtl::DateTime::encode(2024, 2, 29), rtl::DateTime(0.999988425925926),
                         rtl::DateTime(45351.123456789012), QStringLiteral("line 1\r\nline 2\x01"), QStringLiteral("<&>\"'"),
                         QByteArray("\x00\xff\x10", 3), QByteArray()});
    // Sets empty text beside null, which must not be confused when read back. This record and the
    // next give fewer values than there are fields.
    source.AppendRecord({QString(""), rtl::Variant::null(), QString(), rtl::Variant::null(), 0, rtl::Variant::null(),
                         -0.0, rtl::Variant::null(), false});
    source.AppendRecord({"third", "", "", 3, 3});
    source.setLogChanges(true);
    source.First();
    // From here on there are exactly three changes: the first row's Integer, the deleted last row
    // and the appended one.
    source.Edit();
    source.FieldByName("Integer")->setAsInteger(5);
    source.Post();
    source.Last();
    source.Delete();
    source.Append();
    source.FieldByName("String")->setAsString(QStringLiteral("new"));
    source.Post();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("packet.xml"));
    source.SaveToFile(file);
    ClientDataSet loaded;
    loaded.LoadFromFile(file);
    expectSameData(source.Data(), loaded.Data());
    EXPECT_EQ(loaded.ChangeCount(), 3);
    EXPECT_TRUE(loaded.FieldByName("WideString")->IsNull() == false);
    // The second record holds a null FixedChar and an empty but not null String, and the file must
    // preserve that difference.
    loaded.setRecNo(2);
    EXPECT_TRUE(loaded.FieldByName("FixedChar")->IsNull());
    EXPECT_EQ(loaded.FieldByName("String")->AsString(), QString());
    EXPECT_FALSE(loaded.FieldByName("String")->IsNull());
    // Shows that the originals were saved too: the inserted row goes, the deleted one returns, and
    // the three base rows are left.
    loaded.CancelUpdates();
    EXPECT_EQ(loaded.RecordCount(), 3);

    ClientDataSet copy;
    copy.setData(source.Data());
    expectSameData(source.Data(), copy.Data());

    copy.Close();
    // Saving a closed dataset must fail before the file is touched; loading it again below proves
    // that the old content survived.
    EXPECT_THROW(copy.SaveToFile(file), rtl::EDatabaseError);
    loaded.LoadFromFile(file);  // the file is as it was
    EXPECT_EQ(loaded.ChangeCount(), 3);
}

TEST_F(ClientDataSetTest, MalformedPacketsAreRefused)
{
    // The first four break the structure: an unknown type in a packet that also ends early, text
    // where an integer belongs, a row without the value its one field needs, and a foreign root
    // element.
    const char *packets[] = {
        "<DATAPACKET version=\"1\"><METADATA><FIELDS><FIELD name=\"A\" type=\"Nope\"/></FIELDS>",
        "<DATAPACKET version=\"1\"><METADATA><FIELDS><FIELD name=\"A\" type=\"Integer\"/></FIELDS><INDEXES/></METADATA>"
        "<ROWDATA><ROW><V>x</V></ROW></ROWDATA></DATAPACKET>",
        "<DATAPACKET version=\"1\"><METADATA><FIELDS><FIELD name=\"A\" type=\"Integer\"/></FIELDS><INDEXES/></METADATA>"
        "<ROWDATA><ROW/></ROWDATA></DATAPACKET>",
        "<OTHER/>",
        // What could not be saved and read back the same: index options outside their flags,
        // a negative size, a date the platform cannot represent.
        "<DATAPACKET version=\"1\"><METADATA><FIELDS><FIELD name=\"A\" type=\"Integer\"/></FIELDS><INDEXES>"
        "<INDEX name=\"I\" fields=\"A\" options=\"-3\"/></INDEXES></METADATA><ROWDATA/></DATAPACKET>",
        "<DATAPACKET version=\"1\"><METADATA><FIELDS><FIELD name=\"A\" type=\"Integer\"/></FIELDS><INDEXES>"
        "<INDEX name=\"I\" fields=\"A\" options=\"16\"/></INDEXES></METADATA><ROWDATA/></DATAPACKET>",
        "<DATAPACKET version=\"1\"><METADATA><FIELDS><FIELD name=\"A\" type=\"String\" size=\"-1\"/></FIELDS>"
        "<INDEXES/></METADATA><ROWDATA/></DATAPACKET>",
        "<DATAPACKET version=\"1\"><METADATA><FIELDS><FIELD name=\"A\" type=\"DateTime\"/></FIELDS><INDEXES/></METADATA>"
        "<ROWDATA><ROW><V>nan</V></ROW></ROWDATA></DATAPACKET>",
        "<DATAPACKET version=\"1\"><METADATA><FIELDS><FIELD name=\"A\" type=\"Date\"/></FIELDS><INDEXES/></METADATA>"
        "<ROWDATA><ROW><V>5.2e81</V></ROW></ROWDATA></DATAPACKET>",
    };
    for (const char *packet : packets) {
        SCOPED_TRACE(packet);
        QByteArray bytes(packet);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        ClientDataSet ds;
        EXPECT_THROW(ds.LoadFromStream(buffer), rtl::EDatabaseError);
        // A packet refused partway must not leave the dataset open on what was read so far.
        EXPECT_FALSE(ds.Active());
    }
}

} // namespace
