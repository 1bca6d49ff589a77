/*
 * Gives canvas objects their life in the scene: identity, registration, PDF context, handles,
 * painting and the vetting of changes. An item built from options holds a container and a registry
 * but is not registered until attach(), which also replays stored metadata. After that, itemChange
 * hands Qt's notices to item_change, which may refuse or snap a move before it happens and writes
 * the outcome to the registry once it has. The container mirrors the item lazily: changes only
 * mark it stale, and container() refreshes it. Flags for loading, interacting and resizing decide
 * what is written back or postponed.
 */
#include "core/canvas/canvas_object_item.h"

#include "core/canvas/ghost_paint.h"
#include "core/models/metadata_sections.h"

#include "core/canvas/stored_metadata.h"
#include "core/canvas/identity/id_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/canvas/overlay_paint.h"
#include "core/grid_system/dynamic_grid_overlay.h"
#include "core/grid_system/grid_overlay.h"
#include "core/grid_system/grid_system.h"
#include "core/canvas/object_registry.h"
#include "core/models/object_kinds.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"

#include <QDateTime>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

Logger& logger = get_logger("core.canvas.canvas_object_item");

double now_seconds() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

// Both axes must lie within the limit. A NaN coordinate fails the comparison too, so it is not
// stored.
bool within_limit(const QPointF& p)
{
    return std::abs(p.x()) <= CanvasObjectItem::COORD_SANITY_LIMIT &&
        std::abs(p.y()) <= CanvasObjectItem::COORD_SANITY_LIMIT;
}

// The first interactive view of the scene: parked slides show read-only views.
QGraphicsView* editable_view(const QGraphicsScene* scene)
{
    if (!scene)
        return nullptr;
    for (QGraphicsView* view : scene->views()) {
        if (view && view->isInteractive())
            return view;
    }
    return nullptr;
}

const QColor FRAME_COLOUR(0, 120, 215);

// The selection frame and the handles share one cosmetic pen.
void use_frame_pen(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen frame(FRAME_COLOUR, 1);
    // Cosmetic keeps the line one pixel wide at any zoom.
    frame.setCosmetic(true);
    painter->setPen(frame);
}

} // namespace

