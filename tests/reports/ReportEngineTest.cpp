// The report engine on small designs: the byte form of a design, the errors of damaged designs
// and bad expressions, and how prepare lays bands out on pages.
#include "reports/engine/Design.h"
#include "reports/engine/PainterRenderer.h"
#include "reports/engine/Preparer.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "rtl/Exception.h"

#include <QDataStream>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace reports::engine;

// Fixes the font size at 11 pixels so that heights and wrapping in these tests do not hang on the
// default size; the other properties stay as ReportObject sets them.
ReportObject text(const QString &name, Rect rect, const QString &content)
{
    ReportObject o;
    o.name = name;
    o.rect = rect;
    o.text = content;
    o.font.pixelSize = 11;
    return o;
}

// Ties only MasterData bands to the data set Qry and leaves the data set name empty for the other
// kinds. The name has to match the one that prepare() registers.
Band band(BandKind kind, const QString &name, double height, QList<ReportObject> objects)
{
    return makeBand(kind, name, height, std::move(objects), kind == BandKind::MasterData ? QStringLiteral("Qry") : QString());
}

// A5 portrait, 10 mm margins: 793.7 - 75.6 = about 718 units between the margins.
Design listDesign()
{
    Design d;
    d.page.paperWidthMm = 148;
    d.page.paperHeightMm = 210;
    d.dataSets = {QStringLiteral("Qry")};
    d.variables = {{QStringLiteral(" Globales"), QStringLiteral("gStTitulo")}};
    // Tests reach into this list by position: bands[0] is the page header, bands[1] the column
    // header and bands[2] the master band, whose objects[0] is Nom and objects[1] is Imp.
    // Inserting or reordering entries changes what those tests modify.
    d.bands = {
        band(BandKind::PageHeader, QStringLiteral("PageHeader1"), 40, {text(QStringLiteral("Title"), {0, 0, 400, 20}, QStringLiteral("[gStTitulo]"))}),
        band(BandKind::ColumnHeader, QStringLiteral("ColumnHeader1"), 20, {text(QStringLiteral("ColNom"), {0, 0, 200, 20}, QStringLiteral("Nombre"))}),
        band(BandKind::MasterData, QStringLiteral("MasterData1"), 20,
             {text(QStringLiteral("Nom"), {0, 0, 200, 20}, QStringLiteral("[Qry.\"NOM\"]")),
              text(QStringLiteral("Imp"), {200, 0, 100, 20}, QStringLiteral("[Qry.\"IMP\"]"))}),
        band(BandKind::Summary, QStringLiteral("Summary1"), 20,
             {text(QStringLiteral("Total"), {0, 0, 400, 20},
                   QStringLiteral("Líneas: [COUNT(MasterData1,0)] Suma: [SUM(<Qry.\"IMP\">,MasterData1)]"))}),
        band(BandKind::PageFooter, QStringLiteral("PageFooter1"), 20,
             {text(QStringLiteral("Pag"), {0, 0, 300, 20}, QStringLiteral("Página [PAGE#] de [TOTALPAGES#]"))}),
    };
    return d;
}

// An in-memory data set with predictable rows: row i holds COD = i, NOM = "Nombre i" and IMP = i /
// 2, so row 3 is 3, "Nombre 3", 1.5. Halves are exact in binary, which lets the tests compare sums
// as text. Keep the object alive while prepare() runs, since the Preparer is given the address of
// ds.
class Rows {
public:
    explicit Rows(int count)
    {
        ds.setObjectName(QStringLiteral("Qry"));
        ds.FieldDefs().Add(QStringLiteral("COD"), db::ftInteger);
        ds.FieldDefs().Add(QStringLiteral("NOM"), db::ftString, 200);
        ds.FieldDefs().Add(QStringLiteral("IMP"), db::ftFloat);
        ds.CreateDataSet();
        for (int i = 1; i <= count; ++i)
            ds.AppendRecord({i, QStringLiteral("Nombre %1").arg(i), double(i) / 2});
        // Appending leaves the cursor on the last row; going back to the first gives the tests a
        // known position, which one of them checks again after preparing.
        ds.First();
    }
    db::ClientDataSet ds;
};

