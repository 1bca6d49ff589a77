/*
 * Draws, edits and stores a vector outline kept as a list of vertices with curve handles. Edits to
 * the outline change m_points, m_closed or m_preview and then call update_path, which derives the
 * bounds, the plain-rectangle shortcut, the container's data and the stored geometry from them.
 * When the item attaches, a stored outline replaces the constructor's, and m_is_loading_registry
 * is raised around the rebuild so that loading does not write back. The QPainterPath of a plain
 * rectangle is left unbuilt until outline_path is asked for it.
 */
#include "core/image_tools/selectable_path_item.h"

#include "core/canvas/ghost_paint.h"
#include "core/canvas/shared_paint.h"
#include "core/canvas/stored_metadata.h"

#include "core/canvas/hierarchy.h"
#include "core/diagnostics/logger.h"
#include "core/engines/canvas/paper_pen.h"
#include "core/engines/canvas/rect_paint.h"
#include "core/engines/drawing/path_geometry.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"

#include <QGraphicsScene>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace {

Logger& logger = get_logger("core.image_tools.selectable_path_item");

// A handle resting on its anchor counts as no handle. One displaced handle on either side is
// enough to make the segment a curve; the other control point then simply lies on its anchor.
bool curved(const PathPoint& p1, const PathPoint& p2)
{
    return p1.handle_out != p1.anchor || p2.handle_in != p2.anchor;
}

// The rectangle a closed outline of four straight, axis-aligned sides is.
std::optional<QRectF> plain_rect(const QList<PathPoint>& points)
{
    if (points.size() != 4)
        return std::nullopt;
    // The index wraps, so the side from the fourth vertex back to the first is tested as well. A
    // side is axis-aligned when its two ends share an x or a y, and any displaced handle rules the
    // shortcut out.
    for (int i = 0; i < 4; ++i) {
        const PathPoint& p = points[i];
        const QPointF& q = points[(i + 1) % 4].anchor;
        if (p.is_move_to || p.handle_in != p.anchor || p.handle_out != p.anchor)
            return std::nullopt;
        if (p.anchor.x() != q.x() && p.anchor.y() != q.y())
            return std::nullopt;
    }
    // Vertices 0 and 2 are opposite corners: (0,0), (10,0), (10,5), (0,5) gives a rectangle of 10
    // by 5. Normalizing makes this work for any drawing direction. Without width or height there
    // is no rectangle, and the outline is painted as a path.
    const QRectF r = QRectF(points[0].anchor, points[2].anchor).normalized();
    if (r.isEmpty())
        return std::nullopt;
    return r;
}

void segment(QPainterPath& path, const PathPoint& p1, const PathPoint& p2)
{
    if (curved(p1, p2))
        path.cubicTo(p1.handle_out, p2.handle_in, p2.anchor);
    else
        path.lineTo(p2.anchor);
}

// Whether `pen` equals the round-capped cosmetic pen of this colour, width
// and style that update_pen makes (the fields QPen's == compares).
bool pen_is(const QPen& pen, const QColor& colour, double width, Qt::PenStyle style)
{
    // The miter limit of 2.0 is Qt's default, which update_pen leaves alone. These tests must
    // follow update_pen: a pen property set there and not compared here would be skipped whenever
    // colour, width and style stay the same.
    if (pen.style() != style || pen.capStyle() != Qt::RoundCap || pen.joinStyle() != Qt::RoundJoin ||
        pen.widthF() != width || !pen.isCosmetic() || pen.miterLimit() != 2.0)
        return false;
    if (style == Qt::CustomDashLine && (pen.dashOffset() != 0.0 || !pen.dashPattern().isEmpty()))
        return false;
    const QBrush brush = pen.brush();
    return brush.style() == Qt::SolidPattern && brush.color() == colour && brush.transform().isIdentity();
}

