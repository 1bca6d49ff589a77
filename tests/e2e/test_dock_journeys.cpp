// Dock journeys through the real main window: the default panel layout and
// the stash, the purge group from Window Tools, the paintbrush rule, a tab
// torn off and dropped on another group, Slide Elements (rename, eye, drag
// under a page, refused cycle) and the event log, checked on screen and
// through a second connection to the case file.
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/modes/mode_manager.h"
#include "core/registries/dock_facade.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "test_files.h"
#include "ui/docks/panel_dock_controller.h"
#include "ui/docks/panel_dock_manager.h"
#include "ui/docks/panel_group.h"
#include "ui/docks/panel_placeholder.h"
#include "ui/docks/panel_tab_bar.h"
#include "ui/panels/assistant/mcp_status_panel.h"
#include "ui/panels/event_log/log_event_viewer.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "ui/panels/projector/ui_projector.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"
#include "ui/panels/slide_elements/ui_canvas_stage_selection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUndoStack>
#include <QUndoView>

#include <gtest/gtest.h>

#include <optional>

using namespace user;

namespace {

PanelDockManager* dock_manager() { return qobject_cast<PanelDockManager*>(context().dock_manager.data()); }

QStringList ids(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* s : list)
        out << QString::fromLatin1(s);
    return out;
}

QVariantMap metadata_of(const QVariantMap& row)
{
    return QJsonDocument::fromJson(row.value(QStringLiteral("metadata_json")).toString().toUtf8())
        .object()
        .toVariantMap();
}

CanvasObjectItem* first_page(GlobalStageCanvas* view)
{
    for (CanvasObjectItem* c : canvas_objects(view))
        if (c->is_pdf_page() && c->rect().width() > 1)
            return c;
    return nullptr;
}

// What the tree view does with an internal move: the model drops the
// dragged rows' payload at the target, then the view removes the originals.
bool drag_row(CanvasSelectionTreeModel* model, const QModelIndex& row, const QModelIndex& target_parent)
{
    const QModelIndex source = row.siblingAtColumn(0);
    QMimeData* data = model->mimeData({source, source.siblingAtColumn(1)});
    if (!data)
        return false;
    std::unique_ptr<QMimeData> owned(data);
    const int column = target_parent.isValid() ? target_parent.column() : -1;
    if (!model->canDropMimeData(data, Qt::MoveAction, -1, column, target_parent))
        return false;
    return model->dropMimeData(data, Qt::MoveAction, -1, column, target_parent);
}

QString stored_parent(const CaseFile& file, const QString& id)
{
    const auto row = file.object(id);
    return row ? row->value(QStringLiteral("parent_id")).toString() : QStringLiteral("<none>");
}

} // namespace

