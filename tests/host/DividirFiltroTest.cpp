/*
 * Checks how the host takes in its load values: DividirFiltro picks one condition out of a filter
 * text, and StoreSession puts eight values by position into the global session, using that same
 * choice for the filter. Both are called directly, without loading the module library.
 */
#include "host/DividirFiltro.h"
#include "host/Module.h"

#include "rtl/SessionGlobals.h"

#include <gtest/gtest.h>

namespace {

struct FilterCase {
    const char *filter;
    const char *expected;
};

TEST(DividirFiltro, FirstItemThatBeginsWithAnd)
{
    // Blanks and tabs part the items, quotes hold one together, and the first item beginning with
    // AND in either case wins. Only the beginning counts, so ANDES matches. Quoted items are
    // trimmed and empty ones passed over: "" "AND z" gives AND z.
    const FilterCase cases[] = {
        {"CODIGO \"AND COD_EMPL = 5\"", "AND COD_EMPL = 5"},
        {"\"and x = 1\" \"AND y = 2\"", "and x = 1"},
        {"COD_EMPL = 5", ""},
        {"\"AND x = 1", "AND"},                     // unclosed quote: the words are items
        {"ANDES \"AND x = 1\"", "ANDES"},           // a lone word counts too
        {"  CODIGO   \"  AND a = 'b c'  \"  ", "AND a = 'b c'"},
        {"\"\" \"AND z\"", "AND z"},
        {"\"AND a\"\"AND b\"", "AND a"},
        {"AND", "AND"},
        {"x\ty \"AND t\"", "AND t"},
        {"\"", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(host::DividirFiltro(QString::fromUtf8(c.filter)), QString::fromUtf8(c.expected)) << c.filter;
}

TEST(DividirFiltro, LongFilterEndsQuickly)
{
    // The match comes after 8000 one-letter items, so the splitting has to cope with a long text
    // before it finds anything.
    QString filter;
    for (int i = 0; i < 8000; ++i) filter += QStringLiteral("a ");
    filter += QStringLiteral("\"AND fin\"");
    EXPECT_EQ(host::DividirFiltro(filter), QStringLiteral("AND fin"));
}

TEST(StoreSession, ValuesInOrderAndVersionSplit)
{
    struct Case {
        const char *filter;
        const char *versionYFecha;
        const char *storedFilter;
        const char *version;
        const char *date;
    } const cases[] = {
        {"   ", "22.0.1.1;14/03/2022", "   ", "22.0.1.1", "14/03/2022"}, // blanks only: not split
        {"CODIGO \"AND COD_EMPL = 5\"", "22.0.1.1", "AND COD_EMPL = 5", "22.0.1.1", ""},
        {"COD_EMPL = 5", "a;b;c", "", "a", "b"},
        {"", "", "", "", ""},
    };
    for (const auto &c : cases) {
        // Without this an expected empty value could not be told from one never written, and
        // values of the previous case would remain.
        rtl::Session().clear();
        host::StoreSession({QStringLiteral("DCOM"), QStringLiteral("ses"), QStringLiteral("srv"), QStringLiteral("ADMIN"),
                            QStringLiteral("clave"), QStringLiteral("12DSSSSSSSSS"), QString::fromUtf8(c.filter),
                            QString::fromUtf8(c.versionYFecha)});
        const rtl::SessionGlobals &s = rtl::Session();
        EXPECT_EQ(s.gStFiltro, QString::fromUtf8(c.storedFilter)) << c.filter;
        EXPECT_EQ(s.gStVersionCliente, QString::fromUtf8(c.version)) << c.versionYFecha;
        EXPECT_EQ(s.gStFechaCliente, QString::fromUtf8(c.date)) << c.versionYFecha;
        EXPECT_EQ(s.gStProtocolo, QStringLiteral("DCOM"));
        EXPECT_EQ(s.gStSesion, QStringLiteral("ses"));
        EXPECT_EQ(s.gStServidor, QStringLiteral("srv"));
        EXPECT_EQ(s.gStCodUsua, QStringLiteral("ADMIN"));
        EXPECT_EQ(s.gStPassWord, QStringLiteral("clave"));
        EXPECT_EQ(s.gStDerechos, QStringLiteral("12DSSSSSSSSS"));
        EXPECT_EQ(s.gStServerName, QStringLiteral("KNmVelso.KNmVelsoDmr"));
        EXPECT_EQ(s.gStServerNameNet, QStringLiteral("KNmVelsoBD.KNmVelso"));
        // 32 hexadecimal digits, four hyphens and two braces make 38.
        EXPECT_EQ(s.gStServerGUID.size(), 38);
        EXPECT_EQ(s.gStServerGUIDNet.size(), 38);
        EXPECT_NE(s.gStServerGUID, s.gStServerGUIDNet);
        EXPECT_EQ(s.gStPublicKeyToken.size(), 16);
    }
}

} // namespace
