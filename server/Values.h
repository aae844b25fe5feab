#pragma once
// Text forms of dates and times inside the server: ISO for storage and the engines, the user's
// date format for texts that clients send.
#include "rpc/Wire.h"

namespace server {

// "yyyy-mm-dd" for a date without time, "yyyy-mm-dd hh:nn:ss[.zzz]" otherwise; so that dates
// stored without time compare with date literals as the calendar does.
QString isoText(rtl::DateTime value);
bool parseIso(const QString &text, rtl::DateTime &value);
bool parseIso(QByteArrayView text, rtl::DateTime &value); // as stored: UTF-8

// A date (optionally with time) written in the user's date format, e.g. dd/mm/yyyy.
bool parseUserDate(const QString &text, const QString &format, rtl::DateTime &value);

// The value converted to the type a parameter or a column declares.
rtl::Variant coerce(const rtl::Variant &value, rpc::FieldType type, const QString &dateFormat);

} // namespace server
