#include "core/selection/selection_manager.h"

#include <QMetaMethod>

#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/undo/editable_item.h"

#include <QGraphicsScene>
#include <QSet>

namespace {

Logger& logger = get_logger(QStringLiteral("core.selection.selection_manager"));

QString id_or_placeholder(const CanvasObjectItem* item)
{
    const QString id = item ? item->object_id() : QString();
    return id.isEmpty() ? QStringLiteral("no_id") : id;
}

QString display_name(const CanvasObjectItem* item)
{
    if (!item->element_name().isEmpty())
        return item->element_name();
    if (!item->container_element_name().isEmpty())
        return item->container_element_name();
    return QStringLiteral("Unnamed");
}

} // namespace

SelectionManager& SelectionManager::get_instance(QObject* parent)
{
    // Owned by the first caller's parent (the main window); if that owner goes
    // away a later call builds a fresh one rather than handing out a dead one.
    static QPointer<SelectionManager> instance;
    if (!instance)
        instance = new SelectionManager(&MatrixSlideObjects::get_instance(), parent);
    return *instance;
}

SelectionManager::SelectionManager(MatrixSlideObjects* registry, QObject* parent) : QObject(parent), _matrix(registry)
{
    if (!registry)
        return;
    connect(registry, &MatrixSlideObjects::selection_changed, this, &SelectionManager::_on_registry_selection);
    connect(registry, &MatrixSlideObjects::object_registered, this, &SelectionManager::_on_object_registered);
    connect(registry, &MatrixSlideObjects::object_removed, this, &SelectionManager::_on_object_removed);
    connect(registry, &MatrixSlideObjects::clone_removed, this, &SelectionManager::_on_clone_removed);
}

MatrixSlideObjects* SelectionManager::matrix() const { return _matrix.data(); }

QGraphicsScene* SelectionManager::_target_scene() const
{
    if (_scene)
        return _scene.data();
    return context().main_scene.data();
}

SelectionManager::ItemList SelectionManager::_live(const QList<QPointer<CanvasObjectItem>>& list)
{
    ItemList out;
    out.reserve(list.size());
    for (const auto& p : list)
        if (p)
            out.append(p.data());
    return out;
}

bool SelectionManager::_prune_selected()
{
    const qsizetype before = _selected_items.size();
    _selected_items.removeIf([](const QPointer<CanvasObjectItem>& p) { return p.isNull(); });
    return _selected_items.size() != before;
}

void SelectionManager::select_item(CanvasObjectItem* item, bool exclusive)
{
    if (!item)
        return;
    const bool was_guarded = _sync_guard;
    _sync_guard = true;
    _prune_selected();
    if (exclusive) {
        for (const auto& other : std::as_const(_selected_items))
            if (other && other.data() != item)
                other->setSelected(false);
    }
    item->setSelected(true);
    logger.debug(QStringLiteral("select_item called for %1(ID: %2), exclusive=%3")
                     .arg(QString::fromUtf8(item->metaObject()->className()), id_or_placeholder(item),
                          exclusive ? QStringLiteral("True") : QStringLiteral("False")));
    if (_matrix)
        _matrix->select(id_or_placeholder(item), exclusive);
    if (exclusive) {
        _selected_items = {QPointer<CanvasObjectItem>(item)};
    } else if (!_selected_items.contains(item)) {
        _selected_items.append(item);
    }
    _last_selected = item;
    _sync_guard = was_guarded;
}

void SelectionManager::notify_selection() { emit selection_changed(_live(_selected_items)); }

void SelectionManager::clear_selection()
{
    const bool was_guarded = _sync_guard;
    _sync_guard = true;
    if (_matrix)
        _matrix->clear_selection();
    _selected_items.clear();
    _last_selected = nullptr;
    if (QGraphicsScene* scene = _target_scene())
        scene->clearSelection();
    logger.debug(QStringLiteral("Selection clear requested."));
    _sync_guard = was_guarded;
}

