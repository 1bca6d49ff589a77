/*
 * Keeps the annotation children of one PDF page item in step with the snapshot held in the pages
 * registry. Saving collects a record from each annotation child and stores the list under the
 * host's object id and slide; reloading gathers the children, takes back lost ones, applies or
 * re-creates from the records and then removes what has no record. The two directions exclude each
 * other through syncing and loading flags, which are mirrored on the host so that the engines of
 * other items showing the same page can see them. Saves can be delayed by a single-shot timer that
 * belongs to the host.
 */
#include "core/annotations/annotation_link_engine.h"

#include "core/annotations/annotation_manager.h"
#include "core/canvas/canvas_object_container.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/hierarchy.h"
#include "core/canvas/identity/id_registry.h"
#include "core/canvas/viewport/live_view.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/input/mouse_router.h"
#include "core/input/tool_handler.h"
#include "core/managers/clone_registry.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/models/metadata_sections.h"
#include "core/models/object_node.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/runtime/app_context.h"
#include "core/managers/hydrator.h"
#include "core/selection/selection_manager.h"
#include "core/undo/item_command_steps.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTimer>

#include <cmath>

namespace {

Logger& logger = get_logger("core.annotations.annotation_link_engine");

// Dynamic property on the host item that mirrors m_is_syncing; other_page_item_busy reads it from
// other page items, whose engines it does not reach directly.
const char* const HOST_SYNCING = "_is_syncing";

QString what_of(const std::exception& e) { return redact_text(QString::fromUtf8(e.what())); }

// Lowers what it raised, whichever way the scope is left.
template <class F>
struct OnExit
{
    F f;
    ~OnExit() { f(); }
};
// Lets the compiler deduce the lambda's type when an OnExit is built with braces.
template <class F>
OnExit(F) -> OnExit<F>;

// A property that was never set reads as false.
bool host_is_syncing(const QObject* host) { return host && host->property(HOST_SYNCING).toBool(); }

QVariantList pair(double a, double b) { return {a, b}; }

} // namespace

// Without a host no timer is made, which is why the timer is tested before each use.
AnnotationLinkEngine::AnnotationLinkEngine(CanvasObjectItem* host) : m_host(host)
{
    if (!host)
        return;
    // The host owns the timer. Starting it again while it runs begins the interval anew, so a
    // burst of changes ends in one timeout.
    auto* timer = new QTimer(host);
    timer->setSingleShot(true);
    timer->setInterval(DEBOUNCE_MS);
    timer->setObjectName(QStringLiteral("sync_debounce_timer"));
    // The timeout goes through the host rather than this engine, and with the host as context the
    // connection ends when the host is destroyed.
    QObject::connect(timer, &QTimer::timeout, host, [guard = QPointer<CanvasObjectItem>(host)] {
        if (guard)
            guard->sync_to_registry();
    });
    m_debounce = timer;
}

// The timer can outlive the engine because it is the host's child, so a pending timeout is
// cancelled here.
AnnotationLinkEngine::~AnnotationLinkEngine()
{
    if (m_debounce)
        m_debounce->stop();
}

// Can be null; save then gives up and reconcile works with an empty record list.
PDFPagesRegistry* AnnotationLinkEngine::pages() const { return context().pdf_pages_registry.data(); }

// Decides what enters a snapshot. Drafts are unfinished and items being deleted are on their way
// out, so neither is recorded.
bool AnnotationLinkEngine::is_annotation(const CanvasObjectItem* child)
{
    return child && child->container() && !child->object_id().isEmpty() && !child->is_pdf_page() &&
        !child->is_draft() && !child->is_being_deleted();
}

QVariantMap AnnotationLinkEngine::record_of(CanvasObjectItem& child)
{
    CanvasObjectContainer* c = child.container();
    if (!c)
        return {};
    // The container is refreshed from the item first, since the record is written from the
    // container.
    c->update_from_item(child);
    return c->to_dict();
}

