/*
 * Tests what happens when the server refuses a client's change. In the main test two connections
 * open the same rows, the first client posts, and the second then changes its now outdated copy.
 * The apply inside its Post or Delete brings up the conflict dialog, which a scripted runner reads
 * and answers, so the runner has to be set before that call. Afterwards the second client's log,
 * state and value are checked, and the server must still have the first client's value. Two more
 * tests cover a duplicate key and a handler that raises the error instead of showing the dialog.
 */
#include "DataFixture.h"

#include "data/ModalRun.h"
#include "data/ReconcileErrorDialog.h"
#include "db/Field.h"
#include "rtl/Exception.h"

#include <QTableWidget>

namespace datatest {
namespace {

// The fixed order makes both clients start on the same declaration, which is what puts their edits
// in conflict.
const QString FirstDeclaration = QStringLiteral("SELECT * FROM NM_VELSO WHERE COD_EMPR = 1 ORDER BY COD_EMPL");

// What the conflict dialog showed, and how the scripted user answers it.
struct Seen {
    // Counted rather than flagged, so that a dialog shown twice fails the test as well as one that
    // never came.
    int shown = 0;
    QString caption, kind, message, newValue, conflicting, original, untouched;
};

// Column 0 holds the field names; in the columns after it the tests read the new, the conflicting
// and the original value. A field that is not listed gives a marker text, so the comparison fails
// with a readable message.
QString cell(const QTableWidget &grid, const QString &field, int column)
{
    for (int row = 0; row < grid.rowCount(); ++row)
        if (grid.item(row, 0)->text() == field)
            return grid.item(row, column)->text();
    return QStringLiteral("<missing>");
}

// The order matters: the value is used as an index into the array of expected values in the
// conflict test.
enum class Shows { Own, Original, First };

struct ConflictCase {
    const char *name;
    bool deleteRow;                 // the second client deletes instead of editing
    db::ReconcileAction action;
    bool ok;                        // OK, else the dialog's Cancel button
    int pending;                    // the second client's change log afterwards
    db::DataSetState state;
    Shows secondSees;               // EST_DDJJ of the second client afterwards (edits only)
};

// Tests that script the conflict dialog leave a runner behind that answers Cancel.
class ScriptedDialog : public ServerSuite {
protected:
    // The runners set by the tests capture local variables by reference. Replacing them here keeps
    // a later dialog from calling one whose variables are gone.
    void TearDown() override { data::SetModalRunner([](QDialog &) { return int(QDialog::Rejected); }); }
};

class Conflict : public ScriptedDialog, public testing::WithParamInterface<ConflictCase> {};

// Two users change the same declaration; the second one's change is refused, shown in the
// update-conflict dialog, and never overwrites the first one's.
TEST_P(Conflict, SecondWriterSeesTheConflictAndOverwritesNothing)
{
    const ConflictCase &c = GetParam();
    auto first = connect();
    auto second = connect();
    auto a = open(*first, QStringLiteral("DtsPNmVelso"), FirstDeclaration, QStringLiteral("QryA"));
    auto b = open(*second, QStringLiteral("DtsPNmVelso"), FirstDeclaration, QStringLiteral("QryNmVelso"));
    const QString employee = a->FieldByName(QStringLiteral("COD_EMPL"))->AsString();
    const QString original = a->FieldByName(QStringLiteral("EST_DDJJ"))->AsString();
    // The three values must differ, or it could not be told whose value is seen. With "R" stored,
    // the first client writes "E" and the second "N"; with "N" stored they write "R" and "C".
    const QString byFirst = original == QLatin1String("R") ? QStringLiteral("E") : QStringLiteral("R");
    const QString bySecond = original == QLatin1String("N") ? QStringLiteral("C") : QStringLiteral("N");

    // Posted after both clients have opened, so the second one still holds the old row as its
    // original.
    a->Edit();
    a->FieldByName(QStringLiteral("EST_DDJJ"))->setAsString(byFirst);
    a->Post();

    Seen seen;
    data::SetModalRunner([&](QDialog &dialog) {
        // A cast by reference throws if another kind of dialog turns up, so the script cannot
        // answer the wrong one.
        auto &form = dynamic_cast<data::ReconcileErrorDialog &>(dialog);
        ++seen.shown;
        seen.caption = form.windowTitle();
        seen.kind = form.UpdateTypeText();
        seen.message = form.ErrorMessageText();
        seen.newValue = cell(*form.Grid(), QStringLiteral("EST_DDJJ"), 1);
        seen.conflicting = cell(*form.Grid(), QStringLiteral("EST_DDJJ"), 2);
        seen.original = cell(*form.Grid(), QStringLiteral("EST_DDJJ"), 3);
        seen.untouched = cell(*form.Grid(), QStringLiteral("NRO_CONT"), 1);
        form.setAction(c.action);
        return int(c.ok ? QDialog::Accepted : QDialog::Rejected);
    });
    if (c.deleteRow) {
        // A delete is sent at once and needs no Post; the dialog runs inside this call.
        b->Delete();
    } else {
        b->Edit();
        b->FieldByName(QStringLiteral("EST_DDJJ"))->setAsString(bySecond);
        b->Post();
    }

    ASSERT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.caption, QStringLiteral("Update Error - QryNmVelso"));
    EXPECT_EQ(seen.kind, c.deleteRow ? QStringLiteral("Deleted") : QStringLiteral("Modified"));
    EXPECT_FALSE(seen.message.isEmpty());
    EXPECT_EQ(seen.conflicting, byFirst);
    EXPECT_EQ(seen.original, original);
    EXPECT_EQ(seen.untouched, QStringLiteral("<Unchanged>"));
    EXPECT_EQ(b->ChangeCount(), c.pending);
    EXPECT_EQ(b->State(), c.state);
    if (!c.deleteRow) {
        // Same order as the Shows values: the client's own value, the original, the first
        // client's. A deleted row has no value to compare.
        const QString shown[] = {bySecond, original, byFirst};
        EXPECT_EQ(b->FieldByName(QStringLiteral("EST_DDJJ"))->AsString(), shown[int(c.secondSees)]);
    }
    EXPECT_EQ(scalar(*first, QStringLiteral("SELECT EST_DDJJ FROM NM_VELSO WHERE COD_EMPR = 1 AND COD_EMPL = ") + employee)
                  .toString(),
              byFirst);
}

// Skip keeps the change in the log and the row in edit. Cancel drops it and goes back to the value
// first read, not to the first client's. Refresh also empties the log but brings in the first
// client's value. Leaving through the dialog's Cancel button ends like Skip. A skipped delete
// stays pending, with the dataset in browse.
INSTANTIATE_TEST_SUITE_P(
    Choices, Conflict,
    testing::Values(ConflictCase{"Skip", false, db::raSkip, true, 1, db::dsEdit, Shows::Own},
                    ConflictCase{"Cancel", false, db::raCancel, true, 0, db::dsBrowse, Shows::Original},
                    ConflictCase{"Refresh", false, db::raRefresh, true, 0, db::dsEdit, Shows::First},
                    ConflictCase{"DialogCancelled", false, db::raSkip, false, 1, db::dsEdit, Shows::Own},
                    ConflictCase{"DeleteSkipped", true, db::raSkip, true, 1, db::dsBrowse, Shows::Own}),
    [](const auto &info) { return std::string(info.param.name); });

// A new row with the key of an existing one: the user reads what to do, support reads the engine.
TEST_F(ScriptedDialog, DuplicateKeyIsExplainedAndTheEngineTextKeptForDetails)
{
    auto connection = connect();
    auto b = open(*connection, QStringLiteral("DtsPNmVelso"), FirstDeclaration, QStringLiteral("QryNmVelso"));
    // The values of the current row are taken over whole, key included, so appending them is bound
    // to collide with that row.
    QList<rtl::Variant> copy;
    for (int i = 0; i < b->FieldCount(); ++i)
        copy.append(b->Fields()[i]->Value());

    QString message, details;
    data::SetModalRunner([&](QDialog &dialog) {
        auto &form = dynamic_cast<data::ReconcileErrorDialog &>(dialog);
        message = form.ErrorMessageText();
        details = form.DetailsText();
        form.setAction(db::raCancel);
        return int(QDialog::Accepted);
    });
    // AppendRecord also posts, so the server's refusal and the dialog come within this call.
    b->AppendRecord(copy);

    EXPECT_TRUE(message.startsWith(QStringLiteral("Ya existe un registro con esa clave"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("constraint"), Qt::CaseInsensitive)) << message.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("unique"), Qt::CaseInsensitive)) << details.toStdString();
}

