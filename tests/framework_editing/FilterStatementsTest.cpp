/*
 * Pins the rules by which the filter functions turn host filters, saved queries and audit dates
 * into SQL text, without a server. MainTableAlias yields the alias that the other functions place
 * before column names. Host filters are rebuilt, checked against the known columns and taken apart
 * in pairs; saved queries become conditions that CutBaseSql fits onto the base statement.
 */
#include "framework/FilterStatements.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

#include "support/Printers.h"

using namespace framework;

TEST(FilterStatements, AliasOfTheMainTable)
{
    struct Case {
        const char *sql, *alias;
    };
    // The alias comes back in capitals even if the statement has it in small letters, and is empty
    // if the table has none.
    const Case cases[] = {
        {"SELECT * FROM NM_VELSO", ""},
        {"SELECT * FROM NM_VELSO A WHERE A.COD_EMPR = 1", "A"},
        {"select a.* from bi_emple b, nm_velso a where a.cod_empl = b.cod_empl", "A"},
        {"SELECT * FROM NM_VELSO AS V ORDER BY V.COD_EMPL", "V"},
        {"SELECT * FROM NM_VELSO ORDER BY COD_EMPL", ""},
        {"SELECT * FROM NM_VELSO X JOIN BI_EMPLE B ON X.COD_EMPL = B.COD_EMPL", "X"},
        // Only the table itself, outside literals and sub-selects, and a word that is no keyword.
        {"SELECT * FROM NM_VELSO JOIN BI_EMPLE B ON NM_VELSO.COD_EMPL = B.COD_EMPL", ""},
        {"SELECT * FROM NM_VELSO_HIST H, NM_VELSO V", "V"},
        {"SELECT 'FROM NM_VELSO Z', V.* FROM NM_VELSO V", "V"},
        {"SELECT * FROM BI_EMPLE B WHERE B.COD_EMPL IN (SELECT COD_EMPL FROM NM_VELSO Y)", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(MainTableAlias(c.sql, "NM_VELSO"), c.alias) << c.sql;
    EXPECT_EQ(MainTableAlias("SELECT * FROM NM_VELSO A", ""), "");
}

TEST(FilterStatements, HostFilterRebuiltWithTheAlias)
{
    struct Case {
        const char *filter, *alias, *rebuilt;
    };
    // The result begins with a blank, so it can be appended to a statement as it is. Names and
    // values are put in capitals, so 'ana' becomes 'ANA', and the alias goes inside the function:
    // UPPER(A.NOM_EMPL).
    const Case cases[] = {
        {"AND COD_EMPL = 5", "", " AND COD_EMPL = 5"},
        {"AND UPPER(NOM_EMPL) = X", "A", " AND UPPER(A.NOM_EMPL) = X"},
        {"and cod_empl = 5 AND upper(nom_empl) = 'ana'", "A", " AND A.COD_EMPL = 5 AND UPPER(A.NOM_EMPL) = 'ANA'"},
        // A value holding the word AND is one piece.
        {"AND NOM_EMPL = 'FERNANDO AND LUIS'", "", " AND NOM_EMPL = 'FERNANDO AND LUIS'"},
    };
    for (const Case &c : cases) EXPECT_EQ(RebuildHostFilter(c.filter, c.alias), c.rebuilt) << c.filter;

    // Both the plain and the aliased names are listed, as the filter may use either.
    const QSet<QString> columns = {"COD_EMPL", "NOM_EMPL", "A.COD_EMPL", "A.NOM_EMPL"};
    EXPECT_NO_THROW(CheckHostFilter(" AND A.COD_EMPL = 5 AND UPPER(A.NOM_EMPL) = 'ANA'", columns));
    // Refused are a further condition with a second statement, a sub-select, and a column that is
    // not in the set.
    for (const char *refused : {" AND COD_EMPL = 5 OR 1=1; DELETE FROM NM_VELSO", " AND COD_EMPL IN (SELECT COD_USUA FROM GN_USUAR)",
                                " AND CLA_USUA = 'X'"})
        EXPECT_THROW(CheckHostFilter(refused, columns), rtl::Exception) << refused;
}

TEST(FilterStatements, PairsOfTheHostFilter)
{
    QString text = QStringLiteral("AND COD_EMPL = 5 AND UPPER(NOM_EMPL) = 'X' and Nro_Cont='0001'");
    QString column, value;
    // Each call cuts the first pair off the text and strips UPPER() and the quotes. The answer
    // tells whether more pairs follow.
    EXPECT_TRUE(TakeFilterPair(text, column, value));
    EXPECT_EQ(column, "COD_EMPL");
    EXPECT_EQ(value, "5");
    EXPECT_TRUE(TakeFilterPair(text, column, value));
    EXPECT_EQ(column, "NOM_EMPL");
    EXPECT_EQ(value, "X");
    // False still comes with a valid last pair, so a caller must use column and value before it
    // ends its loop.
    EXPECT_FALSE(TakeFilterPair(text, column, value));
    EXPECT_EQ(column, "NRO_CONT");
    EXPECT_EQ(value, "0001");
    EXPECT_TRUE(text.isEmpty());

    text = QStringLiteral("AND NOM_EMPL = 'SUPERMAN'");
    EXPECT_FALSE(TakeFilterPair(text, column, value));
    EXPECT_EQ(value, "SUPERMAN");
}

TEST(FilterStatements, SavedQueryConditions)
{
    struct Case {
        const char *column, *value;
        db::FieldType type;
        const char *condition; // null: a date format entry, skipped
    };
    // The field type decides the quoting. A number stands bare only if the whole value is one:
    // "12" gives COD_EMPL=12, while "12 OR 1=1" becomes a quoted text. A quote inside a value is
    // doubled, and EXPR passes on the rest without putting the column in front.
    const Case cases[] = {
        {"NOM_EMPL", "ana%", db::ftString, "NOM_EMPL like 'ana%'"},
        {"NOM_EMPL", "ana", db::ftString, "NOM_EMPL='ana'"},
        {"NOM_EMPL", "o'neil%", db::ftString, "NOM_EMPL like 'o''neil%'"},
        {"FEC_INGR", "01/02/2020", db::ftDate, "FEC_INGR='01/02/2020'"},
        {"ACT_HORA", "between '01/02/2020' and '03/02/2020'", db::ftDateTime,
         "ACT_HORA between '01/02/2020' and '03/02/2020'"},
        {"COD_EMPL", ">10", db::ftFloat, "COD_EMPL>10"},
        {"COD_EMPL", "<=10", db::ftFloat, "COD_EMPL<=10"},
        {"FEC_INGR", ">01/02/2020", db::ftDate, "FEC_INGR>'01/02/2020'"},
        {"COD_EMPL", "BETWEEN 1 AND 9", db::ftFloat, "COD_EMPL BETWEEN 1 AND 9"},
        {"COD_EMPL", "EXPR COD_EMPL + 1 > 3", db::ftFloat, " COD_EMPL + 1 > 3"},
        {"COD_EMPL", "12", db::ftFloat, "COD_EMPL=12"},
        {"COD_EMPL", "12 OR 1=1", db::ftFloat, "COD_EMPL='12 OR 1=1'"},
        {"EST_DDJJ", "IS NOT NULL", db::ftString, "EST_DDJJ IS NOT NULL"},
        {"FEC_INGR", " is null ", db::ftDate, "FEC_INGR IS NULL"},
        {"COD_EMPL", "IS NULL", db::ftFloat, "COD_EMPL IS NULL"},
        {"A.FEC_INGR", "dd/mm/yyyy", db::ftDate, nullptr},
        {"FEC_INGR", "yyyy/mm/dd", db::ftDate, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const std::optional<QString> condition = SavedQueryCondition(c.column, c.value, c.type);
        // Stops before the dereference below if a condition is missing where one is expected.
        ASSERT_EQ(condition.has_value(), c.condition != nullptr);
        if (condition) {
            EXPECT_EQ(*condition, c.condition);
        }
    }
    // A range whose bounds hold more than plain values, here parentheses and an OR, raises an
    // exception.
    EXPECT_THROW(SavedQueryCondition("COD_EMPL", "BETWEEN 1 AND 9) OR (1=1", db::ftFloat), rtl::Exception);
    // The alias is removed and the name put in capitals, which gives the dataset's field name.
    EXPECT_EQ(SavedQueryField("a.nom_empl", "A"), "NOM_EMPL");
    EXPECT_EQ(SavedQueryField("nom_empl", ""), "NOM_EMPL");

    // The company condition comes first and is joined with AND, the saved ones among themselves
    // with a small "and"; the comparison depends on that spelling.
    EXPECT_EQ(SavedQueryWhere({"X=1", "Y=2"}, "A", 3), "WHERE A.COD_EMPR = 3 AND X=1 and Y=2");
    EXPECT_EQ(SavedQueryWhere({"X=1"}, "", 3), "WHERE COD_EMPR = 3 AND X=1");
    EXPECT_EQ(SavedQueryWhere({}, "", 3), "WHERE COD_EMPR = 3");
    EXPECT_EQ(SavedQueryOrder({"COD_EMPL - DESC"}), "ORDER BY COD_EMPL DESC");
    EXPECT_EQ(SavedQueryOrder({"COD_EMPL - DESC", "FEC_INGR - ASC"}), "ORDER BY COD_EMPL DESC,FEC_INGR ASC");
    // An empty list gives an empty text, not a bare ORDER BY.
    EXPECT_EQ(SavedQueryOrder({}), "");
    EXPECT_THROW(SavedQueryOrder({"COD_EMPL; DROP - ASC"}), rtl::Exception);
}

TEST(FilterStatements, BaseSqlCut)
{
    struct Case {
        // whereAfter is what the function leaves in the where argument, which it rewrites in
        // place.
        const char *base, *alias, *where, *cut, *whereAfter;
    };
    // The base is cut where its company condition begins, which also drops what follows, such as
    // 1=0. If conditions remain before the cut, the new text loses its WHERE; if the base has no
    // company condition, WHERE becomes AND. Either way, cut and where must join into one
    // statement.
    const Case cases[] = {
        {"SELECT * FROM NM_VELSO", "", "WHERE COD_EMPR = 1 AND X=1", "SELECT * FROM NM_VELSO", "WHERE COD_EMPR = 1 AND X=1"},
        {"SELECT * FROM NM_VELSO WHERE COD_EMPR =1 AND 1=0", "", "WHERE COD_EMPR = 1 AND X=1", "SELECT * FROM NM_VELSO ",
         "WHERE COD_EMPR = 1 AND X=1"},
        // The base's own condition before the company's stays, and the new one continues it.
        {"SELECT * FROM NM_VELSO A WHERE A.EST_VELS = 'N' AND A.COD_EMPR = 1 AND 1=0", "A", "WHERE A.COD_EMPR = 1 AND X=1",
         "SELECT * FROM NM_VELSO A WHERE A.EST_VELS = 'N' AND ", " A.COD_EMPR = 1 AND X=1"},
        // Without the company condition the base is kept whole.
        {"SELECT * FROM NM_VELSO WHERE EST_VELS = 'N'", "", "WHERE COD_EMPR = 1", "SELECT * FROM NM_VELSO WHERE EST_VELS = 'N'",
         "AND COD_EMPR = 1"},
        // A WHERE inside a value of the new condition stays.
        {"SELECT * FROM NM_VELSO WHERE EST_VELS = 'N'", "", "WHERE COD_EMPR = 1 AND OBS = 'where'",
         "SELECT * FROM NM_VELSO WHERE EST_VELS = 'N'", "AND COD_EMPR = 1 AND OBS = 'where'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base);
        // A fresh copy for each case, since the call changes it.
        QString where = c.where;
        // The last argument is the company number to look for; "COD_EMPR =1" in the second case is
        // found despite its spacing.
        EXPECT_EQ(CutBaseSql(c.base, where, c.alias, 1), c.cut);
        EXPECT_EQ(where, c.whereAfter);
    }
}

TEST(FilterStatements, AuditDateFilter)
{
    // The alias affects the columns only; the parameter names stay the same with or without it.
    const AuditDateFilter alias = AuditDateConditions("A");
    EXPECT_EQ(alias.conditions, "WHERE A.COD_EMPR = :P_COD_EMPR AND A.ACT_HORA >= :PDT_ACT_HORA_INIC AND "
                                 "A.ACT_HORA < :PDT_ACT_HORA_FINA");
    EXPECT_EQ(alias.order, "ORDER BY A.ACT_HORA");
    const AuditDateFilter plain = AuditDateConditions("");
    EXPECT_EQ(plain.conditions,
              "WHERE COD_EMPR = :P_COD_EMPR AND ACT_HORA >= :PDT_ACT_HORA_INIC AND ACT_HORA < :PDT_ACT_HORA_FINA");
    EXPECT_EQ(plain.order, "ORDER BY ACT_HORA");
    // Besides digits and the separator, control characters such as backspace (8), tab and return
    // pass, so that editing keys keep working.
    for (QChar key : {QChar('0'), QChar('9'), QChar('/'), QChar(8), QChar('\t'), QChar('\r'), QChar(7)})
        EXPECT_TRUE(DateKeyAllowed(key, '/')) << int(key.unicode());
    for (QChar key : {QChar('a'), QChar('-'), QChar(' '), QChar('.')}) EXPECT_FALSE(DateKeyAllowed(key, '/'));
    // Only the separator handed in is accepted: the dash refused above passes once it is the
    // separator.
    EXPECT_TRUE(DateKeyAllowed('-', '-'));
}
