#pragma once
// A dataset's controls frozen for a scope, released also when the scope ends by an exception.
#include "db/DataSet.h"

namespace framework {

class FrozenDisplay {
public:
    explicit FrozenDisplay(db::DataSet &dataSet) : m_dataSet(dataSet) { m_dataSet.DisableControls(); }
    ~FrozenDisplay() { m_dataSet.EnableControls(); }
    FrozenDisplay(const FrozenDisplay &) = delete;
    FrozenDisplay &operator=(const FrozenDisplay &) = delete;

private:
    db::DataSet &m_dataSet;
};

// Frozen as above, and back on the row it was on when the scope ends, while that row is still
// there; the display is released after the move.
class KeptRow {
public:
    explicit KeptRow(db::DataSet &dataSet) : m_frozen(dataSet), m_dataSet(dataSet), m_kept(dataSet.GetBookmark()) {}
    ~KeptRow()
    {
        if (m_dataSet.BookmarkValid(m_kept)) m_dataSet.GotoBookmark(m_kept);
    }
    KeptRow(const KeptRow &) = delete;
    KeptRow &operator=(const KeptRow &) = delete;

private:
    FrozenDisplay m_frozen;
    db::DataSet &m_dataSet;
    db::Bookmark m_kept;
};

} // namespace framework
