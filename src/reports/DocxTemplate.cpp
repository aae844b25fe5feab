/*
 * Fills a Word letter by cloning its parsed body. The constructor reads the main part, moves the
 * body's children out into a list of pristine parts and turns complex merge fields into simple
 * ones there, so the work is done once. Each copy clones those parts back into the emptied body
 * and replaces labels and fields in the clones; the field names are found by the same filling, run
 * on scratch clones with a lookup that only records. Saving serializes the one shared DOM document
 * and puts it into a copy of the template's package.
 */
#include "DocxTemplate.h"

#include "DocxWriter.h"
#include "rtl/Exception.h"

#include <QRegularExpression>

namespace reports {

namespace {

const QString W = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString XmlNamespace = QStringLiteral("http://www.w3.org/XML/1998/namespace");

using Lookup = std::function<QString(const QString &name)>;

// Compares namespace and local name, so the prefix a document chose does not matter. This needs
// the namespace processing that the constructor turns on in setContent.
bool is(const QDomNode &node, const char *localName)
{
    return node.isElement() && node.namespaceURI() == W && node.localName() == QLatin1String(localName);
}

// A QDomNodeList is live and changes with the tree; the elements are copied to a list so that
// callers can move or remove nodes while they iterate. The root itself is not among the results.
QList<QDomElement> descendants(const QDomNode &root, const char *localName)
{
    QList<QDomElement> found;
    const QDomNodeList list = root.toElement().elementsByTagNameNS(W, QString::fromLatin1(localName));
    for (int i = 0; i < list.size(); ++i)
        found.append(list.at(i).toElement());
    return found;
}

// Looks at the ancestors strictly between node and root; neither of the two is tested.
bool inside(QDomNode node, const QDomNode &root, const char *localName)
{
    for (node = node.parentNode(); !node.isNull() && node != root; node = node.parentNode())
        if (is(node, localName))
            return true;
    return false;
}

// The field name of a MERGEFIELD instruction (quoted when it has spaces); empty for other fields.
QString mergeFieldName(const QString &instruction)
{
    static const QRegularExpression merge(QStringLiteral("^\\s*MERGEFIELD\\s+(?:\"([^\"]*)\"|(\\S+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = merge.match(instruction);
    // Only one of the two groups takes part in a match and the other is empty, so joining them
    // gives the name: both MERGEFIELD "Ciudad" and MERGEFIELD Ciudad \* MERGEFORMAT give Ciudad.
    return m.hasMatch() ? m.captured(1) + m.captured(2) : QString();
}

// Gives a null element for a run without a field character; its attributes then read as empty, so
// the caller needs no separate test.
QDomElement fieldChar(const QDomElement &run)
{
    for (QDomNode child = run.firstChild(); !child.isNull(); child = child.nextSibling())
        if (is(child, "fldChar"))
            return child.toElement();
    return {};
}

// A complex field (begin, instruction, separate, result, end runs of one parent) becomes the simple
// form holding its result runs, so that both forms are filled the same way.
void simplifyComplexFields(QDomDocument &document, const QDomNode &root)
{
    const QList<QDomElement> runs = descendants(root, "r");
    for (int i = 0; i < runs.size(); ++i) {
        const QDomElement begin = fieldChar(runs[i]);
        if (begin.isNull() || begin.attributeNS(W, QStringLiteral("fldCharType")) != QLatin1String("begin"))
            continue;
        QString instruction;
        // The control runs are removed at the end; the result runs are kept and move into the new
        // element.
        QList<QDomElement> control{runs[i]}, result;
        bool separated = false, ended = false;
        // depth counts the open fields, so the end of a nested field (2 to 1) is not taken for the
        // end of this one (1 to 0). A separate mark counts only at depth 1 for the same reason.
        int depth = 1, j = i + 1;
        for (; j < runs.size() && !ended; ++j) {
            const QString type = fieldChar(runs[j]).attributeNS(W, QStringLiteral("fldCharType"));
            depth += type == QLatin1String("begin") ? 1 : type == QLatin1String("end") ? -1 : 0;
            if (depth == 0) {
                ended = true;
                control.append(runs[j]);
            } else if (depth == 1 && type == QLatin1String("separate")) {
                separated = true;
                control.append(runs[j]);
            } else if (separated) {
                result.append(runs[j]);
            } else {
                control.append(runs[j]);
                // Word may split one instruction over several runs, so the pieces are joined
                // before the name is read.
                for (const QDomElement &text : descendants(runs[j], "instrText"))
                    instruction += text.text();
            }
        }
        // Only a closed merge field whose runs all share one parent is converted. Anything else
        // stays as it is, and the scan goes on with the very next run, so a merge field nested in
        // another kind of field is still found by its own begin mark.
        bool siblings = ended && !mergeFieldName(instruction).isEmpty();
        for (const QDomElement &run : control + result)
            siblings = siblings && run.parentNode() == runs[i].parentNode();
        if (!siblings)
            continue;
        QDomElement simple = document.createElementNS(W, QStringLiteral("w:fldSimple"));
        simple.setAttributeNS(W, QStringLiteral("w:instr"), instruction);
        runs[i].parentNode().insertBefore(simple, runs[i]);
        // appendChild moves a node that already has a parent, so the result runs leave their old
        // place here.
        for (const QDomElement &run : result)
            simple.appendChild(run);
        // Item 1 exists: the instruction was not empty, and its text comes from runs after the
        // begin run. The clone only lends its formatting, since fillMergeFields replaces it whole.
        if (result.isEmpty()) // no shown result: a run formatted like the instruction carries the value
            simple.appendChild(control.value(1).cloneNode(true));
        for (QDomElement run : control)
            run.parentNode().removeChild(run);
        // j stands one past the end run. With begin at 2 and end at 6 it is 7, so i becomes 6 and
        // the loop goes on at 7, past the runs already moved or removed.
        i = j - 1;
    }
}

// Takes only the run properties from the model, not its text. A null model has no children and
// gives a run without formatting.
QDomElement textRun(QDomDocument &document, const QDomElement &model, const QString &value)
{
    QDomElement run = document.createElementNS(W, QStringLiteral("w:r"));
    for (QDomNode child = model.firstChild(); !child.isNull(); child = child.nextSibling())
        if (is(child, "rPr"))
            run.appendChild(child.cloneNode(true));
    QDomElement text = document.createElementNS(W, QStringLiteral("w:t"));
    // Without this, blanks at the start or end of the value would not be kept.
    text.setAttributeNS(XmlNamespace, QStringLiteral("xml:space"), QStringLiteral("preserve"));
    text.appendChild(document.createTextNode(value));
    run.appendChild(text);
    return run;
}

void fillMergeFields(QDomDocument &document, const QDomNode &root, const Lookup &value)
{
    for (QDomElement field : descendants(root, "fldSimple")) {
        const QString name = mergeFieldName(field.attributeNS(W, QStringLiteral("instr")));
        if (name.isEmpty())
            continue;
        // The first run of the shown result sets the look of the value; formatting of later runs
        // goes with the field.
        const QList<QDomElement> runs = descendants(field, "r");
        field.parentNode().insertBefore(textRun(document, runs.value(0), value(name)), field);
        field.parentNode().removeChild(field);
    }
}

// «Label» texts of a paragraph, also when the label is split over several runs: the value goes
// into the run where the label starts.
void fillLabels(const QDomElement &paragraph, const Lookup &value)
{
    QList<QDomElement> texts;
    QString joined;
    for (const QDomElement &text : descendants(paragraph, "t")) {
        QDomNode owner = text.parentNode();
        // A paragraph can hold others, as in a text box. Only texts whose nearest paragraph is
        // this one are joined, so labels do not run across the border and inner ones are handled
        // on their own paragraph's turn.
        while (!owner.isNull() && !is(owner, "p"))
            owner = owner.parentNode();
        if (owner == paragraph) {
            texts.append(text);
            joined += text.text();
        }
    }
    static const QRegularExpression label(QStringLiteral("«([^»«]*)»"));
    QList<QRegularExpressionMatch> matches;
    // Prepended so that the last label is replaced first: a new value shifts only the positions
    // behind it, and those of the labels still to come stay valid.
    for (const QRegularExpressionMatch &m : label.globalMatch(joined))
        matches.prepend(m);
    for (const QRegularExpressionMatch &m : matches) {
        const qsizetype from = m.capturedStart(), to = m.capturedEnd();
        qsizetype offset = 0;
        bool placed = false;
        for (QDomElement &text : texts) {
            const QString content = text.text();
            // With the texts "Sr. «Nom" and "bre», hola" the label spans 4 to 12. The first text
            // (0 to 8) keeps "Sr. " and receives the value; the second (8 to 18) drops its first
            // four characters and keeps ", hola".
            const qsizetype start = offset, end = offset + content.size();
            offset = end;
            if (end <= from || start >= to)
                continue;
            QString kept = content.left(qMax<qsizetype>(0, from - start));
            if (!placed)
                kept += value(m.captured(1));
            placed = true;
            kept += content.mid(qMin(content.size(), to - start));
            while (text.hasChildNodes())
                text.removeChild(text.firstChild());
            text.appendChild(text.ownerDocument().createTextNode(kept));
            text.setAttributeNS(XmlNamespace, QStringLiteral("xml:space"), QStringLiteral("preserve"));
        }
    }
}

// Works on the raw bytes and steps over the XML declaration and a doctype to the first element's
// opening tag. Gives an empty array when there is none.
QByteArray rootTag(const QByteArray &xml)
{
    qsizetype start = xml.indexOf('<');
    while (start >= 0 && (xml.mid(start, 2) == "<?" || xml.mid(start, 2) == "<!"))
        start = xml.indexOf('<', start + 1);
    return start < 0 ? QByteArray() : xml.mid(start, xml.indexOf('>', start) + 1 - start);
}

// Labels go first, so a merge-field value that itself contains «...» is not searched for labels.
// Paragraphs inside a simple field are passed over because the field is replaced whole afterwards.
void fill(QDomDocument &document, const QDomNode &root, const Lookup &value)
{
    for (const QDomElement &paragraph : descendants(root, "p"))
        if (!inside(paragraph, root, "fldSimple"))
            fillLabels(paragraph, value);
    // descendants leaves out the root, and a body part is often a paragraph itself.
    if (is(root, "p"))
        fillLabels(root.toElement(), value);
    fillMergeFields(document, root, value);
}

} // namespace

DocxTemplate::DocxTemplate(const QString &path)
    : fPath(path)
{
    const QByteArray xml = DocxDocumentXml(path);
    // Kept from the bytes as read, because Save needs the declarations that the DOM may drop.
    fRootTag = rootTag(xml);
    if (!fDocument.setContent(xml, true))
        throw rtl::EInOutError(QStringLiteral("No es un documento de Word: ") + path);
    for (QDomNode child = fDocument.documentElement().firstChild(); !child.isNull(); child = child.nextSibling())
        if (is(child, "body"))
            fBody = child.toElement();
    for (QDomNode child = fBody.firstChild(); !child.isNull();) {
        // Taken before the child is removed, since removal cuts it off from its siblings.
        const QDomNode next = child.nextSibling();
        // Only a sectPr in last place holds the body's section properties; it stays in the body as
        // the mark before which copies go.
        if (is(child, "sectPr") && next.isNull()) {
            fEnd = child;
        } else {
            fParts.append(fBody.removeChild(child));
            simplifyComplexFields(fDocument, fParts.last());
        }
        child = next;
    }
}

QStringList DocxTemplate::FieldNames() const
{
    QStringList names;
    QDomDocument document = fDocument; // shared: the scratch copies are made by the same document
    for (const QDomNode &part : fParts)
        fill(document, part.cloneNode(true), [&names](const QString &name) {
            if (!names.contains(name))
                names.append(name);
            // The empty value lands in a clone that is thrown away; the stored parts stay
            // untouched.
            return QString();
        });
    return names;
}

void DocxTemplate::AddCopy(const Lookup &value)
{
    // The break goes before each copy but the first, so three rows give two breaks and no blank
    // page at the end.
    if (fCopies++ > 0) {
        QDomElement breakParagraph = fDocument.createElementNS(W, QStringLiteral("w:p"));
        QDomElement run = fDocument.createElementNS(W, QStringLiteral("w:r"));
        QDomElement pageBreak = fDocument.createElementNS(W, QStringLiteral("w:br"));
        pageBreak.setAttributeNS(W, QStringLiteral("w:type"), QStringLiteral("page"));
        run.appendChild(pageBreak);
        breakParagraph.appendChild(run);
        fBody.insertBefore(breakParagraph, fEnd);
    }
    for (const QDomNode &part : fParts) {
        // A clone is inserted and filled, so the stored part keeps its labels and fields for the
        // next row.
        const QDomNode copy = fBody.insertBefore(part.cloneNode(true), fEnd);
        fill(fDocument, copy, value);
    }
}

// The template file is opened again here for the package's other parts, so it must still exist,
// and path must not name it. Indent -1 makes the DOM add no white space of its own.
void DocxTemplate::Save(const QString &path) const
{
    // The DOM drops namespace declarations no element uses, but markup-compatibility attributes
    // name such prefixes: the template's own root tag goes back.
    QByteArray xml = fDocument.toByteArray(-1);
    const QByteArray written = rootTag(xml);
    xml.replace(xml.indexOf(written), written.size(), fRootTag);
    SaveDocxWithDocumentXml(fPath, path, xml);
}

} // namespace reports
