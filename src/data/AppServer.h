#pragma once
// The dispatch interface of the remote data module: named methods with variant arguments, and
// the providers the client datasets open and apply through. Valid while its connection is
// connected; every call is synchronous.
#include "rpc/Client.h"
#include "rtl/Variant.h"

#include <QString>
#include <future>
#include <type_traits>

namespace data {

class AppServer {
public:
    explicit AppServer(rpc::Client &client) : m_client(client) {}

    // A named server method. Arguments travel by reference, as through a dispatch interface:
    // the method's out arguments come back in args at their positions.
    rtl::Variant Call(const QString &method, rtl::VariantList &args);
    rtl::Variant Call(const QString &method);

    rpc::OpenRows Open(const QString &provider, const QString &sql, const QList<rpc::Param> &params);
    // The same open on a second connection of the session, on a thread of its own, so that it
    // runs while this connection serves other calls; read turns the rows into what the caller
    // keeps, on that thread, so it must touch plain values only.
    template <typename Read>
    auto OpenBeside(const QString &provider, const QString &sql, const QList<rpc::Param> &params, Read read)
        -> std::future<std::invoke_result_t<Read, rpc::OpenRows &&>>
    {
        return std::async(std::launch::async, [client = m_client.sibling(), provider, sql, params, read] {
            return read(client->openRows(provider, sql, params));
        });
    }
    QList<rpc::ApplyError> Apply(const QString &provider, const QString &sql,
                                 const QList<rpc::Change> &changes, int maxErrors);

    // The session token the server gave at login (empty before).
    QString SessionToken() const { return m_client.session(); }

private:
    rpc::Client &m_client;
};

} // namespace data
