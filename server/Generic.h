#pragma once
// The functions reachable through the server method "Generic": a name and its arguments in,
// an error text and data out.
#include "Call.h"

#include <functional>

namespace server {

using GenericFunction = std::function<rtl::VariantList(Call &, const rtl::VariantList &args)>;

const GenericFunction *findGeneric(const QString &name);

} // namespace server
