#pragma once
// What the windows need from the translation layer: a language definition component and the
// translation service's document for a language and a program. The translation layer installs
// its backend once at start-up; until then there is none and windows keep their own texts.
#include "rtl/Variant.h"

#include <QString>

class QObject;

namespace language {

class LanguageDefinition;

class TranslationBackend {
public:
    virtual ~TranslationBackend() = default;

    // A new, empty language definition named `name`, owned by `owner` (may be null).
    virtual LanguageDefinition *CreateLanguageDefinition(QObject *owner, const QString &name) = 0;

    // The service call for (language code, program code) at `address`: 0 on success with the
    // document as element 0 of `dataOut`; otherwise 1 and `error`.
    virtual int DocumentoIdioma(const QString &address, const rtl::Variant &dataIn,
                               rtl::Variant &dataOut, QString &error) = 0;
};

// The installed backend, or null. The caller keeps ownership and uninstalls it with null.
TranslationBackend *CurrentTranslationBackend();
void InstallTranslationBackend(TranslationBackend *backend);

} // namespace language
