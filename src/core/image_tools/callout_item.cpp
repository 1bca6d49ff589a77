/*
 * Shows an enlarged window onto a region of another canvas item: a crop of its picture, the
 * annotations lying on it and a dashed line back to the region. The region is kept as fractions of
 * the source, and callout_to_page() and page_to_callout() convert between those and the box for
 * painting and hit testing alike. The source is not owned but looked up by id through
 * find_source_parent(), so a null result has to be expected wherever it is used. Registry signals
 * connected in on_attached() refresh the crop or repaint. Changes to the citation and the hidden
 * annotations go back to the registry as requests, except while stored state is being read.
 */
#include "core/image_tools/callout_item.h"
#include "core/image_tools/vector_selection_manager.h"

#include "core/canvas/stored_metadata.h"
#include "core/engines/drawing/blend_support.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/models/metadata_sections.h"
#include "core/runtime/translation.h"

#include <QGraphicsScene>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QPainter>

#include <cmath>

using viewport_mapping::SourceRegion;

namespace {

const QColor SELECTION_BLUE(0, 120, 215);

// False for NaN sizes as well, since those comparisons fail.
bool positive(const SourceRegion& r) { return r.src_rel_w > 0 && r.src_rel_h > 0; }

QRectF region_rect(const SourceRegion& r) { return QRectF(r.src_rel_x, r.src_rel_y, r.src_rel_w, r.src_rel_h); }

// Infinity and NaN are turned away here because a later std::clamp would let NaN through.
double finite_or(const QVariant& value, double fallback)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

// The point where the segment from `from` (inside the rectangle) to `to`
// leaves the rectangle; `from` when it does not.
QPointF edge_point(const QRectF& rect, const QPointF& from, const QPointF& to)
{
    const QPointF d = to - from;
    const auto at = [&](double t) { return from + d * t; };
    if (d.x() != 0) {
        for (double x : {rect.left(), rect.right()}) {
            // t is the fraction of the way from `from` to `to`. In a box from (0, 0) to (100, 50),
            // going from (50, 25) to (250, 25) gives t = -0.25 for the left side, which is
            // refused, and 0.25 for the right, so the point is (100, 25).
            const double t = (x - from.x()) / d.x();
            const QPointF p = at(t);
            if (t >= 0 && t <= 1 && p.y() >= rect.top() && p.y() <= rect.bottom())
                return p;
        }
    }
    if (d.y() != 0) {
        for (double y : {rect.top(), rect.bottom()}) {
            const double t = (y - from.y()) / d.y();
            const QPointF p = at(t);
            if (t >= 0 && t <= 1 && p.x() >= rect.left() && p.x() <= rect.right())
                return p;
        }
    }
    return from;
}

} // namespace

CalloutItem::CalloutItem(const QRectF& rect, CanvasItemOptions options, const QString& source_id,
                         const SourceRegion& region, QGraphicsItem* parent)
    : SelectableRectItem(rect, std::move(options), parent), m_source_id(source_id), m_region(region)
{
    // is_annotation_child() reads this property to keep callouts out of each other's windows.
    setProperty("is_callout", true);
}

// QObject would drop these connections itself, but only after the members of this class are
// destroyed; cutting them here means no handler can run on a half-destroyed callout.
CalloutItem::~CalloutItem()
{
    for (const QMetaObject::Connection& c : std::as_const(m_registry_connections))
        disconnect(c);
}

// The fill is set regardless, while a line colour that was already given is kept.
void CalloutItem::init_defaults()
{
    m_brush = QBrush(QColor(255, 255, 255, 240));
    m_custom_brush_color = QColor(255, 255, 255, 240);
    if (!custom_pen_color())
        m_custom_pen_color = FRAME_GREY;
}

void CalloutItem::init_from_saved() { m_brush = QBrush(custom_brush_color().value_or(QColor(255, 255, 255, 240))); }

void CalloutItem::on_attached()
{
    SelectableRectItem::on_attached();
    if (const std::optional<QVariantMap> meta = registry() ? registry()->get_metadata(object_id()) : std::nullopt) {
        const bool was = m_is_loading_registry;
        // While this is set, set_citation() and persist_hidden() send no request, so reading a row
        // cannot write it back. The former value is restored, not plain false, so that a load
        // already under way is not ended early.
        m_is_loading_registry = true;
        read_own_state(*meta);
        m_is_loading_registry = was;
    }
    connect_registry();
    // Comes last because the crop needs the source id and region that were just read.
    refresh_crop();
}