// The real window comes up with the table's groups and the eight stashed
// panels hidden; Window Tools shows and hides File Shredder with the purge
// group; paintbrush mode adds Paintbrushes to the colour group.
TEST(DockJourney, DefaultLayoutStashAndThePurgeAndPaintbrushGroups)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    PanelDockManager* docks = dock_manager();
    ASSERT_NE(docks, nullptr) << "the panel dock manager is the default";
    struct Row
    {
        const char* group;
        QStringList tabs;
        Qt::DockWidgetArea area;
    };
    const Row rows[] = {
        {"left", ids({"Resource Manager"}), Qt::LeftDockWidgetArea},
        {"left_projector", ids({"Projector"}), Qt::LeftDockWidgetArea},
        {"right_q1", ids({"Canvas Stage Selection"}), Qt::RightDockWidgetArea},
        {"right_q2", ids({"Selection Properties"}), Qt::RightDockWidgetArea},
        {"right_q3", ids({"Color Picker"}), Qt::RightDockWidgetArea},
        {"right_q4", ids({"Log Event Viewer"}), Qt::RightDockWidgetArea},
        {"bottom", ids({"Presentation Timeline", "Video Editor"}), Qt::BottomDockWidgetArea},
    };
    for (const Row& r : rows) {
        PanelGroup* g = docks->group(QString::fromLatin1(r.group));
        ASSERT_NE(g, nullptr) << r.group;
        EXPECT_EQ(g->panel_keys(), r.tabs) << r.group;
        EXPECT_EQ(w->dockWidgetArea(g), r.area) << r.group;
        EXPECT_TRUE(g->isVisible()) << r.group;
    }
    for (const QString& id : ids({"MCP Server", "File Shredder", "File Scrubber", "Exhibit Sticker Viewer",
                                  "Paintbrushes", "Flag Timeline", "Timeline Event Editor", "Transcript Editor"})) {
        EXPECT_TRUE(docks->is_dock_hidden(id)) << id.toStdString();
        EXPECT_NE(docks->get_dock(id), nullptr) << id.toStdString();
    }
    PanelGroup* purge = docks->group(QStringLiteral("purge"));
    ASSERT_NE(purge, nullptr);
    EXPECT_FALSE(purge->isVisible());
    // The panels the window works with are the dock system's.
    EXPECT_EQ(static_cast<QWidget*>(w->parts().presentation_timeline.data()),
              docks->get_dock(QStringLiteral("Presentation Timeline")));
    EXPECT_EQ(static_cast<QWidget*>(w->parts().projector_panel.data()), docks->get_dock(QStringLiteral("Projector")));
    EXPECT_TRUE(qobject_cast<UICanvasStageSelection*>(docks->get_dock(QStringLiteral("Canvas Stage Selection"))));
    EXPECT_TRUE(qobject_cast<McpStatusPanel*>(docks->get_dock(QStringLiteral("MCP Server"))))
        << "a hidden panel is its own class once asked for";
    // The editor behind the timeline's tab is built when its tab first shows.
    docks->show_dock(QStringLiteral("Video Editor"));
    ASSERT_TRUE(wait_for([&] { return w->parts().video_editor_panel && w->parts().video_editor_panel->isVisible(); }));
    EXPECT_EQ(
        docks->get_dock(QStringLiteral("Video Editor"))->findChild<QWidget*>(QStringLiteral("video_editor_panel")),
        static_cast<QWidget*>(w->parts().video_editor_panel.data()))
        << "the video editor is a tab of its group";
    docks->show_dock(QStringLiteral("Presentation Timeline"));

    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("File Shredder")));
    ASSERT_TRUE(wait_for([&] { return purge->isVisible(); })) << "Window Tools shows the purge group";
    EXPECT_EQ(purge->panel_keys(), ids({"File Shredder"}));
    EXPECT_TRUE(docks->get_dock(QStringLiteral("File Shredder"))->isVisible());
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("File Shredder")));
    ASSERT_TRUE(wait_for([&] { return !purge->isVisible(); })) << "and hides it again";
    EXPECT_TRUE(docks->is_dock_hidden(QStringLiteral("File Shredder")));

    ModeManager* modes = context().mode_manager;
    ASSERT_NE(modes, nullptr);
    PanelGroup* q3 = docks->group(QStringLiteral("right_q3"));
    modes->set_mode(ApplicationMode::Paintbrush);
    ASSERT_TRUE(wait_for([&] { return q3->panel_keys() == ids({"Color Picker", "Paintbrushes"}); }));
    EXPECT_EQ(q3->current_panel_key(), QStringLiteral("Paintbrushes"));
    EXPECT_FALSE(docks->is_dock_visible(QStringLiteral("Color Picker")));
    modes->set_mode(ApplicationMode::Select);
    ASSERT_TRUE(wait_for([&] { return q3->panel_keys() == ids({"Color Picker"}); }));
    EXPECT_TRUE(docks->is_dock_visible(QStringLiteral("Color Picker")));
}

