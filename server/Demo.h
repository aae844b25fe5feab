#pragma once
// Demonstration data: two companies with staff, contracts, calendars, users of every type and
// notice templates; and bulk declarations for benchmarks.
#include "Database.h"

namespace server {

// Fills an empty database; raises when it already holds companies. `translationAddress` is the
// translation service the demo's windows ask (this server's own SOAP address).
void createDemoData(Database &db, const QString &password, const QString &translationAddress);
void generateDeclarations(Database &db, int count);

// The demo users, for the documentation and the tests.
struct DemoUser {
    const char *code;
    const char *type;
    const char *flags1; // rights in company 1 (null: no access)
    const char *flags2; // rights in company 2
    const char *language = "ES"; // GN_USUAR.COD_LANG
};
const QList<DemoUser> &demoUsers();

} // namespace server
