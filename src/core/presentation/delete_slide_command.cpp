/*
 * Deletes a slide through the manager: redo takes a snapshot and then removes, undo hands that
 * snapshot back.
 */
#include "core/presentation/delete_slide_command.h"

#include "core/presentation/presentation_manager.h"
#include "core/runtime/translation.h"

DeleteSlideCommand::DeleteSlideCommand(PresentationManager* manager, QString slide_id)
    : m_manager(manager), m_slide_id(std::move(slide_id))
{
    setText(qh::tr("Delete slide"));
}

void DeleteSlideCommand::redo()
{
    if (!m_manager) {
        setObsolete(true);
        return;
    }
    // Taken afresh on each redo and before the removal, while the slide still exists.
    m_snapshot = m_manager->snapshot_slide(m_slide_id);
    if (!m_snapshot) {
        setObsolete(true);
        return;
    }
    m_manager->remove_slide(m_slide_id);
}

void DeleteSlideCommand::undo()
{
    if (m_manager && m_snapshot)
        m_manager->restore_slide(*m_snapshot);
}
