#pragma once
// The SQL texts of the master form's filters: the host's filter, the saved queries of the
// filter button and the audit date filter, all around the company condition.
#include "db/DbTypes.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace framework {

// The alias of `mainTable` in the FROM part of `sql`; empty when it has none.
QString MainTableAlias(const QString &sql, const QString &mainTable);
// The alias and a point, or nothing.
QString AliasPrefix(const QString &alias);

// The host's filter ("AND A = 1 AND UPPER(B) = 'X'") rebuilt piece by piece with the alias of
// the main table: " AND P.A = 1 AND UPPER(P.B) = 'X'". Upper case throughout.
QString RebuildHostFilter(const QString &filtro, const QString &alias);
// Raises unless every piece of the rebuilt filter is one condition on `columns` (upper case,
// also with the alias) and literals.
void CheckHostFilter(const QString &reconstruido, const QSet<QString> &columns);

// One "column = value" pair off the front of `text` (blanks, UPPER, parentheses and quotes
// dropped); `text` keeps the rest. Answers whether more pairs follow.
bool TakeFilterPair(QString &text, QString &column, QString &value);

// The field a saved-query column names: upper case, without the alias.
QString SavedQueryField(const QString &column, const QString &alias);
// The condition of one saved-query entry on a field of `type`; none for a date format entry.
// Values become literals or numbers; BETWEEN must be a condition on the column alone; an EXPR
// value is the user's own expression and goes as written.
std::optional<QString> SavedQueryCondition(const QString &column, const QString &value, db::FieldType type);
// "WHERE P.COD_EMPR = C AND c1 and c2 ...".
QString SavedQueryWhere(const QStringList &conditions, const QString &alias, int codEmpr);
// "ORDER BY COLUMN1 DIR,COLUMN2 DIR" from entries "COLUMN - DIR"; empty without entries.
QString SavedQueryOrder(const QStringList &entries);

// The base SQL cut where the new condition `where` (beginning with WHERE) takes over; `where`
// loses its WHERE when it continues the base's own condition.
QString CutBaseSql(const QString &base, QString &where, const QString &alias, int codEmpr);

struct AuditDateFilter {
    QString conditions;
    QString order;
};
// The conditions on ACT_HORA between :PDT_ACT_HORA_INIC and :PDT_ACT_HORA_FINA (exclusive).
AuditDateFilter AuditDateConditions(const QString &alias);
// The keys a date edit of the filter takes: digits, the date separator, backspace, tab, enter, 7.
bool DateKeyAllowed(QChar key, QChar separator);

} // namespace framework
