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

} // namespace framework