void CalloutItem::connect_registry()
{
    MatrixSlideObjects* objects = MatrixSlideObjects::of(this);
    // A filled list means the signals are connected already; a second attach would otherwise run
    // each handler twice.
    if (!objects || !m_registry_connections.isEmpty())
        return;
    m_registry_connections.append(
        connect(objects, &MatrixSlideObjects::metadata_changed, this, &CalloutItem::on_metadata_changed));
    m_registry_connections.append(objects->on_each_registration(this, [this](const QString&, CanvasObjectItem* item) {
        // The parent is compared by object id, not by pointer, so an annotation registered on
        // another instance of the source counts too.
        if (item && item != this && is_annotation_child(item) && item->parent_canvas_item() &&
            item->parent_canvas_item()->object_id() == m_source_id)
            update();
    }));
    // The id is not examined: any removal repaints, whether or not the object was shown in the
    // window.
    m_registry_connections.append(
        connect(objects, &MatrixSlideObjects::object_removed, this, [this](const QString&) { update(); }));
    m_registry_connections.append(connect(objects, &MatrixSlideObjects::placement_data_changed, this,
                                          [this](const QString& id, const QString& slide_id, const QString& data) {
                                              // Without a placement the optional is empty and
                                              // differs from every slide id, so such a callout
                                              // ignores placement rows altogether.
                                              if (id != object_id() || placement_slide_id() != slide_id)
                                                  return;
                                              // The row's whole state: what it lacks is shown.
                                              m_hidden.clear();
                                              m_annotations_hidden = false;
                                              sync_from_placement({{QStringLiteral("instance_data_json"), data}});
                                              update();
                                          }));
    // Selected annotations are drawn with an outline and handles inside the window, so a change of
    // selection alters the picture.
    m_registry_connections.append(connect(objects, &MatrixSlideObjects::selection_changed, this, [this] {
        if (find_source_parent())
            update();
    }));
}

void CalloutItem::disconnect_signals()
{
    for (const QMetaObject::Connection& c : std::as_const(m_registry_connections))
        disconnect(c);
    // Emptying the list is what lets connect_registry() connect again after a later attach.
    m_registry_connections.clear();
    SelectableRectItem::disconnect_signals();
}

// Sorts changes by what they can affect: the source itself means a new crop and a new end for the
// leader line, an annotation on the source means a repaint, and anything else is ignored.
void CalloutItem::on_metadata_changed(const QString& id, const QVariantMap& data)
{
    if (id == object_id())
        return;
    if (id == m_source_id) {
        prepareGeometryChange(); // the leader line follows the source
        refresh_crop();
        update();
        return;
    }
    CanvasObjectItem* source = find_source_parent();
    if (!source)
        return;
    // A new parent may have put the object on the source or taken it away. After a removal it is
    // no longer among the source's children, so the test below would miss it.
    if (data.contains(QStringLiteral("parent_id"))) {
        update();
        return;
    }
    // An object can have several live instances; one that sits directly on this source is enough
    // for a repaint.
    if (const CloneList* clones = MatrixSlideObjects::of(this) ? MatrixSlideObjects::of(this)->get_controller(id)
                                                               : nullptr)
        for (const QPointer<CanvasObjectItem>& live : *clones)
            if (live && live->parentItem() == source && is_annotation_child(live)) {
                update();
                return;
            }
}

// Changes this item in memory only; no request goes to the registry.
void CalloutItem::set_source(const QString& source_id, const SourceRegion& region)
{
    m_source_id = source_id;
    m_region = region;
    refresh_crop();
    update();
}

void CalloutItem::set_citation(const QString& citation)
{
    if (citation == m_citation)
        return;
    m_citation = citation;
    // The member is already changed at this point. A callout that is not attached, or is being
    // loaded, keeps the value without asking for a write.
    if (is_attached() && !m_is_loading_registry)
        request_own_entry(MetadataSection::Identity, QStringLiteral("citation"), citation, qh::tr("Change citation"));
}

