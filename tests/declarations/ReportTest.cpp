// The declaration report from the real server's demo data, written as PDF and read back by
// poppler's pdftotext and pdfinfo, as a user's PDF reader would see it.
#include "declarations/DtmNmVelso.h"
#include "declarations/FrxRNmVelso.h"

#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/Field.h"
#include "reports/Report.h"
#include "reports/engine/PainterRenderer.h"
#include "rtl/Application.h"
#include "rtl/SessionGlobals.h"
#include "support/ModuleConnection.h"
#include "support/TestServer.h"
#include "uisupport/Screenshot.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using declarations::TDtmNmVelso;
using rtl::Variant;
using rtl::VariantList;
namespace engine = reports::engine;

// Written with the hyphens they are printed with. expectHeaderAndFooter splits the titles at
// blanks and hyphens, so "Presentac-ión" is looked for as "Presentac" and "ión".
const QStringList columnTitles{
    QStringLiteral("Nombres y Apellidos del Obligado"), QStringLiteral("DNI"), QStringLiteral("Cargo, Función o Labor"),
    QStringLiteral("Oportunidad Entrega"), QStringLiteral("Fecha que Asume"),
    QStringLiteral("Oportunidad de Presentación de la Sección 1 - CGR"),
    QStringLiteral("15 días útiles a partir de la fecha que asume"), QStringLiteral("Fecha de Registro en la CGR"),
    QStringLiteral("Fecha de Entrega fisico en RRHH"),
    QStringLiteral("Fechas que RRHH tiene para entregar el físico de la DDJJ a CGR"),
    QStringLiteral("Presentac-ión a la Contralorí-a"), QStringLiteral("Presentac-ión al Peruano"), QStringLiteral("Desde"),
    QStringLiteral("Hasta")};
const QStringList groupTitles{QStringLiteral("IDENTIFICACIÓN DE LOS OBLIGADOS Y OPORTUNIDAD DE PRESENTACIÓN"),
                              QStringLiteral("CRONOGRAMA MONITOREO PARA EL OBLIGADO"),
                              QStringLiteral("CRONOGRAMA DE MONITOREO PARA RRHH")};

// Runs a command line tool and returns its standard output. A tool that does not start, takes over
// 60 seconds or exits with a code other than 0 gives an empty string, so the failure shows up in
// the caller's expectations.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Words with single blanks: titles wrapped over lines or columns come back in pieces, so the
// tests look for each one as the words of one page, in order.
QString words(const QString &text) { return text.simplified(); }

// x and y are the left and top edges in points, with y growing down the page.
struct Word {
    double x, y;
    QString text;
};

struct Pdf {
    QString layout;          // pdftotext -layout of the whole file
    QStringList pages;       // the same, page by page
    QString info;            // pdfinfo
    QList<Word> words;       // pdftotext -bbox: every word with its position
};

// The words of the detail line that holds key (a cell of one line), left to right: a cell
// wrapped over two lines still lies within the line's 7 mm (about 20 points).
QStringList lineCells(const Pdf &pdf, const QString &key)
{
    // Takes the first word equal to key in the whole file, so key must be a text that stands in
    // one line only, such as an identity number.
    const auto found = std::find_if(pdf.words.begin(), pdf.words.end(), [&](const Word &w) { return w.text == key; });
    if (found == pdf.words.end()) return {};
    // Lines are about 19.8 points apart. A reach of 9.5 either way is just under half of that, so
    // a word at the key's height in the next line is left out.
    QList<Word> line;
    for (const Word &w : pdf.words)
        if (std::abs(w.y - found->y) < 9.5) line.append(w);
    // Stable, so words with the same x, one under the other in a wrapped cell, keep the order in
    // which pdftotext gave them.
    std::stable_sort(line.begin(), line.end(), [](const Word &a, const Word &b) { return a.x < b.x; });
    QStringList texts;
    for (const Word &w : line) texts.append(w.text);
    return texts;
}

// The first words of the cells stand left to right in this order; the other words are there too.
void expectCells(const QStringList &line, std::initializer_list<const char *> inOrder,
                 std::initializer_list<const char *> alsoThere)
{
    // A missing word has index -1 and so fails even as the first one. It also sets previous back
    // to -1, so the next word is then checked for presence alone.
    int previous = -1;
    for (const char *cell : inOrder) {
        const int at = int(line.indexOf(QString::fromUtf8(cell)));
        EXPECT_GT(at, previous) << cell << " in " << line.join(u'|').toStdString();
        previous = at;
    }
    for (const char *word : alsoThere) EXPECT_TRUE(line.contains(QString::fromUtf8(word))) << word;
}

