/*
 * Writes documents with DocxWriter into temporary folders and reads them back to check what
 * arrived. readDocx turns a saved file into JSON with the page size, margins, paragraphs and
 * number of breaks, while DocxDocumentXml returns the document's text part as it was written. The
 * last case first proves that this part comes back unchanged, then damages its stored bytes or
 * swaps in a huge one and expects an error each time.
 */
#include "reports/DocxWriter.h"

#include "ReadDocx.h"

#include "rtl/Exception.h"

#include <QFile>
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
    // US letter, 8.5 by 11 inches, in millimetres: 8.5 times 25.4 is 215.9.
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
    // The page break counts as a paragraph of its own whose text is a line feed, and the blanks
    // around Segunda survive.
    EXPECT_EQ(paragraphs(doc), QStringLiteral("Señor <Pérez> & \"Cía\"|\n|  Segunda  ").toStdString());
    EXPECT_EQ(doc["breaks"].toInt(), 1);
}

TEST(DocxWriterTest, MissingFolderRaisesAFileError)
{
    QTemporaryDir dir;
    EXPECT_THROW(DocxWriter().Save(dir.filePath(QStringLiteral("no/existe/x.docx"))), rtl::EInOutError);
}

// The text of a document whose part is damaged, or unpacks to more than any template holds, is
// refused, never returned in part.
TEST(DocxWriterTest, DamagedOrOversizedDocumentTextIsRefused)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("bueno.docx"));
    DocxWriter writer;
    for (int i = 0; i < 200; ++i) writer.AddParagraph(QStringLiteral("Párrafo %1 de la carta").arg(i));
    writer.Save(good);
    ASSERT_EQ(DocxDocumentXml(good), writer.DocumentXml());

    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    const QByteArray name("word/document.xml");
    // A zip local header has 30 fixed bytes before the file name, so it starts 30 bytes before the
    // first match of the name. Its bytes 28 and 29 hold the length of the extra field, low byte
    // first; the data begin after the name and that field.
    const qsizetype header = bytes.indexOf(name) - 30; // the part's local header
    const int extra = uchar(bytes[header + 28]) | uchar(bytes[header + 29]) << 8;
    const qsizetype data = header + 30 + name.size() + extra;
    // Changing 32 bytes inside the data keeps the file's length and headers intact, so only
    // unpacking or the checksum can reveal the damage.
    for (qsizetype i = data + 16; i < data + 48; ++i) bytes[i] = char(bytes[i] ^ 0x5A);
    const QString damaged = dir.filePath(QStringLiteral("dañado.docx"));
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    EXPECT_THROW(DocxDocumentXml(damaged), rtl::EInOutError);

    const QString huge = dir.filePath(QStringLiteral("enorme.docx"));
    SaveDocxWithDocumentXml(good, huge, QByteArray(65 * 1024 * 1024, ' '));
    EXPECT_THROW(DocxDocumentXml(huge), rtl::EInOutError);
}
