/*
 * Writes the SQL that limits a query to one company and to the filter values the user filled in.
 * FilterCondition turns one value into a piece that starts with " AND ", conditions strings the
 * pieces together, and KqueryJoinText places them after the join conditions. Everything is joined
 * as plain text, so each step must know whether a condition already stands before it. Filter
 * values get in either quoted or after CheckedCondition has accepted them.
 */
#include "EngineStatements.h"

#include "ConditionChecker.h"
#include "ExampleLanguage.h"
#include "QbeError.h"

#include "rtl/SqlTokenizer.h"

#include <QRegularExpression>

namespace qbe {

namespace {

// Values for these columns are quoted whole as a LIKE pattern, so an operator typed there is just
// another character to match.
const QStringList kLikeColumns = {"COD_CARG", "TIP_CONT", "TIP_SALA", "FOR_PAGO", "IDE_ARBO", "NOM_EMPL",
                                  "APE_EMPL", "TIP_DOCU", "COD_INTE", "SEX_EMPL", "NAC_IONA", "EST_CIVI"};

QString conditions(const QString &table, const FilterColumn *columns, int count, const QStringList &values)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        // value(i) gives an empty text past the end of the list, so a short list leaves the
        // remaining columns unfiltered.
        if (values.value(i).trimmed().isEmpty())
            continue;
        try {
            text += FilterCondition(table, QLatin1String(columns[i].column), values[i].trimmed());
        } catch (const EQbeError &error) {
            // Raised again with the filter's label, since the inner message does not say which
            // entry was wrong.
            throw EQbeError(QStringLiteral("Expresión QBE no válida en [%1]: %2")
                                .arg(QString::fromUtf8(columns[i].label), error.message()));
        }
    }
    return text;
}

QString estados(const QString &letters)
{
    QStringList quoted;
    // Walking kEstados and not the input lets only known letters in, in a fixed order; if none is
    // known, no condition is added.
    for (const QChar letter : kEstados)
        if (letters.contains(letter))
            quoted << rtl::SqlQuoted(letter);
    return quoted.isEmpty() ? QString() : " AND NM_CONTR.IND_ACTI in (" + quoted.join(QLatin1Char(',')) + ")";
}

bool hasValues(const QStringList &values)
{
    for (const QString &value : values)
        if (!value.trimmed().isEmpty())
            return true;
    return false;
}

} // namespace

bool HasCompany(const QString &codEmpr)
{
    const QString code = codEmpr.trimmed();
    return !code.isEmpty() && code != QLatin1String("0");
}

QString CompanyLiteral(const QString &codEmpr)
{
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    const QString code = codEmpr.trimmed();
    return number.match(code).hasMatch() ? code : rtl::SqlQuoted(code);
}

QString KqueryCompany(const FromPart &from, const QString &codEmpr, int tag)
{
    if (!HasCompany(codEmpr))
        return {};
    const QString column = (from.exJoin || from.exAlias) ? from.tabEmpr + ".COD_EMPR = " : QStringLiteral("COD_EMPR = ");
    // Upper-casing covers the company literal too, so code ab1 is compared as 'AB1';
    // KqueryJoinText does the same.
    return (QString(tag == 1 ? " AND " : " WHERE ") + column + CompanyLiteral(codEmpr)).toUpper();
}

QString FilterCondition(const QString &table, const QString &column, const QString &value)
{
    const QString c = table + "." + column;
    if (kLikeColumns.contains(column))
        return " AND (UPPER (" + c + ") LIKE UPPER (" + rtl::SqlQuoted(value) + "))";
    const QSet<QString> columns = {c.toUpper()};
    // These tokens must mirror the text built below. A value with no leading digit brings its own
    // operator, so ">5" gives "(T.C >5)", while "5" gets an equals sign and gives "(T.C=5)". An
    // empty value takes the first way and fails the grammar.
    const Tokens head = {SymbolToken("("), ColumnToken(c)};
    if (value.isEmpty() || !value[0].isDigit())
        return " AND " + CheckedCondition("(" + c + " " + value + ")", head, value, columns);
    // A date starts with a digit but is not a number, so the whole value is quoted and needs no
    // grammar check.
    if (column == QLatin1String("FEC_INGR"))
        return " AND (" + c + "=" + rtl::SqlQuoted(value) + ")";
    return " AND " + CheckedCondition("(" + c + "=" + value + ")", head + Tokens{SymbolToken("=")}, value, columns);
}

