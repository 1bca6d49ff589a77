/*
 * Sorts a menu choice into a one-off action, run here at once, or a mode left to the caller. A
 * recognised action returns true even when its hook is empty or its view is gone, so true means
 * the name was taken, not that anything succeeded.
 */
#include "core/input/action_manager.h"

#include "core/input/mouse_router.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"

ActionManager::ActionManager(GlobalStageCanvas* view, SelectionManager* selection, MouseRouter* router,
                             std::function<void()> load)
    : m_view(view), m_selection(selection), m_router(router), m_load(std::move(load))
{
}

bool ActionManager::execute(const QString& action, const QString& subtype)
{
    if (action == QLatin1String("load")) {
        if (m_load)
            m_load();
        return true;
    }
    if (action == QLatin1String("erase")) {
        if (erase)
            erase(subtype);
        return true;
    }
    if (action == QLatin1String("select")) {
        if (subtype == QLatin1String("all")) {
            if (m_selection)
                m_selection->select_all();
            return true;
        }
        if (subtype == QLatin1String("none")) {
            if (m_selection)
                m_selection->clear_selection();
            return true;
        }
        return false; // another subtype is the selection tool's mode
    }
    if (action == QLatin1String("paste")) {
        // Every subtype other than "pixels", the empty one included, pastes as "native".
        const QString mode = subtype == QLatin1String("pixels") ? subtype : QStringLiteral("native");
        if (paste && m_view) {
            // No canvas input is routed while the paste builds its items.
            if (m_router) {
                // The guard needs its name: an unnamed result would be destroyed at the end of
                // this statement, before the paste starts.
                auto guard = m_router->busy();
                paste(m_view, mode);
            } else {
                paste(m_view, mode);
            }
        }
        return true;
    }
    if (action == QLatin1String("special_copy")) {
        if (special_copy && m_view)
            special_copy(m_view, subtype);
        return true;
    }
    if (action == QLatin1String("export_pdf_annots")) {
        if (export_pdf_annots && m_view)
            export_pdf_annots(m_view);
        return true;
    }
    return false;
}
