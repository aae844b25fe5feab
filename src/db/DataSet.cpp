/*
 * Holds a table of rows in memory, moves a cursor over it and edits one row at a time in a
 * separate buffer. Opening loads the rows, binds fields to columns and builds the view of rows
 * that pass the filter; cursor positions count in that view, and storeIndex turns them into
 * indexes of m_rows. Fields read through activeRow, which a ReadScope can point at another row
 * while filtering, searching, calculating or painting. Edits stay in m_buffer until Post stores
 * them, and navigation first ends a pending edit through CheckBrowseMode. DataEvent reports
 * changes to the data sources.
 */
#include "db/DataSet.h"

#include "db/DataSource.h"
#include "db/Field.h"
#include "db/FieldValue.h"
#include "db/FilterExpression.h"
#include "db/KeyIndex.h"
#include "rtl/Exception.h"

#include <algorithm>

namespace db {

namespace {

void fire(const std::function<void(DataSet &)> &event, DataSet &dataSet)
{
    // Calling an empty std::function throws, so a handler that is not set is skipped.
    if (event) event(dataSet);
}

bool isEditing(DataSetState state)
{
    return state == dsEdit || state == dsInsert;
}

} // namespace

// Makes a row the record that fields read (and, for calculation, write) for one scope.
class ReadScope {
public:
    // The initializers save the old row and state before the body replaces them, so scopes can
    // nest, as when calculating a row during a search. Passing dsInactive changes the row but
    // leaves the state slot alone.
    ReadScope(const DataSet::Row *row, const DataSet::Row *&slot, DataSetState state, DataSetState &stateSlot)
        : m_slot(slot), m_previous(slot), m_stateSlot(stateSlot), m_previousState(stateSlot)
    {
        slot = row;
        if (state != dsInactive) stateSlot = state;
    }
    // Restores in the destructor, so an exception from an event handler cannot leave fields
    // reading the wrong row.
    ~ReadScope()
    {
        m_slot = m_previous;
        m_stateSlot = m_previousState;
    }

private:
    const DataSet::Row *&m_slot;
    const DataSet::Row *m_previous;
    DataSetState &m_stateSlot;
    DataSetState m_previousState;
};

// The calculated values are held by a unique_ptr, so a copied row needs its own vector.
DataSet::Row::Row(const Row &other) : id(other.id), values(other.values)
{
    if (other.computed) computed = std::make_unique<std::vector<rtl::Variant>>(*other.computed);
}

DataSet::Row &DataSet::Row::operator=(const Row &other)
{
    // The copy is complete before it is moved in, so a copy that fails leaves this row as it was.
    if (this != &other) *this = Row(other);
    return *this;
}

DataSet::DataSet(QObject *owner) : QObject(owner), m_fields(this) {}

DataSet::~DataSet()
{
    // Loops over copies of both lists, because sources and fields may take themselves off the
    // originals while being told or deleted.
    for (DataSource *source : QList<DataSource *>(m_sources)) source->dataSetDestroyed();
    m_sources.clear();
    for (Field *field : QList<Field *>(m_fields.m_items)) {
        field->m_dataSet = nullptr;
        // Fields owned by something else survive the dataset, detached from it.
        if (field->parent() == this) delete field;
    }
}

void DataSet::DatabaseError(const QString &message) const
{
    const QString name = objectName();
    throw rtl::EDatabaseError(name.isEmpty() ? message : name + QStringLiteral(": ") + message);
}

// ---------------------------------------------------------------- opening

void DataSet::Open()
{
    if (Active()) return;
    fire(BeforeOpen, *this);
    m_state = dsOpening;
    try {
        InternalOpen();
        bindFields();
        rebuildView();
    } catch (...) {
        // A failed open goes back to the closed condition, with no rows, view, parsed filter or
        // default fields left behind, before the error is passed on.
        m_rows.clear();
        m_view.clear();
        m_viewed = false;
        m_filterExpression.reset();
        unbindFields();
        m_state = dsInactive;
        throw;
    }
    m_state = dsInactive;
    // The cursor is placed before setState announces the open dataset, so links that read at once
    // find the first row.
    m_cursor = visibleCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = visibleCount() == 0;
    setState(dsBrowse);
    fire(AfterOpen, *this);
    if (!IsEmpty()) fire(AfterScroll, *this);
}

void DataSet::Close()
{
    if (!Active()) return;
    fire(BeforeClose, *this);
    // A pending edit is dropped here without being posted.
    m_buffer = Row();
    m_modified = false;
    m_insertPosition = -1;
    // Announced while rows and fields still exist, so that links can let go of them before they
    // are removed below.
    setState(dsInactive);
    InternalClose();
    m_rows.clear();
    m_view.clear();
    m_viewed = false;
    m_filterExpression.reset();  // it points at fields that may go now
    m_keyIndexes.clear();
    m_cursor = -1;
    m_bof = m_eof = true;
    unbindFields();
    fire(AfterClose, *this);
}

// Loads the rows again and tries to stay on the same record. A pending edit is posted or cancelled
// first, and if loading fails the previous rows are put back.
void DataSet::Refresh()
{
    checkActive();
    CheckBrowseMode();
    fire(BeforeRefresh, *this);
    const int recNo = RecNo();
    const Bookmark id = GetBookmark();
    std::vector<Row> previous = std::move(m_rows);
    try {
        InternalRefresh();
        bindFields();
    } catch (...) {
        m_rows = std::move(previous);
        throw;
    }
    m_keyIndexes.clear();
    rebuildView();
    const int count = visibleCount();
    int position = -1;
    // An id of 0 means there was no current row, so there is nothing to search for.
    for (int i = 0; i < count && id; ++i) {
        if (visibleRow(i).id == id) position = i;
    }
    // When the row is gone, the cursor stays at the same record number or moves to the last row:
    // record 5 of a set that now has 3 rows becomes position 2.
    m_cursor = position >= 0 ? position : std::min(recNo, count) - 1;
    m_bof = m_cursor <= 0;
    m_eof = count == 0;
    DataEvent(deDataSetChange);
    fire(AfterRefresh, *this);
    fire(AfterScroll, *this);
}

// Replaces the stored rows and gives each a new id. The view and the key indexes are not touched,
// so the caller has to rebuild them, as Open and Refresh do.
void DataSet::setRows(std::vector<std::vector<rtl::Variant>> &&values)
{
    m_rows.clear();
    m_rows.reserve(values.size());
    for (std::vector<rtl::Variant> &row : values) {
        normalizeRow(row);
        m_rows.emplace_back(newRowId(), std::move(row));
    }
    values.clear();
}

// Makes a row fit the field definitions: missing values become Null, surplus ones are cut off, and
// a value stored as another type is converted. Code that indexes values by column relies on this.
void DataSet::normalizeRow(std::vector<rtl::Variant> &values) const
{
    const int count = m_fieldDefs.Count();
    values.resize(size_t(count), rtl::Variant::null());
    for (int i = 0; i < count; ++i) {
        rtl::Variant &value = values[size_t(i)];
        const FieldDef &def = m_fieldDefs[i];
        if (value.isNull() || value.type() == StorageType(def.DataType)) continue;
        value = ConvertValue(def.DataType, 0, value, def.Name);
    }
}

// Answers an index into m_rows, not a view position, so it also finds rows that the filter hides;
// -1 when no row has the id. The current row is tried first to save the scan.
int DataSet::rowIndexOf(Bookmark id) const
{
    if (m_cursor >= 0 && m_cursor < visibleCount() && visibleRow(m_cursor).id == id) return storeIndex(m_cursor);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == id) return int(i);
    }
    return -1;
}