// Makes no container, so object_id, entity_type and is_pdf_page answer from the item's own fields.
CanvasObjectItem::CanvasObjectItem(const QString& object_id, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_object_id(object_id)
{
    m_creation_time = now_seconds();
}

CanvasObjectItem::CanvasObjectItem(CanvasItemOptions options, QGraphicsItem* parent)
    : QGraphicsObject(parent),
      m_element_name(options.element_name),
      m_pdf_book_id(options.pdf_book_id),
      m_pdf_page_id(options.pdf_page_id),
      m_pdf_page_num(options.pdf_page_num),
      m_row_metadata(std::move(options.row_metadata)),
      registration_pending(true)
{
    m_creation_time = now_seconds();
    // The parent went to the base class, so no parent change reaches item_change for it; a page
    // given at construction is remembered here instead.
    if (CanvasObjectItem* page = parent_canvas_item(); page && page->is_pdf_page())
        m_last_parent_pdf = page;

    // A container handed in is shared, and its id wins over the one in the options. That is why
    // m_object_id is read back from the container below.
    m_container = options.container
        ? options.container
        : std::make_shared<CanvasObjectContainer>(options.element_name, options.object_id, options.is_internal);
    m_object_id = m_container->object_id();

    // Resolved now so a subclass can read the stored row while it is built;
    // nothing is registered or written before attach().
    m_registry = options.registry;
    if (m_registry)
        m_registry_alive = m_registry->lifetime();

    // Placed before the geometry flag is set and before attach(), so this position is neither
    // snapped nor written back to the registry.
    if (options.place)
        setPos(*options.place);
    // One change of flags, not four: thousands of items are made per slide.
    // Attaching registers it as a clone, and every registered clone is made
    // selectable: that flag is set here with the others, not changed again.
    setFlags((flags() & ~ItemIsMovable) | ItemIsSelectable | ItemSendsGeometryChanges | ItemIsFocusable);
    setAcceptHoverEvents(true);
}

// Works once. Without a registry it returns with the item still pending, so a later call can
// complete it.
void CanvasObjectItem::attach()
{
    if (!registration_pending || !registry())
        return;
    registration_pending = false;
    setting_up = true;
    // From here on the registry is the source of the row; the copy that served construction is
    // dropped.
    m_row_metadata.reset();
    // Only the live item is recorded: its row is what it was just built from.
    registry()->index_live(m_object_id, this);
    // Until now itemChange passed changes straight to Qt. Registration below may move the item,
    // and those changes are to be handled.
    m_attached = true;
    reconnect_matrix_signals();

    bool applied = false;
    const QVariantMap metadata = registry()->register_clone(m_object_id, this, &applied);
    // Stored state counts as applied in both cases: either register_clone did it, or it returned
    // metadata that is synced below. The test on `applied` there keeps it from being applied
    // twice.
    m_state_applied = applied || !metadata.isEmpty();
    registry()->promote_first_controller(m_object_id);
    // A rebuilt object's builder sets its stored z right after: a z set here
    // too was one more change through the scene's index per object.
    if (is_annotation() && !registry()->is_hydrating())
        setZValue(10.0);
    if (!applied && !metadata.isEmpty())
        sync_from_matrix(metadata);
    // A subclass hook that throws is logged and the item stays registered. Without the catch,
    // setting_up would remain true.
    try {
        on_attached();
    } catch (const std::exception& e) {
        logger.error(
            QStringLiteral("setting up %1 failed: %2").arg(m_object_id, redact_text(QString::fromUtf8(e.what()))));
    }
    setting_up = false;
    if (logger.is_enabled_for(Logger::Level::Debug))
        logger.debug(QStringLiteral("CanvasObjectItem: Created %1 with ID: %2").arg(m_element_name, m_object_id));
}

CanvasObjectItem::~CanvasObjectItem() { disconnect_signals(); }

// While the item is pending this gives the row passed in with the options, and otherwise what the
// registry holds for the id. With neither there is none.
std::optional<QVariantMap> CanvasObjectItem::row_metadata_while_built() const
{
    if (registration_pending && m_row_metadata)
        return m_row_metadata;
    return registry() ? registry()->get_metadata(object_id()) : std::nullopt;
}

// ---- identity -----------------------------------------------------------

QString CanvasObjectItem::object_id() const { return m_container ? m_container->object_id() : m_object_id; }

void CanvasObjectItem::set_object_id(const QString& new_id)
{
    if (registration_pending && m_container && !new_id.isEmpty()) {
        // Not registered yet: attach() registers under the new id.
        m_container->set_object_id(new_id);
        m_object_id = new_id;
        return;
    }
    // Without a container or a registration there is nothing to move over; the plain field is
    // enough.
    if (!m_attached || !m_container) {
        m_object_id = new_id;
        return;
    }
    const QString old_id = object_id();
    if (new_id == old_id || new_id.isEmpty())
        return;
    // The old id is withdrawn while object_id() still answers it, and m_is_renaming is up just
    // around unregister_object. The container and the field change only after that, so both always
    // name the same object.
    ObjectRegistry* objects = registry();
    if (objects)
        objects->ids().unregister(old_id, this);
    m_is_renaming = true;
    if (objects)
        objects->unregister_object(old_id);
    m_is_renaming = false;
    m_container->set_object_id(new_id);
    m_object_id = new_id;
    // An item that follows its hub moves the subscription along; one with an empty m_hub_id
    // follows nothing and is left so.
    if (objects && !m_hub_id.isEmpty()) {
        objects->unfollow(m_hub_id, this);
        m_hub_id = new_id;
        objects->follow(m_hub_id, this);
    }
    if (objects) {
        // Same order as in attach(): index the live item, then register it. Metadata already
        // stored under the new id is taken over by this item.
        objects->index_live(new_id, this);
        const QVariantMap metadata = objects->register_clone(new_id, this);
        if (!metadata.isEmpty())
            sync_from_matrix(metadata);
    }
}

// Keeps both copies of the name alike. The entity type is not derived again, so a rename alone
// does not change the kind.
void CanvasObjectItem::set_element_name(const QString& name)
{
    m_element_name = name;
    if (m_container)
        m_container->set_element_name(name);
}

QString CanvasObjectItem::entity_type() const { return m_container ? m_container->entity_type() : m_entity_type; }

void CanvasObjectItem::set_entity_type(const QString& type)
{
    m_entity_type = type;
    if (m_container)
        m_container->set_entity_type(type);
}

QString CanvasObjectItem::container_element_name() const
{
    return m_container ? m_container->element_name() : m_element_name;
}

// m_registry is a raw pointer that may outlive its object; the token taken from lifetime() tells
// whether it still exists. Code here therefore goes through this method and tests for null instead
// of using the field after construction.
ObjectRegistry* CanvasObjectItem::registry() const { return m_registry_alive ? m_registry : nullptr; }

CanvasObjectContainer* CanvasObjectItem::container() const
{
    // The flag is cleared before the item is read, so a container() call made during the read does
    // not start another update. Code that uses m_container directly skips this refresh and may see
    // older geometry.
    if (m_container_stale && m_container) {
        m_container_stale = false;
        m_container->update_from_item(*this);
    }
    return m_container.get();
}

// Turning it off stores false but leaves the MEDIA type; the stored property alone then makes the
// container's is_video answer false.
void CanvasObjectItem::set_is_video(bool on)
{
    if (!m_container)
        return;
    m_container->properties.insert(QStringLiteral("is_video"), on);
    if (on)
        m_container->set_entity_type(QStringLiteral("MEDIA"));
}

// With a container, false is ignored. True needs both steps, because the container's is_pdf_page
// asks for the MEDIA type and for "pdf" in the name.
void CanvasObjectItem::set_is_pdf_page(bool on)
{
    if (!m_container) {
        m_is_pdf_page_override = on;
        return;
    }
    if (!on)
        return;
    m_container->set_entity_type(QStringLiteral("MEDIA"));
    if (!m_container->element_name().contains(QLatin1String("pdf"), Qt::CaseInsensitive))
        set_element_name(QStringLiteral("PDF"));
}

bool CanvasObjectItem::is_pdf_page() const { return m_container ? m_container->is_pdf_page() : m_is_pdf_page_override; }

bool CanvasObjectItem::remember_display_no(int number)
{
    if (!has_container())
        return false;
    m_display_no = number;
    return true;
}

// ---- PDF context --------------------------------------------------------

void CanvasObjectItem::write_pdf_identity(const QString& key, const QVariant& value)
{
    // Nothing is written before attach() or while loading, so values that came from the registry
    // are not sent back to it.
    if (registry() && m_attached && !m_is_loading_registry && !object_id().isEmpty())
        registry()->store_entries(object_id(), MetadataSection::Identity, QVariantMap{{key, value}}, this);
}

// An empty id is stored as a null value, not as an empty string, in the container and the registry
// alike.
void CanvasObjectItem::set_pdf_book_id(const QString& id)
{
    m_pdf_book_id = id;
    if (m_container)
        m_container->properties.insert(QStringLiteral("pdf_book_id"), id.isEmpty() ? QVariant() : QVariant(id));
    write_pdf_identity(QStringLiteral("pdf_book_id"), id.isEmpty() ? QVariant() : QVariant(id));
}

void CanvasObjectItem::set_pdf_page_id(const QString& id)
{
    m_pdf_page_id = id;
    if (m_container)
        m_container->properties.insert(QStringLiteral("pdf_page_id"), id.isEmpty() ? QVariant() : QVariant(id));
    write_pdf_identity(QStringLiteral("pdf_page_id"), id.isEmpty() ? QVariant() : QVariant(id));
}

void CanvasObjectItem::set_pdf_page_num(int page)
{
    m_pdf_page_num = page;
    if (m_container)
        m_container->set_page_number(page);
    write_pdf_identity(QStringLiteral("page_num"), page);
}

// A null page clears both ids and sets the page number to -1. Going through the setters also
// stores each value in the registry.
void CanvasObjectItem::inherit_pdf_context(CanvasObjectItem* page)
{
    set_pdf_book_id(page ? page->pdf_book_id() : QString());
    set_pdf_page_id(page ? page->pdf_page_id() : QString());
    set_pdf_page_num(page ? page->pdf_page_num() : -1);
    if (m_container) {
        if (page && !page->file_path().isEmpty())
            m_container->properties.insert(QStringLiteral("source_document"), page->file_path());
        m_container->set_is_pdf_item(true);
    }
    logger.debug(
        QStringLiteral("%1 took the PDF context of %2").arg(object_id(), page ? page->object_id() : QString()));
}

void CanvasObjectItem::apply_birth_pdf_context(const BirthDocument& document)
{
    CanvasObjectContainer* c = container();
    if (!c || is_background() || !document.loaded)
        return;
    // A page is its own document; an item on a page inherits the page's.
    if (is_pdf_page())
        return;
    // Only the direct parent is looked at; an item on a page gets its context from
    // inherit_pdf_context instead.
    if (const auto* parent = dynamic_cast<const CanvasObjectItem*>(parentItem()); parent && parent->is_pdf_page())
        return;
    c->set_is_pdf_item(true);
    c->set_page_number(document.page);
    if (!document.path.isEmpty())
        c->properties.insert(QStringLiteral("source_document"), document.path);
}

// During a gesture the page's sync is put off; otherwise it runs at once.
void CanvasObjectItem::sync_parent_pdf()
{
    if (m_is_interacting || resizing) {
        start_sync_timer();
        return;
    }
    perform_deferred_sync();
}

void CanvasObjectItem::start_sync_timer()
{
    // Made at the first gesture: most items of a large case never need one.
    if (!m_sync_timer) {
        m_sync_timer = new QTimer(this);
        m_sync_timer->setSingleShot(true);
        connect(m_sync_timer, &QTimer::timeout, this, &CanvasObjectItem::perform_deferred_sync);
    }
    // Starting a running timer restarts it, so a stream of moves ends in one sync,
    // SYNC_DEBOUNCE_MS after the last of them.
    m_sync_timer->start(SYNC_DEBOUNCE_MS);
}

void CanvasObjectItem::perform_deferred_sync()
{
    if (m_is_loading_registry)
        return;
    // Climbs to the nearest PDF page above and stops there. An item that lies on no page syncs
    // nothing.
    for (QGraphicsItem* p = parentItem(); p; p = p->parentItem()) {
        auto* page = qobject_cast<CanvasObjectItem*>(p->toGraphicsObject());
        if (page && page->is_pdf_page()) {
            page->sync_to_registry();
            return;
        }
    }
}

// ---- geometry -----------------------------------------------------------

std::optional<QRectF> CanvasObjectItem::item_rect() const
{
    if (m_has_rect)
        return m_rect;
    return std::nullopt;
}

// Takes the first that exists: the stored rectangle, item_rect(), then the box around the line. It
// is normalized because a line drawn from (10, 0) to (0, 5) would otherwise have a width of -10.
QRectF CanvasObjectItem::bounding_rect() const
{
    if (m_has_rect)
        return m_rect;
    if (const auto rect = item_rect())
        return *rect;
    if (const auto line = item_line())
        return QRectF(line->p1(), line->p2()).normalized();
    return {};
}

QRectF CanvasObjectItem::rect() const
{
    if (m_has_rect)
        return m_rect;
    // A null rectangle, with width and height both zero, means the item has no geometry of its own
    // here, so Qt's boundingRect() answers.
    return bounding_rect().isNull() ? boundingRect() : bounding_rect();
}

CanvasObjectItem* CanvasObjectItem::parent_canvas_item() const
{
    QGraphicsItem* parent = parentItem();
    if (!parent)
        return nullptr;
    return qobject_cast<CanvasObjectItem*>(parent->toGraphicsObject());
}

QString CanvasObjectItem::parent_item_id() const
{
    const CanvasObjectItem* parent = parent_canvas_item();
    return parent ? parent->id() : QString();
}

QString CanvasObjectItem::parent_object_id() const
{
    const CanvasObjectItem* parent = parent_canvas_item();
    if (!parent)
        return {};
    // Falls back to the parent's id() when its object id is empty.
    return !parent->object_id().isEmpty() ? parent->object_id() : parent->id();
}

// ---- handles ------------------------------------------------------------

Qt::CursorShape CanvasObjectItem::cursor_for_handle(const std::optional<ItemHandle>& handle)
{
    return HandleSet::cursor_for(handle);
}

void CanvasObjectItem::create_handles(const std::optional<QList<ItemHandle>>& handles)
{
    m_handles.set_shown(handles);
    refresh_handles();
}

void CanvasObjectItem::update_handles()
{
    mark_container_stale();
    update_handle_rects();
    update();
}

// Handle rectangles are laid out only while shown. Either way the container goes stale and a
// repaint is asked for.
void CanvasObjectItem::refresh_handles()
{
    if (m_handles_visible) {
        update_handles();
        return;
    }
    mark_container_stale();
    update();
}

void CanvasObjectItem::show_handles()
{
    // Must come before the flag changes: boundingRect() grows with visible handles, and the scene
    // has to note the old area first or its index and repaints go wrong.
    prepareGeometryChange();
    m_handles_visible = true;
    update_handles();
}

void CanvasObjectItem::hide_handles()
{
    prepareGeometryChange();
    m_handles_visible = false;
    update();
}

// Measures how long one unit of the item's x axis is on screen. Both terms are needed under
// rotation: turned by 90 degrees at double zoom, m11 is 0 and m12 is 2, which gives 2. Without an
// interactive view the scene transform alone counts.
double CanvasObjectItem::handle_screen_scale() const
{
    QTransform t = sceneTransform();
    if (QGraphicsView* view = editable_view(scene()))
        t = deviceTransform(view->viewportTransform());
    const double s = std::sqrt(t.m11() * t.m11() + t.m12() * t.m12());
    // Callers divide by this, so a collapsed transform gives 1, not 0.
    return s > 0 ? s : 1.0;
}

void CanvasObjectItem::update_handle_rects() { m_handles.lay_out(bounding_rect(), handle_screen_scale()); }

std::optional<ItemHandle> CanvasObjectItem::get_handle_at(const QPointF& point) const
{
    // A line has only its two end points, a handle's width across on screen.
    if (const auto line = item_line()) {
        const double s = handle_screen_scale();
        // Divided by the scale so the reach stays the same on screen: at double zoom it is half as
        // many item units. The end point is tested first and wins on a line so short that both are
        // within reach.
        const double reach = handle_layout::DEFAULT_HANDLE_SIZE / (s > 0 ? s : 1.0);
        if (QLineF(point, line->p2()).length() <= reach)
            return ItemHandle::LineEnd;
        if (QLineF(point, line->p1()).length() <= reach)
            return ItemHandle::LineStart;
        return std::nullopt;
    }
    return m_handles.at(point);
}

QRectF CanvasObjectItem::boundingRect() const
{
    const QRectF content = bounding_rect();
    if (!m_handles_visible)
        return content;
    // Room for the handles that stick out: four screen pixels turned into item units, plus one
    // unit. At scale 2 that is 4 / 2 + 1 = 3 on each side; without an interactive view it is 5.
    double margin = 4.0;
    if (editable_view(scene())) {
        const double s = handle_screen_scale();
        if (s > 0)
            margin = 4.0 / s;
    }
    margin += 1.0;
    return content.adjusted(-margin, -margin, margin, margin);
}

// ---- paint --------------------------------------------------------------

bool CanvasObjectItem::is_ghost_paint(QWidget* widget) const
{
    // Painting without a widget goes to an image or a printer, not to a view, and counts as ghost
    // painting.
    if (!widget)
        return true;
    const QGraphicsScene* s = scene();
    return ghost_paint::active(s);
}

void CanvasObjectItem::paint_item(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}

void CanvasObjectItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    // The content comes first, the marks go over it. Without a widget, or before attach(), the
    // content is all that is drawn.
    paint_item(painter, option, widget);
    if (!widget || !m_attached)
        return;
    // Most items of a large slide draw nothing over themselves: that is
    // known before the scene's properties are read.
    const bool selected = registry() && registry()->has_selection() && registry()->is_selected(object_id());
    const bool marked = m_drop_target_opacity > 0 || m_progress_value > 0 || m_progress_done;
    // The drop rim and the progress band show on drafts and unselected items too, so only an
    // unmarked item can leave here.
    if (!marked && ((!selected && !m_is_hovered) || m_is_draft))
        return;
    if (is_ghost_paint(widget))
        return;
    if (m_drop_target_opacity > 0) {
        painter->save();
        painter->setPen(overlay_paint::rim_pen(m_drop_target_opacity));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(overlay_paint::rim_rect(bounding_rect()), overlay_paint::RIM_CORNER_RADIUS,
                                 overlay_paint::RIM_CORNER_RADIUS);
        painter->restore();
    }
    if (m_progress_value > 0 || m_progress_done)
        overlay_paint::paint_progress_band(painter, bounding_rect(), m_progress_value, handle_screen_scale(),
                                           m_progress_done);
    // Asked again because a marked item passed the first test without being selected or hovered.
    if ((!selected && !m_is_hovered) || m_is_draft)
        return;
    // The zoom may have changed since the last layout, and handle sizes depend on it.
    update_handle_rects();
    painter->save();
    use_frame_pen(painter);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(bounding_rect());
    painter->restore();
    if (selected)
        paint_handles(painter);
}

