/*
 * Changes a design in place on behalf of the designer. Objects are addressed by band and object
 * index, and these functions do not check the indexes, so callers must pass references that fit
 * the design as it is now. Adding at the end of a band keeps earlier references valid; removing
 * objects or inserting a band shifts those that come after. Sizes given to setRect, resized and
 * setBandHeight are held at zero or more.
 */
#include "reports/designer/DesignEdits.h"

#include <algorithm>

namespace reports::designer {

using namespace engine;

// The order of bands on the page. addBand also uses the rank as an index into its names, so the
// two must change together.
int bandRank(BandKind kind)
{
    switch (kind) {
    case BandKind::PageHeader: return 0;
    case BandKind::ColumnHeader: return 1;
    case BandKind::MasterData: return 2;
    case BandKind::Summary: return 3;
    case BandKind::PageFooter: return 4;
    }
    return 5;
}

QString namePrefix(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text: return QStringLiteral("Texto");
    case ObjectKind::SystemText: return QStringLiteral("Sistema");
    case ObjectKind::Picture: return QStringLiteral("Imagen");
    case ObjectKind::Line: return QStringLiteral("Linea");
    case ObjectKind::Box: return QStringLiteral("Rectangulo");
    }
    return QStringLiteral("Objeto");
}

ReportObject newObject(ObjectKind kind, QPointF at, const QString &text)
{
    ReportObject o;
    o.kind = kind;
    o.text = text;
    switch (kind) {
    case ObjectKind::Text:
    case ObjectKind::SystemText: o.rect = {at.x(), at.y(), mm(25), mm(5)}; break;
    case ObjectKind::Picture: o.rect = {at.x(), at.y(), mm(20), mm(20)}; break;
    // A new line is horizontal: it has width but no height.
    case ObjectKind::Line: o.rect = {at.x(), at.y(), mm(25), 0}; break;
    case ObjectKind::Box:
        o.rect = {at.x(), at.y(), mm(25), mm(10)};
        o.frame = FrameAll;
        break;
    }
    return o;
}

// Objects, server queries and datasets share one set of names, compared without case. With texto1
// and Texto3 taken, the prefix "Texto" gives Texto2, the first gap.
QString uniqueName(const Design &design, const QString &prefix)
{
    QStringList taken;
    for (const Band &band : design.bands)
        for (const ReportObject &object : band.objects) taken.append(object.name.toUpper());
    for (const ServerQuery &query : design.serverQueries) taken.append(query.name.toUpper());
    for (const QString &dataSet : design.dataSets) taken.append(dataSet.toUpper());
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!taken.contains(name.toUpper())) return name;
    }
}

void moveObjects(Design &design, const ObjectRefs &objects, double dx, double dy)
{
    for (const ObjectRef &ref : objects) {
        Rect &r = design.bands[ref.band].objects[ref.object].rect;
        r.left += dx;
        r.top += dy;
    }
}

void setRect(Design &design, ObjectRef object, Rect rect)
{
    rect.width = std::max(0.0, rect.width);
    rect.height = std::max(0.0, rect.height);
    design.bands[object.band].objects[object.object].rect = rect;
}

void align(Design &design, const ObjectRefs &objects, Alignment alignment)
{
    if (objects.size() < 2) return;
    // The first object is the reference and does not move. With it at left 10 and width 40, an
    // object 20 wide goes to left 30 for Right and to left 20 for HorizontalCenter.
    const Rect to = design.bands[objects[0].band].objects[objects[0].object].rect;
    for (const ObjectRef &ref : objects.mid(1)) {
        Rect &r = design.bands[ref.band].objects[ref.object].rect;
        switch (alignment) {
        case Alignment::Left: r.left = to.left; break;
        case Alignment::Right: r.left = to.right() - r.width; break;
        case Alignment::Top: r.top = to.top; break;
        case Alignment::Bottom: r.top = to.bottom() - r.height; break;
        case Alignment::HorizontalCenter: r.left = to.left + (to.width - r.width) / 2; break;
        case Alignment::VerticalCenter: r.top = to.top + (to.height - r.height) / 2; break;
        case Alignment::SameWidth: r.width = to.width; break;
        case Alignment::SameHeight: r.height = to.height; break;
        }
    }
}

