// The designer window on the offscreen platform, driven with the mouse and the keyboard as a
// user drives it: select, move, resize, rubber band, insert, delete, undo, save back, close.
#include "reports/designer/ReportDesigner.h"

#include "reports/DynamicLayout.h"
#include "reports/FrmUDRepor.h"
#include "reports/Report.h"
#include "reports/designer/DesignView.h"
#include "reports/designer/DesignerModel.h"
#include "reports/designer/PageSetupDialog.h"
#include "reports/designer/PropertyPanel.h"
#include "reports/designer/ServerQueryDialog.h"
#include "reports/designer/TextEditorDialog.h"
#include "reports/PreviewWindow.h"
#include "rtl/Exception.h"

#include "controls/KsListCodigo.h"
#include "db/ClientDataSet.h"
#include "uisupport/ScriptedDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QTextBrowser>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QTableWidget>
#include <QMenu>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

using namespace reports;
using namespace reports::designer;
using namespace reports::engine;

constexpr int Data = 2;  // the master data band of the generated layout

// Field i prints the column CAM_i under the heading "Campo i", so the data set bound to the report
// needs columns of those names.
Design layout(int fields)
{
    QList<ChosenField> chosen;
    for (int i = 1; i <= fields; ++i) chosen.append({QStringLiteral("Campo %1").arg(i), QStringLiteral("CAM_%1").arg(i)});
    return DynamicLayout(chosen);
}

// Builds a data set of text columns with one record, whose values are matched to names by
// position. The caller owns it and must keep it alive while a report holds the raw pointer.
std::unique_ptr<db::ClientDataSet> dataSet(const QStringList &names, const QStringList &row)
{
    auto ds = std::make_unique<db::ClientDataSet>();
    for (const QString &name : names) ds->FieldDefs().Add(name, db::ftString, 40);
    ds->CreateDataSet();
    rtl::VariantList values;
    for (const QString &value : row) values.append(value);
    ds->AppendRecord(values);
    return ds;
}

class DesignerWindow : public testing::Test {
protected:
    // The report must be complete before the designer opens on it: the layout, both data sets and
    // the ValorEscrito function, which the expression builder is expected to offer.
    void SetUp() override
    {
        report.Design = layout(3);
        report.setDataSet(QStringLiteral("QryDatos"), data.get());
        report.setDataSet(QStringLiteral("QryGnEmpre"), company.get());
        RegisterValorEscrito(report);
        // Taken before any edit, as the reference for full undos and for an untouched report.
        original = designToBytes(report.Design);
        designer = std::make_unique<ReportDesigner>(report);
        designer->show();
        // At zoom 1 a pixel is one design unit, which the distances of the drags below count on.
        view().setZoom(1);
        QApplication::processEvents();
    }

