/*
 * Holds rows in memory together with a log of the changes not yet accepted by the server. Opening
 * fills the rows from a provider or from a waiting ClientData; posting and deleting then feed the
 * log, which is keyed by row id and keeps the original values of changed and deleted rows.
 * ApplyUpdates sends the log as a Delta in sequence order, and reconcile settles the rejections by
 * the action a handler picks. Cancelling and reverting undo entries of the same log, while Data
 * and setData carry rows and log to another dataset or a file.
 */
#include "db/ClientDataSet.h"

#include "db/Field.h"
#include "rtl/Exception.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>

namespace db {

namespace {

const QString primaryKeyIndex = QStringLiteral("PRIMARY_KEY");

} // namespace

// An insert changes every field and a deletion none; a modification is compared field by field, so
// old 5 against new 7 counts as changed.
bool ReconcileError::Changed(int i) const
{
    if (Kind == ukInsert) return true;
    if (Kind == ukDelete) return false;
    return !(NewValues[size_t(i)] == OldValues[size_t(i)]);
}

// Compares the server's row with the original, not with the new values: original 5 and server 7
// conflict even if this client left the field alone.
bool ReconcileError::Conflicting(int i) const
{
    return RowOnServer && Kind != ukInsert && !(CurValues[size_t(i)] == OldValues[size_t(i)]);
}

ClientDataSet::ClientDataSet(QObject *owner) : DataSet(owner) {}

ClientDataSet::~ClientDataSet() = default;

// ---------------------------------------------------------------- opening

void ClientDataSet::InternalOpen()
{
    if (m_pendingData) {
        // Moving the waiting data out makes it serve one opening; the next goes to the provider.
        const std::unique_ptr<ClientData> data = std::move(m_pendingData);
        FieldDefs() = data->FieldDefs;
        m_indexDefs = data->IndexDefs;
        // The rows go in before the changes, which are keyed by the ids the rows have here.
        setRows(std::move(data->Rows));
        m_changes.clear();
        for (ChangeRecord &record : data->Changes) {
            const bool atRow = record.Row >= 0 && size_t(record.Row) < rows().size();
            Change change;
            change.kind = record.Kind;
            change.sequence = ++m_sequence;
            if (record.Kind != ukInsert) {
                normalizeRow(record.Original);
                change.original = std::move(record.Original);
            }
            // A deleted row is not among the rows, so its log entry gets a fresh id. A nextId of 0
            // stands for the end of the rows.
            if (record.Kind == ukDelete) {
                change.nextId = atRow ? rows()[size_t(record.Row)].id : 0;
                m_changes.emplace(newRowId(), std::move(change));
            } else if (atRow) {
                // An insert or modification that points outside the rows is dropped, having no row
                // to belong to.
                m_changes.emplace(rows()[size_t(record.Row)].id, std::move(change));
            }
        }
        return;
    }
    Provider *provider = GetProvider();
    if (!provider) DatabaseError(QStringLiteral("Missing data provider or data packet"));
    DataPacket packet = provider->open(m_commandText, Params());
    FieldDefs() = std::move(packet.FieldDefs);
    primaryIndexFromKeys();
    setRows(std::move(packet.Rows));
    m_changes.clear();
}

void ClientDataSet::InternalRefresh()
{
    // InternalOpen clears the log, so refreshing over pending changes would lose them.
    if (!m_changes.empty()) DatabaseError(QStringLiteral("Must apply updates before refreshing data"));
    InternalOpen();
}

void ClientDataSet::InternalClose()
{
    m_changes.clear();
}

// Puts one index over the key fields ahead of the other indexes: keys A and B give PRIMARY_KEY on
// "A;B". The previous PRIMARY_KEY is left out of the copy, so reopening neither doubles it nor
// keeps it when the keys are gone.
void ClientDataSet::primaryIndexFromKeys()
{
    QStringList keys;
    for (const FieldDef &def : FieldDefs().items()) {
        if (def.InKey) keys.append(def.Name);
    }
    db::IndexDefs indexes;
    if (!keys.isEmpty()) indexes.Add(primaryKeyIndex, keys.join(QLatin1Char(';')), ixPrimary | ixUnique);
    for (int i = 0; i < m_indexDefs.Count(); ++i) {
        if (m_indexDefs[i].Name != primaryKeyIndex) indexes.Add(m_indexDefs[i].Name, m_indexDefs[i].Fields, m_indexDefs[i].Options);
    }
    m_indexDefs = indexes;
}

void ClientDataSet::CreateDataSet()
{
    if (Active()) DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
    if (FieldDefs().isEmpty()) {
        for (Field *field : Fields()) {
            if (field->FieldKind() == fkData)
                FieldDefs().Add(field->FieldName(), field->DataType(), field->Size(), field->Required()).Currency = field->Currency();
        }
    }
    // An empty ClientData with the structure makes Open() take the waiting-data path, so no
    // provider is needed.
    ClientData data;
    data.FieldDefs = FieldDefs();
    data.IndexDefs = m_indexDefs;
    m_pendingData = std::make_unique<ClientData>(std::move(data));
    Open();
}

void ClientDataSet::EmptyDataSet()
{
    if (!Active()) DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    Cancel();
    rows().clear();
    // With the log cleared too, the removed rows are not sent to the server as deletions.
    m_changes.clear();
    rowsChanged();
}

// ---------------------------------------------------------------- change log

void ClientDataSet::RowPosted(const Row *before, const Row &after)
{
    if (!m_logChanges) return;
    if (!before) {
        m_changes.emplace(after.id, Change{ukInsert, ++m_sequence, {}, 0});
        return;
    }
    // Only the first change to a row stores its original; later posts leave it alone. A value
    // edited 1, 2, 3 is logged as one modification from 1, and posting 1 again removes the entry.
    // An inserted row stays an insert however often it is edited.
    const auto it = m_changes.find(after.id);
    if (it == m_changes.end()) {
        if (before->values != after.values) m_changes.emplace(after.id, Change{ukModify, ++m_sequence, before->values, 0});
    } else if (it->second.kind == ukModify && it->second.original == after.values) {
        m_changes.erase(it);  // edited back to what it was
    }
}

void ClientDataSet::RowDeleted(Row &&removed, Bookmark nextId)
{
    if (!m_logChanges) return;
    const auto it = m_changes.find(removed.id);
    if (it != m_changes.end() && it->second.kind == ukInsert) {
        m_changes.erase(it);  // inserted and deleted again: nothing to send
        return;
    }
    // A modified row that is now deleted keeps its original and its place in the sequence, so the
    // server is asked to delete the row it knows, not the edited one.
    if (it != m_changes.end()) {
        it->second.kind = ukDelete;
        it->second.nextId = nextId;
        return;
    }
    m_changes.emplace(removed.id, Change{ukDelete, ++m_sequence, std::move(removed.values), nextId});
}

db::UpdateStatus ClientDataSet::RowStatus(const Row &row) const
{
    const auto it = m_changes.find(row.id);
    if (it == m_changes.end()) return usUnmodified;
    return it->second.kind == ukInsert ? usInserted : usModified;
}

db::UpdateStatus ClientDataSet::UpdateStatus() const
{
    if (State() == dsInsert) return usInserted;
    const Row *row = currentRow();
    return row ? RowStatus(*row) : usUnmodified;
}

rtl::Variant ClientDataSet::OldFieldValue(const Field &field) const
{
    // Fields that are not data fields have no logged original, so their present value is returned;
    // a data field of a row being inserted has a null old value.
    if (field.FieldKind() != fkData || State() == dsInsert) {
        return field.FieldKind() == fkData ? rtl::Variant::null() : field.Value();
    }
    const Row *row = currentRow();
    if (!row) return rtl::Variant::null();
    const auto it = m_changes.find(row->id);
    if (it != m_changes.end() && it->second.kind == ukInsert) return rtl::Variant::null();
    // FieldNo counts from 1, the columns of a row from 0.
    const int column = field.FieldNo() - 1;
    if (it != m_changes.end()) return it->second.original[size_t(column)];
    return row->values[size_t(column)];
}

std::vector<std::pair<Bookmark, const ClientDataSet::Change *>> ClientDataSet::orderedChanges() const
{
    // The pointers lead into m_changes and are good only while their entries exist; code that
    // erases entries must go on with the ids alone.
    std::vector<std::pair<Bookmark, const Change *>> changes;
    changes.reserve(m_changes.size());
    for (const auto &[id, change] : m_changes) changes.emplace_back(id, &change);
    std::sort(changes.begin(), changes.end(),
              [](const auto &a, const auto &b) { return a.second->sequence < b.second->sequence; });
    return changes;
}

db::Delta ClientDataSet::Delta() const
{
    db::Delta delta;
    delta.FieldDefs = FieldDefs();
    std::unordered_map<Bookmark, int> positions;
    // Up to 8 changes are looked up one at a time; beyond that a single pass over the rows builds
    // a map from id to position.
    if (m_changes.size() > 8) {
        for (size_t i = 0; i < rows().size(); ++i) positions.emplace(rows()[i].id, int(i));
    }
    const auto indexOf = [&](Bookmark id) { return positions.empty() ? rowIndexOf(id) : positions.at(id); };
    for (const auto &[id, change] : orderedChanges()) {
        DeltaRow row;
        row.Kind = change->kind;
        if (change->kind != ukInsert) row.OldValues = change->original;
        if (change->kind != ukDelete) {
            const std::vector<rtl::Variant> &current = rows()[size_t(indexOf(id))].values;
            row.NewValues = current;
            // Fields a modification left alone become Empty, which differs from a change to null.
            // Original (1, "A", 5) and current (1, "B", 5) give new values (Empty, "B", Empty).
            if (change->kind == ukModify) {
                for (size_t i = 0; i < current.size(); ++i) {
                    if (current[i] == change->original[i]) row.NewValues[i] = rtl::Variant();
                }
            }
        }
        delta.Rows.push_back(std::move(row));
    }
    return delta;
}

// Takes the change out of the log and puts the row back as it was. Callers must call rowsChanged()
// afterwards, since the rows are altered directly here.
void ClientDataSet::undo(Bookmark id)
{
    const auto it = m_changes.find(id);
    if (it == m_changes.end()) return;
    Change change = std::move(it->second);
    m_changes.erase(it);
    const int index = rowIndexOf(id);
    switch (change.kind) {
    case ukModify:
        rows()[size_t(index)].values = std::move(change.original);
        rows()[size_t(index)].computed.reset();
        break;
    case ukInsert: rows().erase(rows().begin() + index); break;
    case ukDelete: {
        // The deleted row returns, under its old id, in front of the row that followed it, or at
        // the end when that row is no longer there.
        const int next = change.nextId ? rowIndexOf(change.nextId) : -1;
        const auto at = next >= 0 ? rows().begin() + next : rows().end();
        rows().insert(at, Row(id, std::move(change.original)));
        break;
    }
    }
}

void ClientDataSet::CancelUpdates()
{
    if (!Active()) return;
    Cancel();
    const auto changes = orderedChanges();
    // Newest first, because a deleted row's neighbour may itself have been deleted later. With A,
    // B, C and A then B deleted, B returns before C, and A then finds B to stand before.
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) undo(it->first);
    rowsChanged();
}

