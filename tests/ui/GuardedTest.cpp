/*
 * Checks that an exception thrown in a click handler or slot body ends at the application's error
 * display instead of passing into Qt. The fixture collects what is displayed, and each kind of
 * failure runs through both a real button and runGuarded. A last test covers how guarded() treats
 * the arguments of a signal.
 */
#include "ui/Guarded.h"
#include "ui/SpeedButton.h"

#include "rtl/Application.h"
#include "rtl/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

struct Failure {
    const char *name;
    std::function<void()> thrower;
    QStringList shown; // what reaches the error display
};

class Guarded : public testing::TestWithParam<Failure> {
protected:
    // The handler captures this, so the destructor has to remove it before the fixture is gone.
    Guarded()
    {
        rtl::Application::instance().OnException = [this](const std::exception &error) {
            shown << rtl::ExceptionMessage(error);
        };
    }
    ~Guarded() override { rtl::Application::instance().OnException = nullptr; }
    QStringList shown;
};

// The second click shows that the button still works after the first throw, so the expected texts
// are doubled; for Abort the list is empty and stays so.
TEST_P(Guarded, AClickHandlerThatThrowsReachesTheErrorDisplayAndTheButtonGoesOn)
{
    ui::SpeedButton button;
    int clicks = 0;
    button.OnClick = [&] {
        ++clicks;
        GetParam().thrower();
    };
    button.click();
    button.click();
    EXPECT_EQ(clicks, 2);
    QStringList twice = GetParam().shown;
    twice += GetParam().shown;
    EXPECT_EQ(shown, twice);
}

// The result is false for Abort too, although nothing is displayed: it tells whether the body
// finished, not whether an error was shown.
TEST_P(Guarded, ASlotTellsWhetherItsBodyEnded)
{
    EXPECT_FALSE(ui::runGuarded(GetParam().thrower));
    EXPECT_TRUE(ui::runGuarded([] {}));
    EXPECT_EQ(shown, GetParam().shown);
}

// The int has no message to read, as it is no std::exception, and so gets a fixed text. The last
// lambda turns the name into part of the test's name, so names must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Failures, Guarded,
    testing::Values(
        Failure{"Standard", [] { throw std::runtime_error("fallo externo"); }, {"fallo externo"}},
        Failure{"Own", [] { throw rtl::EDatabaseError(QStringLiteral("Campo No Asignado")); }, {"Campo No Asignado"}},
        Failure{"OutOfMemory", [] { throw std::bad_alloc(); }, {"Out of memory"}},
        Failure{"Foreign", [] { throw 7; }, {"Unknown error"}}, Failure{"Abort", [] { rtl::Abort(); }, {}}),
    [](const testing::TestParamInfo<Failure> &info) { return std::string(info.param.name); });

// A body without parameters can still be connected to a signal that has some, such as
// clicked(bool): the extra argument is dropped.
TEST(GuardedSlot, TakesTheSignalsArgumentsWhenItAcceptsThem)
{
    QString seen;
    auto withText = ui::guarded([&](const QString &text) { seen = text; });
    withText(QStringLiteral("abc"));
    EXPECT_EQ(seen, "abc");
    int calls = 0;
    auto withoutArguments = ui::guarded([&] { ++calls; });
    withoutArguments(true);
    EXPECT_EQ(calls, 1);
}

} // namespace
