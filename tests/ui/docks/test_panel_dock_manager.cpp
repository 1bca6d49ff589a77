// The panel dock manager over a bare main window: the default layout, the
// stash, the paintbrush rule, guarded panel building, tab drags and the
// legacy per-panel docks.
#include "core/registries/panel_spec.h"
#include "ui/docks/legacy_dock_manager.h"
#include "ui/docks/panel_dock_controller.h"
#include "ui/docks/panel_dock_manager.h"
#include "ui/docks/panel_group.h"
#include "ui/docks/panel_placeholder.h"
#include "ui/docks/panel_tab_bar.h"
#include "wait.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Every catalogue class as a plain label, except one that fails.
void register_fake_panels(const QString& failing = {})
{
    for (const PanelSpec& spec : PANEL_SPECS()) {
        const QString id = spec.id;
        // Custom panels come from a factory that returns the widget, form panels are filled into a
        // host they are given. Only the factory can throw here, so naming a form panel as the
        // failing one has no effect.
        if (spec.custom_setup) {
            // id and failing are captured by copy because the factory runs later, when this
            // function has returned.
            register_panel_class(spec.panel_class, [id, failing](const WidgetDeps&) -> QWidget* {
                if (id == failing)
                    throw std::runtime_error("cannot open /home/someone/Secret Case/thing.db");
                auto* label = new QLabel(id);
                // The object name carries the panel id, so a test can tell which panel it was
                // handed.
                label->setObjectName(id);
                return label;
            });
        } else {
            register_form_class(spec.panel_class, [id](QWidget* host) { host->setObjectName(id); });
        }
    }
}

// A shown main window with the default layout built over fake panels; a test that declares one
// starts from the same state as the others.
struct Window
{
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    PanelDockManager* manager = nullptr;

    explicit Window(const QString& failing = {})
    {
        // The fakes must be registered before build_default, which already builds the panels that
        // are visible by default.
        register_fake_panels(failing);
        window->setCentralWidget(new QLabel(QStringLiteral("canvas")));
        window->resize(1600, 1000);
        // Both named dependencies may be null because the fake panels never look at what they are
        // given.
        manager = new PanelDockManager(
            window.get(), {{QStringLiteral("pdf_manager"), nullptr}, {QStringLiteral("paintbrush_controls"), nullptr}});
        manager->build_default();
        window->show();
        // The geometry checks need a window that is really on screen. EXPECT is used because the
        // fatal ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
    }
    PanelGroup* group(const char* key) const { return manager->group(QString::fromLatin1(key)); }
};

// The lists are compared with ==, so the order of the ids counts as well as their presence.
QStringList ids(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* s : list)
        out << QString::fromLatin1(s);
    return out;
}

} // namespace