// Starts at the first vertex and adds one segment per further vertex; a vertex marked is_move_to
// starts a new subpath instead. The preview is drawn only while the outline is not being closed,
// so a closed outline of two or more vertices ignores it.
QPainterPath build_path(const QList<PathPoint>& points, bool closed, const std::optional<PathPoint>& preview)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first().anchor);
    for (int i = 1; i < points.size(); ++i) {
        const PathPoint& p2 = points[i];
        if (p2.is_move_to)
            path.moveTo(p2.anchor);
        else
            segment(path, points[i - 1], p2);
    }
    if (closed && points.size() >= 2) {
        // The closing side is added as a segment of its own because closeSubpath alone would draw
        // a straight line and lose the handles of the last and first vertices.
        segment(path, points.last(), points.first());
        path.closeSubpath();
    } else if (preview) {
        // A preview lying on the first vertex borrows that vertex's incoming handle, so the
        // previewed segment has the curve that closing the outline would give.
        PathPoint end = *preview;
        if (end.anchor == points.first().anchor)
            end.handle_in = points.first().handle_in;
        segment(path, points.last(), end);
    }
    return path;
}

} // namespace

CanvasItemOptions SelectablePathItem::path_options(const QString& element_name)
{
    CanvasItemOptions o;
    o.registry = context().matrix.data();
    o.element_name = element_name;
    return o;
}

SelectablePathItem::SelectablePathItem(const QList<PathPoint>& points, CanvasItemOptions options, bool closed,
                                       QGraphicsItem* parent)
    : CanvasObjectItem(std::move(options), parent), m_points(points), m_closed(closed)
{
    // Read before attach() writes a new row's (transparent) template.
    const std::optional<QVariantMap> meta = registry() ? row_metadata_while_built() : std::nullopt;
    m_row_had_fill = meta && stored_metadata::has_brush_color(*meta);
}

void SelectablePathItem::on_attached()
{
    CanvasObjectItem::on_attached();
    // A rebuilt object takes its stored outline over what its creator passed
    // (registration has usually applied it already).
    const std::optional<QVariantMap> stored = m_outline_restored || !registry() ? std::nullopt
                                                                                : registry()->get_metadata(object_id());
    if (stored) {
        const QVariantMap geometry = metadata_sections::read(*stored, MetadataSection::Geometry);
        // A stored outline that is absent or refused leaves both the creator's vertices and its
        // closed flag in place; the two are replaced together or not at all.
        if (const auto restored = decode_points(geometry.value(QStringLiteral("points")))) {
            m_points = *restored;
            m_closed = geometry.value(QStringLiteral("is_closed"), m_closed).toBool();
        }
    }
    setAcceptHoverEvents(true);
    m_brush = shared_brush(QBrush(custom_brush_color().value_or(Qt::transparent)));
    // A shape that regenerates its outline when it attaches builds it then.
    if (!outline_rebuilt_on_attach()) {
        const bool was = m_is_loading_registry;
        // The flag makes persist_outline return early inside update_path, so building the path of
        // a loaded object does not store it again. The former value is put back because attaching
        // may itself happen during a load.
        m_is_loading_registry = true;
        update_path();
        m_is_loading_registry = was;
    }
    update_pen();
    init_container();
    create_handles();
    // A new object is stored with its first outline, so it never comes back empty.
    if (!m_outline_restored && !has_stored_outline())
        persist_outline();
}

// Looks only for the key, not at whether the vertices can be decoded. A refused outline therefore
// still counts as stored, and on_attached does not overwrite it with the creator's vertices.
bool SelectablePathItem::has_stored_outline() const
{
    const std::optional<QVariantMap> stored = registry() ? registry()->get_metadata(object_id()) : std::nullopt;
    return stored && metadata_sections::read(*stored, MetadataSection::Geometry).contains(QStringLiteral("points"));
}

QVariantList SelectablePathItem::encode_points(const QList<PathPoint>& points)
{
    QVariantList out;
    out.reserve(points.size());
    for (const PathPoint& p : points)
        out.append(p.to_record());
    return out;
}

// Decoding is all or nothing: one malformed vertex refuses the whole list, since leaving it out
// would change the drawn shape. A list of 100000 vertices is accepted and one of 100001 is refused
// with a warning, before any vertex is read. An empty list is refused silently.
std::optional<QList<PathPoint>> SelectablePathItem::decode_points(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return std::nullopt;
    const QVariantList list = stored.toList();
    if (list.isEmpty() || list.size() > MAX_STORED_POINTS) {
        if (list.size() > MAX_STORED_POINTS)
            logger.warning(QStringLiteral("stored outline of %1 vertices refused").arg(list.size()));
        return std::nullopt;
    }
    QList<PathPoint> out;
    out.reserve(list.size());
    for (const QVariant& v : list) {
        PathPoint p;
        if (!PathPoint::from_record(v.toMap(), &p)) {
            logger.warning(QStringLiteral("stored outline with a malformed vertex ignored"));
            return std::nullopt;
        }
        out.append(p);
    }
    return out;
}

