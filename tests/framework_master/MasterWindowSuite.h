#pragma once
// The suite of master-form tests that log in: the session the host's load call leaves, and a
// window on the declarations as a descendant configures it.
#include "support/WindowSuite.h"

#include "data/SClientDataSet.h"
#include "data/SDCOMConnection.h"
#include "db/DataSource.h"
#include "framework/FrmFormaMaestro.h"
#include "qbe/KSDBQbe.h"
#include "rtl/SessionGlobals.h"

#include <memory>

class MasterWindowSuite : public testsupport::WindowSuite {
protected:
    using TestServer = testsupport::TestServer;

    static void session(const QString &user, const QString &derechos, bool menuSession = true,
                        const QString &password = TestServer::demoPassword())
    {
        hostSession(user, derechos, QStringLiteral("KNmVelso"), menuSession, password);
    }

    // A window on the declarations, as a descendant configures it before the start-up.
    static std::unique_ptr<data::SClientDataSet> declaraciones(framework::TfrmFormaMaestro &window)
    {
        auto query = std::make_unique<data::SClientDataSet>();
        query->setObjectName(QStringLiteral("QryNmVelso"));
        query->setProviderName(QStringLiteral("DtsPNmVelso"));
        query->setSMainTable(QStringLiteral("NM_VELSO"));
        query->setCommandText(QStringLiteral("SELECT * FROM NM_VELSO"));
        query->setRemoteServer(window.DCOMCnction);
        window.dtsFrm->setDataSet(query.get());
        window.DBQbe1->setDataset(query.get());
        return query;
    }
};
