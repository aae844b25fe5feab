// What the expression builder offers: the report's datasets with their fields and the columns of
// the design's own server queries, read from their SELECT.
#include "reports/designer/DataDictionary.h"

#include "db/ClientDataSet.h"

#include <gtest/gtest.h>

namespace {

using reports::designer::DataDictionary;

// Checks the two sources of the expression builder's field lists. selectedColumns reads the column
// names out of the text of a SELECT, without a server; of() combines the data sets of a report and
// its design with the queries the design carries. A name that cannot be told from the text or from
// a bound data set is left out and raises no error.
struct Select {
    const char *sql;
    QStringList columns;
};

class SelectedColumns : public testing::TestWithParam<Select> {};

TEST_P(SelectedColumns, AreTheAliasOrTheColumnOfEachItem)
{
    EXPECT_EQ(DataDictionary::selectedColumns(QString::fromUtf8(GetParam().sql)), GetParam().columns);
}

// Unquoted names come back in upper case and quoted ones as written. An alias counts with or
// without AS, and an expression without one, like COALESCE(A, B, C), gives no column. Commas and
// FROM inside parentheses, strings or comments do not split the list.
INSTANTIATE_TEST_SUITE_P(
    Statements, SelectedColumns,
    testing::Values(
        Select{"SELECT COD_EMPL, NOM_EMPL FROM BI_EMPLE", {"COD_EMPL", "NOM_EMPL"}},
        Select{"select e.cod_empl, UPPER(e.nom_empl) AS nombre, COUNT(*) cant\nfrom bi_emple e",
               {"COD_EMPL", "NOMBRE", "CANT"}},
        Select{"SELECT DISTINCT \"Nom Empr\", COALESCE(A, B, C) FROM GN_EMPRE", {"Nom Empr"}},
        Select{"SELECT * FROM GN_EMPRE", {}},
        Select{"SELECT 'a, b' AS TEXTO, -- FROM, here\n X FROM T WHERE Y IN (SELECT Z FROM U)", {"TEXTO", "X"}},
        Select{"UPDATE T SET A = 1", {}}));

TEST(DataDictionary, ListsTheReportsDataSetsThenTheDesignsServerQueries)
{
    db::ClientDataSet rows;
    rows.FieldDefs().Add(QStringLiteral("NOM_EMPL"), db::ftString, 20);
    rows.CreateDataSet();
    reports::Report report;
    // The report is handed a pointer to rows, which is declared first and so destroyed last.
    report.setDataSet(QStringLiteral("QryDatos"), &rows);
    reports::engine::Design design;
    design.dataSets = {QStringLiteral("QryGnEmpre"), QStringLiteral("QryDatos")};
    // The item list runs over two lines of SQL, so the lines must be read as one statement to find
    // both columns.
    design.serverQueries.append({QStringLiteral("QryCargos"), {QStringLiteral("SELECT COD_CARG,"),
                                                               QStringLiteral("DES_CARG FROM GN_CARGO")}, {}});
    const DataDictionary d = DataDictionary::of(report, design);
    // Two names from the design and one query. QryDatos is both bound and named in the design but
    // is listed once.
    ASSERT_EQ(d.dataSets.size(), 3);
    EXPECT_EQ(d.dataSets[0].name, QStringLiteral("QryGnEmpre"));
    EXPECT_TRUE(d.dataSets[0].fields.isEmpty());  // not bound: nothing to tell
    // The lookup ignores letter case.
    EXPECT_EQ(d.fieldsOf(QStringLiteral("qrydatos")), QStringList{QStringLiteral("NOM_EMPL")});
    EXPECT_EQ(d.fieldsOf(QStringLiteral("QryCargos")),
              (QStringList{QStringLiteral("COD_CARG"), QStringLiteral("DES_CARG")}));
}

} // namespace
