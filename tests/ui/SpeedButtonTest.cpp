/*
 * Checks how a speed button cuts its glyph strip into pictures for its states, and how buttons
 * sharing a parent and group index release each other.
 */
#include "ui/SpeedButton.h"

#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

TEST(SpeedButton, TwoStateGlyphGivesTheDisabledPicture)
{
    // Two 16 by 16 pictures side by side, normal on the left and disabled on the right. With two
    // glyphs the icon is 32 / 2 = 16 wide, and pixel 8, 8 lies in its middle.
    QPixmap glyph(32, 16);
    QPainter painter(&glyph);
    painter.fillRect(0, 0, 16, 16, Qt::blue);
    painter.fillRect(16, 0, 16, 16, Qt::gray);
    painter.end();
    ui::SpeedButton button;
    button.setGlyph(glyph);
    button.setNumGlyphs(2);
    EXPECT_EQ(button.iconSize(), QSize(16, 16));
    const QImage disabled = button.icon().pixmap(16, 16, QIcon::Disabled).toImage();
    EXPECT_EQ(QColor(disabled.pixel(8, 8)), QColor(Qt::gray));
    const QImage normal = button.icon().pixmap(16, 16, QIcon::Normal).toImage();
    EXPECT_EQ(QColor(normal.pixel(8, 8)), QColor(Qt::blue));
}

TEST(SpeedButton, OneButtonOfAGroupIsDown)
{
    QWidget parent;
    ui::SpeedButton a(&parent), b(&parent);
    a.setGroupIndex(1);
    b.setGroupIndex(1);
    int clicks = 0;
    b.OnClick = [&] { ++clicks; };
    a.setDown(true);
    // The click presses b, releases a and still calls OnClick once.
    b.click();
    EXPECT_TRUE(b.isDown());
    EXPECT_FALSE(a.isDown());
    EXPECT_EQ(clicks, 1);
}
