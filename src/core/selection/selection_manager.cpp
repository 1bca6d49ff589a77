/*
 * Mirrors the registry's id-based selection as a list of item pointers and tracks the items of the
 * current slide. Registry signals enter through the on_ slots, which update the selection list or
 * go on to register_items and unregister_items; select_item and clear_selection go the other way,
 * to the registry and then to the local list. m_sync_guard keeps a notice that arrives during such
 * a call from being applied on top of it. m_all_items, m_tracked and m_tracked_by_id describe one
 * set and must change together, also when a slide switch parks them and a later one adopts them.
 */
#include "core/selection/selection_manager.h"

#include <QMetaMethod>
#include <QTimer>

#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/undo/editable_item.h"

#include <QGraphicsScene>
#include <QSet>

#include <optional>
#include <utility>

namespace {

Logger& logger = get_logger(QStringLiteral("core.selection.selection_manager"));

// Null and items without an id share the text "no_id", so an index keyed by this value holds at
// most one of them.
QString id_or_placeholder(const CanvasObjectItem* item)
{
    const QString id = item ? item->object_id() : QString();
    return id.isEmpty() ? QStringLiteral("no_id") : id;
}

// Unlike id_or_placeholder this dereferences item at once, so callers must pass a non-null one.
QString display_name(const CanvasObjectItem* item)
{
    if (!item->element_name().isEmpty())
        return item->element_name();
    if (!item->container_element_name().isEmpty())
        return item->container_element_name();
    return QStringLiteral("Unnamed");
}

} // namespace

SelectionManager::SelectionManager(MatrixSlideObjects* registry, QObject* parent) : QObject(parent), m_matrix(registry)
{
    // Without a registry nothing is connected and m_matrix stays null; the methods that use it
    // test for that.
    if (!registry)
        return;
    connect(registry, &MatrixSlideObjects::selection_changed, this, &SelectionManager::on_registry_selection);
    connect(registry, &MatrixSlideObjects::object_registered, this, &SelectionManager::on_object_registered);
    connect(registry, &MatrixSlideObjects::objects_registered, this, &SelectionManager::on_objects_registered);
    connect(registry, &MatrixSlideObjects::object_removed, this, &SelectionManager::on_object_removed);
    connect(registry, &MatrixSlideObjects::clone_removed, this, &SelectionManager::on_clone_removed);
}

MatrixSlideObjects* SelectionManager::matrix() const { return m_matrix.data(); }

// A scene given to set_scene wins. It is held by QPointer, so once it is destroyed the main scene
// takes over; that can be null too, and callers test for it.
QGraphicsScene* SelectionManager::target_scene() const
{
    if (m_scene)
        return m_scene.data();
    return context().main_scene.data();
}

// Keeps list order and leaves out destroyed items. The result holds raw pointers, so it must not
// be kept beyond a point where items may be deleted.
SelectionManager::ItemList SelectionManager::live(const QList<QPointer<CanvasObjectItem>>& list)
{
    ItemList out;
    out.reserve(list.size());
    for (const auto& p : list)
        if (p)
            out.append(p.data());
    return out;
}

// Drops entries whose item was destroyed and reports whether there were any. It emits nothing;
// telling listeners is up to the caller.
bool SelectionManager::prune_selected()
{
    const qsizetype before = m_selected_items.size();
    m_selected_items.removeIf([](const QPointer<CanvasObjectItem>& p) { return p.isNull(); });
    return m_selected_items.size() != before;
}

// Brings the scene flag, the registry and the local list to the same state for one item. It does
// not emit selection_changed; notify_selection does that when the panels should hear of it.
void SelectionManager::select_item(CanvasObjectItem* item, bool exclusive)
{
    if (!item)
        return;
    // The earlier value is restored at the end instead of plain false, so a call nested in another
    // guarded one does not lift the outer guard.
    const bool was_guarded = m_sync_guard;
    m_sync_guard = true;
    prune_selected();
    // The others to deselect are known only from the local list, so this must run before the list
    // is replaced below.
    if (exclusive) {
        for (const auto& other : std::as_const(m_selected_items))
            if (other && other.data() != item)
                other->setSelected(false);
    }
    item->setSelected(true);
    logger.debug(QStringLiteral("select_item called for %1(ID: %2), exclusive=%3")
                     .arg(QString::fromUtf8(item->metaObject()->className()), id_or_placeholder(item),
                          exclusive ? QStringLiteral("True") : QStringLiteral("False")));
    if (m_matrix)
        m_matrix->select(id_or_placeholder(item), exclusive);
    // With [A, B] selected, a non-exclusive select of A leaves the list as it is but makes A the
    // last selected; an exclusive one leaves just [A].
    if (exclusive) {
        m_selected_items = {QPointer<CanvasObjectItem>(item)};
    } else if (!m_selected_items.contains(item)) {
        m_selected_items.append(item);
    }
    m_last_selected = item;
    m_sync_guard = was_guarded;
}

