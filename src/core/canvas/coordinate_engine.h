#pragma once

#include <QVariantMap>

class CanvasObjectItem;
class QGraphicsItem;

// Geometry commits of objects on PDF pages and re-parenting without a
// visible jump. No state; every operation is static.
class CoordinateEngine
{
public:
    // Fractions of the page's reference rectangle: rel_x/rel_y (position),
    // rel_rect_x/rel_rect_y (equal to rel_x/rel_y), rel_w/rel_h; empty unless
    // the parent is a PDF page with a usable rectangle and the item has one.
    static QVariantMap compute_rel_transform_for_pdf_child(const CanvasObjectItem& item,
                                                           const CanvasObjectItem* parent);
    // pt_x, pt_y, pt_w, pt_h in page points; empty under the same conditions
    // and while the page has no points rectangle yet.
    static QVariantMap compute_pt_transform_for_pdf_child(const CanvasObjectItem& item, const CanvasObjectItem* parent);

    // Writes the item's complete transform section in one registry write, and
    // its own outline, and stamps the item (and, with stamp_siblings, the
    // page's other children).
    static QVariantMap commit_pdf_child(CanvasObjectItem& item, bool stamp_siblings = true);
    // The transform section commit_pdf_child writes for the item as it
    // stands, written nowhere.
    static QVariantMap transform_entries(const CanvasObjectItem& item);

    // Keeps scene position, cumulative scale and rotation across the change;
    // writes nothing to the registry.
    static void reparent_stable(QGraphicsItem& item, QGraphicsItem* new_parent);
};
