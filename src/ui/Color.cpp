/*
 * Converts stored colour numbers to Qt colours and to text, and back. The top bit splits the work:
 * when set, the low byte is an index that systemQColor resolves against the application's palette;
 * when clear, the value holds blue, green and red bytes. One name table serves both text
 * directions, so a name written by ColorToString reads back as the same number. A trip through
 * QColor does not keep a system colour as such, because fromQColor builds a fixed one.
 */
#include "Color.h"

#include "rtl/Exception.h"

#include <QApplication>
#include <QPalette>

namespace ui {

namespace {

struct NamedColor {
    TColor color;
    const char *name;
};

// Searched from the top in both directions, ending at the first match. A colour without an entry
// is still written and read as a number.
const NamedColor namedColors[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"}, {0xF0CAA6, "clSkyBlue"}, {0xF0FBFF, "clCream"},
    {0xA4A0A0, "clMedGray"}, {clNone, "clNone"}, {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"}, {systemColor(1), "clBackground"},
    {clActiveCaption, "clActiveCaption"}, {clInactiveCaption, "clInactiveCaption"},
    {systemColor(4), "clMenu"}, {clWindow, "clWindow"}, {systemColor(6), "clWindowFrame"},
    {systemColor(7), "clMenuText"}, {clWindowText, "clWindowText"},
    {systemColor(9), "clCaptionText"}, {systemColor(10), "clActiveBorder"},
    {systemColor(11), "clInactiveBorder"}, {systemColor(12), "clAppWorkSpace"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"},
    {systemColor(16), "clBtnShadow"}, {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {systemColor(19), "clInactiveCaptionText"}, {systemColor(20), "clBtnHighlight"},
    {systemColor(21), "cl3DDkShadow"}, {systemColor(22), "cl3DLight"},
    {clInfoText, "clInfoText"}, {clInfoBk, "clInfoBk"},
};

// Red is the lowest byte: 0xD1B499 gives red 0x99, green 0xB4 and blue 0xD1. The top byte is
// ignored.
QColor bgr(quint32 value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// The palette is fetched on each call, so a later change of it shows the next time a colour is
// converted. Indexes without a case, such as 10, 11 and 19, fall to the Mid role, so there is a
// colour for any index.
QColor systemQColor(int index)
{
    const QPalette palette = QApplication::palette();
    switch (index) {
    case 0: case 15: return palette.color(QPalette::Button);
    case 1: case 4: return palette.color(QPalette::Window);
    case 2: return bgr(0xD1B499); // caption colours as the platform's default theme has them
    case 3: return bgr(0xDBCDBF);
    case 5: return palette.color(QPalette::Base);
    case 6: case 21: return palette.color(QPalette::Shadow);
    case 7: case 8: return palette.color(QPalette::Text);
    case 9: case 14: return palette.color(QPalette::HighlightedText);
    case 12: case 16: return palette.color(QPalette::Dark);
    case 13: return palette.color(QPalette::Highlight);
    case 17: return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: return palette.color(QPalette::ButtonText);
    case 20: return palette.color(QPalette::Light);
    case 22: return palette.color(QPalette::Midlight);
    case 23: return palette.color(QPalette::ToolTipText);
    case 24: return palette.color(QPalette::ToolTipBase);
    default: return palette.color(QPalette::Mid);
    }
}

} // namespace

QColor toQColor(TColor color)
{
    // Unsigned, so that the top bit can be tested as a plain bit. clInfoBk is 0x80000018: the bit
    // is set, the low byte is 24, and the result is the tooltip background.
    const auto value = quint32(color);
    if (value & 0x80000000u) return systemQColor(int(value & 0xFF));
    // These two give an invalid QColor. Passed on to bgr, clNone would come out white and
    // clDefault black.
    if (color == clNone || color == clDefault) return QColor();
    return bgr(value);
}

// Alpha is dropped, and an invalid colour, such as clNone gives, comes back as black.
TColor fromQColor(const QColor &color) { return RGB(color.red(), color.green(), color.blue()); }

QString ColorToString(TColor color)
{
    for (const NamedColor &named : namedColors) {
        if (named.color == color) return QLatin1String(named.name);
    }
    // Padded to eight digits: clReadOnlyGrey becomes "$00E9E9E9". Qt writes hexadecimal letters in
    // lower case, hence the toUpper.
    return QStringLiteral("$%1").arg(quint32(color), 8, 16, QLatin1Char('0')).toUpper();
}

TColor StringToColor(const QString &text)
{
    const QString trimmed = text.trimmed();
    for (const NamedColor &named : namedColors) {
        if (trimmed.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0) return named.color;
    }
    bool ok = false;
    // Read as 64 bits so that "$80000018", too large for a signed 32-bit number, still parses.
    const qint64 value = trimmed.startsWith(QLatin1Char('$')) ? trimmed.mid(1).toLongLong(&ok, 16)
                                                              : trimmed.toLongLong(&ok, 10);
    // The range admits both the signed and the unsigned spelling of a system colour: -2147483624
    // and 2147483672 both end as 0x80000018. An empty text or an unknown name fails through ok.
    if (!ok || value < INT32_MIN || value > UINT32_MAX)
        throw rtl::EConvertError(QStringLiteral("'%1' no es un valor entero válido").arg(text));
    return TColor(quint32(value));
}

} // namespace ui
