#include "core/canvas/selectable_line_base_item.h"

#include "core/canvas/transform_service.h"
#include "core/engines/canvas/line_heads.h"
#include "core/managers/matrix_slide_objects.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace {

bool styled(const QString& style) { return !style.isEmpty() && style != QLatin1String("none"); }

} // namespace

CanvasItemOptions SelectableLineBaseItem::line_options()
{
    CanvasItemOptions o;
    o.element_name = QStringLiteral("Line");
    return o;
}

SelectableLineBaseItem::SelectableLineBaseItem(const QLineF& line, CanvasItemOptions options, QGraphicsItem* parent)
    : CanvasObjectItem(std::move(options), parent)
{
    // A copy of a stored object takes the stored line (the base applied the
    // rest of the record before this class existed).
    const std::optional<QVariantMap> stored = matrix() ? matrix()->get_metadata(object_id()) : std::nullopt;
    if (!stored || !apply_stored_line(stored->value(QStringLiteral("transform")).toMap()))
        set_line(line);
    if (stored) {
        const QVariantMap visuals = stored->value(QStringLiteral("visuals")).toMap();
        m_start_head = visuals.value(QStringLiteral("start_head"), m_start_head).toString();
        m_end_head = visuals.value(QStringLiteral("end_head"), m_end_head).toString();
    }
    if (!m_custom_pen_color)
        m_custom_pen_color = QColor(0, 0, 0);
    if (m_start_head.isEmpty())
        m_start_head = QStringLiteral("none");
    if (m_end_head.isEmpty())
        m_end_head = QStringLiteral("none");
    update_pen();
}

void SelectableLineBaseItem::set_line(const QLineF& new_line)
{
    if (new_line == line())
        return;
    prepareGeometryChange();
    m_p1 = new_line.p1();
    m_p2 = new_line.p2();
    update();
    if (is_attached() && matrix() && !m_is_loading_registry && !m_is_interacting && !is_draft()) {
        matrix()->update_metadata(object_id(), QStringLiteral("transform"),
                                  QVariantMap{{QStringLiteral("line_x1"), m_p1.x()},
                                              {QStringLiteral("line_y1"), m_p1.y()},
                                              {QStringLiteral("line_x2"), m_p2.x()},
                                              {QStringLiteral("line_y2"), m_p2.y()}},
                                  this);
    }
}

QVariantMap SelectableLineBaseItem::own_geometry() const
{
    return {{QStringLiteral("line"), QVariantList{m_p1.x(), m_p1.y(), m_p2.x(), m_p2.y()}}};
}

void SelectableLineBaseItem::apply_own_geometry(const QVariantMap& geometry)
{
    const QVariantList l = geometry.value(QStringLiteral("line")).toList();
    if (l.size() == 4)
        set_line(QLineF(l[0].toDouble(), l[1].toDouble(), l[2].toDouble(), l[3].toDouble()));
}

void SelectableLineBaseItem::sync_from_matrix(const QVariantMap& metadata)
{
    CanvasObjectItem::sync_from_matrix(metadata);
    QObject* originator = matrix() ? matrix()->last_update_originator() : nullptr;
    if (!is_attached() || originator == this || transform_service::should_skip_apply(*this))
        return;
    apply_stored_line(metadata.value(QStringLiteral("transform")).toMap());
}

bool SelectableLineBaseItem::apply_stored_line(const QVariantMap& t)
{
    const char* keys[] = {"line_x1", "line_y1", "line_x2", "line_y2"};
    double v[4];
    for (int i = 0; i < 4; ++i) {
        const QVariant value = t.value(QLatin1String(keys[i]));
        bool ok = false;
        v[i] = value.toDouble(&ok);
        if (!value.isValid() || value.isNull() || !ok)
            return false;
    }
    const bool was = m_is_loading_registry;
    m_is_loading_registry = true;
    set_line(QLineF(v[0], v[1], v[2], v[3]));
    m_is_loading_registry = was;
    return true;
}