void SelectablePathItem::set_points(const QList<PathPoint>& points)
{
    m_points = points;
    update_path();
}

void SelectablePathItem::take_outline_records(const QVariantList& records, bool closed)
{
    const std::optional<QList<PathPoint>> points = decode_points(records);
    if (!points)
        return;
    // The closed flag goes first because set_points runs update_path, which reads it to choose the
    // path, inform the container and store the outline. Refused records leave flag and vertices
    // unchanged.
    m_closed = closed;
    set_points(*points);
}

void SelectablePathItem::set_closed(bool closed)
{
    m_closed = closed;
    update_path();
}

void SelectablePathItem::add_point(const PathPoint& point)
{
    m_preview.reset();
    m_points.append(point);
    m_active = int(m_points.size()) - 1;
    update_path();
}

void SelectablePathItem::insert_point(int index, const PathPoint& point)
{
    // An index outside the list is pulled to its nearest end: with four vertices, index 9 becomes
    // 4 and the new vertex is appended.
    const int at = std::clamp(index, 0, int(m_points.size()));
    m_points.insert(at, point);
    m_active = at;
    update_path();
}

void SelectablePathItem::remove_point(int index)
{
    if (index < 0 || index >= m_points.size())
        return;
    m_points.removeAt(index);
    // Removal shifts the later vertices down, so the marked indices would name other vertices and
    // are dropped. The active one is followed instead: with vertex 1 removed, active vertex 3
    // becomes 2.
    m_selected.clear();
    if (m_active == index)
        m_active = -1;
    else if (m_active > index)
        --m_active;
    update_path();
}

void SelectablePathItem::set_preview_point(const std::optional<PathPoint>& point)
{
    m_preview = point;
    update_path();
}

void SelectablePathItem::set_active_point(int index, bool additive)
{
    if (additive) {
        // QSet::remove reports whether the index was present, which turns an additive click into a
        // toggle.
        if (!m_selected.remove(index))
            m_selected.insert(index);
    } else {
        m_selected = {index};
    }
    m_active = index;
    update();
}

void SelectablePathItem::move_point(int index, const QPointF& scene_pos, bool move_handles)
{
    if (index < 0 || index >= m_points.size())
        return;
    // The offset is taken in item coordinates before anything moves, so the grabbed vertex lands
    // under the pointer and the other marked vertices travel by the same amount.
    const QPointF delta = mapFromScene(scene_pos) - m_points[index].anchor;
    // A set holds the grabbed vertex once even when it is also marked; otherwise it would be
    // shifted twice. Marked vertices come along only if the grabbed one is among them.
    QSet<int> moved{index};
    if (m_selected.contains(index))
        moved.unite(m_selected);
    for (int i : std::as_const(moved)) {
        if (i < 0 || i >= m_points.size())
            continue;
        PathPoint& p = m_points[i];
        p.anchor += delta;
        if (move_handles) {
            // Handles are positions in item coordinates, not offsets from the anchor, so they need
            // the same shift to keep the curve's form around the vertex.
            p.handle_in += delta;
            p.handle_out += delta;
        }
    }
    update_path();
}

void SelectablePathItem::move_handle(int index, const QString& kind, const QPointF& scene_pos,
                                     std::optional<Qt::KeyboardModifiers> modifiers)
{
    if (index < 0 || index >= m_points.size())
        return;
    QPointF local = mapFromScene(scene_pos);
    const Qt::KeyboardModifiers mods = modifiers.value_or(QGuiApplication::keyboardModifiers());
    PathPoint& p = m_points[index];
    // Alt or Control breaks the link in the vertex itself, not just for this call: a later move
    // without the key still leaves the opposite handle alone.
    if (mods & (Qt::AltModifier | Qt::ControlModifier))
        p.is_smooth = false;
    if (mods & Qt::ShiftModifier)
        local = path_geometry::snap_to_straight(local, p.anchor);
    if (kind == QLatin1String("in")) {
        p.handle_in = local;
        // The opposite handle is mirrored through the anchor: with the anchor at (10,10), an
        // incoming handle at (4,10) puts the outgoing one at (16,10). Snapping has already
        // happened, so both handles follow the snapped line.
        if (p.is_smooth)
            p.handle_out = p.anchor + (p.anchor - p.handle_in);
    } else {
        p.handle_out = local;
        if (p.is_smooth)
            p.handle_in = p.anchor + (p.anchor - p.handle_out);
    }
    update_path();
}

