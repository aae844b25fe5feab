/*
 * Checks the INI file class and the user registry built on such a file. The INI tests write raw
 * bytes, change them through the class and compare the whole file again, since a write must leave
 * alone every line it was not asked to change. Each write reaches the disk at once, so a second
 * object or a plain read sees it. Further tests cover line ends, encodings, two writers on one
 * file and a writer killed halfway.
 */
#include "rtl/Exception.h"
#include "rtl/IniFile.h"
#include "rtl/UserRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace rtl;

namespace {

// Each test gets its own temporary folder, removed with the fixture, so no file passes from one
// test to the next.
class IniFileTest : public ::testing::Test {
protected:
    // Replaces the whole file, and returns the path so that an IniFile can be built in the same
    // expression.
    QString write(const QByteArray &content)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }
    // Opened without text mode, so carriage returns come back as they are on disk and line ends
    // can be compared.
    QByteArray read() const
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    QTemporaryDir dir;
    // Initialised from dir, so it has to stay declared after it.
    QString path = dir.filePath(QStringLiteral("test.ini"));
};

// Holds what a rewrite could easily spoil: a comment, CR LF ends, a value with outer spaces, a
// blank line between sections and names in mixed case.
const QByteArray kSample = "; comentario\r\n[Grilla]\r\nColor=clWindow\r\nFuente= Arial \r\n\r\n[MONTO0]\r\nunidad=SOL\r\n";

TEST_F(IniFileTest, ReadsWithoutLetterCaseAndKeepsValues)
{
    const IniFile ini(write(kSample));
    EXPECT_EQ(ini.ReadString(QStringLiteral("GRILLA"), QStringLiteral("color"), QString()), QStringLiteral("clWindow"));
    // The spaces around the value belong to it and are not trimmed.
    EXPECT_EQ(ini.ReadString(QStringLiteral("grilla"), QStringLiteral("FUENTE"), QString()), QStringLiteral(" Arial "));
    EXPECT_EQ(ini.ReadString(QStringLiteral("monto0"), QStringLiteral("otro"), QStringLiteral("def")), QStringLiteral("def"));
    // Lookups ignore letter case, but listings give the names as the file spells them.
    EXPECT_EQ(ini.ReadSections(), QStringList({QStringLiteral("Grilla"), QStringLiteral("MONTO0")}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("grilla")), QStringList({QStringLiteral("Color"), QStringLiteral("Fuente")}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("Monto0")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Monto0"), QStringLiteral("UNIDAD")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Grilla"), QStringLiteral("unidad")));
}

TEST_F(IniFileTest, WritesChangeOnlyWhatWasWritten)
{
    IniFile ini(write(kSample));
    ini.WriteString(QStringLiteral("GRILLA"), QStringLiteral("COLOR"), QStringLiteral("clRed"));
    // The new key must land after the last key of its section and before the blank line, not at
    // the end of the file. A section that does not exist yet, like Extra below, is added at the
    // end.
    ini.WriteString(QStringLiteral("grilla"), QStringLiteral("Nuevo"), QStringLiteral("1"));
    ini.WriteInteger(QStringLiteral("Extra"), QStringLiteral("n"), 5);
    EXPECT_EQ(read(), QByteArray("; comentario\r\n[Grilla]\r\nColor=clRed\r\nFuente= Arial \r\nNuevo=1\r\n\r\n"
                                 "[MONTO0]\r\nunidad=SOL\r\n[Extra]\r\nn=5\r\n"));
    const IniFile again(path);
    EXPECT_EQ(again.ReadInteger(QStringLiteral("extra"), QStringLiteral("N"), 0), 5);
}

TEST_F(IniFileTest, DeletesKeysAndSections)
{
    IniFile ini(write(kSample));
    ini.DeleteKey(QStringLiteral("grilla"), QStringLiteral("fuente"));
    ini.EraseSection(QStringLiteral("monto0"));
    // Erasing a section takes its header and its keys; the blank line before it belongs to the
    // section above and stays.
    EXPECT_EQ(read(), QByteArray("; comentario\r\n[Grilla]\r\nColor=clWindow\r\n\r\n"));
}