TEST(PanelDockManager, DefaultLayoutMatchesTheTable)
{
    Window w;
    struct Row
    {
        const char* group;
        QStringList tabs;
        Qt::DockWidgetArea area;
    };
    const Row rows[] = {
        {"purge", {}, Qt::LeftDockWidgetArea},
        {"left", ids({"Resource Manager"}), Qt::LeftDockWidgetArea},
        {"left_projector", ids({"Projector"}), Qt::LeftDockWidgetArea},
        {"right_q1", ids({"Canvas Stage Selection"}), Qt::RightDockWidgetArea},
        {"right_q2", ids({"Selection Properties"}), Qt::RightDockWidgetArea},
        {"right_q3", ids({"Color Picker"}), Qt::RightDockWidgetArea},
        {"right_q4", ids({"Log Event Viewer"}), Qt::RightDockWidgetArea},
        {"bottom", ids({"Presentation Timeline", "Video Editor"}), Qt::BottomDockWidgetArea},
    };
    for (const Row& r : rows) {
        PanelGroup* g = w.group(r.group);
        ASSERT_NE(g, nullptr) << r.group;
        EXPECT_EQ(g->panel_keys(), r.tabs) << r.group;
        EXPECT_EQ(w.window->dockWidgetArea(g), r.area) << r.group;
        // A group is visible exactly when it has tabs: purge starts empty and must be hidden, the
        // seven others must show.
        EXPECT_EQ(g->isVisible(), !r.tabs.isEmpty()) << r.group;
    }
    EXPECT_EQ(w.manager->stashed_ids(),
              ids({"File Shredder", "File Scrubber", "Exhibit Sticker Viewer", "Paintbrushes", "Flag Timeline",
                   "Timeline Event Editor", "Transcript Editor", "MCP Server"}));
    // get_dock builds a panel that is still waiting, so this loop also builds the stashed ones.
    // The hidden check comes first and the geometry checks below run with them built.
    for (const QString& id : w.manager->stashed_ids()) {
        EXPECT_TRUE(w.manager->is_dock_hidden(id)) << id.toStdString();
        EXPECT_NE(w.manager->get_dock(id), nullptr) << "a stashed panel keeps its widget";
    }
    // The Projector sits below the Resource Manager; the right area is a 2 x 2 grid.
    EXPECT_LT(w.group("left")->geometry().bottom(), w.group("left_projector")->geometry().top());
    // QRect's right and bottom are inclusive, so touching neighbours pass a strict comparison: a
    // group at y 0 with height 500 has bottom 499, the next may start at 500. Together the three
    // checks pin the grid: q1 beside q2, q3 under q1, q4 under q2.
    EXPECT_LT(w.group("right_q1")->geometry().right(), w.group("right_q2")->geometry().left());
    EXPECT_LT(w.group("right_q1")->geometry().bottom(), w.group("right_q3")->geometry().top());
    EXPECT_LT(w.group("right_q2")->geometry().bottom(), w.group("right_q4")->geometry().top());
    // An unknown id yields a null widget and an empty result, not an exception.
    EXPECT_FALSE(w.manager->get_dock(QStringLiteral("No Such Panel")));
    EXPECT_FALSE(w.manager->docks(QStringLiteral("No Such Panel")));
}

TEST(PanelDockManager, ShowingAndHidingMovesPanelsThroughTheStash)
{
    Window w;
    w.manager->show_dock(QStringLiteral("File Shredder"));
    EXPECT_TRUE(w.group("purge")->isVisible());
    EXPECT_EQ(w.group("purge")->panel_keys(), ids({"File Shredder"}));
    EXPECT_LT(w.group("purge")->geometry().bottom(), w.group("left")->geometry().top()) << "purge tops the column";
    w.manager->hide_dock(QStringLiteral("File Shredder"));
    EXPECT_FALSE(w.group("purge")->isVisible());
    EXPECT_TRUE(w.manager->is_dock_hidden(QStringLiteral("File Shredder")));

    // The panel is visible by default, so the first toggle hides it, and its group with it, as it
    // was the only tab. The second must bring it back to the same group.
    w.manager->toggle_dock(QStringLiteral("Selection Properties"));
    EXPECT_FALSE(w.group("right_q2")->isVisible());
    w.manager->toggle_dock(QStringLiteral("Selection Properties"));
    EXPECT_TRUE(w.group("right_q2")->isVisible());
    EXPECT_EQ(w.group("right_q2")->panel_keys(), ids({"Selection Properties"}));

    // Hiding what is stashed, or an unknown id, changes nothing.
    w.manager->hide_dock(QStringLiteral("File Shredder"));
    w.manager->hide_dock(QStringLiteral("No Such Panel"));
    // The panel was hidden twice; a second entry in the stash would make this 2.
    EXPECT_EQ(w.manager->stashed_ids().count(QStringLiteral("File Shredder")), 1);
}

