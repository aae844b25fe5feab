/*
 * Pins down the text format of link parameters: what is scrambled must come back unchanged, the
 * digits must stay as they are, and malformed input must raise a conversion error.
 */
#include "controls/LinkScramble.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

using namespace controls;

TEST(LinkScramble, RoundTripsAnyText)
{
    const QString texts[] = {QString(), QStringLiteral("A"), QStringLiteral("A=1&B=2"),
                             QStringLiteral("EMP=12&PRG=BIEMPLE&COD=0001&X= AND UPPER(NOM) = 'PEÑA'"),
                             QStringLiteral("€ y 漢字"), QStringLiteral("\uFEFFA=1"), QStringLiteral("\uFEFF")};
    for (const QString &text : texts) EXPECT_EQ(unscrambleLinkParameter(scrambleLinkParameter(text)), text);
}

TEST(LinkScramble, WritesThreeDigitsPerByteFrontAndBackInTurn)
{
    // Seven bytes give 21 digits. The groups take the first byte, the last, the second, the last
    // but one and so on, so the two equal groups 198 are the two "=" signs.
    EXPECT_EQ(scrambleLinkParameter(QStringLiteral("A=1&B=2")), QStringLiteral("202187198198186203175"));
}

TEST(LinkScramble, RefusesWhatIsNotAScrambledText)
{
    // The first has a length that is no multiple of three, the second a letter; the last two are
    // well formed but outside the values a byte can give.
    for (const char *bad : {"20218", "2021x7", "100", "999"})
        EXPECT_THROW(unscrambleLinkParameter(QLatin1String(bad)), rtl::EConvertError) << bad;
}
