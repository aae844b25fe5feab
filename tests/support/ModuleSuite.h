#pragma once
// A server suite whose every test starts with the module's connection to it, logged in.
#include "ModuleConnection.h"
#include "ServerSuite.h"

#include "data/SDCOMConnection.h"

namespace testsupport {

class ModuleSuite : public ServerSuite {
protected:
    void SetUp() override
    {
        ServerSuite::SetUp();
        if (IsSkipped()) return;
        connection = connectModule(*server);
        ASSERT_NE(connection, nullptr);
    }

    std::unique_ptr<data::SDCOMConnection> connection;
};

} // namespace testsupport
