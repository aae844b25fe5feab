/*
 * Builds the one session on the first call and returns it from then on.
 */
#include "SessionGlobals.h"

namespace rtl {

SessionGlobals &SessionGlobals::instance()
{
    static SessionGlobals session;
    return session;
}

} // namespace rtl