// A panel the start leaves hidden is built only when the user first opens
// it: Window Tools > MCP Server builds it and shows it with its content in
// front of its group. Reset Layout then keeps it where it is, and once it is
// closed again every group stands where the start put it, with the same
// tabs in the same order.
TEST(DockJourney, APanelOpenedFromWindowToolsIsBuiltThenAndTheLayoutComesBackToTheStartPlaces)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    PanelDockManager* docks = dock_manager();
    ASSERT_NE(docks, nullptr);
    struct Place
    {
        QStringList tabs;
        std::optional<QString> front;
        Qt::DockWidgetArea area;
        QRect geometry;
        bool shown;
    };
    const auto places = [&] {
        QHash<QString, Place> out;
        for (PanelGroup* g : docks->groups())
            out.insert(g->objectName(),
                       {g->panel_keys(), g->current_panel_key(), w->dockWidgetArea(g), g->geometry(), g->isVisible()});
        return out;
    };
    const auto same = [](const QHash<QString, Place>& a, const QHash<QString, Place>& b) {
        if (a.keys() != b.keys())
            return false;
        for (auto it = a.cbegin(); it != a.cend(); ++it) {
            const Place& p = it.value();
            const Place& q = b.value(it.key());
            if (p.tabs != q.tabs || p.front != q.front || p.area != q.area || p.shown != q.shown ||
                (p.shown && p.geometry != q.geometry))
                return false;
        }
        return true;
    };
    // The start's layout, once it has settled.
    QHash<QString, Place> start;
    ASSERT_TRUE(wait_for([&] {
        const QHash<QString, Place> before = places();
        QTest::qWait(50);
        start = places();
        return same(before, start);
    }));

    const QString mcp = QStringLiteral("MCP Server");
    ASSERT_EQ(docks->built_panel(mcp), nullptr) << "hidden at start, it is not built";
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), mcp));
    ASSERT_TRUE(wait_for([&] { return docks->built_panel(mcp) && docks->built_panel(mcp)->isVisible(); }))
        << "the menu entry builds the panel and shows it";
    auto* panel = qobject_cast<McpStatusPanel*>(docks->built_panel(mcp));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(docks->is_dock_visible(mcp)) << "in front of its group";
    PanelGroup* left = docks->group(QStringLiteral("left"));
    EXPECT_EQ(docks->group_of(mcp), left);
    EXPECT_EQ(left->panel_keys(), ids({"Resource Manager", "MCP Server"}));
    bool says_status = false;
    for (QLabel* label : panel->findChildren<QLabel*>())
        says_status = says_status ||
            (label->isVisible() && label->text().startsWith(QLatin1String("MCP server:")) && label->width() > 0);
    EXPECT_TRUE(says_status) << "its content shows, not an empty page";

    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Reset Layout")));
    ASSERT_TRUE(wait_for([&] { return docks->group_of(mcp) == left && left->isVisible(); }))
        << "an open panel stays open in its home group";
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), mcp));
    ASSERT_TRUE(wait_for([&] { return docks->is_dock_hidden(mcp); })) << "the entry closes it again";
    EXPECT_EQ(docks->built_panel(mcp), panel) << "closed, it keeps its widget";
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Reset Layout")));
    EXPECT_TRUE(wait_for([&] { return same(places(), start); }))
        << "every group is back in the start's place, size and tab order";
}