// Panels hidden in the default layout are built when first shown or asked
// for, under the group that shows them; visible ones at once.
TEST(PanelDockManager, AStashedPanelIsBuiltWhenFirstShownOrAskedFor)
{
    Window w;
    QStringList built;
    // Connected after the window has built its default layout, so built records only what is built
    // from here on.
    QObject::connect(w.manager, &PanelDockManager::panel_built, w.manager, [&built](const QString& id, QWidget* panel) {
        EXPECT_NE(panel, nullptr);
        built << id;
    });
    // built_panel only looks, while get_dock would build the panel and so spoil the check.
    for (const PanelSpec& spec : PANEL_SPECS())
        EXPECT_EQ(w.manager->built_panel(spec.id) != nullptr, spec.visible_default) << spec.id.toStdString();
    // Asking whether a panel shows builds nothing.
    EXPECT_FALSE(w.manager->is_dock_visible(QStringLiteral("Transcript Editor")));
    EXPECT_TRUE(w.manager->is_dock_hidden(QStringLiteral("Transcript Editor")));
    EXPECT_TRUE(built.isEmpty());

    w.manager->show_dock(QStringLiteral("Exhibit Sticker Viewer"));
    EXPECT_EQ(built, ids({"Exhibit Sticker Viewer"}));
    QWidget* sticker = w.manager->built_panel(QStringLiteral("Exhibit Sticker Viewer"));
    ASSERT_NE(sticker, nullptr);
    EXPECT_EQ(sticker->objectName(), QStringLiteral("Exhibit Sticker Viewer"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sticker->isVisible(); }));
    EXPECT_TRUE(w.manager->is_dock_visible(QStringLiteral("Exhibit Sticker Viewer")));
    // The sticker panel's home is the colour group, where it is added after the tab already there.
    EXPECT_EQ(w.group("right_q3")->panel_keys(), ids({"Color Picker", "Exhibit Sticker Viewer"}));

    // Hidden again and shown again, it is the same widget, built once.
    w.manager->hide_dock(QStringLiteral("Exhibit Sticker Viewer"));
    w.manager->show_dock(QStringLiteral("Exhibit Sticker Viewer"));
    EXPECT_EQ(w.manager->built_panel(QStringLiteral("Exhibit Sticker Viewer")), sticker);
    // The signal came once although the panel was shown twice: hiding keeps the widget and the
    // second show reuses it.
    EXPECT_EQ(built.size(), 1);

    // Asked for by id, a waiting panel is built without being shown.
    QWidget* form = w.manager->get_dock(QStringLiteral("Transcript Editor"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), QStringLiteral("Transcript Editor"));
    EXPECT_EQ(built.last(), QStringLiteral("Transcript Editor"));
    EXPECT_EQ(form->parentWidget(), w.group("bottom")->page_host(QStringLiteral("Transcript Editor")))
        << "built in the page of the group that shows it";
    EXPECT_TRUE(w.group("bottom")->isAncestorOf(form));
    // Building has not shown it: the panel has its page in the bottom group, yet it still counts
    // as hidden.
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(w.manager->is_dock_hidden(QStringLiteral("Transcript Editor")));
}