// Runs the engine with Qry bound to ds and a handler that answers whatever variable it is asked
// for with "Valor de " plus its name, so [gStTitulo] prints "Valor de gStTitulo". setUp runs after
// these defaults and before prepare(), so it can add functions and handlers or replace the default
// one.
PreparedReport prepare(const Design &design, db::DataSet &ds, std::function<void(Preparer &)> setUp = {})
{
    Preparer preparer(design);
    preparer.setDataSet(QStringLiteral("Qry"), &ds);
    preparer.OnGetValue = [](const QString &name) { return rtl::Variant(QStringLiteral("Valor de ") + name); };
    if (setUp) setUp(preparer);
    return preparer.prepare();
}

QStringList textsOf(const PreparedPage &page)
{
    QStringList texts;
    for (const TextRun &t : page.texts) texts.append(t.text);
    return texts;
}

// Returns the first match in the page's order, or nullptr. The pointer refers into page.texts, so
// it is valid only as long as the page lives unchanged. The prefix "Nombre" alone would also match
// the column header; add the number to find a row.
const TextRun *find(const PreparedPage &page, const QString &prefix)
{
    for (const TextRun &t : page.texts)
        if (t.text.startsWith(prefix)) return &t;
    return nullptr;
}

// Changes values across the page, bands, objects, font and queries, so that one lost on the way
// through the bytes shows up as a difference. Comparing the designs relies on operator==; writing
// the loaded design again and comparing bytes also catches a written field which that operator
// might pass over.
TEST(ReportDesign, BytesRoundTrip)
{
    Design d = listDesign();
    d.page.orientation = Orientation::Landscape;
    ReportObject picture;
    picture.kind = ObjectKind::Picture;
    picture.name = QStringLiteral("Logo");
    picture.dataSet = QStringLiteral("Qry");
    picture.dataField = QStringLiteral("BMP");
    picture.frame = FrameLeft | FrameBottom;
    picture.fill = 0xffc0c0c0;
    d.bands[0].objects.append(picture);
    d.bands[1].stretch = true;
    d.bands[2].objects[0].stretch = Stretch::ToBand;
    d.bands[2].objects[1].shift = Shift::WhenOverlapped;
    d.bands[2].objects[1].hAlign = HAlign::Right;
    d.bands[2].objects[1].vAlign = VAlign::Center;
    d.bands[2].objects[1].font = {QStringLiteral("Arial"), 8, true, true, true};
    // One parameter has an expression and the other none, so both forms have to survive the trip.
    d.serverQueries = {{QStringLiteral("QryPagos"),
                        {QStringLiteral("SELECT * FROM NM_VELSO"), QStringLiteral("WHERE FEC_INGR >= :P_DESDE")},
                        {{QStringLiteral("P_DESDE"), db::ftDateTime, QStringLiteral("<Qry.\"FEC\">")},
                         {QStringLiteral("P_NOMBRE"), db::ftString, QString()}}}};
    EXPECT_TRUE(hasServerQueries(d));
    const QByteArray bytes = designToBytes(d);
    const Design back = designFromBytes(bytes);
    EXPECT_TRUE(back == d);
    EXPECT_EQ(designToBytes(back), bytes);
}

// A design stored before server queries existed still opens, as a design without them.
TEST(ReportDesign, FirstVersionDesignsStillLoad)
{
    // The document has no "serverQueries" key and leaves out the page as well; missing keys must
    // not be errors. The size is asserted before bands[0] is read.
    const Design back = designFromBytes(
        "{\"format\": \"pravel-report\", \"version\": 1, \"dataSets\": [\"Qry\"], "
        "\"bands\": [{\"kind\": \"master-data\", \"name\": \"MasterData1\", \"height\": 20, \"dataSet\": \"Qry\"}]}");
    ASSERT_EQ(back.bands.size(), 1);
    EXPECT_EQ(back.bands[0].dataSet, QStringLiteral("Qry"));
    EXPECT_FALSE(hasServerQueries(back));
    EXPECT_FALSE(hasServerQueries(listDesign()));
}

// One damaged design and the exact message it must produce. Both are UTF-8 literals, and the
// message is compared as UTF-8 through toStdString(), so accents count.
struct BadDesign {
    const char *bytes;
    const char *message;
};

class MalformedDesign : public testing::TestWithParam<BadDesign> {};

// FAIL() returns from the test when the bytes are accepted. An exception of a type not derived
// from rtl::Exception is not caught here and makes the test fail too.
TEST_P(MalformedDesign, IsRefusedWithItsMessage)
{
    try {
        designFromBytes(QByteArray(GetParam().bytes));
        FAIL() << "accepted " << GetParam().bytes;
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message().toStdString(), GetParam().message);
    }
}

