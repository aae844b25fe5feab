#pragma once
// One demo application server for all the tests of a suite; a test is skipped when it could not
// start.
#include "TestServer.h"

#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

class ServerSuite : public testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<TestServer>(); }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override { PRAVEL_REQUIRE_SERVER(server); }

    static inline std::unique_ptr<TestServer> server;
};

} // namespace testsupport
