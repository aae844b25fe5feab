#pragma once
// What a fuzz target allows a call to do with bad input: refuse it with the runtime's exception.
// Anything else escapes and is a finding.
#include "rtl/Exception.h"

template <typename F>
bool tolerate(F &&call)
{
    try {
        call();
        return true;
    } catch (const rtl::Exception &) {
        return false;
    }
}
