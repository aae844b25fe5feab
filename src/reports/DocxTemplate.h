#pragma once
// A .docx letter filled once per row: the template's body is copied for every row, a page break
// between copies, with «Display label» texts and Word MERGEFIELD fields (simple and complex form)
// replaced by the row's values; paragraphs, runs and the package's other parts stay as they are.
#include <QDomDocument>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace reports {

class DocxTemplate {
public:
    // rtl::EInOutError when path is not a readable .docx.
    explicit DocxTemplate(const QString &path);

    // The names of the template's fields, in order, each once.
    QStringList FieldNames() const;
    // Appends a copy of the template's body with each field named n replaced by value(n).
    void AddCopy(const std::function<QString(const QString &name)> &value);
    // Writes the copies as a package like the template's; rtl::EInOutError when it cannot.
    void Save(const QString &path) const;

private:
    QString fPath;
    QByteArray fRootTag;
    QDomDocument fDocument;
    QDomElement fBody;
    QDomNode fEnd; // the body's section properties: copies go before it
    QList<QDomNode> fParts;
    int fCopies = 0;
};

} // namespace reports