// Returns false when there is no registry or no stored row, and true without a request when the
// stored value is equal already.
bool CalloutItem::request_own_entry(MetadataSection section, const QString& key, const QVariant& value,
                                    const QString& text)
{
    // Asked of the case document as one write and one step; a value the
    // row holds already asks nothing.
    ObjectRegistry* objects = registry();
    const std::optional<QVariantMap> stored = objects ? objects->get_metadata(object_id()) : std::nullopt;
    if (!stored)
        return false;
    const QVariantMap before = metadata_sections::read(*stored, section);
    if (before.value(key) == value)
        return true;
    // The request carries the whole section before and after, so the copy keeps the other keys,
    // and inserting into it leaves `before` as it was.
    QVariantMap after = before;
    after.insert(key, value);
    return objects->request_section({object_id(), section, before, after, text});
}

void CalloutItem::hide_child(const QString& id)
{
    // An id that is hidden already stops here, so repeating the call does not ask for another
    // write.
    if (id.isEmpty() || m_hidden.contains(id))
        return;
    m_hidden.insert(id);
    // The set has to be changed before this call, since persist_hidden() sends m_hidden as a whole
    // and not the single change.
    persist_hidden();
    update();
}

void CalloutItem::show_child(const QString& id)
{
    if (!m_hidden.remove(id))
        return;
    persist_hidden();
    update();
}

void CalloutItem::toggle_child(const QString& id)
{
    if (m_hidden.contains(id))
        show_child(id);
    else
        hide_child(id);
}

void CalloutItem::persist_hidden()
{
    if (!registry() || !is_attached() || m_is_loading_registry)
        return;
    QStringList ids(m_hidden.cbegin(), m_hidden.cend());
    // A QSet has no fixed order; sorting makes equal sets give equal lists.
    ids.sort();
    if (const std::optional<QString> slide = placement_slide_id()) {
        // A placement keeps its hidden set in its own row, not the callout's.
        registry()->request_placement_data(object_id(), *slide, placement_data(ids, m_annotations_hidden),
                                           qh::tr("Change what the callout shows"));
        return;
    }
    request_own_entry(MetadataSection::Interaction, QStringLiteral("hidden_child_ids"), ids,
                      qh::tr("Change what the callout shows"));
}

// Prefers an instance in the callout's own scene and otherwise returns the first living one from
// elsewhere. That suffices for the picture, but callers that map positions must compare the scenes
// themselves.
CanvasObjectItem* CalloutItem::find_source_parent() const
{
    if (m_source_id.isEmpty() || !registry())
        return nullptr;
    const CloneList* clones = MatrixSlideObjects::of(this)->get_controller_any_slide(m_source_id);
    if (!clones)
        return nullptr;
    CanvasObjectItem* first = nullptr;
    for (const QPointer<CanvasObjectItem>& live : *clones) {
        // Skipping the callout itself keeps it from becoming its own source if the ids are equal.
        if (!live || live == this)
            continue;
        // The first half of the test keeps two items that are in no scene from passing as
        // neighbours.
        if (live->scene() && live->scene() == scene())
            return live.data();
        if (!first)
            first = live.data();
    }
    return first;
}

// Decides what counts as an annotation for painting, hit testing and repaint signals alike, so a
// change here affects all of them. Callouts, PDF pages and objects in a MEDIA container do not
// count.
bool CalloutItem::is_annotation_child(const CanvasObjectItem* item)
{
    if (!item || item->property("is_callout").toBool() || item->is_pdf_page())
        return false;
    return !(item->container() && item->container()->entity_type() == QLatin1String("MEDIA"));
}

std::optional<QRectF> CalloutItem::relative_rect(const CanvasObjectItem& child, const QSizeF& reference)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(reference.width() > 0) || !(reference.height() > 0))
        return std::nullopt;
    const QSizeF size = child.item_rect() ? child.item_rect()->size() : child.bounding_rect().size();
    // An item's rectangle need not start at its origin, so its corner is added to the position.
    // With a reference of 200 by 100, a 40 by 10 rectangle starting at (0, 0) in an item at (50,
    // 20) becomes (0.25, 0.2, 0.2, 0.1).
    const QPointF at = child.pos() + (child.item_rect() ? child.item_rect()->topLeft() : QPointF());
    return QRectF(at.x() / reference.width(), at.y() / reference.height(), size.width() / reference.width(),
                  size.height() / reference.height());
}

bool CalloutItem::overlaps(const QRectF& a, const QRectF& b)
{
    const QRectF both = a.intersected(b);
    // Rectangles that merely share an edge do not overlap.
    return both.width() > 0 && both.height() > 0;
}

