/*
 * Looks up small test libraries by bare file name and checks the record that comes back for a
 * library with version data, one without, and a name that is not found. The versioned case joins
 * Ruta and FileName into the path given to LeerVersion, so the folder has to end in a slash.
 */
#include "dialogs/DependInfo.h"

#include "rtl/DateTime.h"
#include "rtl/Format.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace dialogs;

TEST(DependInfoTest, VersionedLibraryGivesFolderVersionAndDate)
{
    const TDependInfo info = getLibraryInfo("libDependVersioned.so");
    EXPECT_EQ(info.FileName, "libDependVersioned.so");
    EXPECT_EQ(info.Ruta, QString(PRAVEL_BUILD_DIR) + "/lib/");
    EXPECT_EQ(info.Version, "9.8.7");
    const QFileInfo file(info.Ruta + info.FileName);
    // Taken from the file itself, so the expected date follows every rebuild of the library.
    EXPECT_EQ(info.Fecha, rtl::DateTimeToStr(rtl::DateTime::fromDateTime(file.lastModified())));

    const TEXEVersionData data = LeerVersion(info.Ruta + info.FileName);
    EXPECT_EQ(data.InternalName, "DependVersioned");
    EXPECT_EQ(data.FileDescription, "Biblioteca de prueba");
    EXPECT_EQ(data.CompanyName, "Pravel");
    EXPECT_TRUE(data.Comments.isEmpty());
}

TEST(DependInfoTest, LibraryWithoutVersionKeepsOnlyItsFolder)
{
    const TDependInfo info = getLibraryInfo("libDependPlain.so");
    EXPECT_EQ(info.Ruta, QString(PRAVEL_BUILD_DIR) + "/lib/");
    EXPECT_TRUE(info.Version.isEmpty());
    // Empty although the file has a modification time: the date comes with the version.
    EXPECT_TRUE(info.Fecha.isEmpty());
}

TEST(DependInfoTest, MissingLibraryGivesTheEmptyRecord)
{
    const TDependInfo info = getLibraryInfo("libNoExisteEnParte.so");
    EXPECT_TRUE(info.FileName.isEmpty());
    EXPECT_TRUE(info.Ruta.isEmpty());
}
