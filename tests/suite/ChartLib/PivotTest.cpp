// The cube without widgets: each figure and total over a small table, the order of the values,
// the refusals; the stored definition read back; the library's exported calls.
#include "suite/ChartLib/ChartDefinition.h"
#include "suite/ChartLib/Pivot.h"

#include "support/Printers.h"
#include "support/SuiteLibrary.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "rtl/DateTime.h"
#include "rtl/Exception.h"

#include <gtest/gtest.h>

using namespace chartlib;

namespace {

// Zone, year and amount: a zone left blank, an amount left blank, years 9 and 10 (10 sorts after
// 9 only as a number).
std::unique_ptr<db::ClientDataSet> sales()
{
    // Six rows whose arrival order hides nothing: year 10 comes before year 9, so a pivot that
    // kept years as they arrived would put its columns the wrong way round. Callers own the data
    // set, and the pivots in these tests are built straight from it.
    auto ds = std::make_unique<db::ClientDataSet>();
    ds->FieldDefs().Add(QStringLiteral("ZONA"), db::ftString, 10);
    ds->FieldDefs().Add(QStringLiteral("ANIO"), db::ftInteger);
    ds->FieldDefs().Add(QStringLiteral("MONTO"), db::ftFloat);
    ds->CreateDataSet();
    // The label differs from the field name so that the captions show which one is used: "Suma de
    // Monto", not "Suma de MONTO".
    ds->FieldByName(QStringLiteral("MONTO"))->setDisplayLabel(QStringLiteral("Monto"));
    const rtl::Variant none = rtl::Variant::null();
    for (const QList<rtl::Variant> &row : QList<QList<rtl::Variant>>{{"Norte", 10, 10.0}, {"Norte", 9, 30.0}, {"Sur", 10, 5.0},
                                                                      {"Norte", 9, 20.0}, {none, 10, 7.0}, {"Sur", 9, none}})
        ds->AppendRecord(row);
    // Leaves the cursor on a middle record. The pivot has to read all six rows, and PivotFigures
    // then checks that record 2 is current again.
    ds->setRecNo(2);
    return ds;
}

// A cell without a value becomes "-", which keeps it apart from a real 0. Six significant digits
// make the averages comparable as text: 22 / 3 gives "7.33333".
QString text(std::optional<double> value) { return value ? QString::number(*value, 'g', 6) : QStringLiteral("-"); }

// Every line: the row value, its cells and its total; the last line the column totals.
QStringList table(const Pivot &pivot)
{
    // Flattens the pivot to text so that one comparison covers cells, row totals, column totals
    // and grand total, and a failure prints the whole table.
    QStringList lines;
    for (int r = 0; r < pivot.rows().size(); ++r) {
        QStringList line{pivot.rows()[r]};
        for (int c = 0; c < pivot.columns().size(); ++c) line << text(pivot.value(r, c));
        lines << (line << text(pivot.rowTotal(r))).join(u'|');
    }
    // Totals are asked of the pivot, never added up here, because for averages, minimums and
    // maximums a sum of the cells would be a different figure.
    QStringList totals{QStringLiteral("Total")};
    for (int c = 0; c < pivot.columns().size(); ++c) totals << text(pivot.columnTotal(c));
    lines << (totals << text(pivot.grandTotal())).join(u'|');
    return lines;
}

// One aggregate over the sales() table. An empty valueField means that no field is measured and
// rows are counted. The caption holds accents, so it is read as UTF-8.
struct Figures {
    const char *name;
    Aggregate aggregate;
    const char *valueField;
    const char *valueCaption;
    QStringList expected;  // "zone|9|10|total"
};

class PivotFigures : public testing::TestWithParam<Figures> {};

TEST_P(PivotFigures, EachCellAndTotalComesFromTheRowsThemselves)
{
    const Figures &f = GetParam();
    const auto ds = sales();
    // The settings are filled by position: row field, column field, value field, aggregate.
    const Pivot pivot(*ds, {QStringLiteral("ZONA"), QStringLiteral("ANIO"), QString::fromLatin1(f.valueField), f.aggregate});
    EXPECT_EQ(pivot.columns(), (QStringList{QStringLiteral("9"), QStringLiteral("10")})) << "years in number order";
    EXPECT_EQ(table(pivot), f.expected);
    EXPECT_EQ(pivot.valueCaption(), QString::fromUtf8(f.valueCaption));
    EXPECT_EQ(ds->RecNo(), 2) << "the cursor stays where it was";
}

// The row {"Sur", 9, blank} separates the two counts. Counting rows it gives 1 and a grand total
// of 6; counting MONTO it gives "-" and 5. A combination with only blank amounts, or with no row,
// is "-" and not 0. Averages leave the blank out too: year 10 is (10 + 5 + 7) / 3 = 7.33333 and
// the grand total 72 / 5 = 14.4.
INSTANTIATE_TEST_SUITE_P(
    Aggregates, PivotFigures,
    testing::Values(
        Figures{"RowsCounted", Aggregate::Count, "", "Cuenta",
                {"Norte|2|1|3", "Sur|1|1|2", "(En blanco)|-|1|1", "Total|3|3|6"}},
        Figures{"ValuesCounted", Aggregate::Count, "MONTO", "Cuenta",
                {"Norte|2|1|3", "Sur|-|1|1", "(En blanco)|-|1|1", "Total|2|3|5"}},
        Figures{"Sum", Aggregate::Sum, "MONTO", "Suma de Monto",
                {"Norte|50|10|60", "Sur|-|5|5", "(En blanco)|-|7|7", "Total|50|22|72"}},
        // Totals average the rows: Norte is 60 / 3, not the mean of 25 and 10.
        Figures{"Average", Aggregate::Average, "MONTO", "Promedio de Monto",
                {"Norte|25|10|20", "Sur|-|5|5", "(En blanco)|-|7|7", "Total|25|7.33333|14.4"}},
        Figures{"Minimum", Aggregate::Minimum, "MONTO", "Mínimo de Monto",
                {"Norte|20|10|10", "Sur|-|5|5", "(En blanco)|-|7|7", "Total|20|5|5"}},
        Figures{"Maximum", Aggregate::Maximum, "MONTO", "Máximo de Monto",
                {"Norte|30|10|30", "Sur|-|5|5", "(En blanco)|-|7|7", "Total|30|10|30"}}),
    [](const testing::TestParamInfo<Figures> &info) { return info.param.name; });

TEST(Pivot, WithoutColumnFieldOneColumnNamedAfterTheFigure)
{
    const auto ds = sales();
    // An empty column field leaves a single column, so each row total equals its one cell: year 9
    // is 30 + 20 = 50, with Sur's blank amount adding nothing, and year 10 is 10 + 5 + 7 = 22.
    const Pivot pivot(*ds, {QStringLiteral("ANIO"), QString(), QStringLiteral("MONTO"), Aggregate::Sum});
    EXPECT_FALSE(pivot.hasColumnField());
    EXPECT_EQ(pivot.rows(), (QStringList{QStringLiteral("9"), QStringLiteral("10")}));
    EXPECT_EQ(pivot.columns(), QStringList{QStringLiteral("Suma de Monto")});
    EXPECT_EQ(table(pivot), (QStringList{QStringLiteral("9|50|50"), QStringLiteral("10|22|22"), QStringLiteral("Total|72|72")}));
}

TEST(Pivot, DatesInTheirOrderNotTheirTexts)
{
    // The dates are chosen so that sorting their texts gives exactly the reverse order:
    // "05/01/2024", "10/12/2023", "28/02/2023". The repeated 5 January must fall into one row with
    // count 2.
    db::ClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("FEC_ACAR"), db::ftDateTime);
    ds.CreateDataSet();
    for (const rtl::DateTime &date : {rtl::DateTime::encode(2024, 1, 5), rtl::DateTime::encode(2023, 12, 10),
                                      rtl::DateTime::encode(2024, 1, 5), rtl::DateTime::encode(2023, 2, 28)})
        ds.AppendRecord({date});
    // Only the row field is given. The expected table relies on the defaults of the other
    // settings: no column field, and rows counted.
    const Pivot pivot(ds, {QStringLiteral("FEC_ACAR")});
    EXPECT_EQ(table(pivot), (QStringList{QStringLiteral("28/02/2023|1|1"), QStringLiteral("10/12/2023|1|1"),
                                         QStringLiteral("05/01/2024|2|2"), QStringLiteral("Total|4|4")}));
}