std::optional<QPointF> CalloutItem::callout_to_page(const QPointF& local) const
{
    const QRectF r = bounding_rect();
    // The mapping works with offsets from the window's corner, so the box's own origin is taken
    // off first; page_to_callout() adds it back on the way out.
    return viewport_mapping::viewport_to_source(local.x() - r.x(), local.y() - r.y(), r.width(), r.height(), m_region);
}

std::optional<QRectF> CalloutItem::page_to_callout(const QRectF& relative) const
{
    const QRectF r = bounding_rect();
    const auto mapped = viewport_mapping::source_to_viewport(relative.x(), relative.y(), r.width(), r.height(),
                                                             m_region, relative.width(), relative.height());
    // The mapped size is optional too; a rectangle without one cannot be drawn or hit.
    if (!mapped || !mapped->width || !mapped->height)
        return std::nullopt;
    return QRectF(r.x() + mapped->x, r.y() + mapped->y, *mapped->width, *mapped->height);
}

// Compares widths only. A region 0.25 wide on a source 800 wide covers 200, so a box 500 wide
// magnifies 2.5 times. Without a source or a usable width the answer is 1.
double CalloutItem::magnification() const
{
    CanvasObjectItem* source = find_source_parent();
    const QRectF reference = source ? source->norm_reference_rect() : QRectF();
    const double region_width = m_region.src_rel_w * reference.width();
    return region_width > 0 && bounding_rect().width() > 0 ? bounding_rect().width() / region_width : 1.0;
}

// Goes from the scene to the box, from there to a fraction of the page, then to the source's
// coordinates and back to the scene. The result is the spot on the real page that lies under the
// given point of the window. Empty when the point does not map to the page.
std::optional<QPointF> CalloutItem::source_scene_point(const QPointF& scene_pos, const CanvasObjectItem& source) const
{
    const std::optional<QPointF> relative = callout_to_page(mapFromScene(scene_pos));
    if (!relative)
        return std::nullopt;
    const QRectF reference = source.norm_reference_rect();
    return source.mapToScene(
        QPointF(reference.x() + relative->x() * reference.width(), reference.y() + relative->y() * reference.height()));
}

// Gives the page that a drawing begun in the window should land on. The source has to be a PDF
// page in the same scene, and the mapped point serves only as a test that the position leads to
// the page.
CanvasObjectItem* CalloutItem::drawing_target(const QPointF& scene_pos) const
{
    CanvasObjectItem* source = find_source_parent();
    if (!source || !scene() || source->scene() != scene() || !source->is_pdf_page())
        return nullptr;
    return source_scene_point(scene_pos, *source) ? source : nullptr;
}

// Lists annotations whose box overlaps the region, both measured as page fractions. Hidden ones
// are still included, so callers have to check m_hidden themselves.
QList<CanvasObjectItem*> CalloutItem::get_portal_annotations() const
{
    QList<CanvasObjectItem*> found;
    CanvasObjectItem* source = find_source_parent();
    if (!source || !positive(m_region))
        return found;
    const QSizeF reference = source->norm_reference_rect().size();
    // childItems() comes in stacking order, so painting the list from front to back of the list
    // keeps upper annotations on top.
    for (QGraphicsItem* child : source->childItems()) {
        auto* object = qobject_cast<CanvasObjectItem*>(child->toGraphicsObject());
        if (!object || object->object_id().isEmpty() || !is_annotation_child(object))
            continue;
        const std::optional<QRectF> rel = relative_rect(*object, reference);
        if (rel && rel->width() > 0 && rel->height() > 0 && overlaps(*rel, region_rect(m_region)))
            found.append(object);
    }
    return found;
}

CanvasObjectItem* CalloutItem::find_annotation_at(const QPointF& local) const
{
    CanvasObjectItem* source = find_source_parent();
    if (!source || source->scene() != scene())
        return nullptr;
    const QSizeF reference = source->norm_reference_rect().size();
    // The handles of a selected annotation reach beyond its box by this much, and a press on one
    // has to count. At a handle scale of 1 it is 4; at 0.5 it would be 2 and is raised to 3.
    // paint_source_annotations() and find_handle_at() use the same formula, and the three must
    // stay equal.
    const double grow = std::max(3.0, 4.0 * handle_screen_scale());
    for (CanvasObjectItem* child : get_portal_annotations()) {
        if (m_hidden.contains(child->object_id()))
            continue;
        const std::optional<QRectF> rel = relative_rect(*child, reference);
        std::optional<QRectF> mapped = rel ? page_to_callout(*rel) : std::nullopt;
        if (!mapped)
            continue;
        QRectF hit = *mapped;
        if (registry() && registry()->is_selected(child->object_id()))
            hit.adjust(-grow, -grow, grow, grow);
        if (hit.contains(local))
            return child;
    }
    return nullptr;
}

