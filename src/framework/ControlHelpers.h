#pragma once
// Helpers that set up groups of controls of a client window.
#include <QColor>
#include <QList>

class QTabWidget;
class QWidget;

namespace framework {

// Enables or disables the control after all its child controls, recursively. A valid colour
// (disabled or enabled, as the flag chooses) becomes the background of every control that has
// one; an invalid QColor means "no colour" and leaves backgrounds alone.
void PropagateEnable(QWidget *control, bool enabled, const QColor &disabledColor = QColor(),
                     const QColor &enabledColor = QColor());
void PropagateEnable(const QList<QWidget *> &controls, bool enabled,
                     const QColor &disabledColor = QColor(), const QColor &enabledColor = QColor());

// Optionally hides every tab, makes a valid page index the current page, then shows or hides
// the current page's tab.
void SetPageControlTab(QTabWidget *pageControl, int pageIndex, bool hideAllTabs, bool showActiveTab);

// Centres the control in the parent horizontally, and vertically when asked.
void CenterControl(QWidget *control, const QWidget *parent, bool vertical);

} // namespace framework
