#pragma once
// How PostgreSQL keeps client SQL in its place: the client role's grants, row-level security on
// the scoped and global tables, the scope table and the function the policies read it through.
#include <QString>

namespace server {

class PgConnection;

// Run by the owner of the tables at every start (idempotent).
QString pgSecurityScript(const QString &clientRole);
// What a superuser must run once per database: client SQL must not signal other backends nor
// read their statements, which PostgreSQL allows among connections of one role.
QString pgAdministratorScript(const QString &ownerRole, const QString &clientRole);
// What keeps the isolation from holding, as a message; empty when nothing does.
QString pgSecurityProblems(PgConnection &owner, const QString &clientRole);

} // namespace server
