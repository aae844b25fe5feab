/*
 * Tests a data grid's row and column colours, its Escape key and the links behind its column
 * titles. The fixture binds the grid to the employees dataset and makes the third record current,
 * so row 2 is the focused row unless a test moves. Colours are asked of the grid cell by cell and,
 * in one test, also read from the painted picture. For links, a title click is simulated and a
 * recording desktop keeps the program start for inspection.
 */
#include "controls/PravelDBgrid.h"
#include "Employees.h"
#include "uisupport/RecordingDesktop.h"

#include "db/DataSetModel.h"

#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

using controls::TPravelDBgrid;
using namespace ui;

class Grid : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.setDataSource(&employees.source);
        grid.resize(600, 220);
        employees.data.setRecNo(3);
    }
    QColor background(int row, int column = 3) const { return grid.cellColors(row, column).background; }

    // Declared before the grid so that it is destroyed after it: the grid is given a pointer to
    // the data source inside.
    Employees employees;
    TPravelDBgrid grid;
};

TEST_F(Grid, RowsAlternateByRecordNumberAndTheCurrentRowHasTheFocusColour)
{
    grid.EstablecerColores(false, QLatin1Char('A'), clAqua);
    grid.EstablecerColores(false, QLatin1Char('B'), clYellow);
    grid.EstablecerColores(false, QLatin1Char('F'), clNavy);
    // Odd record numbers take colour A and even ones colour B. Row 2 is record 3 and would be
    // aqua, but as the current row it takes the focus colour; row 3 is record 4, hence yellow
    // again.
    const QColor expected[] = {toQColor(clAqua), toQColor(clYellow), toQColor(clNavy),
                               toQColor(clYellow), toQColor(clAqua), toQColor(clYellow)};
    for (int row = 0; row < 6; ++row) EXPECT_EQ(background(row), expected[row]) << "row " << row;
    EXPECT_EQ(grid.cellColors(2, 3).text, toQColor(clHighlightText));

    // What is painted: a point near the right end of a cell, clear of its text.
    grid.show();
    const QImage picture = grid.viewport()->grab().toImage();
    for (int row = 0; row < 6; ++row) {
        const QRect cell = grid.visualRect(grid.model()->index(row, 3));
        EXPECT_EQ(QColor(picture.pixel(cell.right() - 3, cell.center().y())), expected[row]) << "row " << row;
    }
}

TEST_F(Grid, ReadOnlyColouredColumnsKeepTheirColourInEveryRow)
{
    // These four colours mark a column as read-only. They win over the alternating colours and the
    // focus colour, and in the current row the text stays the normal window text colour instead of
    // the highlight one.
    for (TColor readOnly : {TColor(15329769), clInactiveCaption, clScrollBar, TColor(8421504)}) {
        grid.setColumnColor(QStringLiteral("NRO_CONT"), readOnly);
        for (int row = 0; row < 6; ++row) EXPECT_EQ(background(row, 2), toQColor(readOnly)) << "row " << row;
        EXPECT_EQ(grid.cellColors(2, 2).text, toQColor(clWindowText));
    }
    grid.setColumnColor(QStringLiteral("NRO_CONT"), clRed);
    EXPECT_EQ(background(2, 2), toQColor(clHighlight)) << "any other colour is not read-only";
}

// Escape in an open cell puts the cell back; Escape again drops the row's change.
TEST_F(Grid, EscapeCancelsTheRowsPendingChange)
{
    grid.show();
    employees.data.First();
    grid.setCurrentIndex(grid.model()->index(0, 3));
    const QString before = employees.field("NOM_EMPL").AsString();
    // The row is changed directly in the dataset before the cell is opened, so there is something
    // for the second Escape to drop even though nothing was typed in the editor.
    employees.data.Edit();
    employees.field("NOM_EMPL").setAsString(QStringLiteral("Otro"));
    grid.edit(grid.currentIndex());
    // The first Escape has to go to the editor, not the grid. The assertion stops the test here if
    // no editor opened, as keyClick needs a widget.
    QWidget *editor = grid.indexWidget(grid.currentIndex());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(employees.data.State(), db::dsEdit);
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(employees.data.State(), db::dsBrowse);
    EXPECT_EQ(employees.field("NOM_EMPL").AsString(), before);
}

