/*
 * Checks that a TColor survives the way to text and back and maps to and from QColor. System
 * colours are compared with the application palette.
 */
#include "ui/Color.h"

#include "rtl/Exception.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

using namespace ui;

TEST(Color, TextFormsRoundTrip)
{
    // The lowest byte is red, so the text reads blue, green, red: 47, 125, 187 are 2F, 7D, BB in
    // hex and give $00BB7D2F.
    const struct {
        TColor color;
        const char *text;
    } cases[] = {
        {clWhite, "clWhite"}, {clInfoBk, "clInfoBk"}, {clHighlight, "clHighlight"},
        {RGB(47, 125, 187), "$00BB7D2F"}, {15329769, "$00E9E9E9"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ColorToString(c.color), QLatin1String(c.text));
        EXPECT_EQ(StringToColor(QLatin1String(c.text)), c.color);
    }
    // Plain decimal is read too: 12632256 is C0C0C0 in hex.
    EXPECT_EQ(StringToColor(QStringLiteral("12632256")), clSilver);
    EXPECT_EQ(StringToColor(QStringLiteral("clinfobk")), clInfoBk);
    EXPECT_THROW(StringToColor(QStringLiteral("azul")), rtl::EConvertError);
}

TEST(Color, SystemColoursComeFromThePalette)
{
    EXPECT_EQ(toQColor(clHighlight), QApplication::palette().color(QPalette::Highlight));
    EXPECT_EQ(toQColor(clInfoBk), QApplication::palette().color(QPalette::ToolTipBase));
    EXPECT_EQ(toQColor(RGB(47, 125, 187)), QColor(47, 125, 187));
    EXPECT_EQ(fromQColor(QColor(47, 125, 187)), RGB(47, 125, 187));
}