// Gives a record without an absolute position one computed from its relative coordinates: rel_x
// 0.25 and rel_y 0.5 on a 600 x 800 reference become (150, 400). A missing or non-finite
// coordinate, or an empty reference, leaves the position out. A record that already has a position
// is returned unchanged.
QVariantMap AnnotationLinkEngine::normalised_record(const QVariantMap& record, const QSizeF& reference)
{
    if (record.contains(QStringLiteral("position")))
        return record;
    QVariantMap out = record;
    bool okx = false;
    bool oky = false;
    const double rx = record.value(QStringLiteral("rel_x")).toDouble(&okx);
    const double ry = record.value(QStringLiteral("rel_y")).toDouble(&oky);
    if (okx && oky && std::isfinite(rx) && std::isfinite(ry) && reference.width() > 0 && reference.height() > 0)
        out.insert(QStringLiteral("position"), pair(rx * reference.width(), ry * reference.height()));
    // No size: the stored object keeps its own.
    out.insert(QStringLiteral("size"), pair(-1, -1));
    return out;
}

// A name the hydrator knows is used as it is; others are matched by the words they contain,
// case-sensitively, and the first match wins. The order matters: "HighlightRect" must become a
// highlight box and not a rectangle, and "ArrowLine" an arrow and not a line. "BatesText" skips
// the text branch and becomes Bates; a name without a known word becomes a path.
QString AnnotationLinkEngine::rebuild_type(const QString& element_name, const Hydrator* types)
{
    if (!element_name.isEmpty() && types && types->has_type(element_name))
        return element_name;
    using K = kinds::ObjectKind;
    const auto has = [&](const char* word) { return element_name.contains(QLatin1String(word)); };
    if (has("Highlight"))
        return kinds::stored_type(K::HighlightBox);
    if (has("Rect") || has("Square") || has("Rectangle"))
        return kinds::stored_type(K::Rectangle);
    if (has("Arc"))
        return kinds::stored_type(K::Arc);
    if (has("Arrow"))
        return kinds::stored_type(K::Arrow);
    if (has("Line"))
        return kinds::stored_type(K::Line);
    if (has("Text") && !has("Bates"))
        return kinds::stored_type(K::TextBox);
    if (has("Bates"))
        return kinds::stored_type(K::Bates);
    return kinds::stored_type(K::Path);
}

// Without a router no gesture is assumed.
bool AnnotationLinkEngine::gesture_in_progress() const
{
    const MouseRouter* router = context().mouse_router.data();
    return router && router->is_dragging();
}

// True while the active tool is drawing an item that already hangs under this host; reload then
// stays away from the unfinished child.
bool AnnotationLinkEngine::tool_draws_on_host() const
{
    const MouseRouter* router = context().mouse_router.data();
    const ToolHandler* tool = router ? router->tool_handler(router->active_tool()) : nullptr;
    if (!tool || !tool->drawing)
        return false;
    const QGraphicsItem* current = tool->current_item();
    return current && current->parentItem() == m_host.data();
}

bool AnnotationLinkEngine::other_page_item_busy() const
{
    // The lookup by page id also returns this host and possibly items that are not pages, so both
    // are skipped.
    ObjectRegistry* objects = m_host->registry();
    for (QObject* other : objects ? objects->ids().find_all_by_id(m_host->pdf_page_id()) : QList<QObject*>()) {
        auto* page = qobject_cast<CanvasObjectItem*>(other);
        if (!page || page == m_host.data() || !page->is_pdf_page())
            continue;
        if (host_is_syncing(page) || page->is_loading_registry())
            return true;
    }
    return false;
}

// Sets the flags in the engine and on the host together. Save passes loading as false and leaves
// the loading flags alone. The engine's own flags change before the host is tested, so they are
// lowered even if the host has gone meanwhile.
void AnnotationLinkEngine::raise_flags(bool loading, bool on)
{
    m_is_syncing = on;
    if (loading)
        m_is_loading = on;
    if (!m_host)
        return;
    m_host->setProperty(HOST_SYNCING, on);
    if (loading)
        m_host->set_loading_registry(on);
}