// Brings view, cursor and links in line after the rows or the filter changed. The cursor keeps its
// position, not its row, and is moved back into range: position 4 in a view of 3 rows becomes 2.
void DataSet::rowsChanged()
{
    m_keyIndexes.clear();
    rebuildView();
    const int count = visibleCount();
    if (m_cursor >= count) m_cursor = count - 1;
    if (m_cursor < 0 && count > 0) m_cursor = 0;
    m_bof = m_cursor <= 0;
    m_eof = count == 0;
    if (Active()) DataEvent(deDataSetChange);
}

// Answers the stored row under the cursor, even while it is being edited; activeRow is the one
// that prefers the edit buffer.
const DataSet::Row *DataSet::currentRow() const
{
    if (!Active() || m_cursor < 0 || m_cursor >= visibleCount()) return nullptr;
    return &visibleRow(m_cursor);
}

// Moves without the BeforeScroll and AfterScroll events, though the links still hear of it.
// Answers false when the row does not exist or is filtered out.
bool DataSet::gotoRow(Bookmark id)
{
    for (int i = 0; i < visibleCount(); ++i) {
        if (visibleRow(i).id == id) {
            if (i != m_cursor) moveTo(i, false);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- cursor

int DataSet::visibleCount() const
{
    return m_viewed ? int(m_view.size()) : int(m_rows.size());
}

int DataSet::storeIndex(int position) const
{
    // With the view 0, 2, 5, position 1 is row 2 of the store. Without a view the two numberings
    // are the same.
    return m_viewed ? m_view[size_t(position)] : position;
}

int DataSet::RecordCount() const
{
    return Active() ? visibleCount() : 0;
}

// Counts from 1, with 0 for no record. During an insert it is the place of the new row, since the
// cursor has not moved.
int DataSet::RecNo() const
{
    if (!Active()) return 0;
    if (m_state == dsInsert) return m_insertPosition + 1;
    return m_cursor + 1;
}

void DataSet::setRecNo(int recNo)
{
    checkActive();
    CheckBrowseMode();
    // The upper bound is at least 1, as std::clamp needs ordered bounds even for an empty set.
    // With 10 rows, 0 goes to the first and 99 to the last.
    const int target = std::clamp(recNo, 1, std::max(visibleCount(), 1)) - 1;
    if (visibleCount() > 0 && target != m_cursor) moveTo(target, true);
}

// Expects a valid view position and that editing has ended. Both end flags are cleared, so
// reaching the first row this way does not set the one that First sets.
void DataSet::moveTo(int position, bool notify)
{
    if (notify) fire(BeforeScroll, *this);
    m_cursor = position;
    m_bof = m_eof = false;
    DataEvent(deDataSetScroll);
    if (notify) fire(AfterScroll, *this);
}

void DataSet::First()
{
    checkActive();
    CheckBrowseMode();
    fire(BeforeScroll, *this);
    m_cursor = visibleCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = visibleCount() == 0;
    DataEvent(deDataSetScroll);
    fire(AfterScroll, *this);
}

void DataSet::Last()
{
    checkActive();
    CheckBrowseMode();
    fire(BeforeScroll, *this);
    // On an empty set this gives -1, the mark for no current row.
    m_cursor = visibleCount() - 1;
    m_eof = true;
    m_bof = visibleCount() == 0;
    DataEvent(deDataSetScroll);
    fire(AfterScroll, *this);
}

void DataSet::Next()
{
    MoveBy(1);
}

void DataSet::Prior()
{
    MoveBy(-1);
}

// Moves as far as the rows allow and answers the signed distance covered. The scroll events fire
// even when the cursor is already at the end, but the links are told only of a real move.
int DataSet::MoveBy(int distance)
{
    checkActive();
    CheckBrowseMode();
    if (distance == 0) return 0;
    fire(BeforeScroll, *this);
    const int count = visibleCount();
    int moved = 0;
    if (count == 0) {
        m_bof = m_eof = true;
    } else if (distance > 0) {
        const int target = std::min(m_cursor + distance, count - 1);
        moved = target - m_cursor;
        // The flag is set only by trying to go past the last row. With 10 rows, a step from
        // position 8 reaches 9 with the flag off, and the next step stays at 9 and sets it, so a
        // loop that runs until the end still handles the last row.
        m_eof = m_cursor + distance > count - 1;
        m_bof = false;
        m_cursor = target;
    } else {
        const int target = std::max(m_cursor + distance, 0);
        moved = target - m_cursor;
        m_bof = m_cursor + distance < 0;
        m_eof = false;
        m_cursor = target;
    }
    if (moved != 0) DataEvent(deDataSetScroll);
    fire(AfterScroll, *this);
    return moved;
}

Bookmark DataSet::GetBookmark() const
{
    const Row *row = currentRow();
    // A row being inserted is not in the store yet and could not be found again, so it has no
    // bookmark.
    return row && m_state != dsInsert ? row->id : 0;
}

bool DataSet::BookmarkValid(Bookmark bookmark) const
{
    if (!Active() || bookmark == 0) return false;
    for (int i = 0; i < visibleCount(); ++i) {
        if (visibleRow(i).id == bookmark) return true;
    }
    return false;
}

// Searches only the visible rows, so the bookmark of a row the filter hides raises an error too.
void DataSet::GotoBookmark(Bookmark bookmark)
{
    checkActive();
    CheckBrowseMode();
    for (int i = 0; i < visibleCount(); ++i) {
        if (visibleRow(i).id == bookmark) {
            moveTo(i, true);
            return;
        }
    }
    DatabaseError(QStringLiteral("Record not found"));
}

// ---------------------------------------------------------------- editing

void DataSet::checkActive() const
{
    if (!Active()) DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DataSet::checkEditMode() const
{
    if (!isEditing(m_state)) DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
}

void DataSet::checkCanModify() const
{
    if (!CanModify()) DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void DataSet::setState(DataSetState state)
{
    // Setting the same state again sends no event.
    if (state == m_state) return;
    m_state = state;
    DataEvent(deUpdateState);
}

void DataSet::Edit()
{
    if (isEditing(m_state)) return;
    checkActive();
    // There is no row to edit in an empty set, so editing starts a new one.
    if (IsEmpty()) {
        Insert();
        return;
    }
    checkCanModify();
    fire(BeforeEdit, *this);
    // The buffer is a copy and the stored row stays untouched until Post, so cancelling needs only
    // to drop the buffer.
    m_buffer = visibleRow(m_cursor);
    m_modified = false;
    setState(dsEdit);
    DataEvent(deRecordChange);
    fire(AfterEdit, *this);
}

void DataSet::Insert()
{
    beginInsert(false);
}

void DataSet::Append()
{
    beginInsert(true);
}

// Starts a new row in the buffer, before the current row or at the end. Neither the store nor the
// cursor changes until Post, so Cancel returns to the row that was current.
void DataSet::beginInsert(bool append)
{
    checkActive();
    CheckBrowseMode();
    checkCanModify();
    fire(BeforeInsert, *this);
    fire(BeforeScroll, *this);
    m_insertPosition = append ? visibleCount() : std::max(m_cursor, 0);
    m_buffer = Row(newRowId(), std::vector<rtl::Variant>(size_t(m_fieldDefs.Count()), rtl::Variant::null()));
    m_modified = false;
    setState(dsInsert);
    try {
        // Runs in insert state, so the handler can set field values. If it throws, the new row is
        // dropped and the dataset returns to browsing.
        fire(OnNewRecord, *this);
    } catch (...) {
        m_buffer = Row();
        m_insertPosition = -1;
        setState(dsBrowse);
        DataEvent(deDataSetChange);
        throw;
    }
    // Values set by OnNewRecord do not count as changes, so CheckBrowseMode cancels a new row that
    // nobody has filled in.
    m_modified = false;
    DataEvent(deDataSetChange);
    fire(AfterInsert, *this);
    fire(AfterScroll, *this);
}

void DataSet::UpdateRecord()
{
    checkEditMode();
    DataEvent(deUpdateRecord);
}

// Ends a pending edit before an operation that needs browse state. An error from Post passes
// through, so the calling operation does not go ahead.
void DataSet::CheckBrowseMode()
{
    checkActive();
    DataEvent(deCheckBrowseMode);
    if (!isEditing(m_state)) return;
    // Has to come before the test below, as a control's pending text sets m_modified only when it
    // is written into the record.
    UpdateRecord();
    if (m_modified) Post();
    else Cancel();
}

// Moves the buffer into the store. The links write first, then BeforePost can still fill in
// values, and only then are required fields checked; an error up to that point leaves the row in
// editing.
void DataSet::Post()
{
    UpdateRecord();
    DataEvent(deCheckBrowseMode);
    fire(BeforePost, *this);
    for (Field *field : m_fields) {
        if (field->m_fieldKind == fkData && field->m_required && m_buffer.values[size_t(field->m_column)].isNull())
            throw rtl::EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(field->DisplayName()));
    }
    // Calculated values may depend on what was changed, so they are dropped and worked out again
    // at the next read.
    m_buffer.computed.reset();
    m_keyIndexes.clear();
    if (m_state == dsInsert) {
        // The insert position counts in the view, so it is translated into the store; behind the
        // last visible row the new row goes to the end of the store.
        const int store = m_insertPosition < visibleCount() ? storeIndex(m_insertPosition) : int(m_rows.size());
        m_rows.insert(m_rows.begin() + store, std::move(m_buffer));
        if (m_viewed) {
            // Rows behind the new one have moved by one. With the view 0, 2, 5 and an insert at
            // position 1, the new row is stored at 2 and the view becomes 0, 3, 6 before the row
            // itself is entered.
            for (int &index : m_view) {
                if (index >= store) ++index;
            }
        }
        int position = m_insertPosition;
        if (m_viewed) {
            const auto it = std::lower_bound(m_view.begin(), m_view.end(), store);
            position = int(it - m_view.begin());
            // A row that the filter refuses is stored but not shown, and the cursor goes to the
            // visible row that took its place, or to the last one.
            if (accepts(m_rows[size_t(store)])) m_view.insert(it, store);
        }
        m_cursor = std::min(position, visibleCount() - 1);
        RowPosted(nullptr, m_rows[size_t(store)]);
    } else {
        Row &row = visibleRow(m_cursor);
        // The old row is kept so that RowPosted can compare it with the new one. The filter is not
        // asked again here, so an edited row stays visible until the view is next rebuilt.
        Row before = std::move(row);
        row = std::move(m_buffer);
        RowPosted(&before, row);
    }
    m_buffer = Row();
    m_modified = false;
    m_insertPosition = -1;
    m_bof = m_eof = false;
    setState(dsBrowse);
    DataEvent(deDataSetChange);
    fire(AfterPost, *this);
}

void DataSet::Cancel()
{
    if (!isEditing(m_state)) return;
    DataEvent(deCheckBrowseMode);
    fire(BeforeCancel, *this);
    // The stored row was never changed and an insert left the cursor alone, so dropping the buffer
    // restores everything.
    m_buffer = Row();
    m_modified = false;
    m_insertPosition = -1;
    setState(dsBrowse);
    DataEvent(deDataSetChange);
    fire(AfterCancel, *this);
}

void DataSet::Delete()
{
    checkActive();
    // A row still being inserted is not in the store, so deleting it means cancelling it.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    if (IsEmpty()) DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    checkCanModify();
    DataEvent(deCheckBrowseMode);
    fire(BeforeDelete, *this);
    fire(BeforeScroll, *this);
    const int store = storeIndex(m_cursor);
    // Taken before the row is erased. It is the next row in the store, visible or not, or 0 when
    // the last row is deleted.
    const Bookmark nextId = size_t(store) + 1 < m_rows.size() ? m_rows[size_t(store) + 1].id : 0;
    Row removed = std::move(m_rows[size_t(store)]);
    m_rows.erase(m_rows.begin() + store);
    if (m_viewed) {
        m_view.erase(m_view.begin() + m_cursor);
        // The row's own entry is already gone; the later ones move down by one. Deleting position
        // 1 of the view 0, 2, 5 leaves 0, 4.
        for (int &index : m_view) {
            if (index > store) --index;
        }
    }
    m_keyIndexes.clear();
    m_buffer = Row();
    m_modified = false;
    const int count = visibleCount();
    // The cursor now stands on the row that followed, or on the new last row if the end was
    // deleted.
    if (m_cursor >= count) m_cursor = count - 1;
    m_bof = m_eof = count == 0;
    RowDeleted(std::move(removed), nextId);
    setState(dsBrowse);
    DataEvent(deDataSetChange);
    fire(AfterDelete, *this);
    fire(AfterScroll, *this);
}

// Assigns values by field position. Calculated and lookup fields use up a position but take no
// value, surplus values are ignored, and fields without one keep what OnNewRecord gave them.
void DataSet::AppendRecord(const QList<rtl::Variant> &values)
{
    Append();
    try {
        for (int i = 0; i < values.size() && i < m_fields.Count(); ++i) {
            if (m_fields[i]->m_fieldKind == fkData) m_fields[i]->setValue(values[i]);
        }
    } catch (...) {
        // A value that cannot be assigned drops the whole row. Post is outside this block, so an
        // error from it leaves the dataset in insert state.
        Cancel();
        throw;
    }
    Post();
}

// ---------------------------------------------------------------- fields

Field *DataSet::CreateField(const QString &name, FieldType type, int size, db::FieldKind kind, QObject *owner)
{
    auto *field = new Field(owner ? owner : this);
    field->setObjectName(objectName() + name);
    field->setFieldName(name);
    field->setDataType(type);
    field->setSize(size);
    field->setFieldKind(kind);
    field->setDataSet(this);
    return field;
}

void DataSet::addField(Field *field)
{
    // Duplicates are found by name, so a field must have its name before it is added.
    if (m_fields.FindField(field->FieldName()))
        DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(field->FieldName()));
    field->m_dataSet = this;
    m_fields.m_items.append(field);
}

void DataSet::removeField(Field *field)
{
    m_fields.m_items.removeOne(field);
    field->m_dataSet = nullptr;
}

void DataSet::bindFields()
{
    // Default fields stay while the definitions keep their names (a refresh).
    bool same = m_fields.Count() == m_fieldDefs.Count();
    for (int i = 0; same && i < m_fields.Count(); ++i)
        same = m_fields[i]->FieldName().compare(m_fieldDefs[i].Name, Qt::CaseInsensitive) == 0;
    if (m_defaultFields && !same) unbindFields();
    // Without fields of its own the dataset makes one per definition and remembers that they are
    // its to delete.
    if (m_fields.Count() == 0) {
        for (int i = 0; i < m_fieldDefs.Count(); ++i) m_fieldDefs[i].CreateField(this);
        m_defaultFields = true;
    }
    // There are two numberings: data fields get their index in the field definitions, the others
    // count up from 0 in the row's computed values. For ID, a calculated Total, Name and a lookup
    // City, Total gets 0 and City 1.
    int computed = 0;
    for (Field *field : m_fields) {
        if (field->m_fieldKind != fkData) {
            field->m_column = computed++;
            continue;
        }
        field->m_column = m_fieldDefs.IndexOf(field->FieldName());
        if (field->m_column < 0) DatabaseError(QStringLiteral("Field '%1' not found").arg(field->FieldName()));
        FieldDef &def = m_fieldDefs[field->m_column];
        if (field->m_dataType == ftUnknown) field->setDataType(def.DataType);
        // Converts values of rows already loaded, so binding has to follow the loading.
        if (StorageType(field->m_dataType) != StorageType(def.DataType)) retype(def, field->m_dataType);
    }
    m_computedCount = computed;
}

// A persistent field of another type than the column gives its type to the column's values.
void DataSet::retype(FieldDef &def, FieldType type)
{
    const int column = m_fieldDefs.IndexOf(def.Name);
    def.DataType = type;
    for (Row &row : m_rows) {
        rtl::Variant &value = row.values[size_t(column)];
        value = ConvertValue(type, 0, value, def.Name);
    }
}

void DataSet::unbindFields()
{
    // Only default fields are deleted; those added to the dataset from outside stay for the next
    // opening. The loop relies on a deleted field leaving the list.
    if (m_defaultFields) {
        while (!m_fields.m_items.isEmpty()) delete m_fields.m_items.last();
        m_defaultFields = false;
    }
    m_computedCount = 0;
}

// Decides which row the fields read: the one set by a ReadScope, then the edit buffer, then the
// row under the cursor.
const DataSet::Row *DataSet::activeRow() const
{
    if (m_readRow) return m_readRow;
    if (isEditing(m_state)) return &m_buffer;
    return currentRow();
}

rtl::Variant DataSet::fieldValue(const Field &field) const
{
    const Row *row = activeRow();
    // Without a row, or before the field is bound to a column, the value reads as Null.
    if (!row || field.m_column < 0) return rtl::Variant::null();
    if (field.m_fieldKind == fkData) {
        return size_t(field.m_column) < row->values.size() ? row->values[size_t(field.m_column)] : rtl::Variant::null();
    }
    ensureComputed(*row);
    return (*row->computed)[size_t(field.m_column)];
}

// Takes one of three ways: calculation writes into the computed values of the row being read, a
// calculated field under edit into those of the buffer, and a data field through validation into
// the buffer's values.
void DataSet::setFieldValue(Field &field, const rtl::Variant &value)
{
    if (State() == dsCalcFields && field.m_fieldKind != fkData) {
        (*const_cast<Row *>(m_readRow)->computed)[size_t(field.m_column)] = field.convert(value);
        return;
    }
    // A temporary state, such as that of a filter test, refuses writes even while a row is being
    // edited.
    if (m_tempState != dsInactive || !isEditing(m_state))
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (field.m_fieldKind != fkData) {
        // The value lasts only until the next data field changes or the row is posted, as both
        // drop the computed values.
        ensureComputed(m_buffer);
        (*m_buffer.computed)[size_t(field.m_column)] = field.convert(value);
        DataEvent(deFieldChange, &field);
        return;
    }
    if (field.m_readOnly) throw rtl::EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field.DisplayName()));
    rtl::Variant proposed = field.convert(value);
    if (field.OnValidate) {
        const rtl::Variant *previous = field.m_validating;
        // Lets the handler see the proposed value before it is stored. A handler refuses it by
        // throwing, which leaves the buffer unchanged; the previous pointer is restored either
        // way, so that nested assignments work.
        field.m_validating = &proposed;
        try {
            field.OnValidate(field);
        } catch (...) {
            field.m_validating = previous;
            throw;
        }
        field.m_validating = previous;
    }
    m_buffer.values[size_t(field.m_column)] = std::move(proposed);
    m_modified = true;
    m_buffer.computed.reset();
    if (field.OnChange) field.OnChange(field);
    DataEvent(deFieldChange, &field);
    // The changed field may feed calculated ones, so links to other fields have to read again as
    // well.
    if (m_computedCount > 0) DataEvent(deRecordChange);
}

void DataSet::ensureComputed(const Row &row) const
{
    if (m_computedCount == 0 || row.computed) return;
    // The computed values are a cache filled on first read, which is why a const row is written
    // to.
    computeFields(const_cast<Row &>(row));
}

void DataSet::computeFields(Row &row) const
{
    // Filled with Null before anything is calculated: a handler that reads a calculated field then
    // finds a value, and ensureComputed does not start the calculation again.
    row.computed = std::make_unique<std::vector<rtl::Variant>>(size_t(m_computedCount), rtl::Variant::null());
    ReadScope scope(&row, m_readRow, dsCalcFields, m_tempState);
    try {
        // Lookup fields come first, so that OnCalcFields can use their results.
        for (Field *field : m_fields) {
            if (field->m_fieldKind == fkLookup) (*row.computed)[size_t(field->m_column)] = lookupValue(*field);
        }
        if (OnCalcFields) OnCalcFields(const_cast<DataSet &>(*this));
    } catch (...) {
        // Drops half-finished values, so the next read calculates again.
        row.computed.reset();
        throw;
    }
}

// Reads the key fields from the row being calculated and searches the other dataset without moving
// its cursor. A missing or closed lookup dataset gives Null.
rtl::Variant DataSet::lookupValue(const Field &field) const
{
    DataSet *source = field.LookupDataSet();
    if (!source || !source->Active()) return rtl::Variant::null();
    QList<rtl::Variant> keys;
    for (Field *key : fieldList(field.KeyFields())) keys.append(key->Value());
    return source->Lookup(field.LookupKeyFields(), keys.size() == 1 ? keys.first() : rtl::VarArrayOf(keys),
                          field.LookupResultField());
}

// ---------------------------------------------------------------- search

QList<Field *> DataSet::fieldList(const QString &names) const
{
    QList<Field *> fields;
    for (const QString &name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!name.trimmed().isEmpty()) fields.append(m_fields.FieldByName(name.trimmed()));
    }
    return fields;
}