// The cases run from the outside in: the JSON, the format mark, the version, then single values.
// An array is valid JSON but gets the same message as broken text. Version 1.5 must be reported as
// it stands, not cut down to 1. Positions in messages count from 1, so the first band is "banda
// 1", and an object is placed by its band's name, which leaves "banda ." when the band has none.
// Several bands omit "kind" and still fail on the later value, so a missing kind is not itself an
// error.
INSTANTIATE_TEST_SUITE_P(
    ReportDesign, MalformedDesign,
    testing::Values(
        BadDesign{"", "Diseño de reporte inválido: no es un documento JSON."},
        BadDesign{"{\"format\": \"pravel-report\", \"version\": 1", "Diseño de reporte inválido: no es un documento JSON."},
        BadDesign{"[1, 2]", "Diseño de reporte inválido: no es un documento JSON."},
        BadDesign{"{\"version\": 1}", "Diseño de reporte inválido: no es un diseño de reporte."},
        BadDesign{"{\"format\": \"pravel-report\", \"version\": 7}", "Versión de diseño de reporte desconocida: 7."},
        BadDesign{"{\"format\": \"pravel-report\", \"version\": 1.5}", "Versión de diseño de reporte desconocida: 1.5."},
        BadDesign{"{\"format\": \"pravel-report\", \"version\": 1e49}", "Versión de diseño de reporte desconocida: 1e+49."},
        BadDesign{"{\"format\": \"pravel-report\", \"version\": 2, \"serverQueries\": [{\"name\": \" \"}]}",
                  "Diseño de reporte inválido: valor de \"name\" en consulta 1."},
        BadDesign{"{\"format\": \"pravel-report\", \"version\": 2, \"serverQueries\": [{\"name\": \"Q\", "
                  "\"params\": [{\"name\": \"P\", \"dataType\": \"Texto\"}]}]}",
                  "Diseño de reporte inválido: valor de \"dataType\" en consulta 1."},
        BadDesign{"{\"format\": \"pravel-report\", \"version\": 1, \"bands\": {}}",
                  "Diseño de reporte inválido: valor de \"bands\" en el reporte."},
        BadDesign{"{\"format\": \"pravel-report\", \"version\": 1, \"bands\": [{\"kind\": \"side\"}]}",
                  "Diseño de reporte inválido: valor de \"kind\" en banda 1."},
        BadDesign{"{\"format\": \"pravel-report\", \"version\": 1, \"bands\": [{\"height\": -5}]}",
                  "Diseño de reporte inválido: valor de \"height\" en banda 1."},
        BadDesign{"{\"format\": \"pravel-report\", \"version\": 1, \"bands\": [{\"name\": \"B\", \"objects\": [3]}]}",
                  "Diseño de reporte inválido: objeto 1 de la banda B."},
        BadDesign{"{\"format\": \"pravel-report\", \"version\": 1, \"page\": {\"leftMargin\": 150, \"rightMargin\": 150}}",
                  "Diseño de reporte inválido: valor de \"margin\" en la página."},
        BadDesign{"{\"format\": \"pravel-report\", \"version\": 1, \"bands\": [{\"objects\": [{\"font\": {\"size\": 0}}]}]}",
                  "Diseño de reporte inválido: valor de \"size\" en objeto 1 de la banda ."}));

// The text put into the object Nom and the complete message expected, which repeats that text
// along with the reason.
struct BadExpression {
    const char *text;
    const char *message;
};

class BadExpressionText : public testing::TestWithParam<BadExpression> {};

// The bad text replaces Nom in the master band, and one row is enough for that band to print. The
// other objects stay valid, so the message can only come from Nom.
TEST_P(BadExpressionText, IsRefusedNamingObjectAndText)
{
    Design d = listDesign();
    d.bands[2].objects[0].text = QString::fromUtf8(GetParam().text);
    Rows rows(1);
    try {
        prepare(d, rows.ds);
        FAIL() << "prepared " << GetParam().text;
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message().toStdString(), GetParam().message);
    }
}