// Under the application's style sheet a panel moved into its page after it
// was built is restyled with everything inside it (a tenth of the start);
// built in its page, it is styled once.
TEST(PanelDockManager, APanelBuiltUnderItsParentIsNotRestyledWhenPlaced)
{
    // The style sheet belongs to the application, which outlives this test, so it is kept here and
    // put back at the end.
    const QString sheet = qApp->styleSheet();
    qApp->setStyleSheet(QStringLiteral("QLabel { color: #123456; } QScrollArea#panel_page { border: none; }"));
    QHash<QString, int> restyled;
    // Counts the style changes a panel receives. The event is passed on to the base class, so the
    // panel still handles it as usual.
    struct Counter : QObject
    {
        QHash<QString, int>* counts;
        QString id;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::StyleChange)
                ++(*counts)[id];
            return QObject::eventFilter(watched, event);
        }
    };
    for (const PanelSpec& spec : PANEL_SPECS()) {
        if (!spec.custom_setup)
            continue;
        register_panel_class(spec.panel_class, [&restyled, id = spec.id](const WidgetDeps& deps) -> QWidget* {
            // The parent is set at construction, which is what this test is about: a panel created
            // without one would have to be reparented into its page and styled again.
            auto* panel = new QWidget(panel_parent(deps));
            panel->setObjectName(id);
            auto* row = new QHBoxLayout(panel);
            for (int i = 0; i < 3; ++i)
                row->addWidget(new QLabel(id, panel));
            // The filter is installed last, once the labels are in place, so only style changes
            // after the factory's own work count. As a child of the panel, the counter is
            // destroyed along with it.
            auto* counter = new Counter;
            counter->setParent(panel);
            counter->counts = &restyled;
            counter->id = id;
            panel->installEventFilter(counter);
            return panel;
        });
    }
    // Declared after restyled, so it is destroyed first; the counters inside it hold a pointer to
    // that hash.
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("canvas")));
    window.resize(1600, 1000);
    auto* manager = new PanelDockManager(
        &window, {{QStringLiteral("pdf_manager"), nullptr}, {QStringLiteral("paintbrush_controls"), nullptr}});
    manager->build_default();
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    const QString shredder = QStringLiteral("File Shredder");
    // The shredder starts in the stash, so showing it covers the late path as well: a panel built
    // after the window is already up.
    manager->show_dock(shredder);
    QWidget* built = manager->built_panel(shredder);
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return built->isVisible(); }));
    // Only custom panels carry a counter, and of those only the default ones and the shredder have
    // been built by now; built_panel would give null for the rest.
    for (const PanelSpec& spec : PANEL_SPECS())
        if (spec.custom_setup && (spec.visible_default || spec.id == shredder)) {
            QWidget* panel = manager->built_panel(spec.id);
            ASSERT_NE(panel, nullptr) << spec.id.toStdString();
            // value() returns 0 for an id that was never counted, so a panel with no style change
            // at all passes.
            EXPECT_EQ(restyled.value(spec.id), 0) << spec.id.toStdString();
            // A scroll area puts its widget inside its viewport, so the scroll area is the panel's
            // grandparent, not its parent.
            EXPECT_EQ(qobject_cast<QScrollArea*>(panel->parentWidget()->parentWidget())->widget(), panel)
                << spec.id.toStdString() << " fills its page";
        }
    // Changing the sheet restyles the window, which is still open, so this has to come after the
    // counts are checked.
    qApp->setStyleSheet(sheet);
    // The factories above refer to the local restyled and must not stay registered once it is
    // gone.
    register_fake_panels();
}

// A panel may decide from a scroll range what it shows, and so the size it
// asks of its group (the Resource Manager's tile arrows): placed in its
// page, its scroll areas know their ranges before the window's first layout.
TEST(PanelDockManager, APlacedPanelsScrollAreasKnowTheirRangeBeforeTheWindowShows)
{
    // A QPointer turns null when its scroll area is deleted, so the check below would fail cleanly
    // instead of reading a dangling pointer.
    QHash<QString, QPointer<QScrollArea>> areas;
    for (const PanelSpec& spec : PANEL_SPECS()) {
        if (!spec.custom_setup)
            continue;
        register_panel_class(spec.panel_class, [&areas, id = spec.id](const WidgetDeps& deps) -> QWidget* {
            auto* panel = new QWidget(panel_parent(deps));
            auto* column = new QVBoxLayout(panel);
            auto* area = new QScrollArea(panel);
            area->setWidgetResizable(true);
            // Filled after it is set, as a column of tiles is.
            auto* tiles = new QWidget(area);
            area->setWidget(tiles);
            // The height is set after setWidget, so the scroll area's range is out of date until a
            // layout runs. With a viewport 200 pixels high the maximum should become 600 - 200 =
            // 400.
            tiles->setMinimumHeight(600);
            column->addWidget(area);
            areas.insert(id, area);
            return panel;
        });
    }
    QMainWindow window;
    auto* manager = new PanelDockManager(
        &window, {{QStringLiteral("pdf_manager"), nullptr}, {QStringLiteral("paintbrush_controls"), nullptr}});
    // The window is never shown and no events are processed here, so the ranges checked next must
    // already be settled when build_default returns.
    manager->build_default();
    for (const PanelSpec& spec : PANEL_SPECS())
        if (spec.custom_setup && spec.visible_default) {
            QScrollArea* area = areas.value(spec.id);
            ASSERT_NE(area, nullptr) << spec.id.toStdString();
            EXPECT_GT(area->verticalScrollBar()->maximum(), 0) << spec.id.toStdString();
        }
    // Replaces the factories that refer to the local areas before it goes out of scope.
    register_fake_panels();
}