    DesignView &view() { return designer->view(); }
    DesignerModel &model() { return designer->model(); }
    QWidget *viewport() { return view().viewport(); }
    // Gives the pixel at the centre of the object, moved by dx and dy in design units. It reads
    // the present position, so it has to be called again after the object has moved.
    QPoint at(ObjectRef ref, double dx = 0, double dy = 0)
    {
        const Rect r = model().object(ref).rect;
        return view().viewPoint(ref.band, {r.left + r.width / 2 + dx, r.top + r.height / 2 + dy});
    }
    // Returns a copy, so a rectangle taken before an edit still holds the old values afterwards.
    Rect rect(ObjectRef ref) { return model().object(ref).rect; }
    // Goes through a point half way, so the view sees the button held during movement and not just
    // a jump. The modifiers apply to the press and the release only.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(viewport(), Qt::LeftButton, modifiers, from);
        QTest::mouseMove(viewport(), (from + to) / 2);
        QTest::mouseMove(viewport(), to);
        QTest::mouseRelease(viewport(), Qt::LeftButton, modifiers, to);
    }

    // The data sets come before report, and report before designer. Members are destroyed in
    // reverse order, so the window goes first and nothing outlives the data it points to.
    const std::unique_ptr<db::ClientDataSet> data =
        dataSet({QStringLiteral("CAM_1"), QStringLiteral("CAM_2"), QStringLiteral("CAM_3")},
                {QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")});
    const std::unique_ptr<db::ClientDataSet> company =
        dataSet({QStringLiteral("NOM_EMPR"), QStringLiteral("NIT_EMPR"), QStringLiteral("BMP_REPO")},
                {QStringLiteral("Empresa"), QStringLiteral("1"), QString()});
    Report report;
    QByteArray original;
    std::unique_ptr<ReportDesigner> designer;
};

TEST_F(DesignerWindow, MouseAndKeysEditTheDesignAndUndoGivesItBack)
{
    const ObjectRef first{Data, 0}, second{Data, 1};
    const Rect start = rect(first);

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(first));
    EXPECT_EQ(model().selection(), ObjectRefs{first});
    // An arrow key moves by one grid step; with Shift, as below, by a single unit, which also
    // allows positions off the grid.
    QTest::keyClick(viewport(), Qt::Key_Right);
    EXPECT_DOUBLE_EQ(rect(first).left, start.left + DesignView::Grid);
    QTest::keyClick(viewport(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(rect(first).top, start.top + 1);

    // Dragged by 40 pixels at 100 %: 40 units, rounded to the millimetre grid.
    drag(at(first), at(first, 40, 0));
    // The grid is one millimetre, about 3.78 units, so 40 units are 10.6 steps and round to 11.
    // The other step in the sum is the arrow key from before.
    EXPECT_NEAR(rect(first).left, start.left + DesignView::Grid + 11 * DesignView::Grid, 1e-9);

    // Shift and a click adds the second; the right arrow moves both.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ShiftModifier, at(second));
    EXPECT_EQ(model().selection(), (ObjectRefs{first, second}));
    const double secondLeft = rect(second).left;
    QTest::keyClick(viewport(), Qt::Key_Left);
    EXPECT_DOUBLE_EQ(rect(second).left, secondLeft - DesignView::Grid);

    // A click on one of the selected objects selects it alone; its lower right handle resizes it.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(second));
    EXPECT_EQ(model().selection(), ObjectRefs{second});
    const Rect before = rect(second);
    const QPoint corner = view().viewPoint(Data, {before.right(), before.bottom()});
    // The drag is straight down, so the width must stay exactly as it was. The 19 pixels are 5.03
    // grid steps and round to 5.
    drag(corner, corner + QPoint(0, 19));
    EXPECT_DOUBLE_EQ(rect(second).width, before.width);
    EXPECT_NEAR(rect(second).height, before.height + 5 * DesignView::Grid, 1e-9);

    QTest::keyClick(viewport(), Qt::Key_Delete);
    EXPECT_EQ(model().design().bands[Data].objects.size(), 2);
    EXPECT_TRUE(model().selection().isEmpty());

    const int steps = model().undoStack().count();
    // Two arrow keys, the drag, the move of both objects, the resize and the deletion make six.
    // Clicks and selections leave no step, and moves in a row are not merged.
    EXPECT_EQ(steps, 6);
    for (int i = 0; i < steps; ++i) QTest::keyClick(viewport(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(designToBytes(model().design()), original);
    // One redo is enough to show that the undone steps are still there.
    QTest::keyClick(viewport(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_NE(designToBytes(model().design()), original);
}

TEST_F(DesignerWindow, AnUndoDuringADragEndsTheDrag)
{
    designer->action(QStringLiteral("actInsertBox"))->trigger();
    // The action only arms the tool; the click places the box. Three generated objects are in the
    // band, so the box gets index 3.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, view().viewPoint(Data, {20, 4}));
    const ObjectRef box{Data, 3};
    ASSERT_EQ(model().selection(), ObjectRefs{box});
    const Rect r = rect(box);
    const QPoint corner = view().viewPoint(Data, {r.right(), r.bottom()});
    // Starts a resize on the lower right handle and leaves the button down, so the undo arrives in
    // the middle of the drag. The move and release that follow refer to an object that no longer
    // exists.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, corner);
    QTest::keyClick(viewport(), Qt::Key_Z, Qt::ControlModifier);  // the box is gone
    QTest::mouseMove(viewport(), corner + QPoint(30, 30));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, corner + QPoint(30, 30));
    EXPECT_EQ(designToBytes(model().design()), original);
    // The index is checked and not the count, because an undone step stays on the stack for redo.
    // Zero means that the end of the drag pushed nothing new.
    EXPECT_EQ(model().undoStack().index(), 0);
}

TEST_F(DesignerWindow, ControlAndTheWheelZoom)
{
    // An angle of 120 is one notch of an ordinary wheel, and Control turns it from scrolling into
    // zooming. One notch up multiplies the zoom of 1 by 1.25.
    QWheelEvent in(QPointF(100, 100), view().mapToGlobal(QPointF(100, 100)), {}, QPoint(0, 120), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport(), &in);
    EXPECT_DOUBLE_EQ(view().zoom(), 1.25);
    EXPECT_EQ(designer->cmbZoom->currentText(), QStringLiteral("125 %"));
}

TEST_F(DesignerWindow, ObjectsDroppedOnAnotherBandGoIntoIt)
{
    const int footer = 3;
    ASSERT_EQ(model().design().bands[footer].kind, BandKind::PageFooter);
    // A copy, because the object leaves this band and its old reference stops being valid.
    const ReportObject moved = model().object({Data, 2});
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at({Data, 2}));
    const QPoint from = at({Data, 2});
    // Keeps the horizontal centre and changes just the band and height, so the left edge should
    // not move.
    const QPoint to = view().viewPoint(footer, {moved.rect.left + moved.rect.width / 2, 8});
    drag(from, to);
    EXPECT_EQ(model().design().bands[Data].objects.size(), 2);
    ASSERT_EQ(model().design().bands[footer].objects.size(), 5);
    // Refers into the model's design, so it is used up before the undo below changes that design.
    const ReportObject &dropped = model().design().bands[footer].objects.last();
    EXPECT_EQ(dropped.name, moved.name);
    EXPECT_EQ(dropped.rect.width, moved.rect.width);
    EXPECT_NEAR(dropped.rect.left, moved.rect.left, 1e-9);  // the drag was straight down
    // The footer had four objects, so the newcomer is at index 4, and the selection follows it
    // there.
    EXPECT_EQ(model().selection(), (ObjectRefs{{footer, 4}}));
    EXPECT_EQ(model().undoStack().count(), 1);
    model().undoStack().undo();
    EXPECT_EQ(designToBytes(model().design()), original);
}

TEST_F(DesignerWindow, ARubberBandSelectsWhatItTouches)
{
    const Band &titles = model().design().bands[1];
    // From the left of the first title to the middle of the second, below the silver bar's top.
    const Rect t1 = titles.objects[1].rect, t2 = titles.objects[2].rect;
    // A negative height lies in the caption strip above the band, where the press hits no object
    // and so starts a rubber band.
    const QPoint from = view().viewPoint(1, {t1.left - 3, -DesignScene::CaptionHeight / 2});
    const QPoint to = view().viewPoint(1, {t2.left + 5, t1.top + 5});
    drag(from, to);
    // The second title is reached by only 5 units and is still selected, so touching is enough.
    // Object 0 is the silver bar behind the titles.
    EXPECT_EQ(model().selection(), (ObjectRefs{{1, 0}, {1, 1}, {1, 2}}));
    // The objects are aligned in one step with the first of the selection, the bar, whose own
    // bottom edge stays put.
    designer->action(QStringLiteral("actAlignBottom"))->trigger();
    EXPECT_EQ(model().undoStack().count(), 1);
    EXPECT_DOUBLE_EQ(model().design().bands[1].objects[2].rect.bottom(), titles.objects[0].rect.bottom());
}

TEST_F(DesignerWindow, AToolPlacesANewObjectWhereTheUserClicks)
{
    designer->action(QStringLiteral("actAddSummary"))->trigger();
    // Adding a band makes it the current one. Its index is read and not assumed, since the summary
    // goes in before the page footer.
    const int summary = model().currentBand();
    ASSERT_EQ(model().design().bands[summary].kind, BandKind::Summary);
    designer->action(QStringLiteral("actInsertPages"))->trigger();
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, view().viewPoint(summary, {40, 8}));
    ASSERT_EQ(model().design().bands[summary].objects.size(), 1);
    const ReportObject &placed = model().design().bands[summary].objects[0];
    EXPECT_EQ(placed.kind, ObjectKind::SystemText);
    EXPECT_EQ(placed.text, QStringLiteral("Página [PAGE#] de [TOTALPAGES#]"));
    // The click at 40 and 8 units snaps to the grid: 40 / 3.78 = 10.6 gives 11 steps and 8 / 3.78
    // = 2.1 gives 2.
    EXPECT_NEAR(placed.rect.left, 11 * DesignView::Grid, 1e-9);
    EXPECT_NEAR(placed.rect.top, 2 * DesignView::Grid, 1e-9);
    // The tool is good for one object and is put away after it.
    EXPECT_FALSE(view().hasTool());

    // The band's lower edge dragged down by 8 pixels: 2 mm taller.
    const double height = model().design().bands[summary].height;
    const QPoint edge = view().viewPoint(summary, {100, height});
    drag(edge, edge + QPoint(0, 8));
    EXPECT_NEAR(model().design().bands[summary].height, height + 2 * DesignView::Grid, 1e-9);
}

TEST_F(DesignerWindow, SavingPutsTheDesignIntoTheReportAndClosingAsksForUnsavedChanges)
{
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at({Data, 2}));
    QTest::keyClick(viewport(), Qt::Key_Up);
    EXPECT_EQ(designToBytes(report.Design), original);  // a copy is edited
    // Saving writes the working copy into the report without closing the window, so further edits
    // can follow.
    QTest::keySequence(viewport(), QKeySequence::Save);
    EXPECT_TRUE(designer->saved());
    EXPECT_EQ(report.Design, model().design());
    const QByteArray saved = designToBytes(report.Design);

    // A new change after the save is what makes closing ask at all.
    QTest::keyClick(viewport(), Qt::Key_Up);
    // Cancel keeps the window open with its changes. No closes it and drops them, so the report
    // still holds the bytes of the save.
    uisupport::dialogs().answer(ui::mrCancel, QStringLiteral("¿Desea guardar los cambios del diseño?"));
    designer->reject();
    EXPECT_TRUE(designer->isVisible());
    uisupport::dialogs().answer(ui::mrNo);
    designer->reject();
    EXPECT_FALSE(designer->isVisible());
    EXPECT_EQ(designToBytes(report.Design), saved);
}

TEST_F(DesignerWindow, PageSetupChangesPaperOrientationAndMargins)
{
    uisupport::dialogs().onModal([](QDialog &dialog) {
        auto &setup = dynamic_cast<PageSetupDialog &>(dialog);
        setup.cmbPaper->setCurrentIndex(2);
        // Setting the index from code does not send activated, which Qt sends only for a choice by
        // the user, so the test sends it itself.
        emit setup.cmbPaper->activated(2);  // A4
        setup.cmbOrientation->setCurrentIndex(1);
        setup.spnLeft->setValue(25);
        setup.accept();
    });
    designer->action(QStringLiteral("actPageSetup"))->trigger();
    const PageSetup &page = model().design().page;
    // The paper keeps its upright measures; landscape is recorded in the orientation and does not
    // swap width and height.
    EXPECT_EQ(page.paperWidthMm, 210);
    EXPECT_EQ(page.paperHeightMm, 297);
    EXPECT_EQ(page.orientation, Orientation::Landscape);
    EXPECT_EQ(page.leftMarginMm, 25);
    // Not touched in the dialog, so it keeps the value it had.
    EXPECT_EQ(page.rightMarginMm, 10);
    EXPECT_EQ(model().undoStack().count(), 1);

    // Margins that leave nothing to print are refused and the dialog stays.
    uisupport::dialogs().onModal([](QDialog &dialog) {
        auto &setup = dynamic_cast<PageSetupDialog &>(dialog);
        setup.spnLeft->setValue(150);
        setup.spnRight->setValue(150);
        // Given before accept, because the message comes up inside it. The margins add up to 300
        // mm and the landscape sheet is 297 mm wide.
        uisupport::dialogs().answer(ui::mrOk, QStringLiteral("Los márgenes no dejan espacio para imprimir."));
        setup.accept();
        // Zero means that accept did not go through. The dialog then has to be ended with reject,
        // and the design gets no second step.
        EXPECT_EQ(setup.result(), 0);
        setup.reject();
    });
    designer->action(QStringLiteral("actPageSetup"))->trigger();
    EXPECT_EQ(model().undoStack().count(), 1);
}

TEST_F(DesignerWindow, HelpSaysThereIsNoDesignScript)
{
    QString help;
    uisupport::dialogs().onModal([&](QDialog &dialog) {
        help = dialog.findChild<QTextBrowser *>(QStringLiteral("txtHelp"))->toPlainText();
    });
    designer->action(QStringLiteral("actHelp"))->trigger();
    EXPECT_TRUE(help.contains(QStringLiteral("no tiene guión"))) << help.toStdString();
}

// Collects the texts of the first page. If the report has no pages, value(0) gives an empty page
// and the list is empty.
QStringList previewTexts(const PreviewWindow &window)
{
    QStringList texts;
    for (const auto &run : window.report().pages.value(0).texts) texts.append(run.text);
    return texts;
}

TEST_F(DesignerWindow, PreviewShowsTheDesignAsItIsNowAndLeavesTheReportAlone)
{
    ReportObject value = model().object({Data, 1});
    // The angle brackets outside the square ones are plain text and must be printed around the
    // value, giving <dos>. That shows the preview uses this edit although it was not saved.
    value.text = QStringLiteral("<[QryDatos.\"CAM_2\"]>");
    model().setObject({Data, 1}, value);
    QStringList texts;
    uisupport::dialogs().onModal([&](QDialog &dialog) { texts = previewTexts(dynamic_cast<PreviewWindow &>(dialog)); });
    designer->action(QStringLiteral("actPreview"))->trigger();
    EXPECT_TRUE(texts.contains(QStringLiteral("<dos>"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("tres")));
    EXPECT_EQ(designToBytes(report.Design), original);
}

TEST_F(DesignerWindow, DoubleClickOpensTheTextWithTheExpressionBuilder)
{
    const ObjectRef title{0, 3};  // [gStTitulo]
    // Filled inside the callback and checked after it, because the tree items belong to the
    // dialog.
    QString fields, variable, function, description;
    uisupport::dialogs().onModal([&](QDialog &dialog) {
        auto &editor = dynamic_cast<TextEditorDialog &>(dialog);
        QTreeWidgetItem *field = editor.item(QStringLiteral("Datos"), QStringLiteral("CAM_2"));
        // ASSERT_NE leaves only the callback when it fails; the test itself goes on.
        ASSERT_NE(field, nullptr);
        fields = field->parent()->text(0);
        variable = editor.item(QStringLiteral("Variables"), QStringLiteral("gStDefinicion"))->parent()->text(0);
        QTreeWidgetItem *valor = editor.item(QStringLiteral("Funciones"), QStringLiteral("ValorEscrito"));
        ASSERT_NE(valor, nullptr);
        function = valor->parent()->text(0);
        // Making the item current is what brings up its description.
        editor.trvExpressions->setCurrentItem(valor);
        description = editor.lblDescription->text();
        editor.txtText->moveCursor(QTextCursor::End);
        editor.txtText->insertPlainText(QStringLiteral(" "));
        // The function goes in at the cursor, so the cursor is first moved to the end and a space
        // added to keep it apart from the title.
        editor.insert(valor);
        editor.insert(field);
        editor.accept();
    });
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(title));
    EXPECT_EQ(fields, QStringLiteral("QryDatos"));
    EXPECT_EQ(variable, QStringLiteral("Reporte"));
    EXPECT_EQ(function, QStringLiteral("Funciones Pravel"));
    EXPECT_EQ(description, QStringLiteral("Function ValorEscrito(pExValor:Extended):string;\n"
                                          "Convierte un valor numérico a Letras"));
    // The field went between the function's parentheses.
    EXPECT_EQ(model().object(title).text, QStringLiteral("[gStTitulo] [ValorEscrito([QryDatos.\"CAM_2\"])]"));
    EXPECT_EQ(model().undoStack().count(), 1);
}

// An edit made through the panel's controls and the condition the object must meet afterwards.
struct PanelEdit {
    const char *name;
    std::function<void(PropertyPanel &)> edit;
    std::function<bool(const ReportObject &)> check;
};

void PrintTo(const PanelEdit &e, std::ostream *os) { *os << e.name; }

// DesignerWindow is an ordinary fixture, so the parameter comes in through WithParamInterface and
// the tests share its window and report.
class PanelEdits : public DesignerWindow, public testing::WithParamInterface<PanelEdit> {};

TEST_P(PanelEdits, ChangeTheSelectedObjectInOneStep)
{
    const ObjectRef ref{Data, 1};
    model().select({ref});
    const ReportObject before = model().object(ref);
    EXPECT_EQ(designer->panel().edtName->text(), QStringLiteral("Dato2"));
    // Filling the controls sets their values from code; if that were written back, a mere
    // selection would leave a step.
    EXPECT_EQ(model().undoStack().count(), 0);  // showing an object changes nothing
    GetParam().edit(designer->panel());
    EXPECT_TRUE(GetParam().check(model().object(ref)));
    EXPECT_EQ(model().undoStack().count(), 1);
    model().undoStack().undo();
    // The whole object is compared, so a control that also changed something else must have it
    // undone as well.
    EXPECT_EQ(model().object(ref), before);
}

// The size is shown in points and stored in pixels: 12 * 96 / 72 = 16. Widths are entered in
// millimetres and converted with mm(). The toggles rely on how a generated object starts: not
// bold, without a frame, with word wrap on.
const PanelEdit panelEdits[] = {
    {"bold", [](PropertyPanel &p) { p.chkBold->click(); }, [](const ReportObject &o) { return o.font.bold; }},
    {"fontSize", [](PropertyPanel &p) { p.spnFontSize->setValue(12); },
     [](const ReportObject &o) { return std::abs(o.font.pixelSize - 16) < 1e-9; }},
    {"width", [](PropertyPanel &p) { p.spnWidth->setValue(30); },
     [](const ReportObject &o) { return std::abs(o.rect.width - mm(30)) < 1e-9; }},
    {"alignment", [](PropertyPanel &p) {
         p.cmbHAlign->setCurrentIndex(2);
         // The panel reacts to the user's choice, which setCurrentIndex alone does not signal.
         emit p.cmbHAlign->activated(2);
     }, [](const ReportObject &o) { return o.hAlign == HAlign::Right; }},
    {"frame", [](PropertyPanel &p) { p.chkFrameBottom->click(); },
     [](const ReportObject &o) { return o.frame == FrameBottom; }},
    {"wordWrap", [](PropertyPanel &p) { p.chkWordWrap->click(); }, [](const ReportObject &o) { return !o.wordWrap; }},
    {"stretch", [](PropertyPanel &p) {
         p.cmbStretch->setCurrentIndex(1);
         emit p.cmbStretch->activated(1);
     }, [](const ReportObject &o) { return o.stretch == Stretch::ToText; }},
    {"fill", [](PropertyPanel &p) {
         // The colour is given before the click that opens the colour dialog. It is stored opaque,
         // with ff in the top byte.
         uisupport::dialogs().answerColor(QColor(0x11, 0x22, 0x33));
         p.btnFill->click();
     }, [](const ReportObject &o) { return o.fill == 0xff112233; }},
    {"text", [](PropertyPanel &p) {
         p.txtText->setFocus();
         p.txtText->setPlainText(QStringLiteral("Total: [QryDatos.\"CAM_2\"]"));
         // Moving the focus away commits the text, so typing several letters makes one step and
         // not one for each letter.
         p.edtName->setFocus();
     }, [](const ReportObject &o) { return o.text == QStringLiteral("Total: [QryDatos.\"CAM_2\"]"); }},
};

INSTANTIATE_TEST_SUITE_P(Properties, PanelEdits, testing::ValuesIn(panelEdits),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DesignerWindow, TheBandUnderAClickShowsItsPropertiesInThePanel)
{
    const double height = model().design().bands[Data].height;
    // A click on the caption strip picks the band without selecting an object, which is when the
    // panel shows the band's own controls.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, view().viewPoint(Data, {1, -DesignScene::CaptionHeight / 2}));
    EXPECT_EQ(model().currentBand(), Data);
    EXPECT_EQ(designer->panel().edtBandName->text(), QStringLiteral("MasterData1"));
    EXPECT_EQ(designer->panel().cmbBandDataSet->currentText(), QStringLiteral("QryDatos"));
    designer->panel().spnBandHeight->setValue(10);
    EXPECT_NEAR(model().design().bands[Data].height, mm(10), 1e-9);
    EXPECT_NE(model().design().bands[Data].height, height);
    designer->action(QStringLiteral("actRemoveBand"))->trigger();
    EXPECT_EQ(model().design().band(BandKind::MasterData), nullptr);
    // The height and the removal are one step each; the click on the band is none.
    EXPECT_EQ(model().undoStack().count(), 2);
}

TEST_F(DesignerWindow, AQueryWithoutConnectionCannotBeTriedAndItsNameMustBeFree)
{
    uisupport::dialogs().onModal([](QDialog &dialog) {
        auto &window = dynamic_cast<ServerQueryDialog &>(dialog);
        EXPECT_EQ(window.lblConnection->text(), QStringLiteral("(No asignado)"));
        // Trying a query needs a server, and this report has no connection.
        EXPECT_FALSE(window.btnProbar->isEnabled());
        EXPECT_EQ(window.edtName->text(), QStringLiteral("Consulta1"));
        // The SQL goes in first, because the parameter table is filled from the names after a
        // colon in it. The expression in row 0 can be set only once P_EMPL has its row.
        window.txtSQL->setPlainText(QStringLiteral("SELECT NOM_EMPL FROM NM_EMPLE WHERE COD_EMPL = :P_EMPL"));
        for (const auto &[name, refusal] : {std::pair{QStringLiteral("qrydatos"),
                                                      QStringLiteral("Ya hay un conjunto de datos llamado qrydatos en el reporte.")},
                                            std::pair{QStringLiteral("Qry Empleado"),
                                                      QStringLiteral("El nombre de la consulta debe empezar con una letra y "
                                                                     "llevar solo letras, números y _.")}}) {
            window.edtName->setText(name);
            uisupport::dialogs().answer(ui::mrOk, refusal);
            window.accept();
            // The dialog is still open after each refusal, so the next name can be tried in the
            // same window. The first clashes with QryDatos in spite of its letter case, the second
            // has a space.
            EXPECT_EQ(window.result(), 0) << name.toStdString();
        }
        window.edtName->setText(QStringLiteral("QryEmpleado"));
        window.tblParams->item(0, 2)->setText(QStringLiteral("<QryDatos.\"CAM_1\">"));
        window.accept();
    });
    designer->action(QStringLiteral("actInsertServerQuery"))->trigger();
    ASSERT_EQ(model().design().serverQueries.size(), 1);
    // The type was not chosen, so the parameter has the default, text.
    EXPECT_EQ(model().design().serverQueries[0].params,
              (QList<ServerQueryParam>{{QStringLiteral("P_EMPL"), db::ftString, QStringLiteral("<QryDatos.\"CAM_1\">")}}));
    EXPECT_FALSE(designer->action(QStringLiteral("actInsertServerQuery"))->icon().isNull());
}

TEST_F(DesignerWindow, EditingAQueryKeepsWhatItHadAndTheMenuRemovesIt)
{
    const ServerQuery query{QStringLiteral("QryVelso"), {QStringLiteral("SELECT NRO_CONT FROM NM_VELSO"),
                            QStringLiteral("WHERE FEC_ACAR >= :P_DESDE")},
                            {{QStringLiteral("P_DESDE"), db::ftDateTime, QStringLiteral("gDtDesde")}}};
    model().addServerQuery(query);
    uisupport::dialogs().onModal([](QDialog &dialog) {
        auto &window = dynamic_cast<ServerQueryDialog &>(dialog);
        ASSERT_EQ(window.tblParams->rowCount(), 1);
        // Column 1 of the table holds a combo box with the type and not an item, hence cellWidget
        // and the cast.
        EXPECT_EQ(static_cast<QComboBox *>(window.tblParams->cellWidget(0, 1))->currentText(), QStringLiteral("Fecha y hora"));
        // A second parameter typed in joins the first, which keeps its type and expression.
        window.txtSQL->appendPlainText(QStringLiteral("AND COD_EMPL = :P_EMPL"));
        ASSERT_EQ(window.tblParams->rowCount(), 2);
        EXPECT_EQ(window.tblParams->item(1, 0)->text(), QStringLiteral("P_EMPL"));
        window.accept();  // its own name is no clash
    });
    designer->EditServerQuery(0);
    const ServerQuery &edited = model().design().serverQueries[0];
    // Two lines before and the one appended. The first parameter must equal the original in full,
    // including its type and expression.
    EXPECT_EQ(edited.sql.size(), 3);
    EXPECT_EQ(edited.params[0], query.params[0]);
    EXPECT_EQ(edited.params[1].name, QStringLiteral("P_EMPL"));
    // Adding the query and editing it; opening the dialog counts for nothing.
    EXPECT_EQ(model().undoStack().count(), 2);

    QMenu *queries = nullptr;
    for (QMenu *menu : designer->findChildren<QMenu *>())
        if (menu->title() == QStringLiteral("&Consultas")) queries = menu;
    ASSERT_NE(queries, nullptr);
    // The list of queries is built when the menu is about to show. The signal is sent by hand,
    // since the menu is not really opened.
    emit queries->aboutToShow();
    // The third entry of the menu has a submenu with one action per query.
    QMenu *remove = queries->actions()[2]->menu();
    ASSERT_NE(remove, nullptr);
    ASSERT_EQ(remove->actions().size(), 1);
    EXPECT_EQ(remove->actions()[0]->text(), QStringLiteral("QryVelso"));
    remove->actions()[0]->trigger();
    EXPECT_TRUE(model().design().serverQueries.isEmpty());
    // The first undo brings the removed query back with its edits, the second takes the edits
    // away. The added query remains as it was given.
    model().undoStack().undo();
    model().undoStack().undo();
    EXPECT_EQ(model().design().serverQueries, QList<ServerQuery>{query});
}

TEST(CreationWindowDesign, OpensTheDesignerOnTheWorkingReportAndPreparesItAgain)
{
    // Both data sets are declared before the window and so outlive the report that points to them.
    const auto data = dataSet({QStringLiteral("NOM_EMPL")}, {QStringLiteral("Ana")});
    const auto company = dataSet({QStringLiteral("NOM_EMPR"), QStringLiteral("NIT_EMPR"), QStringLiteral("BMP_REPO")},
                                 {QStringLiteral("Empresa"), QStringLiteral("1"), QString()});
    TFrmUDRepor window;
    window.FrxReporte.setDataSet(QStringLiteral("QryDatos"), data.get());
    window.FrxReporte.setDataSet(QStringLiteral("QryGnEmpre"), company.get());
    window.CargarCampos(*data);
    EXPECT_FALSE(window.BtnDiseno->isEnabled());
    // The button stays disabled until a report has been generated from the chosen fields, so
    // choosing and Generar have to come first.
    window.BtnAgregarTodos->click();
    window.Generar();
    ASSERT_TRUE(window.BtnDiseno->isEnabled());
    const double left = window.FrxReporte.Design.bands[Data].objects[0].rect.left;
    uisupport::dialogs().onModal([](QDialog &dialog) {
        auto &designer = dynamic_cast<ReportDesigner &>(dialog);
        designer.model().select({{Data, 0}});
        // One grid step to the right, saved into the report and then closed. The change must
        // survive the report being prepared again after the designer ends.
        QTest::keyClick(designer.view().viewport(), Qt::Key_Right);
        designer.Save();
        designer.accept();
    });
    window.BtnDiseno->click();
    EXPECT_DOUBLE_EQ(window.FrxReporte.Design.bands[Data].objects[0].rect.left, left + DesignView::Grid);

    // A broken expression left by the designer is reported when the report is prepared again.
    uisupport::dialogs().onModal([](QDialog &dialog) {
        auto &designer = dynamic_cast<ReportDesigner &>(dialog);
        ReportObject o = designer.model().object({Data, 0});
        o.text = QStringLiteral("[QryDatos.\"NO_EXISTE\"]");
        designer.model().setObject({Data, 0}, o);
        designer.Save();
        designer.accept();
    });
    // Called directly and not through a click, because Qt does not support exceptions passing
    // through its signal delivery.
    EXPECT_THROW(window.Diseno(), rtl::Exception);
}

} // namespace
