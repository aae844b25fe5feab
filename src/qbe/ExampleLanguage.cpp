/*
 * Builds the text that follows a base statement: one condition for each usable example row, then
 * the sort order. AsignarSQL() makes one Writer per call, which works out the column prefix and
 * the set of known columns up front and then serves the rows in their order. Examples kept as SQL
 * code go through CheckedCondition() with the known columns, while plain values are quoted.
 * Failures travel as EQbeError, and those of a row gain its label on the way out.
 */
#include "ExampleLanguage.h"

#include "ConditionChecker.h"
#include "QbeError.h"

#include "rtl/SqlTokenizer.h"

#include <QRegularExpression>

namespace qbe {

namespace {

// Not anchored at the start, so a word may come before it: "NOT expr(A=1)" matches and, once
// kExprPrefix is removed, becomes "NOT (A=1)".
const QRegularExpression kExprPattern(QStringLiteral("\\bexpr\\b\\s*\\(.*\\)$"),
                                      QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kExprPrefix(QStringLiteral("\\bexpr\\b\\s*"), QRegularExpression::CaseInsensitiveOption);
// "in" must be a word of its own, so that names such as "INES%" stay LIKE patterns.
const QRegularExpression kOperatorPattern(QStringLiteral("^\\s*(?:in\\b|=|<>)+\\s*.*$"),
                                          QRegularExpression::CaseInsensitiveOption);
const QStringList kStatementWords = {"SELECT", "INSERT", "DELETE", "UPDATE", "CREATE", "ALTER", "MODIFY", "DROP"};

// Applies just to examples that contain EXPR. A pattern such as SELECTA% gives false at the first
// test and goes on as a plain value.
bool hidesStatement(const QString &example)
{
    const QString upper = example.toUpper();
    if (!upper.contains(QLatin1String("EXPR")))
        return false;
    for (const QString &word : kStatementWords)
        if (upper.contains(word))
            return true;
    return false;
}

// A number for an equality: a digit first, or a sign and a digit.
bool startsWithNumber(const QString &x)
{
    if (x.isEmpty())
        return false;
    if (x[0].isDigit())
        return true;
    return x.size() > 1 && (x[0] == QLatin1Char('-') || x[0] == QLatin1Char('+')) && x[1].isDigit();
}

// Names are stored in upper case, so lookups must use upper case too. With prefix "E.", the row
// cod_empl gives COD_EMPL and E.COD_EMPL; a row E.COD_EMPL gives the same two.
QSet<QString> knownColumns(const ExampleRows &rows, const QString &prefix)
{
    QSet<QString> columns;
    for (const TArCampos &row : rows) {
        const QString name = row.lStNombCampo.trimmed().toUpper();
        columns << name << name.section(QLatin1Char('.'), -1);
        if (!name.contains(QLatin1Char('.')))
            columns << (prefix + name).toUpper();
    }
    return columns;
}

class Writer {
public:
    Writer(const ExampleRows &rows, const ExampleContext &context)
        : m_context(context), m_prefix(ColumnPrefix(context.tabla)), m_columns(knownColumns(rows, m_prefix))
    {
    }

    // The condition of one row, or an empty text when the row is skipped.
    QString condition(const TArCampos &row) const
    {
        const QString x = row.lStValoCampo.trimmed();
        const QString type = row.lStTipoCampo;
        if (x.isEmpty() || hidesStatement(x) || x.compare(m_context.dateTemplate, Qt::CaseInsensitive) == 0)
            return {};
        // A half-filled template counts as no example: 31/12/yyyy still holds "/y", so the row is
        // skipped.
        if (type == QLatin1String("D") && LooksLikeDateTemplate(x, m_context.dateSeparator))
            return {};
        if (type == QLatin1String("S") && x.contains(QLatin1String("''"))
            && !x.contains(QLatin1String("EXPR"), Qt::CaseInsensitive))
            return {};

        const QString c = column(row.lStNombCampo);
        // These heads are the tokens of the text written before the typed part. They must stay in
        // step with the strings built below.
        const Tokens head = {SymbolToken("("), ColumnToken(c)};
        const Tokens upperHead = {SymbolToken("("), WordToken("UPPER"), SymbolToken("("), ColumnToken(c),
                                  SymbolToken(")")};
        // Tested before the column type, so a free condition works in a row of any type.
        if (kExprPattern.match(x).hasMatch()) {
            QString text = x;
            text.remove(kExprPrefix);
            return checked(text, {}, text);
        }
        if (type == QLatin1String("I") || type == QLatin1String("D")) {
            // Text without a leading number is taken as operator and operand: "> 5" gives "(E.SAL
            // > 5)" with prefix "E.".
            if (!startsWithNumber(x))
                return checked("(" + c + " " + x + ")", head, x);
            if (type == QLatin1String("D"))
                return "(" + c + " = " + rtl::SqlQuoted(x) + ")";
            // Only the first characters were tested, so "5 or 6" also arrives here and still has
            // to pass the check.
            return checked("(" + c + "=" + x + ")", head + Tokens{SymbolToken("=")}, x);
        }
        if (type == QLatin1String("S")) {
            if (x.contains(QLatin1String("NULL")))
                return checked("(UPPER(" + c + ") " + x + ")", upperHead, x);
            if (kOperatorPattern.match(x).hasMatch())
                return checked("(" + c + " " + x + ")", head, x);
            return "(UPPER(" + c + ") like UPPER(" + rtl::SqlQuoted(x) + "))";
        }
        if (x.contains(QLatin1String("NULL")))
            return checked("(" + c + " " + x + ")", head, x);
        if (x.startsWith(QLatin1String("IN "), Qt::CaseInsensitive))
            return {};
        return "(" + c + " like " + rtl::SqlQuoted(x) + ")";
    }

    QString orderBy() const
    {
        QStringList items;
        for (const QString &item : m_context.order) {
            // The cut lengths are those of the endings: " - ASC" has 6 characters and " - DESC"
            // has 7. "COD_EMPL - DESC" with prefix "E." ends as "E.COD_EMPL DESC".
            QString name;
            QString direction;
            if (item.endsWith(QLatin1String(" - ASC")))
                name = item.chopped(6), direction = QStringLiteral(" ASC");
            else if (item.endsWith(QLatin1String(" - DESC")))
                name = item.chopped(7), direction = QStringLiteral(" DESC");
            // The name goes into the statement unquoted, so it must be one of the grid's columns.
            if (!m_columns.contains(name.toUpper()))
                throw EQbeError(QStringLiteral("Criterio de orden no válido [%1]").arg(item));
            items << column(name) + direction;
        }
        return items.isEmpty() ? QString() : " order by " + items.join(QLatin1Char(','));
    }

private:
    // Held by reference: the context must outlive the writer. The order of these members matters,
    // as m_columns is computed from m_prefix.
    const ExampleContext &m_context;
    const QString m_prefix;
    const QSet<QString> m_columns;

    QString column(const QString &name) const
    {
        return name.contains(QLatin1Char('.')) ? name : m_prefix + name;
    }

    QString checked(const QString &text, const Tokens &head, const QString &typed) const
    {
        return CheckedCondition(text, head, typed, m_columns);
    }
};

} // namespace

QString ColumnPrefix(const QString &tabla)
{
    const QString table = tabla.trimmed();
    // A lone point is what a caller gets by adding "." to an empty table name; it means no prefix.
    if (table.isEmpty() || table == QLatin1String("."))
        return {};
    return table.contains(QLatin1Char('.')) ? table : table + ".";
}

bool LooksLikeDateTemplate(const QString &text, QChar separator)
{
    for (const QChar letter : {QLatin1Char('Y'), QLatin1Char('M'), QLatin1Char('D')})
        if (text.contains(QString(separator) + letter, Qt::CaseInsensitive)
            || text.contains(QString(letter) + separator, Qt::CaseInsensitive))
            return true;
    return false;
}

QString AsignarSQL(const ExampleRows &rows, const ExampleContext &context)
{
    Writer writer(rows, context);
    QString sql;
    bool written = false;
    for (const TArCampos &row : rows) {
        QString condition;
        try {
            condition = writer.condition(row);
        } catch (const EQbeError &error) {
            throw EQbeError(QStringLiteral("Expresión QBE no válida en [%1]: %2").arg(row.lStDescCampo, error.message()));
        }
        if (condition.isEmpty())
            continue;
        // The flag follows written conditions, not rows, so skipped rows at the top do not use up
        // the "where".
        sql += (context.whereFlag && !written) ? QStringLiteral(" where  ") : QStringLiteral(" and ");
        sql += condition;
        written = true;
    }
    return sql + writer.orderBy();
}

} // namespace qbe