JoinStatement KqueryJoinText(const JoinInput &in, const QString &consulta)
{
    const bool company = HasCompany(in.codEmpr);
    const rtl::SqlTokens sql(in.sqlOrig);
    const qsizetype from = sql.findWord(u"FROM");
    QString f = from < 0 ? QString() : in.sqlOrig.mid(sql[from].start).trimmed();
    const QString &mainTable = in.from.tabla;
    const QString t = in.from.tabEmpr.isEmpty() ? mainTable : in.from.tabEmpr;

    QString w;
    if (company)
        w = (in.tag == 1 ? " AND " + t + ".COD_EMPR = " : " WHERE " + t + ".COD_EMPR =").toUpper()
            + CompanyLiteral(in.codEmpr).toUpper();

    QString j;
    const FilterState &fs = in.filters;
    if ((fs.contratoOn && hasValues(fs.contrato)) || !fs.estados.isEmpty()) {
        if (!in.from.nmContr)
            f += QStringLiteral(", NM_CONTR");
        // With a company w already ends in a condition, so the join needs an AND before it;
        // without one w becomes the bare keyword and the join follows directly.
        if (company)
            j += QStringLiteral(" AND ");
        j += " " + t + ".COD_EMPR = NM_CONTR.COD_EMPR AND";
        j += in.nroCont ? " " + t + ".COD_EMPL = NM_CONTR.COD_EMPL AND " + t + ".NRO_CONT = NM_CONTR.NRO_CONT"
                        : " " + t + ".COD_EMPL = NM_CONTR.COD_EMPL";
        if (fs.contratoOn)
            j += conditions(QStringLiteral("NM_CONTR"), kContratoFilters, kContratoCount, fs.contrato);
        j += estados(fs.estados);
    }
    if (fs.biodataOn && hasValues(fs.biodata)) {
        if (!in.from.biEmple)
            f += QStringLiteral(", BI_EMPLE");
        // Here j may also hold the contract conditions, so either those or a company call for the
        // connective.
        if (!j.isEmpty() || company)
            j += QStringLiteral(" AND ");
        if (in.codEmprColumn && company)
            j += " " + t + ".COD_EMPR = BI_EMPLE.COD_EMPR AND";
        j += " " + t + ".COD_EMPL = BI_EMPLE.COD_EMPL";
        j += conditions(QStringLiteral("BI_EMPLE"), kBiodataFilters, kBiodataCount, fs.biodata);
    }
    // Without any join condition a bare WHERE would be left dangling.
    const QString keyword = in.tag == 1 ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
    if (!company)
        w = j.isEmpty() ? QString() : keyword;

    JoinStatement statement;
    // With nroCont the joined rows are the result. Otherwise only employee codes are selected, to
    // serve as the IN list of the outer statement, so an employee with several matching contracts
    // does not repeat the main table's rows.
    statement.inner = (in.nroCont ? "SELECT " + t + ".*" : "SELECT DISTINCT " + t + ".COD_EMPL") + " " + f + " " + w
        + " " + j;
    if (in.nroCont) {
        statement.full = statement.inner + " " + consulta;
        return statement;
    }
    // The outer statement has no WHERE of its own, whatever the base statement had.
    const QString outerWhere = company
        ? (" WHERE " + t + ".COD_EMPR =" + CompanyLiteral(in.codEmpr)).toUpper() + " " + " AND "
        : QStringLiteral(" WHERE ");
    // The IN list carries COD_EMPL alone, so outerWhere tests the company again; otherwise the
    // same employee code in another company would match. consulta stands outside the parentheses
    // and so applies to the outer statement.
    statement.full = "SELECT " + t + ".* " + " " + "FROM " + mainTable + " " + t + " " + outerWhere + t
        + ".COD_EMPL IN " + "( " + statement.inner + ")" + " " + consulta;
    return statement;
}

} // namespace qbe
