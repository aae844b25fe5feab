#pragma once
// The designer's model: the design being edited, the selection and the undo stack. Every user
// action is one command on the stack holding the design before and after it, so that undo gives
// back exactly what was there. No widgets here.
#include "reports/designer/DesignEdits.h"

#include <QObject>
#include <QUndoStack>
#include <functional>

namespace reports::designer {

class DesignerModel : public QObject {
    Q_OBJECT
public:
    explicit DesignerModel(QObject *parent = nullptr);

    // Starts editing a design afresh: empty undo stack, nothing selected.
    void setDesign(const engine::Design &design);
    const engine::Design &design() const { return m_design; }
    const engine::ReportObject &object(ObjectRef ref) const;
    QUndoStack &undoStack() { return m_undo; }

    const ObjectRefs &selection() const { return m_selection; }
    void select(const ObjectRefs &objects);
    // The band shown in the property panel when no object is selected; -1 for the page.
    int currentBand() const { return m_band; }
    void setCurrentBand(int band);

    // The user's actions: each pushes one command and does nothing when it changes nothing.
    ObjectRef insertObject(int band, engine::ReportObject object);
    void moveObjects(const ObjectRefs &objects, double dx, double dy);
    void moveToBand(const ObjectRefs &objects, int band, const QList<engine::Rect> &rects);
    void setRect(ObjectRef object, const engine::Rect &rect);
    void setObject(ObjectRef ref, const engine::ReportObject &object);
    void align(const ObjectRefs &objects, Alignment alignment);
    void removeObjects(const ObjectRefs &objects);
    // Copies the objects a step down and to the right and selects the copies.
    void duplicate(const ObjectRefs &objects);
    int addBand(engine::BandKind kind);
    void removeBand(int band);
    void setBand(int band, const engine::Band &properties);
    void setPage(const engine::PageSetup &page);
    // Server queries by their index in Design::serverQueries. A renamed query keeps the bands
    // and pictures that print it; a removed one leaves them unbound.
    void addServerQuery(const engine::ServerQuery &query);
    void setServerQuery(int index, const engine::ServerQuery &query);
    void removeServerQuery(int index);

signals:
    void designChanged();
    void selectionChanged();

private:
    friend class DesignCommand;
    struct State {
        engine::Design design;
        ObjectRefs selection;
        int band = -1;
    };
    void change(const QString &text, const std::function<void(State &)> &edit);
    void restore(const State &state);

    engine::Design m_design;
    ObjectRefs m_selection;
    int m_band = -1;
    QUndoStack m_undo;
};

} // namespace reports::designer
