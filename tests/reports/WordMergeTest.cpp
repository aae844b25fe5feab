// The merge data file, the stored field lists, the default names and the blank template.
#include "reports/WordMerge.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "dialogs/FrmProceso.h"
#include "rtl/Exception.h"
#include "reports/DocxWriter.h"
#include "reports/WordMerges.h"
#include "uisupport/RecordingDesktop.h"
#include "uisupport/ScriptedDialogs.h"

#include "ReadDocx.h"

#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reports;

namespace {

// Runs the mail merge functions on a small employee data set in memory and compares the files they
// leave in a temporary folder. The fixture holds the shared inputs: codes picks the columns,
// titles heads them, and progreso is the progress window through which a run reports and can be
// stopped. Questions to the user are answered through uisupport::dialogs(), and the answer has to
// be given before the call that asks. Refusals arrive as rtl::Exception, so the tests compare the
// message text as well as the state of the files.
class WordMergeTest : public testing::Test {
protected:
    // The field definitions must be complete before CreateDataSet, and the display labels come
    // after it because they are set on the fields it creates. COD_EMPL gets no label since no test
    // exports it.
    void SetUp() override
    {
        rows.FieldDefs().Add(QStringLiteral("COD_EMPL"), db::ftInteger);
        rows.FieldDefs().Add(QStringLiteral("NOM_EMPL"), db::ftString, 40);
        rows.FieldDefs().Add(QStringLiteral("CAR_EMPL"), db::ftString, 40);
        rows.CreateDataSet();
        rows.FieldByName(QStringLiteral("NOM_EMPL"))->setDisplayLabel(QStringLiteral("Nombre"));
        rows.FieldByName(QStringLiteral("CAR_EMPL"))->setDisplayLabel(QStringLiteral("Cargo"));
    }

    // Record i holds the number i and the name "Empleado i", so a test can tell from a line of
    // output which row it came from.
    void addRows(int count)
    {
        for (int i = 1; i <= count; ++i)
            rows.AppendRecord({i, QStringLiteral("Empleado %1").arg(i), QStringLiteral("Analista")});
    }

    // Reads without text translation, so the \r\n line ends reach the comparison as written. A
    // file that does not exist gives an empty array, the same as an empty file.
    QByteArray contents(const QString &file)
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    // Declared before file, whose initializer asks it for a path. The folder and what the test
    // wrote there go away when the fixture is destroyed.
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("CW_Data01_FrmNmVelso.txt"));
    db::ClientDataSet rows;
    dialogs::TFrmProceso progreso;
    // Goes with titles index by index: the code at position i is printed under the title at
    // position i.
    const QStringList codes{QStringLiteral("NOM_EMPL"), QStringLiteral("CAR_EMPL")};
    const QStringList titles{QStringLiteral("Nombre"), QStringLiteral("Cargo")};
};

// The numbers already in use, followed by the three names expected for the next definition.
struct Names {
    QList<int> saved;
    const char *name, *data, *plan;
};

class DefaultNames : public testing::TestWithParam<Names> {};

TEST_P(DefaultNames, FirstFreeNumberFromCountPlusOne)
{
    const MergeNames names = NombresPorDefecto(GetParam().saved, QStringLiteral("FrmNmVelso"));
    EXPECT_EQ(names.Nombre, QString::fromUtf8(GetParam().name));
    EXPECT_EQ(names.ArchivoDatos, QString::fromUtf8(GetParam().data));
    EXPECT_EQ(names.ArchivoPlantilla, QString::fromUtf8(GetParam().plan));
}

// The search starts at the count plus one and goes up while the number is taken. With {1, 3} it
// starts at 3, finds it used and gives 4, so the gap at 2 is not filled; with {3} it starts at 2,
// which is free. The file names pad the number to two digits, the visible name does not.
INSTANTIATE_TEST_SUITE_P(WordMerge, DefaultNames, testing::Values(
    Names{{}, "Combinación Word 1", "CW_Data01_FrmNmVelso.txt", "CW_Plan01_FrmNmVelso.docx"},
    Names{{1, 2}, "Combinación Word 3", "CW_Data03_FrmNmVelso.txt", "CW_Plan03_FrmNmVelso.docx"},
    Names{{1, 3}, "Combinación Word 4", "CW_Data04_FrmNmVelso.txt", "CW_Plan04_FrmNmVelso.docx"},
    Names{{3}, "Combinación Word 2", "CW_Data02_FrmNmVelso.txt", "CW_Plan02_FrmNmVelso.docx"}));

TEST_F(WordMergeTest, DataFileHoldsTitlesAndRowsEachValueFollowedByATab)
{
    rows.AppendRecord({7, QStringLiteral("Ana Pérez"), QStringLiteral("Jefe de Área")});
    ASSERT_TRUE(GenerarArchivoPlano(file, codes, titles, &rows, progreso));
    // The accented letters are spelled as UTF-8 bytes, and the file has no byte order mark before
    // the title. A hex escape takes in every hex digit that follows it, which works here because
    // the next letter is an r; before a letter from a to f the literal would have to be split.
    EXPECT_EQ(contents(file), QByteArray("Nombre\tCargo\t\r\nAna P\xC3\xA9rez\tJefe de \xC3\x81rea\t\r\n"));
    EXPECT_EQ(rows.RecNo(), 1);
    EXPECT_EQ(progreso.LblContador->text(), "1 de 1");
}

