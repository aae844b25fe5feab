#pragma once
// The whole content of a client dataset as one copyable value: structure, rows and the pending
// changes. Data()/setData() copy it between datasets; the XML data packet stores it in a file.
#include "db/FieldDefs.h"
#include "db/IndexDefs.h"
#include "db/DbTypes.h"
#include "rtl/Variant.h"

#include <vector>

class QIODevice;

namespace db {

struct ChangeRecord {
    UpdateKind Kind = ukModify;
    // Index in ClientData::Rows of the changed row; for a deletion the index of the row that
    // followed the deleted one (Rows.size() when it was last).
    int Row = -1;
    std::vector<rtl::Variant> Original;  // the row as loaded (modify, delete)
};

struct ClientData {
    db::FieldDefs FieldDefs;
    db::IndexDefs IndexDefs;
    std::vector<std::vector<rtl::Variant>> Rows;
    std::vector<ChangeRecord> Changes;  // in the order the changes were first made
};

// The XML data packet (docs/datapacket.md). Reading raises EDatabaseError on a malformed packet.
void WriteDataPacket(QIODevice &device, const ClientData &data);
ClientData ReadDataPacket(QIODevice &device);

} // namespace db
