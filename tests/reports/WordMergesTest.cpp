// Saved Word merge definitions on the real server: numbers and stamps, renaming without touching
// the files, and deleting with the files, also when they are already gone.
#include "reports/WordMerges.h"

#include "data/SClientDataSet.h"
#include "db/Field.h"
#include "support/ModuleConnection.h"
#include "support/ModuleSuite.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using reports::WordMerges;

// Saves, changes and removes merge definitions through WordMerges over the server connection that
// the base suite provides. Every test opens WordMerges with a key of its own and counts on its
// first definition getting number 1, so a new test needs a new key. The files a definition points
// to are made with touch in a temporary folder, which lets a test see whether an operation reaches
// the disk or just the table.
class SavedWordMerges : public testsupport::ModuleSuite {
protected:
    // Makes a one-byte file and returns its full path. The QFile closes as it goes out of scope,
    // so the file is complete on disk by the time the caller has the path.
    QString touch(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("x");
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(SavedWordMerges, SavedDefinitionsTakeTheNextNumberAndTheStamps)
{
    // The spaces around the name and after the template path are there to be trimmed. The comma at
    // the end of the field list must survive as it is.
    WordMerges merges(connection.get(), QStringLiteral("PRGCWSAVE"), QStringLiteral("ADMIN"));
    EXPECT_EQ(merges.Save(QStringLiteral(" Combinación Word 1 "), QStringLiteral("/p1.docx "), QStringLiteral("/d1.txt"),
                          QStringLiteral("NOM_EMPL,CAR_EMPL,")),
              1);
    EXPECT_EQ(merges.Save(QStringLiteral("Segunda"), QStringLiteral("/p2.docx"), QStringLiteral("/d2.txt"),
                          QStringLiteral("NOM_EMPL")),
              2);
    // The result has to be tested before it is dereferenced, since an unknown number such as 3
    // gives an empty one.
    const auto first = merges.Find(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Nombre, QStringLiteral("Combinación Word 1"));
    EXPECT_EQ(first->RutaPlantilla, QStringLiteral("/p1.docx"));
    EXPECT_EQ(first->Campos, QStringLiteral("NOM_EMPL,CAR_EMPL,"));
    EXPECT_FALSE(merges.Find(3));

    // Reads the table directly to check the stamp columns. Server, provider and command text must
    // be set before Open, which leaves the cursor on the first row, here number 1.
    auto rows = std::make_unique<data::SClientDataSet>();
    rows->setRemoteServer(connection.get());
    rows->setProviderName(QStringLiteral("DtsPTemporal"));
    rows->setCommandText(QStringLiteral("SELECT * FROM GN_CWORD WHERE FOR_CWOR = 'PRGCWSAVE' ORDER BY RMT_CWOR"));
    rows->Open();
    EXPECT_EQ(rows->FieldByName(QStringLiteral("ACT_USUA"))->AsString().trimmed(), QStringLiteral("ADMIN"));
    EXPECT_EQ(rows->FieldByName(QStringLiteral("ACT_ESTA"))->AsString().trimmed(), QStringLiteral("A"));
    EXPECT_FALSE(rows->FieldByName(QStringLiteral("ACT_HORA"))->IsNull());
    EXPECT_EQ(merges.Definitions().size(), 2);
}

TEST_F(SavedWordMerges, UpdateChangesNameAndPathsButNotTheFiles)
{
    WordMerges merges(connection.get(), QStringLiteral("PRGCWEDIT"), QStringLiteral("ADMIN"));
    const QString plan = touch(QStringLiteral("p.docx"));
    const QString data = touch(QStringLiteral("d.txt"));
    merges.Save(QStringLiteral("Vieja"), plan, data, QStringLiteral("NOM_EMPL"));
    // Update takes the data path before the template path, while Save takes the template first.
    // Both are plain strings, so the compiler does not notice a swap; the two path checks below
    // do.
    merges.Update(1, QStringLiteral("Nueva"), QStringLiteral("/otra/d.txt"), QStringLiteral("/otra/p.docx"));
    const auto edited = merges.Find(1);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->Nombre, QStringLiteral("Nueva"));
    EXPECT_EQ(edited->RutaDatos, QStringLiteral("/otra/d.txt"));
    EXPECT_EQ(edited->RutaPlantilla, QStringLiteral("/otra/p.docx"));
    EXPECT_TRUE(QFile::exists(plan) && QFile::exists(data));
}

TEST_F(SavedWordMerges, RemoveDeletesFilesAndRowAlsoWhenTheFilesAreGone)
{
    WordMerges merges(connection.get(), QStringLiteral("PRGCWDEL"), QStringLiteral("ADMIN"));
    const QString plan = touch(QStringLiteral("p.docx"));
    const QString data = touch(QStringLiteral("d.txt"));
    merges.Save(QStringLiteral("Con archivos"), plan, data, QStringLiteral("NOM_EMPL"));
    // Neither of these files was ever created, so removing definition 2 must get by without them
    // and still delete its row.
    merges.Save(QStringLiteral("Sin archivos"), dir.filePath(QStringLiteral("no.docx")),
                dir.filePath(QStringLiteral("no.txt")), QStringLiteral("NOM_EMPL"));
    merges.Remove(1);
    EXPECT_FALSE(QFile::exists(plan) || QFile::exists(data));
    merges.Remove(2);
    EXPECT_TRUE(merges.Definitions().isEmpty());
}

} // namespace
