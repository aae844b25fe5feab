/*
 * Exercises labels that act as links: a click starts a program or opens a web address, carrying an
 * SQL condition made from the current record. The fixture binds an edit to COD_EMPL and makes it
 * the label's buddy, which supplies the condition when no key pairs were given. A RecordingDesktop
 * local to a test collects the programs and addresses for checking. The web cases also check the
 * scrambled parameter and the hand-off file.
 */
#include "controls/KInfoAyuda.h"
#include "controls/LinkScramble.h"
#include "Employees.h"
#include "uisupport/RecordingDesktop.h"

#include "rtl/Application.h"
#include "ui/DBEdit.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

using controls::TKInfoAyuda;

class LabelLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        edit.setDataSource(&employees.source);
        edit.setDataField(QStringLiteral("COD_EMPL"));
        label.setBuddy(&edit);
    }

    Employees employees;
    // Declared before its child widgets, so they are destroyed first and the window does not try
    // to delete members.
    QWidget window;
    ui::DBEdit edit{&window};
    QLabel label{QStringLiteral("Identificación"), &window};
    TKInfoAyuda links{&window};
};

TEST_F(LabelLinks, KeyPairsAreComparedWithTheRecordsValues)
{
    // The first list names the columns of the condition, the second the record's fields, paired by
    // position.
    links.CrearLlavesInformacion(QStringLiteral("NRO_CONT;COD_EMPL"), QStringLiteral("NRO_CONT;COD_EMPL"), &label);
    EXPECT_EQ(links.LlavesDe(&label), QStringLiteral("NRO_CONT,NRO_CONT;COD_EMPL,COD_EMPL;"));
    // Text is quoted and compared through UPPER, a number is not; the uneven blanks belong to the
    // expected text.
    EXPECT_EQ(links.condicion(&label),
              QStringLiteral(" AND  UPPER(NRO_CONT) = UPPER ('000000000012') AND COD_EMPL =  40123456"));
}

TEST_F(LabelLinks, NullKeyValues)
{
    employees.data.Edit();
    employees.field("NOM_EMPL").Clear();
    employees.field("FEC_ACAR").Clear();
    links.CrearLlavesInformacion(QStringLiteral("NOMBRE;FECHA"), QStringLiteral("NOM_EMPL;FEC_ACAR"), &label);
    // A null text compares with '0' in quotes, a null date with a bare 0.
    EXPECT_EQ(links.condicion(&label), QStringLiteral(" AND NOMBRE = '0' AND FECHA = 0"));
    employees.field("COD_EMPR").Clear();
    // EMPRESA stands second of three, so NOMBRE before it disappears and FECHA after it stays.
    links.CrearLlavesInformacion(QStringLiteral("NOMBRE;EMPRESA;FECHA"), QStringLiteral("NOM_EMPL;COD_EMPR;FEC_ACAR"), &label);
    EXPECT_EQ(links.condicion(&label), QStringLiteral(" AND FECHA = 0")) << "a null small integer drops what came before";
}

TEST_F(LabelLinks, WithoutPairsTheFocusControlsFieldIsUsed)
{
    EXPECT_EQ(links.condicion(&label), QStringLiteral("AND COD_EMPL = 40123456"));
    edit.setDataField(QStringLiteral("NOM_EMPL"));
    // The stored name has blanks around it and an apostrophe: the blanks are trimmed and the
    // apostrophe is doubled, as an SQL literal needs.
    EXPECT_EQ(links.condicion(&label), QStringLiteral("AND UPPER(NOM_EMPL) = UPPER('Peña O''Brien')"));
    employees.data.Edit();
    employees.field("NOM_EMPL").Clear();
    // Here a null field gives no condition at all, whereas the key pairs put a zero in its place.
    EXPECT_EQ(links.condicion(&label), QString());
}

