#pragma once
// The text of the failure an action raises, for tests that compare messages.
#include "rtl/Exception.h"

#include <QString>
#include <functional>

namespace testsupport {

// The message of the exception ACTION throws; "<no error>" when it throws none.
inline QString messageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &error) {
        return rtl::ExceptionMessage(error);
    }
    return QStringLiteral("<no error>");
}

} // namespace testsupport
