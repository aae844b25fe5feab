/*
 * Keeps one process-wide backend pointer, which it does not own; a later install overwrites it.
 */
#include "TranslationBackend.h"

namespace language {

namespace {
TranslationBackend *gBackend = nullptr;
}

TranslationBackend *CurrentTranslationBackend()
{
    return gBackend;
}

void InstallTranslationBackend(TranslationBackend *backend)
{
    gBackend = backend;
}

} // namespace language
