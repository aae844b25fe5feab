/*
 * Paints one page of a report it does not own, scaled, on a grey desk with a shadow and an
 * optional translucent highlight. Showing a page fixes the widget's size from paper and scale, and
 * painting derives the paper area back from that size.
 */
#include "PageView.h"

#include "reports/engine/PainterRenderer.h"

#include <QPainter>

namespace reports {

PageView::PageView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PageView"));
    setAutoFillBackground(false);
}

void PageView::show(const engine::PreparedReport *report, int page, double scale)
{
    // Just the pointer is kept, so the report must outlive its display here.
    m_report = report;
    m_page = page;
    m_scale = scale;
    setFixedSize(sizeHint());
    update();
}

QSize PageView::sizeHint() const
{
    if (!m_report) return {2 * Desk, 2 * Desk};
    return {qRound(engine::mm(m_report->page.widthMm()) * m_scale) + 2 * Desk,
            qRound(engine::mm(m_report->page.heightMm()) * m_scale) + 2 * Desk};
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), DeskColor);
    if (!m_report || m_page < 0 || m_page >= m_report->pages.size()) return;
    const QRect paper(Desk, Desk, width() - 2 * Desk, height() - 2 * Desk);
    painter.fillRect(paper.translated(3, 3), QColor(0x50, 0x50, 0x50));
    painter.fillRect(paper, Qt::white);
    // Moving before scaling keeps the desk margin in pixels; page and highlight then share the
    // report's units.
    painter.translate(Desk, Desk);
    painter.scale(m_scale, m_scale);
    engine::drawPage(painter, m_report->pages[m_page]);
    if (m_highlight.width > 0) painter.fillRect(QRectF(m_highlight.left, m_highlight.top, m_highlight.width, m_highlight.height), QColor(255, 200, 0, 110));
}

} // namespace reports
