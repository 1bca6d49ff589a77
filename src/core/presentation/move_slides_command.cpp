#include "core/presentation/move_slides_command.h"

#include "core/presentation/presentation_manager.h"
#include "core/presentation/slide_list_model.h"
#include "core/runtime/translation.h"

#include <QSet>

#include <utility>

MoveSlidesCommand::MoveSlidesCommand(PresentationManager* manager, SlideListModel* list, Manifest before,
                                     Manifest after)
    : m_manager(manager), m_list(list), m_before(std::move(before)), m_after(std::move(after))
{
    setText(qh::tr("Move slide"));
}

void MoveSlidesCommand::redo()
{
    if (!std::exchange(m_applied, false))
        apply(m_after);
}

void MoveSlidesCommand::undo() { apply(m_before); }

namespace {

// The deck as it is now with the named slides put back in the named order
// and decks, in the places the named slides hold now: a slide added since
// keeps its place (the manager drops every slide a manifest leaves out).
MoveSlidesCommand::Manifest merged(const QList<SlidePtr>& current, const MoveSlidesCommand::Manifest& wanted)
{
    QSet<QString> present;
    for (const SlidePtr& slide : current)
        present.insert(slide->id);
    MoveSlidesCommand::Manifest named;
    QSet<QString> named_ids;
    for (const auto& entry : wanted) {
        if (present.contains(entry.first) && !named_ids.contains(entry.first)) {
            named.append(entry);
            named_ids.insert(entry.first);
        }
    }
    MoveSlidesCommand::Manifest out;
    qsizetype next = 0;
    for (const SlidePtr& slide : current) {
        if (named_ids.contains(slide->id))
            out.append(named.at(next++));
        else
            out.append({slide->id, slide->deck_id});
    }
    return out;
}

} // namespace

void MoveSlidesCommand::apply(const Manifest& manifest)
{
    if (!m_manager)
        return;
    const Manifest order = merged(m_manager->slides(), manifest);
    m_manager->reorder_slides(order);
    if (m_list)
        m_list->set_order(order);
}
