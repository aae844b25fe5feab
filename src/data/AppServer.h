#pragma once
// The dispatch interface of the remote data module: named methods with variant arguments, and
// the providers the client datasets open and apply through. Valid while its connection is
// connected; every call is synchronous.
#include "rpc/Client.h"
#include "rtl/Variant.h"

#include <QString>

namespace data {

class AppServer {
public:
    explicit AppServer(rpc::Client &client) : m_client(client) {}

    // A named server method. Arguments travel by reference, as through a dispatch interface:
    // the method's out arguments come back in args at their positions.
    rtl::Variant Call(const QString &method, rtl::VariantList &args);
    rtl::Variant Call(const QString &method);

    rpc::OpenRows Open(const QString &provider, const QString &sql, const QList<rpc::Param> &params);
    QList<rpc::ApplyError> Apply(const QString &provider, const QString &sql,
                                 const QList<rpc::Change> &changes, int maxErrors);

    // The session token the server gave at login (empty before).
    QString SessionToken() const { return m_client.session(); }

private:
    rpc::Client &m_client;
};

} // namespace data