TEST_F(IniFileTest, ReadsNumbersAndFlags)
{
    const IniFile ini(write("[a]\nn=12\nb=0\nx=abc\n"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("n"), 0), 12);
    // Text that is not a number gives the default, the same as a missing key.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("x"), 7), 7);
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("a"), QStringLiteral("b"), true));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("a"), QStringLiteral("missing"), true));
}

TEST_F(IniFileTest, KeepsUnixLineEndsAndLatin1)
{
    // The literal is split after \xF1 because the letter a is a hex digit and would otherwise be
    // read as part of the escape.
    IniFile ini(write("[a]\nnombre=Pe\xF1""a\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("a"), QStringLiteral("nombre"), QString()), QStringLiteral("Peña"));
    ini.WriteString(QStringLiteral("a"), QStringLiteral("otro"), QStringLiteral("ñ"));
    // The added line follows the file: a bare LF, and ñ as the single Latin-1 byte F1 instead of
    // two UTF-8 bytes.
    EXPECT_EQ(read(), QByteArray("[a]\nnombre=Pe\xF1""a\notro=\xF1\n"));
}

// A second byte order mark is text of the first line: the line stays what it was, not a section.
TEST_F(IniFileTest, ATextMarkAfterTheByteOrderMarkStaysText)
{
    IniFile ini(write("\xEF\xBB\xBF\xEF\xBB\xBF[a]\r\nk=1\r\n"));
    // The first mark is taken off as the encoding sign. The second stays in front of the bracket,
    // so the line does not begin with [ and is no header.
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("a")));
    ini.WriteString(QStringLiteral("b"), QStringLiteral("z"), QStringLiteral("2"));
    EXPECT_EQ(read(), QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[a]\r\nk=1\r\n[b]\r\nz=2\r\n"));
    // Read afresh after the rewrite: had one mark been dropped on writing, the line would now have
    // turned into a section.
    EXPECT_FALSE(IniFile(path).SectionExists(QStringLiteral("a")));
}

TEST_F(IniFileTest, FailedWriteRaises)
{
    // Opening a path in a folder that does not exist raises nothing; the error comes with the
    // first write.
    IniFile ini(dir.filePath(QStringLiteral("missing/folder/x.ini")));
    EXPECT_THROW(ini.WriteString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")), EInOutError);
}

TEST_F(IniFileTest, AValueEndingInALoneCrKeepsItWhenTheFileIsRewritten)
{
    // The same extra CR under both line ends. In a file with LF lines the CR before the LF is part
    // of the value; in one with CR LF lines only the last CR belongs to the line end. Changing z
    // forces a rewrite, which must not lose the CR of k.
    const struct {
        const char *name;
        QByteArray content;
        QByteArray rewritten;
    } cases[] = {
        {"LF lines", "[a]\nk=abc\r\nz=1\n", "[a]\nk=abc\r\nz=2\n"},
        {"CR LF lines", "[a]\r\nk=abc\r\r\nz=1\r\n", "[a]\r\nk=abc\r\r\nz=2\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini(write(c.content));
        EXPECT_EQ(ini.ReadString(QStringLiteral("a"), QStringLiteral("k"), QString()), QStringLiteral("abc\r"));
        ini.WriteString(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("2"));
        EXPECT_EQ(read(), c.rewritten);
    }
    // The other direction: here the value with the final CR comes from WriteString and not from
    // the file.
    IniFile ini(write("[a]\r\nz=1\r\n"));
    ini.WriteString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("abc\r"));
    EXPECT_EQ(IniFile(path).ReadString(QStringLiteral("a"), QStringLiteral("k"), QString()), QStringLiteral("abc\r"));
}

TEST_F(IniFileTest, TwoWritersOfOneFileKeepEachOthersChanges)
{
    IniFile first(write(kSample));
    // Both objects are opened before either writes, so what second read at first still has the old
    // Color. Writing that back whole would undo the change made by first.
    IniFile second(path);
    first.WriteString(QStringLiteral("Grilla"), QStringLiteral("Color"), QStringLiteral("clRed"));
    second.WriteString(QStringLiteral("MONTO0"), QStringLiteral("unidad"), QStringLiteral("DOLAR"));
    const IniFile after(path);
    EXPECT_EQ(after.ReadString(QStringLiteral("Grilla"), QStringLiteral("Color"), QString()), QStringLiteral("clRed"));
    EXPECT_EQ(after.ReadString(QStringLiteral("MONTO0"), QStringLiteral("unidad"), QString()), QStringLiteral("DOLAR"));
}

// A process killed while it writes (after the new content has gone out, before it replaces the
// file) leaves the file as it was, and the next writer is not locked out.
TEST_F(IniFileTest, AWriterKilledInTheMiddleLeavesTheOldFileWhole)
{
    write(kSample);
    // Twenty million characters make each write last long enough for the kill to fall inside one.
    const QString big(20'000'000, QLatin1Char('x'));
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        // Read again in every round, because a write from an earlier round may have landed whole.
        const QByteArray before = read();
        const pid_t child = fork();
        // A failed fork returns -1, and kill() with -1 signals every process the user may signal.
        // The test has to stop here in that case.
        ASSERT_GE(child, 0);
        if (child == 0) {
            IniFile ini(path);
            // The loop has no exit, so the child does not go on into the parent's part of the
            // test.
            for (;;) ini.WriteString(QStringLiteral("Grilla"), QStringLiteral("Grande"), big);
        }
        // Let the child get well into its writes, then kill it at some point of one of them.
        QThread::msleep(150 + 37 * round);
        // SIGKILL cannot be caught, so no destructor or clean-up runs in the child. The delay
        // before it grows from 150 to 298 ms over the five rounds to hit different points of a
        // write.
        kill(child, SIGKILL);
        // Waits until the child is really gone, so that nothing writes to the file during the
        // checks and no zombie process is left.
        waitpid(child, nullptr, 0);
        const QByteArray after = read();
        if (after != before) {
            // Only a whole write may have landed: the sample with the one big value added.
            const IniFile ini(path);
            EXPECT_EQ(ini.ReadString(QStringLiteral("Grilla"), QStringLiteral("Grande"), QString()).size(), big.size());
            // This section comes after the big value, so finding it shows that the file was not
            // cut short.
            EXPECT_EQ(ini.ReadString(QStringLiteral("MONTO0"), QStringLiteral("unidad"), QString()), "SOL");
        }
    }
    IniFile ini(path);
    // The dead writers may have held the lock; this write must get through all the same.
    ini.WriteString(QStringLiteral("Grilla"), QStringLiteral("Grande"), QStringLiteral("pequeño"));
    EXPECT_EQ(IniFile(path).ReadString(QStringLiteral("Grilla"), QStringLiteral("Grande"), QString()), "pequeño");
    // No temporary file or lock is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("test.ini")});
}

TEST(UserRegistry, KeysArePathsUnderTheUser)
{
    QTemporaryDir dir;
    // Points the configuration folder at the temporary one before any UserRegistry exists, which
    // keeps the real user's settings out of the test.
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    {
        UserRegistry reg;
        EXPECT_FALSE(reg.OpenKey(QStringLiteral("\\Software\\Pravel"), false));
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Pravel"), true));
        // Without a leading backslash the key is opened below the current one, so this gives
        // Software\Pravel\Menu.
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("Menu"), true));
        EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\Pravel\\Menu"));
        reg.WriteString(QStringLiteral("Programa"), QStringLiteral("KNmVelso"));
        reg.WriteInteger(QStringLiteral("Empresa"), 12);
    }
    // A new object after the first is destroyed: the values below must come from the file, not
    // from memory.
    UserRegistry reg;
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("software\\pravel")));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\Pravel\\Menu"), false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("programa")), QStringLiteral("KNmVelso"));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Empresa")), 12);
    // Unlike IniFile, where the caller gives a default, a missing number raises here.
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("Falta")), EConvertError);
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("Programa")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Programa")));
    // Deleting a key takes everything below it, Pravel and Menu included.
    EXPECT_TRUE(reg.DeleteKey(QStringLiteral("\\Software")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Software\\Pravel\\Menu")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("pravel/registry.ini"))));
}

} // namespace
