/*
 * Runs the calendar window as a modal dialog and checks the text it answers for each way of
 * closing it. GetDate takes the start date as text and blocks until the window closes, so the
 * user's action is registered first and runs inside that call. A second test checks the window's
 * fixed size and look without opening it.
 */
#include "controls/PravelDate.h"
#include "uisupport/ScriptedDialogs.h"

#include "ui/SpeedButton.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using controls::TPravelDate;

struct CalendarCase {
    const char *name;
    const char *start;
    std::function<void(TPravelDate &)> user;
    QString expected; // empty: today
};

class Calendar : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(Calendar, AnswersWhatTheUserDid)
{
    const CalendarCase &c = GetParam();
    TPravelDate window;
    uisupport::dialogs().onModal([&](QDialog &) { c.user(window); });
    // A null expected text is turned into today's date here, when the case runs, and not when the
    // table of cases is built.
    const QString expected = c.expected.isNull() ? QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) : c.expected;
    EXPECT_EQ(window.GetDate(QLatin1String(c.start)), expected);
}

const auto pick = [](QDate date) {
    return [date](TPravelDate &w) {
        // Selecting a date from code does not emit activated, so the signal is sent by hand after
        // the selection. The date is captured by value because the inner function outlives the
        // call to pick.
        w.MnthClndrPravel->setSelectedDate(date);
        emit w.MnthClndrPravel->activated(date); // a double click on the day
    };
};

// Both ways of leaving without a choice give "Unknown". The last case passes that same word back
// in as the start: it is no date, so the calendar opens on today and accepting gives today.
INSTANTIATE_TEST_SUITE_P(Cases, Calendar, ::testing::Values(
    CalendarCase{"accept", "15/03/2024", [](TPravelDate &w) { w.BtnAceptar->click(); }, QStringLiteral("15/03/2024")},
    CalendarCase{"doubleClick", "15/03/2024", pick(QDate(2024, 3, 20)), QStringLiteral("20/03/2024")},
    CalendarCase{"closeButton", "15/03/2024", [](TPravelDate &w) { w.SpeedButton1->click(); }, QStringLiteral("Unknown")},
    CalendarCase{"escape", "15/03/2024", [](TPravelDate &w) { QTest::keyClick(&w, Qt::Key_Escape); }, QStringLiteral("Unknown")},
    CalendarCase{"notADate", "Unknown", [](TPravelDate &w) { w.BtnAceptar->click(); }, QString()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Calendar, IsTheSuitesSmallBorderlessWindow)
{
    TPravelDate window;
    EXPECT_EQ(window.size(), QSize(220, 228));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Pravel Calendario"));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.MnthClndrPravel->size(), QSize(204, 158));
    EXPECT_TRUE(window.BtnAceptar->isDefault());
    EXPECT_FALSE(window.mask().contains(QPoint(0, 0))) << "rounded corners";
}
