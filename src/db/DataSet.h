#pragma once
// A dataset: rows in memory, a cursor over them, the states of editing and the events around
// every operation, as the original platform's datasets behave.
//
// Rows live in a vector with stable row ids; the cursor is an index. Edit and Insert work on a
// copy of the row (the edit buffer) that Post commits. Calculated and lookup fields are computed
// for a row the first time one of them is read and kept until the row changes or the dataset
// reopens. Subclasses say where the rows come from (InternalOpen) and may follow each change
// (RowPosted, RowDeleted), which is how ClientDataSet keeps its change log.
#include "db/DbTypes.h"
#include "db/FieldDefs.h"
#include "db/Fields.h"
#include "db/Params.h"
#include "rtl/Variant.h"

#include <QObject>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace db {

class DataSource;
class Field;
class KeyIndex;
class ReadScope;

// Identifies one row for as long as the dataset stays open; 0 is no row.
using Bookmark = quint64;

class DataSet : public QObject {
    Q_OBJECT
public:
    explicit DataSet(QObject *owner = nullptr);
    ~DataSet() override;

    // --- opening
    void Open();
    void Close();
    bool Active() const { return m_state != dsInactive; }
    void setActive(bool active) { active ? Open() : Close(); }
    DataSetState State() const { return m_tempState != dsInactive ? m_tempState : m_state; }
    // Fetches the rows again, keeping the cursor on the same row when it is still there.
    void Refresh();

    // --- cursor
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecordCount() const;
    // 1-based position of the current record, 0 when there is none.
    int RecNo() const;
    void setRecNo(int recNo);
    Bookmark GetBookmark() const;
    bool BookmarkValid(Bookmark bookmark) const;
    // Raises EDatabaseError "Record not found" when the row is gone.
    void GotoBookmark(Bookmark bookmark);

    // --- editing. Each raises EDatabaseError with the dataset name in front ("QryX: Dataset not
    // in edit or insert mode"); an EAbort from a before-event ends the operation and propagates.
    // Post and Delete are virtual so that server-bound datasets can apply after them.
    void Edit();
    void Insert();
    void Append();
    virtual void Post();
    void Cancel();
    virtual void Delete();
    // Appends a row with values given by field position and posts it.
    void AppendRecord(const QList<rtl::Variant> &values);
    // Posts a modified edit, cancels an unmodified one.
    void CheckBrowseMode();
    // Lets the data links write their pending edits into the record.
    void UpdateRecord();
    bool Modified() const { return m_modified; }
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    virtual bool CanModify() const { return Active() && !m_readOnly; }
    // Status of the current row against the data it was loaded with.
    virtual db::UpdateStatus UpdateStatus() const { return usUnmodified; }

    // --- search. Key fields are separated by ";"; several key values come as a variant array.
    bool Locate(const QString &keyFields, const rtl::Variant &keyValues, LocateOptions options = {});
    // The value of resultFields (an array for several) in the first row matching, without moving
    // the cursor; Null when no row matches.
    rtl::Variant Lookup(const QString &keyFields, const rtl::Variant &keyValues, const QString &resultFields);

    // --- fields
    db::Fields &Fields() { return m_fields; }
    const db::Fields &Fields() const { return m_fields; }
    int FieldCount() const { return m_fields.Count(); }
    Field *FieldByName(const QString &name) const { return m_fields.FieldByName(name); }
    Field *FindField(const QString &name) const { return m_fields.FindField(name); }
    db::FieldDefs &FieldDefs() { return m_fieldDefs; }
    const db::FieldDefs &FieldDefs() const { return m_fieldDefs; }
    // A persistent field (of any kind) added to Fields, owned by owner (the dataset when null).
    Field *CreateField(const QString &name, FieldType type, int size = 0, db::FieldKind kind = fkData,
                       QObject *owner = nullptr);
    // True while the fields were made from the field definitions at open (they go at close).
    bool DefaultFields() const { return m_defaultFields; }

    db::Params &Params() { return m_params; }
    const db::Params &Params() const { return m_params; }
    Param &ParamByName(const QString &name) { return m_params.ParamByName(name); }

    // --- data links
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // --- filters: OnFilterRecord and the Filter expression (FIELD = 'text' AND CODE > 3 ...)
    // both decide, when Filtered, which rows the cursor visits.
    const QString &Filter() const { return m_filter; }
    void setFilter(const QString &filter);
    bool Filtered() const { return m_filtered; }
    void setFiltered(bool filtered);

    // --- rows as a grid shows them, without moving the cursor: the visible records, with the
    // record being inserted at its place; the record being edited shows the edit buffer.
    int shownRowCount() const;
    int shownCurrentRow() const;  // -1 when there is no current record
    rtl::Variant shownValue(int row, const Field &field) const;
    QString shownText(int row, const Field &field, bool displayText = true) const;
    virtual db::UpdateStatus shownUpdateStatus(int row) const;

    // --- events
    std::function<void(DataSet &)> BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    std::function<void(DataSet &)> BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    std::function<void(DataSet &)> BeforePost, AfterPost, BeforeCancel, AfterCancel;
    std::function<void(DataSet &)> BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    std::function<void(DataSet &)> BeforeRefresh, AfterRefresh;
    std::function<void(DataSet &)> OnNewRecord, OnCalcFields;
    std::function<void(DataSet &, bool &accept)> OnFilterRecord;

