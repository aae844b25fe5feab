#pragma once
// Date arithmetic that keeps the day of the month valid.
#include "rtl/DateTime.h"

#include <QChar>

namespace reports {

// Adds quantity units to date: "D" days and "S" weeks keep the time of day; "M" months and
// "A"/"Y" years give midnight, the day brought back to the month's last day where needed.
// addOneDayFirst moves the date one day on before. Other units raise rtl::Exception.
rtl::DateTime SumaAFecha(int quantity, QChar unit, bool addOneDayFirst, rtl::DateTime date);

} // namespace reports
