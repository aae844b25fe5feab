#pragma once
// Helpers that set up groups of controls of a client window.
#include "ui/Color.h"

#include <QList>

class QTabWidget;
class QWidget;

namespace framework {

// Enables or disables the control after all its child controls, recursively. The colour the
// flag chooses becomes the background of every control that has one, unless it is clNone.
void PropagateEnable(QWidget *control, bool enabled, ui::TColor disabledColor = ui::clNone,
                     ui::TColor enabledColor = ui::clNone);
void PropagateEnable(const QList<QWidget *> &controls, bool enabled, ui::TColor disabledColor = ui::clNone,
                     ui::TColor enabledColor = ui::clNone);

// Optionally hides every tab, makes a valid page index the current page, then shows or hides
// the current page's tab.
void SetPageControlTab(QTabWidget *pageControl, int pageIndex, bool hideAllTabs, bool showActiveTab);

// Centres the control in the parent horizontally, and vertically when asked.
void CenterControl(QWidget *control, const QWidget *parent, bool vertical);

} // namespace framework