void ClientDataSet::RevertRecord()
{
    if (!Active()) return;
    Cancel();
    const Row *row = currentRow();
    if (!row || !m_changes.count(row->id)) return;
    undo(row->id);
    rowsChanged();
}

// Accepts the current values as the new starting point: nothing is sent, and the changes can no
// longer be undone.
void ClientDataSet::MergeChangeLog()
{
    m_changes.clear();
    if (Active()) DataEvent(deDataSetChange);
}

// ---------------------------------------------------------------- applying

int ClientDataSet::ApplyUpdates(int maxErrors)
{
    if (!Active()) DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    CheckBrowseMode();
    if (m_changes.empty()) return 0;
    Provider *provider = GetProvider();
    if (!provider) DatabaseError(QStringLiteral("Missing data provider or data packet"));
    // Delta() uses the same ordering, so its row i belongs to sent[i]; errors are matched to rows
    // through that index.
    const auto sent = orderedChanges();
    const ApplyResult result = provider->apply(m_commandText, Delta(), maxErrors);
    reconcile(sent, result);
    // The view is rebuilt once, after the handler, whose work the calculated fields may show.
    if (AfterApplyUpdates) AfterApplyUpdates(*this);
    // Rows whose change left the log drop their cached calculated values. Rows still pending are
    // skipped, as are deleted ones, which have no index.
    for (const auto &written : sent) {
        const int index = m_changes.count(written.first) ? -1 : rowIndexOf(written.first);
        if (index >= 0) rows()[size_t(index)].computed.reset();
    }
    rowsChanged();
    // Counts the errors the provider reported, including those the handler has resolved since.
    return int(result.Errors.size());
}