void SelectablePathItem::set_stroke_width(double width)
{
    // Written as a negation so that NaN is rejected along with zero and negative widths.
    if (!(width > 0))
        return;
    m_custom_pen_width = width;
    update_pen();
    persist_outline();
    // The width a step already on the stack gave it (a stroke width's),
    // stored by the case document with no step of its own.
    if (is_attached() && !m_is_loading_registry && !object_id().isEmpty())
        if (MatrixSlideObjects* objects = MatrixSlideObjects::of(this)) {
            ObjectEdit edit;
            edit.object_id = object_id();
            edit.section_entries[MetadataSection::Visuals] = {{QStringLiteral("pen_width"), width}};
            objects->request_places({edit});
        }
}

// Brings everything derived from the vertices up to date. Whoever changes m_points, m_closed or
// m_preview has to call this afterwards, as replace_points does not do it.
void SelectablePathItem::update_path()
{
    // Qt needs this call before the bounds change, or the scene keeps finding the item by its old
    // rectangle.
    prepareGeometryChange();
    // Thousands of plain rectangles paint as rectangles, not as paths.
    m_plain_rect = m_closed && !m_preview ? plain_rect(m_points) : std::nullopt;
    if (m_plain_rect) {
        // The rectangle's path is emptied and its vertices are set aside for outline_path. Both
        // branches set m_path and m_path_pending together, so an old path cannot be returned for
        // new vertices.
        m_path = QPainterPath();
        m_path_pending = m_points;
    } else {
        m_path_pending.reset();
        m_path = build_path(m_points, m_closed, m_preview);
    }

    QRectF content;
    if (m_points.isEmpty()) {
        if (m_preview)
            content = QRectF(m_preview->anchor, QSizeF(1, 1));
    } else {
        // Read through a const list: the outline is shared with the pending
        // path, and a non-const first() copied it for every item.
        const PathPoint& first = m_points.constFirst();
        double x0 = first.anchor.x(), x1 = x0, y0 = first.anchor.y(), y1 = y0;
        auto grow = [&](const QPointF& q) {
            x0 = std::min(x0, q.x());
            x1 = std::max(x1, q.x());
            y0 = std::min(y0, q.y());
            y1 = std::max(y1, q.y());
        };
        // A Bezier curve stays within the hull of its control points, so including the handles is
        // enough to enclose it without computing the curve. The bounds can be larger than what is
        // drawn.
        for (const PathPoint& p : std::as_const(m_points)) {
            grow(p.anchor);
            grow(p.handle_in);
            grow(p.handle_out);
        }
        if (m_preview) {
            grow(m_preview->anchor);
            grow(m_preview->handle_in);
            grow(m_preview->handle_out);
        }
        content = QRectF(x0, y0, std::max(1.0, x1 - x0), std::max(1.0, y1 - y0));
    }
    m_rect = content;
    m_has_rect = !content.isNull();
    if (!is_draft())
        refresh_handles();
    if (CanvasObjectContainer* c = container_as_is()) {
        c->points.clear();
        // Encoding waits until the container asks. The lambda holds its own implicitly shared
        // list, so a later edit of m_points detaches and leaves this one as it was.
        c->points_source = [points = m_points] { return encode_points(points); };
        c->is_closed = m_closed;
    }
    persist_outline();
    update();
}

// Builds a pending path on first use and then drops the pending vertices. Code that reads m_path
// directly would find it empty for a plain rectangle. The reference shows whatever the next
// update_path puts there.
const QPainterPath& SelectablePathItem::outline_path() const
{
    // A pending outline is a plain rectangle: closed, with no preview.
    if (m_path_pending) {
        m_path = build_path(*m_path_pending, true, std::nullopt);
        m_path_pending.reset();
    }
    return m_path;
}

void SelectablePathItem::persist_outline()
{
    // Nothing is stored while loading, during a gesture or for a draft. An outline without
    // vertices is not stored either, so it cannot replace one already in the row.
    if (m_is_loading_registry || m_is_interacting || is_draft() || m_points.isEmpty())
        return;
    persist_geometry();
}