void SelectionManager::notify_selection() { emit selection_changed(live(m_selected_items)); }

void SelectionManager::clear_selection()
{
    const bool was_guarded = m_sync_guard;
    m_sync_guard = true;
    if (m_matrix)
        m_matrix->clear_selection();
    m_selected_items.clear();
    m_last_selected = nullptr;
    if (QGraphicsScene* scene = target_scene())
        scene->clearSelection();
    logger.debug(QStringLiteral("Selection clear requested."));
    m_sync_guard = was_guarded;
}

// Hands the registry the ids of the scene's selectable items. m_selected_items is not touched
// here; a later registry notice or sync_from_matrix fills it.
void SelectionManager::select_all()
{
    QGraphicsScene* scene = target_scene();
    if (!scene || !m_matrix)
        return;
    const bool was_guarded = m_sync_guard;
    m_sync_guard = true;
    // Held as QGraphicsItem because the parent walk below compares pointers of that type. Null
    // means no restriction: focus is off, or the focused item is not a QGraphicsObject.
    QGraphicsItem* focused = nullptr;
    if (ModeManager* modes = context().mode_manager.data(); modes && modes->is_focus_active())
        if (auto* object = qobject_cast<QGraphicsObject*>(modes->focused_item()))
            focused = object;

    QStringList ids;
    int chosen = 0;
    const QList<QGraphicsItem*> items = scene->items();
    for (QGraphicsItem* item : items) {
        if (!(item->flags() & QGraphicsItem::ItemIsSelectable))
            continue;
        if (const auto* canvas = qobject_cast<const CanvasObjectItem*>(item->toGraphicsObject());
            canvas && canvas->is_background())
            continue;
        if (focused) {
            bool inside = false;
            // The walk starts at the item itself, so the focused item counts along with everything
            // beneath it.
            for (QGraphicsItem* walk = item; walk; walk = walk->parentItem())
                if (walk == focused) {
                    inside = true;
                    break;
                }
            if (!inside)
                continue;
        }
        // Counts scene items, while ids holds distinct ids: two clones of one object plus one
        // other object give 3 here and two ids.
        ++chosen;
        if (auto* canvas = qobject_cast<CanvasObjectItem*>(item->toGraphicsObject()))
            if (!canvas->object_id().isEmpty() && !ids.contains(canvas->object_id()))
                ids.append(canvas->object_id());
    }
    if (chosen > 0) {
        m_matrix->set_selection(ids);
        logger.debug(QStringLiteral("Selected all %1 items").arg(chosen));
    }
    m_sync_guard = was_guarded;
}

// Unlike get_all_items this also cleans the stored list, so it cannot be const.
SelectionManager::ItemList SelectionManager::get_selected_items()
{
    const qsizetype before = m_selected_items.size();
    if (prune_selected())
        logger.debug(QStringLiteral("selection: dropped %1 destroyed item(s)").arg(before - m_selected_items.size()));
    return live(m_selected_items);
}

CanvasObjectItem* SelectionManager::get_last_selected() { return m_last_selected.data(); }

// Compares addresses without dereferencing item, and answers from the local list: a registry
// change whose notice has not been handled yet is not seen.
bool SelectionManager::is_selected(const CanvasObjectItem* item) const
{
    if (!item)
        return false;
    for (const auto& p : m_selected_items)
        if (p.data() == item)
            return true;
    return false;
}

// Reaches only the items selected now. unfreeze_selection likewise works on the selection at its
// own call, so an item deselected in between is not unfrozen by it.
void SelectionManager::freeze_selection()
{
    int count = 0;
    for (CanvasObjectItem* item : get_selected_items()) {
        item->set_selection_frozen(true);
        ++count;
    }
    logger.debug(QStringLiteral("Selection frozen for %1 items").arg(count));
}

void SelectionManager::unfreeze_selection()
{
    for (CanvasObjectItem* item : get_selected_items())
        item->set_selection_frozen(false);
    logger.debug(QStringLiteral("Selection unfrozen"));
}

void SelectionManager::register_item(CanvasObjectItem* item)
{
    if (item)
        register_items({item});
}

