/*
 * Pins down the edge behaviour of the string helpers, which count from 1 and answer 0 or an empty
 * string instead of failing, and then the way a data path is built from the environment. The
 * string tests are pure calls; the path test changes variables of the whole process, so its steps
 * depend on their order.
 */
#include "rtl/PravelPath.h"
#include "rtl/Strings.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

TEST(Strings, PositionsAreOneBased)
{
    EXPECT_EQ(Pos(QStringLiteral("FROM"), QStringLiteral("SELECT * FROM T")), 10);
    EXPECT_EQ(Pos(QStringLiteral("x"), QStringLiteral("abc")), 0);
    EXPECT_EQ(Pos(QString(), QStringLiteral("abc")), 0);
    EXPECT_EQ(Copy(QStringLiteral("abcdef"), 2, 3), QStringLiteral("bcd"));
    // A start of 0 acts as 1 and still copies two characters; the length is not shortened.
    EXPECT_EQ(Copy(QStringLiteral("abcdef"), 0, 2), QStringLiteral("ab"));
    EXPECT_EQ(Copy(QStringLiteral("abcdef"), 5, 100), QStringLiteral("ef"));
    EXPECT_EQ(Copy(QStringLiteral("abcdef"), 7, 1), QString());
    EXPECT_EQ(Copy(QStringLiteral("abcdef"), 2, -1), QString());
}

TEST(Strings, TrimAndCase)
{
    EXPECT_EQ(Trim(QStringLiteral(" \t a b \r\n")), QStringLiteral("a b"));
    EXPECT_EQ(TrimLeft(QStringLiteral("  a ")), QStringLiteral("a "));
    EXPECT_EQ(TrimRight(QStringLiteral("  a ")), QStringLiteral("  a"));
    EXPECT_EQ(UpperCase(QStringLiteral("peña")), QStringLiteral("PEÑA"));
    EXPECT_EQ(LowerCase(QStringLiteral("ÁB")), QStringLiteral("áb"));
}

TEST(Strings, StringReplaceFlags)
{
    struct Case {
        ReplaceFlags flags;
        const char *expected;
    } const cases[] = {
        {{}, "x-a-A"},
        {rfReplaceAll, "x-x-A"},
        {rfIgnoreCase, "x-a-A"},
        {rfReplaceAll | rfIgnoreCase, "x-x-x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringReplace(QStringLiteral("a-a-A"), QStringLiteral("a"), QStringLiteral("x"), c.flags),
                  QString::fromUtf8(c.expected));
    // Text just inserted is not searched again: three letters become six, and the replacement ends
    // although it contains the pattern.
    EXPECT_EQ(StringReplace(QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa"), rfReplaceAll),
              QStringLiteral("aaaaaa"));
    EXPECT_EQ(StringReplace(QStringLiteral("abc"), QString(), QStringLiteral("x"), rfReplaceAll), QStringLiteral("abc"));
}

TEST(PravelPath, RootFromTheEnvironment)
{
    // The variable is unset before the next check so that the XDG directory is reached, and with
    // both unset the root falls back to the home directory's default. Backslashes become slashes
    // and a slash at the end is dropped.
    qputenv("PRAVEL_ROOT", "/tmp/raiz/");
    EXPECT_EQ(PravelPath(QStringLiteral("Version\\textos.ini")), QStringLiteral("/tmp/raiz/Version/textos.ini"));
    qunsetenv("PRAVEL_ROOT");
    qputenv("XDG_DATA_HOME", "/tmp/datos");
    EXPECT_EQ(PravelPath(QStringLiteral("Consultas/")), QStringLiteral("/tmp/datos/pravel/Consultas"));
    qunsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(PravelRoot().endsWith(QStringLiteral("/.local/share/pravel")));
}

} // namespace
