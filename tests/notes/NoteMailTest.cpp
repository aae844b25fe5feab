// The mail of a note without a server: its body and how a field value becomes a topic.
#include "notes/FieldValueText.h"
#include "notes/NoteMessage.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"

#include <gtest/gtest.h>

using namespace notes;

TEST(NoteBody, DatePriorityAndSecondLineOnly)
{
    NoteContent content;
    content.fecha = QStringLiteral("21/03/2024");
    content.prioridad = QStringLiteral("Alta");
    content.lineas[1] = QStringLiteral("Revisar la declaración");
    EXPECT_EQ(NoteBody(content, {}),
              QStringLiteral("\rFecha: 21/03/2024\rPrioridad: Alta\r\r2: Revisar la declaración\r"));
}

TEST(NoteBody, TextAndFilesFollowTheLines)
{
    NoteContent content;
    content.lineas[0] = QStringLiteral("uno");
    content.texto = QStringLiteral("libre");
    content.hasTexto = true;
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
    ds.FieldDefs().Add(QStringLiteral("V"), GetParam().type, GetParam().type == db::ftString ? 20 : 0);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(QStringLiteral("V"))->setValue(GetParam().value);
    EXPECT_EQ(FieldValueText(*ds.FieldByName(QStringLiteral("V"))), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Types, FieldValueTextTest,
                         testing::Values(TypedValue{db::ftString, QStringLiteral("Quispe"), "Quispe"},
                                         TypedValue{db::ftInteger, qint64(42), "42"},
                                         TypedValue{db::ftSmallint, qint64(7), "7"},
                                         TypedValue{db::ftFloat, 10456789.0, "10456789"},
                                         TypedValue{db::ftFloat, 2.5, "2.5"},
                                         TypedValue{db::ftBoolean, true, ""},
                                         TypedValue{db::ftBlob, QByteArray("xy"), ""}));
