#pragma once
#include <QString>

namespace db {
class Field;
}

namespace notes {

// The value of a field as the topic of its notes: texts as they are, integers in digits, floats
// in their shortest form, dates in the default date-time text; any other type gives "".
QString FieldValueText(const db::Field &field);

} // namespace notes