void ClientDataSet::reconcile(const std::vector<std::pair<Bookmark, const Change *>> &sent, const ApplyResult &result)
{
    std::vector<bool> rejected(sent.size(), false);
    for (const ApplyError &error : result.Errors) {
        if (error.Row >= 0 && size_t(error.Row) < sent.size()) rejected[size_t(error.Row)] = true;
    }
    // When nothing was committed, rows without an error stay in the log as well and go out again
    // with the next ApplyUpdates.
    if (result.Committed) {
        for (size_t i = 0; i < sent.size(); ++i) {
            if (!rejected[i]) m_changes.erase(sent[i].first);
        }
    }
    const int fieldCount = FieldDefs().Count();
    for (const ApplyError &applyError : result.Errors) {
        if (applyError.Row < 0 || size_t(applyError.Row) >= sent.size()) continue;
        const Bookmark id = sent[size_t(applyError.Row)].first;
        // The entry may be gone by now, for instance when an earlier error on the same row was
        // answered with raCancel.
        const auto it = m_changes.find(id);
        if (it == m_changes.end()) continue;
        const Change &change = it->second;
        ReconcileError error;
        error.Kind = change.kind;
        error.Message = applyError.Message;
        error.FieldDefs = FieldDefs();
        error.OldValues = change.kind == ukInsert ? std::vector<rtl::Variant>(size_t(fieldCount), rtl::Variant::null())
                                                  : change.original;
        const int index = change.kind == ukDelete ? -1 : rowIndexOf(id);
        // A deleted row has no present values, so its original stands in as the new ones.
        error.NewValues = index >= 0 ? rows()[size_t(index)].values : change.original;
        // This must be read before the resize below, which fills a missing server row with nulls
        // and would make it look present.
        error.RowOnServer = !applyError.CurrentValues.empty();
        error.CurValues = applyError.CurrentValues;
        error.CurValues.resize(size_t(fieldCount), rtl::Variant::null());
        normalizeRow(error.CurValues);
        // Makes the rejected row current for the handler; a deleted row cannot be visited.
        if (index >= 0) gotoRow(id);
        // Without a handler the change simply stays pending. raAbort does the same and also leaves
        // the remaining errors unhandled.
        ReconcileAction action = raSkip;
        if (OnReconcileError) OnReconcileError(*this, error, change.kind, action);
        if (action == raSkip || action == raAbort) {
            if (action == raAbort) break;
            continue;
        }
        // The handler may have begun editing the row; the edit starts again on the reconciled row.
        const bool reEdit = State() == dsEdit && GetBookmark() == id && action != raCancel;
        // The open edit must end first, so that the action works on the stored row and a later
        // post does not bring back old values.
        Cancel();
        applyAction(id, error, action);
        if (const int changed = rowIndexOf(id); changed >= 0) rows()[size_t(changed)].computed.reset();
        rowsChanged();
        if (reEdit && gotoRow(id)) Edit();
    }
}

