// The mail of a note without a server: its body and how a field value becomes a topic.
#include "notes/FieldValueText.h"
#include "notes/NoteMessage.h"
#include "notes/SmtpSender.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"

#include <gtest/gtest.h>

using namespace notes;

// Refused before any connection: the settings name a port nobody listens on, which would fail
// with a connection error instead.
TEST(NoteMail, AnAddressThatIsNotOneMailboxIsRefused)
{
    CorreoSettings settings;
    settings.servidor = QStringLiteral("127.0.0.1");
    settings.port = 1;
    settings.noAuth = true;
    // The first text carries a line break that would start another header, the second names two
    // mailboxes and the third wraps the mailbox in a display name.
    for (const char *address : {"rrhh@minandina.pe\r\nBcc: otro@ejemplo.pe", "a@b.pe, c@d.pe", "Juan <j@b.pe>"}) {
        MailMessage message;
        message.fromAddress = QStringLiteral("rrhh@minandina.pe");
        message.toAddress = QString::fromLatin1(address);
        try {
            SendMail(settings, QString(), QString(), message);
            ADD_FAILURE() << "sent to " << address;
        } catch (const ESmtpConnectError &) {
            // A connection error is told apart from the other mail errors because it would mean
            // that the address had passed the check.
            ADD_FAILURE() << "tried to connect for " << address;
        } catch (const ESmtpError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Dirección de correo no válida: "))) << address;
        }
    }
}

TEST(NoteBody, DatePriorityAndSecondLineOnly)
{
    NoteContent content;
    content.fecha = QStringLiteral("21/03/2024");
    content.prioridad = QStringLiteral("Alta");
    content.lineas[1] = QStringLiteral("Revisar la declaración");
    // The label is the index plus one, so lineas[1] prints as "2: ", and the empty first line
    // leaves no "1: " behind. Lines end in a bare carriage return.
    EXPECT_EQ(NoteBody(content, {}),
              QStringLiteral("\rFecha: 21/03/2024\rPrioridad: Alta\r\r2: Revisar la declaración\r"));
}

TEST(NoteBody, TextAndFilesFollowTheLines)
{
    NoteContent content;
    content.lineas[0] = QStringLiteral("uno");
    content.texto = QStringLiteral("libre");
    content.hasTexto = true;
    // Date and priority are empty and leave out their labels, but the blank lines around them
    // stay. A file shows its name without the folder, then its description on the next line.
    EXPECT_EQ(NoteBody(content, {{QStringLiteral("/tmp/a/informe.pdf"), QStringLiteral("Informe")}}),
              QStringLiteral("\r\r1: uno\rTexto: \rlibre\r\rArchivo: informe.pdf\rInforme"));
}

struct TypedValue {
    db::FieldType type;
    rtl::Variant value;
    const char *text;
};

class FieldValueTextTest : public testing::TestWithParam<TypedValue> {};

TEST_P(FieldValueTextTest, ByType)
{
    db::ClientDataSet ds;
    // Only the string type takes a length here; the other types are declared with size 0.
    ds.FieldDefs().Add(QStringLiteral("V"), GetParam().type, GetParam().type == db::ftString ? 20 : 0);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(QStringLiteral("V"))->setValue(GetParam().value);
    // The row is still being inserted, so the text comes from a value that was set but not posted.
    EXPECT_EQ(FieldValueText(*ds.FieldByName(QStringLiteral("V"))), QString::fromUtf8(GetParam().text));
}

// A whole float prints without decimals or exponent, 10456789.0 as "10456789", while 2.5 keeps its
// fraction. Boolean and blob values give an empty text even though the field is filled.
INSTANTIATE_TEST_SUITE_P(Types, FieldValueTextTest,
                         testing::Values(TypedValue{db::ftString, QStringLiteral("Quispe"), "Quispe"},
                                         TypedValue{db::ftInteger, qint64(42), "42"},
                                         TypedValue{db::ftSmallint, qint64(7), "7"},
                                         TypedValue{db::ftFloat, 10456789.0, "10456789"},
                                         TypedValue{db::ftFloat, 2.5, "2.5"},
                                         TypedValue{db::ftBoolean, true, ""},
                                         TypedValue{db::ftBlob, QByteArray("xy"), ""}));