// The file tools are left out of the start: each is built when the user first
// opens it, in its own group's place, the tabs in the order they were opened,
// and a tab chosen with the mouse shows a panel that is already built. With
// them closed again, the window's saved layout (QMainWindow::saveState of the
// start) brought back over a column the user had widened puts every group
// back where the start had it.
TEST(DockJourney, FileToolsAreBuiltWhenFirstOpenedInTheirPlaceAndASavedLayoutComesBackTheSame)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    PanelDockManager* docks = dock_manager();
    ASSERT_NE(docks, nullptr);
    struct Place
    {
        QStringList tabs;
        std::optional<QString> front;
        Qt::DockWidgetArea area;
        QRect geometry;
        bool shown;
        bool operator==(const Place& o) const
        {
            return tabs == o.tabs && front == o.front && area == o.area && shown == o.shown &&
                (!shown || geometry == o.geometry);
        }
    };
    const auto places = [&] {
        QMap<QString, Place> out;
        for (PanelGroup* g : docks->groups())
            out.insert(g->objectName(),
                       {g->panel_keys(), g->current_panel_key(), w->dockWidgetArea(g), g->geometry(), g->isVisible()});
        return out;
    };
    QMap<QString, Place> start;
    ASSERT_TRUE(wait_for([&] {
        const QMap<QString, Place> before = places();
        QTest::qWait(50);
        start = places();
        return before == start;
    })) << "the start's layout settles";
    const QByteArray saved = w->saveState();

    const QString shredder = QStringLiteral("File Shredder");
    const QString scrubber = QStringLiteral("File Scrubber");
    EXPECT_EQ(docks->built_panel(shredder), nullptr) << "hidden at start, not built";
    EXPECT_EQ(docks->built_panel(scrubber), nullptr);
    PanelGroup* purge = docks->group(QStringLiteral("purge"));
    ASSERT_NE(purge, nullptr);

    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), shredder));
    ASSERT_TRUE(wait_for([&] { return docks->built_panel(shredder) && docks->built_panel(shredder)->isVisible(); }))
        << "built as it is first shown";
    EXPECT_EQ(docks->group_of(shredder), purge);
    EXPECT_EQ(w->dockWidgetArea(purge), Qt::LeftDockWidgetArea) << "its group's place";
    EXPECT_EQ(docks->built_panel(scrubber), nullptr) << "opening one tool builds only that one";
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), scrubber));
    ASSERT_TRUE(wait_for([&] { return docks->built_panel(scrubber) && docks->built_panel(scrubber)->isVisible(); }));
    EXPECT_EQ(purge->panel_keys(), ids({"File Shredder", "File Scrubber"})) << "tabs in the order opened";
    EXPECT_EQ(purge->current_panel_key(), scrubber);
    QWidget* built_shredder = docks->built_panel(shredder);
    QTest::mouseClick(purge->tab_bar(), Qt::LeftButton, Qt::NoModifier, purge->tab_bar()->tab_rect(shredder).center());
    ASSERT_TRUE(wait_for([&] { return purge->current_panel_key() == shredder && built_shredder->isVisible(); }));
    EXPECT_EQ(docks->built_panel(shredder), built_shredder) << "the tab shows the panel built before";
    // Each is closed from Window Tools while it is in front.
    for (const QString& id : {shredder, scrubber}) {
        ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), id));
        ASSERT_TRUE(wait_for([&] { return docks->is_dock_hidden(id); })) << id.toStdString();
    }
    EXPECT_FALSE(purge->isVisible()) << "the empty group goes";

    // The user widens the left column, then the saved layout is restored.
    PanelGroup* left = docks->group(QStringLiteral("left"));
    ASSERT_NE(left, nullptr);
    w->resizeDocks({left}, {left->width() + 60}, Qt::Horizontal);
    ASSERT_TRUE(wait_for([&] { return places() != start; })) << "the column is wider";
    ASSERT_TRUE(w->restoreState(saved));
    EXPECT_TRUE(wait_for([&] { return places() == start; }))
        << "every group back in the start's place, size, tabs and front panel";
}