TEST_F(LabelLinks, AClickStartsTheProgramWithTheConditionAsOneArgument)
{
    uisupport::RecordingDesktop desktop;
    // One string holds the program and its fixed arguments, split at the blanks. The condition
    // follows as a single last argument although it contains blanks.
    links.AsignarEventosMouseDown({&label}, rtl::VarArrayOf({"/bin/true SRVPRAVEL BIEMPLE"}));
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&label, Qt::LeftButton);
    ASSERT_EQ(desktop.started.size(), 1);
    EXPECT_EQ(desktop.started[0].program, QStringLiteral("/bin/true"));
    EXPECT_EQ(desktop.started[0].arguments,
              QStringList({QStringLiteral("SRVPRAVEL"), QStringLiteral("BIEMPLE"), QStringLiteral("AND COD_EMPL = 40123456")}));
    links.AsignarEventosMouseDown({}, rtl::VarArrayOf({}));
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(desktop.started.size(), 1) << "the links made before are removed";
}

TEST_F(LabelLinks, ALabelWithoutTargetIsNoLink)
{
    uisupport::RecordingDesktop desktop;
    QLabel contract{QStringLiteral("Nro. Contrato"), &window};
    // Both labels share the same buddy, so only the empty target sets this one apart.
    contract.setBuddy(&edit);
    links.AsignarEventosMouseDown({&contract, &label}, rtl::VarArrayOf({"", "/bin/true SRVPRAVEL BIEMPLE"}));
    EXPECT_NE(contract.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&contract, Qt::LeftButton);
    EXPECT_TRUE(desktop.started.isEmpty());
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(desktop.started.size(), 1);
}

// The parameter text before scrambling, and what the link must carry once unscrambled.
struct WebCase {
    const char *parameters;
    const char *expected;
};

// Adds a WebCase to the label fixture, so the test body runs once per case on fresh objects.
class WebLinks : public LabelLinks, public ::testing::WithParamInterface<WebCase> {};

TEST_P(WebLinks, CarryTheCompanyAndTheConditionScrambled)
{
    QTemporaryDir runtime;
    // Must be set before the click, so that the hand-off file lands in the temporary folder.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    uisupport::RecordingDesktop desktop;
    const QString head = QStringLiteral("http://intranet/pravel/empleado.aspx?K=");
    // The address up to "K=" stays readable; only the text after it is scrambled.
    links.AsignarEventosMouseDown({&label}, rtl::VarArrayOf({head + controls::scrambleLinkParameter(QLatin1String(GetParam().parameters))}));
    QTest::mouseClick(&label, Qt::LeftButton);
    ASSERT_EQ(desktop.opened.size(), 1);
    const QString address = desktop.opened[0].toString();
    // Checked first, because the next line cuts the head off by its length alone.
    ASSERT_TRUE(address.startsWith(head));
    EXPECT_EQ(controls::unscrambleLinkParameter(address.mid(head.size())), QString::fromUtf8(GetParam().expected));
    QFile handOff(runtime.path() + QStringLiteral("/pravel/handoff"));
    ASSERT_TRUE(handOff.open(QIODevice::ReadOnly));
    EXPECT_EQ(handOff.readAll(), QByteArray("Pravel by Vindara V14.0"));
}

// The record's COD_EMPR, 3, replaces the digits after the second ampersand: "1X1" becomes "3X3"
// and "07c" becomes "3c". With a single ampersand there is no such place and no number is put in.
// The quoted condition comes last, after an ampersand in the first and third case and after a
// blank in the second, which has six ampersands.
INSTANTIATE_TEST_SUITE_P(Ampersands, WebLinks, ::testing::Values(
    WebCase{"U=JPEREZ&P=BIEMPLE&1X1&T=2", "U=JPEREZ&P=BIEMPLE&3X3&T=2&\"AND COD_EMPL = 40123456\""},
    WebCase{"a&b&07c&d&e&f&g", "a&b&3c&d&e&f&g \"AND COD_EMPL = 40123456\""},
    WebCase{"a&b", "a&b&\"AND COD_EMPL = 40123456\""}));