// ---- save -----------------------------------------------------------------

bool AnnotationLinkEngine::save(bool debounced)
{
    // The return value is true only when records were handed to the registry; a save put off to
    // the timer returns false.
    CanvasObjectItem* host = m_host.data();
    if (!host || host->is_setting_up() || !host->is_attached())
        return false;
    // Tested before the busy flags, so a request made during a reload still starts the timer
    // instead of being dropped.
    if (debounced) {
        if (m_debounce)
            m_debounce->start();
        return false;
    }
    if (host->pdf_page_id().isEmpty() || m_is_syncing || m_is_loading)
        return false;
    if (gesture_in_progress()) {
        // Never a half-moved child; the state after the gesture is recorded.
        if (m_debounce)
            m_debounce->start();
        return false;
    }
    raise_flags(false, true);
    // Declared right after the flags go up, so each later return and a thrown exception lower them
    // again.
    const OnExit lower{[this] { raise_flags(false, false); }};
    try {
        QVariantList records;
        // Covers direct children only. An item that is no QGraphicsObject gives null here, which
        // is_annotation rejects.
        for (QGraphicsItem* raw : host->childItems()) {
            auto* child = qobject_cast<CanvasObjectItem*>(raw->toGraphicsObject());
            if (!is_annotation(child))
                continue;
            records.append(record_of(*child));
        }
        // Keyed by this item, not by the page it shows: two items of one page
        // keep their own snapshots.
        PDFPagesRegistry* registry = pages();
        // An empty record list is handed over too, so the removal of the last annotation reaches
        // the snapshot.
        if (!registry)
            return false;
        // An appearance on another slide keeps its snapshot under that slide.
        registry->save_annotations(host->object_id(), records, host->placement_slide_id());
        return true;
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("saving the annotations of %1 failed: %2").arg(host->object_id(), what_of(e)));
    }
    return false;
}

// ---- reload ---------------------------------------------------------------

bool AnnotationLinkEngine::reload(const QString& originator_id, const QString& slide_id)
{
    // The checks run before a flag is raised, so a refused reload changes nothing. Unlike a save
    // during a gesture, it is not rescheduled here.
    CanvasObjectItem* host = m_host.data();
    if (!host || host->is_setting_up())
        return false;
    MatrixSlideObjects* registry = MatrixSlideObjects::of(host);
    if (registry && registry->is_hydrating())
        return false;
    // The host that caused the change already shows it, so it does not reload its own snapshot.
    if (!originator_id.isEmpty() && originator_id == host->object_id())
        return false;
    if (m_is_syncing || m_is_loading || host->pdf_page_id().isEmpty())
        return false;
    if (tool_draws_on_host() || other_page_item_busy())
        return false;

    // With the loading flag up, save refuses to run, so a half-applied snapshot is not written
    // back over the stored one.
    raise_flags(true, true);
    const OnExit lower{[this] { raise_flags(true, false); }};
    try {
        QHash<QString, CanvasObjectItem*> existing = existing_children();
        // Must come before reconcile: create_child refuses an id that still has a live item, so a
        // lost child that was not adopted first would stay off the page.
        adopt_orphans(existing);
        const QSet<QString> active = reconcile(existing, slide_id);
        remove_stale(existing, active);
        if (SelectionManager* selection = context().selection_manager)
            selection->notify_items_changed();
        return true;
    } catch (const std::exception& e) {
        // What was handled keeps its new state; nothing stale was removed.
        logger.error(QStringLiteral("reloading the annotations of %1 failed: %2").arg(host->object_id(), what_of(e)));
    }
    return false;
}

