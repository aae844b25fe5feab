#include "ULMETClientObject.h"

#include "SoapEnvelope.h"
#include "rtl/Exception.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace language {

namespace {

using rtl::Variant;
using rtl::VariantList;

constexpr long timeoutMs = 30000;
// Translation documents are small; a longer answer is refused as it arrives.
constexpr qsizetype maxAnswerBytes = 16 * 1024 * 1024;

size_t appendAnswer(char *data, size_t size, size_t count, void *target)
{
    auto *answer = static_cast<QByteArray *>(target);
    if (qsizetype(size * count) > maxAnswerBytes - answer->size()) return 0;
    answer->append(data, qsizetype(size * count));
    return size * count;
}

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
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) throw rtl::Exception(QStringLiteral("No se pudo preparar la llamada al servicio de traducción"));
    const QString address = Address.trimmed().isEmpty() ? DefaultServiceAddress : Address.trimmed();
    const QByteArray url = address.toUtf8();
    const QByteArray action = "SOAPAction: \"" + soap::SoapAction(operation).toUtf8() + '"';
    curl_slist *headers = curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
    headers = curl_slist_append(headers, action.constData());
    QByteArray answer;
    char error[CURL_ERROR_SIZE] = {};
    CURL *handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.constData());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.size()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendAnswer);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    const CURLcode rc = curl_easy_perform(handle);
    curl_slist_free_all(headers);
    if (rc != CURLE_OK)
        throw rtl::Exception(QStringLiteral("No se pudo comunicar con el servicio de traducción %1 (%2)")
                                 .arg(address, QString::fromUtf8(*error ? error : curl_easy_strerror(rc))));
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // A fault comes with status 500 and is read from the answer; other failures have no envelope.
    if (status != 200 && status != 500)
        throw rtl::Exception(QStringLiteral("El servicio de traducción %1 respondió con el estado HTTP %2").arg(address).arg(status));
    return answer;
}

int TULMETClientObject::Traducir(const Variant &pDataIN, Variant &pDataOUT, QString &pStError)
{
    pDataOUT = Variant();
    pStError.clear();
    return guarded(pStError, [&] {
        const TranslateResponse answer =
            ReadTranslateResponse(call(QStringLiteral("Translate"), WriteRequest(Translate{asList(pDataIN)})));
        pDataOUT = Variant(answer.pDataOUT.value_or(VariantList{}));
        pStError = answer.pStError.value_or(QString());
        return answer.Result.value_or(0);
    });
}

int TULMETClientObject::Diccionario(const Variant &pDataIN, Variant &pDataOUT, QString &pStError)
{
    pDataOUT = Variant();
    pStError.clear();
    return guarded(pStError, [&] {
        language::Diccionario request;
        request.pDataIN = asList(pDataIN);
        const DiccionarioResponse answer = ReadDiccionarioResponse(call(QStringLiteral("Diccionario"), WriteRequest(request)));
        pStError = answer.pStError.value_or(QString());
        pDataOUT = Variant(answer.pDataOUT.value_or(VariantList{}));
        return answer.Result.value_or(0);
    });
}

int TULMETClientObject::Especificacion(const Variant &pDataIN, Variant &pDataOUT, QString &pStError)
{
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
        if (result.ExitCode.value_or(0) == 0) pDataOUT = rtl::VarArrayOf({result.Especification.value_or(QString())});
        return 0;
    });
}

} // namespace language
