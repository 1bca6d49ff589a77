/*
 * Keeps the shown slide's live copies by object id, their z-order and their selection, and carries
 * changes between them, the case document and listeners. Registration applies a stored row to an
 * item, or makes the first row when there is none. Unregistering drops one copy, hands the
 * object's home to a placement, or removes the object altogether. Writes go through request
 * functions that may be unset, where a fallback or a plain no-op applies, and are announced under
 * the originator that asked. Visuals are throttled, and registrations made within a
 * RegistrationBatch are announced together.
 */
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/translation.h"
#include "core/models/metadata_sections.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/display_label.h"
#include "core/canvas/identity/id_manager.h"
#include "core/canvas/identity/id_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/canvas/node_update_hub.h"
#include "core/managers/display_label_registry.h"
#include "core/managers/registry_interaction_delegate.h"
#include "core/managers/z_order_manager.h"
#include "core/models/object_kinds.h"
#include "core/models/object_row_store.h"
#include "core/registries/task_registry.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"

#include <QGraphicsScene>
#include <QGuiApplication>
#include <QScopeGuard>

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

static Logger& logger = get_logger(QStringLiteral("core.managers.matrix_slide_objects"));

namespace {

// The least time between two rounds of visuals_changed; announce_visuals queues what comes sooner.
constexpr qint64 VISUALS_INTERVAL_MS = 16;

// "stage_canvas", NULL and the empty text all mean: no parent.
std::optional<QString> normalised_parent(const std::optional<QString>& parent)
{
    if (!parent || parent->isEmpty() || *parent == STAGE_CANVAS_ID)
        return std::nullopt;
    return parent;
}

QVariant optional_to_variant(const std::optional<QString>& value) { return value ? QVariant(*value) : QVariant(); }

QString caller(const CallSite& where)
{
    return QStringLiteral("%1:%2").arg(QString::fromLatin1(where.function_name())).arg(where.line());
}

// Restores the previous originator when the announcement ends, also on a throw.
class OriginatorScope
{
public:
    // m_previous takes its copy in the initialiser list, before the body overwrites the field, so
    // nested scopes unwind to the outer originator. Both are guarded pointers: an originator
    // deleted during an announcement is restored as null and not as a dangling address.
    OriginatorScope(QPointer<QObject>& field, QObject* originator) : m_field(field), m_previous(field)
    {
        m_field = originator;
    }
    ~OriginatorScope() { m_field = m_previous; }
    OriginatorScope(const OriginatorScope&) = delete;
    OriginatorScope& operator=(const OriginatorScope&) = delete;

private:
    QPointer<QObject>& m_field;
    QPointer<QObject> m_previous;
};

} // namespace

