#include "ReportRun.h"

#include "data/SClientDataSet.h"
#include "reports/DwFrxDBComponents.h"
#include "reports/DynamicReportData.h"
#include "reports/Report.h"

namespace reportmanager {

reports::engine::PreparedReport PrepareOnItsOwn(data::SDCOMConnection &connection, const ReportSession &session,
                                                const SavedReport &saved)
{
    // Without a window, the report's own name stands where the window's title would.
    const reports::DynamicReportValues values{saved.name, session.user, saved.program};
    reports::Report report;
    report.Design = saved.design;
    reports::ConnectDynamicReport(report, [values] { return values; });
    reports::AbrirEmpresaReporte(report, &report, &connection, session.company);
    // The design's own queries run on this connection as the report is prepared.
    reports::TDwFrxDBComponents queries;
    queries.setDefaultDatabase(&connection);
    return report.PrepareReport();
}

} // namespace reportmanager