// The handler in prepare() would answer gStNada like any other name, so its refusal shows that a
// variable must be declared in the design. ValorEscrito is unknown because nothing registers it
// here. In [Qry."NOM] the bracket lies inside the open quote, so the missing quote is reported
// rather than the bracket.
INSTANTIATE_TEST_SUITE_P(
    ReportPrepare, BadExpressionText,
    testing::Values(
        BadExpression{"[Qry.\"NOM\"", "Error en el objeto Nom, texto \"[Qry.\"NOM\"\": falta el corchete de cierre."},
        BadExpression{"[Qry.\"NOM]", "Error en el objeto Nom, texto \"[Qry.\"NOM]\": falta la comilla de cierre."},
        BadExpression{"[gStNada]", "Error en el objeto Nom, texto \"[gStNada]\": variable desconocida gStNada."},
        BadExpression{"[Otra.\"NOM\"]", "Error en el objeto Nom, texto \"[Otra.\"NOM\"]\": conjunto de datos desconocido Otra."},
        BadExpression{"[COUNT(Banda9,0)]", "Error en el objeto Nom, texto \"[COUNT(Banda9,0)]\": banda desconocida Banda9."},
        BadExpression{"[ValorEscrito(1)]", "Error en el objeto Nom, texto \"[ValorEscrito(1)]\": función desconocida ValorEscrito."},
        BadExpression{"[Qry.\"NADA\"]", "Error en el objeto Nom, texto \"[Qry.\"NADA\"]\": el campo NADA no existe en Qry."},
        BadExpression{"[1 2]", "Error en el objeto Nom, texto \"[1 2]\": texto sobrante."},
        BadExpression{"[FOO#]", "Error en el objeto Nom, texto \"[FOO#]\": palabra desconocida."}));

// Follows 70 rows over 31 + 31 + 8 lines. Each page must repeat the header, column header and
// footer, while the summary comes once, after the last row.
TEST(ReportPrepare, ColumnHeaderOnEveryPageFooterAtTheBottomSummaryOnce)
{
    Rows rows(70);
    const PreparedReport report = prepare(listDesign(), rows.ds);
    // (793.7 - 75.6 - 40 - 20 - 20) / 20 = 31 lines a page: 70 lines take 3 pages.
    ASSERT_EQ(report.pages.size(), 3);
    // The footer hangs from the bottom margin, not from the last line: 200 mm is about 755.9
    // units, less its own height of 20 gives about 735.9, even on the short third page.
    const double footerTop = mm(210 - 10) - 20;
    int lines = 0;
    for (int i = 0; i < 3; ++i) {
        const PreparedPage &page = report.pages[i];
        const QStringList texts = textsOf(page);
        // count() compares whole strings, so only the column header matches here and "Nombre 1"
        // does not.
        EXPECT_EQ(texts.count(QStringLiteral("Nombre")), 1) << "page " << i + 1;
        EXPECT_TRUE(texts.contains(QStringLiteral("Valor de gStTitulo")));
        const TextRun *footer = find(page, QStringLiteral("Página "));
        ASSERT_NE(footer, nullptr);
        // The first page already has to show "de 3", although the number of pages is known only
        // once all the rows are laid out.
        EXPECT_EQ(footer->text, QStringLiteral("Página %1 de 3").arg(i + 1));
        EXPECT_NEAR(footer->rect.top, footerTop, 0.01);
        EXPECT_EQ(find(page, QStringLiteral("Líneas")) != nullptr, i == 2);
        for (const TextRun &t : page.texts) {
            if (t.text.startsWith(QLatin1String("Nombre "))) ++lines;
            // find() returned an address inside this same list, so comparing addresses leaves out
            // the footer itself. Every other text must end above it; the 0.01 allows for rounding.
            if (&t != footer) {
                EXPECT_LE(t.rect.bottom(), footerTop + 0.01) << t.text.toStdString();
            }
        }
    }
    EXPECT_EQ(lines, 70);
    // The lines keep the dataset's order: the first line of page 2 is row 32.
    EXPECT_TRUE(textsOf(report.pages[1]).contains(QStringLiteral("Nombre 32")));
    // 0.5 + 1 + ... + 35 = 1242.5
    EXPECT_EQ(find(report.pages[2], QStringLiteral("Líneas"))->text, QStringLiteral("Líneas: 70 Suma: 1242.5"));
    EXPECT_EQ(rows.ds.RecNo(), 1) << "the cursor stays where it was";
}

// Without rows there is still one page, and COUNT and SUM print 0 rather than an empty text.
TEST(ReportPrepare, EmptyDatasetStillPrintsHeaderFooterAndSummary)
{
    Rows rows(0);
    const PreparedReport report = prepare(listDesign(), rows.ds);
    ASSERT_EQ(report.pages.size(), 1);
    const QStringList texts = textsOf(report.pages[0]);
    EXPECT_TRUE(texts.contains(QStringLiteral("Nombre")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Líneas: 0 Suma: 0")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Página 1 de 1")));
}

