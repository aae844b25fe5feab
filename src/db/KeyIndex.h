#pragma once
// A hash of key values to the first visible row holding them; Locate without options and Lookup
// (and so every lookup field) find rows through it instead of scanning.
#include "rtl/Variant.h"

#include <QString>
#include <unordered_map>

namespace db {

class KeyIndex {
public:
    // Appends the key form of value (values of one field type give one form) to key.
    static void appendKey(QString &key, const rtl::Variant &value);

    void add(const QString &key, int position) { m_positions.try_emplace(key, position); }
    int find(const QString &key) const
    {
        const auto it = m_positions.find(key);
        return it == m_positions.end() ? -1 : it->second;
    }
    void reserve(size_t count) { m_positions.reserve(count); }

private:
    std::unordered_map<QString, int> m_positions;
};

} // namespace db