void SelectionManager::select_all()
{
    QGraphicsScene* scene = _target_scene();
    if (!scene || !_matrix)
        return;
    const bool was_guarded = _sync_guard;
    _sync_guard = true;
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
            for (QGraphicsItem* walk = item; walk; walk = walk->parentItem())
                if (walk == focused) {
                    inside = true;
                    break;
                }
            if (!inside)
                continue;
        }
        ++chosen;
        if (auto* canvas = qobject_cast<CanvasObjectItem*>(item->toGraphicsObject()))
            if (!canvas->object_id().isEmpty() && !ids.contains(canvas->object_id()))
                ids.append(canvas->object_id());
    }
    if (chosen > 0) {
        _matrix->set_selection(ids);
        logger.debug(QStringLiteral("Selected all %1 items").arg(chosen));
    }
    _sync_guard = was_guarded;
}

SelectionManager::ItemList SelectionManager::get_selected_items()
{
    const qsizetype before = _selected_items.size();
    if (_prune_selected())
        logger.debug(QStringLiteral("selection: dropped %1 destroyed item(s)").arg(before - _selected_items.size()));
    return _live(_selected_items);
}

CanvasObjectItem* SelectionManager::get_last_selected() { return _last_selected.data(); }

bool SelectionManager::is_selected(const CanvasObjectItem* item) const
{
    if (!item)
        return false;
    for (const auto& p : _selected_items)
        if (p.data() == item)
            return true;
    return false;
}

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

bool SelectionManager::_is_tracked(CanvasObjectItem* item)
{
    const auto it = _tracked.find(item);
    if (it == _tracked.end())
        return false;
    if (it->isNull()) {
        // A deleted item whose address was taken again.
        _tracked.erase(it);
        return false;
    }
    return true;
}

void SelectionManager::_emit_items_changed()
{
    if (isSignalConnected(QMetaMethod::fromSignal(&SelectionManager::items_changed)))
        emit items_changed(_live(_all_items));
}

void SelectionManager::register_items(const ItemList& items)
{
    bool changed = false;
    for (CanvasObjectItem* item : items) {
        if (!item)
            continue;
        const QString obj_id = id_or_placeholder(item);
        if (_is_tracked(item)) {
            // Registered again after a rename: index the current id.
            if (const QPointer<CanvasObjectItem> other = _tracked_by_id.value(obj_id); !other || other == item)
                _tracked_by_id.insert(obj_id, item);
            continue;
        }
        CanvasObjectItem* old = _tracked_by_id.value(obj_id).data();
        if (old && (!_is_tracked(old) || id_or_placeholder(old) != obj_id))
            old = nullptr;
        if (old) {
            CanvasObjectItem* primary = nullptr;
            if (_matrix)
                if (const CloneList* clones = _matrix->get_controller(obj_id); clones && !clones->isEmpty())
                    primary = clones->first().data();
            if (!old->scene() || primary == item) {
                _all_items.removeAll(old);
                _tracked.remove(old);
                _all_items.append(item);
                _tracked.insert(item, item);
                _tracked_by_id.insert(obj_id, item);
                changed = true;
                logger.debug(QStringLiteral("Replacing ghost/stale registration for ID %1").arg(obj_id));
            } else {
                logger.debug(QStringLiteral("Skipping duplicate registration for ID %1").arg(obj_id));
            }
            continue;
        }
        _all_items.append(item);
        _tracked.insert(item, item);
        _tracked_by_id.insert(obj_id, item);
        changed = true;
        if (debug_logging_enabled())
            logger.debug(QStringLiteral("Registered item '%1' (ID: %2)").arg(display_name(item), obj_id));
    }
    if (changed)
        _emit_items_changed();
}

