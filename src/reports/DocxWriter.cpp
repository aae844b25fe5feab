/*
 * Writes and reads .docx packages, which are zip archives, through libzip. The writer gathers
 * paragraphs as ready XML in one byte array, wraps them with the page settings on request and
 * saves them as a new package of three entries. The free functions serve existing packages: one
 * extracts the main part, one lists its paragraphs and one copies a package with that part
 * exchanged. Both ways of writing go through writeEntries, which turns libzip failures into
 * EInOutError.
 */
#include "DocxWriter.h"

#include "rtl/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <zip.h>

namespace reports {

namespace {

// Readers need this entry to know the type of each part; the override sets the main part apart
// from the general xml default.
const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";

// The package's root relationship, by which a reader finds the main part.
const char kRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "</Relationships>";

// Twips are twentieths of a point, 1440 to the inch. Letter width: 215.9 mm / 25.4 = 8.5 inches,
// times 1440 = 12240.
int twips(double mm)
{
    return qRound(mm * 1440 / 25.4);
}

QByteArray escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

void addEntry(zip_t *archive, const char *name, const QByteArray &data)
{
    // libzip reads the buffer at zip_close, so it gets its own copy to free.
    void *copy = malloc(size_t(data.size()));
    memcpy(copy, data.constData(), size_t(data.size()));
    // The last argument hands the copy to libzip, which frees it together with the source.
    zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(data.size()), 1);
    if (!source || zip_file_add(archive, name, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        // The archive takes over the source only when zip_file_add succeeds; after a failure it
        // still belongs to this function.
        if (source)
            zip_source_free(source);
        throw rtl::EInOutError(QString::fromUtf8(zip_strerror(archive)));
    }
}

// Opens the package at path with flags, adds or replaces the entries and writes it.
void writeEntries(const QString &path, int flags, std::initializer_list<std::pair<const char *, QByteArray>> entries)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), flags, &error);
    if (!archive) {
        // A failed zip_open leaves no archive to ask for a message, only a code, so the text comes
        // from a temporary error object.
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        const QString message = QString::fromUtf8(zip_error_strerror(&reason));
        zip_error_fini(&reason);
        throw rtl::EInOutError(message + QStringLiteral(": ") + path);
    }
    try {
        for (const auto &[name, data] : entries)
            addEntry(archive, name, data);
    } catch (...) {
        // Drops the pending changes and frees the archive without writing to the file.
        zip_discard(archive);
        throw;
    }
    // The file is really written here, so a full disk or a missing right shows up at this point. A
    // failed close leaves the archive open: its message is read first, then it is discarded.
    if (zip_close(archive) < 0) {
        const QString message = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        throw rtl::EInOutError(message + QStringLiteral(": ") + path);
    }
}

} // namespace

DocxWriter::DocxWriter(const DocxPage &page)
    : fPage(page)
{
}

void DocxWriter::AddParagraph(const QString &text)
{
    // Escaping keeps characters such as & and < from breaking the XML; the preserve attribute
    // keeps blanks at both ends of the text.
    fBody += "<w:p><w:r><w:t xml:space=\"preserve\">" + escaped(text) + "</w:t></w:r></w:p>";
}

void DocxWriter::AddPageBreak()
{
    fBody += "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
}

QByteArray DocxWriter::DocumentXml() const
{
    // A document without content still gets one empty paragraph.
    const QByteArray body = fBody.isEmpty() ? QByteArray("<w:p/>") : fBody;
    // The arg calls apply to the section literal alone, before it is joined to the body, so a "%1"
    // in a paragraph's text stays as typed. The section properties must come last in the body.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        + body
        + QStringLiteral("<w:sectPr><w:pgSz w:w=\"%1\" w:h=\"%2\"/>"
                         "<w:pgMar w:top=\"%3\" w:right=\"%4\" w:bottom=\"%5\" w:left=\"%6\" "
                         "w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>")
              .arg(twips(fPage.widthMm))
              .arg(twips(fPage.heightMm))
              .arg(twips(fPage.topMm))
              .arg(twips(fPage.rightMm))
              .arg(twips(fPage.bottomMm))
              .arg(twips(fPage.leftMm))
              .toUtf8()
        + "</w:body></w:document>";
}

void DocxWriter::Save(const QString &path) const
{
    // Creates the file or empties an existing one, so no entries of an earlier package remain.
    writeEntries(path, ZIP_CREATE | ZIP_TRUNCATE,
                 {{"[Content_Types].xml", kContentTypes}, {"_rels/.rels", kRels}, {"word/document.xml", DocumentXml()}});
}

QByteArray DocxDocumentXml(const QString &path)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    zip_file_t *part = archive ? zip_fopen(archive, "word/document.xml", 0) : nullptr;
    // One test covers both cases: a file that does not open as a zip, and a zip without the main
    // part.
    if (!part) {
        if (archive)
            zip_discard(archive);
        throw rtl::EInOutError(QStringLiteral("No es un documento de Word: ") + path);
    }
    // A damaged part (zip_fread fails) or one that unpacks beyond any template's text is no
    // template: never half a text, nor memory filled by a few compressed bytes.
    constexpr qsizetype MaxXml = 64 * 1024 * 1024;
    QByteArray xml;
    char buffer[8192];
    zip_int64_t n = 0;
    // Leaves n at 0 only when the part was read to its end. A read error leaves it negative, and a
    // block that would pass the limit of 67108864 bytes leaves it positive, so the single test
    // after the loop catches both.
    while ((n = zip_fread(part, buffer, sizeof buffer)) > 0 && xml.size() + n <= MaxXml)
        xml.append(buffer, qsizetype(n));
    // Both handles are released before the test below can throw.
    zip_fclose(part);
    zip_discard(archive);
    if (n != 0)
        throw rtl::EInOutError(QStringLiteral("No es un documento de Word: ") + path);
    return xml;
}

void SaveDocxWithDocumentXml(const QString &source, const QString &destination, const QByteArray &xml)
{
    // Must come before the removal below, which would otherwise delete the template itself.
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(destination).absoluteFilePath())
        throw rtl::EInOutError(QStringLiteral("El documento no puede reemplazar a su plantilla: ") + destination);
    // QFile::copy does not overwrite, so an old file has to go first.
    QFile::remove(destination);
    if (!QFile::copy(source, destination))
        throw rtl::EInOutError(QStringLiteral("No fue posible escribir ") + destination);
    // Without flags the copy is opened as it is; the overwrite flag in addEntry exchanges the main
    // part and the other entries stay.
    writeEntries(destination, 0, {{"word/document.xml", xml}});
}

QStringList DocxParagraphs(const QString &path)
{
    const QByteArray xml = DocxDocumentXml(path);
    QStringList paragraphs;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Each paragraph start opens a new string and the texts that follow are added to it, so an
        // empty paragraph gives an empty string.
        if (reader.qualifiedName() == QLatin1String("w:p"))
            paragraphs.append(QString());
        else if (reader.qualifiedName() == QLatin1String("w:t") && !paragraphs.isEmpty())
            paragraphs.last() += reader.readElementText();
    }
    return paragraphs;
}

} // namespace reports
