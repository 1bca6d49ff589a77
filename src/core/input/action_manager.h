#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class GlobalStageCanvas;
class MouseRouter;
class SelectionManager;

// The tool menu's one-off actions (load, erase, select all or none, paste,
// special copy, annotated export): they run at once and leave the mode
// alone. Every other name is a mode for the caller to set.
class ActionManager
{
public:
    ActionManager(GlobalStageCanvas* view, SelectionManager* selection, MouseRouter* router,
                  std::function<void()> load);

    // Features not built yet are hooks; empty: the action is taken, nothing happens.
    std::function<void(const QString& subtype)> erase;
    std::function<void(GlobalStageCanvas* view, const QString& mode)> paste;
    std::function<void(GlobalStageCanvas* view, const QString& target)> special_copy;
    std::function<void(GlobalStageCanvas* view)> export_pdf_annots;

    // True when `action` is an action (and ran); false: a mode.
    bool execute(const QString& action, const QString& subtype = {});

private:
    QPointer<GlobalStageCanvas> m_view;
    QPointer<SelectionManager> m_selection;
    QPointer<MouseRouter> m_router;
    std::function<void()> m_load;
};
