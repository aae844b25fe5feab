/*
 * Parses the JSON document into its three dictionaries, relying on Qt's conversions, which turn
 * absent or mistyped values into empty ones rather than failing.
 */
#include "TranslationDocument.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace language {

namespace {

TranslationDictionary readDictionary(const QJsonObject &document, const QString &member)
{
    TranslationDictionary dictionary;
    const QJsonArray entries = document.value(member).toObject().value(QStringLiteral("traducciones")).toArray();
    for (const QJsonValue &entry : entries) {
        const QJsonObject item = entry.toObject();
        const QString original = TranslationKey(item.value(QStringLiteral("original")).toString());
        // Inserting replaces an earlier entry, so the last of several with the same key wins;
        // Nombre and NOMBRE share the key NOMBRE.
        dictionary.insert(original, TKLanguage{item.value(QStringLiteral("traducido")).toString().trimmed()});
    }
    return dictionary;
}

} // namespace

TranslationDictionaries ReadTranslationDocument(const QString &json)
{
    const QJsonObject document = QJsonDocument::fromJson(json.toUtf8()).object();
    return {readDictionary(document, QStringLiteral("texto")), readDictionary(document, QStringLiteral("etiqueta")),
            readDictionary(document, QStringLiteral("campo"))};
}

} // namespace language
