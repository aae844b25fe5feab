/*
 * Builds report designs in code for a list of chosen fields. DynamicTemplate makes the frame: a
 * page with company header, empty column and data bands, and a footer. DynamicLayout starts from
 * it and adds one title and one value object per field, side by side in equal columns. The small
 * helpers above them set up single objects and take and return them by value, so that they can be
 * nested. RegisterValorEscrito is separate and gives a report the function that writes an amount
 * in words.
 */
#include "reports/DynamicLayout.h"

#include "reports/MontoEscrito.h"
#include "reports/Report.h"
#include "rtl/Exception.h"

namespace reports {

using namespace engine;

namespace {

constexpr double ColumnHeight = 15.12;
// 8 * 96 / 72 is about 10.67, as a point is 1/72 inch and the unit here 1/96.
constexpr double Arial8 = 8.0 * 96 / 72;  // 8 points in report units
constexpr quint32 Silver = 0xffc0c0c0;

// Sets only the four common properties; the rest keep their defaults until the caller changes
// them.
ReportObject object(ObjectKind kind, const QString &name, Rect rect, const QString &text = {})
{
    ReportObject o;
    o.kind = kind;
    o.name = name;
    o.rect = rect;
    o.text = text;
    return o;
}

ReportObject shifted(ReportObject o)
{
    o.shift = Shift::WhenOverlapped;
    return o;
}

// Combined with shifted where a text can grow and also stands below another that can.
ReportObject growing(ReportObject o)
{
    o.stretch = Stretch::ToText;
    return o;
}

// Page, date and time share one column at the right, which begins at 642.52, clear of the title
// texts that end at 604.72.
ReportObject systemText(const QString &name, double top, const QString &text)
{
    ReportObject o = object(ObjectKind::SystemText, name, {642.5201, top, 98.26778, 15.11811}, text);
    o.vAlign = VAlign::Center;
    // At the default size "Fecha: " and a date do not fit the box, and the date would not show.
    o.font.pixelSize = Arial8;
    return o;
}

Band pageHeader()
{
    ReportObject logo = object(ObjectKind::Picture, QStringLiteral("Logo"), {0, 0, 151.1812, 94.48825});
    logo.dataSet = QStringLiteral("QryGnEmpre");
    logo.dataField = QStringLiteral("BMP_REPO");
    // The titles begin where the logo ends and reach 151.1812 + 453.5436 = 604.7248. The tax
    // number box ends at the same edge: 415.7483 + 188.9765.
    const double titleLeft = 151.1812, titleWidth = 453.5436, lineHeight = 15.11812;
    Band b = makeBand(BandKind::PageHeader, QStringLiteral("PageHeader1"), 94.48825, {
        logo,
        growing(object(ObjectKind::Text, QStringLiteral("NomEmpr"), {titleLeft, 11.33859, titleWidth, 18.89765},
                       QStringLiteral("[QryGnEmpre.\"NOM_EMPR\"]"))),
        shifted(object(ObjectKind::Text, QStringLiteral("NitEmpr"), {415.7483, 30.23624, 188.9765, lineHeight},
                       QStringLiteral("NIT: [QryGnEmpre.\"NIT_EMPR\"]"))),
        shifted(growing(object(ObjectKind::Text, QStringLiteral("Titulo"), {titleLeft, 45.23624, titleWidth, lineHeight},
                               QStringLiteral("[gStTitulo]")))),
        shifted(growing(object(ObjectKind::Text, QStringLiteral("Definicion"),
                               {titleLeft, 60.35436, titleWidth, lineHeight}, QStringLiteral("[gStDefinicion]")))),
        systemText(QStringLiteral("Pagina"), 30.23624, QStringLiteral("Página: [PAGE#]")),
        systemText(QStringLiteral("Fecha"), 45.35436, QStringLiteral("Fecha: [DATE]")),
        systemText(QStringLiteral("Hora"), 60.47248, QStringLiteral("Hora: [TIME]")),
    });
    // The band has to stretch because the company name, title and definition in it can grow beyond
    // their boxes.
    b.stretch = true;
    return b;
}

Band columnHeader()
{
    // The grey bar behind the column titles has no text. It is the band's first object, and
    // DynamicLayout appends the titles after it.
    ReportObject bar = object(ObjectKind::Text, QStringLiteral("Fondo"), {0, 0, 740.40048, 16});
    bar.fill = Silver;
    return makeBand(BandKind::ColumnHeader, QStringLiteral("ColumnHeader1"), 15.11812, {growing(bar)});
}

Band pageFooter()
{
    // The last three boxes touch: the user's ends at 415.7483, where the next begins, and that one
    // ends at 604.7248, where the product name begins.
    const double height = 15.11812;
    ReportObject program = object(ObjectKind::Text, QStringLiteral("Programa"), {0, 0, 151.1812, height},
                                  QStringLiteral("Pravel: [gStNomProg]"));
    program.hAlign = HAlign::Right;
    return makeBand(BandKind::PageFooter, QStringLiteral("PageFooter1"), height, {
        program,
        object(ObjectKind::Text, QStringLiteral("Usuario"), {226.7718, 0, 188.9765, height},
               QStringLiteral("Usuario: [gStCodUsua]")),
        object(ObjectKind::Text, QStringLiteral("Marca"), {415.7483, 0, 188.9765, height},
               QStringLiteral("Pravel by Vindara")),
        object(ObjectKind::Text, QStringLiteral("Producto"), {604.7248, 0, 136.06308, height},
               QStringLiteral("Zubrit")),
    });
}

// Used for titles and values alike, so both get the same left edge and width. Stretching to the
// band keeps the cells of a row equally high when one of them needs more room.
ReportObject columnText(const QString &name, double left, double width, const QString &text)
{
    ReportObject o = object(ObjectKind::Text, name, {left, 0, width, ColumnHeight}, text);
    o.font.pixelSize = Arial8;
    o.vAlign = VAlign::Center;
    o.stretch = Stretch::ToBand;
    return o;
}

} // namespace

Design DynamicTemplate()
{
    Design d;
    d.page.paperWidthMm = LetterWidthMm;
    d.page.paperHeightMm = LetterHeightMm;
    // Pairs of group and variable name. The header and footer texts refer to gStTitulo,
    // gStDefinicion, gStNomProg and gStCodUsua, so a rename here must be made there too.
    d.variables = {{QStringLiteral(" Globales"), QStringLiteral("gStCodUsua")},
                   {QStringLiteral(" Globales"), QStringLiteral("gStDateFormat")},
                   {QStringLiteral(" Globales"), QStringLiteral("gStNomProg")},
                   {QStringLiteral(" Reporte"), QStringLiteral("gSmCodEmpr")},
                   {QStringLiteral(" Reporte"), QStringLiteral("gStTitulo")},
                   {QStringLiteral(" Reporte"), QStringLiteral("gStDefinicion")}};
    // Left without objects or dataset; DynamicLayout supplies both.
    Band data = makeBand(BandKind::MasterData, QStringLiteral("MasterData1"), 15.11812, {});
    d.bands = {pageHeader(), columnHeader(), data, pageFooter()};
    return d;
}

Design DynamicLayout(const QList<ChosenField> &fields)
{
    // Also guards the division by the number of fields further down.
    if (fields.isEmpty()) throw rtl::Exception(QStringLiteral("No Ha Seleccionado ningún Campo."));
    if (fields.size() > MaxDynamicFields)
        throw rtl::Exception(QStringLiteral(
            "Para un correcto diseño automático del reporte, solo se permite seleccionar un máximo de 13 campos. "
            "Durante el diseño del mismo podrá modificar la presentación y cantidad de campos."));
    Design d = DynamicTemplate();
    d.dataSets = {QStringLiteral("QryGnEmpre"), QStringLiteral("QryDatos")};
    // Nine fields still go on a portrait page, ten turn it to landscape. This is set before the
    // column width is worked out from the page.
    d.page.orientation = fields.size() > 9 ? Orientation::Landscape : Orientation::Portrait;
    // References into the design that is returned, so changes to them count. Both bands exist
    // because DynamicTemplate always adds them.
    Band &titles = *d.band(BandKind::ColumnHeader);
    Band &data = *d.band(BandKind::MasterData);
    titles.stretch = data.stretch = true;
    data.dataSet = QStringLiteral("QryDatos");
    // Equal shares whatever the field's length: a printable width of 740 and four fields give 185
    // each, with the third column starting at 370.
    const double width = d.page.printableWidth() / fields.size();
    for (int i = 0; i < fields.size(); ++i) {
        // Numbered from 1, so the first field gets Titulo1 and Dato1. The number also keeps these
        // names apart from the header's own Titulo object.
        const QString number = QString::number(i + 1);
        ReportObject title = columnText(QStringLiteral("Titulo") + number, i * width, width, fields[i].label);
        title.font.bold = true;
        title.hAlign = HAlign::Center;
        titles.objects.append(title);
        // The value is an expression on the data query with the field name in upper case: nom_clie
        // becomes [QryDatos."NOM_CLIE"].
        ReportObject value = columnText(QStringLiteral("Dato") + number, i * width, width,
                                        QStringLiteral("[QryDatos.\"%1\"]").arg(fields[i].name.toUpper()));
        value.hAlign = HAlign::Justify;
        data.objects.append(value);
    }
    return d;
}

void RegisterValorEscrito(Report &report)
{
    report.registerFunction(QStringLiteral("ValorEscrito"), [](const rtl::VariantList &arguments) {
        // value(0) gives an empty variant instead of reading out of range when the report passes
        // no argument. The strings after the function are its group, its signature and its
        // description.
        return rtl::Variant(MontoEscrito(arguments.value(0).toDouble()));
    }, {QStringLiteral("Funciones Pravel"), QStringLiteral("Function ValorEscrito(pExValor:Extended):string;"),
        QStringLiteral("Convierte un valor numérico a Letras")});
}

} // namespace reports
