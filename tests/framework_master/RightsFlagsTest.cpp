/*
 * Checks two pieces of logic that need no window or server: reading a rights text into a user type
 * and rights, and composing the engine caption with its colour. A rights text is a company code, a
 * type letter and up to nine flags, and the tests feed it in directly.
 */
#include "framework/EngineText.h"
#include "framework/RightsFlags.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

using namespace framework;

TEST(RightsFlags, TypeLetterCompanyAndRights)
{
    struct Case {
        const char *derechos;
        const char *codEmpr;
        char tipo;
        const char *permisos;     // edit, insert, delete, query, print
        const char *grupo;        // flags 6 to 9
    };
    // The letter decides how far the flags count. D grants the first five rights whatever they
    // say, A gives a fixed NNNSS, and C follows them. "5DCSS" splits at the C into company "5D"
    // and flags "SS"; the missing query flag then costs edit too, leaving only insert.
    const Case cases[] = {
        {"12DNNNNNNNNN", "12", 'D', "SSSSS", "NNNN"},
        {"3CSNSSSNNSN", "3", 'C', "SNSSS", "NNSN"},
        // A denied query takes edit and print with it.
        {"1CSSSNSSSSS", "1", 'C', "NSSNN", "SSSS"},
        {"1ASSSSSSSSS", "1", 'A', "NNNSS", "NNNN"},
        // Missing flags count as denied; a "C" wins over an earlier "D".
        {"5DCSS", "5D", 'C', "NSNNN", "NNNN"},
        {"2DSS", "2", 'D', "SSSSS", "NNNN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.derechos);
        const UserType type = ReadUserType(c.derechos);
        EXPECT_EQ(type.companyCode, c.codEmpr);
        EXPECT_EQ(type.letter, QChar(c.tipo));
        const Rights rights = ComputeRights(c.derechos);
        EXPECT_EQ(rights.permissions(), c.permisos);
        QString grupo;
        // Relies on the four log rights having consecutive values.
        for (int i = rtUpdateRowLog; i <= rtDeleteGeneralLog; ++i) grupo += rights[Right(i)] ? 'S' : 'N';
        EXPECT_EQ(grupo, c.grupo);
    }
}

TEST(RightsFlags, TextWithoutTypeLetterIsRefused)
{
    for (const char *derechos : {"12XSSSSSSSSS", ""}) {
        try {
            ComputeRights(derechos);
            ADD_FAILURE() << derechos;
        } catch (const rtl::Exception &error) {
            EXPECT_EQ(error.message(), "Tipo de Usuario Invalido");
        }
    }
}

TEST(EngineText, CaptionAndSwatch)
{
    // For ORA the base stays blank and the first name is shown as the server.
    EXPECT_EQ(EngineText("ORA", "SRV1", "HOST", "DCOM"), "    Motor :ORA  Base :  Servidor : SRV1     Protocolo: DCOM");
    EXPECT_EQ(EngineText("PG", "pravel", "db1", "NET"), "    Motor :PG  Base :pravel  Servidor : db1     Protocolo: NET");
    EXPECT_EQ(EngineColor("ORA", false), ui::clRed);
    EXPECT_EQ(EngineColor("MSSQL", false), ui::clBlue);
    EXPECT_EQ(EngineColor("PG", false), ui::clGreen);
    EXPECT_EQ(EngineColor("SQLITE", false), ui::clPurple);
    EXPECT_EQ(EngineColor("PG", true), ui::TColor(0x0006FFFF));
}
