/*
 * Converts a report's own font, alignment and rectangle values to Qt's, and measures the height a
 * text takes with them. The measuring uses the same font and flag conversions as the free
 * functions here, so a change to one reaches both.
 */
#include "TextStyle.h"

#include <QFontMetricsF>

namespace reports::engine {

QFont qtFont(const FontStyle &style)
{
    QFont font(style.family);
    // Qt takes only pixel sizes above zero, so a size such as 0.4, which rounds to 0, becomes 1.
    font.setPixelSize(qMax(1, qRound(style.pixelSize)));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    // Screen, image and PDF lay the text out alike only without hinting.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

int qtFlags(HAlign hAlign, VAlign vAlign, bool wordWrap)
{
    // Both tables are indexed by the enumerator's value, so their entries must stay in the order
    // of HAlign and VAlign.
    static constexpr int horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    static constexpr int vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return horizontal[int(hAlign)] | vertical[int(vAlign)] | (wordWrap ? Qt::TextWordWrap : 0);
}

QRectF qtRect(const Rect &rect) { return {rect.left, rect.top, rect.width, rect.height}; }

QRectF textArea(const Rect &rect) { return qtRect(rect).adjusted(TextGapX, TextGapY, -TextGapX, -TextGapY); }

const QFont &TextMeasure::font(const FontStyle &style)
{
    for (const Entry &entry : m_fonts)
        if (entry.style == style) return entry.font;
    // Growing the vector may move its entries, so a reference returned earlier holds only until
    // the next new style.
    m_fonts.push_back({style, qtFont(style)});
    return m_fonts.back().font;
}

double TextMeasure::height(const QString &text, const FontStyle &style, double width, bool wordWrap)
{
    if (text.isEmpty()) return 0;
    const QFontMetricsF metrics(font(style));
    // A width of 100 leaves 96 for the text. The huge height keeps the area from limiting the
    // result.
    const QRectF area(0, 0, qMax(1.0, width - 2 * TextGapX), 1e6);
    return metrics.boundingRect(area, qtFlags(HAlign::Left, VAlign::Top, wordWrap), text).height() + 2 * TextGapY;
}

} // namespace reports::engine
