#pragma once
// One value of a translation dictionary: the text shown instead of the Spanish one.
#include <QJsonObject>
#include <QString>

namespace language {

struct TKLanguage {
    QString TRA_DUCC;

    QJsonObject ToJson() const { return QJsonObject{{QStringLiteral("TRA_DUCC"), TRA_DUCC}}; }
};

} // namespace language