// The key is an address and the value a QPointer, so an entry counts only while its QPointer is
// set. The argument serves as a key and is not dereferenced. A stale entry is erased on the way,
// so hold no iterator into m_tracked across this call.
bool SelectionManager::is_tracked(CanvasObjectItem* item)
{
    const auto it = m_tracked.find(item);
    if (it == m_tracked.end())
        return false;
    if (it->isNull()) {
        // A deleted item whose address was taken again.
        m_tracked.erase(it);
        return false;
    }
    return true;
}

void SelectionManager::emit_items_changed()
{
    // Objects come and go one at a time (a slide being built, a paste of
    // hundreds, a delete): one notice per turn of the event loop, instead of
    // one per object.
    if (m_items_notice_queued || !isSignalConnected(QMetaMethod::fromSignal(&SelectionManager::items_changed)))
        return;
    m_items_notice_queued = true;
    // The timer is bound to this object, so a manager destroyed before the next turn gets no call.
    // The flag is cleared before the signal, so a change made by a listener queues a new notice.
    QTimer::singleShot(0, this, [this] {
        m_items_notice_queued = false;
        emit items_changed();
    });
}

// Adds items to the three containers, with one item per id in the index. When the id is already
// held, the newcomer takes over only if the holder has no scene or the registry lists the newcomer
// as the id's first clone; otherwise it is skipped.
void SelectionManager::register_items(const ItemList& items)
{
    bool changed = false;
    for (CanvasObjectItem* item : items) {
        if (!item)
            continue;
        const QString obj_id = id_or_placeholder(item);
        if (is_tracked(item)) {
            // Registered again after a rename: index the current id.
            if (const QPointer<CanvasObjectItem> other = m_tracked_by_id.value(obj_id); !other || other == item)
                m_tracked_by_id.insert(obj_id, item);
            continue;
        }
        // One lookup finds the id's entry or makes its slot: a slide being
        // built registers thousands of new ids.
        QPointer<CanvasObjectItem>& slot = m_tracked_by_id[obj_id];
        CanvasObjectItem* old = slot.data();
        // A holder that was renamed no longer owns this id: it loses the slot but stays tracked.
        // is_tracked may erase from m_tracked, yet slot refers into m_tracked_by_id and stays
        // valid.
        if (old && (!is_tracked(old) || id_or_placeholder(old) != obj_id))
            old = nullptr;
        if (old) {
            CanvasObjectItem* primary = nullptr;
            if (m_matrix)
                if (const CloneList* clones = m_matrix->get_controller(obj_id); clones && !clones->isEmpty())
                    primary = clones->first().data();
            // Say A and B are clones of one id and A is registered and in a scene: B is skipped
            // while A is first in the clone list, and replaces A when B is first.
            if (!old->scene() || primary == item) {
                m_all_items.removeAll(old);
                m_tracked.remove(old);
                m_all_items.append(item);
                m_tracked.insert(item, item);
                slot = item;
                changed = true;
                logger.debug(QStringLiteral("Replacing ghost/stale registration for ID %1").arg(obj_id));
            } else {
                logger.debug(QStringLiteral("Skipping duplicate registration for ID %1").arg(obj_id));
            }
            continue;
        }
        m_all_items.append(item);
        m_tracked.insert(item, item);
        slot = item;
        changed = true;
        // Tested first so that a large batch does not build a text per item that would then be
        // dropped.
        if (debug_logging_enabled())
            logger.debug(QStringLiteral("Registered item '%1' (ID: %2)").arg(display_name(item), obj_id));
    }
    if (changed)
        emit_items_changed();
}

void SelectionManager::unregister_item(CanvasObjectItem* item) { unregister_items({item}); }

