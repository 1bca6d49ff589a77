/*
 * Builds the window's dock system and fits its panels into the window. The order is build,
 * wire_built, arrange: build registers the panel factories and then creates one of two dock
 * managers, wire_built keeps the timeline panel as a window member, and arrange hands panels their
 * documents and services, fills the Window Tools menu and shows the default layout. Panels are
 * looked up by id through the dock facade, and a panel that is absent is skipped.
 * order_window_tools sorts the menu again each time it opens.
 */
#include "app/dock_wiring.h"
#include "app/dock_panels.h"
#include "app/shell_services.h"
#include "app/assistant_wiring.h"
#include "app/brush_wiring.h"
#include "app/case_export_wiring.h"
#include "core/image_tools/callout_item.h"
#include "core/image_tools/paintbrush_controls.h"
#include "app/stamp_wiring.h"
#include "app/video_editor_wiring.h"

#include "app/window_parts.h"
#include "core/document/case_document.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "app/colour_wiring.h"
#include "app/feedback_wiring.h"
#include "app/flag_dock_wiring.h"
#include "app/file_tools_wiring.h"
#include "app/print_wiring.h"
#include "app/resource_wiring.h"
#include "app/transcript_wiring.h"
#include "config/env_switches.h"
#include "core/diagnostics/logger.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation/slide_list_model.h"
#include "core/services/pdf/pdf_manager.h"
#include "ui/docks/panel_dock_controller.h"
#include "core/registries/dock_facade.h"
#include "core/registries/panel_spec.h"
#include "core/registries/task_registry.h"
#include "core/registries/ui_registry.h"
#include "core/storage/database_manager.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "ui/docks/legacy_dock_manager.h"
#include "ui/docks/panel_dock_manager.h"
#include "ui/panels/event_log/log_event_viewer.h"
#include "ui/panels/file_tools/file_op_panel.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "ui/panels/projector/ui_projector.h"
#include "ui/panels/slide_elements/ui_canvas_stage_selection.h"
#include "ui/widgets/buttons/unavailable_control.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QPointer>

