/*
 * Applies edits to a report design through whole-state snapshots. Editing methods hand change() a
 * lambda that alters a copy of the state. When the design differs, a DesignCommand with both
 * states is pushed on the undo stack, and the push runs redo(), which brings the new state in
 * through restore(). Undo takes the same road with the old state, so views hear of do, undo and
 * redo through the same two signals. Selecting bypasses the stack and emits selectionChanged()
 * alone.
 */
#include "reports/designer/DesignerModel.h"

namespace reports::designer {

using namespace engine;

// One user action: the state before and after it.
class DesignCommand : public QUndoCommand {
public:
    DesignCommand(DesignerModel &model, const QString &text, DesignerModel::State before, DesignerModel::State after)
        : QUndoCommand(text), m_model(model), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void undo() override { m_model.restore(m_before); }
    // QUndoStack::push() calls this at once, so it also applies the action the first time.
    void redo() override { m_model.restore(m_after); }

private:
    DesignerModel &m_model;
    DesignerModel::State m_before, m_after;
};

DesignerModel::DesignerModel(QObject *parent) : QObject(parent) {}

void DesignerModel::setDesign(const Design &design)
{
    // The old commands hold states of the previous design, so they must go with it.
    m_undo.clear();
    restore({design, {}, -1});
}

const ReportObject &DesignerModel::object(ObjectRef ref) const { return m_design.bands[ref.band].objects[ref.object]; }

void DesignerModel::select(const ObjectRefs &objects)
{
    if (objects == m_selection) return;
    m_selection = objects;
    // An empty selection leaves m_band alone, so the panel falls back to the band last worked in.
    if (!objects.isEmpty()) m_band = objects.first().band;
    emit selectionChanged();
}

void DesignerModel::setCurrentBand(int band)
{
    // Picking the band of a selected object still has to go through, to drop the selection.
    if (band == m_band && m_selection.isEmpty()) return;
    m_band = band;
    m_selection.clear();
    emit selectionChanged();
}

void DesignerModel::restore(const State &state)
{
    // All three fields are set before the first signal, since slots read them together.
    m_design = state.design;
    m_selection = state.selection;
    m_band = state.band;
    emit designChanged();
    emit selectionChanged();
}

// The edit works on a copy, so arguments that refer into m_design or m_selection stay good while
// it runs. Only the design is compared: an edit that leaves it equal is dropped along with any
// selection or band it set.
void DesignerModel::change(const QString &text, const std::function<void(State &)> &edit)
{
    State before{m_design, m_selection, m_band};
    State after = before;
    edit(after);
    if (after.design == before.design) return;
    m_undo.push(new DesignCommand(*this, text, std::move(before), std::move(after)));
}

ObjectRef DesignerModel::insertObject(int band, ReportObject object)
{
    if (object.name.isEmpty()) object.name = uniqueName(m_design, namePrefix(object.kind));
    // The size before appending is the new object's index: in a band with 3 objects it is 3.
    const ObjectRef ref{band, int(m_design.bands[band].objects.size())};
    change(QStringLiteral("Insertar %1").arg(object.name), [&](State &s) {
        s.design.bands[band].objects.append(object);
        s.selection = {ref};
        s.band = band;
    });
    return ref;
}

void DesignerModel::moveObjects(const ObjectRefs &objects, double dx, double dy)
{
    // The designer:: prefix picks the free function; the bare name would find this member.
    change(QStringLiteral("Mover"), [&](State &s) { designer::moveObjects(s.design, objects, dx, dy); });
}

void DesignerModel::moveToBand(const ObjectRefs &objects, int band, const QList<Rect> &rects)
{
    change(QStringLiteral("Mover a %1").arg(m_design.bands[band].name), [&](State &s) {
        s.selection = designer::moveToBand(s.design, objects, band, rects);
        s.band = band;
    });
}

void DesignerModel::setRect(ObjectRef object, const Rect &rect)
{
    change(QStringLiteral("Cambiar tamaño"), [&](State &s) { designer::setRect(s.design, object, rect); });
}

void DesignerModel::setObject(ObjectRef ref, const ReportObject &object)
{
    change(QStringLiteral("Cambiar %1").arg(object.name),
           [&](State &s) { s.design.bands[ref.band].objects[ref.object] = object; });
}

void DesignerModel::align(const ObjectRefs &objects, Alignment alignment)
{
    change(QStringLiteral("Alinear"), [&](State &s) { designer::align(s.design, objects, alignment); });
}

void DesignerModel::removeObjects(const ObjectRefs &objects)
{
    change(QStringLiteral("Eliminar"), [&](State &s) {
        designer::removeObjects(s.design, objects);
        // Refs are positions, so after a removal old ones could name other objects.
        s.selection.clear();
    });
}

void DesignerModel::duplicate(const ObjectRefs &objects)
{
    change(QStringLiteral("Duplicar"), [&](State &s) { s.selection = designer::duplicate(s.design, objects, mm(2), mm(2)); });
}

int DesignerModel::addBand(BandKind kind)
{
    int added = -1;
    change(QStringLiteral("Agregar banda"), [&](State &s) {
        added = designer::addBand(s.design, kind);
        s.selection.clear();
        s.band = added;
    });
    return added;
}

void DesignerModel::removeBand(int band)
{
    change(QStringLiteral("Eliminar banda"), [&](State &s) {
        s.design.bands.removeAt(band);
        s.selection.clear();
        s.band = -1;
    });
}

void DesignerModel::setBand(int band, const Band &properties)
{
    change(QStringLiteral("Cambiar banda"), [&](State &s) {
        // Taken by reference and still used after setBandHeight(), which must therefore not add or
        // remove bands. The objects and kind in properties are ignored.
        Band &b = s.design.bands[band];
        b.name = properties.name;
        designer::setBandHeight(s.design, band, properties.height);
        b.stretch = properties.stretch;
        b.dataSet = properties.dataSet;
    });
}

void DesignerModel::setPage(const PageSetup &page)
{
    change(QStringLiteral("Configurar página"), [&](State &s) { s.design.page = page; });
}

void DesignerModel::addServerQuery(const ServerQuery &query)
{
    change(QStringLiteral("Agregar consulta %1").arg(query.name), [&](State &s) { s.design.serverQueries.append(query); });
}

void DesignerModel::setServerQuery(int index, const ServerQuery &query)
{
    change(QStringLiteral("Cambiar consulta %1").arg(query.name), [&](State &s) {
        // Needs the old name, which the next line overwrites.
        renameDataSet(s.design, s.design.serverQueries[index].name, query.name);
        s.design.serverQueries[index] = query;
    });
}

void DesignerModel::removeServerQuery(int index)
{
    change(QStringLiteral("Eliminar consulta %1").arg(m_design.serverQueries[index].name), [&](State &s) {
        renameDataSet(s.design, s.design.serverQueries[index].name, QString());
        s.design.serverQueries.removeAt(index);
    });
}

} // namespace reports::designer