// Wider than is_annotation: drafts and items being deleted are included, so a record with their id
// finds them instead of leading to a second item. Apply_record and remove_stale make their own
// exceptions. If two children share an id, the later one takes the entry.
QHash<QString, CanvasObjectItem*> AnnotationLinkEngine::existing_children() const
{
    QHash<QString, CanvasObjectItem*> out;
    for (QGraphicsItem* raw : m_host->childItems()) {
        auto* child = qobject_cast<CanvasObjectItem*>(raw->toGraphicsObject());
        if (child && child->container() && !child->object_id().isEmpty() && !child->is_pdf_page())
            out.insert(child->object_id(), child);
    }
    return out;
}

// Looks through the registry for live items that have lost their parent item although their stored
// parent is this host, and hangs them back under it. Those taken back are added to the map, so the
// following steps treat them like other children.
void AnnotationLinkEngine::adopt_orphans(QHash<QString, CanvasObjectItem*>& existing)
{
    MatrixSlideObjects* registry = MatrixSlideObjects::of(m_host.data());
    if (!registry)
        return;
    const QString host_id = m_host->object_id();
    const QStringList ids = registry->get_registry().ids();
    for (const QString& id : ids) {
        if (existing.contains(id))
            continue;
        const CloneList* clones = registry->get_controller(id);
        if (!clones)
            continue;
        for (const QPointer<CanvasObjectItem>& clone : *clones) {
            CanvasObjectItem* item = clone.data();
            // Only a lost child is a candidate: one without a parent item.
            if (!item || item == m_host.data() || item->parentItem() || item->is_interacting())
                continue;
            if (item->container() && item->container()->is_pdf_item())
                continue;
            const std::optional<QVariantMap> stored = registry->get_metadata(id);
            if (!stored)
                continue;
            // The hierarchy section of the stored metadata is asked first; the node below is a
            // fallback for when it names no parent.
            QString parent_id = metadata_sections::read(*stored, MetadataSection::Hierarchy)
                                    .value(QStringLiteral("parent_id"))
                                    .toString();
            // Rows written before the section carried it keep the parent in the node.
            if (parent_id.isEmpty())
                if (const NodePtr node = registry->get_node(id); node && node->parent_id)
                    parent_id = *node->parent_id;
            if (parent_id != host_id)
                continue;
            // Already stored with this parent: nothing is written back.
            if (!hierarchy::reparent_item(item, m_host.data(), nullptr, false))
                continue;
            // Keeps an adopted child above the page's own z level until a record sets its layer.
            if (item->zValue() < 1.0)
                item->setZValue(1.0);
            existing.insert(id, item);
            // One item per id is enough, since the map holds a single child for each.
            break;
        }
    }
}

