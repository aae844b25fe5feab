#pragma once
// The client end of the application server protocol: one HTTP connection (kept alive) to one
// server, synchronous calls that never re-enter the event loop. One thread at a time.
#include "Answers.h"
#include "HttpSession.h"
#include "Wire.h"
#include "rtl/Exception.h"

#include <QCborMap>
#include <QString>
#include <memory>

namespace rpc {

constexpr int DefaultPort = 8211;

class Client {
public:
    // address: host[:port] (empty = 127.0.0.1 on the default port), or an http:// / https:// URL.
    // tls forces https whatever the address says.
    explicit Client(const QString &address = QString(), bool tls = false);
    ~Client();
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    const QString &url() const { return m_url; }
    // A second connection to the same server in the same session, for a call made on another
    // thread beside this one's.
    std::unique_ptr<Client> sibling() const;
    // The remote data module every call names.
    void setServer(const QString &progId, const QString &classId = QString());
    // The session token sent with every call; a login answer replaces it.
    void setSession(const QString &token) { m_session = token; }
    const QString &session() const { return m_session; }
    void setTimeoutMs(long ms) { m_timeoutMs = ms; }
    // A longer answer is refused before it is read to the end.
    void setMaxAnswerBytes(qint64 bytes) { m_maxAnswerBytes = bytes; }
    // Certificate authorities for https (empty: the system's roots).
    void setCaFile(const QString &path) { m_caFile = path; }

    // A named server method. args holds the in values; the out arguments come back in it.
    rtl::Variant callMethod(const QString &method, rtl::VariantList &args);
    OpenResult open(const QString &provider, const QString &sql, const QList<Param> &params = {});
    // The same open with its rows as a dataset keeps them.
    OpenRows openRows(const QString &provider, const QString &sql, const QList<Param> &params = {});
    // Writes the change log; answers the rejected rows (empty when everything was written).
    QList<ApplyError> apply(const QString &provider, const QString &sql, const QList<Change> &changes,
                            int maxErrors = -1);

    // One request map (server and session are added); a failure answer raises its message.
    QCborMap call(QCborMap request);
    // The raw exchange: the body as sent, the answer body and its HTTP status.
    QByteArray post(const QByteArray &body, long *status = nullptr);

private:
    QByteArray exchange(QCborMap request, long &status);
    QByteArray openAnswer(const QString &provider, const QString &sql, const QList<Param> &params, long &status);
    rtl::Exception invalidAnswer(long status) const;
    rtl::Exception transportError(int curlCode, const QString &detail) const;

    std::unique_ptr<HttpSession> m_http;
    QString m_url;
    QString m_progId;
    QString m_classId;
    QString m_session;
    QString m_caFile;
    long m_timeoutMs = 120000;
    qint64 m_maxAnswerBytes = qint64(2) << 30;
};

} // namespace rpc
