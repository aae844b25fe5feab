/*
 * Loads the built library afresh for each test and passes texts through its two C functions,
 * SetParams and GetParams. SetUp points XDG_RUNTIME_DIR at a temporary folder before it loads the
 * library, so the hand-off file lands where file() expects it. The tests compare what take()
 * answers with the state of that file.
 */
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using SetParams = intptr_t (*)(const char16_t *);
using GetParams = const char16_t *(*)();

class ParamsLib : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        // Set before dlopen, so that the library finds the temporary folder even if it reads the
        // variable while loading.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        const QByteArray path = qgetenv("PRAVEL_BUILD_DIR") + "/lib/libParamsLib.so";
        library = dlopen(path.constData(), RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        set = reinterpret_cast<SetParams>(dlsym(library, "SetParams"));
        get = reinterpret_cast<GetParams>(dlsym(library, "GetParams"));
        ASSERT_TRUE(set && get);
    }
    void TearDown() override { dlclose(library); }

    QString take() { return QString::fromUtf16(get()); }
    QString file() const { return runtime.path() + QStringLiteral("/pravel/handoff"); }

    QTemporaryDir runtime;
    void *library = nullptr;
    SetParams set = nullptr;
    GetParams get = nullptr;
};

} // namespace

TEST_F(ParamsLib, TheHandOffIsReadOnceAndKeptForTheUserAlone)
{
    EXPECT_EQ(set(u"Pravel by Vindara V14.0"), 1);
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(file()).constData(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the nine permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(take(), QStringLiteral("Pravel by Vindara V14.0"));
    EXPECT_EQ(take(), QString());
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(ParamsLib, AnEmptyTextWithdrawsTheHandOff)
{
    EXPECT_EQ(set(u"sesión ñ"), 1);
    EXPECT_EQ(set(u""), 1);
    EXPECT_EQ(take(), QString());
    EXPECT_EQ(set(u""), 1) << "nothing to withdraw is no failure";
}

TEST_F(ParamsLib, AFileOthersCouldHaveWrittenIsNotTrusted)
{
    EXPECT_EQ(set(u"x"), 1);
    // Turns mode 0600 into 0606; the text is still there, yet take() must answer empty.
    QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther | QFile::ReadOther);
    EXPECT_EQ(take(), QString());
}
