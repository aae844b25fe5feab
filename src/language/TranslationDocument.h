#pragma once
// The translation document: three dictionaries (plain texts, labels, fields) keyed by the Spanish
// text trimmed and in upper case.
#include "KLanguage.h"

#include <QHash>
#include <QString>

namespace language {

using TranslationDictionary = QHash<QString, TKLanguage>;

struct TranslationDictionaries {
    TranslationDictionary texto;
    TranslationDictionary etiqueta;
    TranslationDictionary campo;
};

// A text that is not a JSON object, or a member of the wrong kind, gives empty dictionaries.
TranslationDictionaries ReadTranslationDocument(const QString &json);

// The key a text is looked up by.
inline QString TranslationKey(const QString &text) { return text.trimmed().toUpper(); }

} // namespace language
