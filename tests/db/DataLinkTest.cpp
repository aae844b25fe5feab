// Data sources, field data links and the grid model following a dataset.
#include "MemoryProvider.h"

#include "db/DataSetModel.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "db/FieldDataLink.h"
#include "rtl/Exception.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace db;
using dbtest::MemoryProvider;
using dbtest::SampleTable;

namespace {

// Drives a DataSource over a five-row in-memory dataset and checks what reaches its listeners:
// field links, a grid model and the source's own events. The fixture opens the dataset first;
// tests then attach an Edit or a CheckedModel, move or edit, and compare the resulting text, rows
// or event lists. Changes run from dataset to source to listener. Typed text runs the other way:
// the Edit holds it until the link asks for it, on a post or on UpdateRecord.
class DataLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        provider.Table = SampleTable(5);
        cds.setProvider(&provider);
        source.setDataSet(&cds);
        cds.Open();
    }

    // Members are destroyed in reverse order, so the source and the dataset go before the provider
    // the dataset points to.
    MemoryProvider provider;
    ClientDataSet cds;
    DataSource source;
};

// The model under Qt's model tester: any rule of QAbstractItemModel it breaks fails the test.
class CheckedModel : public DataSetModel {
public:
    explicit CheckedModel(DataSource *source) : DataSetModel(source)
    {
        previous = qInstallMessageHandler(&CheckedModel::failOnModelTester);
    }
    // The message handler is global to the process, so the former one must come back when the
    // model goes.
    ~CheckedModel() override { qInstallMessageHandler(previous); }

private:
    // Static because Qt takes a plain function pointer as handler. While it is installed, messages
    // of other categories are dropped.
    static void failOnModelTester(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (QLatin1String(context.category) == QLatin1String("qt.modeltest"))
            ADD_FAILURE() << "model tester: " << message.toStdString();
    }
    QtMessageHandler previous;
    // In Warning mode the tester logs a broken rule instead of aborting, which lets
    // failOnModelTester turn it into a test failure.
    QAbstractItemModelTester tester{this, QAbstractItemModelTester::FailureReportingMode::Warning};
};

// A data-aware edit box reduced to its text.
struct Edit {
    FieldDataLink link;
    QString text;
    // Counts the OnDataChange calls, so a test can tell one refresh from two even when the text
    // stays the same.
    int shown = 0;

    explicit Edit(DataSource &source, const char *field)
    {
        // The handlers are set before the source and field name, so attaching to an open dataset
        // already fills the text. They capture this, so an Edit must stay at its address.
        link.OnDataChange = [this] {
            ++shown;
            // Field() is null while the dataset is closed or destroyed, and the text is emptied
            // then.
            text = link.Field() ? link.Field()->Text() : QString();
        };
        link.OnUpdateData = [this] { link.Field()->setText(text); };
        link.setDataSource(&source);
        link.setFieldName(QLatin1String(field));
    }
    void type(const QString &typed)
    {
        // Edit() asks for edit state and returns false when that is refused; the shown text then
        // stays as it was.
        if (!link.Edit()) return;
        // The text is set after Edit(), because entering edit state announces a record change that
        // reloads the text from the field.
        text = typed;
        link.setModified();
    }
};

TEST_F(DataLinkTest, FieldLinkShowsEditsAndWritesBack)
{
    Edit edit(source, "NOM");
    EXPECT_EQ(edit.text, QStringLiteral("Name1"));
    cds.Next();
    EXPECT_EQ(edit.text, QStringLiteral("Name2"));
    edit.type(QStringLiteral("Typed"));
    EXPECT_EQ(cds.State(), dsEdit);
    EXPECT_TRUE(edit.link.Editing());
    cds.Post();  // the pending text is written before the post
    EXPECT_EQ(cds.FieldByName("NOM")->AsString(), QStringLiteral("Typed"));
    EXPECT_FALSE(edit.link.Editing());
}

TEST_F(DataLinkTest, WritesBackOnLeaveAndFollowsFieldChanges)
{
    Edit edit(source, "NOM");
    Edit other(source, "IMP");
    edit.type(QStringLiteral("Left"));
    // Writes the pending text to the field without posting, so the dataset stays in edit state and
    // IMP can be assigned below without another Edit().
    edit.link.UpdateRecord();
    EXPECT_EQ(cds.FieldByName("NOM")->AsString(), QStringLiteral("Left"));
    // Counted after NOM was written, so the difference of one comes from the change to IMP alone.
    const int shown = other.shown;
    cds.FieldByName("IMP")->setAsFloat(7.5);
    EXPECT_EQ(other.text, QStringLiteral("7.5"));
    EXPECT_EQ(other.shown, shown + 1);
    EXPECT_EQ(edit.text, QStringLiteral("Left"));
}

