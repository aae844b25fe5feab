#pragma once
// The parts of a master window's main query that the group statements are built from, read
// outside literals and comments and at parenthesis depth 0, so that neither a literal such as
// 'FROM' nor a sub-select moves them.
#include <QString>

namespace framework {

struct MainSelect {
    QString table;      // the name after FROM, upper case
    QString alias;      // the name after the table ("AS" aside), upper case; empty without one
    // From WHERE up to ORDER BY, upper case outside literals, lines joined; without the alias
    // prefixes unless it holds a sub-select, whose own names they may be. Empty without WHERE.
    QString condition;
    bool singleTable = false; // FROM names one table (with its alias) and no JOIN is written
};

MainSelect ReadMainSelect(const QString &sql);

} // namespace framework