void CanvasObjectItem::paint_handles(QPainter* painter)
{
    if (!m_handles_visible)
        return;
    update_handle_rects();
    painter->save();
    use_frame_pen(painter);
    painter->setBrush(QColor(255, 255, 255));
    for (const ItemHandle handle : m_handles.shown())
        if (const auto r = m_handles.rect(handle))
            painter->drawRect(*r);
    painter->restore();
}

// ---- mouse and hover -----------------------------------------------------

void CanvasObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    // Set on hover moves; paint() reads it to draw the frame around an item that is not selected.
    m_is_hovered = true;
    update();
    if (m_handles_visible) {
        // Laid out at the current zoom before the hit test, so the cursor matches the handles as
        // drawn.
        update_handle_rects();
        setCursor(HandleSet::cursor_for(m_handles.shown_at(event->pos())));
    }
    QGraphicsObject::hoverMoveEvent(event);
}

void CanvasObjectItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    m_is_hovered = false;
    setCursor(Qt::ArrowCursor);
    update();
    QGraphicsObject::hoverLeaveEvent(event);
}

void CanvasObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent*)
{
    // Moves come from the selection tool and setPos, never from Qt itself.
}

void CanvasObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // Ends a resize on the item and in the registry together. A release without a resize goes
    // straight to Qt.
    if (resizing) {
        resizing = false;
        m_is_interacting = false;
        if (registry())
            registry()->set_resizing(false);
    }
    QGraphicsObject::mouseReleaseEvent(event);
}

