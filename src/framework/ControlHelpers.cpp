#include "ControlHelpers.h"

#include <QAbstractButton>
#include <QPalette>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <cmath>

namespace framework {

namespace {

// Buttons draw their own face and have no background colour of their own.
bool hasColour(const QWidget *widget)
{
    return !qobject_cast<const QAbstractButton *>(widget);
}

void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), colour); // every colour group, disabled too
    widget->setPalette(palette);
}

int centred(int parentSize, int size)
{
    return int(std::trunc(parentSize / 2.0 - size / 2.0));
}

} // namespace

void PropagateEnable(QWidget *control, bool enabled, ui::TColor disabledColor, ui::TColor enabledColor)
{
    if (!control) return;
    const auto children = control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) PropagateEnable(child, enabled, disabledColor, enabledColor);
    control->setEnabled(enabled);
    const ui::TColor colour = enabled ? enabledColor : disabledColor;
    if (colour != ui::clNone && hasColour(control)) setBackground(control, ui::toQColor(colour));
}

void PropagateEnable(const QList<QWidget *> &controls, bool enabled, ui::TColor disabledColor,
                     ui::TColor enabledColor)
{
    for (QWidget *control : controls) PropagateEnable(control, enabled, disabledColor, enabledColor);
}

void SetPageControlTab(QTabWidget *pageControl, int pageIndex, bool hideAllTabs, bool showActiveTab)
{
    // Qt paints double-buffered already, so nothing is needed against flicker.
    if (!pageControl || pageControl->count() == 0) return;
    const bool valid = pageIndex >= 0 && pageIndex < pageControl->count();
    const int active = valid ? pageIndex : qMax(0, pageControl->currentIndex());
    bool othersShown = false;
    for (int i = 0; i < pageControl->count(); ++i) {
        if (i == active) continue;
        if (hideAllTabs) pageControl->setTabVisible(i, false);
        othersShown = othersShown || pageControl->isTabVisible(i);
    }
    // Qt never shows a page whose tab is hidden: the active tab stays in the bar, and hiding
    // it hides the bar when no other tab is left in it.
    pageControl->setTabVisible(active, true);
    pageControl->setCurrentIndex(active);
    pageControl->tabBar()->setVisible(showActiveTab || othersShown);
}

void CenterControl(QWidget *control, const QWidget *parent, bool vertical)
{
    if (!control || !parent) return;
    const int left = centred(parent->width(), control->width());
    const int top = vertical ? centred(parent->height(), control->height()) : control->y();
    control->move(left, top);
}

} // namespace framework
