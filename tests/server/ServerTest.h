#pragma once
// One demo server per test suite, and the calls the tests make on it.
#include "support/TestServer.h"

#include <gtest/gtest.h>

class ServerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<testsupport::TestServer>(); }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override { PRAVEL_REQUIRE_SERVER(server); }

    static rtl::Variant call(rpc::Client &client, const char *method, rtl::VariantList &args)
    {
        return client.callMethod(QString::fromLatin1(method), args);
    }
    // The raw exchange of a hostile client: a request map as it pleases (with the client's
    // session unless it brings its own), the answer map back.
    static QCborMap raw(rpc::Client &client, QCborMap request)
    {
        if (!client.session().isEmpty() && !request.contains(QStringLiteral("session")))
            request[QStringLiteral("session")] = client.session();
        return QCborValue::fromCbor(client.post(QCborValue(request).toCbor())).toMap();
    }
    static QString errorOf(const QCborMap &answer) { return answer.value(QStringLiteral("error")).toString(); }

    static inline std::unique_ptr<testsupport::TestServer> server;
};