// A tab dragged 8 px with the mouse floats in a group of its own; released
// over another group's tab strip it joins that group; hidden and shown again
// it is back in its home group.
TEST(DockJourney, ATornTabFloatsJoinsAnotherGroupAndComesHome)
{
    Session s;
    ASSERT_TRUE(s.window);
    PanelDockManager* docks = dock_manager();
    ASSERT_NE(docks, nullptr);
    PanelGroup* bottom = docks->group(QStringLiteral("bottom"));
    PanelTabBar* strip = bottom->tab_bar();
    const QString id = QStringLiteral("Video Editor");
    const QPoint on_tab = strip->tab_rect(id).center();

    QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, on_tab);
    QTest::mouseMove(strip, on_tab + QPoint(5, 3));
    ASSERT_TRUE(wait_for([&] { return docks->controller()->is_dragging(); })) << "8 px tears the tab off";
    PanelGroup* torn = docks->group_of(id);
    ASSERT_NE(torn, nullptr);
    EXPECT_NE(torn, bottom);
    EXPECT_TRUE(torn->isFloating());
    EXPECT_EQ(bottom->panel_keys(), ids({"Presentation Timeline"}));

    PanelTabBar* target = docks->group(QStringLiteral("right_q4"))->tab_bar();
    const QPoint over = strip->mapFromGlobal(target->mapToGlobal(QPoint(target->width() - 6, 12)));
    QTest::mouseMove(strip, over);
    QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, over);
    ASSERT_TRUE(wait_for([&] { return !docks->controller()->is_dragging(); }));
    PanelGroup* q4 = docks->group(QStringLiteral("right_q4"));
    EXPECT_EQ(q4->panel_keys(), ids({"Log Event Viewer", "Video Editor"}));
    EXPECT_EQ(q4->current_panel_key(), id);

    docks->hide_dock(id);
    docks->show_dock(id);
    EXPECT_EQ(bottom->panel_keys(), ids({"Presentation Timeline", "Video Editor"}));
    EXPECT_EQ(q4->panel_keys(), ids({"Log Event Viewer"}));
}

