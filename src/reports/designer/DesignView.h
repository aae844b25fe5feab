#pragma once
// The designer's page view: select with a click, Shift or Ctrl and a click to add or take away,
// drag on an empty spot for a rubber band; drag objects to move them and their handles to resize
// them; drag a band's lower edge to change its height. Arrow keys move the selection by a
// millimetre (Shift: by one unit), Ctrl and arrows resize it, Delete removes it. With a tool
// chosen, a click places a new object there.
#include "reports/designer/DesignScene.h"

#include <QGraphicsView>
#include <optional>

class QGraphicsRectItem;

namespace reports::designer {

class DesignerModel;

class DesignView : public QGraphicsView {
    Q_OBJECT
public:
    explicit DesignView(DesignerModel &model, QWidget *parent = nullptr);

    // Mouse moves are rounded to this step unless Alt is held; the arrow keys' step.
    static constexpr double Grid = engine::UnitsPerMm;

    // The next click on a band places an object of this kind with this text.
    void setTool(engine::ObjectKind kind, const QString &text = {});
    void clearTool();
    bool hasTool() const { return m_tool.has_value(); }

    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    DesignScene &designScene() { return m_scene; }
    // Where a point of a band lies in the viewport's pixels.
    QPoint viewPoint(int band, QPointF bandPoint) const;

signals:
    void objectActivated(reports::designer::ObjectRef ref);
    void toolFinished();
    // Ctrl and the wheel: one step of zoom in (1) or out (-1).
    void zoomStepped(int step);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight, Rubber };
    struct Tool {
        engine::ObjectKind kind;
        QString text;
    };

    void refresh();
    void place(QPointF scenePoint);
    int handleAt(QPoint viewPoint, ObjectRef &ref) const;
    int bandEdgeAt(QPoint viewPoint) const;
    // The drag's result on a copy of the design; the release stores the same.
    engine::Design dragged(QPointF scenePoint, Qt::KeyboardModifiers modifiers) const;
    QPointF delta(QPointF scenePoint, Qt::KeyboardModifiers modifiers) const;
    void finishDrag(QPointF scenePoint, Qt::KeyboardModifiers modifiers);
    // Objects of one band dropped on another go into it; false when they stay where they are.
    bool dropInto(int band, QPointF delta);
    void updateCursor(QPoint viewPoint);

    DesignerModel &m_model;
    DesignScene m_scene;
    std::optional<Tool> m_tool;
    double m_zoom = 1;

    Drag m_drag = Drag::None;
    QPointF m_start;
    ObjectRef m_target;
    int m_handle = -1;
    int m_band = -1;
    ObjectRefs m_before;  // selection a Shift rubber band adds to
    QGraphicsRectItem *m_rubber = nullptr;
};

} // namespace reports::designer
