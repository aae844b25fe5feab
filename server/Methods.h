#pragma once
// The named methods of the remote data module.
#include "Call.h"

#include <functional>

namespace server {

// args holds the call's arguments; a method writes its out arguments back into it.
using Method = std::function<rtl::Variant(Call &, rtl::VariantList &)>;

// Looked up without regard to letter case, as dispatch names are. Null when unknown.
const Method *findMethod(const QString &name);
// Methods that run without a session: the logins.
bool isLoginMethod(const QString &name);

QString serverVersion();

} // namespace server
