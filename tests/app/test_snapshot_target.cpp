// What a window snapshot draws: the canvas's live view before whatever
// holds the focus, a dock's content without its frame, and the main window
// rather than a pop-up that happens to be active.
#include "app/snapshot_wiring.h"

#include <QDockWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>

#include <gtest/gtest.h>

using snapshot_wiring::resolve_target;
using snapshot_wiring::WindowTarget;

namespace {

// The candidates a snapshot can choose between: two views of one scene, a dock whose content holds
// a line edit and a view of another scene, and a menu. Members initialise in declaration order, so
// main, the scenes and content must stay above the members built from them.
struct Window
{
    // Every candidate gets a real size, because a target without an area is refused.
    Window()
    {
        main.resize(900, 600);
        dock.setObjectName(QStringLiteral("resource_manager"));
        dock.setWidget(content);
        content->resize(200, 300);
        dock.resize(200, 330);
        field->resize(120, 20);
        // This is what tells parked from live: both show the same scene, and parked was created
        // first, so taking the first view found would pick the wrong one.
        parked->setInteractive(false);
        parked->resize(300, 200);
        main.setCentralWidget(live);
        live->resize(500, 400);
        other_view->resize(150, 100);
        menu.resize(100, 80);
    }
    QMainWindow main;
    QGraphicsScene scene;
    QGraphicsScene other_scene;
    // The title differs from the object name on purpose, so a test can tell which of them names
    // the snapshot. As a member declared after main, the dock is destroyed before its parent and
    // is not deleted twice.
    QDockWidget dock{QStringLiteral("Smith v. Jones – exhibits"), &main};
    // Starts without a parent; dock.setWidget() takes ownership, and field and other_view go with
    // it as its children.
    QWidget* content = new QWidget;
    QLineEdit* field = new QLineEdit(content);
    // A parked stage's read-only view of the canvas scene comes first.
    QGraphicsView* parked = new QGraphicsView(&scene, &main);
    QGraphicsView* live = new QGraphicsView(&scene, &main);
    QGraphicsView* other_view = new QGraphicsView(&other_scene, content);
    QMenu menu;
};

} // namespace

TEST(SnapshotTarget, TheCanvasThenTheFocusedPanelThenTheMainWindow)
{
    Window w;
    w.main.show();
    struct Case
    {
        const char* what;
        // Decides whether the scene is passed at all; with false, resolve_target gets null and
        // must choose from the focus and the active window.
        bool with_canvas;
        QWidget* focus;
        QWidget* active;
        QWidget* expected;
        WindowTarget::Kind kind;
        QString name;
    };
    const Case cases[] = {
        {"a clicked panel does not beat the canvas", true, w.field, &w.main, w.live->viewport(),
         WindowTarget::Kind::Canvas, QStringLiteral("QGraphicsView")},
        {"a focused dock gives its content, named by its id", false, w.field, &w.main, w.content,
         WindowTarget::Kind::Panel, QStringLiteral("resource_manager")},
        {"a focused graphics view gives its viewport", false, w.other_view, &w.main, w.other_view->viewport(),
         WindowTarget::Kind::Canvas, QStringLiteral("QGraphicsView")},
        {"an active pop-up gives way to the main window", false, nullptr, &w.menu, &w.main, WindowTarget::Kind::Window,
         QStringLiteral("QMainWindow")},
    };
    for (const Case& c : cases) {
        // In the first case the focus is in the dock, yet the scene wins and gives live's
        // viewport. The second has the same focus without the scene, and gives the dock's content.
        const std::optional<WindowTarget> target = resolve_target(c.with_canvas ? &w.scene : nullptr, c.focus, c.active,
                                                                  &w.main);
        ASSERT_TRUE(target) << c.what;
        EXPECT_EQ(target->widget, c.expected) << c.what;
        EXPECT_EQ(target->kind, c.kind) << c.what;
        EXPECT_EQ(target->name, c.name) << c.what;
    }
}

TEST(SnapshotTarget, NothingWithAnAreaIsNoTarget)
{
    QMainWindow main;
    main.resize(0, 0);
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    view.resize(0, 0);
    // The viewport is shrunk as well, since it is the viewport and not the view that would be
    // returned.
    view.viewport()->resize(0, 0);
    EXPECT_FALSE(resolve_target(&scene, nullptr, nullptr, &main));
    EXPECT_FALSE(resolve_target(nullptr, nullptr, nullptr, nullptr));
}

// A canvas hidden behind the start screen is not the work on screen.
TEST(SnapshotTarget, AHiddenCanvasGivesWayToTheFocus)
{
    Window w;
    w.main.show();
    // Hidden after main is shown, so only live disappears. The parked view still shows the scene
    // but must not stand in for it, and the focused field leads to the dock's content.
    w.live->hide();
    const std::optional<WindowTarget> target = resolve_target(&w.scene, w.field, &w.main, &w.main);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->widget, w.content);
    EXPECT_EQ(target->kind, WindowTarget::Kind::Panel);
}