TEST(PanelDockManager, PaintbrushModeAddsPaintbrushesToTheColourGroup)
{
    Window w;
    PanelGroup* q3 = w.group("right_q3");
    // Paintbrushes is stashed by default; entering the mode takes it out, adds it as the second
    // tab and makes it current.
    w.manager->on_mode_changed(ApplicationMode::Paintbrush);
    EXPECT_EQ(q3->panel_keys(), ids({"Color Picker", "Paintbrushes"}));
    EXPECT_EQ(q3->current_panel_key(), QStringLiteral("Paintbrushes"));
    const auto picker = w.manager->docks(QStringLiteral("Color Picker"));
    ASSERT_TRUE(picker);
    // Being in a group is not enough to count as visible: the panel has to be the current tab.
    EXPECT_FALSE(picker->visible) << "behind the Paintbrushes tab";
    EXPECT_EQ(picker->widget, w.manager->get_dock(QStringLiteral("Color Picker")));
    // Leaving the mode undoes both effects: the tab goes back to the stash and the Color Picker is
    // current again.
    w.manager->on_mode_changed(ApplicationMode::Select);
    EXPECT_EQ(q3->panel_keys(), ids({"Color Picker"}));
    EXPECT_EQ(q3->current_panel_key(), QStringLiteral("Color Picker"));
    EXPECT_TRUE(w.manager->is_dock_visible(QStringLiteral("Color Picker")));
}

TEST(PanelDockManager, APanelThatFailsGetsAPlaceholderAndTheRestIsBuilt)
{
    Window w(QStringLiteral("Selection Properties"));
    // The factory's exception does not reach the caller; the failed panel's id now leads to a
    // placeholder.
    auto* placeholder = qobject_cast<PanelPlaceholder*>(w.manager->get_dock(QStringLiteral("Selection Properties")));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->panel_id(), QStringLiteral("Selection Properties"));
    auto* title = placeholder->findChild<QLabel*>(QStringLiteral("panel_placeholder_title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Selection Properties"));
    // get_dock also builds the stashed panels, so this covers the whole catalogue, not just the
    // panels built with the default layout.
    for (const PanelSpec& spec : PANEL_SPECS())
        EXPECT_NE(w.manager->get_dock(spec.id), nullptr) << spec.id.toStdString();
    EXPECT_EQ(w.manager->get_dock(QStringLiteral("Color Picker"))->objectName(), QStringLiteral("Color Picker"));
}

