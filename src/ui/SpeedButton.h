#pragma once
// A flat picture button. Its glyph holds NumGlyphs states side by side: up, disabled, (down).
// Buttons of the same parent with the same non-zero GroupIndex stay down one at a time.
#include <QPixmap>
#include <QToolButton>
#include <functional>

namespace ui {

class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget *parent = nullptr);

    void setGlyph(const QPixmap &glyph);
    QPixmap glyph() const { return m_glyph; }
    void setNumGlyphs(int count);
    int numGlyphs() const { return m_numGlyphs; }
    void setFlat(bool flat) { setAutoRaise(flat); }
    bool flat() const { return autoRaise(); }
    void setGroupIndex(int index);
    int groupIndex() const { return m_groupIndex; }
    void setDown(bool down);
    bool isDown() const { return isChecked(); }

    // What a click does: subclasses add their behaviour before OnClick runs.
    virtual void Click();

    std::function<void()> OnClick;

private:
    void updateIcon();
    void releaseGroup();

    QPixmap m_glyph;
    int m_numGlyphs = 1;
    int m_groupIndex = 0;
};

// The keyboard way to a field's picture button (lookup, calendar): F4 or Alt+Down in FIELD
// clicks BUTTON.
void OpenWithKeys(QWidget &field, SpeedButton &button);

} // namespace ui
