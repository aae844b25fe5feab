// The exported calls' boundary: whatever the work throws is shown and goes no further, the silent
// abort shows nothing; the caller's window is found from its pointer or its native handle only.
#include "suite/Boundary/LibraryBoundary.h"

#include "support/Printers.h"
#include "uisupport/ScriptedDialogs.h"

#include "rtl/Application.h"
#include "rtl/Exception.h"
#include "ui/Guarded.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

using uisupport::dialogs;

namespace {

struct Failure {
    const char *name;
    std::function<void()> work;
    const char *shown;  // nothing for a silent end
};

void PrintTo(const Failure &f, std::ostream *out) { *out << f.name; }

class Boundary : public testing::TestWithParam<Failure> {
protected:
    void SetUp() override { rtl::Application::instance().OnException = nullptr; }
    void TearDown() override { rtl::Application::instance().OnException = nullptr; }
};

TEST_P(Boundary, ShowsTheFailureAndLetsNothingThrough)
{
    const Failure &f = GetParam();
    if (f.shown) dialogs().answer(ui::mrOk, QString::fromUtf8(f.shown));
    EXPECT_NO_THROW(suite::AtBoundary(f.work));
    if (!f.shown) {
        EXPECT_TRUE(dialogs().prompts().isEmpty());
        return;
    }
    ASSERT_EQ(dialogs().prompts().size(), 1);
    EXPECT_EQ(dialogs().prompts()[0].type, ui::mtError);
    // The library's own windows report through the same display afterwards.
    dialogs().answer(ui::mrOk, QStringLiteral("desde la ventana"));
    ui::runGuarded([] { throw rtl::Exception(QStringLiteral("desde la ventana")); });
    EXPECT_EQ(dialogs().prompts().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Work, Boundary,
    testing::Values(Failure{"Exception", [] { throw rtl::Exception(QStringLiteral("No existe la Gráfica Dinámica 9")); },
                            "No existe la Gráfica Dinámica 9"},
                    Failure{"StandardError", [] { throw std::runtime_error("fallo"); }, "fallo"},
                    Failure{"AnythingElse", [] { throw 42; }, "Unknown error"},
                    Failure{"Abort", [] { rtl::Abort(); }, nullptr},
                    Failure{"Success", [] {}, nullptr}),
    [](const testing::TestParamInfo<Failure> &info) { return info.param.name; });

TEST(WindowOf, FindsTheCallersWindowByPointerOrHandleOnly)
{
    QWidget window;
    const intptr_t handle = intptr_t(window.winId());
    QWidget other;
    EXPECT_EQ(suite::WindowOf(reinterpret_cast<intptr_t>(&window)), &window);
    EXPECT_EQ(suite::WindowOf(handle), &window);
    EXPECT_EQ(suite::WindowOf(0), nullptr);
    EXPECT_EQ(suite::WindowOf(reinterpret_cast<intptr_t>(&handle)), nullptr) << "not a widget";
}

} // namespace
