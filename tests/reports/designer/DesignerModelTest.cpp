// The designer's model without widgets: every action is one undo step that gives back the exact
// bytes of the design before it, redo gives the bytes after it, and the edits themselves.
#include "reports/designer/DesignerModel.h"

#include "reports/DynamicLayout.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

using namespace reports;
using namespace reports::designer;
using namespace reports::engine;

// Runs edits on designs built by DynamicLayout and compares the results as bytes or as values.
// Tests that go through DesignerModel also watch its undo stack and selection: an edit that
// changes something adds one step, and an edit that changes nothing adds none. The DesignEdits
// tests and the alignment and handle tables call the free functions on a plain Design, where there
// is no undo. An ObjectRef is a band index and an object index, and the tests rely on the
// generated order of bands: page header, column header, master data, page footer.
Design layout(int fields)
{
    QList<ChosenField> chosen;
    for (int i = 1; i <= fields; ++i) chosen.append({QStringLiteral("Campo %1").arg(i), QStringLiteral("CAM_%1").arg(i)});
    return DynamicLayout(chosen);
}

// A query with one parameter: its name, its SQL line by line, and for the parameter the name used
// in the SQL, the type and the expression that supplies the value.
const ServerQuery velso{QStringLiteral("QryVelso"),
                        {QStringLiteral("SELECT COD_EMPL, NRO_CONT FROM NM_VELSO"), QStringLiteral("WHERE FEC_ACAR >= :P_DESDE")},
                        {{QStringLiteral("P_DESDE"), db::ftDate, QStringLiteral("gDtDesde")}}};

// The generated layout, with a server query beside its dataset.
Design withQuery(int fields)
{
    Design d = layout(fields);
    d.serverQueries = {velso};
    return d;
}

// Gives the first band of the kind, or -1 if there is none. The caller passes the result straight
// to removeAt, so there the band has to exist.
int bandIndex(const Design &d, BandKind kind)
{
    for (int i = 0; i < d.bands.size(); ++i)
        if (d.bands[i].kind == kind) return i;
    return -1;
}