const KeyIndex &DataSet::keyIndex(const QList<Field *> &keys) const
{
    QString name;
    for (const Field *key : keys) name += key->FieldName().toUpper() + QLatin1Char(';');
    // One index is kept per list of key fields, regardless of case, but A;B and B;A are separate.
    // The entries are view positions, so any change to the rows or the view has to clear
    // m_keyIndexes.
    auto &index = m_keyIndexes[name];
    if (index) return *index;
    index = std::make_unique<KeyIndex>();
    const int count = visibleCount();
    index->reserve(size_t(count));
    QString key;
    for (int i = 0; i < count; ++i) {
        ReadScope scope(&visibleRow(i), m_readRow, dsInactive, m_tempState);
        key.clear();
        for (const Field *field : keys) KeyIndex::appendKey(key, field->Value());
        index->add(key, i);
    }
    return *index;
}

// Answers the view position of the first match, or -1. Without options the search goes through a
// key index; with options it scans the rows, as the index finds only exact keys.
int DataSet::find(const QList<Field *> &keys, const QList<rtl::Variant> &values, LocateOptions options) const
{
    if (keys.isEmpty() || values.size() != keys.size()) return -1;
    const bool anyOption = options.toInt() != 0;
    QList<rtl::Variant> wanted;
    for (int i = 0; i < keys.size(); ++i) {
        const bool text = IsTextType(keys[i]->DataType());
        try {
            // With options, text is compared as strings; otherwise the value is converted to the
            // field's type, so that it compares as the stored ones do.
            wanted.append(text && anyOption ? rtl::Variant(rtl::VarToStr(values[i])) : keys[i]->convert(values[i]));
        } catch (const rtl::Exception &) {
            return -1;  // a value the field cannot hold matches no row
        }
    }
    if (!anyOption) {
        QString key;
        for (const rtl::Variant &value : wanted) KeyIndex::appendKey(key, value);
        return keyIndex(keys).find(key);
    }
    const Qt::CaseSensitivity cs = options & loCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const int count = visibleCount();
    for (int row = 0; row < count; ++row) {
        ReadScope scope(&visibleRow(row), m_readRow, dsInactive, m_tempState);
        bool match = true;
        for (int i = 0; i < keys.size() && match; ++i) {
            const rtl::Variant value = keys[i]->Value();
            // The options apply to text only; numbers, dates and Nulls have to be equal.
            if (!IsTextType(keys[i]->DataType()) || value.isNull() || wanted[i].isNull()) {
                match = value == wanted[i];
            } else if (options & loPartialKey) {
                // Each text field of the key may match by its beginning, so "Sm" finds "Smith".
                match = value.toString().startsWith(wanted[i].toString(), cs);
            } else {
                match = value.toString().compare(wanted[i].toString(), cs) == 0;
            }
        }
        if (match) return row;
    }
    return -1;
}

