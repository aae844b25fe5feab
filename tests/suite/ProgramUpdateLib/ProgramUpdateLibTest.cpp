/*
 * Loads the built library, calls its actprogserv with three texts and checks the number it answers
 * for a program that exists, one that does not, and null pointers.
 */
#include <QByteArray>
#include <dlfcn.h>
#include <gtest/gtest.h>

TEST(ProgramUpdateLib, ReportsWhetherTheProgramCanStart)
{
    const QByteArray path = qgetenv("PRAVEL_BUILD_DIR") + "/lib/libProgramUpdateLib.so";
    void *library = dlopen(path.constData(), RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    using Update = intptr_t (*)(const char16_t *, const char16_t *, const char16_t *);
    auto update = reinterpret_cast<Update>(dlsym(library, "actprogserv"));
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update(u"SERVIDOR", u"BIEMPLE", u"/bin/sh"), 1);
    EXPECT_EQ(update(u"SERVIDOR", u"BIEMPLE", u"/no/such/program"), 0);
    // Null arguments must give the same 0 as a missing program.
    EXPECT_EQ(update(nullptr, nullptr, nullptr), 0);
    dlclose(library);
}
