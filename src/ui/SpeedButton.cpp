/*
 * Builds a button that cuts its icon from a strip of states and can belong to a group sharing
 * parent and index. A click goes from Qt's signal through the guarded Click(), which lifts the
 * rest of the group and then calls OnClick. setDown() changes the same state from code without
 * running OnClick.
 */
#include "SpeedButton.h"

#include "Guarded.h"

#include <QIcon>
#include <QShortcut>

namespace ui {

SpeedButton::SpeedButton(QWidget *parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A click leaves the keyboard focus where it was, so the control being edited is not left.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, guarded([this] { Click(); }));
}

void SpeedButton::setGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    updateIcon();
}

void SpeedButton::setNumGlyphs(int count)
{
    // updateIcon() divides by this count, so it must be at least 1: 0 becomes 1 and 9 becomes 4.
    m_numGlyphs = qBound(1, count, 4);
    updateIcon();
}

void SpeedButton::setGroupIndex(int index)
{
    m_groupIndex = index;
    setCheckable(index != 0);
}

void SpeedButton::setDown(bool down)
{
    if (m_groupIndex == 0) return;
    if (down) releaseGroup();
    setChecked(down);
}

void SpeedButton::Click()
{
    // Qt has toggled the button before clicked arrives, so isChecked() is already the new state.
    // Clicking the button that is down lifts it and leaves none down.
    if (m_groupIndex != 0 && isChecked()) releaseGroup();
    if (OnClick) OnClick();
}

void SpeedButton::releaseGroup()
{
    if (!parentWidget()) return;
    for (SpeedButton *other : parentWidget()->findChildren<SpeedButton *>(Qt::FindDirectChildrenOnly)) {
        if (other != this && other->m_groupIndex == m_groupIndex) other->setChecked(false);
    }
}

void SpeedButton::updateIcon()
{
    if (m_glyph.isNull()) {
        setIcon(QIcon());
        return;
    }
    // A 48 pixel strip with 3 states gives pieces 16 wide, starting at 0, 16 and 32.
    const int width = m_glyph.width() / m_numGlyphs;
    const auto state = [&](int index) { return m_glyph.copy(index * width, 0, width, m_glyph.height()); };
    QIcon icon;
    icon.addPixmap(state(0), QIcon::Normal);
    // With one state no disabled picture is added, and Qt derives a greyed one.
    if (m_numGlyphs > 1) icon.addPixmap(state(1), QIcon::Disabled);
    if (m_numGlyphs > 2) icon.addPixmap(state(2), QIcon::Normal, QIcon::On);
    setIcon(icon);
    setIconSize(QSize(width, m_glyph.height()));
}

void OpenWithKeys(QWidget &field, SpeedButton &button)
{
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F4), QKeySequence(Qt::ALT | Qt::Key_Down)}) {
        // WidgetShortcut limits the keys to FIELD itself having the focus; FIELD owns the
        // shortcut.
        auto *shortcut = new QShortcut(keys, &field, nullptr, nullptr, Qt::WidgetShortcut);
        // BUTTON as context object ends the connection when it is destroyed, so the captured
        // reference is not used afterwards.
        QObject::connect(shortcut, &QShortcut::activated, &button, [&button] {
            if (button.isEnabled()) button.click();
        });
    }
}

} // namespace ui