static QList<rtl::Variant> keyValueList(const rtl::Variant &values)
{
    return values.isArray() ? values.toArray() : QList<rtl::Variant>{values};
}

bool DataSet::Locate(const QString &keyFields, const rtl::Variant &keyValues, LocateOptions options)
{
    checkActive();
    CheckBrowseMode();
    const int position = find(fieldList(keyFields), keyValueList(keyValues), options);
    // The cursor stays when nothing matches, but a pending edit has already been posted or
    // cancelled.
    if (position < 0) return false;
    moveTo(position, true);
    return true;
}

// Reads from the found row through a ReadScope, so neither the cursor nor a pending edit is
// disturbed. The result is a single value for one result field and an array for several.
rtl::Variant DataSet::Lookup(const QString &keyFields, const rtl::Variant &keyValues, const QString &resultFields)
{
    checkActive();
    const QList<Field *> results = fieldList(resultFields);
    const int position = find(fieldList(keyFields), keyValueList(keyValues), {});
    if (position < 0) return rtl::Variant::null();
    ReadScope scope(&visibleRow(position), m_readRow, dsInactive, m_tempState);
    if (results.size() == 1) return results.first()->Value();
    QList<rtl::Variant> values;
    for (const Field *field : results) values.append(field->Value());
    return rtl::VarArrayOf(values);
}