// Applies the host's records to its children and returns the ids those records name; remove_stale
// spares children with these ids.
QSet<QString> AnnotationLinkEngine::reconcile(const QHash<QString, CanvasObjectItem*>& existing,
                                              const QString& slide_id)
{
    QSet<QString> active;
    PDFPagesRegistry* registry = pages();
    // Without a slide id the registry is asked with an empty optional rather than an empty string.
    const QVariantList records = registry
        ? registry->get_annotations(m_host->object_id(),
                                    slide_id.isEmpty() ? std::nullopt : std::optional<QString>(slide_id))
        : QVariantList();
    logger.debug(QStringLiteral("reloading %1 annotation records for %2").arg(records.size()).arg(m_host->object_id()));

    QGraphicsView* view = m_host->scene() ? live_view_rules::live_view(m_host->scene()) : nullptr;
    QPointer<QWidget> port = view ? view->viewport() : nullptr;
    // The earlier state is kept and restored, so updates a caller had already turned off stay off.
    // Painting is held back during the loop and one update is requested at the end.
    const bool was_enabled = port ? port->updatesEnabled() : true;
    if (port)
        port->setUpdatesEnabled(false);
    const OnExit restore{[port, was_enabled] {
        if (port) {
            port->setUpdatesEnabled(was_enabled);
            port->update();
        }
    }};

    const QSizeF reference = m_host->norm_reference_rect().size();
    AnnotationManager* annotations = context().annotation_manager.data();
    for (const QVariant& value : records) {
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap record = normalised_record(value.toMap(), reference);
        const QString id = record.value(QStringLiteral("object_id")).toString();
        if (id.isEmpty())
            continue;
        // Added before the child is looked up or created, so an id counts as active even when its
        // child cannot be built.
        active.insert(id);
        const CanvasObjectContainer container = CanvasObjectContainer::from_dict(record);
        CanvasObjectItem* child = existing.value(id);
        const bool created = !child;
        // Lets the end of the loop see whether applying the record changed the scale; a new child
        // is covered by the created flag instead.
        const double scale_before = child ? child->scale() : 0.0;
        if (child) {
            apply_record(*child, container, false);
        } else {
            child = create_child(record);
            if (!child)
                continue;
            apply_record(*child, container, true);
        }
        // Each setter stores the identity: only a real difference is written.
        if (child->pdf_book_id() != m_host->pdf_book_id())
            child->set_pdf_book_id(m_host->pdf_book_id());
        if (child->pdf_page_id() != m_host->pdf_page_id())
            child->set_pdf_page_id(m_host->pdf_page_id());
        if (child->pdf_page_num() != m_host->pdf_page_num())
            child->set_pdf_page_num(m_host->pdf_page_num());
        // The record's shown flag is the snapshot's: what shows now is what
        // the page's switches and the child's row say.
        if (annotations)
            annotations->set_item_visibility(child, annotations->resolve_visibility(child, -1));
        // A record without layer_info puts the child at z 0, including one that adopt_orphans had
        // raised to 1.
        const double z = container.properties.value(QStringLiteral("layer_info"), 0.0).toDouble();
        if (child->zValue() != z)
            child->setZValue(z);
        // An existing child's frame moves only with its scale.
        if (created || child->scale() != scale_before)
            child->update_handles();
    }
    return active;
}

// Builds the item for a record that has no child yet, or returns null when it must not or cannot
// be built; reconcile then goes on with the next record.
CanvasObjectItem* AnnotationLinkEngine::create_child(const QVariantMap& record)
{
    MatrixSlideObjects* registry = MatrixSlideObjects::of(m_host.data());
    const QString id = record.value(QStringLiteral("object_id")).toString();
    if (!registry || !m_types)
        return nullptr;
    // A missing child comes back only while its object is stored and not
    // live elsewhere: re-creating a deleted object would store it again, and
    // one shown elsewhere would appear twice.
    if (!registry->has_object(id))
        return nullptr;
    // List entries can be null once their item is gone, so a list by itself does not mean the
    // object is live.
    if (const CloneList* clones = registry->get_controller(id))
        for (const QPointer<CanvasObjectItem>& clone : *clones)
            if (clone)
                return nullptr;
    // Stored metadata takes precedence; the outline in the record is used only when the stored
    // object has no geometry section.
    QVariantMap metadata = registry->get_metadata(id).value_or(QVariantMap());
    if (!metadata_sections::contains(metadata, MetadataSection::Geometry))
        metadata_sections::put(metadata, MetadataSection::Geometry,
                               QVariantMap{{QStringLiteral("is_closed"), record.value(QStringLiteral("is_closed"))},
                                           {QStringLiteral("points"), record.value(QStringLiteral("points"))}});
    const QString type = rebuild_type(record.value(QStringLiteral("element_name")).toString(), m_types);
    // The record's id is passed on, so the next reload finds this child under the same id instead
    // of creating another.
    CanvasObjectItem* child = m_types->create_item(type, metadata, {}, m_host.data(), id, registry);
    if (!child)
        return nullptr;
    if (child->parentItem() != m_host.data())
        child->setParentItem(m_host.data());
    logger.debug(QStringLiteral("re-created %1 as %2 on %3").arg(id, type, m_host->object_id()));
    return child;
}