// ---- interaction -------------------------------------------------------------

namespace {

// May be null. The four questions below test for that and then answer no.
const ModeManager* app_modes() { return context().mode_manager.data(); }

} // namespace

bool CanvasObjectItem::focus_active() const
{
    const ModeManager* modes = app_modes();
    return modes && modes->is_focus_active();
}

bool CanvasObjectItem::pen_mode_active() const
{
    const ModeManager* modes = app_modes();
    return modes && modes->current_mode() == ApplicationMode::Pen;
}

bool CanvasObjectItem::is_focused_item() const
{
    const ModeManager* modes = app_modes();
    return modes && modes->focused_item() == this;
}

// True for a direct child of the focused item when that item carries a true "is_map" property;
// deeper descendants do not count.
bool CanvasObjectItem::is_child_of_focused_map() const
{
    const ModeManager* modes = app_modes();
    if (!modes || !modes->is_focus_active())
        return false;
    const CanvasObjectItem* parent = parent_canvas_item();
    return parent && modes->focused_item() == parent && parent->property("is_map").toBool();
}

QVariant CanvasObjectItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Changes during construction go unfiltered to Qt.
    if (!m_attached)
        return QGraphicsObject::itemChange(change, value);
    try {
        return item_change(change, value);
    } catch (const std::exception& e) {
        // An exception must not run on into Qt's event code. The change is then accepted as Qt
        // proposed it.
        logger.error(QStringLiteral("change handling of %1 failed: %2")
                         .arg(object_id(), redact_text(QString::fromUtf8(e.what()))));
        return QGraphicsObject::itemChange(change, value);
    }
}

