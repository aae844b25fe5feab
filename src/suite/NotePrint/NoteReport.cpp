/*
 * Describes the page as a design with a header band and one data band per note, then lets the
 * engine prepare it from the data set. Most texts are expressions the engine resolves against the
 * data set named Notas. Priority and files cannot be taken from a column as they are, so their
 * objects start empty and the OnBeforePrint handler fills them, recognising them by object name.
 * Renaming one in the design means renaming it in the handler too.
 */
#include "NoteReport.h"

#include "reports/engine/Preparer.h"

namespace noteprint {

using namespace reports::engine;

namespace {

// Common form of the text objects: 12 pixels, and shifting when overlapped, so that objects below
// can make room for a text that stretches.
ReportObject text(const QString &name, const QString &content, Rect rect, bool bold = false, Stretch stretch = Stretch::None)
{
    ReportObject object;
    object.name = name;
    object.text = content;
    object.rect = rect;
    object.font.pixelSize = 12;
    object.font.bold = bold;
    object.stretch = stretch;
    object.shift = Shift::WhenOverlapped;
    return object;
}

Design design(const QString &title)
{
    Design d;
    // The same name is used by the data band, the expressions, setDataSet and the handler; they
    // have to agree.
    d.dataSets = {QStringLiteral("Notas")};
    const double width = d.page.printableWidth();
    Band header{BandKind::PageHeader, QStringLiteral("Cabecera"), mm(14)};
    // Title and page number share the width as 75% and 25%.
    ReportObject caption = text(QStringLiteral("Titulo"), title, {0, 0, width * 0.75, mm(7)}, true);
    caption.font.pixelSize = 16;
    header.objects << caption
                   << text(QStringLiteral("Pagina"), QStringLiteral("Página [PAGE#] de [TOTALPAGES#]"),
                           {width * 0.75, 0, width * 0.25, mm(6)});
    // Applies to the page number, so it has to stay right after that object is appended.
    header.objects.last().hAlign = HAlign::Right;
    Band data{BandKind::MasterData, QStringLiteral("Nota"), mm(40), true, QStringLiteral("Notas")};
    // Rows start 5 mm apart: topic at 0, dates and priority at 5, lines at 10, text at 15, files
    // at 20; the closing rule is at 27. These are the places before stretching.
    const double line = mm(5);
    data.objects << text(QStringLiteral("Tema"), QStringLiteral("[Notas.\"RMT_NOTA\"]. [Notas.\"TEM_NOTA\"]"), {0, 0, width, line}, true)
                 << text(QStringLiteral("Fechas"),
                         QStringLiteral("Fecha Nota: [Notas.\"FEC_NOTA\"]    Fecha Alerta: [Notas.\"FEC_ALER\"]"),
                         {0, line, width * 0.7, line})
                 << text(QStringLiteral("Prioridad"), QString(), {width * 0.7, line, width * 0.3, line});
    QStringList lineas;
    // Gives DES_NOT1 to DES_NOT5, one under another in a single object.
    for (int i = 1; i <= 5; ++i) lineas << QStringLiteral("[Notas.\"DES_NOT%1\"]").arg(i);
    data.objects << text(QStringLiteral("Lineas"), lineas.join(u'\n'), {mm(4), 2 * line, width - mm(4), line}, false, Stretch::ToText)
                 << text(QStringLiteral("Texto"), QStringLiteral("[Notas.\"LIT_NOTA\"]"), {mm(4), 3 * line, width - mm(4), line},
                         false, Stretch::ToText)
                 << text(QStringLiteral("Archivos"), QString(), {mm(4), 4 * line, width - mm(4), line}, false, Stretch::ToText);
    ReportObject rule;
    rule.kind = ObjectKind::Line;
    rule.rect = {0, 5 * line + mm(2), width, 0};
    rule.frame = FrameTop;
    rule.shift = Shift::WhenOverlapped;
    data.objects << rule;
    d.bands << header << data;
    return d;
}

// Codes 0, 1 and 2 give Alta, Media and Baja. Anything else, such as 3 or a text that is no
// number, gives an empty string, so the place stays blank.
QString priorityCaption(const rtl::Variant &code)
{
    static const QStringList captions{QStringLiteral("Alta"), QStringLiteral("Media"), QStringLiteral("Baja")};
    bool ok = false;
    const int index = rtl::VarToStr(code).trimmed().toInt(&ok);
    return ok && index >= 0 && index < 3 ? QStringLiteral("Prioridad: ") + captions[index] : QString();
}

} // namespace

PreparedReport NoteReport(db::DataSet &notas, const FilesByNote &archivos, const QString &title)
{
    Preparer preparer(design(title));
    preparer.setDataSet(QStringLiteral("Notas"), &notas);
    // The map is captured by reference, which holds because prepare runs before this function
    // returns.
    preparer.OnBeforePrint = [&archivos](PrintEvent &event) {
        if (event.object.name == QLatin1String("Prioridad"))
            event.text = priorityCaption(event.value(QStringLiteral("Notas"), QStringLiteral("PRI_ALER")));
        else if (event.object.name == QLatin1String("Archivos")) {
            // A note without files finds no entry and gets an empty list, so the heading
            // "Archivos:" is left out too.
            const QStringList files = archivos.value(event.value(QStringLiteral("Notas"), QStringLiteral("RMT_NOTA")).toInt());
            event.text = files.isEmpty() ? QString() : QStringLiteral("Archivos:\n") + files.join(u'\n');
        }
    };
    return preparer.prepare();
}

} // namespace noteprint