QRectF SelectableLineBaseItem::boundingRect() const
{
    const double grow = m_pen.widthF() + 10 +
        (styled(m_start_head) || styled(m_end_head) ? line_heads::head_size(m_pen.widthF()) : 0.0);
    return bounding_rect().adjusted(-grow, -grow, grow, grow);
}

void SelectableLineBaseItem::update_pen()
{
    QPen pen(m_custom_pen_color.value_or(QColor(0, 0, 0)), m_custom_pen_width > 0 ? m_custom_pen_width : 2.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCosmetic(true);
    if (m_custom_pen_style)
        pen.setStyle(*m_custom_pen_style);
    m_pen = pen;
    update();
}

QPen SelectableLineBaseItem::effective_pen() const
{
    if (!is_selection_frozen() || is_focused)
        return m_pen;
    QPen grey(FROZEN_GREY, std::floor(m_pen.widthF()));
    grey.setStyle(m_pen.style());
    grey.setCosmetic(m_pen.isCosmetic());
    grey.setCapStyle(m_pen.capStyle());
    grey.setJoinStyle(m_pen.joinStyle());
    return grey;
}

void SelectableLineBaseItem::update_handles_visibility(std::optional<bool>)
{
    if (handles_visible())
        hide_handles();
    update_pen();
    update();
}

void SelectableLineBaseItem::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QPen pen = effective_pen();
    painter->setPen(pen);
    const double size = line_heads::head_size(m_pen.widthF());
    painter->drawLine(line_heads::stroked_line(line(), m_start_head, m_end_head, size));
    if (styled(m_start_head) || styled(m_end_head)) {
        const QColor colour = pen.color();
        paint_head(painter, m_start_head, m_p1, line_heads::start_direction(line()), size, colour);
        paint_head(painter, m_end_head, m_p2, line_heads::end_direction(line()), size, colour);
    }
    painter->restore();
}

void SelectableLineBaseItem::paint_head(QPainter* painter, const QString& style, const QPointF& at, double direction,
                                        double size, const QColor& colour) const
{
    if (!styled(style))
        return;
    // Direction is measured with y up; the scene's y points down.
    const double rad = qDegreesToRadians(direction);
    const QPointF u(std::cos(rad), -std::sin(rad));
    const QPointF n(-u.y(), u.x());
    const QPointF base = at - u * size;
    QPainterPath path;
    if (style == QLatin1String("circle")) {
        path.addEllipse(at - u * size * 0.4, size * 0.4, size * 0.4);
    } else if (style == QLatin1String("diamond")) {
        path.moveTo(at);
        path.lineTo(at - u * size * 0.5 + n * size * 0.3);
        path.lineTo(base);
        path.lineTo(at - u * size * 0.5 - n * size * 0.3);
        path.closeSubpath();
    } else if (style == QLatin1String("open")) {
        painter->setPen(QPen(colour, std::max(1.0, m_pen.widthF()), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawLine(at, base + n * size * 0.4);
        painter->drawLine(at, base - n * size * 0.4);
        return;
    } else {
        path.moveTo(at);
        path.lineTo(base + n * size * 0.4);
        if (style == QLatin1String("barb"))
            path.lineTo(at - u * size * 0.7);
        path.lineTo(base - n * size * 0.4);
        path.closeSubpath();
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawPath(path);
}

void SelectableLineBaseItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    paint_item(painter, option, widget);
    const bool ghost = !widget || (scene() && scene()->property("is_thumbnail_render").toBool());
    if (ghost || !matrix() || !matrix()->is_selected(object_id()))
        return;
    const double side = POINT_HANDLE_PX / handle_screen_scale();
    painter->save();
    QPen pen(QColor(0, 120, 215), 1);
    pen.setCosmetic(true);
    painter->setPen(pen);
    for (const QPointF& p : {m_p1, m_p2}) {
        painter->setBrush(active_handle && *active_handle == (p == m_p1 ? QStringLiteral("p1") : QStringLiteral("p2"))
                              ? QColor(0, 120, 215)
                              : QColor(255, 255, 255));
        painter->drawRect(QRectF(p.x() - side / 2, p.y() - side / 2, side, side));
    }
    painter->restore();
}