    // Raises EDatabaseError with the dataset's name in front of message.
    [[noreturn]] void DatabaseError(const QString &message) const;

protected:
    struct Row {
        Bookmark id = 0;
        std::vector<rtl::Variant> values;                       // by field definition
        std::unique_ptr<std::vector<rtl::Variant>> computed;    // calculated and lookup values

        Row() = default;
        Row(Bookmark rowId, std::vector<rtl::Variant> rowValues) : id(rowId), values(std::move(rowValues)) {}
        Row(const Row &other);
        Row &operator=(const Row &other);
        Row(Row &&) noexcept = default;
        Row &operator=(Row &&) noexcept = default;
    };

    // Fills FieldDefs and the rows (setRows) of a dataset being opened.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() {}
    // Fetches the rows again for Refresh.
    virtual void InternalRefresh() { InternalOpen(); }
    // A row was committed by Post: before is the row as it was (null for an insert).
    virtual void RowPosted(const Row *before, const Row &after) { Q_UNUSED(before) Q_UNUSED(after) }
    // A row was removed by Delete; nextId is the row that followed it (0 at the end).
    virtual void RowDeleted(Row &&removed, Bookmark nextId) { Q_UNUSED(removed) Q_UNUSED(nextId) }
    virtual rtl::Variant OldFieldValue(const Field &field) const;
    virtual db::UpdateStatus RowStatus(const Row &row) const { Q_UNUSED(row) return usUnmodified; }

    // Row store for subclasses. Values must already have the types of the field definitions
    // (normalizeRow converts them); changing the rows from outside Post/Delete ends with
    // rowsChanged().
    std::vector<Row> &rows() { return m_rows; }
    const std::vector<Row> &rows() const { return m_rows; }
    void setRows(std::vector<std::vector<rtl::Variant>> &&values);
    Bookmark newRowId() { return ++m_lastRowId; }
    int rowIndexOf(Bookmark id) const;
    void normalizeRow(std::vector<rtl::Variant> &values) const;
    void rowsChanged();
    // Row the cursor is on, null when none.
    const Row *currentRow() const;
    // Puts the cursor on the row without scroll events; false when it is not visible.
    bool gotoRow(Bookmark id);

    void DataEvent(db::DataEvent event, Field *field = nullptr);
    // Raises "Cannot perform this operation on a closed dataset".
    void checkActive() const;

private:
    friend class Field;
    friend class DataSource;
    friend class ReadScope;

    // Cursor and rows
    int visibleCount() const;
    int storeIndex(int position) const;
    Row &visibleRow(int position) { return m_rows[storeIndex(position)]; }
    const Row &visibleRow(int position) const { return m_rows[storeIndex(position)]; }
    void moveTo(int position, bool notify);
    void rebuildView();
    bool accepts(const Row &row);
    const Row *shownRecord(int row) const;

    // Fields
    void bindFields();
    void retype(FieldDef &def, FieldType type);
    void unbindFields();
    void addField(Field *field);
    void removeField(Field *field);
    const Row *activeRow() const;
    Row *writableRow();
    rtl::Variant fieldValue(const Field &field) const;
    void setFieldValue(Field &field, const rtl::Variant &value);
    void ensureComputed(const Row &row) const;
    void computeFields(Row &row) const;
    rtl::Variant lookupValue(const Field &field) const;

    // Indexes for Locate and Lookup, built on first use and dropped when rows change.
    const KeyIndex &keyIndex(const QList<Field *> &keys) const;
    QList<Field *> fieldList(const QString &names) const;
    int find(const QList<Field *> &keys, const QList<rtl::Variant> &values, LocateOptions options) const;

    void checkEditMode() const;
    void checkCanModify() const;
    void setState(DataSetState state);
    void beginInsert(bool append);

    db::Fields m_fields;
    db::FieldDefs m_fieldDefs;
    db::Params m_params;
    std::vector<Row> m_rows;
    std::vector<int> m_view;  // store indexes of the visible rows, when filtered
    bool m_viewed = false;
    int m_cursor = -1;        // position among the visible rows
    bool m_bof = true;
    bool m_eof = true;
    DataSetState m_state = dsInactive;
    bool m_modified = false;
    bool m_readOnly = false;
    bool m_defaultFields = false;
    Row m_buffer;             // edit buffer of Edit and Insert
    int m_insertPosition = -1;
    mutable const Row *m_readRow = nullptr;  // record being computed, filtered or shown
    mutable DataSetState m_tempState = dsInactive;
    Bookmark m_lastRowId = 0;
    int m_computedCount = 0;  // fields that are not data fields
    QString m_filter;
    bool m_filtered = false;
    std::unique_ptr<class FilterExpression> m_filterExpression;
    int m_disableCount = 0;
    bool m_changedWhileDisabled = false;
    QList<DataSource *> m_sources;
    mutable std::unordered_map<QString, std::unique_ptr<KeyIndex>> m_keyIndexes;
};

} // namespace db