// ---------------------------------------------------------------- filters

void DataSet::setFilter(const QString &filter)
{
    if (filter == m_filter) return;
    std::unique_ptr<FilterExpression> parsed;
    // Parsed before anything is assigned, so an expression with an error leaves the old filter in
    // force. On a closed dataset there are no rows to test, and rebuildView parses it at the next
    // opening.
    if (!filter.trimmed().isEmpty() && Active()) parsed = std::make_unique<FilterExpression>(filter, *this);
    m_filterExpression = std::move(parsed);
    m_filter = filter;
    if (Active() && m_filtered) {
        CheckBrowseMode();
        rowsChanged();
        First();
    }
}

void DataSet::setFiltered(bool filtered)
{
    if (filtered == m_filtered) return;
    // Ends the edit while the old view is still valid, since the buffer belongs to a position in
    // it.
    if (Active()) CheckBrowseMode();
    m_filtered = filtered;
    if (Active()) {
        rowsChanged();
        First();
    }
}

bool DataSet::accepts(const Row &row)
{
    ReadScope scope(&row, m_readRow, dsFilter, m_tempState);
    bool accept = !m_filterExpression || m_filterExpression->matches();
    // The handler is asked only about rows that the expression accepts, and starts from true, so
    // it can narrow the filter but not widen it.
    if (accept && OnFilterRecord) OnFilterRecord(*this, accept);
    return accept;
}