// Settings that the pivot must turn down, with the whole text of the message, since it is what
// tells the user which field or calculation is at fault.
struct Refusal {
    const char *name;
    PivotSettings settings;
    const char *message;
};

class PivotRefusals : public testing::TestWithParam<Refusal> {};

TEST_P(PivotRefusals, ClearMessage)
{
    const auto ds = sales();
    try {
        // The constructor itself has to throw; the temporary is never used. FAIL() returns from
        // the test without throwing, so it can't land in the catch below.
        Pivot(*ds, GetParam().settings);
        FAIL() << "no refusal";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(GetParam().message));
    }
}

// An unknown field is named in the message, whether it was meant for rows or columns. Sum and
// average need a numeric value field: ZONA is text, and an empty field, which Count accepts, is
// refused for Average.
INSTANTIATE_TEST_SUITE_P(
    Settings, PivotRefusals,
    testing::Values(Refusal{"UnknownRowField", {QStringLiteral("PAIS")},
                            "La gráfica usa el campo PAIS, que no está entre los datos."},
                    Refusal{"UnknownColumnField", {QStringLiteral("ZONA"), QStringLiteral("MES")},
                            "La gráfica usa el campo MES, que no está entre los datos."},
                    Refusal{"SumOfText", {QStringLiteral("ANIO"), QString(), QStringLiteral("ZONA"), Aggregate::Sum},
                            "El valor de la gráfica debe ser un campo numérico para calcular suma."},
                    Refusal{"AverageOfNothing", {QStringLiteral("ANIO"), QString(), QString(), Aggregate::Average},
                            "El valor de la gráfica debe ser un campo numérico para calcular promedio."}),
    [](const testing::TestParamInfo<Refusal> &info) { return info.param.name; });

