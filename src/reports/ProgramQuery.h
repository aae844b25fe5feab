#pragma once
// The query over what a program saved (its dynamic reports, its Word merges): a provider, a
// statement, and the program's code in its one parameter.
#include <QString>

namespace data {
class SClientDataSet;
class SDCOMConnection;
}

namespace reports {

void SetProgramQuery(data::SClientDataSet &query, data::SDCOMConnection *connection, const QString &provider,
                     const QString &sql, const QString &codeParam, const QString &programCode);

} // namespace reports
