#pragma once
// One application server with the demo data per test suite, and a program session on it.
#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "rtl/Variant.h"
#include "support/ModuleConnection.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>
#include <memory>

namespace qbetest {

struct QbeServer {
    QbeServer()
    {
        if (server.skipped())
            return;
        testsupport::ProgramLogin(connection, server, QString::fromLatin1(testsupport::TestServer::Admin));
        // The cases read across companies: the session works in all of them, as after choosing "Todas".
        rtl::VariantList all{rtl::VarArrayOf({0})};
        connection.AppServer().Call(QStringLiteral("AsignaEmpresa"), all);
    }

    // A dataset on the provider that runs statements built at run time.
    std::unique_ptr<data::SClientDataSet> dataset(const QString &sql)
    {
        auto set = std::make_unique<data::SClientDataSet>();
        set->setObjectName(QStringLiteral("QryPrueba"));
        set->setRemoteServer(&connection);
        set->setProviderName(QStringLiteral("DtsPTemporal"));
        set->setCommandText(sql);
        return set;
    }

    int count(const QString &sql)
    {
        auto set = dataset(sql);
        set->Open();
        return set->RecordCount();
    }

    testsupport::TestServer server;
    data::SDCOMConnection connection;
};

} // namespace qbetest
