// The module library as the host sees it: opened by file name, every function found by name.
#include "rtl/Bstr.h"

#include <QRegularExpression>

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

using Identity = std::intptr_t (*)(char16_t **);
using IdentityW = std::intptr_t (*)(const char16_t **);
using Resize = std::intptr_t (*)(std::int32_t, std::int32_t);
using ResizeW = std::intptr_t (*)(const char16_t *, const char16_t *);
using Height = std::intptr_t (*)(std::int32_t);
using NoArguments = std::intptr_t (*)();
using FreeString = void (*)(char16_t *);
using ErrorText = const char16_t *(*)();

// The library is opened once and shared by the tests, so its state passes from one to the next. No
// test here may call KOpLoadDll with success, since others check how the functions behave before a
// load.
class ModuleLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite() { handle = dlopen(PRAVEL_MODULE_FILE, RTLD_NOW | RTLD_LOCAL); }
    static void TearDownTestSuite()
    {
        if (handle) dlclose(handle);
        handle = nullptr;
    }
    // A failed dlopen is reported here, not in the static set-up; the ASSERT also keeps the test
    // body from running with a null handle.
    void SetUp() override { ASSERT_NE(handle, nullptr) << dlerror(); }

    // The cast is unchecked, so F must match the exported function's signature exactly.
    template <typename F>
    static F function(const char *name)
    {
        auto f = reinterpret_cast<F>(dlsym(handle, name));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
    static QString lastError() { return rtl::fromUtf16z(function<ErrorText>("PravelLastErrorW")()); }
    static QString lastErrorClass() { return rtl::fromUtf16z(function<ErrorText>("PravelLastErrorClassW")()); }

    static void *handle;
};

void *ModuleLibrary::handle = nullptr;

TEST_F(ModuleLibrary, ExportsEveryEntryPoint)
{
    // The host looks these names up as text, so renaming one breaks it without any error at link
    // time.
    for (const char *name : {"KOpLoadDll", "KOpLoadDllW", "KOpUnLoadDll", "PFormCreate", "CambiarTamano",
                             "CambiarTamanoW", "CambiarAltura", "getServerGuidNet", "getServerNameNet",
                             "getServerPublicT", "getServerGuidNetW", "getServerNameNetW", "getServerPublicTW",
                             "PravelFreeString", "PravelLastErrorW", "PravelLastErrorClassW"})
        EXPECT_NE(dlsym(handle, name), nullptr) << name;
    // Nothing of the module's insides is visible to the host.
    EXPECT_EQ(dlsym(handle, "_ZN3rtl11Application8instanceEv"), nullptr);
}

TEST_F(ModuleLibrary, ServerIdentityInBothForms)
{
    struct Pair {
        const char *plain;
        const char *wide;
    } const pairs[] = {
        {"getServerGuidNet", "getServerGuidNetW"},
        {"getServerNameNet", "getServerNameNetW"},
        {"getServerPublicT", "getServerPublicTW"},
    };
    const auto freeString = function<FreeString>("PravelFreeString");
    QStringList values;
    for (const auto &p : pairs) {
        // The argument goes in holding a text, so the function has to replace a value and not
        // merely fill a null pointer.
        char16_t *bstr = rtl::Bstr::allocate(QStringLiteral("previous value"));
        ASSERT_EQ(function<Identity>(p.plain)(&bstr), 1);
        const QString plain = rtl::Bstr::toString(bstr);
        // The string is given back through the library's own function, which keeps its release on
        // the side that produced it.
        freeString(bstr);

        const char16_t *first = nullptr;
        const char16_t *second = nullptr;
        ASSERT_EQ(function<IdentityW>(p.wide)(&first), 1);
        function<IdentityW>(p.wide)(&second);
        // The addresses are compared, not the texts: the wide form lends the same constant each
        // time, so a caller must not free it, unlike the plain form's string.
        EXPECT_EQ(first, second) << "the module's own constant";
        EXPECT_EQ(rtl::fromUtf16z(first), plain);
        values << plain;
    }
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$")).match(values[0]).hasMatch());
    EXPECT_EQ(values[1], QStringLiteral("KNmVelsoBD.KNmVelso"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(values[2]).hasMatch());
}

TEST_F(ModuleLibrary, ResizeAndUnloadBeforeLoadDoNothing)
{
    EXPECT_EQ(function<Resize>("CambiarTamano")(800, 1200), 1);
    EXPECT_EQ(function<Height>("CambiarAltura")(800), 1);
    // Named variables keep the buffers alive for the whole call; get() only lends a pointer. The
    // height comes first, then the width.
    const rtl::CountedUtf16 alto(QStringLiteral("800")), ancho(QStringLiteral("1200"));
    EXPECT_EQ(function<ResizeW>("CambiarTamanoW")(alto.get(), ancho.get()), 1);
    EXPECT_EQ(function<NoArguments>("KOpUnLoadDll")(), 1);
    // A second unload in a row must succeed like the first.
    EXPECT_EQ(function<NoArguments>("KOpUnLoadDll")(), 1);
    EXPECT_EQ(lastError(), QString());
}

TEST_F(ModuleLibrary, NonDecimalSizeIsAConversionError)
{
    // The third character is the letter O, not a zero, so the text looks like a number but doesn't
    // convert.
    const rtl::CountedUtf16 alto(QStringLiteral("800")), ancho(QStringLiteral("12O0"));
    // The result is 0 on failure and 1 on success; class and text of the error are then asked for
    // separately.
    EXPECT_EQ(function<ResizeW>("CambiarTamanoW")(alto.get(), ancho.get()), 0);
    EXPECT_EQ(lastErrorClass(), QStringLiteral("EConvertError"));
    EXPECT_EQ(lastError(), QStringLiteral("'12O0' is not a valid integer value"));
    // The next call starts clean.
    EXPECT_EQ(function<Height>("CambiarAltura")(800), 1);
    // A successful call empties the stored error, so a host can't mistake an old message for a new
    // one.
    EXPECT_EQ(lastError(), QString());
}

} // namespace
