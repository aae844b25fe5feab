#pragma once
// The changes a designer makes to a design, as plain functions on a Design value. The model
// wraps each in an undo command; the view applies the same functions to a copy while the mouse
// drags, so that what is shown during a drag is what the release stores.
#include "reports/engine/Design.h"

#include <QList>
#include <QPointF>

namespace reports::designer {

// An object by its band's index in Design::bands and its index in that band.
struct ObjectRef {
    int band = -1;
    int object = -1;
    bool isValid() const { return band >= 0 && object >= 0; }
    friend bool operator==(const ObjectRef &, const ObjectRef &) = default;
};
using ObjectRefs = QList<ObjectRef>;

enum class Alignment { Left, Right, Top, Bottom, HorizontalCenter, VerticalCenter, SameWidth, SameHeight };

// The order bands print and show in.
int bandRank(engine::BandKind kind);

// A new object of a kind with the designer's default size and look, at a position of its band.
engine::ReportObject newObject(engine::ObjectKind kind, QPointF at, const QString &text = {});
// A name no object, dataset or server query of the design has yet: prefix followed by the first free number.
QString uniqueName(const engine::Design &design, const QString &prefix);
QString namePrefix(engine::ObjectKind kind);

void moveObjects(engine::Design &design, const ObjectRefs &objects, double dx, double dy);
// Sets an object's rectangle; width and height are kept at zero or above.
void setRect(engine::Design &design, ObjectRef object, engine::Rect rect);
// Aligns the objects to the first one, or gives them its width or height.
void align(engine::Design &design, const ObjectRefs &objects, Alignment alignment);
// Moves objects of one band into another at the given rectangles (in that band); answers where
// they are now.
ObjectRefs moveToBand(engine::Design &design, const ObjectRefs &objects, int band, const QList<engine::Rect> &rects);
// Copies of the objects, each beside its original in its band, moved by dx, dy and renamed;
// answers where the copies are.
ObjectRefs duplicate(engine::Design &design, const ObjectRefs &objects, double dx, double dy);
// Removes the objects; the references of the others in the same bands change.
void removeObjects(engine::Design &design, ObjectRefs objects);
// Adds an empty band of a kind the design has not got, at its place in print order; answers its
// index, or -1 when the design has that kind already.
int addBand(engine::Design &design, engine::BandKind kind);
// The rectangle after its handle (0 top left, then clockwise to 7 left) moved by dx, dy.
engine::Rect resized(const engine::Rect &rect, int handle, double dx, double dy);
void setBandHeight(engine::Design &design, int band, double height);

// Bands and pictures that print the dataset `from` print `to` instead; an empty `to` unbinds them.
void renameDataSet(engine::Design &design, const QString &from, const QString &to);
// Whether a name can stand for a dataset in expressions: a letter or underscore, then letters,
// digits and underscores.
bool isIdentifier(const QString &name);

} // namespace reports::designer