namespace dock_wiring {

using dock_panels::panel;

namespace {

Logger& logger = get_logger(QStringLiteral("app.dock_wiring"));

// Window Tools in its blocks, whatever order the wiring steps added their
// entries in. Run as it opens, after the bar has put its own tail back.
void order_window_tools(QMenu* menu)
{
    // A snapshot taken before anything is removed; the searches below run over it while the menu
    // itself changes.
    const QList<QAction*> present = menu->actions();
    QList<QAction*> seen;
    // Claims the matching entries that no earlier call has claimed, leaving out separators. As
    // each claim goes into `seen`, an entry ends up in one block at most, and the order of the
    // calls decides which.
    const auto take = [&](const std::function<bool(QAction*)>& is) {
        QList<QAction*> found;
        for (QAction* entry : present)
            if (!entry->isSeparator() && !seen.contains(entry) && is(entry))
                found << entry;
        seen << found;
        return found;
    };
    const auto named = [&](const QString& name) {
        // Duplicates are claimed along with the first, so the catch-all for `others` can't bring a
        // dropped one back.
        QList<QAction*> found = take([&](QAction* entry) { return entry->objectName() == name; });
        // A second entry for the same panel is dropped from the menu.
        for (int i = 1; i < found.size(); ++i)
            menu->removeAction(found.at(i));
        return found.mid(0, 1);
    };
    // Matches the translated text, so the entry must have been made from the same source string
    // and in the same language.
    const auto texted = [&](const QString& text) {
        return take([&](QAction* entry) { return entry->text() == text; });
    };
    const auto by_text = [](QList<QAction*> entries) {
        std::stable_sort(entries.begin(), entries.end(), [](const QAction* a, const QAction* b) {
            return QString::compare(a->text(), b->text(), Qt::CaseInsensitive) < 0;
        });
        return entries;
    };

    QList<QAction*> first = named(QStringLiteral("action_show_Batch_Rename"));
    for (const char* id :
         {"Canvas Stage Selection", "Log Event Viewer", "Resource Manager", "Exhibit Sticker Viewer",
          "Presentation Timeline", "Selection Properties", "Timeline Event Editor", "Transcript Editor", "Projector"})
        first << named(dock_panels::action_name(QLatin1String(id)));
    // The new title is set before `first` is sorted, so the entry sorts as "Presentation Time
    // Viewer". Its object name stays as it was, and the next opening finds it by that.
    for (QAction* entry : first)
        if (entry->objectName() == dock_panels::action_name(QStringLiteral("Presentation Timeline")))
            entry->setText(qh::tr("Presentation Time Viewer"));
    // This block is not sorted, which keeps the heading above its two tools.
    QList<QAction*> purge = texted(qh::tr("— Purge —"));
    purge << named(dock_panels::action_name(QStringLiteral("File Shredder")))
          << named(dock_panels::action_name(QStringLiteral("File Scrubber")));
    QList<QAction*> layouts = named(QStringLiteral("action_reset_layout"));
    layouts << texted(qh::tr("Load Layout")) << texted(qh::tr("Save Layout"));
    // Uses `take` because `named` would drop all but the first entry with this object name.
    const QList<QAction*> palettes = take(
        [](QAction* entry) { return entry->objectName() == QLatin1String("action_toggle_palette"); });
    const QList<QAction*> start = named(QStringLiteral("action_start_screen"));
    const QList<QAction*> themes = take(
        [](QAction* entry) { return entry->objectName().startsWith(QLatin1String("action_theme_")); });
    // Panels the list above does not name keep a block of their own.
    const QList<QAction*> others = by_text(take([](QAction*) { return true; }));

    // Separators added by other steps go. The ones made here carry a name, so they are known again
    // at the next opening and reused.
    for (QAction* entry : present)
        if (entry->isSeparator() && entry->objectName() != QLatin1String("window_tools_gap"))
            menu->removeAction(entry);
    QList<QAction*> gaps;
    for (QAction* entry : menu->actions())
        if (entry->objectName() == QLatin1String("window_tools_gap"))
            gaps << entry;
    int used = 0;
    // Hands out the separators found in the menu first and makes a new one when they run out: with
    // two found and three needed, the third call creates one.
    const auto gap = [&] {
        if (used == gaps.size()) {
            auto* created = new QAction(menu);
            created->setSeparator(true);
            created->setObjectName(QStringLiteral("window_tools_gap"));
            gaps << created;
        }
        return gaps.at(used++);
    };
    QList<QAction*> order = by_text(first);
    // A separator is taken only for a block that has entries, so an empty block leaves no double
    // line.
    for (const QList<QAction*>& block : {others, purge, layouts, palettes, start, themes})
        if (!block.isEmpty())
            order << gap() << block;
    // Removing an action does not delete it. Moving each one to the end in turn leaves the whole
    // menu in `order`.
    for (QAction* entry : order) {
        menu->removeAction(entry);
        menu->addAction(entry);
    }
    // Separators left from an opening that had more blocks are taken out; they would otherwise
    // stay above the first entry.
    for (int i = used; i < gaps.size(); ++i)
        menu->removeAction(gaps.at(i));
}

} // namespace

// Runs before a dock manager is created, so the factories are in place by the time panels are
// built from them.
void register_panel_classes(WindowParts* parts)
{
    colour_wiring::register_panel_classes();
    // Without services the steps below are given a null task registry.
    TaskRegistry* tasks = parts->services ? parts->services->tasks.data() : nullptr;
    resource_wiring::register_panel_class(tasks);
    file_tools_wiring::register_panel_classes(tasks, parts->core.database_manager);
    feedback_wiring::register_surface_class(parts->core.ui_registry);
    print_wiring::register_surface_class();
    case_export_wiring::register_surface_class();
    register_projector_panel();
    register_log_event_viewer();
    register_canvas_stage_selection();
    register_video_editor_panel();
    stamp_wiring::register_panel_classes();
    brush_wiring::register_panel_class();
    register_transcript_editor_panel();
    assistant_wiring::register_panel_class(parts);
    flag_dock_wiring::register_panel_classes();
    // The timeline's list model is the window's: the loader and the slide
    // service fill it.
    WindowPartsRef guard(parts);
    // The factory is kept and may run long after this call, so it holds a guarded reference and
    // gives no panel once the window's parts are gone.
    register_panel_class(QStringLiteral("UIPresentationTimeline"), [guard](const WidgetDeps& deps) -> QWidget* {
        if (!guard)
            return nullptr;
        // Made only if no one has set it yet, and owned by the frame, not the panel: the slides
        // outlive a panel that is closed, and a second panel would show the same list.
        if (!guard->slide_list)
            guard->slide_list = new SlideListModel(guard->frame);
        return new UIPresentationTimeline(guard->slide_list, panel_parent(deps));
    });
}

void build(WindowParts* parts)
{
    register_panel_classes(parts);
    // Must come before `deps` is filled, because the hash copies the pointer as it is at that
    // moment. Controls already in `core` are kept.
    if (!parts->core.paintbrush_controls)
        parts->core.paintbrush_controls = brush_wiring::install(parts->frame, parts->core.mode_manager);
    const QHash<QString, QObject*> deps{
        {QStringLiteral("pdf_manager"), parts->core.pdf_manager.data()},
        {QStringLiteral("paintbrush_controls"), parts->core.paintbrush_controls.data()},
    };
    if (env_switches::panel_dock_enabled()) {
        auto* manager = new PanelDockManager(parts->frame, deps, parts->core.mode_manager);
        manager->build_default();
        // Set only after build_default returns, so a panel built during that call can't find the
        // manager in `core` yet.
        parts->core.dock_manager = manager;
    } else {
        parts->core.dock_manager = new DockManager(parts->frame, deps, parts->core.mode_manager);
        logger.info(QStringLiteral("legacy dock manager in use"));
    }
}

// Needs the dock manager that build creates. If the timeline panel is missing or of another type,
// the member becomes null.
void wire_built(WindowParts* parts)
{
    brush_wiring::wire_colour(parts);
    // Panels the window keeps as members.
    parts->presentation_timeline = qobject_cast<UIPresentationTimeline*>(
        panel(QStringLiteral("Presentation Timeline")));
}

// Panels get what they work with first and are shown last, so the default layout brings up panels
// that already have their data. With no dock system it returns at once, and the Window Tools
// entries below are not added either.
void arrange(WindowParts* parts)
{
    DockFacade* docks = dock_facade();
    if (!docks)
        return;
    if (SelectionProperties* inspector = parts->selection_properties)
        inspector->set_document(parts->document);
    // The cast accepts a null panel, so a missing log viewer is passed over.
    if (auto* log = qobject_cast<LogEventViewer*>(panel(QStringLiteral("Log Event Viewer"))))
        if (UndoManager* undo = parts->services->undo)
            log->set_undo_stack(undo->stack());
    if (auto* tree = qobject_cast<UICanvasStageSelection*>(panel(QStringLiteral("Canvas Stage Selection")))) {
        tree->set_presentation_manager(parts->core.presentation_manager);
        tree->set_document(parts->document);
        // The whole set is filled in before it is handed to the tree's model further down.
        CanvasSelectionTreeModel::Collaborators rows;
        rows.document = parts->document;
        rows.registry = parts->core.matrix;
        rows.modes = parts->core.mode_manager;
        rows.undo = parts->services->undo;
        // Looks the callout up by id on each call and keeps no pointer to it, so one deleted in
        // the meantime gives an empty list. So do an unknown id, an id with no live clones and an
        // object that is not a callout. The annotations come from the first clone alone.
        rows.portal_annotations = [registry = parts->core.matrix](const QString& callout_id) {
            QStringList ids;
            const CloneList* live = registry ? registry->get_controller(callout_id) : nullptr;
            const auto* callout = live && !live->isEmpty() ? qobject_cast<CalloutItem*>(live->first().data()) : nullptr;
            if (callout)
                for (const CanvasObjectItem* annotation : callout->get_portal_annotations())
                    ids << annotation->object_id();
            return ids;
        };
        tree->tree_manager()->set_model_collaborators(rows);
        tree->tree_manager()->set_view(parts->pdf_canvas);
        tree->tree_manager()->set_undo_manager(parts->services->undo);
        tree->tree_manager()->set_selection_manager(parts->core.selection_manager);
    }
    // The Resource Manager's selection is what the shredder and the scrubber
    // work on; what they finish shows in its tree again.
    if (auto* resources = qobject_cast<UIResourceManager*>(panel(QStringLiteral("Resource Manager")))) {
        const QStringList file_tools = {QStringLiteral("File Shredder"), QStringLiteral("File Scrubber")};
        // Ignores null and other kinds of widget, so the callers below can pass on whatever a
        // lookup gives them. Each connection ends when either the tool or the Resource Manager is
        // destroyed.
        auto wire_tool = [resources](QWidget* widget) {
            if (auto* tool = qobject_cast<FileOpPanel*>(widget)) {
                QObject::connect(resources, &UIResourceManager::selection_changed, tool, &FileOpPanel::set_files);
                // Shredded files are gone and scrubbed ones may have backups
                // beside them: the views are rebuilt whole.
                QObject::connect(tool, &FileOpPanel::completed, resources, [resources] { resources->refresh_views(); });
            }
        };
        // The tools are built when first shown; each is wired as it is.
        if (auto* lazy = dynamic_cast<PanelDockManager*>(docks)) {
            // A tool built before this point is wired here; the connection below only catches
            // those built from now on.
            for (const QString& id : file_tools)
                wire_tool(lazy->built_panel(id));
            QObject::connect(lazy, &PanelDockManager::panel_built, resources,
                             [wire_tool, file_tools](const QString& id, QWidget* widget) {
                                 if (file_tools.contains(id))
                                     wire_tool(widget);
                             });
        } else {
            // The other dock system has no panel_built signal to wait for here, so the tools are
            // looked up and wired straight away.
            for (const QString& id : file_tools)
                wire_tool(panel(id));
        }
    }
    if (MenuDockTabs* tabs = parts->menu_dock_tabs)
        if (QMenu* menu = tabs->window_tools_menu()) {
            // This separator has no name, so order_window_tools takes it out when the menu first
            // opens and puts its own between the blocks.
            menu->addSeparator();
            for (const QString& id :
                 {QStringLiteral("Canvas Stage Selection"), QStringLiteral("Log Event Viewer"),
                  QStringLiteral("Presentation Timeline"), QStringLiteral("Video Editor"),
                  QStringLiteral("Exhibit Sticker Viewer"), QStringLiteral("Transcript Editor"),
                  QStringLiteral("Timeline Event Editor"), QStringLiteral("MCP Server"), QStringLiteral("Projector")})
                dock_panels::add_panel_entry(menu, id);
            // Panels that hold only their title: their entries say where the
            // work is done instead of opening an empty page.
            for (const auto& [id, reason] :
                 {std::pair{"Exhibit Sticker Viewer",
                            QT_TRANSLATE_NOOP("QuillHarbor",
                                              "Not available yet: add stickers from the Bates menu "
                                              "or a page's right-click menu.")},
                  std::pair{"Transcript Editor",
                            QT_TRANSLATE_NOOP("QuillHarbor",
                                              "Not available yet: double-click a transcript on the "
                                              "canvas to edit it there.")},
                  std::pair{"Timeline Event Editor",
                            QT_TRANSLATE_NOOP("QuillHarbor",
                                              "Not available yet: flags are edited on the Flag "
                                              "Timeline.")}})
                unavailable_control::mark(menu->findChild<QAction*>(dock_panels::action_name(QLatin1String(id))),
                                          panel_title(QLatin1String(id)), qh::tr(reason));
            unavailable_control::show_reasons(menu);
            // Qt runs slots in the order they were connected, so the sorting comes after those
            // already on aboutToShow and sees the entries they add. A slot connected later would
            // add its entries below the sorted blocks.
            QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { order_window_tools(menu); });
        }

    // The default panel layout; showing a panel also brings it to the front
    // of its group, so within a group the last one shown is in front.
    docks->set_dock_layout();
    struct Step
    {
        const char* id;
        bool show;
    };
    // The steps run from top to bottom and their order matters: the Projector is shown last, so it
    // ends up in front of any panel sharing its group. Panels to be hidden are listed as well, so
    // the result doesn't depend on what set_dock_layout left open.
    static const Step STEPS[] = {
        {"Resource Manager", true},
        {"Timeline Event Editor", false},
        {"Presentation Timeline", true},
        {"Selection Properties", true},
        {"Canvas Stage Selection", true},
        {"File Shredder", false},
        {"File Scrubber", false},
        {"Log Event Viewer", true},
        {"Transcript Editor", false},
        {"Exhibit Sticker Viewer", false},
        {"Projector", true},
    };
    for (const Step& step : STEPS) {
        const QString id = QString::fromLatin1(step.id);
        step.show ? docks->show_dock(id) : docks->hide_dock(id);
    }
}

} // namespace dock_wiring
