#pragma once
// EjecutarSQL: one UPDATE or DELETE of one table, as the group operations send it. The server
// reads it with the shared tokenizer, rebuilds it on the client connection's own name of the
// table, limited to the session's companies, with the audit stamps as parameters of its own and
// RETURNING the company of every row touched, so that a row outside the scope or the rights
// undoes the whole statement.
#include "Call.h"

namespace server {

// An empty text when the statement ran; otherwise why it was refused or failed.
QString runClientStatement(Call &call, const QString &statement, const rtl::Variant &state);

} // namespace server
