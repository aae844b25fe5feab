#pragma once
// Calling a named function on the application server through its one generic method.
#include "rtl/Variant.h"

#include <QString>
#include <functional>

namespace framework {

// Calls the server method `Generic` with its arguments (the request and the out value); the out
// arguments come back in the list. Answers the method's result.
using GenericMethod = std::function<rtl::Variant(rtl::VariantList &args)>;

// Sends the function name and the elements of `dataIn` (when it is a non-empty array) to the
// server. `error` gets element 0 of the server's answer, `dataOut` the further elements (an
// empty array when there are none). Never raises: a failure answers 1 with its text in `error`.
int ExecRemoteFunctionTS(const GenericMethod &generic, const QString &functionName, QString &error,
                         rtl::Variant &dataOut, const rtl::Variant &dataIn);

} // namespace framework