// Brings a child to the state in its record, with position and size only when with_geometry is
// set, which reconcile does for a child it has just created.
void AnnotationLinkEngine::apply_record(CanvasObjectItem& child, const CanvasObjectContainer& container,
                                        bool with_geometry)
{
    // A child the user is working on, or touched less than RECENT_TOUCH_S seconds ago, keeps its
    // state, since the snapshot may be older than that touch.
    if (child.is_interacting() || child.is_draft())
        return;
    if (item_command_steps::now_seconds() - child.last_interaction_time() < RECENT_TOUCH_S)
        return;
    // The earlier values are restored rather than cleared, so a caller that had already raised a
    // flag keeps it.
    const bool was_loading = child.is_loading_registry();
    const bool was_guarded = child.is_syncing_visibility();
    child.set_loading_registry(true);
    child.set_syncing_visibility(true);
    const OnExit restore{[&child, was_loading, was_guarded] {
        child.set_loading_registry(was_loading);
        child.set_syncing_visibility(was_guarded);
    }};
    if (with_geometry) {
        container.apply_to_item(child);
    } else {
        // An existing annotation's position and size belong to its stored
        // object, never to an older snapshot: the rest of the record is
        // applied without them (applying and putting them back would
        // rebuild every outline twice).
        child.set_visible(container.is_visible);
        child.setScale(container.scale);
        child.setZValue(container.layer_info());
        // A missing or unreadable colour gives an invalid QColor, and the child then keeps the
        // colour it has. A child without a custom colour differs from any valid one, so it takes
        // the record's.
        const QColor brush(container.properties.value(QStringLiteral("saved_brush_color")).toString());
        if (brush.isValid() && child.custom_brush_color() != std::optional<QColor>(brush))
            child.set_custom_brush_color(brush);
        const QColor pen(container.properties.value(QStringLiteral("saved_pen_color")).toString());
        if (pen.isValid() && child.custom_pen_color() != std::optional<QColor>(pen))
            child.set_custom_pen_color(pen);
    }
    // The child keeps its own container: a path item's hands its live
    // outline over, which a copied record would freeze.
}

// Removes children that no record names, but only those the registry does not know either: a child
// that is stored or listed as a live clone stays even without a record.
void AnnotationLinkEngine::remove_stale(const QHash<QString, CanvasObjectItem*>& existing, const QSet<QString>& active)
{
    QList<CanvasObjectItem*> stale;
    for (auto it = existing.cbegin(); it != existing.cend(); ++it)
        if (!active.contains(it.key()) && it.value() && !it.value()->is_being_deleted() && !it.value()->is_draft())
            stale.append(it.value());
    if (stale.isEmpty())
        return;
    SelectionManager* selection = context().selection_manager;
    // With several removals the selection's signals are held back; reload calls
    // notify_items_changed once afterwards. A single removal signals as usual.
    const bool block = selection && stale.size() > 1;
    const bool was_blocked = block ? selection->blockSignals(true) : false;
    const OnExit unblock{[selection, block, was_blocked] {
        if (block && selection)
            selection->blockSignals(was_blocked);
    }};
    MatrixSlideObjects* registry = MatrixSlideObjects::of(m_host.data());
    for (CanvasObjectItem* child : stale) {
        const QString id = child->object_id();
        bool known = false;
        // Either being among the id's clones or having a stored object is enough to keep the
        // child.
        if (registry) {
            if (const CloneList* clones = registry->get_controller(id))
                for (const QPointer<CanvasObjectItem>& clone : *clones)
                    known = known || clone.data() == child;
            known = known || registry->has_object(id);
        }
        if (known)
            continue;
        // The selection lets go of the child while it is still whole, so it is not left holding a
        // deleted item.
        if (selection)
            selection->unregister_item(child);
        if (QGraphicsScene* scene = child->scene())
            scene->removeItem(child);
        // Taking the item out of the scene passes its ownership to this code; deletion waits for
        // the event loop, so pointers still in use on the call stack stay valid until then.
        child->deleteLater();
    }
}