TEST_F(DataLinkTest, NoEditWithoutAutoEditOrOnReadOnlyField)
{
    Edit edit(source, "NOM");
    // Without AutoEdit the link may not start an edit from browse state, so type() returns early.
    source.setAutoEdit(false);
    edit.type(QStringLiteral("x"));
    EXPECT_EQ(cds.State(), dsBrowse);
    source.setAutoEdit(true);
    cds.FieldByName("NOM")->setReadOnly(true);
    EXPECT_FALSE(edit.link.CanModify());
    edit.type(QStringLiteral("x"));
    EXPECT_EQ(cds.State(), dsBrowse);
    // The field is made writable again so that the last case depends on the link's own read-only
    // flag.
    cds.FieldByName("NOM")->setReadOnly(false);
    edit.link.setReadOnly(true);
    edit.type(QStringLiteral("x"));
    EXPECT_EQ(cds.State(), dsBrowse);
}

TEST_F(DataLinkTest, ClosingDropsTheFieldAndReopeningFindsItAgain)
{
    Edit edit(source, "NOM");
    int activeChanges = 0;
    edit.link.OnActiveChange = [&] { ++activeChanges; };
    cds.Close();
    EXPECT_EQ(edit.link.Field(), nullptr);
    EXPECT_EQ(edit.text, QString());
    cds.Open();
    ASSERT_NE(edit.link.Field(), nullptr);
    EXPECT_EQ(edit.text, QStringLiteral("Name1"));
    // One call for the close and one for the open; the handler was set after the first activation,
    // which is not counted.
    EXPECT_EQ(activeChanges, 2);
}

TEST(DataLinkLifetime, DestroyedDataSetLeavesLinksEmpty)
{
    MemoryProvider provider;
    provider.Table = SampleTable(2);
    DataSource source;
    // Held by pointer so that the dataset can be destroyed while the source and the link are still
    // alive, the reverse of the fixture's order.
    auto dataSet = std::make_unique<ClientDataSet>();
    dataSet->setProvider(&provider);
    source.setDataSet(dataSet.get());
    dataSet->Open();
    Edit edit(source, "NOM");
    int stateChanges = 0;
    // Set after opening, so it counts what the destruction raises, which must be nothing.
    source.OnStateChange = [&](DataSource &) { ++stateChanges; };
    dataSet.reset();
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_EQ(edit.link.Field(), nullptr);
    EXPECT_FALSE(edit.link.Active());
    EXPECT_EQ(stateChanges, 0);
}

TEST_F(DataLinkTest, DataSourceEvents)
{
    QStringList events;
    source.OnStateChange = [&](DataSource &s) { events << QStringLiteral("state %1").arg(s.State()); };
    // A null field means that the whole record changed; otherwise the event names the one field
    // that did.
    source.OnDataChange = [&](DataSource &, Field *f) { events << (f ? f->FieldName() : QStringLiteral("record")); };
    cds.Edit();
    cds.FieldByName("NOM")->setAsString(QStringLiteral("X"));
    cds.Cancel();
    cds.Close();
    cds.Open();
    // Edit gives "state 2" and "record", the assignment "NOM", Cancel "state 1" and "record".
    // Close gives "state 0" with no record event, and Open "state 1" and "record".
    EXPECT_EQ(events, (QStringList{"state 2", "record", "NOM", "state 1", "record", "state 0", "state 1", "record"}));
}

TEST_F(DataLinkTest, DisabledControlsHearOnlyOnceWhenEnabled)
{
    Edit edit(source, "NOM");
    const int shown = edit.shown;
    cds.DisableControls();
    for (cds.First(); !cds.Eof(); cds.Next()) {
    }
    EXPECT_EQ(edit.shown, shown);
    // Back on the first row the text equals the one shown before, so the count is what proves the
    // single refresh.
    cds.First();
    cds.EnableControls();
    EXPECT_EQ(edit.shown, shown + 1);
    EXPECT_EQ(edit.text, QStringLiteral("Name1"));
}

TEST_F(DataLinkTest, ModelReadsRowsWithoutMovingTheCursor)
{
    cds.FieldByName("FEC")->setVisible(false);
    cds.FieldByName("NOM")->setDisplayLabel(QStringLiteral("Nombre"));
    CheckedModel model(&source);
    EXPECT_EQ(model.rowCount(), 5);
    // Four fields less the hidden FEC. Model rows count from 0, so row 3 below is the fourth
    // record, with Name4 and 6.
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nombre"));
    EXPECT_EQ(model.data(model.index(3, 1)).toString(), QStringLiteral("Name4"));
    EXPECT_EQ(model.data(model.index(3, 2)).toString(), QStringLiteral("6"));
    EXPECT_EQ(cds.RecNo(), 1);

    model.setColumns({"NOM", "FEC", "NADA", "COD"});  // the grid's own columns, hidden fields too
    // NADA matches no field and is left out, so the columns are NOM, FEC and COD, and index 2 is
    // COD.
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.fieldAt(1)->FieldName(), QStringLiteral("FEC"));
    EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
    // Column names match whatever their case: "cod" locks COD.
    model.setColumnReadOnly(QStringLiteral("cod"), true);
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 2), QStringLiteral("9")));
}

