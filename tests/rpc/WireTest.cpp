/*
 * Checks that what the rpc layer puts on the wire comes back unchanged. Variants go through CBOR
 * twice, once as a value tree and once through the stream writer and reader, and both forms must
 * give the same bytes. Changes, apply errors and field definitions make the same trip, and unknown
 * tags or type names must raise. The last tests cover how the client turns an address into a URL
 * and what it reports when nothing answers there.
 */
#include "rpc/Client.h"
#include "rpc/Wire.h"
#include "rtl/Exception.h"

#include <gtest/gtest.h>

using rtl::Variant;

namespace {

struct RoundTrip {
    const char *name;
    Variant value;
};

class VariantRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(VariantRoundTrip, KeepsKindAndValue)
{
    const Variant &value = GetParam().value;
    // Going through real bytes, and not just the tree, also catches what the encoding itself could
    // lose, such as 2.0 coming back as the integer 2.
    const QByteArray bytes = rpc::toCbor(value).toCbor();
    const Variant back = rpc::fromCbor(QCborValue::fromCbor(bytes));
    // The type is compared on its own so that equality between values cannot hide a change of
    // kind.
    EXPECT_EQ(back.type(), value.type());
    EXPECT_TRUE(back == value) << GetParam().name;
}

TEST_P(VariantRoundTrip, StreamedFormIsTheSame)
{
    const Variant &value = GetParam().value;
    QByteArray streamed;
    QCborStreamWriter writer(&streamed);
    rpc::writeCbor(writer, value);
    // Byte equality lets either writer be paired with either reader. A change to one encoder has
    // to be made in the other.
    EXPECT_EQ(streamed, rpc::toCbor(value).toCbor());
    QCborStreamReader reader(streamed);
    const Variant back = rpc::readCbor(reader);
    EXPECT_EQ(back.type(), value.type());
    EXPECT_TRUE(back == value) << GetParam().name;
}

// The integer is -(2^53 + 1), which a double cannot hold: a detour through double would give
// -9007199254740992. The byte array gives its length because it starts with a zero byte.
INSTANTIATE_TEST_SUITE_P(
    Kinds, VariantRoundTrip,
    testing::Values(RoundTrip{"empty", Variant()}, RoundTrip{"null", Variant::null()}, RoundTrip{"true", Variant(true)},
                    RoundTrip{"int", Variant(qint64(-9007199254740993))}, RoundTrip{"double", Variant(0.1)},
                    RoundTrip{"integral double", Variant(2.0)}, RoundTrip{"text", Variant(QStringLiteral("Ñandú €"))},
                    RoundTrip{"date with time", Variant(rtl::DateTime(45352.123456789012))},
                    RoundTrip{"zero date", Variant(rtl::DateTime(0.0))},
                    RoundTrip{"bytes", Variant(QByteArray("\x00\xff\x10", 3))},
                    RoundTrip{"nested array",
                              Variant(rtl::VariantList{1, Variant::null(), Variant(rtl::VariantList{QStringLiteral("a")})})}),
    [](const auto &info) {
        // Spaces are not allowed in GoogleTest names, so "integral double" is listed as
        // integral_double.
        QString name = QString::fromLatin1(info.param.name);
        return name.replace(u' ', u'_').toStdString();
    });

TEST(Wire, DateTimeIsTaggedDouble)
{
    const QCborValue cbor = rpc::toCbor(Variant(rtl::DateTime(1.5)));
    // Stops here if there is no tag, as the tag and tagged value read below would then mean
    // nothing.
    ASSERT_TRUE(cbor.isTag());
    EXPECT_EQ(cbor.tag(), QCborTag(rpc::DateTimeTag));
    EXPECT_EQ(cbor.taggedValue().toDouble(), 1.5);
}

TEST(Wire, RecordsChangesAndErrorsRoundTrip)
{
    const rpc::Change change{rpc::ChangeKind::Modify,
                             {{QStringLiteral("COD_EMPR"), 1}, {QStringLiteral("NRO_CONT"), QStringLiteral("C1")}},
                             {{QStringLiteral("EST_DDJJ"), QStringLiteral("R")}}};
    const rpc::Change back = rpc::changeFromCbor(QCborValue::fromCbor(QCborValue(rpc::toCbor(change)).toCbor()));
    EXPECT_EQ(back.kind, rpc::ChangeKind::Modify);
    ASSERT_EQ(back.original.size(), 2);
    EXPECT_EQ(back.original[1].first, QStringLiteral("NRO_CONT"));
    // The lookup uses lower case on purpose: findValue must match EST_DDJJ whatever the letter
    // case.
    ASSERT_NE(rpc::findValue(back.current, QStringLiteral("est_ddjj")), nullptr);

    // A deleted record has no current values, and hasCurrent must still be false after the trip so
    // that an empty record is not taken for a real one.
    const rpc::ApplyError deleted{3, rpc::ChangeKind::Delete, QStringLiteral("gone"), false, {}};
    const rpc::ApplyError e = rpc::applyErrorFromCbor(rpc::toCbor(deleted));
    EXPECT_EQ(e.index, 3);
    EXPECT_FALSE(e.hasCurrent);

    const rpc::FieldDef field{QStringLiteral("NRO_CONT"), rpc::FieldType::String, 12, true, true};
    EXPECT_EQ(rpc::fieldDefFromCbor(rpc::toCbor(field)), field);
}

TEST(Wire, UnknownValuesAreRefused)
{
    // Tag 1 is CBOR's standard epoch time, yet it is refused and not read as a date or a bare
    // number.
    EXPECT_THROW(rpc::fromCbor(QCborValue(QCborTag(1), QCborValue(0))), rtl::Exception);
    EXPECT_THROW(rpc::fieldTypeFromName(QStringLiteral("decimal")), rtl::Exception);
}

TEST(Client, AddressForms)
{
    // Port 8211 fills in when none is given, and an empty address means the local machine. An
    // https prefix wins over a false tls flag, and the flag alone also gives https. IPv6 brackets
    // stay, a final slash goes.
    const struct {
        const char *address;
        bool tls;
        const char *url;
    } cases[] = {
        {"", false, "http://127.0.0.1:8211"},
        {"srv1", false, "http://srv1:8211"},
        {"srv1:9000", false, "http://srv1:9000"},
        {"https://srv1", false, "https://srv1:8211"},
        {"srv1:9000", true, "https://srv1:9000"},
        {"http://[::1]:9000/", false, "http://[::1]:9000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rpc::Client(QString::fromLatin1(c.address), c.tls).url(), QString::fromLatin1(c.url)) << c.address;
}

TEST(Client, UnreachableServerRaisesWithTheAddress)
{
    rpc::Client client(QStringLiteral("127.0.0.1:1"));
    rtl::VariantList args;
    try {
        client.callMethod(QStringLiteral("BuscarFechaServidor"), args);
        // Reached only if the call returns normally. An exception of another type is not caught
        // here and fails the test too.
        FAIL() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("127.0.0.1:1"))) << e.what();
    }
}

} // namespace
