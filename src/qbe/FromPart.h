#pragma once
// What the engine learns from the FROM part of a base statement.
#include <QString>
#include <QStringList>

namespace qbe {

struct FromPart {
    QString tabla;          // the first table, as written
    QString tabEmpr;        // alias of the first table, or its name
    bool exJoin = false;    // several tables
    bool exAlias = false;   // the first table has an alias
    bool nmContr = false;   // NM_CONTR is named
    bool biEmple = false;   // BI_EMPLE is named
    QStringList campos;     // with several tables: the last word of each select-list item
};

FromPart AnalizarFrom(const QString &commandText);

} // namespace qbe