void ClientDataSet::applyAction(Bookmark id, const ReconcileError &error, ReconcileAction action)
{
    const auto it = m_changes.find(id);
    if (it == m_changes.end()) return;
    Change &change = it->second;
    const int index = rowIndexOf(id);
    Row *row = index >= 0 ? &rows()[size_t(index)] : nullptr;
    switch (action) {
    case raSkip:
    case raAbort:
        return;
    case raCancel:
        undo(id);
        return;
    // The corrected values go into the row and the change stays logged, so the next ApplyUpdates
    // sends them.
    case raCorrect:
        if (row) {
            row->values = error.NewValues;
            normalizeRow(row->values);
        }
        return;
    case raMerge:
        // The server's row becomes the original; the client's own changes stay on top of it.
        if (!error.RowOnServer) return;
        // This runs before the original is replaced, since it tells the client's changes by
        // comparing with it. Original (1, "A", 5), row (1, "B", 5) and server (1, "A", 7) give row
        // (1, "B", 7) and original (1, "A", 7), so only "B" is sent next time.
        if (row && change.kind == ukModify) {
            for (size_t i = 0; i < row->values.size(); ++i) {
                if (row->values[i] == change.original[i]) row->values[i] = error.CurValues[i];
            }
        }
        if (change.kind != ukInsert) change.original = error.CurValues;
        return;
    case raRefresh:
        // With no server row to copy, a rejected insert is removed, while for the other kinds only
        // the log entry goes.
        if (!error.RowOnServer) {
            if (change.kind == ukInsert) undo(id);
            else m_changes.erase(it);
            return;
        }
        // The deleted row must be back among the rows before it can take the server's values;
        // undo() also removes its log entry.
        if (change.kind == ukDelete) {
            undo(id);
            rows()[size_t(rowIndexOf(id))].values = error.CurValues;
        } else {
            row->values = error.CurValues;
            m_changes.erase(it);
        }
        return;
    }
}

