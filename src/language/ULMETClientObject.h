#pragma once
// The client of the translation web service: SOAP 1.1 over HTTP, one synchronous call per
// operation. Each answers 0 on success; a transport error or a SOAP fault answers 1 with its text.
#include "rtl/Variant.h"

#include <QString>

namespace language {

// Used when the object's address is empty.
inline const QString DefaultServiceAddress = QStringLiteral("http://localhost:54310/SKWsUlmet.svc/soap");

class TULMETClientObject {
public:
    explicit TULMETClientObject(const QString &address = QString()) : Address(address) {}

    QString Address;

    int Traducir(const rtl::Variant &pDataIN, rtl::Variant &pDataOUT, QString &pStError);
    int Diccionario(const rtl::Variant &pDataIN, rtl::Variant &pDataOUT, QString &pStError);
    // pDataIN: (language code, program code). pDataOUT: one element, the translation document.
    int TranslationDocument(const rtl::Variant &pDataIN, rtl::Variant &pDataOUT, QString &pStError);

private:
    QByteArray call(const QString &operation, const QByteArray &request) const;
};

} // namespace language
