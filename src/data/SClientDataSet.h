#pragma once
// The client dataset of the module: its rows come from a provider of the application server
// (ProviderName on RemoteServer), its SQL lines are kept equal to the command text, and every
// post and delete is applied to the server at once (AutoApply).
#include "ServerProvider.h"
#include "SqlLines.h"
#include "db/ClientDataSet.h"

#include <QPointer>
#include <optional>

namespace data {

class SClientDataSet : public db::ClientDataSet {
    Q_OBJECT
public:
    explicit SClientDataSet(QObject *owner = nullptr);

    SDCOMConnection *RemoteServer() const { return m_remoteServer; }
    void setRemoteServer(SDCOMConnection *connection) { m_remoteServer = connection; }
    // A provider given with setProvider wins; else ProviderName on RemoteServer (none without one).
    db::Provider *GetProvider() const override;

    // The statement line by line. Setting other lines closes the dataset; the command text
    // follows every change of the lines, also those made through SQL() itself.
    SqlLines &SQL() { return m_sql; }
    const SqlLines &SQL() const { return m_sql; }
    void setSQL(const QStringList &lines);
    // Closes the dataset; the SQL lines take the text when they differ from it.
    void setCommandText(const QString &text) override;

    bool AutoApply() const { return m_autoApply; }
    void setAutoApply(bool autoApply) { m_autoApply = autoApply; }
    const QString &SMainTable() const { return m_mainTable; }
    void setSMainTable(const QString &table) { m_mainTable = table; }
    bool SAuditFields() const { return m_auditFields; }
    void setSAuditFields(bool audit) { m_auditFields = audit; }
    bool DebugMode() const { return m_debugMode; }
    void setDebugMode(bool debug) { m_debugMode = debug; }
    // Accepted and ignored: they always read 0 and empty.
    int Company() const { return 0; }
    void setCompany(int) {}
    QString Criteria() const { return QString(); }
    void setCriteria(const QString &) {}
    QString SortCriteria() const { return QString(); }
    void setSortCriteria(const QString &) {}

    // The platform's post and delete, then the automatic apply. An apply that fails raises the
    // dataset's name, ": " and the failure; the row stays in the change log.
    void Post() override;
    void Delete() override;

    // The default conflict handler: the update-conflict dialog decides; unless the choice is
    // raCancel the dataset goes (back) into edit mode so the row can be corrected.
    static void SevenReconcileError(db::ClientDataSet &dataSet, db::ReconcileError &error, db::UpdateKind kind,
                                    db::ReconcileAction &action);
    // Raises a database error carrying the server's message unchanged.
    static void PravelReconcileError(db::ClientDataSet &dataSet, db::ReconcileError &error, db::UpdateKind kind,
                                     db::ReconcileAction &action);

protected:
    void applyPending();

private:
    void linesChanged();

    QPointer<SDCOMConnection> m_remoteServer;
    mutable std::optional<ServerProvider> m_serverProvider;
    SqlLines m_sql;
    bool m_autoApply = true;
    QString m_mainTable;
    bool m_auditFields = false;
    bool m_debugMode = false;
};

} // namespace data
