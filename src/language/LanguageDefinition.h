#pragma once
// A component that holds a translation document and translates the components owned by a
// window or a data module with it. The translation layer supplies the concrete component; the
// windows only need this face of it, so they can find every definition a window owns.
#include <QObject>
#include <QString>

namespace language {

class LanguageDefinition : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QString JsonText() const = 0;
    virtual void SetJsonText(const QString &document) = 0;
    // Translates the components owned by the window or data module.
    virtual void Translate(QObject *windowOrDataModule) = 0;
};

} // namespace language