// Measures the distance to each edge as an endless line, so a point far above the box can still be
// near "left". The caller has to make sure first that the point lies in or close to the box.
std::optional<ItemHandle> CalloutItem::handle_near(const QRectF& mapped, const QPointF& local)
{
    const bool left = std::abs(local.x() - mapped.left()) < HANDLE_NEAR;
    const bool right = std::abs(local.x() - mapped.right()) < HANDLE_NEAR;
    const bool top = std::abs(local.y() - mapped.top()) < HANDLE_NEAR;
    const bool bottom = std::abs(local.y() - mapped.bottom()) < HANDLE_NEAR;
    // Corners come before sides because a point at a corner is near two edges and would otherwise
    // be taken for a side. In a box so small that opposite edges are both near, top wins over
    // bottom and left over right.
    if (top && left)
        return ItemHandle::TopLeft;
    if (top && right)
        return ItemHandle::TopRight;
    if (bottom && left)
        return ItemHandle::BottomLeft;
    if (bottom && right)
        return ItemHandle::BottomRight;
    if (top)
        return ItemHandle::Top;
    if (bottom)
        return ItemHandle::Bottom;
    if (left)
        return ItemHandle::Left;
    if (right)
        return ItemHandle::Right;
    return std::nullopt;
}

std::optional<ItemHandle> CalloutItem::find_handle_at(const QPointF& local) const
{
    CanvasObjectItem* source = find_source_parent();
    if (!source || source->scene() != scene() || !registry())
        return std::nullopt;
    const QSizeF reference = source->norm_reference_rect().size();
    if (reference.width() <= 0 || reference.height() <= 0)
        return std::nullopt;
    // Only where a press picks the annotation up (its box grown as for a
    // hit), so the cursor never promises a resize a press would not start.
    const double grow = std::max(3.0, 4.0 * handle_screen_scale());
    for (QGraphicsItem* child : source->childItems()) {
        auto* object = qobject_cast<CanvasObjectItem*>(child->toGraphicsObject());
        // Only selected annotations show handles in the window, so others cannot offer one; those
        // hidden in this callout are passed over too.
        if (!object || object->object_id().isEmpty() || !is_annotation_child(object) || !object->item_rect() ||
            m_hidden.contains(object->object_id()) || !registry()->is_selected(object->object_id()))
            continue;
        const std::optional<QRectF> rel = relative_rect(*object, reference);
        const std::optional<QRectF> mapped = rel ? page_to_callout(*rel) : std::nullopt;
        if (!mapped || !mapped->adjusted(-grow, -grow, grow, grow).contains(local))
            continue;
        // A point in the middle of a selected annotation is near no edge, and the search goes on
        // to the next one.
        if (const std::optional<ItemHandle> handle = handle_near(*mapped, local))
            return handle;
    }
    return std::nullopt;
}

void CalloutItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    // The base class goes first, so a mirrored handle found below has the last word on the cursor.
    CanvasObjectItem::hoverMoveEvent(event);
    if (const std::optional<ItemHandle> handle = find_handle_at(event->pos())) {
        setCursor(HandleSet::cursor_for(handle));
        // Remembers that the cursor was set for a mirrored handle. The arrow is then put back once
        // on leaving it, and not on each later move, where it would override a cursor set
        // elsewhere.
        m_mirror_cursor = true;
    } else if (m_mirror_cursor) {
        // The box's own handles, when shown, have just set their cursor.
        m_mirror_cursor = false;
        if (!handles_visible())
            setCursor(Qt::ArrowCursor);
    }
}

