/*
 * Constructs the query already bound to the general-purpose provider "DtsPTemporal".
 */
#include "SQuery.h"

namespace data {

SQuery::SQuery(QObject *owner) : SClientDataSet(owner)
{
    setProviderName(QStringLiteral("DtsPTemporal"));
}

} // namespace data
