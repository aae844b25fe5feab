#pragma once
// The page of a design on a graphics scene, in report units: the paper with its margins, each
// band under a caption bar, stacked in print order, and the objects drawn by the engine's
// painter as they will print (texts show their [expressions]). It also answers what lies where.
#include "reports/designer/DesignEdits.h"

#include <QGraphicsScene>
#include <vector>

namespace reports::designer {

// The eight resize handles of a rectangle: top left first, then clockwise.
QList<QPointF> handlePoints(const QRectF &rect);

class DesignScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit DesignScene(QObject *parent = nullptr);

    // Draws the design with the selected objects marked; the current band's caption is marked
    // when no object is selected.
    void showDesign(const engine::Design &design, const ObjectRefs &selection, int currentBand);

    // Height of the caption bar above each band, in report units.
    static constexpr double CaptionHeight = 14;

    QRectF bandRect(int band) const;       // the band's body
    QRectF captionRect(int band) const;
    QPointF bandOrigin(int band) const { return bandRect(band).topLeft(); }
    QRectF objectRect(ObjectRef ref) const;
    // The topmost object under a point, and the band (body or caption) under it; -1 for none.
    ObjectRef objectAt(QPointF point, double tolerance) const;
    int bandAt(QPointF point) const;
    ObjectRefs objectsIn(const QRectF &area) const;
    // Bands in the order they show.
    const std::vector<int> &shownBands() const { return m_order; }
    static QString caption(const engine::Band &band);

private:
    engine::Design m_design;
    std::vector<int> m_order;
    std::vector<QRectF> m_bodies;  // by band index
};

} // namespace reports::designer