void SelectionManager::unregister_item(CanvasObjectItem* item) { unregister_items({item}); }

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
            modes->set_mode(QString::fromLatin1(AppMode::SELECT));
        }
        if (_is_tracked(item)) {
            _tracked.remove(item);
            const QString obj_id = id_or_placeholder(item);
            if (_tracked_by_id.value(obj_id) == item)
                _tracked_by_id.remove(obj_id);
            tracked_removed = true;
            if (debug_logging_enabled())
                logger.debug(
                    QStringLiteral("Unregistered tracking for item '%1' (ID: %2)").arg(display_name(item), obj_id));
        }
        if (_selected_items.removeAll(item) > 0) {
            selected_removed = true;
            if (_last_selected.data() == item) {
                _last_selected = nullptr;
                for (qsizetype i = _selected_items.size() - 1; i >= 0; --i)
                    if (_selected_items[i]) {
                        _last_selected = _selected_items[i];
                        break;
                    }
            }
        }
    }
    if (tracked_removed) {
        // One pass for the whole batch: a case switch removes every object.
        _all_items.removeIf([this](const QPointer<CanvasObjectItem>& p) { return !p || !_tracked.contains(p.data()); });
        _emit_items_changed();
    }
    if (selected_removed)
        emit selection_changed(_live(_selected_items));
}

void SelectionManager::clear_registered_items()
{
    _all_items.clear();
    _tracked.clear();
    _tracked_by_id.clear();
    _selected_items.clear();
    _last_selected = nullptr;
    emit items_changed({});
    emit selection_changed({});
}

SelectionManager::ItemList SelectionManager::get_all_items() const { return _live(_all_items); }

void SelectionManager::_on_registry_selection(const QStringList& ids)
{
    if (_sync_guard || !_matrix)
        return;
    _sync_guard = true;
    ItemList fresh;
    for (const QString& id : ids)
        if (const CloneList* clones = _matrix->get_controller(id))
            for (const auto& clone : *clones)
                if (clone)
                    fresh.append(clone.data());
    const ItemList current = _live(_selected_items);
    bool changed = fresh.size() != current.size();
    if (!changed)
        changed = QSet<CanvasObjectItem*>(fresh.cbegin(), fresh.cend()) !=
            QSet<CanvasObjectItem*>(current.cbegin(), current.cend());
    if (changed) {
        _selected_items.clear();
        for (CanvasObjectItem* item : fresh)
            _selected_items.append(item);
        _last_selected = fresh.isEmpty() ? nullptr : fresh.last();
        emit selection_changed(fresh);
        logger.debug(QStringLiteral("Synced %1 items from Matrix.").arg(fresh.size()));
    }
    _sync_guard = false;
}

void SelectionManager::_sync_from_matrix(const QStringList& ids, CanvasObjectItem* last)
{
    if (!_matrix)
        return;
    const bool was_guarded = _sync_guard;
    _sync_guard = true;
    QSet<CanvasObjectItem*> wanted;
    for (const QString& id : ids)
        if (const CloneList* clones = _matrix->get_controller(id))
            for (const auto& clone : *clones)
                if (clone)
                    wanted.insert(clone.data());
    // Items already selected keep their order; new ones follow, `last` at the end.
    ItemList fresh;
    for (CanvasObjectItem* item : _live(_selected_items))
        if (wanted.contains(item) && item != last)
            fresh.append(item);
    for (CanvasObjectItem* item : std::as_const(wanted))
        if (!fresh.contains(item) && item != last)
            fresh.append(item);
    if (last && wanted.contains(last))
        fresh.append(last);
    const ItemList current = _live(_selected_items);
    const bool changed = fresh != current;
    _selected_items.clear();
    for (CanvasObjectItem* item : std::as_const(fresh))
        _selected_items.append(item);
    _last_selected = fresh.isEmpty() ? nullptr : fresh.last();
    _sync_guard = was_guarded;
    if (changed)
        emit selection_changed(fresh);
}

void SelectionManager::_on_object_registered(const QString&, CanvasObjectItem* item)
{
    if (_suppress_registration || !item)
        return;
    register_item(item);
}

void SelectionManager::_on_object_removed(const QString& object_id)
{
    CanvasObjectItem* item = _tracked_by_id.value(object_id).data();
    if (item && _is_tracked(item) && id_or_placeholder(item) == object_id)
        unregister_items({item});
}

void SelectionManager::_on_clone_removed(const QString&, CanvasObjectItem* item)
{
    if (item && _is_tracked(item))
        unregister_items({item});
}
