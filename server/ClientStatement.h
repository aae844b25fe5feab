#pragma once
// EjecutarSQL: one UPDATE or DELETE of one table, as the group operations send it. The server
// reads it with the shared tokenizer, rebuilds it on the client connection's own name of the
// table, limited to the session's companies, with the audit stamps as parameters of its own and
// RETURNING the company of every row touched, so that a row outside the scope or the rights
// undoes the whole statement. It stays one statement with the selection's own condition: on
// PostgreSQL a row another transaction holds is tested against the condition again once it is
// free (READ COMMITTED), so a row that left the selection meanwhile is not touched; SQLite runs
// one writer at a time.
#include "Call.h"

namespace server {

// An empty text when the statement ran; otherwise why it was refused or failed.
QString runClientStatement(Call &call, const QString &statement, const rtl::Variant &state);

} // namespace server
