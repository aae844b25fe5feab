#pragma once
// Whether a suite library of the build exports a function, as the module finds it: dlopen of
// build/lib/libNAME.so and dlsym.
#include <QByteArray>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace testsupport {

inline testing::AssertionResult ExportsFunction(const char *library, const char *function)
{
    const QByteArray path = qgetenv("PRAVEL_BUILD_DIR") + "/lib/lib" + library + ".so";
    void *handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return testing::AssertionFailure() << dlerror();
    const bool found = dlsym(handle, function) != nullptr;
    dlclose(handle);
    if (!found) return testing::AssertionFailure() << path.constData() << " does not export " << function;
    return testing::AssertionSuccess();
}

} // namespace testsupport
