#pragma once
#include "rtl/Exception.h"

namespace qbe {

using rtl::Exception;

// An example or order item that is not part of the example language.
PRAVEL_EXCEPTION(EQbeError, Exception)

} // namespace qbe