// Checks growth in three steps: Nom grows to fit its text, the object under it moves down by the
// same amount, and the next row starts below the taller band.
TEST(ReportPrepare, GrownTextPushesWhatIsBelowAndTheNextLine)
{
    Design d = listDesign();
    Band &master = d.bands[2];
    master.stretch = true;
    master.objects[0].stretch = Stretch::ToText;
    master.objects[0].rect.width = 60;  // the long name wraps onto several lines
    // Starts at 20, exactly where Nom ends before it grows, and ends at 30, the band's new height.
    // A row that does not grow therefore leaves no gap, which the last check relies on.
    ReportObject below = text(QStringLiteral("Below"), {0, 20, 100, 10}, QStringLiteral("debajo"));
    below.shift = Shift::WhenOverlapped;
    master.objects.append(below);
    master.height = 30;
    Rows rows(2);
    // Only the first row gets the long name; the second keeps "Nombre 2" and serves as the row
    // that must not grow.
    rows.ds.First();
    rows.ds.Edit();
    rows.ds.FieldByName(QStringLiteral("NOM"))->setAsString(QStringLiteral("Un nombre muy largo que ocupa varias líneas"));
    rows.ds.Post();
    const PreparedReport report = prepare(d, rows.ds);
    const PreparedPage &page = report.pages[0];
    const TextRun *name = find(page, QStringLiteral("Un nombre"));
    ASSERT_NE(name, nullptr);
    // More than twice the designed height of 20, so the text really wrapped instead of just
    // gaining a little room.
    EXPECT_GT(name->rect.height, 40);
    QList<const TextRun *> belows;
    for (const TextRun &t : page.texts)
        if (t.text == QLatin1String("debajo")) belows.append(&t);
    // One "debajo" for each row, in row order; the checks below index the list, so the size is
    // asserted first.
    ASSERT_EQ(belows.size(), 2);
    EXPECT_NEAR(belows[0]->rect.top, name->rect.bottom(), 0.01);
    // The second line starts below the grown first one.
    const TextRun *second = find(page, QStringLiteral("Nombre 2"));
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(second->rect.top, belows[0]->rect.bottom(), 0.01);
    // A short line keeps the band's own height.
    EXPECT_NEAR(belows[1]->rect.top, second->rect.top + 20, 0.01);
}

// COD 1, 2, 3 must give impar, par, impar, and IMP 0.5, 1, 1.5 doubled must give 1, 2, 3. A
// handler or function that saw a stale row would change those counts or values.
TEST(ReportPrepare, BeforePrintAndRegisteredFunctionsSeeTheRowBeingPrinted)
{
    Design d = listDesign();
    d.bands[2].objects[1].text = QStringLiteral("[Doble(<Qry.\"IMP\">)]");
    d.bands[2].objects.append(text(QStringLiteral("Parity"), {300, 0, 100, 20}, QString()));
    Rows rows(3);
    const PreparedReport report = prepare(d, rows.ds, [](Preparer &p) {
        // Registered as "doble" but called as "Doble" in the design: function names are matched
        // without regard to case.
        p.registerFunction(QStringLiteral("doble"), [](const rtl::VariantList &a) { return rtl::Variant(a.at(0).toDouble() * 2); });
        // Assigning e.text replaces what the object prints, and e.value reads a field of the
        // current row, so Parity needs no text of its own.
        p.OnBeforePrint = [](PrintEvent &e) {
            if (e.object.name == QLatin1String("Parity"))
                e.text = e.value(QStringLiteral("Qry"), QStringLiteral("COD")).toInt() % 2 ? QStringLiteral("impar") : QStringLiteral("par");
        };
    });
    const QStringList texts = textsOf(report.pages[0]);
    EXPECT_EQ(texts.count(QStringLiteral("impar")), 2);
    EXPECT_EQ(texts.count(QStringLiteral("par")), 1);
    for (const char *doubled : {"1", "2", "3"}) EXPECT_TRUE(texts.contains(QLatin1String(doubled))) << doubled;
}

// The 100 rows would fill 4 pages. The handler returns true while there are fewer than 2 and false
// on its second call, which must end the run with EAbort and without a third call.
TEST(ReportPrepare, ProgressCanCancel)
{
    Rows rows(100);
    int calls = 0;
    EXPECT_THROW(prepare(listDesign(), rows.ds, [&](Preparer &p) { p.OnProgress = [&](int pages) { ++calls; return pages < 2; }; }),
                 rtl::EAbort);
    EXPECT_EQ(calls, 2);
}