// Takes the batch out of tracking and selection; nulls and repeats are harmless. items_changed is
// queued but selection_changed goes out at once, so selection listeners may run before the items
// notice.
void SelectionManager::unregister_items(const ItemList& items)
{
    bool tracked_removed = false;
    bool selected_removed = false;
    for (CanvasObjectItem* item : items) {
        if (!item)
            continue;
        if (ModeManager* modes = context().mode_manager.data(); modes && modes->focused_item() == item) {
            logger.debug(QStringLiteral("Clearing focus for deleted item: %1").arg(id_or_placeholder(item)));
            modes->set_focus_item(nullptr);
            modes->set_mode(ApplicationMode::Select);
        }
        if (is_tracked(item)) {
            m_tracked.remove(item);
            const QString obj_id = id_or_placeholder(item);
            // After a rename another item may hold this id, so the entry goes only if it points to
            // this item.
            if (m_tracked_by_id.value(obj_id) == item)
                m_tracked_by_id.remove(obj_id);
            tracked_removed = true;
            if (debug_logging_enabled())
                logger.debug(
                    QStringLiteral("Unregistered tracking for item '%1' (ID: %2)").arg(display_name(item), obj_id));
        }
        if (m_selected_items.removeAll(item) > 0) {
            selected_removed = true;
            if (m_last_selected.data() == item) {
                m_last_selected = nullptr;
                // Falls back to the newest selected item still alive: removing C from [A, B, C]
                // makes B the last selected, and if B follows in the same batch, A.
                for (qsizetype i = m_selected_items.size() - 1; i >= 0; --i)
                    if (m_selected_items[i]) {
                        m_last_selected = m_selected_items[i];
                        break;
                    }
            }
        }
    }
    // Must come after the loop, because the filter keeps exactly what m_tracked still contains.
    if (tracked_removed) {
        // One pass for the whole batch: a case switch removes every object.
        m_all_items.removeIf(
            [this](const QPointer<CanvasObjectItem>& p) { return !p || !m_tracked.contains(p.data()); });
        emit_items_changed();
    }
    if (selected_removed)
        emit selection_changed(live(m_selected_items));
}

// The signals go out only after all state is empty, so a listener that asks back finds no items.
void SelectionManager::clear_registered_items()
{
    m_parked.clear();
    m_all_items.clear();
    m_tracked.clear();
    m_tracked_by_id.clear();
    m_selected_items.clear();
    m_last_selected = nullptr;
    emit items_changed();
    emit selection_changed({});
}

// Moves the containers out whole, so no item is copied or visited. With an empty slide_id they are
// dropped instead of kept, and parking the same id again replaces the earlier set.
void SelectionManager::park_registered_items(const QString& slide_id)
{
    Registration parked{std::exchange(m_all_items, {}), std::exchange(m_tracked, {}),
                        std::exchange(m_tracked_by_id, {})};
    if (!slide_id.isEmpty())
        m_parked.insert(slide_id, std::move(parked));
    m_selected_items.clear();
    m_last_selected = nullptr;
    emit items_changed();
    emit selection_changed({});
}

// On a mismatch the parked set stays in place, so adopt_registered_items can still be tried for
// the same slide.
bool SelectionManager::adopt_parked_items(const QString& slide_id, const ItemList& candidates)
{
    const auto it = m_parked.find(slide_id);
    // Equal counts plus every candidate being tracked mean the same set, provided candidates names
    // no item twice. A registration that is not empty is refused, as the moves below would
    // overwrite it.
    if (it == m_parked.end() || !m_all_items.isEmpty() || it->tracked.size() != candidates.size() ||
        it->all_items.size() != candidates.size())
        return false;
    for (CanvasObjectItem* item : candidates) {
        const auto found = it->tracked.constFind(item);
        if (found == it->tracked.constEnd() || found->isNull())
            return false;
    }
    // Moved out before the erase, which invalidates the iterator.
    Registration parked = std::move(*it);
    m_parked.erase(it);
    m_all_items = std::move(parked.all_items);
    m_tracked = std::move(parked.tracked);
    m_tracked_by_id = std::move(parked.tracked_by_id);
    emit_items_changed();
    return true;
}

// Removes the parked set from m_parked whether or not it proves usable. With 5 parked and 4 of
// them wanted, one is trimmed; with 4 parked and 5 wanted, all 5 go through register_items. The
// parameter hides the static function live() in here.
void SelectionManager::adopt_registered_items(const QString& slide_id, const ItemList& live)
{
    std::optional<Registration> parked;
    if (auto it = m_parked.find(slide_id); it != m_parked.end()) {
        parked = std::move(*it);
        m_parked.erase(it);
    }
    // Only into an empty registration, and only when every item is still
    // tracked as itself: a slide rebuilt since, or an item swapped for
    // another at the same id, registers anew.
    bool usable = parked && m_all_items.isEmpty() && parked->tracked.size() >= live.size();
    for (qsizetype i = 0; usable && i < live.size(); ++i) {
        const auto it = parked->tracked.constFind(live.at(i));
        usable = it != parked->tracked.constEnd() && !it->isNull();
    }
    if (!usable) {
        register_items(live);
        return;
    }
    if (parked->tracked.size() != live.size()) {
        // Registrations of items no longer on the slide are dropped.
        const QSet<CanvasObjectItem*> wanted(live.cbegin(), live.cend());
        parked->all_items.removeIf([&](const QPointer<CanvasObjectItem>& p) { return !wanted.contains(p.data()); });
        parked->tracked.removeIf([&](const auto& entry) { return !wanted.contains(entry.key()); });
        parked->tracked_by_id.removeIf([&](const auto& entry) { return !wanted.contains(entry.value().data()); });
    }
    m_all_items = std::move(parked->all_items);
    m_tracked = std::move(parked->tracked);
    m_tracked_by_id = std::move(parked->tracked_by_id);
    emit_items_changed();
}

