#pragma once
// The Filter text of a dataset: comparisons of fields with texts and numbers joined by AND, OR
// and NOT, with parentheses and IS [NOT] NULL, e.g. "EST_DDJJ = 'N' AND (COD_EMPR > 1 OR
// NRO_CONT IS NULL)". A text ending in "*" compared with "=" matches every value starting with
// the text before it.
#include "rtl/Variant.h"

#include <QString>
#include <memory>
#include <vector>

namespace db {

class DataSet;
class Field;

class FilterExpression {
public:
    // Raises EDatabaseError naming the problem when text is not a valid filter.
    FilterExpression(const QString &text, const DataSet &dataSet);
    ~FilterExpression();
    // Whether the record the dataset currently reads passes.
    bool matches() const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

} // namespace db