// One row of the undo table: an edit and the name it goes by in the test report.
struct Action {
    const char *name;
    std::function<void(DesignerModel &)> run;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of Action. Without it a
// failure would print the raw bytes of the struct.
void PrintTo(const Action &a, std::ostream *os) { *os << a.name; }

// The master data band of the generated layout holds Dato1..Dato4 at index 2.
constexpr int Data = 2;

// Each entry starts from withQuery(4) and must change the design in a single step; one that
// changed nothing would fail the test. Indexes have to exist there: bands 0 to 3, Dato1 to Dato4
// in band 2, and one server query at index 0.
const Action actions[] = {
    {"move", [](DesignerModel &m) { m.moveObjects({{Data, 0}, {Data, 2}}, 3.77953, -1); }},
    {"resize", [](DesignerModel &m) { m.setRect({Data, 1}, {10, 2, 40.5, 30}); }},
    {"editText", [](DesignerModel &m) {
         // object() is used to get a copy, which is edited and handed back whole. The same pattern
         // serves the bands, the page and the queries below.
         ReportObject o = m.object({Data, 3});
         o.text = QStringLiteral("[ValorEscrito(<QryDatos.\"CAM_4\">)]");
         m.setObject({Data, 3}, o);
     }},
    {"font", [](DesignerModel &m) {
         ReportObject o = m.object({1, 1});
         o.font.bold = false;
         o.font.family = QStringLiteral("Liberation Serif");
         m.setObject({1, 1}, o);
     }},
    {"moveToBand", [](DesignerModel &m) { m.moveToBand({{Data, 1}, {Data, 3}}, 3, {{1, 2, 3, 4}, {5, 6, 7, 8}}); }},
    {"duplicate", [](DesignerModel &m) { m.duplicate({{Data, 0}, {0, 1}}); }},
    {"insert", [](DesignerModel &m) { m.insertObject(Data, newObject(ObjectKind::Box, {5, 5})); }},
    {"remove", [](DesignerModel &m) { m.removeObjects({{Data, 3}, {0, 1}, {Data, 0}}); }},
    {"align", [](DesignerModel &m) { m.align({{0, 1}, {0, 2}, {0, 5}}, Alignment::Right); }},
    {"addBand", [](DesignerModel &m) { m.addBand(BandKind::Summary); }},
    {"removeBand", [](DesignerModel &m) { m.removeBand(1); }},
    {"bandHeight", [](DesignerModel &m) {
         Band b = m.design().bands[Data];
         b.height = 30.5;
         m.setBand(Data, b);
     }},
    {"page", [](DesignerModel &m) {
         PageSetup p = m.design().page;
         p.orientation = Orientation::Landscape;
         p.leftMarginMm = 15;
         m.setPage(p);
     }},
    {"addQuery", [](DesignerModel &m) {
         m.addServerQuery({QStringLiteral("QryContratos"), {QStringLiteral("SELECT NRO_CONT FROM NM_VELSO")}, {}});
     }},
    {"editQuery", [](DesignerModel &m) {
         // Changes the SQL, the type and the expression at once, to show that they go into one
         // step.
         ServerQuery q = m.design().serverQueries[0];
         q.sql.append(QStringLiteral("ORDER BY COD_EMPL"));
         q.params[0].dataType = db::ftDateTime;
         q.params[0].expression = QStringLiteral("gDtHasta");
         m.setServerQuery(0, q);
     }},
    {"renameQuery", [](DesignerModel &m) {
         ServerQuery q = m.design().serverQueries[0];
         q.name = QStringLiteral("QryVelsos");
         m.setServerQuery(0, q);
     }},
    {"removeQuery", [](DesignerModel &m) { m.removeServerQuery(0); }},
};

class DesignerAction : public testing::TestWithParam<Action> {};

// The bytes before and after the action are the reference for undo and redo. The count of 1 also
// shows that setDesign leaves no step of its own.
TEST_P(DesignerAction, IsOneStepThatUndoesToTheExactBytes)
{
    DesignerModel model;
    model.setDesign(withQuery(4));
    const QByteArray before = designToBytes(model.design());
    GetParam().run(model);
    const QByteArray after = designToBytes(model.design());
    // Guards the checks below, which an action without effect would pass trivially.
    EXPECT_NE(after, before);
    EXPECT_EQ(model.undoStack().count(), 1);
    model.undoStack().undo();
    EXPECT_EQ(designToBytes(model.design()), before);
    model.undoStack().redo();
    EXPECT_EQ(designToBytes(model.design()), after);
    // What the designer saves reads back as the same design.
    EXPECT_EQ(designFromBytes(after), model.design());
    // Comparing the bytes as well catches a reader that gives an equal design but writes it out
    // differently.
    EXPECT_EQ(designToBytes(designFromBytes(after)), after);
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Actions, DesignerAction, testing::ValuesIn(actions),
                         [](const auto &info) { return std::string(info.param.name); });

// Every call asks for what is already there: the same query, a move by zero, an object aligned
// with itself, a second master data band, an unchanged object. None may leave a step that the user
// would undo without seeing a difference.
TEST(DesignerModel, ActionsThatChangeNothingLeaveNoStep)
{
    DesignerModel model;
    model.setDesign(withQuery(2));
    model.setServerQuery(0, velso);
    model.moveObjects({{Data, 0}}, 0, 0);
    model.align({{Data, 0}}, Alignment::Left);
    model.addBand(BandKind::MasterData);  // there is one already
    model.setObject({Data, 1}, model.object({Data, 1}));
    EXPECT_EQ(model.undoStack().count(), 0);
}

TEST(DesignerModel, UndoingSeveralStepsGivesTheOriginalAndTheSelectionOfEachStep)
{
    DesignerModel model;
    const Design original = layout(3);
    model.setDesign(original);
    // The band holds three generated objects, so the new one gets index 3. Inserting selects it
    // and gives it a free name.
    const ObjectRef added = model.insertObject(Data, newObject(ObjectKind::Text, {1, 1}, QStringLiteral("x")));
    EXPECT_EQ(model.selection(), ObjectRefs{added});
    EXPECT_EQ(model.object(added).name, QStringLiteral("Texto1"));
    model.moveObjects({added}, 7, 7);
    // Removes the selected object together with one that is not selected. Undo must bring back the
    // selection held before the step, {added}, and not the list of removed objects.
    model.removeObjects({added, {Data, 0}});
    EXPECT_TRUE(model.selection().isEmpty());
    model.undoStack().undo();
    EXPECT_EQ(model.selection(), ObjectRefs{added});
    // Two more undos take back the move and then the insertion, the remaining two of three steps.
    model.undoStack().undo();
    model.undoStack().undo();
    EXPECT_EQ(designToBytes(model.design()), designToBytes(original));
}

struct Aligned {
    Alignment alignment;
    Rect expected;  // of the second object; the first is {10, 20, 100, 40}
};

class Alignments : public testing::TestWithParam<Aligned> {};

// The first reference is the model for the others and must not move itself, which the last check
// confirms. Fresh objects with set rectangles replace the generated ones so that the numbers are
// easy to follow.
TEST_P(Alignments, FollowTheFirstObject)
{
    Design d = layout(1);
    d.bands[Data].objects = {newObject(ObjectKind::Text, {}), newObject(ObjectKind::Text, {})};
    d.bands[Data].objects[0].rect = {10, 20, 100, 40};
    d.bands[Data].objects[1].rect = {50, 70, 30, 10};
    align(d, {{Data, 0}, {Data, 1}}, GetParam().alignment);
    EXPECT_EQ(d.bands[Data].objects[1].rect, GetParam().expected);
    EXPECT_EQ(d.bands[Data].objects[0].rect, (Rect{10, 20, 100, 40}));
}

// The first object spans 10 to 110 across and 20 to 60 down. Right gives 110 - 30 = 80 and Bottom
// 60 - 10 = 50; the centres are at 60 and 40, so the second object starts at 60 - 15 = 45 or at 40
// - 5 = 35. The same-size cases leave its corner alone.
INSTANTIATE_TEST_SUITE_P(Kinds, Alignments,
                         testing::Values(Aligned{Alignment::Left, {10, 70, 30, 10}},
                                         Aligned{Alignment::Right, {80, 70, 30, 10}},
                                         Aligned{Alignment::Top, {50, 20, 30, 10}},
                                         Aligned{Alignment::Bottom, {50, 50, 30, 10}},
                                         Aligned{Alignment::HorizontalCenter, {45, 70, 30, 10}},
                                         Aligned{Alignment::VerticalCenter, {50, 35, 30, 10}},
                                         Aligned{Alignment::SameWidth, {50, 70, 100, 10}},
                                         Aligned{Alignment::SameHeight, {50, 70, 30, 40}}));

// Handles are numbered clockwise from the upper left corner, 0 to 7: even numbers are corners, odd
// ones the middles of the sides.
struct Handle {
    int handle;
    Rect expected;  // of {10, 10, 20, 20} dragged by (5, 5)
};

class Handles : public testing::TestWithParam<Handle> {};

TEST_P(Handles, MoveTheirEdges)
{
    EXPECT_EQ(resized({10, 10, 20, 20}, GetParam().handle, 5, 5), GetParam().expected);
}

// A handle on the left or top moves that edge and leaves the opposite one in place: handle 0 goes
// from 10 to 15, and the size shrinks from 20 to 15 to keep the far edge at 30.
INSTANTIATE_TEST_SUITE_P(All, Handles,
                         testing::Values(Handle{0, {15, 15, 15, 15}}, Handle{1, {10, 15, 20, 15}},
                                         Handle{2, {10, 15, 25, 15}}, Handle{3, {10, 10, 25, 20}},
                                         Handle{4, {10, 10, 25, 25}}, Handle{5, {10, 10, 20, 25}},
                                         Handle{6, {15, 10, 15, 25}}, Handle{7, {15, 10, 15, 20}}));

TEST(DesignEdits, AHandleDraggedPastTheOppositeEdgeStopsThere)
{
    // The left and top edges stop at 30, where the right and bottom edges are, so the size ends at
    // zero and does not turn negative.
    EXPECT_EQ(resized({10, 10, 20, 20}, 0, 50, 50), (Rect{30, 30, 0, 0}));
    EXPECT_EQ(resized({10, 10, 20, 20}, 4, -50, -50), (Rect{10, 10, 0, 0}));
}

TEST(DesignEdits, RemovingSeveralObjectsOfABandRemovesExactlyThose)
{
    Design d = layout(5);
    // The indexes refer to the band as it was before the call, and the repeated one counts once.
    // Removing one by one in the given order would shift Dato5 into index 3 and delete it in place
    // of Dato4.
    removeObjects(d, {{Data, 1}, {Data, 3}, {Data, 1}});
    QStringList names;
    for (const ReportObject &o : d.bands[Data].objects) names.append(o.name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Dato1"), QStringLiteral("Dato3"), QStringLiteral("Dato5")}));
}

TEST(DesignEdits, BandsGoToTheirPlaceInPrintOrder)
{
    Design d = layout(1);
    d.bands.removeAt(bandIndex(d, BandKind::ColumnHeader));
    // Without the column header the bands are header, data, footer, so the summary goes to index
    // 2, just before the footer. A second page footer is refused with -1.
    EXPECT_EQ(addBand(d, BandKind::Summary), 2);
    EXPECT_EQ(addBand(d, BandKind::ColumnHeader), 1);
    EXPECT_EQ(addBand(d, BandKind::PageFooter), -1);
    QList<BandKind> kinds;
    for (const Band &b : d.bands) kinds.append(b.kind);
    EXPECT_EQ(kinds, (QList<BandKind>{BandKind::PageHeader, BandKind::ColumnHeader, BandKind::MasterData,
                                      BandKind::Summary, BandKind::PageFooter}));
}

TEST(DesignEdits, CopiesGetNamesOfTheirOwn)
{
    Design d = layout(2);
    // Unlike removal, a repeated reference makes two copies, added at the end of the band. They
    // are named Texto1 and Texto2, although the original is Dato2, and are shifted by 5 to the
    // right.
    const ObjectRefs copies = duplicate(d, {{Data, 1}, {Data, 1}}, 5, 0);
    ASSERT_EQ(copies, (ObjectRefs{{Data, 2}, {Data, 3}}));
    EXPECT_EQ(d.bands[Data].objects[2].name, QStringLiteral("Texto1"));
    EXPECT_EQ(d.bands[Data].objects[3].name, QStringLiteral("Texto2"));
    EXPECT_EQ(d.bands[Data].objects[2].text, d.bands[Data].objects[1].text);
    EXPECT_EQ(d.bands[Data].objects[2].rect.left, d.bands[Data].objects[1].rect.left + 5);
}

// TEXTO1 blocks Texto1, so the search goes on to Texto2. Dato1 comes from the layout, which makes
// Dato2 the first free one.
TEST(DesignEdits, NewNamesAreFreeWhateverTheLetterCase)
{
    Design d = layout(1);
    d.bands[Data].objects.append(newObject(ObjectKind::Text, {}));
    d.bands[Data].objects.last().name = QStringLiteral("TEXTO1");
    EXPECT_EQ(uniqueName(d, QStringLiteral("Texto")), QStringLiteral("Texto2"));
    EXPECT_EQ(uniqueName(d, QStringLiteral("Dato")), QStringLiteral("Dato2"));
}

// A query is printed by bands and by picture objects that hold its name, so renaming or removing
// it must reach both in the same step. Two edits therefore give two steps, and two undos restore
// the first bytes.
TEST(DesignerModel, ARenamedQueryKeepsWhatPrintsItAndARemovedOneLeavesItUnbound)
{
    Design d = withQuery(2);
    // Written in another letter case on purpose: the rename has to find this binding too.
    d.bands[Data].dataSet = QStringLiteral("QRYVELSO");
    ReportObject photo = newObject(ObjectKind::Picture, {});
    photo.dataSet = velso.name;
    photo.dataField = QStringLiteral("FOTO");
    d.bands[0].objects.append(photo);
    DesignerModel model;
    model.setDesign(d);
    ServerQuery renamed = velso;
    renamed.name = QStringLiteral("QryContratos");
    model.setServerQuery(0, renamed);
    EXPECT_EQ(model.design().bands[Data].dataSet, QStringLiteral("QryContratos"));
    EXPECT_EQ(model.design().bands[0].objects.last().dataSet, QStringLiteral("QryContratos"));
    // The column header was bound to nothing and must stay that way.
    EXPECT_EQ(model.design().bands[1].dataSet, QString());
    model.removeServerQuery(0);
    EXPECT_TRUE(model.design().serverQueries.isEmpty());
    EXPECT_EQ(model.design().bands[Data].dataSet, QString());
    // The field name goes along with the data set name, since it means nothing without one.
    EXPECT_EQ(model.design().bands[0].objects.last().dataField, QString());
    EXPECT_EQ(model.undoStack().count(), 2);
    model.undoStack().undo();
    model.undoStack().undo();
    EXPECT_EQ(designToBytes(model.design()), designToBytes(d));
}

TEST(DesignEdits, NewNamesAvoidTheServerQueries)
{
    // A number is added even for a name that has none, so the first try is QryVelso1.
    EXPECT_EQ(uniqueName(withQuery(1), QStringLiteral("QryVelso")), QStringLiteral("QryVelso1"));
    Design d = withQuery(1);
    d.serverQueries[0].name = QStringLiteral("consulta1");
    EXPECT_EQ(uniqueName(d, QStringLiteral("Consulta")), QStringLiteral("Consulta2"));
}

struct Identifier {
    const char *name;
    bool valid;
};

class Identifiers : public testing::TestWithParam<Identifier> {};

TEST_P(Identifiers, NameDataSets)
{
    EXPECT_EQ(isIdentifier(QString::fromUtf8(GetParam().name)), GetParam().valid) << GetParam().name;
}

// Only the unaccented letters, digits and the underscore pass, and a digit may not come first: Año
// and 2Qry are refused, as is the empty name.
INSTANTIATE_TEST_SUITE_P(Names, Identifiers,
                         testing::Values(Identifier{"QryVelso", true}, Identifier{"_q2", true}, Identifier{"Q", true},
                                         Identifier{"", false}, Identifier{"2Qry", false}, Identifier{"Qry Velso", false},
                                         Identifier{"Qry.Velso", false}, Identifier{"Año", false},
                                         Identifier{"Qry\"X", false}));

} // namespace
