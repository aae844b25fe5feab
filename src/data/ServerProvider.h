#pragma once
// A provider of the application server, reached through a connection: what every client dataset
// of the module opens and applies through.
#include "SDCOMConnection.h"
#include "db/Provider.h"

#include <QPointer>
#include <QString>

namespace data {

class ServerProvider : public db::Provider {
public:
    ServerProvider(SDCOMConnection *remoteServer, const QString &providerName);

    SDCOMConnection *RemoteServer() const { return m_remoteServer; }
    const QString &ProviderName() const { return m_providerName; }

    db::DataPacket open(const QString &commandText, const db::Params &params) override;
    db::ApplyResult apply(const QString &commandText, const db::Delta &delta, int maxErrors) override;

private:
    SDCOMConnection &connection() const;

    QPointer<SDCOMConnection> m_remoteServer;
    QString m_providerName;
};

} // namespace data
