/*
 * Turns a design into graphics items and keeps the geometry needed to find them again. showDesign
 * rebuilds everything from scratch: it copies the design, orders its bands by rank, stacks their
 * bodies down the page and adds items for the paper, bands, objects and selection. Each item
 * paints what it was given at construction. The rectangle and hit queries read the same copy,
 * order and bodies, so they answer for the design last shown, which during a drag may be a
 * preview, and object references must fit that design.
 */
#include "reports/designer/DesignScene.h"

#include "reports/engine/PainterRenderer.h"
#include "reports/engine/Preparer.h"

#include <QFile>
#include <QGraphicsItem>
#include <QPainter>
#include <algorithm>

namespace reports::designer {

using namespace engine;

namespace {

const QColor PaperEdge(0x90, 0x90, 0x90);
const QColor MarginColor(0xb0, 0xc4, 0xde);
const QColor CaptionColor(0xdc, 0xe6, 0xf2);
const QColor CurrentCaptionColor(0xa8, 0xc4, 0xe8);
const QColor OutlineColor(0xa0, 0xa0, 0xa0);
const QColor SelectionColor(0x20, 0x60, 0xd0);

QRectF toQt(const Rect &r) { return {r.left, r.top, r.width, r.height}; }

// The small print of band captions and picture placeholders.
QFont captionFont()
{
    // The size is in the painter's own units, so the text grows with the zoom and keeps fitting
    // the caption bar, which is 14 units high.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(9);
    return font;
}

// The scene length that covers one pixel of the view: at a scale of 4 it is 0.25. The floor of
// 0.01 keeps the divisor away from zero.
double pixel(const QPainter &painter) { return 1 / std::max(0.01, painter.worldTransform().m11()); }

class PaperItem : public QGraphicsItem {
public:
    PaperItem(const QRectF &paper, const QRectF &printable) : m_paper(paper), m_printable(printable) {}
    // The 4 units on the right and bottom make room for the shadow, which is drawn 3 units off; an
    // item must not paint outside this rectangle.
    QRectF boundingRect() const override { return m_paper.adjusted(-1, -1, 4, 4); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        painter->fillRect(m_paper.translated(3, 3), QColor(0x50, 0x50, 0x50));
        painter->fillRect(m_paper, Qt::white);
        // Width 0 makes a cosmetic pen, one pixel wide at any zoom.
        painter->setPen(QPen(PaperEdge, 0));
        painter->drawRect(m_paper);
        painter->setPen(QPen(MarginColor, 0, Qt::DashLine));
        painter->drawRect(m_printable);
    }

private:
    QRectF m_paper, m_printable;
};

class BandItem : public QGraphicsItem {
public:
    BandItem(const QRectF &caption, const QRectF &body, QString text, bool current)
        : m_caption(caption), m_body(body), m_text(std::move(text)), m_current(current)
    {
    }
    QRectF boundingRect() const override { return m_caption.united(m_body).adjusted(-1, -1, 1, 1); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        painter->fillRect(m_caption, m_current ? CurrentCaptionColor : CaptionColor);
        painter->setFont(captionFont());
        painter->setPen(Qt::black);
        painter->drawText(m_caption.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, m_text);
        painter->setPen(QPen(OutlineColor, 0, Qt::DotLine));
        painter->drawLine(m_body.bottomLeft(), m_body.bottomRight());
    }

private:
    QRectF m_caption, m_body;
    QString m_text;
    bool m_current;
};

// An object as it prints, through the engine's painter, with a dotted outline when it has no
// frame of its own and a placeholder for a picture that has nothing to show yet.
class ObjectItem : public QGraphicsItem {
public:
    ObjectItem(const ReportObject &object, const QRectF &rect) : m_object(object), m_rect(rect)
    {
        // The text is tried as a file path only for a picture with no dataset. In other cases the
        // image stays null, as it does when the file is missing or cannot be read.
        QImage image;
        if (object.kind == ObjectKind::Picture && object.dataSet.isEmpty() && !object.text.isEmpty()
            && QFile::exists(object.text))
            image.load(object.text);
        m_hasImage = !image.isNull();
        // The page is prepared once, in scene coordinates, and paint replays it, so a changed
        // object needs a new item.
        appendObject(m_page, object, {rect.left(), rect.top(), rect.width(), rect.height()}, object.text, image);
    }
    QRectF boundingRect() const override { return m_rect.adjusted(-2, -2, 2, 2); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        painter->save();
        painter->setClipRect(m_rect.adjusted(-1, -1, 1, 1));
        if (m_object.kind == ObjectKind::Picture && !m_hasImage) placeholder(*painter);
        drawPage(*painter, m_page);
        painter->restore();
        // Any frame other than FrameAll gets the outline, a partial one too, so that the object's
        // whole extent can be seen.
        if (m_object.kind != ObjectKind::Line && m_object.frame != FrameAll) {
            painter->setPen(QPen(OutlineColor, 0, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(m_rect);
        }
    }

private:
    void placeholder(QPainter &painter) const
    {
        painter.fillRect(m_rect, QColor(0xee, 0xee, 0xee));
        painter.setFont(captionFont());
        painter.setPen(Qt::darkGray);
        const QString what = m_object.dataSet.isEmpty() ? m_object.text
                                                        : m_object.dataSet + QLatin1Char('.') + m_object.dataField;
        painter.drawText(m_rect, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Imagen\n") + what);
    }

    ReportObject m_object;
    QRectF m_rect;
    PreparedPage m_page;
    bool m_hasImage = false;
};

// The selection's outline and handles, a few pixels wide at any zoom.
class SelectionItem : public QGraphicsItem {
public:
    // The other items here keep the default z of 0, so 10 puts the handles above them.
    explicit SelectionItem(QList<QRectF> rects) : m_rects(std::move(rects)) { setZValue(10); }
    QRectF boundingRect() const override
    {
        QRectF all;
        for (const QRectF &r : m_rects) all = all.united(r);
        // Handles reach 3 pixels beyond a rectangle, which is 12 units at a zoom of 0.25, so a
        // margin of 20 still holds them.
        return all.adjusted(-20, -20, 20, 20);
    }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const double px = pixel(*painter);
        painter->setPen(QPen(SelectionColor, 0, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        for (const QRectF &r : m_rects) {
            painter->drawRect(r);
            for (const QPointF &h : handlePoints(r))
                painter->fillRect(QRectF(h.x() - 3 * px, h.y() - 3 * px, 6 * px, 6 * px), SelectionColor);
        }
    }

private:
    QList<QRectF> m_rects;
};

} // namespace

// A point's index in this list is its handle number, which resized and the view's cursor table
// also use, so the order cannot change here alone: 4 must stay bottom right.
QList<QPointF> handlePoints(const QRectF &r)
{
    const QPointF c = r.center();
    return {r.topLeft(), {c.x(), r.top()}, r.topRight(), {r.right(), c.y()},
            r.bottomRight(), {c.x(), r.bottom()}, r.bottomLeft(), {r.left(), c.y()}};
}

DesignScene::DesignScene(QObject *parent) : QGraphicsScene(parent) { setBackgroundBrush(QColor(0x80, 0x80, 0x80)); }

QString DesignScene::caption(const Band &band)
{
    switch (band.kind) {
    case BandKind::PageHeader: return QStringLiteral("Encabezado de página: %1").arg(band.name);
    case BandKind::ColumnHeader: return QStringLiteral("Encabezado de columnas: %1").arg(band.name);
    case BandKind::MasterData:
        // Both values go into one arg call, which fills them in a single pass; with chained calls
        // a "%2" in the band's name would be replaced by the dataset.
        return QStringLiteral("Datos maestros: %1 (%2)").arg(band.name,
                                                              band.dataSet.isEmpty() ? QStringLiteral("sin datos")
                                                                                     : band.dataSet);
    case BandKind::Summary: return QStringLiteral("Resumen: %1").arg(band.name);
    case BandKind::PageFooter: return QStringLiteral("Pie de página: %1").arg(band.name);
    }
    return band.name;
}

void DesignScene::showDesign(const Design &design, const ObjectRefs &selection, int currentBand)
{
    // Deletes the items shown so far, so a pointer to one that a caller has kept is dead from here
    // on.
    clear();
    m_design = design;
    const PageSetup &page = design.page;
    m_order.clear();
    for (int i = 0; i < design.bands.size(); ++i) m_order.push_back(i);
    // Bands of equal rank keep their order in the design, which a plain sort would not promise.
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        return bandRank(design.bands[a].kind) < bandRank(design.bands[b].kind);
    });
    const double left = mm(page.leftMarginMm), width = page.printableWidth();
    double y = mm(page.topMarginMm);
    m_bodies.assign(design.bands.size(), {});
    for (int band : m_order) {
        const double height = design.bands[band].height;
        // Filled in shown order but stored by band index. A band 50 high that starts at y = 100
        // has its body from 114 to 164, and the next caption starts at 168.
        m_bodies[band] = QRectF(left, y + CaptionHeight, width, height);
        y += CaptionHeight + height + 4;
    }
    // The paper grows past the page height when the stacked captions and bodies need more room.
    const double paperHeight = std::max(mm(page.heightMm()), y + mm(page.bottomMarginMm));
    const QRectF paper(0, 0, mm(page.widthMm()), paperHeight);
    addItem(new PaperItem(paper, QRectF(left, mm(page.topMarginMm), width, paperHeight - mm(page.topMarginMm)
                                                                               - mm(page.bottomMarginMm))));
    // Items of equal z paint in the order they are added, so later bands and objects cover earlier
    // ones; objectAt relies on this.
    for (int band : m_order) {
        addItem(new BandItem(captionRect(band), m_bodies[band], caption(design.bands[band]),
                             selection.isEmpty() && band == currentBand));
        const QList<ReportObject> &objects = design.bands[band].objects;
        for (int i = 0; i < objects.size(); ++i) addItem(new ObjectItem(objects[i], objectRect({band, i})));
    }
    QList<QRectF> selected;
    for (const ObjectRef &ref : selection) selected.append(objectRect(ref));
    if (!selected.isEmpty()) addItem(new SelectionItem(selected));
    setSceneRect(paper.adjusted(-20, -20, 20, 20));
}

QRectF DesignScene::bandRect(int band) const
{
    // An index out of range gives an empty rectangle, and bandOrigin is then the point 0, 0.
    return band >= 0 && band < int(m_bodies.size()) ? m_bodies[band] : QRectF();
}

QRectF DesignScene::captionRect(int band) const
{
    const QRectF body = bandRect(band);
    return {body.left(), body.top() - CaptionHeight, body.width(), CaptionHeight};
}

QRectF DesignScene::objectRect(ObjectRef ref) const
{
    // Object rectangles are relative to their band's body. The indexes are not checked, so the
    // reference must exist in the design last shown.
    return toQt(m_design.bands[ref.band].objects[ref.object].rect).translated(bandOrigin(ref.band));
}

ObjectRef DesignScene::objectAt(QPointF point, double tolerance) const
{
    // Runs backwards through the painting order, so that the object painted last wins where
    // several overlap. The tolerance also lets a flat line be hit: with 4, a height of 0 becomes
    // 8.
    for (auto band = m_order.rbegin(); band != m_order.rend(); ++band)
        for (int i = int(m_design.bands[*band].objects.size()) - 1; i >= 0; --i)
            if (objectRect({*band, i}).adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(point))
                return {*band, i};
    return {};
}

int DesignScene::bandAt(QPointF point) const
{
    // The gap of 4 units below a body belongs to no band, so a point inside it gives -1.
    for (int band : m_order)
        if (captionRect(band).united(bandRect(band)).contains(point)) return band;
    return -1;
}

ObjectRefs DesignScene::objectsIn(const QRectF &area) const
{
    ObjectRefs found;
    // Touching the area is enough. An empty rectangle intersects nothing, so the half unit on each
    // side gives a flat line a height of 1.
    for (int band : m_order)
        for (int i = 0; i < m_design.bands[band].objects.size(); ++i)
            if (area.intersects(objectRect({band, i}).adjusted(-0.5, -0.5, 0.5, 0.5))) found.append({band, i});
    return found;
}

} // namespace reports::designer
