/*
 * Gathers the names an expression can use, taken from a report and a design. Bound datasets give
 * their real fields, while a server query that is not bound is never run: its columns are read
 * from the text of its SELECT. The result is a copy, so later changes to the report or the design
 * need a new call to of.
 */
#include "reports/designer/DataDictionary.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "rtl/SqlTokenizer.h"

namespace reports::designer {

DataDictionary DataDictionary::of(const Report &report, const engine::Design &design)
{
    DataDictionary d;
    // The design's names come first and keep their spelling; a bound dataset whose name differs
    // only in case is not listed twice.
    QStringList names = design.dataSets;
    for (const auto &[name, dataSet] : report.dataSets())
        if (!names.contains(name, Qt::CaseInsensitive)) names.append(name);
    for (const QString &name : names) {
        DataSet entry{name, {}};
        for (const auto &[bound, dataSet] : report.dataSets()) {
            // A name with no dataset behind it is still listed, with no fields.
            if (bound.compare(name, Qt::CaseInsensitive) != 0 || !dataSet) continue;
            for (int i = 0; i < dataSet->FieldCount(); ++i) entry.fields.append(dataSet->Fields()[i]->FieldName());
            // With no field objects yet, the field definitions supply the names.
            if (entry.fields.isEmpty())
                for (int i = 0; i < dataSet->FieldDefs().Count(); ++i) entry.fields.append(dataSet->FieldDefs()[i].Name);
        }
        d.dataSets.append(entry);
    }
    // A query whose name is already listed is skipped, as the listed dataset stands for it.
    for (const engine::ServerQuery &query : design.serverQueries)
        if (!names.contains(query.name, Qt::CaseInsensitive))
            d.dataSets.append({query.name, selectedColumns(query.sql.join(QLatin1Char('\n')))});
    d.variables = design.variables;
    for (const auto &[name, info] : report.functions()) d.functions.append({name, info});
    return d;
}

QStringList DataDictionary::selectedColumns(const QString &sql)
{
    const rtl::SqlTokens tokens(sql);
    const qsizetype select = tokens.findWord(u"SELECT");
    if (select < 0) return {};
    qsizetype from = tokens.findWord(u"FROM", select + 1);
    if (from < 0) from = tokens.size();
    QStringList columns;
    QString last;  // the item's last name outside parentheses: its alias or its column
    int depth = 0;
    // SELECT COD, SUM(X) AS TOTAL, MAX(Y) FROM T gives COD and TOTAL: the parenthesis clears SUM
    // and MAX, X and Y lie inside it, and only TOTAL follows as an alias. The loop runs up to and
    // including from, since that last step adds the final item.
    for (qsizetype i = select + 1; i <= from; ++i) {
        if (i == from || (depth == 0 && tokens.isSymbol(i, u','))) {
            if (!last.isEmpty()) columns.append(last);
            last.clear();
            continue;
        }
        const rtl::SqlToken &token = tokens[i];
        if (tokens.isSymbol(i, u'(')) {
            if (depth++ == 0) last.clear();  // a function's name is no column's
        }
        else if (tokens.isSymbol(i, u')')) --depth;
        else if (depth == 0 && tokens.isSymbol(i, u'*')) last.clear();
        else if (depth == 0 && (token.kind == rtl::SqlTokenKind::Word || token.kind == rtl::SqlTokenKind::QuotedName)
                 && !tokens.isWord(i, u"AS") && !tokens.isWord(i, u"DISTINCT"))
            last = tokens.name(i);
    }
    return columns;
}

QStringList DataDictionary::fieldsOf(const QString &dataSet) const
{
    // The first match wins; an unknown name gives an empty list.
    for (const DataSet &d : dataSets)
        if (d.name.compare(dataSet, Qt::CaseInsensitive) == 0) return d.fields;
    return {};
}

const QList<DataDictionary::Word> &DataDictionary::systemWords()
{
    static const QList<Word> words{{QStringLiteral("Número de página"), QStringLiteral("[PAGE#]")},
                                   {QStringLiteral("Total de páginas"), QStringLiteral("[TOTALPAGES#]")},
                                   {QStringLiteral("Número de línea"), QStringLiteral("[LINE#]")},
                                   {QStringLiteral("Fecha"), QStringLiteral("[DATE]")},
                                   {QStringLiteral("Hora"), QStringLiteral("[TIME]")}};
    return words;
}

} // namespace reports::designer