// ---------------------------------------------------------------- data and files

ClientData ClientDataSet::Data() const
{
    ClientData data;
    data.FieldDefs = FieldDefs();
    data.IndexDefs = m_indexDefs;
    // A closed dataset yields its structure alone.
    if (!Active()) return data;
    data.Rows.reserve(rows().size());
    std::unordered_map<Bookmark, int> positions;
    for (const Row &row : rows()) {
        positions.emplace(row.id, int(data.Rows.size()));
        data.Rows.push_back(row.values);
    }
    for (const auto &[id, change] : orderedChanges()) {
        ChangeRecord record;
        record.Kind = change->kind;
        record.Original = change->original;
        const Bookmark at = change->kind == ukDelete ? change->nextId : id;
        const auto found = positions.find(at);
        // A deletion with nothing after it gets Rows.size(), for example 3 with three rows;
        // InternalOpen finds that outside the rows and sets nextId to 0.
        record.Row = found == positions.end() ? int(data.Rows.size()) : found->second;
        data.Changes.push_back(std::move(record));
    }
    return data;
}

void ClientDataSet::setData(const ClientData &data)
{
    // Closing first makes Open() run InternalOpen, which picks up the waiting copy.
    Close();
    m_pendingData = std::make_unique<ClientData>(data);
    Open();
}

void ClientDataSet::SaveToFile(const QString &fileName)
{
    checkActive();
    // The old file stays as it was unless the whole packet is written.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw rtl::EDatabaseError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    SaveToStream(file);
    // QSaveFile remembers a failed write and refuses to commit, so this check also covers writes
    // made in SaveToStream.
    if (!file.commit())
        throw rtl::EDatabaseError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

void ClientDataSet::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::EDatabaseError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    LoadFromStream(file);
}

void ClientDataSet::SaveToStream(QIODevice &device)
{
    CheckBrowseMode();
    WriteDataPacket(device, Data());
}

void ClientDataSet::LoadFromStream(QIODevice &device)
{
    // The packet is read in full before setData closes the dataset, so a malformed one raises its
    // error while the present content is still in place.
    setData(ReadDataPacket(device));
}

} // namespace db