void DataSet::rebuildView()
{
    // Covers a filter that was set while the dataset was closed, or whose parsed form Close has
    // dropped.
    if (m_filtered && !m_filterExpression && !m_filter.trimmed().isEmpty())
        m_filterExpression = std::make_unique<FilterExpression>(m_filter, *this);
    m_viewed = m_filtered && (m_filterExpression || OnFilterRecord);
    m_view.clear();
    if (!m_viewed) return;
    // The entries stay in ascending store order, which the binary search in Post depends on.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (accepts(m_rows[i])) m_view.push_back(int(i));
    }
}

// ---------------------------------------------------------------- data links

void DataSet::DisableControls()
{
    ++m_disableCount;
}

void DataSet::EnableControls()
{
    // Calls nest, and only the last one turns the events on again; a call without a matching
    // DisableControls does nothing.
    if (m_disableCount == 0 || --m_disableCount > 0) return;
    if (!m_changedWhileDisabled) return;
    m_changedWhileDisabled = false;
    // The events held back are not replayed one by one; the state and a change of the whole
    // dataset stand for them all.
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
}

void DataSet::DataEvent(db::DataEvent event, Field *field)
{
    // Links always hear of a close, so that none keeps a field that is about to go.
    if (m_disableCount > 0 && !(event == deUpdateState && m_state == dsInactive)) {
        m_changedWhileDisabled = true;
        return;
    }
    // Goes over a copy, since a handler may attach or detach a source during the loop.
    for (DataSource *source : QList<DataSource *>(m_sources)) source->dataEvent(event, field);
}