TEST_F(WordMergeTest, NoToTheOverwriteQuestionKeepsTheFile)
{
    addRows(2);
    QFile old(file);
    old.open(QIODevice::WriteOnly);
    old.write("anterior\r\n");
    // Closing flushes the old text to disk, so that the later comparison reads what was really
    // there before the question.
    old.close();
    uisupport::dialogs().answer(ui::mrNo, QStringLiteral("Desea Sobreescribir el Archivo de Datos Existente?"));
    EXPECT_FALSE(GenerarArchivoPlano(file, codes, titles, &rows, progreso));
    EXPECT_EQ(contents(file), QByteArray("anterior\r\n"));
    // The same call again with a yes: now the old line must be gone and the title must be the
    // first thing in the file.
    uisupport::dialogs().answer(ui::mrYes);
    EXPECT_TRUE(GenerarArchivoPlano(file, codes, titles, &rows, progreso));
    EXPECT_TRUE(contents(file).startsWith("Nombre\tCargo\t\r\nEmpleado 1\tAnalista\t\r\n"));
}

// A stopped run still counts as done: the call returns true, keeps the rows written so far and
// puts the data set back on its first record.
TEST_F(WordMergeTest, StoppingAfterTenOfFiftyRowsWritesTheTitleAndTenRows)
{
    addRows(50);
    // The click happens inside the run, at the moment the bar reaches 10. The bar counts rows and
    // not percent: 10 percent of 50 would leave five rows, while ten are expected.
    QObject::connect(progreso.PgbProceso, &QProgressBar::valueChanged, &progreso, [this](int value) {
        if (value == 10)
            progreso.BtnDetener->click();
    });
    ASSERT_TRUE(GenerarArchivoPlano(file, codes, titles, &rows, progreso));
    const QList<QByteArray> lines = contents(file).split('\n');
    ASSERT_EQ(lines.size(), 12); // the last line end leaves an empty piece
    // Index 0 is the title, so index 10 is the tenth row. Splitting at \n leaves the \r at the end
    // of the piece.
    EXPECT_EQ(lines[10], "Empleado 10\tAnalista\t\r");
    EXPECT_EQ(rows.RecNo(), 1);
}

TEST_F(WordMergeTest, StoredListWithATrailingCommaOrAnUnknownNameGivesTheKnownFields)
{
    QStringList names, labels;
    // The text splits into four pieces. NO_EXISTE is not a field of rows and the piece after the
    // last comma is empty; both are dropped, and the labels come from the display labels set in
    // SetUp.
    GenerarListas(names, labels, QStringLiteral("NOM_EMPL, NO_EXISTE,CAR_EMPL,"), rows);
    EXPECT_EQ(names, codes);
    EXPECT_EQ(labels, titles);
}

TEST_F(WordMergeTest, MissingDataSetIsRefused)
{
    // FAIL is reached only if nothing is thrown. An exception of another type is not caught here
    // and fails the test through the framework.
    try {
        GenerarArchivoPlano(file, codes, titles, nullptr, progreso);
        FAIL();
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), "No Ha Sido Asignado SQL Interno.");
    }
}

TEST_F(WordMergeTest, TemplateIsWrittenOnlyWhenMissing)
{
    const QString plan = dir.filePath(QStringLiteral("CW_Plan01_FrmNmVelso.docx"));
    CrearPlantilla(plan);
    // A .docx file is a ZIP archive, and those begin with the letters PK.
    EXPECT_TRUE(contents(plan).startsWith("PK"));
    QFile edited(plan);
    // WriteOnly truncates the file, so it then holds just this text, and a second CrearPlantilla
    // that wrote anything would show.
    edited.open(QIODevice::WriteOnly);
    edited.write("editado");
    edited.close();
    CrearPlantilla(plan);
    EXPECT_EQ(contents(plan), "editado");
}

} // namespace