class DeclarationReport : public testing::Test {
protected:
    // One server for the suite. The 200 generated declarations join the two demo rows of company
    // 1, which gives the 202 that the long report expects.
    static void SetUpTestSuite() { server = new testsupport::TestServer({QStringLiteral("--generate-declarations"), QStringLiteral("200")}); }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        // Comes first because the connection below is made through the server. Each test gets its
        // own connection and module.
        PRAVEL_REQUIRE_SERVER(server);
        connection = testsupport::connectModule(*server);
        ASSERT_NE(connection, nullptr);
        rtl::Session().gStCodUsua = QStringLiteral("ADMIN");
        dm = std::make_unique<TDtmNmVelso>();
        dm->setRemoteServer(connection.get());
    }

    // The company's declarations as the window lists them, with its header record.
    void openCompany(int company, const QString &where = QString())
    {
        // The company is set on both sides, in Tag for the client and through AsignaEmpresa for
        // the server, before either data set is opened.
        rtl::Application::instance().Tag = company;
        VariantList args{Variant(VariantList{company})};
        connection->AppServer().Call(QStringLiteral("AsignaEmpresa"), args);
        data::SClientDataSet &velso = *dm->QryNmVelso;
        // Closed first so that Open fetches again for the company just assigned, even when the
        // data set was open before.
        velso.Close();
        // An empty where leaves a filter that is already set in place; the tests rely on SetUp
        // giving them a new module.
        if (!where.isEmpty()) velso.setFilter(where), velso.setFiltered(true);
        velso.Open();
        data::SClientDataSet &header = *dm->QryGnEmpre2;
        header.Close();
        // The parameter is read when the data set opens, so it is set between Close and Open.
        header.Params().ParamByName(QStringLiteral("PSM_COD_EMPR")).setValue(Variant(company));
        header.Open();
    }

    Pdf writeAndRead()
    {
        const QString file = folder.filePath(QStringLiteral("declaraciones.pdf"));
        engine::writePdf(dm->frxRNmVelso->PrepareReport(), file);
        // Keeps a copy for looking at, since folder is deleted with the test. QFile::copy does not
        // overwrite, so a file already at that path stays as it is.
        if (qEnvironmentVariableIsSet("KEEP_PDF")) QFile::copy(file, qEnvironmentVariable("KEEP_PDF"));
        Pdf pdf;
        pdf.layout = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        // pdftotext ends each page with a form feed, so 11 pages split into 12 pieces, and the
        // empty last one is dropped below.
        pdf.pages = pdf.layout.split(QLatin1Char('\f'));
        if (!pdf.pages.isEmpty() && pdf.pages.last().trimmed().isEmpty()) pdf.pages.removeLast();
        pdf.info = run(QStringLiteral("pdfinfo"), {file});
        // Captures xMin, yMin and the text of each word element. The text stays as the XML has it,
        // with an ampersand still written as an entity.
        static const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
        const QString boxes = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
        for (const auto &m : word.globalMatch(boxes))
            pdf.words.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
        return pdf;
    }

    static int pageCount(const Pdf &pdf)
    {
        // Without a match the capture is empty and the result 0, so a failed pdfinfo shows up as a
        // wrong page count.
        return QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(pdf.info).captured(1).toInt();
    }

    static void expectHeaderAndFooter(const QString &page, const QString &company)
    {
        // Blanks and line breaks are reduced to single blanks first, because -layout pads the text
        // to imitate the columns.
        const QString text = words(page);
        for (const QString &expected : QStringList{company, QStringLiteral("Nómina - Información de Declaraciones Juradas"),
                                                   QStringLiteral("Reporte Información de Declaraciones Juradas"),
                                                   QStringLiteral("Fecha: "), QStringLiteral("Hora: "),
                                                   QStringLiteral("Pravel: KNmVelso"), QStringLiteral("Usuario: ADMIN"),
                                                   QStringLiteral("Pravel by Vindara"), QStringLiteral("Zubrit")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
        // Titles wrap inside their boxes (also after their hyphens): each piece of every title is there.
        for (const QString &title : groupTitles + columnTitles)
            for (const QString &word : title.split(QRegularExpression(QStringLiteral("[ -]")), Qt::SkipEmptyParts))
                EXPECT_TRUE(text.contains(word)) << word.toStdString() << " of " << title.toStdString();
    }

    static inline testsupport::TestServer *server = nullptr;
    // Declared before dm and so destroyed after it: dm holds a plain pointer to this connection.
    std::unique_ptr<data::SDCOMConnection> connection;
    std::unique_ptr<TDtmNmVelso> dm;
    QTemporaryDir folder;
};

TEST_F(DeclarationReport, DemoDeclarationsOnLetterLandscape)
{
    // Picks the two demo rows out of the 202 of company 1, so that the page's contents are known
    // in full.
    openCompany(1, QStringLiteral("ACT_USUA = 'DEMO'"));
    ASSERT_EQ(dm->QryNmVelso->RecordCount(), 2);
    const Pdf pdf = writeAndRead();
    // 11 by 8.5 inches at 72 points to the inch.
    EXPECT_TRUE(pdf.info.contains(QStringLiteral("Page size:       792 x 612 pts"))) << pdf.info.toStdString();
    ASSERT_EQ(pageCount(pdf), 1);
    // Arial is Liberation Sans, embedded: every font line says "yes" under "emb".
    const QStringList fonts = run(QStringLiteral("pdffonts"), {folder.filePath(QStringLiteral("declaraciones.pdf"))})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    // run gives an empty string when pdffonts fails, and the loop below would then pass without
    // checking a single font. The two lines dropped above are the table's heading and its rule.
    EXPECT_FALSE(fonts.isEmpty());
    for (const QString &font : fonts) {
        EXPECT_TRUE(font.startsWith(QLatin1String("LiberationSans"))) << font.toStdString();
        EXPECT_TRUE(font.contains(QRegularExpression(QStringLiteral("Identity-H\\s+yes")))) << font.toStdString();
    }
    expectHeaderAndFooter(pdf.pages[0], QStringLiteral("Minera Andina S.A."));
    EXPECT_TRUE(words(pdf.pages[0]).contains(QStringLiteral("NIT: 20100047218")));
    EXPECT_TRUE(words(pdf.pages[0]).contains(QStringLiteral("Página: 1")));
    // Each line's cells in the order of the columns; names and posts wrap inside their cells.
    expectCells(lineCells(pdf, QStringLiteral("10456789")),
                {"Carlos", "10456789", "Gerente", "Inicio", "01/03/2024", "04/03/2024", "21/03/2024"},
                {"Alberto", "Quispe", "Mamani", "General"});
    expectCells(lineCells(pdf, QStringLiteral("20567891")),
                {"María", "20567891", "Jefe", "Periódica", "03/06/2024", "04/06/2024", "24/06/2024"},
                {"Elena", "Rodríguez", "Huamán", "Recursos", "Humanos"});
    EXPECT_TRUE(words(pdf.pages[0]).contains(QStringLiteral("Número de Registros de Detalle: 2")));
}

TEST_F(DeclarationReport, TwoHundredDeclarationsOverElevenPages)
{
    openCompany(1);
    ASSERT_EQ(dm->QryNmVelso->RecordCount(), 202);
    // Preparing the report walks through the same data set the window shows, so the cursor must be
    // back on its row afterwards.
    const int cursor = dm->QryNmVelso->RecNo();
    const Pdf pdf = writeAndRead();
    EXPECT_EQ(dm->QryNmVelso->RecNo(), cursor);
    // 19 lines of 7 mm between the header and the footer of each page.
    ASSERT_EQ(pageCount(pdf), 11);
    ASSERT_EQ(pdf.pages.size(), 11);
    // Adds up the identity numbers of all pages, which shows that no line is lost or printed twice
    // at a page break.
    int lines = 0;
    for (int i = 0; i < 11; ++i) {
        expectHeaderAndFooter(pdf.pages[i], QStringLiteral("Minera Andina S.A."));
        EXPECT_TRUE(words(pdf.pages[i]).contains(QStringLiteral("Página: %1").arg(i + 1)));
        // One identity number (eight digits) a line.
        const int onPage = int(pdf.pages[i].count(QRegularExpression(QStringLiteral("(?<!\\d)\\d{8}(?!\\d)"))));
        // Ten pages of 19 lines make 190 and leave 12 for the last. The pattern takes runs of
        // exactly eight digits, so neither dates nor the eleven digits of the NIT are counted.
        EXPECT_EQ(onPage, i < 10 ? 19 : 12) << "page " << i + 1;
        lines += onPage;
        // The record count belongs to the end of the report, so it must be on the last page and
        // missing from the others.
        EXPECT_EQ(words(pdf.pages[i]).contains(QStringLiteral("Número de Registros de Detalle")), i == 10);
    }
    EXPECT_EQ(lines, 202);
    // Prepared again because writeAndRead hands back what was read from the PDF and not the report
    // itself.
    const engine::PreparedReport report = dm->frxRNmVelso->PrepareReport();
    // Pages are indexed from 0, while the picture files are numbered from 1. An empty result from
    // saveScreenshot counts as a failure.
    for (int page : {0, 1})
        EXPECT_FALSE(uisupport::saveScreenshot(engine::pageImage(report, page, 120),
                                               QStringLiteral("declaration-report-page%1").arg(page + 1)).isEmpty());
    EXPECT_TRUE(words(pdf.pages[10]).contains(QStringLiteral("Número de Registros de Detalle: 202")));
}

TEST_F(DeclarationReport, CompanyWithoutLogoOrDeclarations)
{
    openCompany(2);
    ASSERT_EQ(dm->QryNmVelso->RecordCount(), 2);
    // Company 2 has two declarations. No row has company 0, so this filter hides both while the
    // header record stays open and still supplies the company's name.
    dm->QryNmVelso->setFilter(QStringLiteral("COD_EMPR = 0"));
    dm->QryNmVelso->setFiltered(true);
    ASSERT_EQ(dm->QryNmVelso->RecordCount(), 0);
    const engine::PreparedReport report = dm->frxRNmVelso->PrepareReport();
    // A report without rows still has one page, with its titles, its footer and a record count of
    // 0.
    ASSERT_EQ(report.pages.size(), 1);
    EXPECT_TRUE(report.pages[0].pictures.empty()) << "an empty picture area";
    const Pdf pdf = writeAndRead();
    ASSERT_EQ(pageCount(pdf), 1);
    expectHeaderAndFooter(pdf.pages[0], QStringLiteral("Servicios del Pacífico S.A.C."));
    EXPECT_TRUE(words(pdf.pages[0]).contains(QStringLiteral("Número de Registros de Detalle: 0")));
}

TEST_F(DeclarationReport, LogoOfTheCompanyPrints)
{
    openCompany(1, QStringLiteral("ACT_USUA = 'DEMO'"));
    const engine::PreparedReport report = dm->frxRNmVelso->PrepareReport();
    // An assertion, as the next line reads the first picture. The logo is checked in the prepared
    // report, where its size in pixels can be compared directly.
    ASSERT_EQ(report.pages[0].pictures.size(), 1u);
    EXPECT_EQ(report.pages[0].pictures[0].image.size(), QSize(160, 100));
}

struct Occasion {
    const char *code;
    const char *words;
};

// Kept apart from the DeclarationReport fixture: turning a code into words needs no server, so
// these cases also run where none can be started.
class OccasionCell : public testing::TestWithParam<Occasion> {};

// An unknown code prints nothing rather than the word of the line before.
TEST_P(OccasionCell, InWords) { EXPECT_EQ(declarations::OcasionEnPalabras(QLatin1String(GetParam().code)), QString::fromUtf8(GetParam().words)); }

INSTANTIATE_TEST_SUITE_P(DeclarationReport, OccasionCell,
                         testing::Values(Occasion{"I", "Inicio"}, Occasion{"P", "Periódica"}, Occasion{"C", "Cese"},
                                         Occasion{"X", ""}, Occasion{"", ""}));

// Needs no server either. The session and the application object are global and keep these values
// afterwards, so the DeclarationReport tests set the user and the company again for themselves.
TEST(DeclarationReportVariables, AnswerAsTheModuleDefinesThem)
{
    rtl::Session().gStDateFormat = QStringLiteral("dd/mm/yyyy");
    rtl::Session().gStCodUsua = QStringLiteral("SUPERV");
    rtl::Application::instance().Tag = 2;
    EXPECT_EQ(declarations::frxRNmVelsoGetValue(QStringLiteral("gStDateFormat")), Variant(QStringLiteral("dd/mm/yyyy")));
    // The company number comes from the application's Tag and is expected as a number, not as
    // text.
    EXPECT_EQ(declarations::frxRNmVelsoGetValue(QStringLiteral("gSmCodEmpr")), Variant(2));
    EXPECT_EQ(declarations::frxRNmVelsoGetValue(QStringLiteral("gStCodUsua")), Variant(QStringLiteral("SUPERV")));
    // The one value not prepared above: the program name is fixed and does not depend on the
    // session.
    EXPECT_EQ(declarations::frxRNmVelsoGetValue(QStringLiteral("gStNomProg")), Variant(QStringLiteral("KNmVelso")));
}

} // namespace