TEST_F(ServerSuite, PravelReconcileErrorRaisesTheServerMessage)
{
    auto first = connect();
    auto second = connect();
    auto a = open(*first, QStringLiteral("DtsPNmVelso"), FirstDeclaration, QStringLiteral("QryA"));
    auto b = open(*second, QStringLiteral("DtsPNmVelso"), FirstDeclaration, QStringLiteral("QryNmVelso"));
    // Only the second client gets this handler, as the first one posts without a conflict. It
    // replaces the dialog: the error comes out of Post, so no runner is scripted here.
    b->OnReconcileError = data::SClientDataSet::PravelReconcileError;
    a->Edit();
    a->FieldByName(QStringLiteral("CGR_ENTR"))->setAsString(QStringLiteral("S"));
    a->Post();
    b->Edit();
    b->FieldByName(QStringLiteral("CGR_ENTR"))->setAsString(QStringLiteral("X"));
    try {
        b->Post();
        FAIL() << "the conflict must be raised";
    } catch (const rtl::EDatabaseError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("QryNmVelso: "))) << e.message().toStdString();
        // Longer than the prefix alone, so some text must follow the dataset's name.
        EXPECT_GT(e.message().size(), QStringLiteral("QryNmVelso: ").size());
    }
    EXPECT_EQ(b->ChangeCount(), 1);
}

} // namespace
} // namespace datatest
