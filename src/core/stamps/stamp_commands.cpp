/*
 * Undo commands for placing stamps and for filling them with a colour. Placement keeps removal
 * entries and moves the stamps themselves off the canvas and back. Fill keeps object ids and looks
 * each item up again on every run, so it holds no item pointers. Both skip a stamp that can no
 * longer be found.
 */
#include "core/stamps/stamp_commands.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"

#include <QGraphicsScene>

using namespace item_command_steps;

StampPlacementCommand::StampPlacementCommand(const QList<QGraphicsObject*>& stamps, QGraphicsScene* scene,
                                             const QString& text)
    : QUndoCommand(text), m_entries(ItemRemoval::entries_for(stamps)), m_scene(scene)
{
}

StampPlacementCommand::~StampPlacementCommand()
{
    // Undone stamps live only here until they are put back.
    m_removal.release(m_entries);
}

void StampPlacementCommand::redo()
{
    // QUndoStack::push() calls redo() at once; the flag lets that one call pass and has later
    // calls reattach.
    if (m_first) {
        m_first = false;
        return;
    }
    for (const ItemRemoval::Entry& entry : std::as_const(m_entries)) {
        QGraphicsObject* item = entry.item.data();
        if (!item)
            continue;
        ItemRemoval::reattach(entry, m_scene.data(), true);
        m_removal.revive(item);
    }
    m_removal.mark_returned();
    // Runs after the loop, when the surviving stamps have been reattached.
    sync_pdf_parents(pdf_parents(ItemRemoval::refs(m_entries)));
}

void StampPlacementCommand::undo() { m_removal.remove_from_canvas(m_entries, context().selection_manager); }

StampFillCommand::StampFillCommand(const QStringList& object_ids, const QColor& color, const QString& text)
    : QUndoCommand(text), m_ids(object_ids), m_color(color)
{
    // Reads the current fills, so the command must be built before the new colour is applied.
    for (const QString& id : m_ids)
        if (auto* item = qobject_cast<CanvasObjectItem*>(context().matrix ? context().matrix->ids().find_by_id(id)
                                                                          : nullptr))
            m_before.insert(id, item->custom_brush_color());
}

void StampFillCommand::apply(const QString& object_id, const std::optional<QColor>& color)
{
    auto* item = qobject_cast<CanvasObjectItem*>(context().matrix ? context().matrix->ids().find_by_id(object_id)
                                                                  : nullptr);
    if (!item)
        return;
    // An empty optional stands for an item that had no custom fill, and undo gives it no brush
    // again.
    item->set_brush(color ? QBrush(*color) : QBrush(Qt::NoBrush));
}

void StampFillCommand::redo()
{
    for (const QString& id : std::as_const(m_ids))
        apply(id, m_color);
}

void StampFillCommand::undo()
{
    for (const QString& id : std::as_const(m_ids))
        apply(id, m_before.value(id));
}
