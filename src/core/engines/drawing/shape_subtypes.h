#pragma once

#include "core/engines/drawing/path_point.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>

// The closed shapes a selected shape can be swapped between. Ids, labels and
// element names are stored or shown English keys; labels are translated only
// where they are shown.
namespace shape_subtypes {

// The ids in picker order.
const QStringList& SHAPE_SUBTYPES();

// The picker label; an unknown id gives "Rectangle".
QString shape_label(const QString& id);
// The element name the object carries; an unknown id gives "Rectangle".
QString element_name_for_subtype(const QString& id);
// The outline for the rectangle; an unknown id gives the rectangle outline.
QList<PathPoint> points_for_subtype(const QString& id, const QRectF& rect);
// The id whose element name matches ignoring case, or none.
std::optional<QString> subtype_from_element_name(const QString& element_name);

// What the swap decision needs to know of an item; the items fill it in.
struct SwapTraits
{
    bool present = false;
    bool is_path_item = false;
    bool is_line_based = false; // lines and arrows
    bool is_highlight_box = false;
    bool is_callout = false;
};

// Lines, highlight boxes and callouts keep their type; every other path item
// may be swapped; all other kinds may not.
bool is_swappable_shape(const SwapTraits& item);

} // namespace shape_subtypes
