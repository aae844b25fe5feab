/*
 * Turns mouse, wheel and key input into calls on the model and shows the outcome through the
 * scene. A press decides the kind of drag and records where it began; while objects, handles or
 * band edges are dragged, moves show a changed copy of the stored design, and the release ends the
 * drag and calls the model. The model's signals lead back to refresh, which redraws from the
 * stored design, and a design change also cancels a running drag. Grabbing is measured in pixels,
 * edits in report units.
 */
#include "reports/designer/DesignView.h"

#include "reports/designer/DesignerModel.h"
#include "ui/Guarded.h"

#include <QGraphicsRectItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

namespace reports::designer {

using namespace engine;

namespace {

// How far from its centre a handle can be grabbed, on each axis. For hits on objects it is divided
// by the zoom to give scene units: at a zoom of 2 the tolerance is 2 units.
constexpr int HandlePixels = 4;

double snapped(double value, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::AltModifier) return value;
    // Rounds to the nearest step, halves away from zero: 2.4 steps become 2, and 2.5 become 3.
    return std::round(value / DesignView::Grid) * DesignView::Grid;
}

Qt::CursorShape handleCursor(int handle)
{
    // Indexed by handle number without a check, so the handle must be 0 to 7. Opposite handles
    // share a shape, such as 0 and 4.
    static constexpr Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                 Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                 Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    return shapes[handle];
}

} // namespace

DesignView::DesignView(DesignerModel &model, QWidget *parent) : QGraphicsView(parent), m_model(model)
{
    setObjectName(QStringLiteral("DesignView"));
    setScene(&m_scene);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setFocusPolicy(Qt::StrongFocus);
    // Moves with no button held must arrive too, since updateCursor picks the cursor from them.
    setMouseTracking(true);
    // A drag started on the design as it was ends when it changes under it (an undo by key).
    connect(&m_model, &DesignerModel::designChanged, this, [this] { m_drag = Drag::None; });
    connect(&m_model, &DesignerModel::designChanged, this, &DesignView::refresh);
    connect(&m_model, &DesignerModel::selectionChanged, this, &DesignView::refresh);
    refresh();
}

void DesignView::refresh()
{
    m_rubber = nullptr;  // the scene deletes its items
    m_scene.showDesign(m_model.design(), m_model.selection(), m_model.currentBand());
}

void DesignView::setTool(ObjectKind kind, const QString &text)
{
    m_tool = Tool{kind, text};
    viewport()->setCursor(Qt::CrossCursor);
}

void DesignView::clearTool()
{
    m_tool.reset();
    viewport()->unsetCursor();
    emit toolFinished();
}

void DesignView::setZoom(double zoom)
{
    // The transform is replaced, not multiplied, so repeated calls do not add up.
    m_zoom = std::clamp(zoom, 0.25, 8.0);
    setTransform(QTransform::fromScale(m_zoom, m_zoom));
}

QPoint DesignView::viewPoint(int band, QPointF bandPoint) const
{
    return mapFromScene(m_scene.bandOrigin(band) + bandPoint);
}

void DesignView::place(QPointF scenePoint)
{
    const int band = m_scene.bandAt(scenePoint);
    // Outside the bands, or in the gap between two, nothing is placed and the tool stays chosen.
    if (band < 0) return;
    const QPointF origin = m_scene.bandOrigin(band);
    // A click on the caption lies above the body, so its negative y is raised to 0, the top of the
    // band. No modifiers are passed, so Alt does not turn the grid off here.
    const QPointF at(snapped(scenePoint.x() - origin.x(), {}), std::max(0.0, snapped(scenePoint.y() - origin.y(), {})));
    // Copied first because clearTool empties m_tool.
    const Tool tool = *m_tool;
    clearTool();
    m_model.insertObject(band, newObject(tool.kind, at, tool.text));
}

int DesignView::handleAt(QPoint point, ObjectRef &ref) const
{
    // ref is written only on a hit. Where handles overlap on a tiny object, the lowest number
    // wins, and objects earlier in the selection come before later ones.
    for (const ObjectRef &selected : m_model.selection()) {
        const QList<QPointF> handles = handlePoints(m_scene.objectRect(selected));
        for (int h = 0; h < handles.size(); ++h) {
            const QPoint p = mapFromScene(handles[h]);
            if (std::abs(p.x() - point.x()) <= HandlePixels && std::abs(p.y() - point.y()) <= HandlePixels) {
                ref = selected;
                return h;
            }
        }
    }
    return -1;
}