QVariantMap SelectablePathItem::own_geometry() const
{
    QVariantMap geometry;
    if (m_points.isEmpty())
        return geometry;
    geometry.insert(QStringLiteral("points"), encode_points(m_points));
    geometry.insert(QStringLiteral("is_closed"), m_closed);
    geometry.insert(QStringLiteral("pen_width"), m_custom_pen_width);
    // A shape swapped to another type keeps its new name across a reopen.
    if (const QString name = container_element_name(); !name.isEmpty())
        geometry.insert(QStringLiteral("element_name"), name);
    return geometry;
}

// Takes the width and outline from the Geometry section. For shapes that rebuild their outline on
// attaching it reads only the width, the closed flag and the presence of vertices; otherwise it
// decodes the vertices and rebuilds the path. A usable width is applied even if the outline is
// refused.
void SelectablePathItem::apply_own_geometry(const QVariantMap& geometry)
{
    // An outline rebuilt when the item has attached makes the stored points
    // of its registration moot: thousands of rebuilt rectangles decoded them.
    // Read in place: no copy of each stored value for every rectangle.
    if (is_setting_up() && outline_rebuilt_on_attach()) {
        // One walk over the section's few keys: three searches of it, each
        // comparing strings, were a tenth of registering a rebuilt rectangle.
        const QVariant* stored_width = nullptr;
        const QVariant* points = nullptr;
        const QVariant* closed = nullptr;
        for (auto it = geometry.cbegin(), end = geometry.cend(); it != end; ++it) {
            const QString& key = it.key();
            if (key == QLatin1String("pen_width"))
                stored_width = &it.value();
            else if (key == QLatin1String("points"))
                points = &it.value();
            else if (key == QLatin1String("is_closed"))
                closed = &it.value();
        }
        bool ok = false;
        const double width = stored_width ? stored_width->toDouble(&ok) : 0.0;
        if (ok && width > 0) {
            m_custom_pen_width = width;
            // A rebuilt item's pen is made once, when it attaches.
            if (!is_registering_rebuilt())
                update_pen();
        }
        // The vertices are not decoded, only noted as present. That is enough for on_attached to
        // skip its own read of the row and its first store.
        if (points && !points->toList().isEmpty()) {
            m_closed = closed ? closed->toBool() : m_closed;
            m_outline_restored = true;
        }
        return;
    }
    const auto restored = decode_points(geometry.value(QStringLiteral("points")));
    bool ok = false;
    const double width = geometry.value(QStringLiteral("pen_width")).toDouble(&ok);
    if (ok && width > 0) {
        m_custom_pen_width = width;
        update_pen();
    }
    if (!restored)
        return;
    const bool was = m_is_loading_registry;
    // Covers the renaming as well as update_path, so that neither is taken for a user's change
    // while stored values are applied.
    m_is_loading_registry = true;
    if (const QString name = geometry.value(QStringLiteral("element_name")).toString();
        !name.isEmpty() && name.size() <= 64 && name != container_element_name())
        set_element_name(name);
    m_points = *restored;
    m_closed = geometry.value(QStringLiteral("is_closed"), m_closed).toBool();
    m_outline_restored = true;
    update_path();
    m_is_loading_registry = was;
}

void SelectablePathItem::apply_rect_change(const QRectF& new_rect, QObject* originator)
{
    const QRectF old = bounding_rect();
    // A gesture that moves without resizing leaves the vertices alone and passes the rectangle to
    // the base class.
    if (!resizing && m_is_interacting) {
        CanvasObjectItem::apply_rect_change(new_rect, originator);
        return;
    }
    // Empty bounds, as of an outline without vertices, cannot give a scale factor; dividing by
    // them would spread infinities through the vertices.
    if (old.width() <= 0 || old.height() <= 0) {
        CanvasObjectItem::apply_rect_change(new_rect, originator);
        update_path();
        return;
    }
    const double sx = new_rect.width() / old.width();
    const double sy = new_rect.height() / old.height();
    // Each point keeps its relative place in the rectangle. Going from x 0..100 to 50..250 gives a
    // factor of 2, so x 25 becomes 50 + 25 * 2 = 100. Handles are mapped too, which stretches
    // curves along with their anchors.
    auto map = [&](const QPointF& q) {
        return QPointF(new_rect.left() + (q.x() - old.left()) * sx, new_rect.top() + (q.y() - old.top()) * sy);
    };
    for (PathPoint& p : m_points) {
        p.anchor = map(p.anchor);
        p.handle_in = map(p.handle_in);
        p.handle_out = map(p.handle_out);
    }
    update_path();
    CanvasObjectItem::apply_rect_change(new_rect, originator);
    if (!m_is_loading_registry && originator != this) {
        sync_parent_pdf();
        emit position_changed(this, pos().x(), pos().y());
    }
}

