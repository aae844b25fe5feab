#pragma once
// A saved report run without its window: its own server queries and the company row are
// opened on the connection, its variables answered from the session.
#include "SavedReports.h"

#include "reports/engine/PreparedReport.h"

namespace reportmanager {

reports::engine::PreparedReport PrepareOnItsOwn(data::SDCOMConnection &connection, const ReportSession &session,
                                                const SavedReport &saved);

} // namespace reportmanager
