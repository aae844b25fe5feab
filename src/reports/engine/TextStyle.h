#pragma once
// How a text of a report becomes Qt's font and flags: shared by the measuring of prepare and the
// drawing of the renderer so that what was measured is what is drawn.
#include "Design.h"

#include <QFont>
#include <QRectF>

namespace reports::engine {

// Gap between an object's edge and its text, in report units.
inline constexpr double TextGapX = 2;
inline constexpr double TextGapY = 1;

QFont qtFont(const FontStyle &font);
int qtFlags(HAlign hAlign, VAlign vAlign, bool wordWrap);
QRectF qtRect(const Rect &rect);
// The area inside an object's gaps where its text goes.
QRectF textArea(const Rect &rect);

// Height a text needs inside an object of the given width, gaps included.
class TextMeasure {
public:
    double height(const QString &text, const FontStyle &font, double width, bool wordWrap);

private:
    struct Entry {
        FontStyle style;
        QFont font;
    };
    const QFont &font(const FontStyle &style);
    std::vector<Entry> m_fonts;
};

} // namespace reports::engine
