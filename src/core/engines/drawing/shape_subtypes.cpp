/*
 * Answers every question about a swappable shape from one constant table that ties id, picker
 * label, element name and outline function together. Lookups by id fall back to the first row,
 * whereas the lookup by element name reports a miss. A new shape needs only a new row, and its
 * position there is its position in the picker.
 */
#include "core/engines/drawing/shape_subtypes.h"

#include "core/engines/drawing/shape_math.h"

#include <array>

namespace shape_subtypes {

namespace {

struct Row
{
    const char* id;
    const char* label;
    const char* element_name;
    QList<PathPoint> (*outline)(const QRectF&);
};

// Wrappers that fix the extra argument, because default arguments are not part of a function
// pointer's type.
QList<PathPoint> rounded(const QRectF& r) { return ShapeMath::get_rounded_rect_points(r, 10.0); }
QList<PathPoint> star(const QRectF& r) { return ShapeMath::get_star_points(r, 5); }

// The first row doubles as the fallback for unknown ids, so the rectangle has to stay in front.
const std::array<Row, 10> ROWS = {{
    {"rect", "Rectangle", "Rectangle", &ShapeMath::get_rect_points},
    {"rounded_rect", "Rounded", "Rounded Rectangle", &rounded},
    {"ellipse", "Ellipse", "Ellipse", &ShapeMath::get_ellipse_points},
    {"triangle", "Triangle", "Triangle", &ShapeMath::get_triangle_points},
    {"right_triangle", "R. Triangle", "Right_triangle", &ShapeMath::get_right_triangle_points},
    {"diamond", "Diamond", "Diamond", &ShapeMath::get_diamond_points},
    {"hexagon", "Hexagon", "Hexagon", &ShapeMath::get_hexagon_points},
    {"star", "Star", "Star", &star},
    {"trapezoid", "Trapezoid", "Trapezoid", &ShapeMath::get_trapezoid_points},
    {"parallelogram", "Parallelogram", "Parallelogram", &ShapeMath::get_parallelogram_points},
}};

const Row& row_for(const QString& id)
{
    for (const Row& row : ROWS) {
        if (id == QLatin1String(row.id))
            return row;
    }
    return ROWS.front();
}

} // namespace

const QStringList& SHAPE_SUBTYPES()
{
    // Built once on first use and deliberately kept on the heap, so the reference stays valid even
    // while other statics are being destroyed.
    static const QStringList* ids = [] {
        auto* list = new QStringList;
        for (const Row& row : ROWS)
            list->append(QString::fromLatin1(row.id));
        return list;
    }();
    return *ids;
}

QString shape_label(const QString& id) { return QString::fromLatin1(row_for(id).label); }

QString element_name_for_subtype(const QString& id) { return QString::fromLatin1(row_for(id).element_name); }

QList<PathPoint> points_for_subtype(const QString& id, const QRectF& rect) { return row_for(id).outline(rect); }

std::optional<QString> subtype_from_element_name(const QString& element_name)
{
    if (element_name.isEmpty())
        return std::nullopt;
    // Compares with the element name, not the label: "rounded rectangle" finds rounded_rect, but
    // "Rounded" finds nothing.
    const QString wanted = element_name.toLower();
    for (const Row& row : ROWS) {
        if (QString::fromLatin1(row.element_name).toLower() == wanted)
            return QString::fromLatin1(row.id);
    }
    return std::nullopt;
}

bool is_swappable_shape(const SwapTraits& item)
{
    if (!item.present)
        return false;
    // These flags win over is_path_item, so an item carrying both is refused.
    if (item.is_line_based || item.is_highlight_box || item.is_callout)
        return false;
    return item.is_path_item;
}

} // namespace shape_subtypes
