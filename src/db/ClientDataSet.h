#pragma once
// A dataset whose rows come from a provider (or from field definitions, a file or another
// dataset's Data) and that logs every change until it is applied through the provider.
//
// The change log maps a row id to the kind of change and the row as loaded; the original is kept
// from the first change on, an insert deleted again leaves nothing, and a row edited back to its
// original values leaves the log.
#include "db/ClientData.h"
#include "db/DataSet.h"
#include "db/IndexDefs.h"
#include "db/Provider.h"

class QIODevice;

namespace db {

class ClientDataSet;

// A row the provider rejected, as the reconcile handler and the update-conflict dialog see it.
// Values follow FieldDefs (the data fields).
struct ReconcileError {
    UpdateKind Kind = ukModify;
    QString Message;
    db::FieldDefs FieldDefs;
    std::vector<rtl::Variant> NewValues;      // the row as the client has it now
    std::vector<rtl::Variant> OldValues;      // the row as loaded (Null for an insert)
    std::vector<rtl::Variant> CurValues;      // the row on the server now (Null when gone)
    bool RowOnServer = false;                 // CurValues came from the server

    int FieldIndex(const QString &name) const { return FieldDefs.IndexOf(name); }
    // The client changed field i (always for an insert).
    bool Changed(int i) const;
    // The server's value of field i differs from the original one.
    bool Conflicting(int i) const;
    // raCorrect writes NewValues back into the row; handlers correct them here.
    void setNewValue(int i, const rtl::Variant &value) { NewValues[size_t(i)] = value; }
};

class ClientDataSet : public DataSet {
    Q_OBJECT
public:
    explicit ClientDataSet(QObject *owner = nullptr);
    ~ClientDataSet() override;

    // --- where the rows come from. GetProvider is the provider given, subclasses may find one.
    void setProvider(Provider *provider) { m_provider = provider; }
    virtual Provider *GetProvider() const { return m_provider; }
    const QString &ProviderName() const { return m_providerName; }
    void setProviderName(const QString &name) { m_providerName = name; }
    const QString &CommandText() const { return m_commandText; }
    virtual void setCommandText(const QString &text) { m_commandText = text; }

    // Opens empty with the field definitions (made from the data fields when there are none).
    void CreateDataSet();
    // Removes every row and every pending change.
    void EmptyDataSet();
    db::IndexDefs &IndexDefs() { return m_indexDefs; }
    const db::IndexDefs &IndexDefs() const { return m_indexDefs; }

    // --- change log
    int ChangeCount() const { return int(m_changes.size()); }
    bool LogChanges() const { return m_logChanges; }
    void setLogChanges(bool log) { m_logChanges = log; }
    db::Delta Delta() const;
    db::UpdateStatus UpdateStatus() const override;
    // Undoes every pending change, or those of the current row.
    void CancelUpdates();
    void RevertRecord();
    // Takes the pending changes as the loaded data.
    void MergeChangeLog();
    // Sends the change log to the provider; rows it accepts leave the log, each rejected row goes
    // through OnReconcileError (default action raSkip: the row stays pending). Answers the number
    // of rejected rows. maxErrors -1: no limit.
    int ApplyUpdates(int maxErrors);
    std::function<void(ClientDataSet &, ReconcileError &, UpdateKind, ReconcileAction &)> OnReconcileError;
    // After an apply that sent changes; then the rows written compute their calculated fields
    // again, since what the server holds now may change them.
    std::function<void(ClientDataSet &)> AfterApplyUpdates;

    // --- the data as a value and as a file (the XML data packet)
    ClientData Data() const;
    void setData(const ClientData &data);  // opens the dataset on a copy of data
    void SaveToFile(const QString &fileName);
    void LoadFromFile(const QString &fileName);
    void SaveToStream(QIODevice &device);
    void LoadFromStream(QIODevice &device);

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalRefresh() override;
    void RowPosted(const Row *before, const Row &after) override;
    void RowDeleted(Row &&removed, Bookmark nextId) override;
    rtl::Variant OldFieldValue(const Field &field) const override;
    db::UpdateStatus RowStatus(const Row &row) const override;

private:
    struct Change {
        UpdateKind kind = ukModify;
        quint64 sequence = 0;
        std::vector<rtl::Variant> original;
        Bookmark nextId = 0;  // deletions: the row that followed
    };
    std::vector<std::pair<Bookmark, const Change *>> orderedChanges() const;
    void reconcile(const std::vector<std::pair<Bookmark, const Change *>> &sent, const ApplyResult &result);
    void applyAction(Bookmark id, const ReconcileError &error, ReconcileAction action);
    void undo(Bookmark id);
    void primaryIndexFromKeys();

    Provider *m_provider = nullptr;
    QString m_providerName;
    QString m_commandText;
    db::IndexDefs m_indexDefs;
    std::unordered_map<Bookmark, Change> m_changes;
    quint64 m_sequence = 0;
    bool m_logChanges = true;
    std::unique_ptr<ClientData> m_pendingData;  // data for the next InternalOpen
};

} // namespace db
