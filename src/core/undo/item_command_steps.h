#pragma once

#include <QGraphicsObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

class CanvasObjectItem;
class MatrixSlideObjects;

// Steps the item commands share. Items are held by QPointer so a step on an
// item that has gone away is skipped; no step throws.
namespace item_command_steps {

using ItemRef = QPointer<QGraphicsObject>;
using ItemRefs = QList<ItemRef>;

// The registry commands write through: the matrix slot of context, else the
// registry's single instance.
MatrixSlideObjects* registry();

CanvasObjectItem* as_canvas(QGraphicsObject* item);

// The PDF pages the items lie on (nearest page ancestor of each), without
// repeats. Take it while the items still have their parents.
ItemRefs pdf_parents(const ItemRefs& items);
// Asks each page still alive to save its annotation children; a failing page
// is skipped.
void sync_pdf_parents(const ItemRefs& pages);

// Asks the case document (through the registry) to store where each canvas
// item now stands, as a step already on the undo stack left it: its row's
// place columns and its transform and geometry entries (page fractions
// under a PDF page), or its placement when it is shown on another slide.
// One request for all of them; false when one was refused or nobody takes
// requests (nothing is stored then).
bool ask_places(const ItemRefs& items, MatrixSlideObjects* matrix = nullptr);
// The same, for callers that do not look at the answer.
void recommit_transforms(const ItemRefs& items, MatrixSlideObjects* matrix = nullptr);

// Sets the position with the focus lock bypassed, then refreshes handles.
void set_position_unlocked(QGraphicsObject* item, const QPointF& position);
// Applies a geometry (QRectF or QLineF) through the first setter the item
// offers; false when it offers none.
bool apply_geometry(QGraphicsObject* item, const QVariant& geometry);
// The item's geometry snapshot: its rectangle, else its line, else invalid.
QVariant geometry_of(const QGraphicsObject* item);

// The rename stored on an object, trimmed; empty when there is none or
// anything fails while reading.
QString current_name(const QString& object_id);
// Whether the item's name is edited through "user_name".
bool is_renamable(const QGraphicsObject* item);

double now_seconds();

} // namespace item_command_steps