void removeObjects(Design &design, ObjectRefs objects)
{
    // From the last, so that the indexes still to remove stay valid.
    std::sort(objects.begin(), objects.end(), [](const ObjectRef &a, const ObjectRef &b) {
        return a.band != b.band ? a.band > b.band : a.object > b.object;
    });
    // A reference given twice would remove the neighbour that slid into its place; the sort has
    // put equal ones side by side, as std::unique needs.
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    for (const ObjectRef &ref : objects) design.bands[ref.band].objects.removeAt(ref.object);
}

ObjectRefs moveToBand(Design &design, const ObjectRefs &objects, int band, const QList<Rect> &rects)
{
    ObjectRefs moved;
    for (int i = 0; i < objects.size(); ++i) {
        // Works on a copy, since the append below may move the band's storage when source and
        // target are the same. rects must hold one rectangle for each object, in the same order.
        ReportObject object = design.bands[objects[i].band].objects[objects[i].object];
        object.rect = rects[i];
        moved.append({band, int(design.bands[band].objects.size())});
        design.bands[band].objects.append(object);
    }
    // The originals go only after all copies are made, so the source indexes stay valid during the
    // loop.
    removeObjects(design, objects);
    return moved;
}

ObjectRefs duplicate(Design &design, const ObjectRefs &objects, double dx, double dy)
{
    ObjectRefs copies;
    for (const ObjectRef &ref : objects) {
        ReportObject copy = design.bands[ref.band].objects[ref.object];
        // The name is sought after the previous copy was added, so two copies made in one call get
        // different names.
        copy.name = uniqueName(design, namePrefix(copy.kind));
        copy.rect.left += dx;
        copy.rect.top += dy;
        copies.append({ref.band, int(design.bands[ref.band].objects.size())});
        design.bands[ref.band].objects.append(copy);
    }
    return copies;
}

int addBand(Design &design, BandKind kind)
{
    // A design holds at most one band of each kind through this function; -1 tells that it was
    // there already.
    if (design.band(kind)) return -1;
    static const QString names[] = {QStringLiteral("PageHeader1"), QStringLiteral("ColumnHeader1"),
                                    QStringLiteral("MasterData1"), QStringLiteral("Summary1"),
                                    QStringLiteral("PageFooter1")};
    // Stops at the first band that ranks no lower: a ColumnHeader added to PageHeader and
    // MasterData goes to index 1. Bands from there on shift by one, and so do references to them.
    int at = 0;
    while (at < design.bands.size() && bandRank(design.bands[at].kind) < bandRank(kind)) ++at;
    design.bands.insert(at, makeBand(kind, names[bandRank(kind)], mm(10), {}));
    return at;
}

Rect resized(const Rect &rect, int handle, double dx, double dy)
{
    // Handles run clockwise from the top left corner: 0, 2, 4 and 6 are corners, 1, 3, 5 and 7 are
    // sides. A dragged edge stops at the opposite one: with left 10 and right 30, handle 7 moved
    // by 35 gives left 30 and width 0.
    double left = rect.left, top = rect.top, right = rect.right(), bottom = rect.bottom();
    if (handle == 0 || handle == 6 || handle == 7) left = std::min(left + dx, right);
    if (handle >= 2 && handle <= 4) right = std::max(right + dx, left);
    if (handle <= 2) top = std::min(top + dy, bottom);
    if (handle >= 4 && handle <= 6) bottom = std::max(bottom + dy, top);
    return {left, top, right - left, bottom - top};
}

void setBandHeight(Design &design, int band, double height) { design.bands[band].height = std::max(0.0, height); }

void renameDataSet(Design &design, const QString &from, const QString &to)
{
    // An empty name means unbound and never matches, even when from is empty. Only bindings of
    // bands and objects change here, not the design's own lists of datasets and queries.
    const auto rename = [&](QString &name) {
        if (name.isEmpty() || name.compare(from, Qt::CaseInsensitive) != 0) return false;
        name = to;
        return true;
    };
    for (Band &band : design.bands) {
        rename(band.dataSet);
        // An empty new name unbinds the object, and its field goes too, as it would belong to no
        // dataset.
        for (ReportObject &object : band.objects)
            if (rename(object.dataSet) && to.isEmpty()) object.dataField.clear();
    }
}

bool isIdentifier(const QString &name)
{
    // Only ASCII letters count, so "Año" is refused, as is "1a", while "_a1" passes.
    const auto letter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
    if (name.isEmpty() || !letter(name[0])) return false;
    return std::all_of(name.begin(), name.end(), [&](QChar c) { return letter(c) || (c >= u'0' && c <= u'9'); });
}

} // namespace reports::designer
