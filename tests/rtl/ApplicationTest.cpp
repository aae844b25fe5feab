/*
 * Exercises the application object: how it passes exceptions to a hook and how it owns adopted
 * objects. Both tests work on the one shared instance, so each undoes what it set before it ends.
 */
#include "rtl/Application.h"
#include "rtl/Exception.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

TEST(Application, ExceptionsReachTheHookExceptTheSilentAbort)
{
    Application &app = Application::instance();
    QStringList seen;
    app.OnException = [&](const std::exception &e) {
        const auto *own = dynamic_cast<const Exception *>(&e);
        seen << (own ? own->className() + QLatin1Char(':') + own->message() : QString::fromUtf8(e.what()));
    };
    // One of each kind: an rtl exception, the silent abort, a standard exception with an rtl
    // counterpart and one without.
    const std::function<void()> throwers[] = {
        [] { throw EDatabaseError(QStringLiteral("Campo No Asignado")); },
        [] { Abort(); },
        [] { throw std::bad_alloc(); },
        [] { throw std::runtime_error("externo"); },
    };
    for (const auto &thrower : throwers) {
        try {
            thrower();
        } catch (...) {
            // Must run inside the catch block, where there is a current exception to handle.
            app.HandleCurrentException();
        }
    }
    // The hook refers to the local list seen, which dies with this test while the application
    // lives on.
    app.OnException = nullptr;
    // Four throws give three entries: the abort leaves none, and bad_alloc arrives as
    // EOutOfMemory.
    EXPECT_EQ(seen, QStringList({QStringLiteral("EDatabaseError:Campo No Asignado"),
                                 QStringLiteral("EOutOfMemory:Out of memory"), QStringLiteral("externo")}));
}

TEST(Application, AdoptedObjectsAreItsComponents)
{
    Application &app = Application::instance();
    auto *dataModule = new QObject;
    auto *other = new QObject;
    app.Adopt(dataModule);
    app.Adopt(other);
    // Adopting again must neither list the object twice nor move it.
    app.Adopt(dataModule);
    EXPECT_EQ(dataModule->parent(), &app);
    EXPECT_EQ(app.Components(), QObjectList({dataModule, other}));
    delete dataModule;
    EXPECT_EQ(app.Components(), QObjectList({other}));
    delete other;
}

} // namespace
