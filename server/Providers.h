#pragma once
// Providers: run the SELECT a client dataset sends and write its change log back.
#include "Call.h"

#include <QCborMap>

namespace server {

struct ProviderDef {
    QString name;
    QString table;         // empty for a provider of any table
    bool writable = false;
    bool tableFromSql = false; // writes to the table its statement reads
};

std::optional<ProviderDef> findProvider(const QString &name);

// Answers the encoded answer map: the rows are written straight into it.
QByteArray openProvider(Call &call, const QString &provider, const QString &sql, const QList<rpc::Param> &params);
QCborMap applyProvider(Call &call, const QString &provider, const QString &sql, const QList<rpc::Change> &changes,
                       int maxErrors);

// Binds named parameters of a client statement: the engine's SQL and the values in its order.
struct BoundSql {
    QString sql;
    rtl::VariantList values;
};
BoundSql bindParams(const Call &call, const QString &sql, const QList<rpc::Param> &params);

// The first table named after FROM (or after UPDATE / DELETE), upper case.
QString tableOfStatement(const QString &sql);

} // namespace server
