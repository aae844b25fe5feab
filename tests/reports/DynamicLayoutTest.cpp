// The generated layout of a dynamic report: orientation and equal columns by field count, the
// field limit, and a prepared report printing its title, rows and an amount in words.
#include "reports/DynamicLayout.h"
#include "reports/MontoEscrito.h"
#include "reports/Report.h"

#include "db/ClientDataSet.h"
#include "rtl/Exception.h"

#include <gtest/gtest.h>

namespace {

using namespace reports;
using namespace reports::engine;

// Captions and field names differ, Campo 1 against cam_1, so a test can see which of the two ends
// up in the title and which in the value.
QList<ChosenField> fields(int count)
{
    QList<ChosenField> list;
    for (int i = 1; i <= count; ++i) list.append({QStringLiteral("Campo %1").arg(i), QStringLiteral("cam_%1").arg(i)});
    return list;
}

// Gives the error text, or an empty string when the layout accepts the fields; the layout itself
// is dropped.
QString messageOf(const QList<ChosenField> &chosen)
{
    try {
        DynamicLayout(chosen);
    } catch (const rtl::Exception &e) {
        return e.message();
    }
    return {};
}

struct Columns {
    int fields;
    Orientation orientation;
};

class DynamicColumns : public testing::TestWithParam<Columns> {};

TEST_P(DynamicColumns, OrientationAndEqualWidths)
{
    const Design d = DynamicLayout(fields(GetParam().fields));
    EXPECT_EQ(d.page.orientation, GetParam().orientation);
    EXPECT_EQ(d.dataSets, (QStringList{QStringLiteral("QryGnEmpre"), QStringLiteral("QryDatos")}));
    const Band &titles = *d.band(BandKind::ColumnHeader);
    const Band &data = *d.band(BandKind::MasterData);
    EXPECT_EQ(data.dataSet, QStringLiteral("QryDatos"));
    EXPECT_TRUE(titles.stretch && data.stretch);
    // Asserted, not just expected, because the loop below indexes both lists by field count.
    ASSERT_EQ(data.objects.size(), GetParam().fields);
    ASSERT_EQ(titles.objects.size(), GetParam().fields + 1);  // the silver bar comes first
    // The columns share the printable width without gaps: column i starts at i times the width, so
    // with 10 fields each takes a tenth of it.
    const double width = d.page.printableWidth() / GetParam().fields;
    for (int i = 0; i < GetParam().fields; ++i) {
        const ReportObject &title = titles.objects[i + 1];
        const ReportObject &value = data.objects[i];
        EXPECT_DOUBLE_EQ(title.rect.left, i * width);
        EXPECT_DOUBLE_EQ(value.rect.width, width);
        EXPECT_EQ(title.text, QStringLiteral("Campo %1").arg(i + 1));
        EXPECT_TRUE(title.font.bold);
        EXPECT_EQ(title.hAlign, HAlign::Center);
        // The field name is raised to capitals, cam_1 to CAM_1, and quoted inside the brackets of
        // a report expression.
        EXPECT_EQ(value.text, QStringLiteral("[QryDatos.\"CAM_%1\"]").arg(i + 1));
        EXPECT_FALSE(value.font.bold);
        EXPECT_EQ(value.hAlign, HAlign::Justify);
        EXPECT_EQ(value.font.family, QStringLiteral("Arial"));
    }
    EXPECT_EQ(designFromBytes(designToBytes(d)), d);
}

// The counts sit at the edges: 1 takes the full width, 9 is the last portrait page, 10 the first
// landscape one, and 13 the largest number accepted.
INSTANTIATE_TEST_SUITE_P(ByCount, DynamicColumns,
                         testing::Values(Columns{1, Orientation::Portrait}, Columns{9, Orientation::Portrait},
                                         Columns{10, Orientation::Landscape}, Columns{13, Orientation::Landscape}));

TEST(DynamicLayout, RefusesNoFieldAndMoreThanThirteen)
{
    EXPECT_EQ(messageOf({}), QStringLiteral("No Ha Seleccionado ningún Campo."));
    EXPECT_EQ(messageOf(fields(14)),
              QStringLiteral("Para un correcto diseño automático del reporte, solo se permite seleccionar un máximo "
                             "de 13 campos. Durante el diseño del mismo podrá modificar la presentación y cantidad "
                             "de campos."));
    EXPECT_EQ(messageOf(fields(13)), QString());
}

QStringList textsOf(const PreparedReport &prepared)
{
    QStringList texts;
    for (const PreparedPage &page : prepared.pages)
        for (const TextRun &t : page.texts) texts.append(t.text);
    return texts;
}

TEST(DynamicLayout, PreparedOverTheWindowsRows)
{
    db::ClientDataSet company, rows;
    company.FieldDefs().Add(QStringLiteral("NOM_EMPR"), db::ftString, 80);
    company.FieldDefs().Add(QStringLiteral("NIT_EMPR"), db::ftFloat);
    company.FieldDefs().Add(QStringLiteral("BMP_REPO"), db::ftBlob);
    company.CreateDataSet();
    // The blob is left null, so the report must also prepare with nothing in BMP_REPO.
    company.AppendRecord({QStringLiteral("Empresa Demo"), 900123.0, rtl::Variant()});
    rows.FieldDefs().Add(QStringLiteral("NOM_EMPL"), db::ftString, 40);
    rows.FieldDefs().Add(QStringLiteral("VAL_DECL"), db::ftFloat);
    rows.CreateDataSet();
    rows.AppendRecord({QStringLiteral("Ana Pérez"), 1000000.0});
    rows.First();

    Report report;
    report.Design = DynamicLayout({{QStringLiteral("Empleado"), QStringLiteral("NOM_EMPL")},
                                   {QStringLiteral("Valor"), QStringLiteral("VAL_DECL")}});
    // Copies an existing object so the new one has its position and font, then changes only name
    // and text. The index 2 relies on the order in which DynamicLayout adds its bands.
    report.Design.bands[2].objects.append(report.Design.bands[2].objects[1]);
    report.Design.bands[2].objects.last().name = QStringLiteral("EnLetras");
    // Square brackets mark the expression in the text, and the angle brackets inside hand the
    // field's value to the function.
    report.Design.bands[2].objects.last().text = QStringLiteral("[valorescrito(<QryDatos.\"VAL_DECL\">)]");
    report.setDataSet(QStringLiteral("QryGnEmpre"), &company);
    report.setDataSet(QStringLiteral("QryDatos"), &rows);
    // Has to come before PrepareReport, which evaluates the call to valorescrito.
    RegisterValorEscrito(report);
    // Supplies the title when asked for gStTitulo and an empty text for other names.
    report.OnGetValue = [](const QString &name) {
        return rtl::Variant(name == QLatin1String("gStTitulo") ? QStringLiteral("Reporte Dinámico Declaraciones")
                                                                 : QString());
    };
    const QStringList texts = textsOf(report.PrepareReport());
    for (const QString &expected : {QStringLiteral("Empresa Demo"), QStringLiteral("Reporte Dinámico Declaraciones"),
                                    QStringLiteral("Empleado"), QStringLiteral("Ana Pérez")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
    // The amount has to match MontoEscrito exactly, and the size check makes sure that the million
    // is written out in one place only, the added object.
    EXPECT_TRUE(texts.contains(MontoEscrito(1000000)) && texts.filter(QStringLiteral("UN MILLON DE")).size() == 1) << texts.join(u'|').toStdString();
}

} // namespace
