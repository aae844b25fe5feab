#pragma once
// One demo server and one private home per test suite of windows that log in: the tests start
// each with an empty session and no current company.
#include "PrivateHome.h"
#include "TestServer.h"

#include "rtl/Application.h"
#include "rtl/SessionGlobals.h"

#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

class WindowSuite : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<PrivateHome>();
        server = std::make_unique<TestServer>();
    }
    static void TearDownTestSuite()
    {
        server.reset();
        home.reset();
    }
    void SetUp() override
    {
        PRAVEL_REQUIRE_SERVER(server);
        rtl::Session().clear();
        rtl::Application::instance().Tag = 0;
    }
    void TearDown() override { rtl::Session().clear(); }

    static inline std::unique_ptr<PrivateHome> home;
    static inline std::unique_ptr<TestServer> server;
};

} // namespace testsupport
