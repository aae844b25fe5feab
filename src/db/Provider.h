#pragma once
// What a client dataset exchanges with the provider that serves its rows: a data packet when it
// opens, a delta (its change log) when it applies, one error per row the provider rejects.
#include "db/DbTypes.h"
#include "db/FieldDefs.h"
#include "db/Params.h"
#include "rtl/Variant.h"

#include <vector>

namespace db {

// Field definitions (with their key flags) and the rows, each row one value per definition.
struct DataPacket {
    db::FieldDefs FieldDefs;
    std::vector<std::vector<rtl::Variant>> Rows;
};

// One pending change. OldValues hold the row as loaded (modify, delete; empty for an insert);
// NewValues hold the row now for an insert, and for a modify the changed values only: a field
// left unchanged is Empty (a change to null is Null). Values follow Delta::FieldDefs.
struct DeltaRow {
    UpdateKind Kind = ukModify;
    std::vector<rtl::Variant> OldValues;
    std::vector<rtl::Variant> NewValues;
};

struct Delta {
    db::FieldDefs FieldDefs;
    std::vector<DeltaRow> Rows;  // in the order the changes were first made
};

// A row the provider did not write. CurrentValues are the row as it is on the server now, by
// field definition (empty when the row is not there any more).
struct ApplyError {
    int Row = -1;  // index in Delta::Rows
    QString Message;
    std::vector<rtl::Variant> CurrentValues;
};

struct ApplyResult {
    std::vector<ApplyError> Errors;
    // False when the provider wrote nothing (the rows without error were not applied either,
    // e.g. after more errors than allowed).
    bool Committed = true;
};

class Provider {
public:
    virtual ~Provider() = default;
    // Runs commandText with params and answers the field definitions and every row.
    virtual DataPacket open(const QString &commandText, const db::Params &params) = 0;
    // Writes delta; maxErrors -1 allows any number of rejected rows, otherwise the provider
    // writes nothing once more than maxErrors rows are rejected.
    virtual ApplyResult apply(const QString &commandText, const Delta &delta, int maxErrors) = 0;
};

} // namespace db