// Slide Elements over a case: the page's eye hides it and the case stores
// that; a typed name is one undo step; a highlight dragged to the top level
// and back under the page row (dropped on its name cell) stores each parent;
// the page dragged under its own highlight is refused. The event log lists
// the steps and is empty once another case is open.
TEST(DockJourney, SlideElementsEditsTheCanvasAndTheEventLogFollowsTheHistory)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 3.pdf"), 1);
    StartedCase started(QStringLiteral("Cedar v. Southwind"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(drop_on_canvas(w, view, {pdf}));
    ASSERT_TRUE(wait_for([&] { return first_page(view) != nullptr; }));
    CanvasObjectItem* page = first_page(view);
    const QString page_id = page->object_id();

    ASSERT_TRUE(drag_highlight_on(w, view, page));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("parent_id = '%1'").arg(page_id)).size() == 1; }));
    const QString box_id = file.objects(QStringLiteral("parent_id = '%1'").arg(page_id))
                               .front()
                               .value(QStringLiteral("object_id"))
                               .toString();
    key(w, Qt::Key_Escape);

    auto* panel = qobject_cast<UICanvasStageSelection*>(
        dock_facade()->get_dock(QStringLiteral("Canvas Stage Selection")));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    QTreeView* tree = panel->tree_view();
    CanvasSelectionTreeModel* model = panel->tree_manager()->model();
    ASSERT_TRUE(wait_for([&] {
        return model->get_item_by_object_id(box_id).isValid() && model->get_item_by_object_id(page_id).isValid();
    })) << "the tree lists the page and its highlight";
    EXPECT_EQ(model->get_item_by_object_id(box_id).parent(), model->get_item_by_object_id(page_id).siblingAtColumn(0))
        << "the highlight's row hangs under the page's row";

    // The eye of the page's row: the case stores the hidden page.
    QApplication::setActiveWindow(w);
    QModelIndex page_name = model->get_item_by_object_id(page_id);
    const QModelIndex page_eye = page_name.siblingAtColumn(0);
    tree->scrollTo(page_eye);
    click_at(tree->viewport(), tree->visualRect(page_eye).center());
    auto stored_visible = [&](const QString& id) {
        const auto row = file.object(id);
        return row ? metadata_of(*row).value(QStringLiteral("interaction")).toMap().value(QStringLiteral("is_visible"))
                   : QVariant();
    };
    ASSERT_TRUE(wait_for([&] { return stored_visible(page_id) == QVariant(false); })) << "the eye state is stored";
    page_name = model->get_item_by_object_id(page_id);
    click_at(tree->viewport(), tree->visualRect(page_name.siblingAtColumn(0)).center());
    ASSERT_TRUE(wait_for([&] { return stored_visible(page_id) == QVariant(true); }));

    // A typed name: one undo step, stored, and undone in one step.
    QUndoStack* history = context().undo_manager->stack();
    const int steps = history->count();
    const QModelIndex box_name = model->get_item_by_object_id(box_id);
    ASSERT_TRUE(box_name.flags().testFlag(Qt::ItemIsEditable));
    tree->setFocus();
    tree->setCurrentIndex(box_name);
    tree->edit(box_name);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the name cell opens an editor";
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("<b>Key</b> line"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return history->count() == steps + 1; }));
    EXPECT_EQ(history->undoText(), QStringLiteral("Rename object"));
    ASSERT_TRUE(wait_for([&] {
        const auto row = file.object(box_id);
        return row &&
            metadata_of(*row).value(QStringLiteral("identity")).toMap().value(QStringLiteral("user_name")) ==
            QStringLiteral("<b>Key</b> line");
    }));
    EXPECT_TRUE(wait_for([&] {
        const QModelIndex cell = model->get_item_by_object_id(box_id);
        return cell.data().toString().contains(QStringLiteral("<b>Key</b> line"));
    })) << "the row shows the name as typed, markup and all";

    // The event log lists the steps.
    auto* log = qobject_cast<LogEventViewer*>(dock_facade()->get_dock(QStringLiteral("Log Event Viewer")));
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->undo_view()->isVisible());
    EXPECT_EQ(log->undo_view()->stack(), history);
    EXPECT_EQ(log->undo_view()->model()->rowCount(), history->count() + 1) << "one row per step and the clean state";
    EXPECT_EQ(log->undo_view()->model()->index(history->count(), 0).data().toString(), QStringLiteral("Rename object"));

    // The highlight dragged to the top level, then onto the page row's name cell.
    ASSERT_TRUE(drag_row(model, model->get_item_by_object_id(box_id), QModelIndex()));
    ASSERT_TRUE(wait_for([&] { return stored_parent(file, box_id) != page_id; })) << "the top level is stored";
    ASSERT_TRUE(wait_for([&] {
        const QModelIndex cell = model->get_item_by_object_id(box_id);
        return cell.isValid() && !cell.parent().isValid();
    }));
    const QModelIndex page_cell = model->get_item_by_object_id(page_id);
    ASSERT_TRUE(drag_row(model, model->get_item_by_object_id(box_id), page_cell.siblingAtColumn(1)));
    ASSERT_TRUE(wait_for([&] { return stored_parent(file, box_id) == page_id; }))
        << "dropped on the page's name cell it lands under the page: " << stored_parent(file, box_id).toStdString();
    ASSERT_TRUE(wait_for([&] {
        CanvasObjectItem* box = find_object(view, box_id);
        return box && box->parent_canvas_item() == find_object(view, page_id);
    }));

    // Focus mode on the highlight lists it alone at the top level; it keeps
    // its page on the canvas and in the case.
    ModeManager* modes = context().mode_manager;
    CanvasObjectItem* box = find_object(view, box_id);
    ASSERT_NE(box, nullptr);
    modes->set_focus_item(box);
    modes->set_mode(ApplicationMode::Focus);
    ASSERT_TRUE(wait_for([&] {
        return model->headerData(1, Qt::Horizontal).toString() == QStringLiteral("Focus Annotations") &&
            model->rowCount() == 1 && model->get_item_by_object_id(box_id).isValid();
    })) << "only the focused object, at the top level";
    EXPECT_FALSE(model->get_item_by_object_id(box_id).parent().isValid());
    EXPECT_EQ(box->parent_canvas_item(), find_object(view, page_id)) << "the focused child keeps its parent";
    EXPECT_EQ(stored_parent(file, box_id), page_id);
    modes->set_mode(ApplicationMode::Select);
    modes->set_focus_item(nullptr);
    ASSERT_TRUE(wait_for([&] { return model->get_item_by_object_id(page_id).isValid(); }));
    EXPECT_EQ(stored_parent(file, box_id), page_id);

    // The page under its own highlight would be a cycle: refused, nothing stored.
    const QString page_parent = stored_parent(file, page_id);
    ASSERT_TRUE(wait_for([&] { return model->get_item_by_object_id(box_id).isValid(); }));
    EXPECT_FALSE(drag_row(model, model->get_item_by_object_id(page_id),
                          model->get_item_by_object_id(box_id).siblingAtColumn(0)));
    EXPECT_EQ(stored_parent(file, page_id), page_parent);
    EXPECT_NE(find_object(view, page_id)->parentItem(), find_object(view, box_id));

    // A payload of the tree's formats that this tree did not issue (another
    // program's drag carrying the same token and rows) is ignored.
    {
        const QModelIndex box_row = model->get_item_by_object_id(box_id).siblingAtColumn(0);
        std::unique_ptr<QMimeData> own(model->mimeData({box_row, box_row.siblingAtColumn(1)}));
        ASSERT_TRUE(own);
        QMimeData foreign;
        for (const QString& format : own->formats())
            foreign.setData(format, own->data(format));
        EXPECT_TRUE(model->canDropMimeData(own.get(), Qt::MoveAction, -1, -1, QModelIndex()));
        EXPECT_FALSE(model->canDropMimeData(&foreign, Qt::MoveAction, -1, -1, QModelIndex()));
        EXPECT_FALSE(model->dropMimeData(&foreign, Qt::MoveAction, -1, -1, QModelIndex()));
    }

    // Another case: the history and its list are empty.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Start Screen")));
    ASSERT_TRUE(wait_for([&] { return !w->is_canvas_surface_visible(); }));
    ASSERT_TRUE(create_case(w, QStringLiteral("Dogwood Holdings")));
    ASSERT_TRUE(wait_for([&] { return history->count() == 0; }));
    EXPECT_EQ(log->undo_view()->model()->rowCount(), 1) << "only the clean state";
}