QVariant CanvasObjectItem::item_change(GraphicsItemChange change, const QVariant& value)
{
    // While the item is synced, reparented or deleted, changes are neither vetted nor stored: the
    // code that raised the flag is in charge of the outcome.
    if (m_is_syncing_from_node || m_is_reparenting || m_is_deleting)
        return QGraphicsObject::itemChange(change, value);

    // Asked only by the changes that need them: an item sees a dozen
    // changes while it is built, most of which need none.
    const auto focus_on = [this] { return focus_active(); };
    const auto annotation_kind = [this] { return is_annotation(); };

    switch (change) {
    case ItemParentHasChanged: {
        if (m_is_loading_registry)
            return QGraphicsObject::itemChange(change, value);
        CanvasObjectItem* parent = parent_canvas_item();
        // Kept when the item later leaves the page; only another page replaces it.
        if (parent && parent->is_pdf_page())
            m_last_parent_pdf = parent;
        if (registry()) {
            // A parent without an object id is stored like no parent at all.
            const QString pid = parent ? parent->object_id() : QString();
            registry()->store_parent(object_id(), pid.isEmpty() ? std::nullopt : std::optional<QString>(pid), this);
        }
        if (parent && parent->is_pdf_page())
            inherit_pdf_context(parent);
        break;
    }
    case ItemPositionChange: {
        // Only the item's own moves hold off stored geometry; a move applied from
        // a broadcast must not stop this copy from following the next one.
        if (!m_is_loading_registry)
            m_is_moving = true;
        const QPointF proposed = value.toPointF();
        // Qt moves the item to whatever is returned here, so returning pos() refuses the move.
        if (m_selection_frozen && !m_bypass_focus_lock)
            return pos();
        // In focus mode the focused item stays put. Others move only if they are annotations or
        // children of a focused map.
        if (!m_bypass_focus_lock && focus_on()) {
            if (is_focused_item())
                return pos();
            if (!annotation_kind() && !is_child_of_focused_map())
                return pos();
        }
        // Positions are in the parent's coordinates but snapping works in the scene's, so a child
        // is mapped out and back. With an unrotated, unscaled parent at (100, 100), a proposed
        // (12, 7) is (112, 107) in the scene; if that snaps to (110, 110), the child gets (10,
        // 10).
        if (!resizing && !m_bypass_focus_lock && !m_is_loading_registry && grid_system::is_snap_enabled(scene())) {
            if (QGraphicsItem* parent = parentItem())
                return parent->mapFromScene(grid_system::snap_point(scene(), parent->mapToScene(proposed)));
            return grid_system::snap_point(scene(), proposed);
        }
        return proposed;
    }
    case ItemTransformChange:
    case ItemScaleChange:
    case ItemRotationChange: {
        if (change == ItemRotationChange && !m_is_interacting && !m_is_loading_registry && registry())
            registry()->store_entries(object_id(), MetadataSection::Transform,
                                      QVariantMap{{QStringLiteral("rotation"), value.toDouble()}}, this);
        const bool focus = focus_on();
        // The bypass flag lifts the frozen case and the one for non-annotations, but not the one
        // for the focused item itself.
        const bool refuse = (m_selection_frozen && !m_bypass_focus_lock) || (focus && is_focused_item()) ||
            (focus && !annotation_kind() && !m_bypass_focus_lock);
        if (refuse) {
            // The current value has to go back in the type that belongs to the change, or Qt would
            // set a default one.
            if (change == ItemTransformChange)
                return QVariant::fromValue(transform());
            if (change == ItemScaleChange)
                return scale();
            return rotation();
        }
        break;
    }
    case ItemPositionHasChanged:
    case ItemTransformHasChanged:
    case ItemZValueHasChanged: {
        // Only marks it; copying on every step of a drag would be wasted, since container() does
        // it when asked.
        mark_container_stale();
        // Where it now stands (snapped, or held by focus) is stored, once
        // it stands there. A placement on another slide keeps its place in
        // its own row, saved with its moves: the object's row is where it
        // stands at home.
        if (change == ItemPositionHasChanged && !m_is_loading_registry && !m_is_interacting && registry() &&
            within_limit(pos()) && !placement_slide_id()) {
            const QString pid = parent_object_id();
            registry()->store_position(object_id(), pos(), pid.isEmpty() ? std::nullopt : std::optional<QString>(pid),
                                       this);
        }
        if (change == ItemPositionHasChanged && !m_is_deleting)
            emit position_changed(this, pos().x(), pos().y());
        if (!m_is_deleting)
            emit geometry_changed(this);
        // Changes that come from loading do not reach the page. A gesture or a draft waits for the
        // timer, anything else goes through sync_parent_pdf.
        if (!m_is_loading_registry) {
            if (m_is_interacting || m_is_draft)
                start_sync_timer();
            else
                sync_parent_pdf();
        }
        if (change == ItemPositionHasChanged && scene()) {
            // The extent follows the item's diagonal but is at least 600: a 300 by 400 item has
            // diagonal 500 and gets 1.5 * 500 + 200 = 950, a 30 by 40 one would get 275 and is
            // raised to 600.
            const QRectF r = sceneBoundingRect();
            const double d = std::hypot(r.width(), r.height());
            grid_system::update_drag_feedback(scene(), r.center(), std::max(600.0, 1.5 * d + 200));
        }
        // During a resize, position and z changes skip the refresh; a transform change makes it in
        // any case.
        if (change == ItemTransformHasChanged || !resizing)
            refresh_handles();
        break;
    }
    case ItemSelectedChange: {
        const bool becoming = value.toBool();
        const bool focus = focus_on();
        // Returning false refuses the selection. In focus mode only annotations and the focused
        // item can be selected, unless the bypass flag is set.
        if (focus && becoming && !annotation_kind() && !m_bypass_focus_lock && !is_focused_item())
            return false;
        // Deselecting thaws the item, except the focused one in focus mode, which stays frozen.
        if (!becoming && !(focus && is_focused_item()))
            m_selection_frozen = false;
        update_pen();
        update();
        // Gives up the keyboard as well, so keys no longer go to an item that is not selected.
        if (!becoming && hasFocus())
            clearFocus();
        update_handles();
        break;
    }
    case ItemSelectedHasChanged:
        // Repeated after the change, because isSelected() still gave the old answer in the branch
        // above.
        update_handles();
        break;
    default:
        break;
    }
    return QGraphicsObject::itemChange(change, value);
}

