// Pictures of the field components for people to look at (build folder, screenshots/).
#include "controls/KNavegador.h"
#include "controls/KsFecha.h"
#include "controls/PravelDBgrid.h"
#include "controls/PravelDate.h"
#include "Employees.h"
#include "uisupport/Screenshot.h"
#include "uisupport/ScriptedDialogs.h"

#include <QCalendarWidget>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(Screenshots, CalendarGridAndNavigator)
{
    controls::TPravelDate calendar;
    // GetDate blocks while the calendar is open, so the picture is taken from inside the handler;
    // the click on accept then lets GetDate return.
    uisupport::dialogs().onModal([&](QDialog &) {
        EXPECT_FALSE(uisupport::saveScreenshot(calendar, QStringLiteral("calendar")).isEmpty());
        calendar.BtnAceptar->click();
    });
    calendar.GetDate(QStringLiteral("15/03/2024"));

    Employees employees;
    employees.data.setRecNo(3);
    controls::TPravelDBgrid grid;
    grid.setDataSource(&employees.source);
    grid.setColumnColor(QStringLiteral("NRO_CONT"), 15329769);
    grid.CrearVinculos({QStringLiteral("NOM_EMPL")}, rtl::VarArrayOf({"/opt/pravel/BiEmple"}));
    grid.resize(640, 200);
    grid.show();
    // The mouse over the linked title.
    QHeaderView *header = grid.horizontalHeader();
    // Ten pixels into section 3, the NOM_EMPL title that was linked above. The event goes straight
    // to the header's viewport, so the picture does not depend on where the real pointer is.
    // sendEvent delivers it before returning, which is why the event can live on the stack and the
    // grid can be saved right after.
    QMouseEvent move(QEvent::MouseMove, QPointF(header->sectionViewportPosition(3) + 10, header->height() / 2),
                     QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &move);
    EXPECT_FALSE(uisupport::saveScreenshot(grid, QStringLiteral("grid")).isEmpty());

    // The bar owns the navigator and the date button. It is declared after the employees, so both
    // are destroyed before the data source they may refer to.
    QWidget bar;
    auto *layout = new QHBoxLayout(&bar);
    auto *navigator = new controls::TKNavegador(&bar);
    navigator->setDataSource(&employees.source);
    layout->addWidget(navigator);
    layout->addWidget(new controls::TKsFecha(&bar));
    bar.show();
    EXPECT_FALSE(uisupport::saveScreenshot(bar, QStringLiteral("navigator")).isEmpty());
}