// With QH_PANEL_DOCK=0 the eleven panels of the fixed columns have a dock
// each, the others none, and the window still builds.
TEST(DockJourney, WithTheLegacyDocksElevenPanelsAnswerAndTheWindowBuilds)
{
    Session s;
    ASSERT_TRUE(s.window);
    EXPECT_EQ(dock_manager(), nullptr) << "the legacy manager stands in the slot";
    DockFacade* docks = dock_facade();
    ASSERT_NE(docks, nullptr);
    for (const QString& id : ids({"Resource Manager", "Projector", "Canvas Stage Selection", "Selection Properties",
                                  "Color Picker", "Log Event Viewer", "Exhibit Sticker Viewer", "Paintbrushes",
                                  "Presentation Timeline", "Timeline Event Editor", "Transcript Editor"}))
        EXPECT_NE(docks->get_dock(id), nullptr) << id.toStdString();
    for (const QString& id : ids({"File Shredder", "File Scrubber", "Video Editor", "Flag Timeline", "MCP Server"})) {
        EXPECT_EQ(docks->get_dock(id), nullptr) << id.toStdString();
        docks->show_dock(id);
        EXPECT_FALSE(docks->is_dock_visible(id)) << id.toStdString();
    }
    EXPECT_TRUE(docks->is_dock_visible(QStringLiteral("Resource Manager")));
    EXPECT_TRUE(docks->is_dock_hidden(QStringLiteral("Transcript Editor")));
    EXPECT_EQ(static_cast<QWidget*>(s.window->parts().presentation_timeline.data()),
              docks->get_dock(QStringLiteral("Presentation Timeline")));
}
