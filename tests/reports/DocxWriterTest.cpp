#include "reports/DocxWriter.h"

#include "ReadDocx.h"

#include "rtl/Exception.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reports;

namespace {

using testsupport::readDocx;

std::string paragraphs(const QJsonObject &doc)
{
    return doc["paragraphs"].toVariant().toStringList().join(QLatin1Char('|')).toStdString();
}

} // namespace

TEST(DocxWriterTest, BlankTemplateIsALetterPageWithItsMargins)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("CW_Plan01_FrmNmVelso.docx"));
    DocxWriter().Save(file);
    const QJsonObject doc = readDocx(file);
    EXPECT_EQ(doc["page"].toArray(), QJsonArray({215.9, 279.4}));
    EXPECT_EQ(doc["margins"].toArray(), QJsonArray({30.0, 30.0, 25.0, 25.0}));
    EXPECT_EQ(paragraphs(doc), "");
}

TEST(DocxWriterTest, ParagraphsKeepMarkupCharactersAndAccentsAcrossPageBreaks)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("carta.docx"));
    DocxWriter writer;
    writer.AddParagraph(QStringLiteral("Señor <Pérez> & \"Cía\""));
    writer.AddPageBreak();
    writer.AddParagraph(QStringLiteral("  Segunda  "));
    writer.Save(file);
    writer.Save(file); // replacing an existing document
    const QJsonObject doc = readDocx(file);
    EXPECT_EQ(paragraphs(doc), QStringLiteral("Señor <Pérez> & \"Cía\"|\n|  Segunda  ").toStdString());
    EXPECT_EQ(doc["breaks"].toInt(), 1);
}

TEST(DocxWriterTest, MissingFolderRaisesAFileError)
{
    QTemporaryDir dir;
    EXPECT_THROW(DocxWriter().Save(dir.filePath(QStringLiteral("no/existe/x.docx"))), rtl::EInOutError);
}
