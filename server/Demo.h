#pragma once
// Demonstration data: two companies with staff, contracts, calendars, users of every type and
// notice templates; and bulk declarations for benchmarks.
#include "Database.h"

namespace server {

// Fills an empty database; raises when it already holds companies.
void createDemoData(Database &db, const QString &password);
void generateDeclarations(Database &db, int count);

// The demo users, for the documentation and the tests.
struct DemoUser {
    const char *code;
    const char *type;
    const char *flags1; // rights in company 1 (null: no access)
    const char *flags2; // rights in company 2
};
const QList<DemoUser> &demoUsers();

} // namespace server