// Cuts the region out of the source's full picture into m_content. If the source, its picture or a
// usable region is missing, it returns early and the crop made before stays.
void CalloutItem::refresh_crop()
{
    CanvasObjectItem* source = find_source_parent();
    if (!source || !positive(m_region))
        return;
    const QImage picture = source->original_picture();
    if (picture.isNull())
        return;
    const double pw = picture.width(), ph = picture.height();
    // Fractions become pixels: in a picture of 2000 by 1000, the region (0.25, 0.5, 0.5, 0.25) is
    // 1000 by 250 pixels at (500, 500). A region may reach past the page, and QImage::copy would
    // fill the outside with blank pixels, hence the cut to the picture's bounds.
    const QRect wanted = QRectF(m_region.src_rel_x * pw, m_region.src_rel_y * ph, m_region.src_rel_w * pw,
                                m_region.src_rel_h * ph)
                             .toRect()
                             .intersected(picture.rect());
    if (wanted.isEmpty())
        return;
    m_content = picture.copy(wanted);
    // paint_item() rescales only when the size differs, so a new crop in a box of unchanged size
    // would go unnoticed if the old scaled copy were kept.
    m_scaled = QImage();
    update();
}

void CalloutItem::apply_rect_change(const QRectF& rect, QObject* originator)
{
    SelectableRectItem::apply_rect_change(rect, originator);
    refresh_crop();
}

// Takes over what the record contains and, for most keys, leaves a member alone when its key is
// missing. It neither repaints nor crops; both callers run refresh_crop() afterwards.
void CalloutItem::read_own_state(const QVariantMap& metadata)
{
    const QVariantMap identity = metadata_sections::read(metadata, MetadataSection::Identity);
    if (const QString source = identity.value(QStringLiteral("source_parent_id")).toString(); !source.isEmpty())
        m_source_id = source;
    // This one key speaks for all four. If the width or height is missing it becomes 0, and the
    // region then counts as having no area.
    if (identity.contains(QStringLiteral("source_rel_x"))) {
        // Stored fractions are clamped: a hostile row cannot ask for a crop
        // far outside the page or of a negative size.
        const auto fraction = [&](const char* key) {
            // A stored 7 becomes 2 and text that is no number becomes 0. A width of -0.5 passes
            // this clamp and is raised to 0 below.
            return std::clamp(finite_or(identity.value(QLatin1String(key)), 0.0), -1.0, 2.0);
        };
        m_region = {fraction("source_rel_x"), fraction("source_rel_y"), std::max(0.0, fraction("source_rel_w")),
                    std::max(0.0, fraction("source_rel_h"))};
    }
    if (identity.contains(QStringLiteral("citation")))
        m_citation = identity.value(QStringLiteral("citation")).toString().left(1000);
    // The object's interaction section is the home instance's; a placement
    // keeps its own hidden state in its placement row.
    if (placement_slide_id())
        return;
    const QVariantMap interaction = metadata_sections::read(metadata, MetadataSection::Interaction);
    if (interaction.contains(QStringLiteral("annotations_hidden")))
        m_annotations_hidden = interaction.value(QStringLiteral("annotations_hidden")).toBool();
    // A whole record drawn (an undo among them) without the list hides none.
    if (interaction.contains(QStringLiteral("hidden_child_ids")) || is_drawing_record()) {
        m_hidden.clear();
        for (const QVariant& id : interaction.value(QStringLiteral("hidden_child_ids")).toList())
            if (const QString text = id.toString(); !text.isEmpty())
                m_hidden.insert(text);
    }
}

// Changes only what the row mentions. A caller that treats the row as the complete state has to
// reset both members first, as the placement signal handler does.
void CalloutItem::sync_from_placement(const QVariantMap& placement)
{
    const PlacementState state = placement_state(placement.value(QStringLiteral("instance_data_json")));
    if (state.annotations_hidden)
        m_annotations_hidden = *state.annotations_hidden;
    if (state.hidden_child_ids)
        m_hidden = QSet<QString>(state.hidden_child_ids->cbegin(), state.hidden_child_ids->cend());
}

QString CalloutItem::placement_data(QStringList hidden_child_ids, bool annotations_hidden)
{
    // Written by hand: a JSON object would put its keys in another order.
    hidden_child_ids.removeAll(QString());
    // The same set gives the same text whatever order it came in: b, a, a with false yields
    // {"hidden_child_ids": ["a","b"], "annotations_hidden": false}.
    hidden_child_ids.removeDuplicates();
    hidden_child_ids.sort();
    const QJsonArray list = QJsonArray::fromStringList(hidden_child_ids);
    // Both values go into one arg() call, which fills the places in a single pass, so an id that
    // contains "%2" is not replaced by the second value.
    return QStringLiteral(R"({"hidden_child_ids": %1, "annotations_hidden": %2})")
        .arg(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)),
             annotations_hidden ? QStringLiteral("true") : QStringLiteral("false"));
}

