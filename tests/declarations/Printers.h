#pragma once
// Readable failure messages for the values these tests compare.
#include "rtl/DateTime.h"
#include "support/Printers.h"

#include <ostream>

namespace rtl {
inline void PrintTo(DateTime value, std::ostream *out)
{
    *out << (value.isZero() ? std::string("zero date") : value.toDateTime().toString(Qt::ISODate).toStdString());
}
} // namespace rtl