// The 40 rows take two pages (31 + 9), so the comparisons use index 1 and cover more than the
// first page. Comparing images also catches lost positions, fonts or lines that the texts alone
// would not show.
TEST(PreparedReportFile, SavesAndOpensAndRefusesOthers)
{
    Rows rows(40);
    const PreparedReport report = prepare(listDesign(), rows.ds);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.prp"));
    report.save(file);
    const PreparedReport back = PreparedReport::open(file);
    ASSERT_EQ(back.pages.size(), report.pages.size());
    EXPECT_EQ(textsOf(back.pages[1]), textsOf(report.pages[1]));
    EXPECT_TRUE(back.page == report.page);
    EXPECT_EQ(pageImage(back, 1), pageImage(report, 1));
    QByteArray bytes = report.toBytes();
    // Half of a valid file still starts correctly, so the refusal has to come from reading on and
    // running out of bytes, unlike the next case, which is wrong from its first byte.
    EXPECT_THROW(PreparedReport::fromBytes(bytes.left(bytes.size() / 2)), rtl::Exception);
    EXPECT_THROW(PreparedReport::fromBytes(QByteArray("not a report")), rtl::Exception);
}

// Counts of pages and items beyond what the bytes left can hold, or missing, are a damaged file:
// a few bytes must not open as millions of empty pages.
TEST(PreparedReportFile, RefusesCountsTheBytesCannotHold)
{
    // An empty report ends with its page count, so cutting that off leaves a valid start onto
    // which each case writes its own counts.
    QByteArray header = PreparedReport().toBytes();
    header.chop(int(sizeof(quint32))); // the page count
    // Appends the counts as QDataStream writes quint32, four bytes each: first the number of
    // pages, then three item counts for each page.
    const auto withCounts = [&](std::initializer_list<quint32> counts) {
        QByteArray tail;
        QDataStream s(&tail, QIODevice::WriteOnly);
        for (const quint32 count : counts) s << count;
        return header + tail;
    };
    EXPECT_THROW(PreparedReport::fromBytes(withCounts({10'000'000})), rtl::Exception);
    // One page needs three item counts and only two are there, so reading stops short.
    EXPECT_THROW(PreparedReport::fromBytes(withCounts({1, 0, 0})), rtl::Exception);
    EXPECT_THROW(PreparedReport::fromBytes(withCounts({1, 0, 0, 1'000'000})), rtl::Exception);
    // The accepted case shows that the refusals above are not caused by the header: two pages with
    // three zero counts each are complete, though empty.
    EXPECT_EQ(PreparedReport::fromBytes(withCounts({2, 0, 0, 0, 0, 0, 0})).pages.size(), 2);
}

TEST(PainterRenderer, PageImageShowsTheTexts)
{
    Rows rows(3);
    const PreparedReport report = prepare(listDesign(), rows.ds);
    const QImage image = pageImage(report, 0, 96);
    // At 96 dots per inch a pixel equals one layout unit, so 148 by 210 mm gives 559 by 794
    // pixels.
    EXPECT_EQ(image.size(), QSize(qRound(mm(148)), qRound(mm(210))));
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    // A loose lower bound, because the exact number of dark pixels depends on the fonts installed;
    // a blank page would give 0.
    EXPECT_GT(dark, 200);
}

// Every way of printing starts the print dialog on the report's own paper and all its pages.
TEST(PainterRenderer, PrinterStartsOnTheReportsPaper)
{
    Rows rows(60);
    Design design = listDesign();
    design.page.orientation = Orientation::Landscape;
    const PreparedReport report = prepare(design, rows.ds);
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, report);
    const QSizeF paper = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    // The shorter and longer sides are compared so that the check does not depend on which one the
    // page size calls its width; the orientation is checked separately. One millimetre of
    // tolerance allows for rounding of the paper size.
    EXPECT_NEAR(std::min(paper.width(), paper.height()), 148, 1);
    EXPECT_NEAR(std::max(paper.width(), paper.height()), 210, 1);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // Printer pages count from 1, unlike the index given to pageImage, so the range ends at the
    // number of pages. The 60 rows need more than one page, which keeps this from passing with a
    // range of 1 to 1.
    EXPECT_EQ(printer.fromPage(), 1);
    EXPECT_EQ(printer.toPage(), int(report.pages.size()));
    EXPECT_GT(report.pages.size(), 1);
}

} // namespace