void CanvasObjectItem::set_interactive(bool interactive)
{
    for (QGraphicsItem* child : childItems()) {
        if (!child)
            break;
        // Children tagged as handles keep the mouse buttons they have.
        if (child->data(0).toString() == QLatin1String("handle"))
            continue;
        auto* canvas_child = qobject_cast<CanvasObjectItem*>(child->toGraphicsObject());
        const bool annotation_content = canvas_child &&
            (canvas_child->is_shape() || canvas_child->is_highlight() || canvas_child->is_text() ||
             canvas_child->is_annotation());
        // Annotation children stay clickable even when interaction is off; only the other children
        // lose their buttons.
        if (annotation_content || interactive)
            child->setAcceptedMouseButtons(Qt::LeftButton | Qt::MiddleButton);
        else
            child->setAcceptedMouseButtons(Qt::NoButton);
    }
}

void CanvasObjectItem::set_selection_frozen(bool frozen)
{
    if (frozen == m_selection_frozen)
        return;
    m_selection_frozen = frozen;
    // Thawing puts both flags back in case they were taken away while frozen. Freezing itself
    // clears neither here; the refusals in item_change do the holding.
    if (!frozen) {
        setFlag(ItemIsSelectable, true);
        setFlag(ItemIsFocusable, true);
    }
    update_handles_visibility();
    update();
}

void CanvasObjectItem::set_is_draft(bool draft)
{
    if (draft == m_is_draft)
        return;
    // paint() leaves out the frame and handles of a draft, and item_change sends its page syncs
    // through the timer.
    m_is_draft = draft;
    update_handles_visibility();
}

// Copies nothing yet: the first container() call reads the item, by which time its geometry can be
// complete.
void CanvasObjectItem::init_container() { mark_container_stale(); }
