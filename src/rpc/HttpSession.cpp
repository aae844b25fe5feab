/*
 * Sends a blocking POST through one libcurl handle and collects the answer in memory up to a
 * limit. post() sets every option afresh, and libcurl calls appendBody() for each piece of the
 * body, which it adds to the HttpAnswer through Received. Failures are reported in the answer's
 * fields, not thrown. The handle serves one post() at a time.
 */
#include "HttpSession.h"

#include <curl/curl.h>
#include <mutex>

namespace rpc {

namespace {
struct Received {
    QByteArray &bytes;
    qint64 limit;
    bool tooLong = false;
};

size_t appendBody(char *data, size_t size, size_t count, void *target)
{
    auto *received = static_cast<Received *>(target);
    // Compares with the room left: with a limit of 10 and 8 bytes held, a piece of 3 exceeds the
    // remaining 2 and is dropped whole.
    if (qint64(size * count) > received->limit - received->bytes.size()) {
        received->tooLong = true;
        return 0; // a write error for libcurl: the transfer stops
    }
    received->bytes.append(data, qsizetype(size * count));
    return size * count;
}
} // namespace

HttpSession::HttpSession()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_handle = curl_easy_init();
}

HttpSession::~HttpSession() { curl_easy_cleanup(m_handle); }

HttpAnswer HttpSession::post(const HttpPost &request)
{
    CURL *curl = m_handle;
    // Clears the previous request's options, such as its CA file, but keeps open connections for
    // reuse.
    curl_easy_reset(curl);
    HttpAnswer answer;
    Received received{answer.body, request.maxAnswerBytes};
    char error[CURL_ERROR_SIZE] = {};
    curl_slist *headers = nullptr;
    for (const QByteArray &header : request.headers) headers = curl_slist_append(headers, header.constData());
    curl_easy_setopt(curl, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
    // CBOR may contain zero bytes, so the length is given explicitly. libcurl does not copy the
    // body, which has to outlive the transfer.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (!request.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.constData());
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    answer.tooLong = received.tooLong;
    // The write error caused by appendBody() is left out, so callers see tooLong alone.
    if (rc != CURLE_OK && !answer.tooLong) {
        answer.curlCode = rc;
        answer.curlError = QString::fromUtf8(*error ? error : curl_easy_strerror(rc));
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    return answer;
}

} // namespace rpc
