/*
 * Builds the declarations report in code: a landscape page header, a line per declaration, a
 * closing count and a page footer. One column table sets the positions and the detail cells, and
 * the header's groups and paired titles refer to it by index. CreateFrxRNmVelso() takes the
 * finished design, binds its two dataset names to the data module's queries and sets two handlers,
 * one for the report's variables and one that writes the occasion in words before its cell prints.
 * These links go by name, so layout and handlers must agree on dataset, cell and variable names.
 */
#include "FrxRNmVelso.h"

#include "DtmNmVelso.h"
#include "FrmNmVelso.h"

#include "data/SClientDataSet.h"
#include "reports/Report.h"
#include "rtl/Application.h"
#include "rtl/SessionGlobals.h"

namespace declarations {

using namespace reports::engine;

namespace {

// The bracketed expressions in the column table, the header and the detail line spell the dataset
// names out as literals, so a change to either name here must be repeated there.
const QString Declarations = QStringLiteral("QryNmVelso");
const QString Company = QStringLiteral("QryGnEmpre");
// Must equal the name of the fourth entry in columns. That entry has no text of its own, and the
// before-print handler finds its cell by this name.
const QString OccasionCell = QStringLiteral("MemOpoEntr");

ReportObject text(const QString &name, double leftMm, double topMm, double widthMm, double heightMm,
                  const QString &content, double pixels, bool bold = false)
{
    ReportObject o;
    o.name = name;
    o.rect = {mm(leftMm), mm(topMm), mm(widthMm), mm(heightMm)};
    o.text = content;
    o.font = {QStringLiteral("Arial"), pixels, bold};
    return o;
}

ReportObject centred(ReportObject o)
{
    o.hAlign = HAlign::Center;
    o.vAlign = VAlign::Center;
    return o;
}

// A boxed column title.
ReportObject title(const QString &name, double leftMm, double topMm, double widthMm, double heightMm, const QString &caption)
{
    ReportObject o = centred(text(name, leftMm, topMm, widthMm, heightMm, caption, 11, true));
    o.frame = FrameAll;
    return o;
}

// One printed column. Its name must start with the three letters "Mem", because pageHeader() skips
// that many characters to build the title's name.
struct Column {
    const char *name;
    double widthMm;
    const char *cell;  // the field shown, or the whole text when it holds brackets
    bool centred;
};

// The thirteen columns, left to right.
const Column columns[] = {
    {"MemNombre", 34, "[QryNmVelso.\"DtfNmbEmpl\"] [QryNmVelso.\"DtfApeEmpl\"]", false},
    {"MemDni", 20, "COD_EMPL", false},
    {"MemCargo", 33, "DtfNmbCarg", false},
    {"MemOpoEntr", 20, "", false},
    {"MemFecAcar", 19, "FEC_ACAR", true},
    {"MemFinPdjj", 19, "FIN_PDJJ", true},
    {"MemFliPdjj", 19, "FLI_PDJJ", true},
    {"MemFecRcgr", 16, "FEC_RCGR", true},
    {"MemFenPdjj", 16, "FEN_PDJJ", true},
    {"MemFivOdjj", 16, "FIV_ODJJ", true},
    {"MemFlvOdjj", 16, "FLV_ODJJ", true},
    {"MemFecRcum", 16, "FEC_RCUM", true},
    {"MemFecPeru", 16, "FEC_PERU", true},
};

// Adds up the widths of the columns before this one: columnLeft(5) is 34 + 20 + 33 + 20 + 19 = 126
// mm. The index 13, one past the last, is valid and gives the full width, 260 mm, which the last
// group title uses as its right edge. A larger index would read beyond the table.
double columnLeft(int column)
{
    double left = 0;
    for (int i = 0; i < column; ++i) left += columns[i].widthMm;
    return left;
}

// Group titles take two lines of 13 px; column titles up to five of 11 px over "Desde" and "Hasta".
constexpr double GroupTop = 25.5, GroupHeight = 8, TitleTop = 33.5, TitleHeight = 24, SplitHeight = 5;

// Stacks the header downwards: logo and company lines within the first 25 mm, group titles from
// 25.5 to 33.5, column titles from there to 57.5, the band's height. GroupTop + GroupHeight must
// stay equal to TitleTop for the two rows to meet.
Band pageHeader()
{
    Band band;
    band.kind = BandKind::PageHeader;
    band.name = QStringLiteral("PageHeader1");
    band.height = mm(TitleTop + TitleHeight);
    band.stretch = true;
    QList<ReportObject> &o = band.objects;

    ReportObject logo;
    logo.kind = ObjectKind::Picture;
    logo.name = QStringLiteral("PicLogo");
    logo.rect = {0, 0, mm(40), mm(25)};
    logo.dataSet = Company;
    logo.dataField = QStringLiteral("BMP_REPO");
    o.append(logo);

    ReportObject name = text(QStringLiteral("MemNomEmpr"), 42, 0.5, 160, 6, QStringLiteral("[QryGnEmpre.\"NOM_EMPR\"]"), 13, true);
    // A long company name may grow beyond its 6 mm. The three lines beneath shift when overlapped
    // and the band stretches, so the settings work together to make room.
    name.stretch = Stretch::ToText;
    o.append(name);
    const QString lines[] = {QStringLiteral("NIT: [QryGnEmpre.\"NIT_EMPR\"]"),
                             QStringLiteral("Nómina - Información de Declaraciones Juradas"),
                             QStringLiteral("Reporte Información de Declaraciones Juradas")};
    for (int i = 0; i < 3; ++i) {
        ReportObject line = text(QStringLiteral("MemCabecera%1").arg(i + 1), 42, 7 + 5 * i, 160, 5, lines[i], 11, true);
        line.shift = Shift::WhenOverlapped;
        o.append(line);
    }
    const QString system[] = {QStringLiteral("Página: [PAGE#]"), QStringLiteral("Fecha: [DATE]"), QStringLiteral("Hora: [TIME]")};
    for (int i = 0; i < 3; ++i) {
        ReportObject line = text(QStringLiteral("SysMemo%1").arg(i + 1), 214.4, 1 + 4 * i, 45, 4, system[i], 8, true);
        line.kind = ObjectKind::SystemText;
        line.vAlign = VAlign::Center;
        o.append(line);
    }

    // Each entry is a range of column indexes from 0 with its end excluded: {5, 9} covers columns
    // 5 to 8 and runs from 126 to 196 mm, 70 wide. Each range starts where the one before ends, so
    // every column falls under a group.
    const std::tuple<int, int, const char *> groups[] = {
        {0, 5, "IDENTIFICACIÓN DE LOS OBLIGADOS Y OPORTUNIDAD DE PRESENTACIÓN"},
        {5, 9, "CRONOGRAMA MONITOREO PARA EL OBLIGADO"},
        {9, 13, "CRONOGRAMA DE MONITOREO PARA RRHH"}};
    int n = 0;
    for (const auto &[first, end, caption] : groups) {
        const double left = columnLeft(first);
        o.append(centred(text(QStringLiteral("MemGrupo%1").arg(++n), left, GroupTop, columnLeft(end) - left, GroupHeight,
                              QString::fromUtf8(caption), 13)));
    }

    // Matched to columns by position, so both lists must keep the same order and length. A nullptr
    // marks a column whose title is drawn with its neighbour's in the pairs below.
    const char *titles[] = {"Nombres y Apellidos del Obligado", "DNI", "Cargo, Función o Labor", "Oportunidad Entrega",
                            "Fecha que Asume", nullptr, nullptr, "Fecha de Registro en la CGR",
                            "Fecha de Entrega fisico en RRHH", nullptr, nullptr, "Presentac-ión a la Contralorí-a",
                            "Presentac-ión al Peruano"};
    // Skipping "Mem" turns MemDni into MemTituloDni.
    for (int i = 0; i < 13; ++i)
        if (titles[i])
            o.append(title(QStringLiteral("MemTitulo%1").arg(columns[i].name + 3), columnLeft(i), TitleTop,
                           columns[i].widthMm, TitleHeight, QString::fromUtf8(titles[i])));
    // Columns 6-7 and 10-11 share a title over "Desde" and "Hasta".
    const std::pair<int, const char *> pairs[] = {
        {5, "Oportunidad de Presentación de la Sección 1 - CGR \n15 días útiles a partir de la fecha que asume"},
        {9, "Fechas que RRHH tiene para entregar el físico de la DDJJ a CGR"}};
    // For first = 5 the shared title is 19 + 19 = 38 mm wide and 24 - 5 = 19 high. "Desde" and
    // "Hasta" sit under it at 33.5 + 19 = 52.5 mm, each as wide as its own column. Names count
    // from 1: MemTituloPar6, MemDesde6, MemHasta7.
    for (const auto &[first, caption] : pairs) {
        const double width = columns[first].widthMm + columns[first + 1].widthMm;
        o.append(title(QStringLiteral("MemTituloPar%1").arg(first + 1), columnLeft(first), TitleTop, width,
                       TitleHeight - SplitHeight, QString::fromUtf8(caption)));
        o.append(title(QStringLiteral("MemDesde%1").arg(first + 1), columnLeft(first), TitleTop + TitleHeight - SplitHeight,
                       columns[first].widthMm, SplitHeight, QStringLiteral("Desde")));
        o.append(title(QStringLiteral("MemHasta%1").arg(first + 2), columnLeft(first + 1),
                       TitleTop + TitleHeight - SplitHeight, columns[first + 1].widthMm, SplitHeight,
                       QStringLiteral("Hasta")));
    }
    return band;
}

Band detail()
{
    Band band;
    band.kind = BandKind::MasterData;
    band.name = QStringLiteral("MasterData1");
    band.dataSet = Declarations;
    band.height = mm(7);
    for (int i = 0; i < 13; ++i) {
        const Column &c = columns[i];
        const QString cell = QString::fromUtf8(c.cell);
        // A plain field name gets wrapped, so COD_EMPL becomes [QryNmVelso."COD_EMPL"]. Text that
        // already holds a bracket, like the employee's name made of two fields, passes unchanged.
        // So does the empty occasion cell, since wrapping it would ask for a field without a name.
        const QString content = cell.isEmpty() || cell.contains(QLatin1Char('['))
                                    ? cell
                                    : QStringLiteral("[QryNmVelso.\"%1\"]").arg(cell);
        ReportObject o = text(QString::fromLatin1(c.name), columnLeft(i), 0, c.widthMm, 7, content, 11);
        o.vAlign = VAlign::Center;
        if (c.centred) o.hAlign = HAlign::Center;
        o.frame = FrameBottom;
        band.objects.append(o);
    }
    return band;
}

Band summary()
{
    Band band;
    band.kind = BandKind::Summary;
    band.name = QStringLiteral("ReportSummary1");
    band.height = mm(8);
    // COUNT refers to the detail band by name, so MasterData1 here must follow the name set in
    // detail().
    ReportObject count = text(QStringLiteral("MemTotal"), 0, 1, 259.4, 7,
                              QStringLiteral("Número de Registros de Detalle: [COUNT(MasterData1,0)]"), 13, true);
    count.hAlign = HAlign::Right;
    count.vAlign = VAlign::Center;
    band.objects.append(count);
    return band;
}

Band pageFooter()
{
    Band band;
    band.kind = BandKind::PageFooter;
    band.name = QStringLiteral("PageFooter1");
    // The footer's measures are already in report units and so don't go through mm().
    band.height = 15.11812;
    const std::tuple<double, double, const char *> texts[] = {{0, 151.1812, "Pravel: [gStNomProg]"},
                                                              {226.7718, 188.9765, "Usuario: [gStCodUsua]"},
                                                              {415.7483, 188.9765, "Pravel by Vindara"},
                                                              {604.7248, 136.06308, "Zubrit"}};
    int n = 0;
    for (const auto &[left, width, content] : texts) {
        ReportObject o;
        o.name = QStringLiteral("MemPie%1").arg(++n);
        o.rect = {left, 0, width, 15.11812};
        o.text = QString::fromUtf8(content);
        o.font.pixelSize = 11;
        o.vAlign = VAlign::Center;
        band.objects.append(o);
    }
    // These indexes follow the order of texts: the program line aligns right and the last text is
    // italic. Reordering the list means changing them too.
    band.objects[0].hAlign = HAlign::Right;
    band.objects[3].font.italic = true;
    return band;
}

} // namespace

Design DesignRNmVelso()
{
    Design d;
    d.page.paperWidthMm = LetterWidthMm;
    d.page.paperHeightMm = LetterHeightMm;
    d.page.orientation = Orientation::Landscape;
    d.dataSets = {Declarations, Company};
    // Each variable is a category and a name. A name added here also needs a branch in
    // frxRNmVelsoGetValue(), or it gets an empty value.
    for (const char *name : {"gStCodUsua", "gStDateFormat", "gStNomProg"})
        d.variables.append({QStringLiteral(" Globales"), QLatin1String(name)});
    d.variables.append({QStringLiteral(" Reporte"), QStringLiteral("gSmCodEmpr")});
    d.bands = {pageHeader(), detail(), summary(), pageFooter()};
    return d;
}

// Compares the whole code and its case, so "i" or "IX" gives an empty text, whereas occasionWord()
// in the notices looks at the first letter alone.
QString OcasionEnPalabras(const QString &code)
{
    if (code == QLatin1String("I")) return QStringLiteral("Inicio");
    if (code == QLatin1String("P")) return QStringLiteral("Periódica");
    if (code == QLatin1String("C")) return QStringLiteral("Cese");
    return {};
}

// Looks the values up at each call, so the report shows the session and company current at that
// moment. The company code is the application's Tag.
rtl::Variant frxRNmVelsoGetValue(const QString &name)
{
    if (name == QLatin1String("gStDateFormat")) return rtl::Session().gStDateFormat;
    if (name == QLatin1String("gSmCodEmpr")) return rtl::Application::instance().Tag;
    if (name == QLatin1String("gStCodUsua")) return TFrmNmVelso::CodiUsua();
    if (name == QLatin1String("gStNomProg")) return QStringLiteral("KNmVelso");
    return {};
}

reports::Report *CreateFrxRNmVelso(TDtmNmVelso &dataModule)
{
    auto *report = new reports::Report(&dataModule);
    report->setObjectName(QStringLiteral("frxRNmVelso"));
    report->Design = DesignRNmVelso();
    // Both queries must exist by now, as their pointers are handed over here. The layout's
    // QryGnEmpre is the data module's QryGnEmpre2.
    report->setDataSet(Declarations, dataModule.QryNmVelso);
    report->setDataSet(Company, dataModule.QryGnEmpre2);
    report->OnGetValue = frxRNmVelsoGetValue;
    // Every line sets its occasion cell, so a code without words never shows the previous line's.
    report->OnBeforePrint = [](PrintEvent &event) {
        if (event.object.name == OccasionCell)
            event.text = OcasionEnPalabras(rtl::VarToStr(event.value(Declarations, QStringLiteral("OPO_ENTR"))));
    };
    return report;
}

} // namespace declarations