int DesignView::bandEdgeAt(QPoint point) const
{
    for (int band : m_scene.shownBands()) {
        const QRectF body = m_scene.bandRect(band);
        const QPoint left = mapFromScene(body.bottomLeft()), right = mapFromScene(body.bottomRight());
        // Compared in pixels, so the edge is equally easy to grab at any zoom.
        if (point.x() >= left.x() && point.x() <= right.x() && std::abs(point.y() - left.y()) <= 2) return band;
    }
    return -1;
}

void DesignView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) return QGraphicsView::mousePressEvent(event);
    ui::runGuarded([&] {
        setFocus();
        const QPointF point = mapToScene(event->position().toPoint());
        m_start = point;
        // The order of the tests settles what wins where things overlap: tool, handle, band edge,
        // object, empty spot. updateCursor asks in the same order, so the two must change
        // together.
        if (m_tool) return place(point);
        if ((m_handle = handleAt(event->position().toPoint(), m_target)) >= 0) {
            m_drag = Drag::Resize;
            return;
        }
        if ((m_band = bandEdgeAt(event->position().toPoint())) >= 0) {
            m_drag = Drag::BandHeight;
            return;
        }
        const bool adding = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        // A target left from an earlier resize would make finishDrag take this press for a click
        // on that object.
        m_target = {};
        const ObjectRef hit = m_scene.objectAt(point, HandlePixels / m_zoom);
        if (hit.isValid()) {
            ObjectRefs selection = m_model.selection();
            // Taking an object away starts no drag, so the release has nothing to finish.
            if (adding && selection.contains(hit)) {
                selection.removeAll(hit);
                m_model.select(selection);
                return;
            }
            // Pressing one of three selected objects keeps all three, so that a drag moves them
            // together; pressing an unselected one without Shift or Ctrl selects it alone.
            if (adding) selection.append(hit);
            else if (!selection.contains(hit)) selection = {hit};
            else m_target = hit;  // alone in the selection if the mouse does not move
            m_model.select(selection);
            m_drag = Drag::Move;
            return;
        }
        m_before = adding ? m_model.selection() : ObjectRefs();
        if (!adding) m_model.setCurrentBand(m_scene.bandAt(point));
        m_drag = Drag::Rubber;
        // Added after the calls on the model, because a refresh they set off would clear the scene
        // and delete the item.
        m_rubber = m_scene.addRect(QRectF(point, point), QPen(Qt::blue, 0, Qt::DashLine), QColor(0, 0, 255, 30));
        m_rubber->setZValue(20);
    });
}

QPointF DesignView::delta(QPointF point, Qt::KeyboardModifiers modifiers) const
{
    // The distance is snapped, not the position, so an object off the grid keeps its offset: at
    // 1.3 steps, a drag of 2.2 steps takes it to 3.3.
    return {snapped(point.x() - m_start.x(), modifiers), snapped(point.y() - m_start.y(), modifiers)};
}

Design DesignView::dragged(QPointF point, Qt::KeyboardModifiers modifiers) const
{
    // Each call starts from the stored design and applies the whole distance since the press, so
    // successive moves do not add up.
    Design design = m_model.design();
    const QPointF d = delta(point, modifiers);
    switch (m_drag) {
    case Drag::Move: moveObjects(design, m_model.selection(), d.x(), d.y()); break;
    case Drag::Resize:
        // The rectangle comes from the model, since the scene may already show the resize so far.
        setRect(design, m_target, resized(m_model.object(m_target).rect, m_handle, d.x(), d.y()));
        break;
    case Drag::BandHeight: setBandHeight(design, m_band, design.bands[m_band].height + d.y()); break;
    default: break;
    }
    return design;
}

void DesignView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF point = mapToScene(event->position().toPoint());
    switch (m_drag) {
    case Drag::None: return updateCursor(event->position().toPoint());
    case Drag::Rubber:
        // A refresh during the drag sets m_rubber to null, as the item is gone by then.
        if (m_rubber) m_rubber->setRect(QRectF(m_start, point).normalized());
        return;
    default:
        m_scene.showDesign(dragged(point, event->modifiers()), m_model.selection(), m_model.currentBand());
    }
}

void DesignView::updateCursor(QPoint point)
{
    // Leaves the cross cursor from setTool in place.
    if (m_tool) return;
    ObjectRef ref;
    if (const int handle = handleAt(point, ref); handle >= 0) return viewport()->setCursor(handleCursor(handle));
    if (bandEdgeAt(point) >= 0) return viewport()->setCursor(Qt::SizeVerCursor);
    if (m_scene.objectAt(mapToScene(point), HandlePixels / m_zoom).isValid())
        return viewport()->setCursor(Qt::SizeAllCursor);
    viewport()->unsetCursor();
}

