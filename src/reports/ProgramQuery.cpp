/*
 * Points a client dataset at a server provider and a statement; the parameters are parsed from the
 * SQL before the program code is set by name.
 */
#include "reports/ProgramQuery.h"

#include "data/SClientDataSet.h"

namespace reports {

void SetProgramQuery(data::SClientDataSet &query, data::SDCOMConnection *connection, const QString &provider,
                     const QString &sql, const QString &codeParam, const QString &programCode)
{
    query.setRemoteServer(connection);
    query.setProviderName(provider);
    query.setCommandText(sql);
    query.Params().ParseSQL(sql, true);
    query.Params().ParamByName(codeParam).setValue(programCode);
}

} // namespace reports
