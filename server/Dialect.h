#pragma once
// Turns the portable SQL that clients send into the engine's: named ":P_X" parameters become
// positional ones, and on SQLite date literals in the user's date format become ISO dates.
#include "Database.h"

#include <QStringList>

namespace server {

struct EngineSql {
    QString sql;
    QStringList parameters; // parameter name of each position, upper case, without the colon
};

EngineSql translateSql(const QString &sql, Engine engine, const QString &dateFormat);

} // namespace server
