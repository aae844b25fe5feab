// The client against answers a faulty or hostile server can give: each one is a clear error,
// never an abort, an endless allocation or a silent wrong result.
#include "CannedServer.h"
#include "rpc/Client.h"
#include "rtl/Exception.h"
#include "support/MessageOf.h"

#include <QCborArray>
#include <QCborMap>
#include <gtest/gtest.h>
#include <cmath>

namespace {

using testsupport::messageOf;

// Errors are compared by their opening words, so a case pins this sentence and leaves any detail
// after it free.
const QString invalidAnswer = QStringLiteral("Respuesta no válida del servidor de aplicaciones");

QByteArray hex(const char *digits) { return QByteArray::fromHex(digits); }

// Rows are taken as a plain CBOR value and encoded as given, so a case can pass rows that do not
// match the declared fields.
QByteArray openAnswer(const QCborArray &fields, const QCborValue &rows)
{
    return QCborValue(QCborMap{{QStringLiteral("fields"), fields}, {QStringLiteral("rows"), rows}}).toCbor();
}

// Size is a CBOR value rather than an int so that a case can send what no int holds, such as
// 5.2e81. The name is fixed at A, which means two fields of one answer share it.
QCborMap field(const char *type, const QCborValue &size = 0)
{
    return {{QStringLiteral("name"), QStringLiteral("A")}, {QStringLiteral("type"), QLatin1String(type)},
            {QStringLiteral("size"), size}, {QStringLiteral("required"), false}, {QStringLiteral("key"), false}};
}

QByteArray oneIntegerField(const QCborArray &rows) { return openAnswer({field("integer")}, rows); }

QCborValue date(double days) { return QCborValue(QCborTag(61899), days); }

// One faulty answer: the name becomes part of the test's name, the body is sent as it stands, and
// the message is the start of the expected error.
struct BadAnswer {
    const char *name;
    QByteArray body;
    QString message;
};

// GoogleTest accepts only letters, digits and underscores in a parameter name, and the names
// within a suite must differ. Hence the underscores in the tables.
std::string nameOf(const testing::TestParamInfo<BadAnswer> &info) { return info.param.name; }

class BadOpenAnswer : public testing::TestWithParam<BadAnswer> {};

TEST_P(BadOpenAnswer, IsAClearError)
{
    // The server is declared before the client, so it is destroyed after it and is there for the
    // whole call.
    CannedServer server(GetParam().body);
    rpc::Client client(server.address());
    const QString message = messageOf([&] { client.open(QStringLiteral("DtsPNmVelso"), QStringLiteral("SELECT 1")); });
    EXPECT_TRUE(message.startsWith(GetParam().message)) << message.toStdString();
}

// The cases go from broken bytes to sound CBOR with wrong content. The nested one is 100000
// one-item arrays around a zero, too deep for a reader that recurses without a limit. In
// rows_not_an_array the replace swaps the empty array after the rows key for the number 5. With
// one field declared, a row of no values and a row of two must both fail. A size of 5.2e81 has to
// be refused before any conversion, since casting it to an integer is undefined behaviour.
INSTANTIATE_TEST_SUITE_P(
    Answers, BadOpenAnswer,
    testing::Values(
        // A row declaring 1.6 thousand million values, then a break code where a value belongs.
        BadAnswer{"fourteen_bytes", hex("a264726f7773839a6000606060ff"), invalidAnswer},
        BadAnswer{"huge_row_count", hex("a2666669656c64738064726f77739bffffffffffffffff"), invalidAnswer},
        BadAnswer{"row_count_beyond_the_bytes", hex("a2666669656c64738064726f77739a7fffffff80"), invalidAnswer},
        BadAnswer{"text_longer_than_the_answer", hex("a164726f77737b7fffffffffffffff"), invalidAnswer},
        BadAnswer{"nested_without_end", QByteArray(100000, '\x81') + '\x00', invalidAnswer},
        BadAnswer{"bytes_after_the_answer", oneIntegerField({}) + '\x00', invalidAnswer},
        BadAnswer{"rows_not_an_array", oneIntegerField({}).replace("\x64rows\x80", "\x64rows\x05"), invalidAnswer},
        BadAnswer{"row_short_of_a_value", oneIntegerField({QCborValue(QCborArray())}), invalidAnswer},
        BadAnswer{"row_with_a_value_too_many", oneIntegerField({QCborValue(QCborArray{1, 2})}), invalidAnswer},
        BadAnswer{"huge_float_size", openAnswer({field("string", 5.2e81)}, QCborArray{}),
                  QStringLiteral("Valor no admitido")},
        BadAnswer{"negative_size", openAnswer({field("string", -1)}, QCborArray{}), QStringLiteral("Valor no admitido")},
        BadAnswer{"nan_date", openAnswer({field("datetime")}, QCborArray{QCborArray{date(std::nan(""))}}),
                  QStringLiteral("Fecha fuera del rango admitido")},
        BadAnswer{"date_beyond_year_9999", openAnswer({field("datetime")}, QCborArray{QCborArray{date(5.2e81)}}),
                  QStringLiteral("Fecha fuera del rango admitido")}),
    nameOf);

class BadMethodAnswer : public testing::TestWithParam<BadAnswer> {};

TEST_P(BadMethodAnswer, IsAClearError)
{
    // Method answers are read under a different key from open answers, so the broken bodies are
    // tried here again along with a NaN date under result.
    CannedServer server(GetParam().body);
    rpc::Client client(server.address());
    rtl::VariantList args;
    const QString message = messageOf([&] { client.callMethod(QStringLiteral("GetServerDate"), args); });
    EXPECT_TRUE(message.startsWith(GetParam().message)) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BadMethodAnswer,
    testing::Values(BadAnswer{"fourteen_bytes", hex("a264726f7773839a6000606060ff"), invalidAnswer},
                    BadAnswer{"array_longer_than_the_answer", hex("a164617267739b00000000ffffffff"), invalidAnswer},
                    BadAnswer{"nested_without_end", QByteArray(100000, '\x81') + '\x00', invalidAnswer},
                    BadAnswer{"nan_date_result",
                              QCborValue(QCborMap{{QStringLiteral("result"), date(std::nan(""))}}).toCbor(),
                              QStringLiteral("Fecha fuera del rango admitido")}),
    nameOf);

TEST(Client, ReadsAWellFormedOpenAnswer)
{
    // The counterpart of the faulty cases: the same helpers with sound values must get through,
    // which shows that those errors come from the fault and not from the helpers.
    CannedServer server(openAnswer({field("string", 12), field("datetime")},
                                   QCborArray{QCborArray{QStringLiteral("X"), date(45352.5)}}));
    rpc::Client client(server.address());
    const rpc::OpenResult result = client.open(QStringLiteral("DtsPNmVelso"), QStringLiteral("SELECT 1"));
    // A wrong count stops the test here, before the indexing below could run past the end of the
    // list.
    ASSERT_EQ(result.fields.size(), 2);
    EXPECT_EQ(result.fields[0].size, 12);
    ASSERT_EQ(result.rows.size(), 1);
    EXPECT_EQ(result.rows[0][0].toString(), QStringLiteral("X"));
    EXPECT_EQ(result.rows[0][1].toDateTime(), rtl::DateTime(45352.5));
}

TEST(Client, AnAnswerLongerThanTheLimitIsRefused)
{
    // The text alone has 4096 characters, four times the limit of 1024 set below, so the body is
    // over it whatever the CBOR framing adds.
    CannedServer server(openAnswer({field("string", 12)}, QCborArray{QCborArray{QString(4096, u'x')}}));
    rpc::Client client(server.address());
    // The limit has to be in place before open(), which is the call that receives the answer.
    client.setMaxAnswerBytes(1024);
    const QString message = messageOf([&] { client.open(QStringLiteral("DtsPNmVelso"), QStringLiteral("SELECT 1")); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("La respuesta del servidor de aplicaciones http://%1 supera 1024 bytes")
                                       .arg(server.address())))
        << message.toStdString();
}

TEST(Client, ADroppedConnectionIsSaidInSpanishWithTheTransportDetail)
{
    // With nullopt in place of a body the client gets no answer, and the call must end in the lost
    // connection error.
    CannedServer server(std::nullopt);
    rpc::Client client(server.address());
    rtl::VariantList args;
    const QString message = messageOf([&] { client.callMethod(QStringLiteral("GetServerDate"), args); });
    // The expected text stops at the opening bracket: what follows is the transport's own wording,
    // which the test leaves open.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Se perdió la conexión con el servidor de aplicaciones http://%1 (")
                                       .arg(server.address())))
        << message.toStdString();
}

TEST(Client, AServerThatIsNotThereIsSaidInSpanish)
{
    QString address;
    {
        // The inner block destroys the server before the client calls. Its address is copied out
        // first, which gives a well-formed address where the server has stopped listening.
        CannedServer gone(std::nullopt);
        address = gone.address();
    }
    rpc::Client client(address);
    rtl::VariantList args;
    const QString message = messageOf([&] { client.callMethod(QStringLiteral("GetServerDate"), args); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("No se pudo conectar con el servidor de aplicaciones"))) << message.toStdString();
}

} // namespace