void DesignView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) return QGraphicsView::mouseReleaseEvent(event);
    ui::runGuarded([&] { finishDrag(mapToScene(event->position().toPoint()), event->modifiers()); });
}

void DesignView::finishDrag(QPointF point, Qt::KeyboardModifiers modifiers)
{
    // Cleared before the model is called, so the drag is over whatever that call does.
    const Drag drag = std::exchange(m_drag, Drag::None);
    const QPointF d = delta(point, modifiers);
    switch (drag) {
    case Drag::Move:
        // A drag of less than half a step on both axes snaps to zero and still counts as a click,
        // which narrows the selection to the object pressed.
        if (d.isNull() && m_target.isValid()) m_model.select({m_target});
        else if (!dropInto(m_scene.bandAt(point), d)) m_model.moveObjects(m_model.selection(), d.x(), d.y());
        break;
    case Drag::Resize: m_model.setRect(m_target, resized(m_model.object(m_target).rect, m_handle, d.x(), d.y())); break;
    case Drag::BandHeight: {
        Band band = m_model.design().bands[m_band];
        band.height += d.y();
        m_model.setBand(m_band, band);
        break;
    }
    case Drag::Rubber: {
        const QRectF area = QRectF(m_start, point).normalized();
        ObjectRefs selection = m_before;
        // A click without movement skips the search and leaves m_before: the old selection with
        // Shift or Ctrl, otherwise none.
        if (area.width() > 0 || area.height() > 0)
            for (const ObjectRef &ref : m_scene.objectsIn(area))
                if (!selection.contains(ref)) selection.append(ref);
        m_model.select(selection);
        break;
    }
    case Drag::None: return;
    }
    // Brings back the stored design even if the model sent no signal, and removes the rubber band.
    refresh();
}

bool DesignView::dropInto(int band, QPointF delta)
{
    const ObjectRefs selection = m_model.selection();
    if (band < 0 || selection.isEmpty()) return false;
    // Only a selection from a single band, dropped on a different one, changes bands; otherwise
    // finishDrag moves the objects within their own. The band is the one under the mouse, not
    // under the objects.
    for (const ObjectRef &ref : selection)
        if (ref.band != selection.first().band || ref.band == band) return false;
    QList<Rect> rects;
    const QPointF origin = m_scene.bandOrigin(band);
    for (const ObjectRef &ref : selection) {
        const QRectF r = m_scene.objectRect(ref).translated(delta - origin);
        rects.append({r.left(), r.top(), r.width(), r.height()});
    }
    m_model.moveToBand(selection, band, rects);
    return true;
}

void DesignView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const ObjectRef hit = m_scene.objectAt(mapToScene(event->position().toPoint()), HandlePixels / m_zoom);
    // The base class is not called, so the second press of a double click starts no drag.
    if (event->button() == Qt::LeftButton && hit.isValid()) emit objectActivated(hit);
}

void DesignView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) return QGraphicsView::wheelEvent(event);
    // The view does not change its own zoom here; the receiver of the signal has to call setZoom.
    // A purely sideways turn gives 0 and is ignored.
    if (event->angleDelta().y() != 0) emit zoomStepped(event->angleDelta().y() > 0 ? 1 : -1);
}

void DesignView::keyPressEvent(QKeyEvent *event)
{
    // A copy, so it stays as it was while the calls below change the model's selection.
    const ObjectRefs selection = m_model.selection();
    const bool fine = event->modifiers() & Qt::ShiftModifier;
    const double step = fine ? 1 : Grid;
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    case Qt::Key_Delete:
        if (!selection.isEmpty()) ui::runGuarded([&] { m_model.removeObjects(selection); });
        return;
    case Qt::Key_Escape:
        if (m_tool) clearTool();
        else m_model.select({});
        return;
    default: return QGraphicsView::keyPressEvent(event);
    }
    // Arrow keys end here when nothing is selected, so they do not scroll the page.
    if (selection.isEmpty()) return;
    ui::runGuarded([&] {
        if (!(event->modifiers() & Qt::ControlModifier)) return m_model.moveObjects(selection, dx, dy);
        // Ctrl resizes just the first selected object, by moving handle 4, its bottom right
        // corner: Right widens it by a step, Up lowers its height by one, and the top left corner
        // stays.
        const Rect r = m_model.object(selection.first()).rect;
        m_model.setRect(selection.first(), resized(r, 4, dx, dy));
    });
}

} // namespace reports::designer