namespace {

// The checks have an order: first the template, then the data file. With neither file present the
// message is about the template, and only after CrearPlantilla does the one about the data file
// appear.
TEST_F(WordMergeTest, RunningASavedDefinitionNeedsBothFilesThenRewritesTheDataAndOpensTheTemplate)
{
    uisupport::RecordingDesktop desktop;
    rows.AppendRecord({7, QStringLiteral("Ana"), QStringLiteral("Jefe")});
    reports::WordMergeDefinition definition{1, QStringLiteral("C"), dir.filePath(QStringLiteral("p.docx")), file,
                                            QStringLiteral("CAR_EMPL,NO_EXISTE,")};
    // Turns the outcome into a string that can be compared: the message of the exception, or an
    // empty string when the definition opened.
    const auto messageOf = [&] {
        try {
            AbrirCombinacion(definition, &rows, progreso);
        } catch (const rtl::Exception &e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(messageOf(), "Archivo de Plantilla de Word " + definition.RutaPlantilla + " no Encontrato.");
    CrearPlantilla(definition.RutaPlantilla);
    EXPECT_EQ(messageOf(), "Archivo de Datos para Combinación " + file + " no Encontrato.");
    // An empty file is enough, because only its existence is checked before it is rewritten. That
    // it exists is also why the overwrite question comes up.
    QFile old(file);
    old.open(QIODevice::WriteOnly);
    old.close();
    uisupport::dialogs().answer(ui::mrYes, QStringLiteral("Desea Sobreescribir el Archivo de Datos Existente?"));
    EXPECT_EQ(messageOf(), QString());
    EXPECT_EQ(contents(file), QByteArray("Cargo\t\r\nJefe\t\r\n"));
    // One start after three calls, so the two refused ones opened nothing.
    ASSERT_EQ(desktop.started.size(), 1);
    EXPECT_EQ(desktop.started[0].arguments.last(), definition.RutaPlantilla);
}

} // namespace

namespace {

TEST_F(WordMergeTest, MergedDocumentHoldsOnePagePerRowWithItsValues)
{
    const QString plan = dir.filePath(QStringLiteral("p.docx"));
    reports::DocxWriter letter;
    letter.AddParagraph(QStringLiteral("Estimado «Nombre»:"));
    letter.AddParagraph(QStringLiteral("Su cargo es «Cargo»."));
    letter.Save(plan);
    addRows(3);
    const QString out = dir.filePath(QStringLiteral("combinado.docx"));
    // Three rows of two paragraphs plus an empty paragraph between pages give 3 * 2 + 2 = 8; none
    // follows the last page.
    CombinarDocumento(plan, out, codes, titles, rows);
    EXPECT_EQ(reports::DocxParagraphs(out),
              (QStringList{"Estimado Empleado 1:", "Su cargo es Analista.", "", "Estimado Empleado 2:",
                           "Su cargo es Analista.", "", "Estimado Empleado 3:", "Su cargo es Analista."}));
    // The writer keeps its earlier paragraphs, so the template is saved again with one more.
    // Nombre is known, so the refusal must name Sueldo alone.
    letter.AddParagraph(QStringLiteral("«Sueldo» y «Nombre»"));
    letter.Save(plan);
    try {
        CombinarDocumento(plan, out, codes, titles, rows);
        ADD_FAILURE() << "merged with an unknown field";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Campos de la plantilla que la combinación no tiene: Sueldo"));
    }
}

TEST_F(WordMergeTest, MergedDocumentKeepsTheTemplatesFormattingAndFillsMergeFields)
{
    const QString plan = dir.filePath(QStringLiteral("carta.docx"));
    testsupport::runPython(PRAVEL_MAKE_LETTER, plan);
    addRows(2);
    const QString out = dir.filePath(QStringLiteral("combinado.docx"));
    CombinarDocumento(plan, out, codes, titles, rows);
    const QJsonObject doc = testsupport::readDocx(out);
    // Two copies of three paragraphs with the break between them: index 3 is the break, and the
    // second copy starts at 4. The checks below look at that second copy, where lost formatting
    // would show.
    EXPECT_EQ(doc["paragraphs"].toVariant().toStringList(),
              (QStringList{"Estimado Empleado 1:", "Su cargo es Analista.", "Otra vez: Empleado 1", "\n",
                           "Estimado Empleado 2:", "Su cargo es Analista.", "Otra vez: Empleado 2"}));
    EXPECT_EQ(doc["breaks"].toInt(), 1);
    EXPECT_EQ(doc["styles"].toArray().at(4).toString(), QStringLiteral("Title"));
    EXPECT_TRUE(doc["centred"].toArray().at(4).toBool());
    // The value takes the formatting of the run where its label or field result starts.
    const auto run = [&doc](int paragraph, int run) {
        // Gives one run as compact JSON, its text followed by three formatting flags, so that a
        // single string comparison covers both.
        return QJsonDocument(doc["runs"].toArray().at(paragraph).toArray().at(run).toArray()).toJson(QJsonDocument::Compact);
    };
    EXPECT_EQ(run(4, 1), R"(["Empleado 2",true,false,false])");
    EXPECT_EQ(run(4, 0), R"(["Estimado ",false,false,false])");
    EXPECT_EQ(run(5, 1), R"(["Analista",false,true,false])");
    EXPECT_EQ(run(6, 1), R"(["Empleado 2",false,false,true])");
    EXPECT_EQ(doc["margins"].toArray(), QJsonArray({31.8, 31.8, 25.4, 25.4}));
    // Markup-compatibility prefixes the template declares stay declared, or Word refuses the file.
    const QByteArray xml = reports::DocxDocumentXml(out);
    // Cuts out the start tag of the root element and counts the declaration there. One means it
    // was neither lost nor repeated when the pages were put together.
    EXPECT_EQ(xml.left(xml.indexOf('>', xml.indexOf("<w:document"))).count("xmlns:w14="), 1);
}

} // namespace
