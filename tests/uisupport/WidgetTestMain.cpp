// The main of every widget test: a QApplication on the offscreen platform with the scripted
// dialogs installed; each test starts with an empty script and must use all it queued.
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QStyleFactory>
#include <gtest/gtest.h>

namespace uisupport {

namespace {

ScriptedDialogs *scripted = nullptr;

class ScriptCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { scripted->reset(); }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        if (scripted->pending() > 0) ADD_FAILURE() << scripted->pending() << " scripted answers were never asked for";
        scripted->reset();
    }
};

} // namespace

ScriptedDialogs &dialogs() { return *scripted; }

} // namespace uisupport

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    uisupport::ScriptedDialogs scripted;
    uisupport::scripted = &scripted;
    ui::Dialogs::setInstance(&scripted);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new uisupport::ScriptCheck);
    const int result = RUN_ALL_TESTS();
    ui::Dialogs::setInstance(nullptr);
    return result;
}
