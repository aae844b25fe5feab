#pragma once
// One prepared page drawn at a zoom, on a grey desk, with an optional highlighted area.
#include "reports/engine/PreparedReport.h"

#include <QColor>
#include <QWidget>

namespace reports {

class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);

    void show(const engine::PreparedReport *report, int page, double scale);
    void setHighlight(const engine::Rect &area) { m_highlight = area; update(); }
    void clearHighlight() { m_highlight = {}; update(); }
    QSize sizeHint() const override;
    // Width and height of the desk around the page, in pixels.
    static constexpr int Desk = 12;
    static inline const QColor DeskColor{0x80, 0x80, 0x80};

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const engine::PreparedReport *m_report = nullptr;
    int m_page = 0;
    double m_scale = 1;
    engine::Rect m_highlight;
};

} // namespace reports