TEST_F(Grid, ResetColours)
{
    grid.EstablecerColores(false, QLatin1Char('F'), clNavy);
    grid.EstablecerColores(true, QLatin1Char('G'), clRed);
    // Rows 0 and 1 are compared because neither is the current row, whose focus colour would hide
    // the result.
    EXPECT_EQ(background(0), background(1)) << "with pBoDefault every row is one colour";
    EXPECT_EQ(background(0), toQColor(clInfoBk));
    grid.EstablecerColores(false, QLatin1Char('G'), clRed);
    // The red passed with 'G' reaches none of the three colours, and the navy set earlier is gone.
    EXPECT_EQ(grid.ColorFilaA, clWhite);
    EXPECT_EQ(grid.ColorFilaB, clInfoBk);
    EXPECT_EQ(grid.ColorFoco, clHighlight);
}

TEST_F(Grid, LinksNeedAsManyTargetsAsFields)
{
    // Two fields against one target: the counts differ, so linking is refused.
    grid.CrearVinculos({QStringLiteral("NOM_EMPL"), QStringLiteral("COD_EMPL")}, rtl::VarArrayOf({"/opt/pravel/BiEmple"}));
    EXPECT_FALSE(grid.Vincular());
    grid.CrearVinculos({QStringLiteral("NOM_EMPL")}, rtl::VarArrayOf({"/opt/pravel/BiEmple SRV BIEMPLE"}));
    EXPECT_TRUE(grid.Vincular());
}

struct TitleLink {
    int column;
    int recNo;
    QString condition;
};

class GridTitleLink : public Grid, public ::testing::WithParamInterface<TitleLink> {};

TEST_P(GridTitleLink, ARightClickOpensTheProgramOnTheCurrentValue)
{
    const TitleLink &c = GetParam();
    uisupport::RecordingDesktop desktop;
    grid.CrearVinculos({QStringLiteral("NOM_EMPL"), QStringLiteral("COD_EMPL"), QStringLiteral("FEC_ACAR")},
                       rtl::VarArrayOf({"/opt/pravel/BiEmple SRV BIEMPLE", "/opt/pravel/BiEmple", "/opt/pravel/NmVelso"}));
    employees.data.setRecNo(c.recNo);
    grid.show();
    QHeaderView *header = grid.horizontalHeader();
    // Five pixels inside the section and halfway down the header, in viewport coordinates, which
    // is what mouseClick expects for that widget.
    const QPoint title(header->sectionViewportPosition(c.column) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, title);
    QTest::mouseClick(header->viewport(), Qt::RightButton, Qt::ShiftModifier, title);
    EXPECT_TRUE(desktop.started.isEmpty()) << "only the right button alone opens a link";
    QTest::mouseClick(header->viewport(), Qt::RightButton, Qt::NoModifier, title);
    ASSERT_EQ(desktop.started.size(), 1);
    EXPECT_EQ(desktop.started[0].arguments.last(), c.condition);
}

// Text is compared in upper case with its quote doubled, so O'Brien becomes O''Brien; a number is
// written without quotes. Record 2 holds no FEC_ACAR date, so its program still starts, but with
// an empty condition.
INSTANTIATE_TEST_SUITE_P(Conditions, GridTitleLink, ::testing::Values(
    TitleLink{3, 1, QStringLiteral("AND UPPER(NOM_EMPL) = UPPER ('Peña O''Brien')")},
    TitleLink{1, 1, QStringLiteral("AND COD_EMPL=40123456")},
    TitleLink{4, 2, QString()}));
