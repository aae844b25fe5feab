#pragma once
// The one definition of every table, from which both engines' tables are created and from which
// providers learn types, sizes, required and key columns.
#include "Database.h"

#include <QMap>

namespace server {

struct ColumnDef {
    QString name;
    rpc::FieldType type = rpc::FieldType::String;
    int size = 0;
    bool required = false;
    bool key = false;
    bool generated = false; // a key the engine numbers itself
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    bool internal = false;    // the server's own: never reachable by clients
    bool serverOnly = false;  // readable by clients, written by the server alone (users and rights)
    bool readOnly = false;    // readable by clients, never written by them (read-only providers)
    bool global = false;      // the suite's own settings: written by administrators only
    QString companyColumn;    // the column naming the company a row belongs to, if any

    const ColumnDef *column(const QString &name) const;
    QStringList keyColumns() const;
    // A table of per-company rows that clients only reach within their session's companies.
    bool companyScoped() const { return !companyColumn.isEmpty(); }
    // Clients may write it (within their scope and rights).
    bool clientWritable() const { return !internal && !serverOnly && !readOnly; }
};

const QList<TableDef> &schema();
const TableDef *findTable(const QString &name);

// "NM_CONTR" -> "DtsPNmContr".
QString providerName(const QString &table);

// What a scope row lets through (bits of SES_ALCA): reads of company rows, writes, and the
// companies themselves (a window reads every company of its user to switch to one). Company 0
// with the write bit marks an administrator, who writes the global rows.
enum ScopeBit { ScopeRead = 1, ScopeWrite = 2, ScopeListed = 4 };
enum class Access { Read, Write };
// The rows of the scope table for a scope: company -> bits.
QMap<int, int> scopeRows(const Scope &scope);

// The condition that lets a row of the table through, empty when every row passes;
// `companies(bit)` is the engine's subquery of the scope's companies with that bit. With
// `scanning` the company column is written so that SQLite does not walk its index for the scope
// alone: a scope usually covers most of a table's rows, which a scan reads faster.
QString scopeCondition(const TableDef &table, Access access, const std::function<QString(int bit)> &companies,
                       bool scanning = false);

// PostgreSQL: the transaction lock under which a server changes the schema, its grants and
// policies, so that servers starting together on one database take turns. Any number of the
// server's own choosing, the same in every version.
inline constexpr qint64 SchemaLock = 0x50524156454C; // "PRAVEL"

// Where the scope of a call is written for the engine to filter by.
inline constexpr const char *ScopeTable = "PV_ALCANCE";

// The tables client SQL may reach at all.
QList<const TableDef *> clientTables();

QStringList createStatements(Engine engine);
QString columnType(const ColumnDef &column, Engine engine);

} // namespace server