// Accepts a ready map or JSON text. Each field stays unset when its key is absent, which keeps
// "not mentioned" apart from "false" or "an empty list"; text that does not parse as an object
// leaves both unset.
CalloutItem::PlacementState CalloutItem::placement_state(const QVariant& instance_data)
{
    QVariantMap data = instance_data.toMap();
    if (instance_data.typeId() == QMetaType::QString || instance_data.typeId() == QMetaType::QByteArray)
        data = QJsonDocument::fromJson(instance_data.toByteArray()).object().toVariantMap();
    PlacementState state;
    if (data.contains(QStringLiteral("annotations_hidden")))
        state.annotations_hidden = data.value(QStringLiteral("annotations_hidden")).toBool();
    if (data.contains(QStringLiteral("hidden_child_ids"))) {
        QStringList ids;
        for (const QVariant& id : data.value(QStringLiteral("hidden_child_ids")).toList())
            if (const QString text = id.toString(); !text.isEmpty())
                ids << text;
        state.hidden_child_ids = ids;
    }
    return state;
}

void CalloutItem::sync_from_matrix(const QVariantMap& metadata)
{
    SelectableRectItem::sync_from_matrix(metadata);
    read_own_state(metadata);
    refresh_crop();
}

// Paints from back to front: fill, crop, annotations, frame, leader line. The frame comes after
// the annotations so that it covers their cut edges.
void CalloutItem::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF box = bounding_rect();
    if (box.isEmpty())
        return;
    // The source or its picture may not have been there when the callout was attached, so painting
    // tries again.
    if (m_content.isNull())
        refresh_crop();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_brush);
    painter->drawRect(box);
    if (!m_content.isNull()) {
        const QRect target = box.toRect();
        // The smooth scaling is costly, so its result is kept until the box changes size or
        // refresh_crop() drops it.
        if (m_scaled.size() != target.size())
            m_scaled = m_content.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter->drawImage(target.topLeft(), m_scaled);
    }
    CanvasObjectItem* source = find_source_parent();
    if (source && !m_annotations_hidden) {
        painter->save();
        // An annotation that only partly overlaps the region maps to a rectangle reaching outside
        // the box. The clip has to be lifted again before the leader line, which runs outside it.
        painter->setClipRect(box);
        paint_source_annotations(painter, *source);
        painter->restore();
    }
    // The frame is the callout's own: a line colour given to it changes nothing here.
    QPen border(FRAME_GREY, 2);
    painter->setPen(border);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(box);
    if (source)
        draw_leader_line(painter, *source);
    painter->restore();
}

