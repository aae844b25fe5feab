/*
 * Runs the operations of the translation service and reports through a result number, an output
 * variant and an error text. Each operation resets its outputs, builds a request, sends it through
 * call and reads the envelope that comes back. The sending and reading happen inside guarded,
 * which turns standard exceptions into result 1. Address is read at each call, so a change to it
 * applies from the next one.
 */
#include "ULMETClientObject.h"

#include "SoapEnvelope.h"
#include "rtl/Exception.h"

#include "rpc/HttpSession.h"

namespace language {

namespace {

using rtl::Variant;
using rtl::VariantList;

constexpr long timeoutMs = 30000;
// Translation documents are small; a longer answer is refused as it arrives.
constexpr qint64 maxAnswerBytes = 16 * 1024 * 1024;

// A single value becomes a list of one, so 7 is sent as a list holding 7; an empty value likewise
// gives one empty item, not an empty list.
VariantList asList(const Variant &value)
{
    return value.isArray() ? value.toArray() : VariantList{value};
}

// Runs one operation; any failure becomes result 1 with its message.
template <typename Body>
int guarded(QString &pStError, Body body)
{
    try {
        return body();
    } catch (const std::exception &error) {
        pStError = rtl::ExceptionMessage(error);
        return 1;
    }
}

} // namespace

QByteArray TULMETClientObject::call(const QString &operation, const QByteArray &request) const
{
    const QString address = Address.trimmed().isEmpty() ? DefaultServiceAddress : Address.trimmed();
    rpc::HttpSession http;
    const rpc::HttpAnswer answer = http.post({address.toUtf8(),
                                              {"Content-Type: text/xml; charset=utf-8",
                                               "SOAPAction: \"" + soap::SoapAction(operation).toUtf8() + '"'},
                                              request,
                                              timeoutMs,
                                              maxAnswerBytes,
                                              {}});
    // Tested before curlCode, so an oversized answer is reported as such even if the transport
    // signals an error too.
    if (answer.tooLong)
        throw rtl::Exception(QStringLiteral("La respuesta del servicio de traducción %1 supera %2 bytes").arg(address).arg(maxAnswerBytes));
    if (answer.curlCode != 0)
        throw rtl::Exception(QStringLiteral("No se pudo comunicar con el servicio de traducción %1 (%2)").arg(address, answer.curlError));
    // A fault comes with status 500 and is read from the answer; other failures have no envelope.
    if (answer.status != 200 && answer.status != 500)
        throw rtl::Exception(
            QStringLiteral("El servicio de traducción %1 respondió con el estado HTTP %2").arg(address).arg(answer.status));
    // A body with status 500 need not be an envelope; the reader rejects one that is not, which
    // also ends as result 1.
    return answer.body;
}

int TULMETClientObject::Traducir(const Variant &pDataIN, Variant &pDataOUT, QString &pStError)
{
    // The output is cleared before the input is read, so the two must be different variants.
    pDataOUT = Variant();
    pStError.clear();
    return guarded(pStError, [&] {
        const TranslateResponse answer =
            ReadTranslateResponse(call(QStringLiteral("Translate"), WriteRequest(Translate{asList(pDataIN)})));
        pDataOUT = Variant(answer.pDataOUT.value_or(VariantList{}));
        pStError = answer.pStError.value_or(QString());
        // The service's own number is passed on, so values other than 0 and 1 can come back; a
        // missing one counts as 0.
        return answer.Result.value_or(0);
    });
}

int TULMETClientObject::Diccionario(const Variant &pDataIN, Variant &pDataOUT, QString &pStError)
{
    pDataOUT = Variant();
    pStError.clear();
    return guarded(pStError, [&] {
        // Inside this method the bare name Diccionario means the member function, so the record
        // needs its namespace.
        language::Diccionario request;
        request.pDataIN = asList(pDataIN);
        const DiccionarioResponse answer = ReadDiccionarioResponse(call(QStringLiteral("Diccionario"), WriteRequest(request)));
        pStError = answer.pStError.value_or(QString());
        pDataOUT = Variant(answer.pDataOUT.value_or(VariantList{}));
        return answer.Result.value_or(0);
    });
}

int TULMETClientObject::TranslationDocument(const Variant &pDataIN, Variant &pDataOUT, QString &pStError)
{
    // One empty element is put in place first, so element 0 can be read even after a failure.
    pDataOUT = rtl::VarArrayOf({Variant()});
    pStError.clear();
    return guarded(pStError, [&] {
        const VariantList in = asList(pDataIN);
        if (in.size() < 2)
            throw rtl::Exception(QStringLiteral("Se esperaban el código de idioma y el código de programa"));
        const GetEspecificactionByLenguage request{rtl::VarToStr(in[0]), rtl::VarToStr(in[1])};
        const GetEspecificactionByLenguageResponse answer = ReadGetEspecificactionByLenguageResponse(
            call(QStringLiteral("GetEspecificactionByLenguage"), WriteRequest(request)));
        const TServiceResponse2 result = answer.GetEspecificactionByLenguageResult.value_or(TServiceResponse2{});
        // A nonzero ExitCode leaves element 0 as the empty variant set above; with 0 or no code, a
        // missing document becomes an empty string.
        if (result.ExitCode.value_or(0) == 0) pDataOUT = rtl::VarArrayOf({result.Especification.value_or(QString())});
        return 0;
    });
}

} // namespace language
