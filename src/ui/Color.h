#pragma once
// Colours as the original platform stores them: 0x00BBGGRR for a fixed colour, 0x800000nn for
// the system colour nn. Settings files keep them in that form or by name ("clInfoBk").
#include <QColor>
#include <QString>

namespace ui {

using TColor = qint32;

inline constexpr TColor systemColor(int index) { return TColor(0x80000000u | unsigned(index)); }

inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000,
                        clOlive = 0x008080, clNavy = 0x800000, clPurple = 0x800080,
                        clTeal = 0x808000, clGray = 0x808080, clSilver = 0xC0C0C0,
                        clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                        clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00,
                        clWhite = 0xFFFFFF, clNone = 0x1FFFFFFF, clDefault = 0x20000000;
inline constexpr TColor clScrollBar = systemColor(0), clActiveCaption = systemColor(2),
                        clInactiveCaption = systemColor(3), clWindow = systemColor(5),
                        clWindowText = systemColor(8), clHighlight = systemColor(13),
                        clHighlightText = systemColor(14), clBtnFace = systemColor(15),
                        clGrayText = systemColor(17), clBtnText = systemColor(18),
                        clInfoText = systemColor(23), clInfoBk = systemColor(24);

// From RGB values, as the platform's RGB() macro.
inline constexpr TColor RGB(int r, int g, int b) { return TColor((b << 16) | (g << 8) | r); }

// The grey of read-only columns and fields, RGB 233, 233, 233.
inline constexpr TColor clReadOnlyGrey = RGB(233, 233, 233);

// The colour to paint with; system colours come from the application's palette.
QColor toQColor(TColor color);
// A fixed colour for what the colour dialog chose.
TColor fromQColor(const QColor &color);

// The text forms of the settings files: a name when the colour has one, else "$00BBGGRR".
QString ColorToString(TColor color);
// Reads a name, a decimal number or a "$" hexadecimal number; EConvertError otherwise.
TColor StringToColor(const QString &text);

} // namespace ui
