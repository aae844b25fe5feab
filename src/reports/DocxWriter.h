#pragma once
// A minimal Office Open XML word-processing document (.docx): page size and margins, plain
// paragraphs and page breaks. Enough for a blank merge template and for merged letters.
#include <QString>
#include <QStringList>

namespace reports {

struct DocxPage {
    double widthMm = 215.9; // Letter
    double heightMm = 279.4;
    double leftMm = 30;
    double rightMm = 30;
    double topMm = 25;
    double bottomMm = 25;
};

class DocxWriter {
public:
    explicit DocxWriter(const DocxPage &page = {});

    void AddParagraph(const QString &text);
    void AddPageBreak();

    // Writes the document, replacing any file at path; rtl::EInOutError when it cannot.
    void Save(const QString &path) const;

    QByteArray DocumentXml() const;

private:
    DocxPage fPage;
    QByteArray fBody;
};

// The paragraph texts of a .docx, its runs joined; rtl::EInOutError when it cannot be read.
QStringList DocxParagraphs(const QString &path);

// The main part (word/document.xml) of a .docx; rtl::EInOutError when it is not one.
QByteArray DocxDocumentXml(const QString &path);
// Writes destination as a copy of the package at source with another main part.
void SaveDocxWithDocumentXml(const QString &source, const QString &destination, const QByteArray &xml);

} // namespace reports
