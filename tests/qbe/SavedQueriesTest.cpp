// Saved queries as .kqb files below a temporary suite folder.
#include "qbe/SavedQueries.h"
#include "support/Printers.h"

#include "rtl/Exception.h"
#include "rtl/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace qbe;

namespace {

// Points the suite's folder at a temporary one before anything reads it.
struct TemporaryRoot {
    // dir is declared last but is already built when this body runs, since members are initialised
    // before it. The variable keeps the old path after the folder is deleted, until the next
    // fixture sets it again.
    TemporaryRoot() { qputenv("PRAVEL_ROOT", dir.path().toUtf8()); }
    QString path() const { return dir.path(); }
    QTemporaryDir dir;
};

class SavedQueriesTest : public testing::Test {
protected:
    static ExampleRows grid()
    {
        return {{"COD_EMPL", "Código", "I", ""}, {"V.NOM_EMPL", "Nombre", "S", ""},
                {"FEC_INGR", "Ingreso", "D", ""}, {"OBS_ERVA", "Nota", "M", ""}, {"NRO_CONT", "Contrato", "S", ""}};
    }

    // Must stay above m_queries: members are built in order, so the variable is set before
    // SavedQueries exists.
    TemporaryRoot m_root;
    SavedQueries m_queries{"TFrmNmVelso"};
};

TEST_F(SavedQueriesTest, FirstQueryCreatesTheFolder)
{
    EXPECT_TRUE(m_queries.names().isEmpty());
    int count = 0;
    const QString name = m_queries.newName(count);
    EXPECT_EQ(name, "SQL001");
    m_queries.save(name, grid(), {});
    EXPECT_EQ(m_queries.folder(), m_root.path() + "/Consultas/TFrmNmVelso");
    EXPECT_EQ(m_queries.names(), QStringList{"SQL001"});
}

TEST_F(SavedQueriesTest, SavesNonEmptyExamplesOnOneLineAndLoadsIntoALargerGrid)
{
    ExampleRows rows = grid().mid(0, 3);
    rows[0].lStValoCampo = " > 5 ";
    // An INI value has to fit on one line, so the carriage return and the line feed each become a
    // space, which is why two are expected below.
    rows[1].lStValoCampo = "GARC%\r\nLOPEZ";
    rows[2].lStValoCampo = "31/12/2020";
    m_queries.save("SQL001", rows, {"V.NOM_EMPL - ASC", "COD_EMPL - DESC"});
    rtl::IniFile file(m_queries.fileName("SQL001"));
    EXPECT_EQ(file.ReadSection("SQL"), (QStringList{"COD_EMPL", "V.NOM_EMPL", "FEC_INGR"}));
    EXPECT_EQ(file.ReadString("sql", "v.nom_empl", ""), "GARC%  LOPEZ");

    ExampleRows loaded = grid();
    // The file has no key for this row, and loading has to clear the old text so that no condition
    // from the previous query stays behind.
    loaded[3].lStValoCampo = "left over";
    QStringList order = {"old"};
    m_queries.load("SQL001", loaded, order, "dd/MM/yyyy", '/');
    EXPECT_EQ(loaded[0].lStValoCampo, "> 5");
    EXPECT_EQ(loaded[1].lStValoCampo, "GARC%  LOPEZ");
    EXPECT_EQ(loaded[2].lStValoCampo, "31/12/2020");
    EXPECT_EQ(loaded[3].lStValoCampo, "");
    EXPECT_EQ(order, (QStringList{"V.NOM_EMPL - ASC", "COD_EMPL - DESC"}));
    // Loading also added the keys of the two rows the file lacked, so three became five.
    EXPECT_EQ(rtl::IniFile(m_queries.fileName("SQL001")).ReadSection("SQL").size(), 5);
}

TEST_F(SavedQueriesTest, DateRowWithAnotherTemplateTakesTheCurrentOne)
{
    ExampleRows rows = grid();
    rows[2].lStValoCampo = "mm/dd/yyyy";
    m_queries.save("SQL001", rows, {});
    QStringList order;
    m_queries.load("SQL001", rows, order, "dd/MM/yyyy", '/');
    EXPECT_EQ(rows[2].lStValoCampo, "dd/MM/yyyy");
    // The replacement is written back to the file too, not only to the grid.
    EXPECT_EQ(rtl::IniFile(m_queries.fileName("SQL001")).ReadString("SQL", "FEC_INGR", ""), "dd/MM/yyyy");
}

TEST_F(SavedQueriesTest, QueryThatNeedsNoChangeOpensWithoutARewrite)
{
    m_queries.save("SQL001", grid(), {"COD_EMPL - ASC"});
    ExampleRows rows = grid();
    QStringList order;
    m_queries.load("SQL001", rows, order, "dd/MM/yyyy", '/'); // writes the keys it lacked
    const auto inode = [&] {
        struct stat info {};
        // A failed stat gives 0, which the check on before catches; otherwise two failures would
        // compare as equal.
        return ::stat(QFile::encodeName(m_queries.fileName("SQL001")).constData(), &info) == 0 ? info.st_ino : 0;
    };
    const auto before = inode();
    m_queries.load("SQL001", rows, order, "dd/MM/yyyy", '/');
    EXPECT_NE(before, 0u);
    EXPECT_EQ(inode(), before); // a rewrite replaces the file
    EXPECT_EQ(order, QStringList{"COD_EMPL - ASC"});
}

TEST_F(SavedQueriesTest, NewNameSkipsExistingFiles)
{
    m_queries.save("SQL002", grid(), {"COD_EMPL - ASC"});
    m_queries.save("SQL003", grid(), {"COD_EMPL - ASC"});
    int count = 1; // one query was deleted: the count repeats a number
    // Count 1 points at SQL002. That and SQL003 are taken, so the count moves on to 4 and the
    // caller's variable follows.
    EXPECT_EQ(m_queries.newName(count), "SQL004");
    EXPECT_EQ(count, 4);
}

TEST_F(SavedQueriesTest, RenameAndRemove)
{
    m_queries.save("SQL001", grid(), {"COD_EMPL - ASC"});
    m_queries.save("SQL002", grid(), {"COD_EMPL - ASC"});
    // Surrounding blanks are cut from the new name.
    m_queries.rename("SQL001", "  Activos ");
    EXPECT_EQ(m_queries.names(), (QStringList{"Activos", "SQL002"}));
    // Renaming onto an existing query must fail, or the contents of SQL002 would be lost.
    EXPECT_THROW(m_queries.rename("Activos", "SQL002"), rtl::EInOutError);
    // Names with a path separator, the parent folder and an empty name can't be files of the query
    // folder.
    for (const char *bad : {"../fuera", "a\\b", "", ".."})
        EXPECT_THROW(m_queries.rename("Activos", bad), rtl::EInOutError) << bad;
    EXPECT_TRUE(m_queries.remove("Activos"));
    EXPECT_FALSE(m_queries.remove("Activos"));
    EXPECT_EQ(m_queries.names(), QStringList{"SQL002"});
}

} // namespace
