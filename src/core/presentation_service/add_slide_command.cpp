#include "core/presentation_service/add_slide_command.h"

#include "core/presentation/presentation_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/runtime/translation.h"

#include <algorithm>
#include <utility>

AddSlideCommand::AddSlideCommand(PresentationService* service, PresentationManager* manager, QString slide_id,
                                 QString shown_before)
    : m_service(service), m_manager(manager), m_slide_id(std::move(slide_id)), m_shown_before(std::move(shown_before))
{
    setText(qh::tr("Add slide"));
}

void AddSlideCommand::redo()
{
    if (std::exchange(m_applied, false))
        return;
    // The service shows a slide brought back that was on screen when it left.
    if (m_manager && m_snapshot)
        m_manager->restore_slide(*m_snapshot);
}

void AddSlideCommand::undo()
{
    if (!m_manager)
        return;
    // Read now, not when the slide was added: what was placed on it since
    // comes back with a redo.
    m_snapshot = m_manager->snapshot_slide(m_slide_id);
    if (!m_snapshot)
        return;
    const bool on_screen = m_service && m_service->current_slide_id == m_slide_id;
    const int index = m_snapshot->index;
    m_manager->remove_slide(m_slide_id);
    if (!on_screen || !m_service)
        return;
    // Back to the slide shown before; when that is gone too, its neighbour.
    SlidePtr back = m_manager->get_slide(m_shown_before);
    const QList<SlidePtr>& slides = m_manager->slides();
    if (!back && !slides.isEmpty())
        back = slides.at(std::clamp(index - 1, 0, int(slides.size()) - 1));
    if (back)
        m_service->request_slide_switch(SlideId(back->id));
    else
        m_service->clear_canvas(); // as deleting the last slide leaves it
}