// ---------------------------------------------------------------- rows as shown

int DataSet::shownRowCount() const
{
    if (!Active()) return 0;
    return visibleCount() + (m_state == dsInsert ? 1 : 0);
}

int DataSet::shownCurrentRow() const
{
    if (!Active()) return -1;
    return m_state == dsInsert ? m_insertPosition : m_cursor;
}

static bool validRow(int row, int count)
{
    return row >= 0 && row < count;
}

const DataSet::Row *DataSet::shownRecord(int row) const
{
    if (!validRow(row, shownRowCount())) return nullptr;
    // Rows behind the new one are shown one place lower. With 3 rows and an insert at position 1,
    // the shown rows 0 to 3 are row 0, the buffer, row 1 and row 2.
    if (m_state == dsInsert && row >= m_insertPosition) return row == m_insertPosition ? &m_buffer : &visibleRow(row - 1);
    return m_state == dsEdit && row == m_cursor ? &m_buffer : &visibleRow(row);
}

rtl::Variant DataSet::shownValue(int row, const Field &field) const
{
    const Row *record = shownRecord(row);
    if (!record) return rtl::Variant::null();
    // Lets a control read any shown row without moving the cursor; the scope ends with the call.
    ReadScope scope(record, m_readRow, dsInactive, m_tempState);
    return field.Value();
}

QString DataSet::shownText(int row, const Field &field, bool displayText) const
{
    const Row *record = shownRecord(row);
    if (!record) return QString();
    ReadScope scope(record, m_readRow, dsInactive, m_tempState);
    return displayText ? field.DisplayText() : field.Text();
}

db::UpdateStatus DataSet::shownUpdateStatus(int row) const
{
    if (!validRow(row, shownRowCount())) return usUnmodified;
    if (m_state == dsInsert && row == m_insertPosition) return usInserted;
    // Turns the shown place back into a view position, skipping the new row.
    if (m_state == dsInsert && row > m_insertPosition) --row;
    return RowStatus(visibleRow(row));
}

// During an edit the stored row still holds the values from before it, as changes go to the
// buffer. Calculated and lookup fields have no stored value and answer their present one.
rtl::Variant DataSet::OldFieldValue(const Field &field) const
{
    const Row *row = currentRow();
    if (!row || field.m_fieldKind != fkData) return field.Value();
    return row->values[size_t(field.m_column)];
}

} // namespace db
