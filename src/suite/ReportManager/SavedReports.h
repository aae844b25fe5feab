#pragma once
// The saved dynamic reports (GN_DREPO) of every program the session's user may open, in
// program and number order, each with its design and whether it runs without its window.
#include "reports/engine/Design.h"

#include <QList>
#include <QString>

namespace data {
class SDCOMConnection;
}

namespace reportmanager {

struct SavedReport {
    QString program;
    int number = 0;
    QString name;
    reports::engine::Design design;
    QString unreadable; // why the design cannot be read; empty when it can

    // The report brings the queries of all its data, so no window has to lend it rows.
    bool runsOnItsOwn() const;
};

// The user, company and program of the session that CONNECTION carries.
struct ReportSession {
    QString user;
    int company = 0;
};

ReportSession ReadReportSession(data::SDCOMConnection &connection);
QList<SavedReport> ReadSavedReports(data::SDCOMConnection &connection, const QString &user);

} // namespace reportmanager