void CalloutItem::paint_source_annotations(QPainter* painter, CanvasObjectItem& source) const
{
    const QSizeF reference = source.norm_reference_rect().size();
    // Half the side of a handle square, so a handle scale of 1 draws squares of 8 by 8.
    const double s = std::max(3.0, 4.0 * handle_screen_scale());
    for (CanvasObjectItem* child : get_portal_annotations()) {
        // The window shows what its page shows: an annotation the page hides
        // (its annotations switched off, the object hidden) is not drawn
        // enlarged either.
        if (m_hidden.contains(child->object_id()) || !child->isVisibleTo(&source))
            continue;
        const std::optional<QRectF> rel = relative_rect(*child, reference);
        const std::optional<QRectF> mapped = rel ? page_to_callout(*rel) : std::nullopt;
        if (!mapped)
            continue;
        // A colour set on the object itself comes before the one in its brush, and the same holds
        // for the pen.
        const QColor fill = child->custom_brush_color().value_or(child->brush().color());
        const QColor line = child->custom_pen_color().value_or(child->pen().color());
        if (const auto* stroke = qobject_cast<const VectorSelectionManager*>(child);
            stroke && !stroke->path().isEmpty()) {
            // A brush stroke is its paint, not its box: the outline is mapped
            // from its own box onto the window's.
            const QRectF own = stroke->bounding_rect();
            // QTransform applies the last call first: the stroke's corner moves to the origin,
            // then it is scaled, then moved into the window. With its own box at (10, 10) sized 20
            // by 20 and a mapped box at (100, 50) sized 60 by 60, the point (20, 20) becomes (10,
            // 10), then (30, 30), then (130, 80).
            QTransform onto;
            onto.translate(mapped->x(), mapped->y());
            // A path box with no width or height keeps its scale at 1 in that direction, which
            // avoids dividing by zero.
            onto.scale(own.width() > 0 ? mapped->width() / own.width() : 1.0,
                       own.height() > 0 ? mapped->height() / own.height() : 1.0);
            onto.translate(-own.x(), -own.y());
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(Qt::NoPen);
            painter->setBrush(stroke->fill_colour());
            painter->drawPath(onto.map(stroke->path()));
            painter->restore();
        } else if (child->is_highlight()) {
            painter->save();
            // A highlight without a brush falls back to opaque yellow. The save and restore around
            // it keep the painter state set for the highlight from reaching the next annotation.
            const QColor colour = blend_support::begin_highlight(
                painter, child->brush().style() != Qt::NoBrush ? fill : QColor(255, 255, 0, 255));
            painter->setPen(Qt::NoPen);
            painter->setBrush(colour);
            painter->drawRoundedRect(*mapped, 2.0, 2.0);
            painter->restore();
        } else {
            painter->setBrush(fill.alpha() > 0 && child->brush().style() != Qt::NoBrush ? QBrush(fill)
                                                                                        : QBrush(Qt::NoBrush));
            // Other annotations are shown as a plain box, in blue when they have no valid line
            // colour.
            painter->setPen(QPen(line.isValid() ? line : SELECTION_BLUE, 2));
            painter->drawRect(*mapped);
        }
        if (registry() && registry()->is_selected(child->object_id())) {
            painter->save();
            painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
            QPen blue(SELECTION_BLUE, 1);
            // A cosmetic pen stays one pixel wide at any zoom.
            blue.setCosmetic(true);
            painter->setPen(blue);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(*mapped);
            painter->setBrush(Qt::white);
            const QRectF m = *mapped;
            // The four corners and the middles of the four sides, matching the eight handles that
            // handle_near() can return. They are only drawn here; find_handle_at() does the
            // testing.
            for (const QPointF& p : {m.topLeft(), m.topRight(), m.bottomLeft(), m.bottomRight(),
                                     QPointF(m.center().x(), m.top()), QPointF(m.center().x(), m.bottom()),
                                     QPointF(m.left(), m.center().y()), QPointF(m.right(), m.center().y())})
                painter->drawRect(QRectF(p - QPointF(s, s), QSizeF(2 * s, 2 * s)));
            painter->restore();
        }
    }
}

// The centre of the region in the callout's own coordinates. Empty when the two items are in
// different scenes, since a position in one means nothing in the other. boundingRect() and
// draw_leader_line() both use it and so agree on where the line ends.
std::optional<QPointF> CalloutItem::leader_target() const
{
    CanvasObjectItem* source = find_source_parent();
    if (!source || !scene() || source->scene() != scene() || !positive(m_region))
        return std::nullopt;
    const QRectF reference = source->norm_reference_rect();
    const QRectF region_local(reference.x() + m_region.src_rel_x * reference.width(),
                              reference.y() + m_region.src_rel_y * reference.height(),
                              m_region.src_rel_w * reference.width(), m_region.src_rel_h * reference.height());
    return mapFromScene(source->mapToScene(region_local.center()));
}

QRectF CalloutItem::boundingRect() const
{
    QRectF r = SelectableRectItem::boundingRect();
    // The leader line is drawn outside the box, and Qt repaints only what the bounds cover, so
    // without this a moved callout would leave traces of the line. Both ends lie in the united
    // rectangle and therefore the whole line does; the margin of 2 leaves room for the pen.
    if (const std::optional<QPointF> target = leader_target())
        r = r.united(QRectF(*target - QPointF(2, 2), QSizeF(4, 4)));
    return r;
}

void CalloutItem::draw_leader_line(QPainter* painter, CanvasObjectItem&) const
{
    const std::optional<QPointF> target = leader_target();
    if (!target)
        return;
    // This is the box alone. boundingRect() also takes in the target, so starting from its edge
    // would put the line in the wrong place.
    const QRectF box = bounding_rect();
    // Starts at the box's edge, so the line does not cross the crop. If the target lies inside the
    // box no edge is met, and the line starts at the centre.
    const QPointF from = edge_point(box, box.center(), *target);
    QPen leader(FRAME_GREY, 2, Qt::DashLine);
    painter->setPen(leader);
    painter->drawLine(from, *target);
}
