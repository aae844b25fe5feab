/*
 * Takes SQL and filter texts apart and puts them together again as strings, with the main table's
 * alias before the columns. MainTableAlias finds that alias and AliasPrefix turns it into the
 * prefix the builders use. Host filters are rebuilt and then checked. Saved queries go pair by
 * pair through TakeFilterPair and SavedQueryCondition, are joined by SavedQueryWhere, and
 * CutBaseSql decides where the result attaches to the base SQL.
 */
#include "FilterStatements.h"

#include "SqlText.h"

#include "qbe/ConditionChecker.h"
#include "qbe/QbeError.h"
#include "rtl/SqlTokenizer.h"

#include <QRegularExpression>

namespace framework {

namespace {

// SavedQueryWhere writes this text and CutBaseSql searches for it, so its spacing must stay the
// same for both.
const QString kCodEmpr = QStringLiteral("COD_EMPR = ");

// Hands the condition back unchanged when the checker accepts it with this single column;
// otherwise the checker's exception passes through.
QString verificada(const QString &condition, const QString &column)
{
    qbe::CheckCondition(qbe::Tokenize(condition), {column.toUpper()});
    return condition;
}

// Recognises a date pattern left in place of a value, such as dd/mm/yyyy or dd/mm/yy. The test is
// case-sensitive.
bool fechaFormato(const QString &value)
{
    return value == QLatin1String("yyyy/mm/dd") || value.contains(QLatin1String("yyyy"))
           || value.contains(QLatin1String("/yy")) || value.contains(QLatin1String("yy/"));
}

} // namespace

QString MainTableAlias(const QString &sql, const QString &mainTable)
{
    // Words that may follow a table without an alias.
    static const QStringList notAliases = {"JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL",
                                           "WHERE", "GROUP", "ORDER", "ON"};
    if (mainTable.isEmpty()) return QString();
    const rtl::SqlTokens tokens(sql);
    const qsizetype from = tokens.findWord(u"FROM");
    if (from < 0) return QString();
    // The FROM part ends at the earliest of these words, so a table name found only after it does
    // not count.
    qsizetype end = tokens.size();
    for (const char16_t *word : {u"WHERE", u"GROUP", u"ORDER"})
        if (const qsizetype at = tokens.findWord(word, from + 1); at >= 0) end = std::min(end, at);
    const qsizetype table = tokens.findWord(mainTable.trimmed(), from + 1);
    if (table < 0 || table >= end) return QString();
    qsizetype alias = tokens.nextCode(table + 1);
    if (tokens.isWord(alias, u"AS")) alias = tokens.nextCode(alias + 1);
    const bool named = alias < tokens.size()
                       && (tokens[alias].kind == rtl::SqlTokenKind::Word || tokens[alias].kind == rtl::SqlTokenKind::QuotedName);
    // In "FROM T LEFT JOIN" the word after T is LEFT, which the list rules out, so the answer is
    // empty; "FROM T AS P" gives P.
    return named && !notAliases.contains(tokens.name(alias)) ? tokens.name(alias) : QString();
}

QString AliasPrefix(const QString &alias)
{
    return alias.isEmpty() ? QString() : alias + QLatin1Char('.');
}

QString RebuildHostFilter(const QString &filtro, const QString &alias)
{
    const QString prefix = AliasPrefix(alias);
    QString rebuilt;
    // Upper-casing the filter first also changes its literals, not just the column names.
    for (const QString &piece : SplitAtAnd(filtro.toUpper())) {
        const qsizetype upper = piece.indexOf(QLatin1String("UPPER("));
        // The six characters of "UPPER(" are taken out and put back before the alias, so that the
        // alias lands inside the parenthesis: UPPER(B) becomes UPPER(P.B).
        if (upper >= 0)
            rebuilt += QStringLiteral(" AND UPPER(") + prefix + QString(piece).remove(upper, 6);
        else
            rebuilt += QStringLiteral(" AND ") + prefix + piece;
    }
    return rebuilt;
}

void CheckHostFilter(const QString &reconstruido, const QSet<QString> &columns)
{
    // Drops the leading AND that RebuildHostFilter puts before the first piece; the text must
    // begin with it.
    const QString condition = reconstruido.trimmed().mid(3);
    try {
        qbe::CheckCondition(qbe::Tokenize(condition), columns);
    } catch (const rtl::Exception &error) {
        throw qbe::EQbeError(QStringLiteral("El filtro inicial no es válido: ") + error.message());
    }
}

bool TakeFilterPair(QString &text, QString &column, QString &value)
{
    // Everything up to the first AND is discarded, so a text with several pairs must begin with
    // AND. "AND A = 1 AND B = 2" gives A and 1, leaves "AND B = 2" and answers true. Searching the
    // masked copy keeps an AND inside a literal from splitting a pair.
    const qsizetype first = WordPosition(SqlWithoutLiterals(text), QStringLiteral("AND"));
    const QString rest = (first >= 0 ? text.mid(first + 3) : text).trimmed();
    const qsizetype next = WordPosition(SqlWithoutLiterals(rest), QStringLiteral("AND"), 1);
    QString pair = next >= 0 ? rest.left(next) : rest;
    text = next >= 0 ? rest.mid(next) : QString();
    pair.remove(QLatin1Char(' '));

    static const QRegularExpression upper(QStringLiteral("\\bUPPER\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression parentheses(QStringLiteral("[()]"));
    const qsizetype equal = pair.indexOf(QLatin1Char('='));
    // Without an equals sign, left(-1) returns the whole pair: it all becomes the column and the
    // value is empty.
    column = pair.left(equal).toUpper().trimmed().remove(upper).remove(parentheses);
    value = (equal >= 0 ? pair.mid(equal + 1) : QString()).trimmed().remove(upper).remove(parentheses).remove(QLatin1Char('\''));
    return next >= 0;
}

QString SavedQueryField(const QString &column, const QString &alias)
{
    QString field = column.toUpper();
    if (!alias.isEmpty())
        if (const qsizetype at = field.indexOf(alias.toUpper() + QLatin1Char('.')); at >= 0) field.remove(at, alias.size() + 1);
    return field;
}

std::optional<QString> SavedQueryCondition(const QString &column, const QString &value, db::FieldType type)
{
    if (fechaFormato(value)) return std::nullopt;
    // The null tests of the operator list are operators, never a value to compare with.
    static const QRegularExpression nullTest(QStringLiteral("^\\s*IS\\s+(NOT\\s+)?NULL\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // The first group is filled only when NOT was typed, which tells the two tests apart.
    if (const QRegularExpressionMatch match = nullTest.match(value); match.hasMatch())
        return column + (match.capturedLength(1) ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
    // The two-character operators come before the single ones in the pattern; otherwise "<=5"
    // would split into "<" and "=5".
    static const QRegularExpression comparison(QStringLiteral("^(<>|<=|>=|<|>)(.*)$"));
    if (const QRegularExpressionMatch match = comparison.match(value); match.hasMatch())
        return column + match.captured(1) + SqlValue(match.captured(2));
    const bool between = value.contains(QLatin1String("BETWEEN"), Qt::CaseInsensitive);
    // Dates are settled before the EXPR and text rules, and a plain date value is always quoted.
    if (type == db::ftDate || type == db::ftDateTime)
        return between ? verificada(column + QLatin1Char(' ') + value, column) : column + QLatin1Char('=') + rtl::SqlQuoted(value);
    // Drops the first four characters, the length of EXPR, and returns the remainder as the whole
    // condition, with no column before it: "EXPRA > B" gives "A > B".
    if (value.contains(QLatin1String("EXPR"))) return value.mid(4);
    if (between) return verificada(column + QLatin1Char(' ') + value, column);
    // A percent sign in the value selects like; otherwise the text is compared for equality.
    if (db::IsTextType(type))
        return column + (value.contains(QLatin1Char('%')) ? QStringLiteral(" like ") : QStringLiteral("=")) + rtl::SqlQuoted(value);
    return column + QLatin1Char('=') + SqlValue(value);
}

QString SavedQueryWhere(const QStringList &conditions, const QString &alias, int codEmpr)
{
    QString text = QStringLiteral("WHERE ") + AliasPrefix(alias) + kCodEmpr + QString::number(codEmpr);
    for (qsizetype i = 0; i < conditions.size(); ++i)
        text += (i == 0 ? QStringLiteral(" AND ") : QStringLiteral(" and ")) + conditions[i];
    return text;
}

QString SavedQueryOrder(const QStringList &entries)
{
    // Column names enter ORDER BY unquoted, so the whole entry must match: a name, optionally with
    // an alias, then ASC or DESC. "P.NAME - DESC" becomes "P.NAME DESC".
    static const QRegularExpression entry(
        QStringLiteral("^((?:[A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*) - (ASC|DESC)$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList items;
    for (const QString &text : entries) {
        const QRegularExpressionMatch match = entry.match(text.trimmed());
        if (!match.hasMatch()) throw qbe::EQbeError(QStringLiteral("Criterio de orden no válido [%1]").arg(text));
        items << match.captured(1) + QLatin1Char(' ') + match.captured(2);
    }
    return items.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + items.join(QLatin1Char(','));
}

QString CutBaseSql(const QString &base, QString &where, const QString &alias, int codEmpr)
{
    // Positions found in the masked text are used to cut base itself, so masking must not change
    // its length.
    const QString masked = SqlWithoutLiterals(base);
    const qsizetype wherePos = WordPosition(masked, QStringLiteral("WHERE"));
    // With no WHERE in the base, the new condition keeps its own.
    if (wherePos < 0) return base;
    const QString code = QString::number(codEmpr);
    // Brings "COD_EMPR =5" to the "COD_EMPR = 5" spelling used in the comparison below.
    const QString condition = masked.mid(wherePos + 5).replace(QLatin1Char('=') + code, QStringLiteral("= ") + code).trimmed();
    const QString company = AliasPrefix(alias).toUpper() + kCodEmpr + code;
    // The company condition leads the base, so the base is cut before its WHERE and the new one
    // replaces it.
    if (condition.startsWith(company)) return base.left(wherePos);
    where = RemoveWords(where, {QStringLiteral("WHERE")});
    const qsizetype at = masked.indexOf(company);
    // The company condition comes later: "WHERE P.A = 1 AND P.COD_EMPR = 5" is cut after "AND ",
    // and the new condition continues from there without its WHERE.
    if (at >= 0) return base.left(at);
    // The base's own condition stays whole; the new one is added to it.
    where = QStringLiteral("AND ") + where.trimmed();
    return base;
}

AuditDateFilter AuditDateConditions(const QString &alias)
{
    const QString p = AliasPrefix(alias);
    return {QStringLiteral("WHERE ") + p + QStringLiteral("COD_EMPR = :P_COD_EMPR AND ") + p
                + QStringLiteral("ACT_HORA >= :PDT_ACT_HORA_INIC AND ") + p + QStringLiteral("ACT_HORA < :PDT_ACT_HORA_FINA"),
            QStringLiteral("ORDER BY ") + p + QStringLiteral("ACT_HORA")};
}

bool DateKeyAllowed(QChar key, QChar separator)
{
    // Control keys are tested as characters too; refusing backspace, tab or enter here would block
    // them along with the letters.
    return key.isDigit() || key == separator || key == QChar(8) || key == QLatin1Char('\t') || key == QLatin1Char('\r')
           || key == QChar(7);
}

} // namespace framework
