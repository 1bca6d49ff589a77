/*
 * Draws a fixed grid over the scene as lines or dots, with every major_step-th line in a second
 * colour. Painting covers only the exposed part of the rectangle and derives positions from whole
 * grid indices, so separately repainted areas line up.
 */
#include "core/grid_system/grid_overlay.h"

#include "core/grid_system/grid_utils.h"
#include "core/runtime/overlay_mark.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

// Spacing and major step are raised to at least 1, which keeps the paint loops advancing. The item
// is disabled and accepts no mouse input, so it is purely visual.
GridOverlay::GridOverlay(const QRectF& scene_rect, int spacing_, const QString& style_, int major_step_,
                         const QColor& color_minor_, const QColor& color_major_, double opacity, double z)
    : QGraphicsRectItem(scene_rect),
      spacing(std::max(1, spacing_)),
      style(normalized_style(style_)),
      major_step(std::max(1, major_step_)),
      color_minor(color_minor_),
      color_major(color_major_)
{
    setPen(Qt::NoPen);
    setBrush(Qt::NoBrush);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setEnabled(false);
    setFlags({});
    setOpacity(opacity);
    setZValue(z);
    ui_overlay::mark(this);
}

QString GridOverlay::normalized_style(const QString& s)
{
    // Any text other than exactly "dots" means lines, so paint() has just two cases.
    return s == QLatin1String("dots") ? s : QStringLiteral("lines");
}

void GridOverlay::update_scene_rect(const QRectF& r)
{
    prepareGeometryChange();
    setRect(r);
    update();
}

void GridOverlay::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    if (spacing <= 0)
        return;
    const QRectF area = option->exposedRect.intersected(rect());
    if (area.isEmpty())
        return;
    QPen minor(color_minor, 1);
    // Cosmetic pens stay one pixel wide at every zoom.
    minor.setCosmetic(true);
    QPen major(color_major, 1);
    major.setCosmetic(true);

    const int left = static_cast<int>(area.left());
    const int right = static_cast<int>(area.right());
    const int top = static_cast<int>(area.top());
    const int bottom = static_cast<int>(area.bottom());
    const int first_col = grid_utils::get_grid_pos(left, spacing);
    const int first_row = grid_utils::get_grid_pos(top, spacing);
    // Keeps the remainder below from dividing by zero.
    const int step = std::max(1, major_step);
    // Works left of and above the origin too: with step 5, index -10 leaves 0 and is major, -7
    // leaves -2 and is not.
    const auto is_major = [step](int index) { return index % step == 0; };

    painter->save();
    if (style == QLatin1String("dots")) {
        for (int row = first_row; row * spacing <= bottom; ++row) {
            for (int col = first_col; col * spacing <= right; ++col) {
                // A dot is major when its column or its row is, so the major dots trace the same
                // lines as the other style: spacing 20 and step 5 give one every 100 units.
                painter->setPen(is_major(col) || is_major(row) ? major : minor);
                painter->drawPoint(QPointF(col * spacing, row * spacing));
            }
        }
    } else {
        for (int col = first_col; col * spacing <= right; ++col) {
            painter->setPen(is_major(col) ? major : minor);
            // Lines run just across the exposed area, cut to whole units, not over the full scene
            // rectangle.
            painter->drawLine(QPointF(col * spacing, top), QPointF(col * spacing, bottom));
        }
        for (int row = first_row; row * spacing <= bottom; ++row) {
            painter->setPen(is_major(row) ? major : minor);
            painter->drawLine(QPointF(left, row * spacing), QPointF(right, row * spacing));
        }
    }
    // Gives the painter back with the pen it came with.
    painter->restore();
}
