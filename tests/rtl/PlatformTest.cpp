/*
 * Checks what the program asks of the system it runs on: the machine and user names, the IPv4
 * addresses and the loading of shared libraries under Windows-style names.
 */
#include "rtl/DynamicLibrary.h"
#include "rtl/Platform.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

TEST(Platform, ComputerNamePrefersTheEnvironment)
{
    qputenv("COMPUTERNAME", "PC-NOMINA");
    EXPECT_EQ(Platform::ComputerName(), QStringLiteral("PC-NOMINA"));
    // With the variable gone the name must fall back to the host name.
    qunsetenv("COMPUTERNAME");
    EXPECT_EQ(Platform::ComputerName(), Platform::HostName());
    EXPECT_FALSE(Platform::UserName().isEmpty());
    for (const QString &address : Platform::IPv4Addresses())
    {
        in_addr parsed = {};
        // inet_pton returns 1 only for a valid dotted address, so interface names or IPv6 text
        // would fail.
        EXPECT_EQ(inet_pton(AF_INET, address.toLatin1().constData(), &parsed), 1) << address.toStdString();
    }
}

TEST(DynamicLibrary, NamesTheFileLookedFor)
{
    DynamicLibrary missing(QStringLiteral("NoSuchLib.dll"));
    // A .dll name is turned into the Linux form, while a name that already is one, such as
    // libc.so.6 below, stays as it is.
    EXPECT_EQ(missing.FileName(), QStringLiteral("libNoSuchLib.so"));
    EXPECT_FALSE(missing.Load());
    EXPECT_TRUE(missing.ErrorString().contains(QStringLiteral("libNoSuchLib.so")));
    // Asking for a symbol after a failed load must give null and not crash.
    EXPECT_EQ(missing.Symbol("x"), nullptr);

    DynamicLibrary c(QStringLiteral("libc.so.6"));
    EXPECT_EQ(c.FileName(), QStringLiteral("libc.so.6"));
    ASSERT_TRUE(c.Load()) << c.ErrorString().toStdString();
    EXPECT_NE(c.Symbol("strlen"), nullptr);
    EXPECT_EQ(c.Symbol("no_such_function"), nullptr);
    EXPECT_FALSE(DynamicLibrary::ModuleFolder().isEmpty());
}

} // namespace
