/*
 * Passes each call straight to the RPC client, which must outlive this object because only a
 * reference is held.
 */
#include "AppServer.h"

namespace data {

rtl::Variant AppServer::Call(const QString &method, rtl::VariantList &args)
{
    return m_client.callMethod(method, args);
}

rtl::Variant AppServer::Call(const QString &method)
{
    // Call needs a list to write out arguments into; here it is empty and dropped.
    rtl::VariantList none;
    return Call(method, none);
}

rpc::OpenRows AppServer::Open(const QString &provider, const QString &sql, const QList<rpc::Param> &params)
{
    return m_client.openRows(provider, sql, params);
}

QList<rpc::ApplyError> AppServer::Apply(const QString &provider, const QString &sql,
                                        const QList<rpc::Change> &changes, int maxErrors)
{
    return m_client.apply(provider, sql, changes, maxErrors);
}

} // namespace data