QRectF SelectablePathItem::boundingRect() const
{
    // The margin follows the pen: a width of 2 adds 12 on each side. Changing m_pen therefore has
    // to be announced with prepareGeometryChange, as update_pen does.
    const double grow = m_pen.widthF() + 10;
    return bounding_rect().adjusted(-grow, -grow, grow, grow);
}

QPainterPath SelectablePathItem::shape() const
{
    // The stroke is cosmetic: widen it by the local size of a few screen pixels.
    const double scale = handle_screen_scale();
    // The stroke is widened by 6 screen pixels to make thin lines easy to hit. At a scale of 2, a
    // pen of width 2 gives (2 + 6) / 2 = 4 local units.
    const double px = std::max(1.0, m_pen.widthF()) + 6.0;
    QPainterPathStroker stroker;
    stroker.setWidth(scale > 0 ? px / scale : px);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath& outline = outline_path();
    QPainterPath hit = stroker.createStroke(outline);
    // A transparent fill is still a solid brush, so the alpha is tested too; without that, clicks
    // inside an unfilled outline would hit it.
    if (m_brush.style() != Qt::NoBrush && m_brush.color().alpha() > 0)
        hit = hit.united(outline);
    return hit;
}

void SelectablePathItem::update_pen()
{
    const QColor colour = custom_pen_color().value_or(QColor(0, 0, 0));
    const double width = m_custom_pen_width > 0 ? m_custom_pen_width : 2.0;
    const std::optional<Qt::PenStyle> style = custom_pen_style();
    // Asked again for the same pen several times while an item is set up:
    // what QPen's == compares is read off the current pen without making one.
    if (pen_is(m_pen, colour, width, style.value_or(Qt::SolidLine)))
        return;
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCosmetic(true);
    if (style)
        pen.setStyle(*style);
    if (pen == m_pen)
        return;
    prepareGeometryChange();
    m_pen = shared_pen(pen);
    update();
}

void SelectablePathItem::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // Only what is changed here is put back: a whole save() per item was a
    // large part of painting a slide of thousands. The canvas, thumbnails
    // and the projector already paint antialiased, and every hint set (the
    // same one again included) makes the raster engine redo its state.
    const bool smooth = painter->testRenderHint(QPainter::Antialiasing);
    if (!smooth)
        painter->setRenderHint(QPainter::Antialiasing, true);
    const bool faded = is_selection_frozen() && !is_focused;
    const double opacity = faded ? painter->opacity() : 1.0;
    if (faded)
        painter->setOpacity(opacity * 0.5);
    // Every outline takes its fill colour, an open one as if closed.
    const QBrush& fill = m_brush;
    const QPen pen = paper_pen::for_device(painter, m_pen);
    // The rectangle routine may decline by returning false. The painter then draws the same
    // rectangle itself, and the path is still not built.
    if (!m_plain_rect || !rect_paint::paint_outlined_rect(painter, *m_plain_rect, pen, fill)) {
        painter->setPen(pen);
        painter->setBrush(fill);
        if (m_plain_rect)
            painter->drawRect(*m_plain_rect);
        else
            painter->drawPath(outline_path());
    }
    if (faded)
        painter->setOpacity(opacity);
    if (!smooth)
        painter->setRenderHint(QPainter::Antialiasing, false);
}

void SelectablePathItem::update_handles_visibility(std::optional<bool> forced)
{
    if (!is_highlight() && registry()) {
        // A caller that passes a value decides the selection state; otherwise the registry is
        // asked. The marks are dropped here without touching the outline, so a repaint is enough.
        const bool selected = forced ? *forced : registry()->is_selected(object_id());
        if (!selected && (m_active >= 0 || !m_selected.isEmpty())) {
            m_active = -1;
            m_selected.clear();
            update();
        }
    }
    CanvasObjectItem::update_handles_visibility(forced);
}

void SelectablePathItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    CanvasObjectItem::paint(painter, option, widget);
    // The path handles show only on a selected outline (checked first: it
    // is one lookup, the others read properties).
    if (!widget || m_points.isEmpty() || !registry() || !registry()->has_selection() ||
        !registry()->is_selected(object_id()))
        return;
    // Vertex markers belong to pen mode, where the vertices are edited.
    if (is_highlight() || !pen_mode_active() || ghost_paint::active(scene()))
        return;
    draw_path_ui(painter);
}

void SelectablePathItem::draw_path_ui(QPainter* painter) const
{
    const double scale = handle_screen_scale();
    // The markers keep their size on screen: 6 pixels at a scale of 2 are 3 local units. Without a
    // usable scale the 6 is taken as local units.
    const double m = scale > 0 ? 6.0 / scale : 6.0;
    painter->save();
    QPen dashed(MARKER_BLUE, 1, Qt::DashLine);
    dashed.setCosmetic(true);
    QPen outline(Qt::black, 1);
    outline.setCosmetic(true);
    for (int i = 0; i < m_points.size(); ++i) {
        const PathPoint& p = m_points[i];
        const bool marked = i == m_active || m_selected.contains(i);
        if (marked) {
            painter->setPen(dashed);
            for (const QPointF& h : {p.handle_in, p.handle_out})
                if (h != p.anchor)
                    painter->drawLine(p.anchor, h);
        }
        painter->setPen(outline);
        painter->setBrush(marked ? MARKER_BLUE : QColor(Qt::white));
        painter->drawRect(QRectF(p.anchor.x() - m / 2, p.anchor.y() - m / 2, m, m));
        if (marked) {
            painter->setBrush(Qt::white);
            for (const QPointF& h : {p.handle_in, p.handle_out})
                if (h != p.anchor)
                    painter->drawEllipse(h, m / 2, m / 2);
        }
    }
    painter->restore();
}

std::optional<SelectablePathItem::UiHit> SelectablePathItem::hit_test_path_ui(const QPointF& local) const
{
    const double scale = handle_screen_scale();
    // The hit box is 12 screen pixels wide, twice the drawn marker, and at least 3 local units. At
    // a scale of 2 it is 6 units, reaching 3 to each side; at a scale of 10 the 1.2 units are
    // raised to 3.
    const double s = std::max(3.0, scale > 0 ? 12.0 / scale : 12.0);
    auto is_near = [&](const QPointF& target) {
        return std::abs(local.x() - target.x()) <= s / 2 && std::abs(local.y() - target.y()) <= s / 2;
    };
    // Only marked vertices show their handles, so only those can be hit. They are tried before the
    // anchors, the active vertex first, so that a handle close to an anchor can still be grabbed.
    QList<int> marked = m_selected.values();
    if (m_active >= 0 && !marked.contains(m_active))
        marked.prepend(m_active);
    for (int i : std::as_const(marked)) {
        if (i < 0 || i >= m_points.size())
            continue;
        const PathPoint& p = m_points[i];
        if (p.handle_in != p.anchor && is_near(p.handle_in))
            return UiHit{QStringLiteral("control"), i, QStringLiteral("in")};
        if (p.handle_out != p.anchor && is_near(p.handle_out))
            return UiHit{QStringLiteral("control"), i, QStringLiteral("out")};
    }
    for (int i = 0; i < m_points.size(); ++i)
        if (is_near(m_points[i].anchor))
            return UiHit{QStringLiteral("anchor"), i, {}};
    return std::nullopt;
}

bool SelectablePathItem::check_parent_bounds()
{
    CanvasObjectItem* page = parent_canvas_item();
    if (!page || !page->is_pdf_page() || is_highlight())
        return false;
    // Both rectangles are compared in scene coordinates, since outline and page have different
    // local systems. Any overlap keeps the outline on its page.
    if (page->sceneBoundingRect().intersects(mapRectToScene(bounding_rect())))
        return false;
    safe_eject_from_pdf();
    return true;
}

void SelectablePathItem::safe_eject_from_pdf()
{
    // Mid-gesture the gesture's request at its end stores the new parent.
    const bool gesture = is_interacting() && registry() && registry()->takes_edit_requests();
    hierarchy::eject_from_pdf(this, !gesture);
}