namespace {

// The three helpers send events straight to the given widget, so a strip keeps receiving them even
// when the point lies over another widget, as it would during a real drag. A press names the left
// button both as the cause and as held.
void press(QWidget* w, QPoint local)
{
    QMouseEvent e(QEvent::MouseButtonPress, local, w->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void move(QWidget* w, QPoint local)
{
    // A move is caused by no button but reports the left one as held, which marks it as part of a
    // drag.
    QMouseEvent e(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void release(QWidget* w, QPoint local)
{
    // The left button caused the event and is no longer among those held.
    QMouseEvent e(QEvent::MouseButtonRelease, local, w->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(PanelDockManager, TornOffTabFloatsJoinsAnotherGroupAndGoesHomeWhenShownAgain)
{
    Window w;
    PanelGroup* bottom = w.group("bottom");
    PanelTabBar* strip = bottom->tab_bar();
    const QPoint on_tab = strip->tab_rect(QStringLiteral("Video Editor")).center();

    // Seven pixels is a click, not a drag.
    press(strip, on_tab);
    move(strip, on_tab + QPoint(7, 0));
    release(strip, on_tab + QPoint(7, 0));
    EXPECT_EQ(bottom->panel_keys(), ids({"Presentation Timeline", "Video Editor"}));

    press(strip, on_tab);
    // The drag distance is the sum of both axes: 4 + 4 = 8 starts a drag, 7 + 0 did not. In a
    // straight line this move is under 6 pixels, shorter than the click above.
    move(strip, on_tab + QPoint(4, 4));
    ASSERT_TRUE(w.manager->controller()->is_dragging());
    PanelGroup* torn = w.manager->group_of(QStringLiteral("Video Editor"));
    ASSERT_NE(torn, nullptr);
    // The bottom group keeps its other tab, so the torn one gets a temporary group, the first this
    // manager has made.
    EXPECT_EQ(torn->objectName(), QStringLiteral("panel_group_torn_1"));
    EXPECT_TRUE(torn->isFloating());
    EXPECT_EQ(torn->size(), PanelDockController::FLOAT_SIZE);
    // The strip stayed docked, so its mapping still gives the cursor's place on screen.
    const QPoint cursor = strip->mapToGlobal(on_tab + QPoint(4, 4));
    EXPECT_EQ(torn->pos(), cursor - PanelDockController::FOLLOW_OFFSET);
    EXPECT_EQ(bottom->panel_keys(), ids({"Presentation Timeline"}));

    // Released over the Resource Manager's tab strip: it joins that group.
    PanelTabBar* target = w.group("left")->tab_bar();
    // The moves go to the strip that received the press, so the target point is converted to that
    // strip's coordinates; the helpers turn it back into the same point on screen.
    const QPoint over = strip->mapFromGlobal(target->mapToGlobal(QPoint(target->width() - 5, 10)));
    move(strip, over);
    release(strip, over);
    EXPECT_FALSE(w.manager->controller()->is_dragging());
    EXPECT_EQ(w.group("left")->panel_keys(), ids({"Resource Manager", "Video Editor"}));
    EXPECT_EQ(w.group("left")->current_panel_key(), QStringLiteral("Video Editor"));
    // The pointer is only compared, never followed, as the group may already be deleted.
    EXPECT_FALSE(w.manager->controller()->groups().contains(torn)) << "the temporary group is retired";

    // Hidden and shown again it is back in its home group.
    w.manager->hide_dock(QStringLiteral("Video Editor"));
    EXPECT_EQ(w.group("left")->panel_keys(), ids({"Resource Manager"}));
    w.manager->show_dock(QStringLiteral("Video Editor"));
    // Home is the group from the default layout, not the one the tab was last dropped in.
    EXPECT_EQ(bottom->panel_keys(), ids({"Presentation Timeline", "Video Editor"}));
    EXPECT_EQ(bottom->current_panel_key(), QStringLiteral("Video Editor"));
}

TEST(PanelDockManager, AnOnlyTabDroppedOnAnotherStripLeavesItsGroupHidden)
{
    Window w;
    PanelGroup* projector = w.group("left_projector");
    PanelTabBar* strip = projector->tab_bar();
    const QPoint on_tab = strip->tab_rect(QStringLiteral("Projector")).center();
    PanelTabBar* target = w.group("left")->tab_bar();
    // Taken as a screen position before the drag, because the source strip is about to move.
    const QPoint target_global = target->mapToGlobal(QPoint(target->width() - 5, 10));
    press(strip, on_tab);
    move(strip, on_tab + QPoint(10, 0));
    // With a single tab there is nothing to leave behind, so the group itself floats and no
    // temporary one is made.
    EXPECT_TRUE(projector->isFloating());
    // The strip floated with its group: its mapping follows it.
    move(strip, strip->mapFromGlobal(target_global));
    release(strip, strip->mapFromGlobal(target_global));
    EXPECT_EQ(w.group("left")->panel_keys(), ids({"Resource Manager", "Projector"}));
    // The emptied group is docked again and hidden, unlike a temporary group, which is dropped: it
    // is still the Projector's home.
    EXPECT_FALSE(projector->isFloating());
    EXPECT_FALSE(projector->isVisible());
    EXPECT_TRUE(w.manager->controller()->groups().contains(projector)) << "kept for show_dock";
    // Hiding takes it out of "left"; showing puts it back in its home.
    w.manager->hide_dock(QStringLiteral("Projector"));
    w.manager->show_dock(QStringLiteral("Projector"));
    EXPECT_EQ(projector->panel_keys(), ids({"Projector"}));
    EXPECT_TRUE(projector->isVisible());
}

TEST(PanelDockManager, OnlyOneGroupIsActive)
{
    Window w;
    press(w.group("right_q1")->tab_bar(), QPoint(5, 10));
    // The release ends the press, so no half-started drag is left when the next strip is pressed.
    release(w.group("right_q1")->tab_bar(), QPoint(5, 10));
    EXPECT_TRUE(w.group("right_q1")->is_active());
    press(w.group("bottom")->tab_bar(), QPoint(5, 10));
    release(w.group("bottom")->tab_bar(), QPoint(5, 10));
    EXPECT_TRUE(w.group("bottom")->is_active());
    // The press on the bottom group must also have cleared the earlier one, not merely set its own
    // flag.
    EXPECT_FALSE(w.group("right_q1")->is_active());
}

// The eleven docks of the fixed columns; the other panels have none, and the
// facade does nothing for them.
TEST(LegacyDockManager, ElevenPanelsHaveADockAndTheProjectorSitsBelow)
{
    register_fake_panels();
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("canvas")));
    window.resize(1600, 1000);
    // Declared after the window and therefore destroyed before it.
    DockManager manager(&window,
                        {{QStringLiteral("pdf_manager"), nullptr}, {QStringLiteral("paintbrush_controls"), nullptr}});
    manager.set_dock_layout();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QStringList docked = ids({"Timeline Event Editor", "Resource Manager", "Presentation Timeline",
                                    "Selection Properties", "Canvas Stage Selection", "Log Event Viewer",
                                    "Transcript Editor", "Exhibit Sticker Viewer", "Color Picker", "Paintbrushes",
                                    "Projector"});
    EXPECT_EQ(manager.dock_ids(), docked);
    for (const QString& id : docked)
        EXPECT_NE(manager.get_dock(id), nullptr) << id.toStdString();
    // These five and the eleven above are the sixteen panels of the default layout test. For them
    // show and toggle must do nothing, even though no dock stands behind the id.
    for (const QString& id : ids({"Video Editor", "File Shredder", "File Scrubber", "Flag Timeline", "MCP Server"})) {
        EXPECT_EQ(manager.get_dock(id), nullptr) << id.toStdString();
        manager.show_dock(id);
        manager.toggle_dock(id);
        EXPECT_FALSE(manager.is_dock_visible(id)) << id.toStdString();
    }
    QDockWidget* rm = manager.dock(QStringLiteral("Resource Manager"));
    QDockWidget* projector = manager.dock(QStringLiteral("Projector"));
    EXPECT_LT(rm->geometry().bottom(), projector->geometry().top());
    // Stacked, not tabbed: a Projector that shared tabs with another dock would be listed with it
    // here.
    EXPECT_TRUE(window.tabifiedDockWidgets(projector).isEmpty());
    // Hiding and showing must keep the place below the Resource Manager, so the same geometry is
    // checked again.
    manager.hide_dock(QStringLiteral("Projector"));
    manager.show_dock(QStringLiteral("Projector"));
    EXPECT_LT(rm->geometry().bottom(), projector->geometry().top());
    // The close button hides; toggling brings it back.
    auto* close = projector->findChild<QPushButton*>(QStringLiteral("DockCloseBtn"));
    ASSERT_NE(close, nullptr);
    // The button hides the dock without deleting it, which is why the pointer can still be used
    // after the toggle.
    close->click();
    EXPECT_TRUE(manager.is_dock_hidden(QStringLiteral("Projector")));
    manager.toggle_dock(QStringLiteral("Projector"));
    EXPECT_TRUE(projector->isVisible());
    // The bottom area: hiding its first dock leaves the timeline tabbed onto it.
    manager.hide_dock(QStringLiteral("Timeline Event Editor"));
    // Lets the main window rearrange its tabs before the remaining dock is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(manager.is_dock_visible(QStringLiteral("Presentation Timeline")));
    // A double-click on a title bar floats a docked dock and docks it again.
    QWidget* title = projector->titleBarWidget();
    ASSERT_NE(title, nullptr);
    QTest::mouseDClick(title, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(projector->isFloating());
    // The title bar is fetched again instead of relying on the pointer from before the dock
    // floated.
    QTest::mouseDClick(projector->titleBarWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(projector->isFloating());
}
