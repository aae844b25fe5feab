#include "rtl/Exception.h"
#include "rtl/IniFile.h"
#include "rtl/UserRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString write(const QByteArray &content)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }
    QByteArray read() const
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("test.ini"));
};

const QByteArray kSample = "; comentario\r\n[Grilla]\r\nColor=clWindow\r\nFuente= Arial \r\n\r\n[MONTO0]\r\nunidad=SOL\r\n";

TEST_F(IniFileTest, ReadsWithoutLetterCaseAndKeepsValues)
{
    const IniFile ini(write(kSample));
    EXPECT_EQ(ini.ReadString(QStringLiteral("GRILLA"), QStringLiteral("color"), QString()), QStringLiteral("clWindow"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("grilla"), QStringLiteral("FUENTE"), QString()), QStringLiteral(" Arial "));
    EXPECT_EQ(ini.ReadString(QStringLiteral("monto0"), QStringLiteral("otro"), QStringLiteral("def")), QStringLiteral("def"));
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
    EXPECT_EQ(read(), QByteArray("; comentario\r\n[Grilla]\r\nColor=clWindow\r\n\r\n"));
}

TEST_F(IniFileTest, ReadsNumbersAndFlags)
{
    const IniFile ini(write("[a]\nn=12\nb=0\nx=abc\n"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("n"), 0), 12);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("x"), 7), 7);
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("a"), QStringLiteral("b"), true));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("a"), QStringLiteral("missing"), true));
}

TEST_F(IniFileTest, KeepsUnixLineEndsAndLatin1)
{
    IniFile ini(write("[a]\nnombre=Pe\xF1""a\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("a"), QStringLiteral("nombre"), QString()), QStringLiteral("Peña"));
    ini.WriteString(QStringLiteral("a"), QStringLiteral("otro"), QStringLiteral("ñ"));
    EXPECT_EQ(read(), QByteArray("[a]\nnombre=Pe\xF1""a\notro=\xF1\n"));
}

TEST_F(IniFileTest, FailedWriteRaises)
{
    IniFile ini(dir.filePath(QStringLiteral("missing/folder/x.ini")));
    EXPECT_THROW(ini.WriteString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")), EInOutError);
}

TEST(UserRegistry, KeysArePathsUnderTheUser)
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    {
        UserRegistry reg;
        EXPECT_FALSE(reg.OpenKey(QStringLiteral("\\Software\\Pravel"), false));
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Pravel"), true));
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("Menu"), true));
        EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\Pravel\\Menu"));
        reg.WriteString(QStringLiteral("Programa"), QStringLiteral("KNmVelso"));
        reg.WriteInteger(QStringLiteral("Empresa"), 12);
    }
    UserRegistry reg;
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("software\\pravel")));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\Pravel\\Menu"), false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("programa")), QStringLiteral("KNmVelso"));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Empresa")), 12);
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("Falta")), EConvertError);
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("Programa")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Programa")));
    EXPECT_TRUE(reg.DeleteKey(QStringLiteral("\\Software")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Software\\Pravel\\Menu")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("pravel/registry.ini"))));
}

} // namespace
