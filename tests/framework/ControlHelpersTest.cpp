/*
 * Checks three helpers that change widgets directly: one enables or disables a whole tree of
 * controls, one chooses a page and hides tabs, and one centres a control in its parent. Each test
 * builds its own small widget tree and reads the state back from the widgets.
 */
#include "framework/ControlHelpers.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace framework;

TEST(PropagateEnableTest, ReachesNestedControlsAndColoursThem)
{
    QWidget panel;
    auto *group = new QGroupBox(&panel);
    auto *edit = new QLineEdit(group);
    auto *check = new QCheckBox(group);
    auto *label = new QLabel(&panel);

    PropagateEnable(&panel, false, ui::clYellow, ui::clWhite);
    // Qt disables children along with their parent, so these checks alone don't prove that each
    // control was reached. The colour check below does so for the nested edit.
    for (QWidget *w : {static_cast<QWidget *>(&panel), static_cast<QWidget *>(group), static_cast<QWidget *>(edit),
                       static_cast<QWidget *>(check), static_cast<QWidget *>(label)})
        EXPECT_FALSE(w->isEnabled());
    // The palette is read for the disabled group, the one in use while the edit is off.
    EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Base), QColor(Qt::yellow));

    const QColor before = edit->palette().color(QPalette::Base);
    PropagateEnable(QList<QWidget *>{&panel}, true); // clNone: colours stay
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(edit->palette().color(QPalette::Base), before);
}

TEST(SetPageControlTabTest, HidesTabsAndKeepsThePageShown)
{
    struct Case {
        int page;
        bool hideAll, showActive;
        int current;
        bool barVisible;
        QList<bool> tabs;
    };
    // With hideAll only the chosen page keeps its tab, and showActive decides whether the tab bar
    // is seen at all. Page 7 of 3 changes nothing: page 0 stays current and all the tabs remain.
    const Case cases[] = {
        {2, true, false, 2, false, {false, false, true}},  // a wizard page without tabs
        {1, true, true, 1, true, {false, true, false}},
        {7, false, true, 0, true, {true, true, true}},     // an invalid page keeps the current one
    };
    for (const Case &c : cases) {
        QTabWidget pages;
        for (int i = 0; i < 3; ++i) pages.addTab(new QLabel(QString::number(i)), QString("Página %1").arg(i));
        // A child counts as visible only when its window is shown, so this must come before the
        // visibility checks.
        pages.show();
        SetPageControlTab(&pages, c.page, c.hideAll, c.showActive);
        EXPECT_EQ(pages.currentIndex(), c.current);
        EXPECT_TRUE(pages.currentWidget()->isVisible());
        EXPECT_EQ(pages.tabBar()->isVisible(), c.barVisible);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(pages.isTabVisible(i), c.tabs[i]) << "page " << c.page << " tab " << i;
    }
}

TEST(CenterControlTest, HalvesRoundTowardZero)
{
    QWidget parent;
    parent.resize(101, 80);
    auto *control = new QWidget(&parent);
    control->setGeometry(3, 5, 50, 31);
    CenterControl(control, &parent, false);
    // Across, (101 - 50) / 2 = 25.5 becomes 25. With false as the last argument the vertical
    // position stays at 5.
    EXPECT_EQ(control->pos(), QPoint(25, 5));
    CenterControl(control, &parent, true);
    EXPECT_EQ(control->pos(), QPoint(25, 24)); // 40 - 15.5
}