TEST(ChartDefinition, ReadBackAsItWasStored)
{
    // Quotes and an accented letter in the title test escaping and encoding, and the two fields
    // differ in their last flag, so a flag lost or fixed on the way would show. The comparison
    // covers the definition as a whole.
    ChartDefinition d;
    d.pivot = {QStringLiteral("EST_DDJJ"), QStringLiteral("OPO_ENTR"), QStringLiteral("COD_EMPL"), Aggregate::Maximum};
    d.type = ChartType::Area;
    d.title = QStringLiteral("Declaraciones \"por\" año");
    d.legend = false;
    d.fields = {{QStringLiteral("EST_DDJJ"), QStringLiteral("Estado"), false}, {QStringLiteral("COD_EMPL"), QStringLiteral("Código"), true}};
    EXPECT_EQ(ChartDefinition::fromBytes(d.toBytes()), d);
}

TEST(ChartDefinition, FieldsOfferedAreTheVisibleOnesThatAreNotBlobs)
{
    const auto ds = sales();
    // The field list is changed while the data set is closed, then built again with the memo field
    // added.
    ds->Close();
    ds->FieldDefs().Add(QStringLiteral("NOTA"), db::ftMemo);
    ds->CreateDataSet();
    // Asks for the fields anew on each call, so it follows the visibility changes below. "#" marks
    // a numeric field.
    const auto names = [&] {
        QStringList list;
        for (const ChartField &field : ChartFieldsOf(*ds)) list << field.name + (field.numeric ? QStringLiteral("#") : QString());
        return list;
    };
    EXPECT_EQ(names(), (QStringList{QStringLiteral("ZONA"), QStringLiteral("ANIO#"), QStringLiteral("MONTO#")}));
    ds->FieldByName(QStringLiteral("ZONA"))->setVisible(false);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("ANIO#"), QStringLiteral("MONTO#")}));
    // ZONA is hidden already, so this hides the last visible ones. The fallback then offers hidden
    // fields too, but NOTA stays out because it is a memo.
    for (const char *name : {"ANIO", "MONTO", "NOTA"}) ds->FieldByName(QLatin1String(name))->setVisible(false);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("ZONA"), QStringLiteral("ANIO#"), QStringLiteral("MONTO#")}))
        << "with every field hidden, all are offered";
}

class BadDefinition : public testing::TestWithParam<const char *> {};

TEST_P(BadDefinition, IsRefused)
{
    EXPECT_THROW(ChartDefinition::fromBytes(QByteArray(GetParam())), rtl::Exception);
}

// Empty bytes, text that isn't JSON, JSON that isn't an object, and an object without its keys.
// Each of the last three departs in one value from version 1, "count" and "pie": the version, the
// aggregate, then the chart type.
INSTANTIATE_TEST_SUITE_P(Bytes, BadDefinition,
                         testing::Values("", "no es json", "[]", "{}",
                                         R"({"version":2,"rowField":"A","aggregate":"count","chartType":"pie"})",
                                         R"({"version":1,"rowField":"A","aggregate":"median","chartType":"pie"})",
                                         R"({"version":1,"rowField":"A","aggregate":"count","chartType":"radar"})"));

TEST(ChartLibrary, ExportsTheFunctionsTheMasterFormLooksUp)
{
    // The names are matched as text, so renaming one of these functions in the library breaks its
    // lookup without a compile error.
    for (const char *name : {"FGenerarGrafica", "FAbrirGraficaDinamica", "FEditarGraficaDinamica", "FEliminarGraficaDinamica",
                             "PravelLibraryVersion"})
        EXPECT_TRUE(testsupport::ExportsFunction("ChartLib", name));
}

} // namespace
