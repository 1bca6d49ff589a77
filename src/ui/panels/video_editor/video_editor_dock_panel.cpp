/*
 * Feeds the canvas selection into one video page and asks the window to raise the matching dock
 * tab. Selections arrive as ids from the slide registry, when no manager was passed in, and as
 * items from a selection manager; both end in on_selection(). Ids that have no registered object
 * yet are held and tried again on the next event loop turn and at each registration.
 */
#include "ui/panels/video_editor/video_editor_dock_panel.h"

#include "core/canvas/canvas_object_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/video/video_controller_item.h"
#include "ui/panels/video_editor/video_page.h"

#include <QGraphicsScene>
#include <QTimer>
#include <QVBoxLayout>

namespace video_editor {

VideoEditorDockPanel::VideoEditorDockPanel(SelectionManager* selection, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new VideoPage(this);
    layout->addWidget(m_page);
    // The registry's selection is the one clicks and marquees go through.
    if (MatrixSlideObjects* registry = context().matrix; registry && !selection) {
        connect(registry, &MatrixSlideObjects::selection_changed, this, [this](const QStringList& ids) {
            const QList<CanvasObjectItem*> items = resolve(ids);
            // A new selection replaces whatever was still waiting, so an older one cannot bind
            // late over it.
            m_unresolved.clear();
            if (items.size() == ids.size()) {
                on_selection(items);
                return;
            }
            // A freshly placed object is selected before it is registered,
            // sometimes several turns before: it binds when it arrives, so
            // the user's first click on it finds the editor bound already.
            m_unresolved = ids;
            QTimer::singleShot(0, this, [this, ids] {
                // The retry runs only if this selection is still the one waiting; a later
                // selection or a registration may have settled it.
                if (m_unresolved == ids && resolve(ids).size() == ids.size()) {
                    m_unresolved.clear();
                    on_selection(resolve(ids));
                }
            });
        });
        registry->on_each_registration(this, [this](const QString& id, CanvasObjectItem*) {
            if (!m_unresolved.contains(id))
                return;
            const QList<CanvasObjectItem*> items = resolve(m_unresolved);
            // The selection is bound as a whole: with three ids waiting and two registered,
            // nothing happens until the third arrives.
            if (items.size() == m_unresolved.size()) {
                m_unresolved.clear();
                on_selection(items);
            }
        });
    }
    // Placement selects through the manager as well; binding twice costs nothing.
    SelectionManager* manager = selection ? selection : context().selection_manager.data();
    if (manager) {
        connect(manager, &SelectionManager::selection_changed, this, &VideoEditorDockPanel::on_selection);
        // Picks up what was selected before this panel existed, for which no signal will come.
        on_selection(manager->get_selected_items());
    }
}

void VideoEditorDockPanel::on_selection(const QList<CanvasObjectItem*>& items)
{
    QList<CanvasObjectItem*> videos;
    for (CanvasObjectItem* item : items)
        if (item && (item->is_video() || qobject_cast<VideoControllerItem*>(item)))
            videos << item;
    if (!videos.isEmpty()) {
        // With several videos selected the first in selection order is bound.
        m_bound = videos.first();
        m_was_bound = true;
        m_page->populate({videos.first()});
        raise(QStringLiteral("Video Editor"));
        return;
    }
    // The guarded pointer is null once the item is destroyed, so m_was_bound is what tells a
    // deleted video from one never bound. is_gone() covers an item that still exists but has left
    // the slide.
    if (m_was_bound && (!m_bound || is_gone(m_bound))) {
        m_bound = nullptr;
        m_was_bound = false;
        m_page->clear_editor();
        raise(QStringLiteral("Presentation Timeline"));
        return;
    }
    m_page->populate({});
}

// Keeps the order of the ids and skips unknown ones, so callers detect an unregistered object by a
// result shorter than the id list.
QList<CanvasObjectItem*> VideoEditorDockPanel::resolve(const QStringList& ids) const
{
    QList<CanvasObjectItem*> items;
    if (MatrixSlideObjects* r = context().matrix)
        for (const QString& id : ids)
            for (CanvasObjectItem* c : r->get_all_controllers())
                if (c && c->object_id() == id) {
                    items << c;
                    break;
                }
    return items;
}

bool VideoEditorDockPanel::is_gone(CanvasObjectItem* item) const
{
    if (!item)
        return true;
    const QString id = item->object_id();
    // An item without an id cannot be looked up in the registry, so being in a scene decides.
    if (id.isEmpty())
        return item->scene() == nullptr;
    MatrixSlideObjects* registry = context().matrix;
    // With no registry to ask, the item counts as present and the editor stays bound.
    if (!registry)
        return false;
    // The match is by id, not by pointer, so another item carrying the same id also counts as
    // present.
    for (CanvasObjectItem* c : registry->get_all_controllers())
        if (c && c->object_id() == id)
            return false;
    return true;
}

void VideoEditorDockPanel::raise(const QString& name) const
{
    if (m_show_dock) {
        try {
            m_show_dock(name);
        } catch (...) {
            // Raising a tab never breaks selection handling.
        }
    }
}

} // namespace video_editor
