#pragma once
// The one definition of every table, from which both engines' tables are created and from which
// providers learn types, sizes, required and key columns.
#include "Database.h"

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

    const ColumnDef *column(const QString &name) const;
    QStringList keyColumns() const;
    // A table of per-company rows that clients only read within their session's companies.
    bool companyScoped() const;
};

const QList<TableDef> &schema();
const TableDef *findTable(const QString &name);

// "NM_CONTR" -> "DtsPNmContr".
QString providerName(const QString &table);

QStringList companyTables();
// The filter of a company table's rows by the scope table (named as the engine reaches it).
QString companyCondition(const QString &table, const QString &scopeTable);

// Where a client read's companies are written for the engine to filter by: COD_EMPR, and
// SES_ALCA 1 for the session's companies, 0 for the user's other ones.
inline constexpr const char *ScopeTable = "PV_ALCANCE";

QStringList createStatements(Engine engine);

} // namespace server
