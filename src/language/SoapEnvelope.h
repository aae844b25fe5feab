#pragma once
// The records of the translation service and their SOAP 1.1 document/literal form: the request
// body each operation sends and the reading of its answer. Members are optional and only those
// that are set are written.
#include "rtl/Variant.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace language {

namespace soap {
// The service framework's published defaults.
inline const QString TargetNamespace = QStringLiteral("http://tempuri.org/");
inline const QString DataContractBase = QStringLiteral("http://schemas.datacontract.org/2004/07/");
inline const QString CommonTypesNamespace = DataContractBase + QStringLiteral("Vindara.Ulmet.Common");
inline const QString ArraysNamespace = QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");
inline const QString EnvelopeNamespace = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
inline const QString InstanceNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
inline const QString SchemaNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema");
inline const QString ServiceInterface = QStringLiteral("IKWsUlmet");

// "http://tempuri.org/IKWsUlmet/<operation>".
inline QString SoapAction(const QString &operation) { return TargetNamespace + ServiceInterface + u'/' + operation; }
} // namespace soap

struct TServiceResponse2 {
    std::optional<QString> Especification;
    std::optional<int> ExitCode;
};
using TServiceResponse = TServiceResponse2;

// Translate and Diccionario: an array of any type in, a result, an array and an error text out.
struct Translate {
    std::optional<rtl::VariantList> pDataIN;
};
struct Diccionario : Translate {};
struct TranslateResponse {
    std::optional<int> Result;
    std::optional<rtl::VariantList> pDataOUT;
    std::optional<QString> pStError;
};
struct DiccionarioResponse : TranslateResponse {};

struct GetEspecificactionByLenguage {
    std::optional<QString> LangId;
    std::optional<QString> ProgramId;
};
struct GetEspecificactionByLenguageResponse {
    std::optional<TServiceResponse2> GetEspecificactionByLenguageResult;
};

struct TranslateByAPI {
    std::optional<QString> Text;
    std::optional<QString> Source;
    std::optional<QString> Target;
};
struct TranslateByAPIResponse {
    std::optional<TServiceResponse2> TranslateByAPIResult;
};

// Request envelopes (UTF-8).
QByteArray WriteRequest(const Translate &request);
QByteArray WriteRequest(const Diccionario &request);
QByteArray WriteRequest(const GetEspecificactionByLenguage &request);
QByteArray WriteRequest(const TranslateByAPI &request);

// Answer envelopes: a SOAP fault raises its text; an envelope without the operation's response
// raises too.
TranslateResponse ReadTranslateResponse(const QByteArray &envelope);
DiccionarioResponse ReadDiccionarioResponse(const QByteArray &envelope);
GetEspecificactionByLenguageResponse ReadGetEspecificactionByLenguageResponse(const QByteArray &envelope);
TranslateByAPIResponse ReadTranslateByAPIResponse(const QByteArray &envelope);

} // namespace language
