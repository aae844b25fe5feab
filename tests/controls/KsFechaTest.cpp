/*
 * Drives the date button from the click to the stored value, with a scripted user in place of a
 * real one. A click opens the calendar, the script reads or sets its date and closes it, and the
 * button then updates Fecha and, where the dataset's state allows, the field. The script therefore
 * has to be set before the click. The tests cover when the field is written, which date the
 * calendar starts on, and the button used without a field.
 */
#include "controls/KsFecha.h"
#include "controls/PravelDate.h"
#include "Employees.h"
#include "uisupport/ScriptedDialogs.h"

#include "rtl/SessionGlobals.h"
#include "ui/SpeedButton.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using controls::TKsFecha;
using controls::TPravelDate;

namespace {

// The user picks DATE in the calendar, or closes it with "X" when DATE is null.
void userPicks(QDate date, QDate *shownOn = nullptr)
{
    // Captured by value because the handler runs later, when userPicks has already returned;
    // shownOn must still point to a live date then. The start date is read before anything is
    // selected. The cast is unchecked, so use this only where the calendar is the dialog that
    // opens.
    uisupport::dialogs().onModal([=](QDialog &dialog) {
        auto &calendar = static_cast<TPravelDate &>(dialog);
        if (shownOn) *shownOn = calendar.MnthClndrPravel->selectedDate();
        if (date.isNull()) return calendar.SpeedButton1->click();
        calendar.MnthClndrPravel->setSelectedDate(date);
        calendar.BtnAceptar->click();
    });
}

} // namespace

struct StoreCase {
    const char *name;
    bool autoEdit;
    db::DataSetState state;
    QDate picked;
    bool written;
};

class KsFechaStores : public ::testing::TestWithParam<StoreCase> {};

TEST_P(KsFechaStores, TheChosenDateOnlyWhereTheRulesAllow)
{
    const StoreCase &c = GetParam();
    Employees employees;
    employees.source.setAutoEdit(c.autoEdit);
    if (c.state == db::dsEdit) employees.data.Edit();
    if (c.state == db::dsInsert) employees.data.Insert();
    // Read after Edit or Insert, so that in an inserted row the comparison is with the new row's
    // own value and not with the record shown earlier.
    const QString before = employees.field("FEC_ACAR").AsString();
    TKsFecha button;
    button.setDataSource(&employees.source);
    button.setDatField(QStringLiteral("FEC_ACAR"));
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    userPicks(c.picked);
    button.click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.Fecha, c.picked.isNull() ? QStringLiteral("Unknown") : c.picked.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(employees.field("FEC_ACAR").AsString(), c.written ? c.picked.toString(QStringLiteral("dd/MM/yyyy")) : before);
}

// With auto-edit on, a browsing dataset takes the date. With it off, only an inserted row does: a
// row already in edit keeps its old value. Fecha follows the calendar in all five cases, with
// "Unknown" for the cancelled one.
INSTANTIATE_TEST_SUITE_P(Rules, KsFechaStores, ::testing::Values(
    StoreCase{"autoEditBrowse", true, db::dsBrowse, QDate(2024, 5, 2), true},
    StoreCase{"cancelled", true, db::dsBrowse, QDate(), false},
    StoreCase{"noAutoEditBrowse", false, db::dsBrowse, QDate(2024, 5, 2), false},
    StoreCase{"noAutoEditEdit", false, db::dsEdit, QDate(2024, 5, 2), false},
    StoreCase{"noAutoEditInsert", false, db::dsInsert, QDate(2024, 5, 2), true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(KsFecha, StartsOnTheFieldsDateOrTodayWhenItHoldsNone)
{
    Employees employees;
    TKsFecha button;
    button.setDataSource(&employees.source);
    button.setDatField(QStringLiteral("FEC_ACAR"));
    QDate shown;
    userPicks(QDate(), &shown);
    button.click();
    EXPECT_EQ(shown, QDate(2024, 3, 15));
    employees.data.Next();
    userPicks(QDate(), &shown);
    button.click();
    EXPECT_EQ(shown, QDate::currentDate());
}

TEST(KsFecha, WithoutAFieldWorksOnFecha)
{
    rtl::Session().gStDateFormat.clear();
    TKsFecha button;
    EXPECT_EQ(button.size(), QSize(28, 28));
    // Read day first: 01/02/2023 opens the calendar on 1 February, not 2 January.
    button.Fecha = QStringLiteral("01/02/2023");
    QDate shown;
    userPicks(QDate(2023, 2, 9), &shown);
    button.click();
    EXPECT_EQ(shown, QDate(2023, 2, 1));
    EXPECT_EQ(button.Fecha, QStringLiteral("09/02/2023"));
    EXPECT_EQ(rtl::Session().gStDateFormat, QStringLiteral("dd/MM/yyyy"));
}
