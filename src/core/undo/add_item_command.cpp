/*
 * Puts a set of items on the canvas as an undoable step, leaving the work of taking them off to a
 * shared removal helper. The constructor records each item with its parent. Redo reattaches what
 * is out of place, revives what the registry no longer lists, connects the views and then selects;
 * undo hands the same entries to the helper. Items, scene and selection manager are held weakly,
 * so whatever has been destroyed in the meantime is skipped.
 */
#include "core/undo/add_item_command.h"

#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/selection/selection_manager.h"
#include "core/undo/editable_item.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMetaMethod>

#include <exception>

using namespace item_command_steps;

namespace {

Logger& logger = get_logger(QStringLiteral("core.undo.add_item_command"));

// Scans the inherited methods as well as the class's own and returns the first signal with that
// name, whatever its arguments. An invalid method means there is none, so callers test isValid()
// before connecting.
QMetaMethod signal_named(const QMetaObject* meta, const char* name)
{
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal && method.name() == name)
            return method;
    }
    return {};
}

} // namespace

AddItemCommand::AddItemCommand(const QList<QGraphicsObject*>& items, QGraphicsScene* scene,
                               SelectionManager* selection_manager, const QString& text)
    : QUndoCommand(text), m_entries(ItemRemoval::entries_for(items)), m_scene(scene), m_selection(selection_manager)
{
}

AddItemCommand::~AddItemCommand()
{
    // An undone add owns the items it took off the canvas; once they are back
    // a later step may hold them.
    m_removal.release(m_entries);
}

void AddItemCommand::connect_views(QGraphicsObject* item)
{
    if (!m_scene)
        return;
    const QMetaMethod moved = signal_named(item->metaObject(), "position_changed");
    const QMetaMethod reshaped = signal_named(item->metaObject(), "geometry_changed");
    // The signals are looked up by name at run time because the views are reached here as plain
    // QGraphicsView. A view that lacks either signal is passed over entirely. Qt::UniqueConnection
    // keeps repeated redos from connecting the same pair twice.
    for (QGraphicsView* view : m_scene->views()) {
        const QMetaMethod view_moved = signal_named(view->metaObject(), "item_position_changed");
        const QMetaMethod view_reshaped = signal_named(view->metaObject(), "item_geometry_changed");
        if (!view_moved.isValid() || !view_reshaped.isValid())
            continue;
        // Signatures that do not fit are left unconnected.
        if (moved.isValid() && QMetaObject::checkConnectArgs(moved, view_moved))
            QObject::connect(item, moved, view, view_moved, Qt::UniqueConnection);
        if (reshaped.isValid() && QMetaObject::checkConnectArgs(reshaped, view_reshaped))
            QObject::connect(item, reshaped, view, view_reshaped, Qt::UniqueConnection);
    }
}

void AddItemCommand::redo()
{
    for (const ItemRemoval::Entry& entry : std::as_const(m_entries)) {
        QGraphicsObject* item = entry.item.data();
        if (!item)
            continue;
        // A recorded parent that has since been destroyed reads as null, so a parentless item
        // already in the scene counts as placed.
        const bool placed = item->scene() == m_scene.data() &&
            (entry.had_parent ? item->parentItem() == entry.parent.data() : item->parentItem() == nullptr);
        if (!placed)
            ItemRemoval::reattach(entry, m_scene.data(), false);
        if (CanvasObjectItem* canvas = as_canvas(item)) {
            // An item that is still registered and not being deleted skips the revival, so its
            // rows are not requested again.
            if (canvas->is_being_deleted() || !ItemRemoval::is_registered(canvas))
                m_removal.revive(canvas);
        }
        connect_views(item);
    }
    m_removal.mark_returned();
    select_items();
    // The pages are worked out after the loop because the search climbs parent items, which the
    // reattachment has just restored.
    sync_pdf_parents(pdf_parents(ItemRemoval::refs(m_entries)));
}

void AddItemCommand::select_items()
{
    QList<CanvasObjectItem*> items;
    for (const auto& entry : std::as_const(m_entries))
        if (CanvasObjectItem* canvas = as_canvas(entry.item.data()))
            items.append(canvas);
    if (items.isEmpty())
        return;
    MatrixSlideObjects* matrix = registry();
    if (m_selection) {
        if (matrix)
            matrix->begin_batch_update();
        try {
            // For items A, B, C the calls are C with true, then A and B with false; a single item
            // skips the loop.
            m_selection->select_item(items.last(), true);
            for (qsizetype i = 0; i + 1 < items.size(); ++i)
                m_selection->select_item(items[i], false);
            m_selection->notify_selection();
        } catch (const std::exception& e) {
            logger.warning(
                QStringLiteral("could not select the added items: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        }
        // Placed after the catch, so the batch is also closed when selecting threw a standard
        // exception.
        if (matrix)
            matrix->end_batch_update(items.last()->object_id());
        return;
    }
    if (!matrix)
        return;
    // Stays true until an item with an id has been selected; skipped items do not use it up.
    bool first = true;
    for (CanvasObjectItem* item : std::as_const(items)) {
        if (item->object_id().isEmpty())
            continue;
        matrix->select(item->object_id(), first);
        first = false;
    }
}

void AddItemCommand::undo() { m_removal.remove_from_canvas(m_entries, m_selection); }