SelectionManager::ItemList SelectionManager::get_all_items() const { return live(m_all_items); }

// Rebuilds the local list from the ids, taking every live clone of each. A notice is ignored while
// the guard is up, since a selection change is then still in progress.
void SelectionManager::on_registry_selection(const QStringList& ids)
{
    if (m_sync_guard || !m_matrix)
        return;
    m_sync_guard = true;
    ItemList fresh;
    for (const QString& id : ids)
        if (const CloneList* clones = m_matrix->get_controller(id))
            for (const auto& clone : *clones)
                if (clone)
                    fresh.append(clone.data());
    const ItemList current = live(m_selected_items);
    // Compared as sets, with the sizes as a cheap first test: [A, B] against [B, A] is no change,
    // and the local order stays.
    bool changed = fresh.size() != current.size();
    if (!changed)
        changed = QSet<CanvasObjectItem*>(fresh.cbegin(), fresh.cend()) !=
            QSet<CanvasObjectItem*>(current.cbegin(), current.cend());
    if (changed) {
        m_selected_items.clear();
        for (CanvasObjectItem* item : fresh)
            m_selected_items.append(item);
        m_last_selected = fresh.isEmpty() ? nullptr : fresh.last();
        // Emitted with the guard still up, so a registry notice that a listener sets off directly
        // is ignored.
        emit selection_changed(fresh);
        logger.debug(QStringLiteral("Synced %1 items from Matrix.").arg(fresh.size()));
    }
    m_sync_guard = false;
}

// Unlike on_registry_selection this runs even under the guard, treats a new order as a change, and
// emits after restoring the guard. With [A, B, C] selected, the same ids and A as last, the list
// becomes [B, C, A].
void SelectionManager::sync_from_matrix(const QStringList& ids, CanvasObjectItem* last)
{
    if (!m_matrix)
        return;
    const bool was_guarded = m_sync_guard;
    m_sync_guard = true;
    QSet<CanvasObjectItem*> wanted;
    for (const QString& id : ids)
        if (const CloneList* clones = m_matrix->get_controller(id))
            for (const auto& clone : *clones)
                if (clone)
                    wanted.insert(clone.data());
    // Items already selected keep their order; new ones follow, `last` at the end.
    ItemList fresh;
    for (CanvasObjectItem* item : live(m_selected_items))
        if (wanted.contains(item) && item != last)
            fresh.append(item);
    // QSet iterates in no defined order, so several new items are appended in no particular order.
    for (CanvasObjectItem* item : std::as_const(wanted))
        if (!fresh.contains(item) && item != last)
            fresh.append(item);
    if (last && wanted.contains(last))
        fresh.append(last);
    const ItemList current = live(m_selected_items);
    const bool changed = fresh != current;
    m_selected_items.clear();
    for (CanvasObjectItem* item : std::as_const(fresh))
        m_selected_items.append(item);
    m_last_selected = fresh.isEmpty() ? nullptr : fresh.last();
    m_sync_guard = was_guarded;
    if (changed)
        emit selection_changed(fresh);
}

void SelectionManager::on_object_registered(const QString&, CanvasObjectItem* item)
{
    // A suppressed object is not remembered for later; it becomes tracked only if something
    // registers or adopts it afterwards.
    if (m_suppress_registration || !item)
        return;
    register_item(item);
}

void SelectionManager::on_objects_registered(const MatrixSlideObjects::Registrations& batch)
{
    if (m_suppress_registration)
        return;
    ItemList items;
    items.reserve(batch.size());
    for (const MatrixSlideObjects::Registration& r : batch)
        items.append(r.item);
    register_items(items);
}

// The index may still hold a name from before a rename, so the item's present id is checked before
// it is dropped.
void SelectionManager::on_object_removed(const QString& object_id)
{
    CanvasObjectItem* item = m_tracked_by_id.value(object_id).data();
    if (item && is_tracked(item) && id_or_placeholder(item) == object_id)
        unregister_items({item});
}

// Goes by address, so a clone that was skipped as a duplicate can be removed without disturbing
// the tracked one of the same id.
void SelectionManager::on_clone_removed(const QString&, CanvasObjectItem* item)
{
    if (item && is_tracked(item))
        unregister_items({item});
}
