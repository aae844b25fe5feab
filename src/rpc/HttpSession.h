#pragma once
// One synchronous HTTP POST at a time over a kept libcurl handle, shared by the application
// server client and the SOAP client. An answer longer than its limit is refused as it arrives.
#include <QByteArray>
#include <QList>
#include <QString>

namespace rpc {

struct HttpPost {
    QByteArray url;
    QList<QByteArray> headers; // "Name: value"
    QByteArray body;
    long timeoutMs = 120000;
    qint64 maxAnswerBytes = qint64(2) << 30;
    QByteArray caFile;         // empty: the system's roots
};

struct HttpAnswer {
    QByteArray body;
    long status = 0;
    int curlCode = 0;  // not 0: the exchange failed (a CURLcode) with curlError
    QString curlError;
    bool tooLong = false;
};

class HttpSession {
public:
    HttpSession();
    ~HttpSession();
    HttpSession(const HttpSession &) = delete;
    HttpSession &operator=(const HttpSession &) = delete;

    HttpAnswer post(const HttpPost &request);

private:
    void *m_handle;
};

} // namespace rpc
