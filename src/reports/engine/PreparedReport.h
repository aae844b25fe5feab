#pragma once
// A prepared report: pages of positioned primitives (texts, pictures, lines, boxes) in report
// units from the paper's top left corner. It knows nothing of widgets or printers; renderers
// draw it, and it is saved to and read from a file of ours.
#include "Design.h"

#include <QImage>
#include <QList>
#include <QString>
#include <vector>

namespace reports::engine {

struct TextRun {
    Rect rect{};
    QString text{};
    FontStyle font{};
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    quint32 color = 0xff000000;
};

struct Picture {
    Rect rect;
    QImage image;
    bool center = true;
};

// A box with an optional fill and the frame lines it draws; a line is a box of zero width or height
// with one frame line.
struct Box {
    Rect rect;
    quint32 fill = 0;
    unsigned frame = FrameNone;
    double frameWidth = 1;
    quint32 frameColor = 0xff000000;
};

struct PreparedPage {
    // Drawn in this order: fills and frames, pictures, texts.
    std::vector<Box> boxes;
    std::vector<Picture> pictures;
    std::vector<TextRun> texts;
};

struct PreparedReport {
    PageSetup page;
    QList<PreparedPage> pages;

    // Saves to and reads from our file format; reading raises rtl::Exception on a file that is
    // not one of ours or is damaged.
    void save(const QString &fileName) const;
    static PreparedReport open(const QString &fileName);
    QByteArray toBytes() const;
    static PreparedReport fromBytes(const QByteArray &bytes);
};

} // namespace reports::engine
