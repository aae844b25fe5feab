// Any bytes as a translation document: read into its three dictionaries, whose keys are the
// trimmed upper-cased originals.
#include "language/TranslationDocument.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const language::TranslationDictionaries dictionaries = language::ReadTranslationDocument(text);
    for (const language::TranslationDictionary *dictionary : {&dictionaries.texto, &dictionaries.etiqueta, &dictionaries.campo})
        for (auto entry = dictionary->cbegin(); entry != dictionary->cend(); ++entry)
            if (entry.key() != language::TranslationKey(entry.key()) || entry->TRA_DUCC != entry->TRA_DUCC.trimmed()) abort();
    return 0;
}
