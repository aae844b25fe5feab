#pragma once
// A language definition: holds a translation document and translates the components owned by a
// window or a data module with it (captions, hints, list items, report texts, field labels).
#include "KLngControlList.h"
#include "TranslationDocument.h"

#include <QObject>
#include <QString>

namespace language {

class TKLngDefi : public QObject {
    Q_OBJECT
public:
    explicit TKLngDefi(QObject *owner = nullptr);

    QString JsonText() const { return m_jsonText; }
    // Stores the text only: dictionaries already built stay in use.
    void setJsonText(const QString &text) { m_jsonText = text; }
    TKLngGdControlList &Controles() { return m_controles; }

    // Translates every component that the window or data module owns.
    void Translate(QObject *formOrDataModule);

private:
    void buildDictionaries();
    void pass(QObject *owner, const TranslationDictionary &dictionary, QChar kind);

    QString m_jsonText;
    TKLngGdControlList m_controles;
    TranslationDictionary FDcTextoPlano;
    TranslationDictionary FDcEtiquetas;
    TranslationDictionary FDcCampos;
    bool FBoDiccionarios = false;
};

} // namespace language
