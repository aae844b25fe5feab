/*
 * Builds the SQL conditions that a link passes to its target, and puts such a condition into a web
 * address. The conditions start with AND, so they are meant to follow an existing one. String
 * fields are compared in upper case with quoted, trimmed values, other types with their bare text.
 * For web targets the parameter after K= is unscrambled, changed and scrambled again.
 */
#include "LinkCondition.h"

#include "LinkScramble.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "rtl/SqlTokenizer.h"
#include "rtl/Strings.h"

#include <QRegularExpression>

namespace controls {

namespace {

bool isString(const db::Field &field)
{
    switch (field.DataType()) {
    case db::ftString: case db::ftFixedChar: case db::ftWideString: return true;
    default: return false;
    }
}

QString quotedValue(const db::Field &field) { return rtl::SqlQuoted(rtl::Trim(field.AsString())); }

const QString andWord = QStringLiteral("AND ");

} // namespace

// Uses the text as displayed, unlike the label conditions, which use the field's value. An empty
// text gives no condition.
QString gridLinkCondition(const db::Field &field)
{
    const QString text = field.DisplayText();
    if (text.isEmpty()) return QString();
    if (isString(field))
        return andWord + QStringLiteral("UPPER(") + field.FieldName() + QStringLiteral(") = UPPER (")
               + rtl::SqlQuoted(rtl::Trim(text)) + QLatin1Char(')');
    return andWord + field.FieldName() + QLatin1Char('=') + text;
}

QString labelFieldCondition(const db::Field &field)
{
    if (field.IsNull()) return QString();
    if (isString(field))
        return andWord + QStringLiteral("UPPER(") + field.FieldName() + QStringLiteral(") = UPPER(")
               + quotedValue(field) + QLatin1Char(')');
    return andWord + field.FieldName() + QStringLiteral(" = ") + field.AsString();
}

// Each pair is "target,field", and the parts add up: the pair "COD,NUM" with NUM = 7 gives " AND
// COD =  7". A null field is compared as 0, or '0' for a string, apart from small integers.
QString labelKeysCondition(const QString &pairs, const db::DataSet &dataSet)
{
    QString condition;
    for (const QString &pair : pairs.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString target = pair.section(QLatin1Char(','), 0, 0);
        const db::Field &field = *dataSet.FieldByName(pair.section(QLatin1Char(','), 1));
        condition += QLatin1Char(' ') + andWord;
        if (field.IsNull()) {
            // A null small integer drops the whole condition built so far.
            if (field.DataType() == db::ftSmallint) condition.clear();
            else condition += target + QStringLiteral(" = ") + (isString(field) ? QStringLiteral("'0'") : QStringLiteral("0"));
        } else if (isString(field)) {
            condition += QStringLiteral(" UPPER(") + target + QStringLiteral(") = UPPER (") + quotedValue(field) + QLatin1Char(')');
        } else {
            condition += target + QStringLiteral(" =  ") + field.AsString();
        }
    }
    return condition;
}

QString keyPairs(const QString &campos, const QString &llaves)
{
    const QStringList targets = campos.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList fields = llaves.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QString pairs;
    // Stops at the shorter list: "A;B;C" with "X;Y" gives "A,X;B,Y;" and C is dropped. Empty parts
    // are skipped before the pairing, so they do not hold a position.
    for (qsizetype i = 0; i < qMin(targets.size(), fields.size()); ++i)
        pairs += targets[i] + QLatin1Char(',') + fields[i] + QLatin1Char(';');
    return pairs;
}

// Matches in either case and at any position, so https addresses count too.
bool isWebTarget(const QString &target) { return target.contains(QStringLiteral("HTTP"), Qt::CaseInsensitive); }

QString webTargetWithCondition(const QString &target, const QString &condition, qint64 companyCode)
{
    const qsizetype at = target.indexOf(QStringLiteral("K="), 0, Qt::CaseInsensitive);
    // Without a K= parameter there is nowhere to put the condition, and the target is returned as
    // it came.
    if (at < 0) return target;
    const QString head = target.left(at + 2);
    QStringList parts = unscrambleLinkParameter(target.mid(at + 2)).split(QLatin1Char('&'));
    if (parts.size() > 2) {
        // The third parameter starts with the company the link was made for.
        static const QRegularExpression leadingDigits(QStringLiteral("^\\d+"));
        const QString company = leadingDigits.match(parts[2]).captured();
        // For company 12 a third parameter "3ABC" becomes "12ABC"; one that does not start with a
        // digit stays as it is.
        if (!company.isEmpty()) parts[2].replace(company, QString::number(companyCode));
    }
    QString parameters = parts.join(QLatin1Char('&'));
    const QString quotedCondition = QLatin1Char('"') + condition + QLatin1Char('"');
    // Up to six parameters (fewer than six "&") the condition is added as a parameter of its own;
    // with more, it is joined to the last one by a space, so the number of parameters does not
    // grow.
    parameters += (parameters.count(QLatin1Char('&')) < 6 ? QStringLiteral("&") : QStringLiteral(" ")) + quotedCondition;
    return head + scrambleLinkParameter(parameters);
}

} // namespace controls