// The label registry is built on *m_ids, so m_ids has to be initialised first. Members are
// initialised in the order of their declaration, whatever the order of this list, and the class
// must keep them that way.
MatrixSlideObjects::MatrixSlideObjects(QObject* parent)
    : QObject(parent),
      m_ids(std::make_unique<IDRegistry>()),
      m_labels(std::make_unique<DisplayLabelRegistry>(*m_ids)),
      m_registry_map(std::make_shared<CloneRegistry>()),
      m_z_stack(std::make_shared<ZStack>())
{
    // Registered by name so that the type can also travel through queued signal connections.
    qRegisterMetaType<NodePtr>("NodePtr");
    m_clock.start();
    connect(&selection, &RegistrySelection::changed, this, &MatrixSlideObjects::selection_changed);
    m_visuals_timer.setParent(this);
    m_visuals_timer.setSingleShot(true);
    // An exception must not leave a slot and pass into Qt's event loop, so it ends here in the
    // log.
    connect(&m_visuals_timer, &QTimer::timeout, this, [this]() {
        try {
            flush_visuals();
        } catch (const std::exception& e) {
            logger.error(QStringLiteral("sending visuals failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        }
    });
    m_z_order = std::make_unique<ZOrderManager>(this);
}

MatrixSlideObjects::~MatrixSlideObjects() = default;

// Gives nullptr for no item, for an item without a registry, and for one whose registry is of
// another class, so callers have a single case to test.
MatrixSlideObjects* MatrixSlideObjects::of(const CanvasObjectItem* item)
{
    return item ? dynamic_cast<MatrixSlideObjects*>(item->registry()) : nullptr;
}

NodeUpdateHub& MatrixSlideObjects::node_hub()
{
    // Made when the first item follows, so listeners wired before any item
    // exists hear each broadcast before the items do.
    if (!m_hub) {
        m_hub = new NodeUpdateHub(this);
        connect(this, &MatrixSlideObjects::node_updated, m_hub, &NodeUpdateHub::dispatch);
        connect(this, &MatrixSlideObjects::object_removed, m_hub, &NodeUpdateHub::dispatch_removed);
        connect(this, &MatrixSlideObjects::selection_changed, m_hub, &NodeUpdateHub::dispatch_selection);
        connect(this, &MatrixSlideObjects::global_interaction_state_changed, m_hub,
                &NodeUpdateHub::dispatch_interaction_state);
    }
    return *m_hub;
}

// The task registry may be set long after construction, so each follow tries to wire the relay;
// once it is wired, the call returns at once.
void MatrixSlideObjects::follow(const QString& object_id, CanvasObjectItem* item)
{
    relay_task_progress();
    node_hub().add(object_id, item);
}

void MatrixSlideObjects::unfollow(const QString& object_id, CanvasObjectItem* item)
{
    // No hub means that nothing was ever followed, and none is made merely to remove from it.
    if (m_hub)
        m_hub->remove(object_id, item);
}

void MatrixSlideObjects::set_task_registry(TaskRegistry* tasks) { m_tasks = tasks; }

void MatrixSlideObjects::relay_task_progress()
{
    // One connection hands a task's progress to the live items of its
    // object: one per item made every progress tick visit every object.
    TaskRegistry* tasks = m_tasks;
    if (!tasks || m_progress_source == tasks)
        return;
    m_progress_source = tasks;
    connect(tasks, &TaskRegistry::task_progress_updated, this,
            [this](const QString& task_id, double value, const QString& name) {
                // The object's id is what follows the first colon of the task id: "load:abc" gives
                // "abc", "a:b:c" gives "b:c", and an id without a colon is used whole. An id that
                // ends at its first colon names no object and is ignored.
                const qsizetype colon = task_id.indexOf(QLatin1Char(':'));
                const QString identity = colon >= 0 ? task_id.mid(colon + 1) : task_id;
                if (identity.isEmpty())
                    return;
                for (QObject* live : m_ids->find_all_by_id(identity))
                    if (auto* item = qobject_cast<CanvasObjectItem*>(live))
                        item->on_task_progress(task_id, value, name);
            });
}

void MatrixSlideObjects::set_current_slide_provider(SlideProvider provider) { m_current_slide = std::move(provider); }

void MatrixSlideObjects::set_slide_order(SlideOrder order) { m_slide_order = std::move(order); }

// The manager is held by a plain pointer, and the guard is a QObject whose life stands for the
// manager's. Whether a guard was given is remembered apart, because a null guard alone could mean
// either none given or one destroyed since. Without a guard the caller must see to it that the
// manager outlives its use here.
void MatrixSlideObjects::set_interaction_manager(RegistryInteractionDelegate* manager, QObject* guard)
{
    m_interaction = manager;
    m_interaction_guarded = guard != nullptr;
    m_interaction_guard = guard;
}

RegistryInteractionDelegate* MatrixSlideObjects::interaction_manager() const
{
    // A guard was given and has been destroyed, so the raw pointer may dangle and is not handed
    // out.
    if (m_interaction_guarded && m_interaction_guard.isNull())
        return nullptr;
    return m_interaction;
}

void MatrixSlideObjects::set_hydrator(Hydrator hydrator) { m_hydrator = std::move(hydrator); }

// No provider, a provider that throws, no slide and an empty slide id all come out as nullopt, so
// callers never see an empty id.
std::optional<QString> MatrixSlideObjects::current_slide_id() const
{
    if (!m_current_slide)
        return std::nullopt;
    try {
        const auto slide = m_current_slide();
        if (slide && !slide->isEmpty())
            return slide;
    } catch (...) {
        logger.debug(QStringLiteral("current slide lookup failed"));
    }
    return std::nullopt;
}

// ---- announcements --------------------------------------------------------

void MatrixSlideObjects::emit_node_updated(const NodePtr& node)
{
    if (!node)
        return;
    // An announcement without an originator of its own must not pass for one made by the item of
    // an outer scope. The outer originator is back when the signal returns.
    OriginatorScope scope(m_originator, nullptr);
    emit node_updated(node);
}

void MatrixSlideObjects::emit_z_stack_changed(const QStringList& stack) { emit z_stack_changed(stack); }

void MatrixSlideObjects::emit_global_interaction_state_changed() { emit global_interaction_state_changed(); }

// Only ids are queued, so several changes of one object within the interval collapse into one
// signal that carries its latest state. With the last round sent at 100 ms, a call at 110 is
// queued and starts the timer with 6 ms left; a call at 120 with nothing in between is sent at
// once.
void MatrixSlideObjects::announce_visuals(const QString& object_id, const NodePtr& node)
{
    const qint64 now = m_clock.elapsed();
    if (m_last_emit_ms && now - *m_last_emit_ms < VISUALS_INTERVAL_MS) {
        // Too soon: the latest state goes out when the interval has passed.
        if (!m_pending_visuals.contains(object_id))
            m_pending_visuals.append(object_id);
        if (!m_visuals_timer.isActive())
            m_visuals_timer.start(int(VISUALS_INTERVAL_MS - (now - *m_last_emit_ms)));
        return;
    }
    m_last_emit_ms = now;
    // The current state goes out right now, so an entry still queued for this object would only
    // repeat it.
    m_pending_visuals.removeOne(object_id);
    emit visuals_changed(object_id, node ? node->visuals() : QVariantMap{});
}

void MatrixSlideObjects::flush_visuals()
{
    if (m_is_batch_updating)
        return; // the batch's end sends what is still pending
    // The queue is emptied before anything is sent. A listener that changes visuals again then
    // queues into a fresh list and does not disturb this loop.
    const QStringList pending = std::exchange(m_pending_visuals, {});
    if (pending.isEmpty())
        return;
    m_last_emit_ms = m_clock.elapsed();
    for (const QString& id : pending) {
        // Read at the time of sending and not when the id was queued. An object that has gone in
        // the meantime is announced with an empty map.
        const NodePtr node = get_node(id);
        emit visuals_changed(id, node ? node->visuals() : QVariantMap{});
    }
}

// ---- registration ----------------------------------------------------------

namespace {

// A kept stored z-index not read yet, and one read as absent.
constexpr qsizetype UNREAD_Z = std::numeric_limits<qsizetype>::min();
// Kept apart from UNREAD_Z so that an entry known to have no z-index is not looked up a second
// time.
constexpr qsizetype ABSENT_Z = UNREAD_Z + 1;

} // namespace

void MatrixSlideObjects::reserve_more(qsizetype count)
{
    if (count <= 0)
        return;
    m_registry_map->reserve(m_registry_map->size() + count);
    if (const qsizetype wanted = m_z_stack->members.size() + count; m_z_stack->members.capacity() < wanted)
        m_z_stack->members.reserve(wanted);
    m_z_stack->order.reserve(m_z_stack->order.size() + count);
}

// m_stack_z runs parallel to the order list, one kept z-index per id at the same position.
// Whatever is inserted into one here must go into the other at the same place, or later
// comparisons would read the z-index of a neighbour.
void MatrixSlideObjects::place_in_z_stack(const QString& object_id, const std::optional<QVariantMap>& row)
{
    QStringList& stack = m_z_stack->order;
    m_z_stack->members.insert(object_id);
    // While a slide hydrates no stored z-index changes, so each entry's is
    // read once per hydration, kept beside the stack; outside one they are
    // read again. A stack changed elsewhere drops what was kept.
    if (m_stack_z.size() != size_t(stack.size()) || (!m_is_hydrating && m_stack_z_kept)) {
        m_stack_z.assign(size_t(stack.size()), UNREAD_Z);
        m_stack_z_kept = false;
    }
    // An empty stack is sorted by nature, so the quick path is open again. It closes as soon as an
    // entry without a stored z-index comes in.
    if (stack.isEmpty())
        m_hydration_sorted = true;
    // Without a row there is no z-index to compare, so the object goes to the end, as the last in
    // the order.
    if (!row) {
        stack.append(object_id);
        m_stack_z.push_back(UNREAD_Z);
        m_hydration_sorted = false;
        return;
    }
    const QVariant stored = row->value(QStringLiteral("z_index"));
    const bool has_z = stored.isValid() && !stored.isNull();
    // An object whose row has no z-index is treated as if it had the next free index, the current
    // size of the stack.
    const qsizetype z = has_z ? stored.toLongLong() : stack.size();
    ObjectRowReader* rows = m_ids->rows();
    // Looks an entry's z-index up only when a comparison needs it and keeps the answer while a
    // slide hydrates. The reference into m_stack_z holds only until the next insertion, which may
    // move the vector's storage.
    const auto stored_z = [&](qsizetype i) -> std::optional<qsizetype> {
        qsizetype& kept = m_stack_z[size_t(i)];
        if (kept != UNREAD_Z)
            return kept == ABSENT_Z ? std::nullopt : std::optional<qsizetype>(kept);
        std::optional<qsizetype> value;
        if (rows) {
            if (const auto entry = rows->get_object(stack.at(i))) {
                const QVariant v = entry->value(QStringLiteral("z_index"));
                if (v.isValid() && !v.isNull())
                    value = v.toLongLong();
            }
        }
        if (m_is_hydrating) {
            kept = value.value_or(ABSENT_Z);
            m_stack_z_kept = true;
        }
        return value;
    };
    // Outside a hydration the new slot is marked unread even though z is known, since the stored
    // value may change before the next call.
    const auto insert_at = [&](qsizetype i) {
        stack.insert(i, object_id);
        m_stack_z.insert(m_stack_z.begin() + i, !m_is_hydrating ? UNREAD_Z : has_z ? z : ABSENT_Z);
        m_stack_z_kept = m_stack_z_kept || m_is_hydrating;
    };
    if (m_is_hydrating) {
        // Rows arrive in z order: an entry goes at the end, or at the first
        // entry of a stored z not below its own (the scan's answer on a
        // sorted stack).
        if (m_hydration_sorted && has_z) {
            // An entry without a z-index ranks as -1 here, below every z-index of 0 or more. With
            // rows arriving in z order this one comparison with the last entry is usually enough.
            if (stack.isEmpty() || stored_z(stack.size() - 1).value_or(-1) < z) {
                insert_at(stack.size());
                return;
            }
            // A binary search for the first entry that is not below z, so a tie goes in front of
            // its equals. With stored values 1, 4, 4, 7 and a new 4, mid runs through 2, 1 and 0,
            // and low ends at 1, just before the first 4.
            qsizetype low = 0;
            qsizetype high = stack.size();
            while (low < high) {
                const qsizetype mid = low + (high - low) / 2;
                if (stored_z(mid).value_or(-1) < z)
                    low = mid + 1;
                else
                    high = mid;
            }
            insert_at(low);
            return;
        }
        m_hydration_sorted = false;
    }
    // Here an entry without a z-index counts as its own position, not as -1. With stored values 0,
    // absent, 1, 5 and a new 3, the entries compare as 0, 1, 1, 5, and the new id goes in at index
    // 3, before the 5.
    for (qsizetype i = 0; i < stack.size(); ++i) {
        if (stored_z(i).value_or(i) >= z) {
            insert_at(i);
            return;
        }
    }
    insert_at(stack.size());
}

// Runs in a fixed order: the z-stack entry first, because initialize_metadata reads the index from
// it, then the clone list, then the stored or newly made state, and last the announcement, so that
// listeners meet an item already filled in. Returns the object's metadata, empty when no node
// could be made. The applied flag becomes true only when stored state reached the item without an
// exception.
QVariantMap MatrixSlideObjects::register_clone(const QString& object_id, CanvasObjectItem* raw_item, bool* applied)
{
    if (applied)
        *applied = false;
    QPointer<CanvasObjectItem> item(raw_item);
    ObjectRowReader* rows = m_ids->rows();
    // Read once and used twice, for the place in the z-stack and for the node below.
    const std::optional<QVariantMap> row = rows ? rows->get_object(object_id) : std::nullopt;

    if (!m_z_stack->contains(object_id))
        place_in_z_stack(object_id, row);

    CloneList& clones = m_registry_map->list(object_id);
    bool new_clone = false;
    // Registering the same item again is allowed: it takes the stored state once more but is
    // neither listed nor announced a second time.
    if (item && !clones.contains(item)) {
        clones.append(item);
        new_clone = true;
        // Formatted only when written: ten thousand lines a large slide.
        if (logger.is_enabled_for(Logger::Level::Debug))
            logger.debug(QStringLiteral("Registered clone for %1 (Total: %2)").arg(object_id).arg(clones.size()));
    }

    // No row, or a row that yields no node, sends the object down the path of a new one.
    NodePtr node = row ? m_ids->node_of_row(object_id, *row) : nullptr;
    if (!node) {
        const auto slide = current_slide_id();
        node = initialize_metadata(object_id, item, slide);
        if (node) {
            if (slide) {
                // The first row written by initialize_metadata has no slide column, so the slide
                // is added in a second write. That row may be absent if its insert failed or no
                // case is open, and then there is nothing to add to.
                if (has_object(object_id)) {
                    const StoreWrite result = store_row(object_id, {{QStringLiteral("slide_id"), *slide}});
                    if (!result.ok())
                        logger.error(QStringLiteral("Error writing slide_id for %1: %2")
                                         .arg(object_id, redact_text(result.error)));
                    else
                        logger.debug(QStringLiteral("Wrote slide_id=%1 for %2 (type=%3)")
                                         .arg(*slide, object_id, node->object_type));
                }
            } else {
                logger.warning(QStringLiteral("%1 has no slide id and will not persist across a reopen of the case")
                                   .arg(object_id));
            }
        }
    } else {
        if (item) {
            try {
                item->sync_from_matrix(node->metadata_map());
                if (applied)
                    *applied = true;
            } catch (const std::exception& e) {
                logger.error(QStringLiteral("applying stored state to %1 failed: %2")
                                 .arg(object_id, redact_text(QString::fromUtf8(e.what()))));
            }
        }
        if (item) {
            const QString live = item->parent_object_id();
            const auto live_parent = normalised_parent(live.isEmpty() ? std::nullopt : std::optional<QString>(live));
            // The live item has the say about its parent: where it differs from the stored one,
            // the row is changed to match. Both sides are normalised first, so a null parent and
            // "stage_canvas" do not count as a difference.
            if (live_parent != normalised_parent(node->parent_id)) {
                if (store_node(object_id, {{QStringLiteral("parent_id"), optional_to_variant(live_parent)}})) {
                    // Changed on a clone, because the node read before may be in use elsewhere.
                    auto changed = node->clone();
                    changed->parent_id = live_parent;
                    node = changed;
                    emit_node_updated(node);
                }
            }
        }
    }

    if (new_clone && item) {
        // Within a batch the item is noted through a guarded pointer, so one that is deleted
        // before the batch ends simply drops out of the announcement.
        if (m_registration_batches > 0)
            m_batched.append({object_id, item});
        else
            emit object_registered(object_id, item);
    }
    return node ? node->metadata_map() : QVariantMap{};
}

// Batches nest by a counter, and only the end of the outermost one announces. A null registry is
// accepted and makes the batch do nothing.
MatrixSlideObjects::RegistrationBatch::RegistrationBatch(MatrixSlideObjects* registry) : m_registry(registry)
{
    if (registry)
        ++registry->m_registration_batches;
}

MatrixSlideObjects::RegistrationBatch::~RegistrationBatch()
{
    if (!m_registry)
        return;
    if (--m_registry->m_registration_batches == 0)
        m_registry->announce_batched();
}

void MatrixSlideObjects::announce_batched()
{
    if (m_batched.isEmpty())
        return;
    Registrations batch;
    batch.reserve(m_batched.size());
    for (const auto& [object_id, item] : std::as_const(m_batched))
        if (item)
            batch.append({object_id, item.data()});
    // Cleared before the signal goes out: a listener that removes an object comes back into this
    // method, and would otherwise announce the same registrations again.
    m_batched.clear();
    if (!batch.isEmpty())
        emit objects_registered(batch);
}

void MatrixSlideObjects::detach_item(CanvasObjectItem* item)
{
    if (!item)
        return;
    item->disconnect_signals();
    if (QGraphicsScene* scene = item->scene()) {
        // Leaving the scene drops the Qt parent too; that is no re-parenting
        // of the object, whose row keeps its parent.
        const bool was = item->is_reparenting();
        // The earlier value of the flag is put back afterwards, not a plain false, as this may be
        // called in the middle of a re-parenting.
        item->set_reparenting(true);
        // removeItem hands ownership of the item to the caller, and nothing in this method deletes
        // it.
        scene->removeItem(item);
        item->set_reparenting(was);
    }
}

// Clears the id from the shown slide only: no row is touched and nothing is announced here. Parked
// slides keep their own lists, which remove_node_globally goes through itself.
void MatrixSlideObjects::forget_active(const QString& object_id)
{
    m_registry_map->remove(object_id);
    selection.drop(object_id);
    m_z_stack->removeAll(object_id);
}

bool MatrixSlideObjects::remove_placement_item(const QString& object_id, CanvasObjectItem* item)
{
    // The item must have a placement slide, since the optional is read without a test;
    // unregister_object checks this before it calls.
    const QString slide = *item->placement_slide_id();
    if (m_document_requests.drop_placement) {
        // Asked before the live side is touched, so a refused write leaves the copy on its slide,
        // still registered. Without this request function only the live copy goes.
        const StoreWrite result = m_document_requests.drop_placement(object_id, slide);
        if (!result.ok()) {
            logger.error(
                QStringLiteral("could not remove the placement of %1: %2").arg(object_id, redact_text(result.error)));
            return false;
        }
    }
    CloneList& clones = m_registry_map->list(object_id);
    if (clones.removeAll(item) > 0)
        emit clone_removed(object_id, item);
    detach_item(item);
    logger.debug(QStringLiteral("Removed placement of %1 from slide %2").arg(object_id, slide));
    return true;
}

// The item decides what goes: none means the whole object, a copy shown on another slide means
// just that placement, and an ordinary copy goes alone unless it is the last one. Then a placement
// inherits the home, or the object is removed if there is none. An id that is not registered
// counts as success.
bool MatrixSlideObjects::unregister_object(const QString& object_id, CanvasObjectItem* item)
{
    // Registrations still held back go out first, so that no listener hears of a removal before
    // the arrival it belongs to.
    announce_batched();
    if (!m_registry_map->contains(object_id))
        return true;
    if (item && item->placement_slide_id())
        return remove_placement_item(object_id, item);
    if (!item)
        return remove_node_globally(object_id);

    CloneList& clones = m_registry_map->list(object_id);
    // Dead entries are dropped before counting; a leftover null pointer would make the last live
    // copy look like one of two, and no home would be handed over.
    clones.removeIf([](const QPointer<CanvasObjectItem>& p) { return p.isNull(); });
    const bool member = clones.contains(item);
    // An item that is not in the list does not count as the last one while other copies remain.
    const bool last = clones.isEmpty() || (member && clones.size() == 1);

    // A lost master hands its home to a placement. The writes go first so a
    // refused write leaves everything as it was.
    std::optional<PlacementHandover> handover;
    ObjectRowReader* rows = m_ids->rows();
    if (last && rows && m_document_requests.store_home) {
        QList<QVariantMap> placements = rows->get_placements_for_object(object_id);
        if (!placements.isEmpty()) {
            // Defined order: the deck order when known, else the slide id.
            std::stable_sort(placements.begin(), placements.end(), [this](const QVariantMap& a, const QVariantMap& b) {
                const QString sa = a.value(QStringLiteral("slide_id")).toString();
                const QString sb = b.value(QStringLiteral("slide_id")).toString();
                const auto oa = m_slide_order ? m_slide_order(sa) : std::nullopt;
                const auto ob = m_slide_order ? m_slide_order(sb) : std::nullopt;
                // Slides with a known deck position come before those without, and equal or
                // unknown positions fall back to the slide id. Positions 3, unknown and 1 sort as
                // 1, 3, unknown, so the home goes to the slide at 1.
                if (oa.has_value() != ob.has_value())
                    return oa.has_value();
                if (oa && ob && *oa != *ob)
                    return *oa < *ob;
                return sa < sb;
            });
            const QVariantMap first = placements.first();
            const QString new_home = first.value(QStringLiteral("slide_id")).toString();
            const auto master = rows->get_object(object_id);
            std::optional<QString> previous;
            if (master) {
                // A null slide_id leaves the previous home unset, and undo_placement_handover
                // writes it back as null.
                const QVariant v = master->value(QStringLiteral("slide_id"));
                if (v.isValid() && !v.isNull())
                    previous = v.toString();
            }
            // One transaction: a refused write leaves the home and the placement as they were.
            const StoreWrite result = m_document_requests.store_home(object_id, new_home, new_home, {});
            m_ids->row_written(object_id);
            if (!result.ok()) {
                logger.error(QStringLiteral("could not hand %1 over to a placement: %2")
                                 .arg(object_id, redact_text(result.error)));
                return false;
            }
            handover = PlacementHandover{object_id, previous, new_home, first};
        }
    }

    if (member) {
        // Taken again: the writes above may have changed the registry.
        m_registry_map->list(object_id).removeAll(item);
        emit clone_removed(object_id, item);
    }
    if (clones.isEmpty()) {
        if (handover) {
            // The record holds the old home and the full placement row, which is what
            // undo_placement_handover needs to reverse this step. object_removed is not sent,
            // because the object lives on under its new home and only leaves this slide.
            m_handovers.insert(object_id, *handover);
            forget_active(object_id);
            detach_item(item);
            logger.debug(
                QStringLiteral("Promoted placement on %1 to master for %2").arg(handover->new_home, object_id));
            return true;
        }
        return remove_node_globally(object_id);
    }
    logger.debug(QStringLiteral("Unregistered clone for %1 (%2 left)").arg(object_id).arg(clones.size()));
    return true;
}

std::optional<MatrixSlideObjects::PlacementHandover> MatrixSlideObjects::placement_handover(
    const QString& object_id) const
{
    const auto it = m_handovers.constFind(object_id);
    if (it == m_handovers.constEnd())
        return std::nullopt;
    return *it;
}

bool MatrixSlideObjects::undo_placement_handover(const QString& object_id)
{
    const auto it = m_handovers.constFind(object_id);
    if (it == m_handovers.constEnd())
        return false;
    const PlacementHandover handover = *it;
    if (!m_document_requests.store_home)
        return false;
    // The remembered row is cut down to the columns that may be written for a placement. The slide
    // is then set from the record, so it is there whether or not the filter lets that column
    // through.
    QVariantMap given = filter_columns(handover.placement_row, PLACEMENT_WRITABLE_COLUMNS);
    given.insert(QStringLiteral("slide_id"), handover.new_home);
    const StoreWrite result = m_document_requests.store_home(object_id, optional_to_variant(handover.previous_home), {},
                                                             given);
    m_ids->row_written(object_id);
    if (!result.ok()) {
        logger.error(
            QStringLiteral("could not restore the placement of %1: %2").arg(object_id, redact_text(result.error)));
        return false;
    }
    // Forgotten only once the write has gone through, so a refused undo can be tried again.
    m_handovers.remove(object_id);
    return true;
}

// With an originator, every other live copy is unregistered and the item argument is not looked
// at; without one, or for an id that is not registered, just the item goes.
bool MatrixSlideObjects::unregister_clone(const QString& object_id, CanvasObjectItem* item,
                                          CanvasObjectItem* originator)
{
    if (originator && m_registry_map->contains(object_id)) {
        bool ok = true;
        // A copy is walked because each call to unregister_object changes the list it came from.
        const CloneList copy = *m_registry_map->find(object_id);
        for (const QPointer<CanvasObjectItem>& clone : copy) {
            if (clone.isNull() || clone.data() == originator)
                continue;
            // The call stands to the left of the &&, so one refused removal does not keep the
            // other copies from being tried.
            ok = unregister_object(object_id, clone) && ok;
        }
        return ok;
    }
    return unregister_object(object_id, item);
}

bool MatrixSlideObjects::remove_node_globally(const QString& object_id)
{
    announce_batched();
    // Announced first, while the clone lists and the row are still there, so
    // every listener (the items leaving their scenes, the panels) can still
    // read what it is letting go of.
    emit object_removed(object_id);
    forget_active(object_id);
    bool ok = true;
    if (m_document_requests.drop_object) {
        const StoreWrite result = m_document_requests.drop_object(object_id);
        m_ids->row_written(object_id);
        if (!result.ok()) {
            // The row stays in the file; the object comes back on the next load.
            logger.error(QStringLiteral("could not delete %1: %2").arg(object_id, redact_text(result.error)));
            ok = false;
        }
    }
    // Each parked slide has a registry and a z-stack of its own. Without this step, a slide
    // brought back later would still list the removed object.
    parking.for_each([&object_id](const SlideParking::Record& record) {
        record.registry->remove(object_id);
        record.z_stack->removeAll(object_id);
    });
    m_handovers.remove(object_id);
    logger.debug(QStringLiteral("Global removal of %1").arg(object_id));
    return ok;
}

// ---- writes ----------------------------------------------------------------

StoreWrite MatrixSlideObjects::store_row(const QString& object_id, const QVariantMap& columns)
{
    // Values the held row already has need no request, so repeated saves of an object that has not
    // changed end here.
    if (m_ids->held_row_holds(object_id, columns))
        return {};
    if (!m_document_requests.store_row)
        return {StoreWrite::Status::NoCase, {}};
    const StoreWrite result = m_document_requests.store_row(object_id, columns);
    // A failed write may still have changed the row: forgotten either way.
    if (result.status != StoreWrite::Status::Unchanged)
        m_ids->row_written(object_id);
    return result;
}

bool MatrixSlideObjects::store_node(const QString& object_id, const QVariantMap& columns)
{
    const StoreWrite result = store_row(object_id, columns);
    if (!result.ok()) {
        logger.error(QStringLiteral("could not update the row of %1: %2").arg(object_id, redact_text(result.error)));
        return false;
    }
    // With no case open nothing was stored, so nothing is announced, yet the caller is told of
    // success: objects may live without a row.
    if (result.status == StoreWrite::Status::NoCase)
        return true;
    // Read again after the write, so listeners get the row as it now stands and not merely the
    // columns passed in.
    if (const NodePtr node = get_node(object_id))
        emit_node_updated(node);
    return true;
}

bool MatrixSlideObjects::update_metadata(const QString& object_id, MetadataSection which, const QVariant& data,
                                         QObject* originator)
{
    const QString& section = metadata_sections::key(which);
    const NodePtr stored = get_node(object_id);
    if (!stored)
        return true;
    QVariantMap metadata = stored->metadata_map();
    const QVariant current = metadata.value(section);
    // Two maps are merged one level deep: stored {a: 1, b: 2} and written {b: 3} give {a: 1, b:
    // 3}, while a map nested under a key is replaced whole. If either side is not a map, or the
    // section is new, the data takes the section's place. To clear an entry, a caller has to pass
    // it as null.
    if (metadata.contains(section) && current.typeId() == QMetaType::QVariantMap &&
        data.typeId() == QMetaType::QVariantMap) {
        QVariantMap merged = current.toMap();
        const QVariantMap written = data.toMap();
        for (auto it = written.cbegin(); it != written.cend(); ++it)
            merged.insert(it.key(), it.value());
        metadata.insert(section, merged);
    } else {
        metadata.insert(section, data);
    }

    const StoreWrite result = store_row(object_id,
                                        {{QStringLiteral("metadata_json"), IDRegistry::metadata_to_json(metadata)}});
    if (!result.ok()) {
        logger.error(QStringLiteral("could not write %1 of %2: %3").arg(section, object_id, redact_text(result.error)));
        return false;
    }

    // The stored node is left as it was read, and listeners get a clone with the complete metadata
    // just written.
    auto node = stored->clone();
    node->metadata = metadata;
    const NodePtr announced = node;
    {
        OriginatorScope scope(m_originator, originator);
        emit node_updated(announced);
    }
    // Carries only the entries the caller passed, not the merged section; a listener that needs
    // the rest has to read the node.
    emit metadata_changed(object_id, QVariantMap{{section, data}});
    if (m_is_batch_updating)
        return true;
    announce_visuals(object_id, announced);
    return true;
}

bool MatrixSlideObjects::store_entries(const QString& object_id, MetadataSection section, const QVariant& entries,
                                       QObject* originator)
{
    if (!m_document_requests.store_entries)
        return update_metadata(object_id, section, entries, originator);
    // An object without a row has nowhere to keep entries, and that counts as success.
    if (!has_object(object_id))
        return true;
    bool stored = false;
    NodePtr node;
    {
        // The views hear of it while the item that asked is known: it is
        // not drawn again from what it just stored.
        OriginatorScope scope(m_originator, originator);
        stored = m_document_requests.store_entries(object_id, section, entries);
        // The other live copies follow the stored row whoever observes the
        // document (a view may have none that redraws them).
        if (stored)
            node = get_node(object_id);
        if (node)
            emit node_updated(node);
    }
    if (!stored)
        return false;
    // Sent after the originator's scope has closed, so this signal and the visuals no longer name
    // the item that asked.
    emit metadata_changed(object_id, QVariantMap{{metadata_sections::key(section), entries}});
    if (!m_is_batch_updating)
        announce_visuals(object_id, node);
    return true;
}

// On a live page the position becomes a fraction of its reference rectangle: (300, 200) on 600 by
// 800 gives (0.5, 0.25). With no parent, a parent that has no live item on this slide, or one that
// is not a page, it comes back unchanged. nullopt means the page is not laid out yet, and the
// caller then writes nothing.
std::optional<QPointF> MatrixSlideObjects::stored_position(const QPointF& position,
                                                           const std::optional<QString>& parent) const
{
    if (!parent)
        return position;
    const CloneList* clones = std::as_const(*m_registry_map).find(*parent);
    CanvasObjectItem* page = clones ? get_primary_controller(*clones) : nullptr;
    if (!page || !page->is_pdf_page())
        return position;
    const QRectF ref = page->norm_reference_rect();
    if (ref.width() <= 10 || ref.height() <= 10)
        return std::nullopt;
    return QPointF(position.x() / ref.width(), position.y() / ref.height());
}

bool MatrixSlideObjects::store_position(const QString& object_id, const QPointF& position,
                                        const std::optional<QString>& parent_id, QObject* originator)
{
    if (!m_document_requests.store_position)
        return update_node_pos(object_id, position, parent_id);
    const auto parent = normalised_parent(parent_id);
    const std::optional<QPointF> at = stored_position(position, parent);
    // An unmeasurable page or an object without a row is no failure, and the stored place stays as
    // it was.
    if (!at || !has_object(object_id))
        return true;
    // The transform section's place follows the row's columns in the same
    // write (x, y in the parent, as the item stands; the scene's too when
    // the item itself asks).
    QVariantMap shown{{QStringLiteral("x"), position.x()}, {QStringLiteral("y"), position.y()}};
    if (const auto* item = qobject_cast<const CanvasObjectItem*>(originator)) {
        shown.insert(QStringLiteral("scene_x"), item->scenePos().x());
        shown.insert(QStringLiteral("scene_y"), item->scenePos().y());
    }
    // Covers the document's own notices. emit_node_updated at the end clears the originator for
    // its own length, so that last announcement names nobody.
    OriginatorScope scope(m_originator, originator);
    if (!m_document_requests.store_position(object_id, *at, parent, shown))
        return false;
    // The registry's listeners (the inspector's place fields) hear of the
    // place as they did when the registry wrote it.
    if (const NodePtr node = get_node(object_id))
        emit_node_updated(node);
    return true;
}

// new_parent must already be normalised, as it is compared with the normalised stored parent. A
// raw "stage_canvas" would look like a move and would also pass the child-only test, which looks
// for a missing parent. An unknown object needs no change.
MatrixSlideObjects::ParentChange MatrixSlideObjects::parent_change(const QString& object_id,
                                                                   const std::optional<QString>& new_parent) const
{
    const NodePtr node = get_node(object_id);
    if (!node)
        return ParentChange::None;
    if (!new_parent && is_child_only(type_of(node.get()).value_or(QString()))) {
        logger.warning(QStringLiteral("Refused to detach child-only object %1 from its parent").arg(object_id));
        return ParentChange::Refused;
    }
    return normalised_parent(node->parent_id) == new_parent ? ParentChange::None : ParentChange::Needed;
}

bool MatrixSlideObjects::store_parent(const QString& object_id, const std::optional<QString>& parent_id,
                                      QObject* originator)
{
    if (!m_document_requests.store_parent)
        return update_node_parent(object_id, parent_id);
    const auto new_parent = normalised_parent(parent_id);
    // Already being under that parent is success, and only a refused detachment is failure; in
    // both cases nothing is written.
    if (const ParentChange change = parent_change(object_id, new_parent); change != ParentChange::Needed)
        return change == ParentChange::None;
    {
        OriginatorScope scope(m_originator, originator);
        if (!m_document_requests.store_parent(object_id, new_parent))
            return false;
        // The other live copies take the new parent in their own scenes.
        if (const NodePtr moved = get_node(object_id))
            emit node_updated(moved);
    }
    // The new parent is stored by now, so trouble with the display number is only logged and the
    // move still counts as done.
    try {
        m_labels->rehome(object_id);
    } catch (...) {
        logger.debug(QStringLiteral("could not re-home the display number for %1").arg(object_id));
    }
    emit metadata_changed(object_id, QVariantMap{{QStringLiteral("parent_id"), optional_to_variant(new_parent)}});
    return true;
}

bool MatrixSlideObjects::update_node_pos(const QString& object_id, const QPointF& position,
                                         const std::optional<QString>& parent_id, const QVariantMap& columns)
{
    double x = position.x();
    double y = position.y();
    const auto parent = normalised_parent(parent_id);
    if (parent) {
        if (const CloneList* clones = std::as_const(*m_registry_map).find(*parent)) {
            CanvasObjectItem* page = get_primary_controller(*clones);
            if (page && page->is_pdf_page()) {
                const QRectF ref = page->norm_reference_rect();
                // A page not yet laid out would give meaningless fractions, so the stored place is
                // kept and the call counts as success.
                if (ref.width() <= 10 || ref.height() <= 10)
                    return true;
                x /= ref.width();
                y /= ref.height();
            }
        }
    }
    QVariantMap values{{QStringLiteral("rel_x"), x}, {QStringLiteral("rel_y"), y}};
    // A missing parent is left out and not written as null, so a position save on its own does not
    // detach an object; that goes through the parent writes.
    if (parent)
        values.insert(QStringLiteral("parent_id"), *parent);
    // Inserted last, so a caller's own rel_x or rel_y replaces the one worked out above.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        values.insert(it.key(), it.value());
    return store_node(object_id, values);
}

bool MatrixSlideObjects::update_node_parent(const QString& object_id, const std::optional<QString>& new_parent_in)
{
    const auto new_parent = normalised_parent(new_parent_in);
    if (const ParentChange change = parent_change(object_id, new_parent); change != ParentChange::Needed)
        return change == ParentChange::None;
    // The parent is kept twice, in the row's column and in the hierarchy section, and each needs
    // its write. The column goes first; if it is refused, the section is not touched.
    if (!store_node(object_id, {{QStringLiteral("parent_id"), optional_to_variant(new_parent)}}))
        return false;
    if (!update_metadata(object_id, MetadataSection::Hierarchy,
                         QVariantMap{{QStringLiteral("parent_id"), optional_to_variant(new_parent)},
                                     {QStringLiteral("is_stage_object"), !new_parent.has_value()}}))
        return false;
    try {
        // A number taken in the new scope gives way to a fresh one.
        if (const auto fresh = m_labels->rehome(object_id))
            if (const NodePtr moved = get_node(object_id)) {
                // The metadata comes from the node as read after both writes above. Starting from
                // an older copy would put the previous hierarchy section back when the whole
                // document is written.
                QVariantMap metadata = moved->metadata_map();
                QVariantMap identity = metadata_sections::read(metadata, MetadataSection::Identity);
                identity.insert(DISPLAY_NO, *fresh);
                metadata.insert(metadata_sections::key(MetadataSection::Identity), identity);
                store_node(object_id, {{QStringLiteral("metadata_json"), IDRegistry::metadata_to_json(metadata)}});
            }
    } catch (...) {
        logger.debug(QStringLiteral("could not re-home the display number for %1").arg(object_id));
    }
    emit metadata_changed(object_id, QVariantMap{{QStringLiteral("parent_id"), optional_to_variant(new_parent)}});
    return true;
}

bool MatrixSlideObjects::promote_to_stage(const QString& object_id, CanvasObjectItem* item)
{
    if (is_child_only_node(object_id)) {
        logger.warning(QStringLiteral("Refused to promote child-only object %1 to the stage").arg(object_id));
        return false;
    }
    if (!has_object(object_id))
        return true;
    // The three writes are chained so that the first refused one stops the rest. The page identity
    // is cleared, then the hierarchy section and the parent column are set to say the same thing.
    const bool ok = update_metadata(object_id, MetadataSection::Identity,
                                    QVariantMap{{QStringLiteral("pdf_book_id"), QVariant()},
                                                {QStringLiteral("pdf_page_id"), QVariant()},
                                                {QStringLiteral("page_num"), -1}}) &&
        update_metadata(object_id, MetadataSection::Hierarchy,
                        QVariantMap{{QStringLiteral("is_stage_object"), true},
                                    {QStringLiteral("parent_id"), QVariant()}}) &&
        store_node(object_id, {{QStringLiteral("parent_id"), QVariant()}});
    if (!ok)
        return false;
    // Passed as the originator, the item is the one copy that stays, and every other live copy is
    // unregistered.
    if (item)
        unregister_clone(object_id, nullptr, item);
    logger.debug(QStringLiteral("Promoted %1 to Global Stage Object").arg(object_id));
    return true;
}

bool MatrixSlideObjects::store_parent(CanvasObjectItem& item)
{
    const std::optional<ObjectEdit> edit = parent_edit_of(item);
    if (!edit || !request_places({*edit}))
        return false;
    // A parent that is set but empty is how parent_edit_of names the stage. Under a page or
    // another object, the other copies are left alone.
    if (edit->parent && edit->parent->isEmpty())
        keep_only_copy(edit->object_id, &item);
    return true;
}

void MatrixSlideObjects::promote_first_controller(const QString& object_id)
{
    // A first entry whose item was deleted gives a null pointer, which promote_controller ignores.
    if (const CloneList* clones = m_registry_map->find(object_id); clones && !clones->isEmpty())
        promote_controller(object_id, clones->first().data());
}

void MatrixSlideObjects::promote_controller(const QString& object_id, CanvasObjectItem* item)
{
    CloneList* clones = m_registry_map->find(object_id);
    if (!clones || !item || !clones->contains(item))
        return;
    // The place in the list is what makes a copy primary, since get_primary_controller takes the
    // first live entry; moving the item to the front is therefore the whole promotion.
    if (clones->first().data() != item) {
        clones->removeAll(item);
        clones->prepend(item);
        logger.debug(QStringLiteral("Promoted controller for %1 to primary.").arg(object_id));
    }
    // Each change is announced to the item even when it changes nothing:
    // only what differs is set (every rebuilt object is promoted once).
    bool first = true;
    for (const QPointer<CanvasObjectItem>& clone : std::as_const(*clones)) {
        if (clone.isNull())
            continue;
        if (!(clone->flags() & QGraphicsItem::ItemIsSelectable))
            clone->setFlag(QGraphicsItem::ItemIsSelectable, true);
        if (clone->acceptedMouseButtons() != (Qt::LeftButton | Qt::RightButton))
            clone->setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
        // The first live copy is shown in full and the others at 0.8, so after a change of primary
        // the former one fades and the new one comes up to 1.0.
        if (const double opacity = first ? 1.0 : 0.8; clone->opacity() != opacity)
            clone->setOpacity(opacity);
        first = false;
    }
}

bool MatrixSlideObjects::sync_identity(const QString& object_id, const QString& bates_no)
{
    // An object without a row counts as success, and no bates_changed is sent for it.
    if (!has_object(object_id))
        return true;
    if (!update_metadata(object_id, MetadataSection::Identity, QVariantMap{{QStringLiteral("bates_no"), bates_no}}))
        return false;
    emit bates_changed(object_id, bates_no);
    logger.debug(QStringLiteral("Bates number of %1 synchronised").arg(object_id));
    return true;
}

bool MatrixSlideObjects::set_visible(const QString& object_id, bool visible)
{
    // Asked of the case document when it takes requests (one step; the
    // items show or hide as the record says); written here without one.
    ObjectEdit edit;
    edit.object_id = object_id;
    edit.section_entries[MetadataSection::Interaction] = {{QStringLiteral("is_visible"), visible}};
    // Both paths have to succeed before visibility_changed goes out, so listeners do not hear of a
    // change that was refused.
    if (takes_edit_requests()) {
        if (!request_edits({edit}, visible ? qh::tr("Show object") : qh::tr("Hide object")))
            return false;
    } else if (!update_metadata(object_id, MetadataSection::Interaction,
                                QVariantMap{{QStringLiteral("is_visible"), visible}})) {
        return false;
    }
    emit visibility_changed(object_id, visible);
    return true;
}

bool MatrixSlideObjects::set_visible(const QStringList& object_ids, bool visible)
{
    if (object_ids.size() == 1 || !takes_edit_requests()) {
        // Taken for a single id, and for each id in turn when no edit requests are served. One
        // failed id does not stop the others, but the result is then false. An empty list gives
        // false on either path.
        bool all = !object_ids.isEmpty();
        for (const QString& id : object_ids)
            all = set_visible(id, visible) && all;
        return all;
    }
    QList<ObjectEdit> edits;
    for (const QString& id : object_ids) {
        ObjectEdit edit;
        edit.object_id = id;
        edit.section_entries[MetadataSection::Interaction] = {{QStringLiteral("is_visible"), visible}};
        edits.append(edit);
    }
    // All the edits go into one request, so hiding five objects is one step and not five. If it is
    // refused, no object is announced.
    if (edits.isEmpty() || !request_edits(edits, visible ? qh::tr("Show object") : qh::tr("Hide object")))
        return false;
    for (const QString& id : object_ids)
        emit visibility_changed(id, visible);
    return true;
}

// ---- reads -----------------------------------------------------------------

NodePtr MatrixSlideObjects::get_node(const QString& object_id) const { return m_ids->get_model(object_id); }

// nullopt tells an object without metadata apart from one whose metadata is an empty map.
std::optional<QVariantMap> MatrixSlideObjects::get_metadata(const QString& object_id) const
{
    const NodePtr node = get_node(object_id);
    if (!node || !node->metadata.isValid() || node->metadata.isNull())
        return std::nullopt;
    return node->metadata_map();
}

// Asks the stored rows and not the live registry: an item can be on the slide without a row, for
// instance when its first insert failed or no case is open.
bool MatrixSlideObjects::has_object(const QString& object_id) const
{
    ObjectRowReader* rows = m_ids->rows();
    return rows && rows->get_object(object_id).has_value();
}

bool MatrixSlideObjects::is_child_only_node(const QString& object_id) const
{
    const NodePtr node = get_node(object_id);
    return node && is_child_only(type_of(node.get()).value_or(QString()));
}

const CloneList* MatrixSlideObjects::get_controller(const QString& object_id) const
{
    return std::as_const(*m_registry_map).find(object_id);
}

QList<CanvasObjectItem*> MatrixSlideObjects::get_all_controllers() const { return m_registry_map->live_items(); }

// Stops looking through ids once enough live copies are found, so asking for a few stays cheap on
// a large slide. A whole list is counted at a time, so found may pass count, and the answer
// compares with >=. A count of 0 is always met.
bool MatrixSlideObjects::has_controllers(qsizetype count) const
{
    qsizetype found = 0;
    for (const QString& id : m_registry_map->ids()) {
        if (found >= count)
            break;
        for (const QPointer<CanvasObjectItem>& clone : *m_registry_map->find(id))
            found += clone.isNull() ? 0 : 1;
    }
    return found >= count;
}

// The shown slide has precedence over parked ones, and a list without entries is passed over. A
// returned list may still hold pointers to deleted items, so the caller has to test each one.
const CloneList* MatrixSlideObjects::get_controller_any_slide(const QString& object_id) const
{
    if (const CloneList* active = std::as_const(*m_registry_map).find(object_id); active && !active->isEmpty())
        return active;
    for (const QString& slide : parking.slide_ids()) {
        const SlideParking::Record* record = parking.find(slide);
        if (!record)
            continue;
        if (const CloneList* parked = std::as_const(*record->registry).find(object_id); parked && !parked->isEmpty())
            return parked;
    }
    return nullptr;
}

// ---- selection -------------------------------------------------------------

void MatrixSlideObjects::select(const QString& object_id, bool exclusive, CallSite where)
{
    if (logger.is_enabled_for(Logger::Level::Debug))
        logger.debug(QStringLiteral("select: ID=%1, exclusive=%2 | Caller: %3")
                         .arg(object_id, exclusive ? QStringLiteral("True") : QStringLiteral("False"), caller(where)));
    if (exclusive)
        clear_selection(where);
    // Only an id registered on the shown slide can be selected. An exclusive call with any other
    // id has already cleared the selection and leaves it empty.
    if (m_registry_map->contains(object_id))
        selection.add(object_id);
}

void MatrixSlideObjects::deselect(const QString& object_id, CallSite where)
{
    if (logger.is_enabled_for(Logger::Level::Debug))
        logger.debug(QStringLiteral("deselect: ID=%1 | Caller: %2").arg(object_id, caller(where)));
    selection.remove(object_id);
}

void MatrixSlideObjects::clear_selection(CallSite where)
{
    // The line's words (the selection listed, the caller's name) are made
    // only when written: every slide switch clears the selection twice.
    if (logger.is_enabled_for(Logger::Level::Debug))
        logger.debug(QStringLiteral("clear_selection: Current IDs=%1 | Caller: %2")
                         .arg(get_selection().join(QStringLiteral(", ")), caller(where)));
    selection.clear();
}

void MatrixSlideObjects::set_selection(const QStringList& ids, CallSite where)
{
    if (logger.is_enabled_for(Logger::Level::Debug))
        logger.debug(
            QStringLiteral("set_selection: IDs=%1 | Caller: %2").arg(ids.join(QStringLiteral(", ")), caller(where)));
    // The whole selection is replaced in one step. Duplicates collapse in the set and the order of
    // the list is lost; unlike select, the ids are not checked against the registry here.
    selection.assign(QSet<QString>(ids.cbegin(), ids.cend()));
}