TEST_F(DataLinkTest, ModelAndCursorStayInStep)
{
    CheckedModel model(&source);
    QList<int> announced;
    QObject::connect(&model, &DataSetModel::currentRowChanged, [&](int row) { announced << row; });
    cds.setRecNo(3);
    model.setCurrentRow(4);
    EXPECT_EQ(cds.RecNo(), 5);
    cds.Prior();
    // Rows count from 0 and RecNo from 1: record 3 gives row 2, setCurrentRow(4) is record 5, and
    // Prior leads to row 3.
    EXPECT_EQ(announced, (QList<int>{2, 4, 3}));
    EXPECT_EQ(model.currentRow(), 3);

    cds.Insert();  // a new row shows at the cursor
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.data(model.index(3, 1)).toString(), QString());
    EXPECT_EQ(model.data(model.index(4, 1)).toString(), QStringLiteral("Name4"));
    cds.Cancel();
    EXPECT_EQ(model.rowCount(), 5);

    // Writing to a row away from the cursor first moves the dataset there, then puts it in edit
    // state.
    EXPECT_TRUE(model.setData(model.index(1, 1), QStringLiteral("Grid")));
    EXPECT_EQ(cds.RecNo(), 2);
    EXPECT_EQ(cds.State(), dsEdit);
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("Grid"));
    QString error;
    // A failed conversion goes to OnError and setData returns false, so the exception does not
    // pass through the caller.
    model.OnError = [&](const std::exception &e) { error = rtl::ExceptionMessage(e); };
    EXPECT_FALSE(model.setData(model.index(1, 0), QStringLiteral("abc")));
    EXPECT_EQ(error, QStringLiteral("'abc' is not a valid integer value"));

    cds.Cancel();
    // The provider's table is changed behind the dataset, which shows four rows after Refresh.
    provider.Table.Rows.pop_back();
    cds.Refresh();
    EXPECT_EQ(model.rowCount(), 4);
    cds.Close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    cds.Open();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.currentRow(), 0);
}

TEST_F(DataLinkTest, ModelInsertsAndRemovesTheRowAtTheCursorWithoutAReset)
{
    CheckedModel model(&source);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // Argument 1 of both signals is the first row affected. last() needs a recorded signal, hence
    // the ASSERT on the counts before its first uses.
    const auto rowOf = [](const QSignalSpy &spy) { return spy.last().at(1).toInt(); };
    cds.setRecNo(3);
    cds.Insert();
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(rowOf(inserted), 2);
    EXPECT_EQ(model.currentRow(), 2);
    cds.Cancel();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(rowOf(removed), 2);
    cds.Append();
    EXPECT_EQ(rowOf(inserted), 5);
    // COD is required, so the post would fail without it.
    cds.FieldByName("COD")->setAsInteger(99);
    cds.Post();
    EXPECT_EQ(model.rowCount(), 6);
    cds.setRecNo(2);
    cds.Delete();
    // Record 2 is row 1; Name3 moves up into its place.
    EXPECT_EQ(rowOf(removed), 1);
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("Name3"));
    EXPECT_EQ(model.currentRow(), cds.RecNo() - 1);
    // A reset would make an attached view lose its selection, so single-row changes must be
    // announced as such.
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(DataLinkTest, ModelComputesOnlyTheRowsItShows)
{
    cds.Close();
    // Once fields are created by hand the dataset has just those, so the table's columns are
    // created too, ahead of the calculated one at index 4.
    for (const FieldDef &def : provider.Table.FieldDefs.items()) def.CreateField(&cds);
    cds.CreateField(QStringLiteral("DtfNombre"), ftString, 30, fkCalculated)->setDisplayLabel(QStringLiteral("Calc"));
    QList<int> computed;
    cds.OnCalcFields = [&](DataSet &ds) {
        computed << int(ds.FieldByName("COD")->AsInteger());
        ds.FieldByName("DtfNombre")->setAsString(ds.FieldByName("NOM")->AsString() + QStringLiteral("!"));
    };
    cds.Open();
    CheckedModel model(&source);
    EXPECT_EQ(model.data(model.index(4, 4)).toString(), QStringLiteral("Name5!"));
    EXPECT_EQ(model.data(model.index(4, 4)).toString(), QStringLiteral("Name5!"));
    // Reading the cell twice computes row 5 once, and neither the opening nor the model has the
    // other rows computed.
    EXPECT_EQ(computed, QList<int>{5});
}

} // namespace
