// The main window driven only through what a user touches: the tool buttons,
// the File group's Load, the top bar's Start Screen entry, the undo and redo
// keys on the focused canvas, and the controls that are not built yet. The
// case file is checked through a second SQLite connection.
#include "app/app_main_window.h"
#include "open_case.h"
#include "core/canvas/canvas_object_item.h"
#include "core/input/keybinding_registry.h"
#include "core/kinds/object_kind.h"
#include "core/managers/hydrator.h"
#include "core/services/canvas/canvas_object_factory.h"
#include "core/lifecycle/preload_service.h"
#include "core/video/filmstrip_service.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/registries/surface_spec.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"
#include "core/storage/slide_store.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_statement.h"
#include "ui/panels/canvas_stage/canvas_tool_menu.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/menu_bar/top_bar_buttons.h"
#include "ui/panels/start_screen/dashboard_action_button.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "ui/panels/title_bar/case_title_bar.h"
#include "ui/panels/video_editor/video_timeline_widget.h"
#include "ui/preferences/app_preference_settings.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/main_stage_window.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/buttons/unavailable_control.h"
#include "wait.h"

#include <QAbstractButton>
#include <QFile>
#include <QApplication>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QLabel>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "test_files.h"

#include <gtest/gtest.h>

namespace {

QString make_case(const QString& folder, const QString& name)
{
    DatabaseManager* db = context().database_manager;
    const QString project = db->create_case_project(name, folder);
    db->open_project(project);
    db->slides().save_slide(QStringLiteral("slide_%1").arg(name.toLower()), SlideRecord{});
    db->close_project();
    return project;
}

CanvasObjectItem* first_page_item()
{
    if (QGraphicsScene* scene = context().canvas ? context().canvas->scene() : nullptr)
        for (QGraphicsItem* item : scene->items())
            if (auto* c = dynamic_cast<CanvasObjectItem*>(item); c && c->is_pdf_page())
                return c;
    return nullptr;
}

ApplicationMode current_mode() { return context().mode_manager->current_mode(); }

// The press target of a tool button: the main part of a split button.
QAbstractButton* press_target(QWidget* control)
{
    if (auto* split = qobject_cast<DefaultBtnDropdown*>(control))
        return split->main_button;
    return qobject_cast<QAbstractButton*>(control);
}

bool looks_pressed(QWidget* control)
{
    QAbstractButton* button = press_target(control);
    return button && button->isChecked();
}

// Rows of the highlight's id in the case file, read through its own connection.
int stored_rows(const QString& project, const QString& object_id)
{
    SqliteConnection reader;
    reader.open(project, SqliteConnection::Mode::ReadOnly);
    SqliteStatement count = reader.prepare("SELECT COUNT(*) FROM canvas_objects WHERE object_id = ?");
    count.bind(1, object_id);
    return count.scalar().toInt();
}

class Wiring : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<AppMainWindow>();
        window->resize(1500, 1000);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        menu = window->parts().canvas_stage->canvas_tool_menu;
        ASSERT_NE(menu, nullptr);
        project = make_case(cases.path(), QStringLiteral("Wired"));
    }
    void TearDown() override
    {
        if (DatabaseManager* db = context().database_manager)
            db->close_project();
        window.reset();
    }

    QWidget* tool(const char* key) const { return menu->buttons.value(QString::fromLatin1(key)); }
    void click(const char* key)
    {
        QAbstractButton* button = press_target(tool(key));
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void open_case()
    {
        ASSERT_TRUE(window_cases::open_case(*window, project));
        QCoreApplication::processEvents(); // the fit queued for the surface's final size
    }

    QTemporaryDir cases;
    std::unique_ptr<AppMainWindow> window;
    CanvasToolMenu* menu = nullptr;
    QString project;
};

} // namespace

TEST_F(Wiring, OneClickArmsAToolAndOnlyTheArmedToolLooksPressed)
{
    open_case();
    ASSERT_EQ(current_mode(), ApplicationMode::Select);
    click("Highlight");
    EXPECT_EQ(current_mode(), ApplicationMode::Highlight);
    EXPECT_TRUE(looks_pressed(tool("Highlight")));
    EXPECT_FALSE(looks_pressed(tool("Select")));

    click("Select");
    EXPECT_EQ(current_mode(), ApplicationMode::Select);
    EXPECT_TRUE(looks_pressed(tool("Select")));
    EXPECT_FALSE(looks_pressed(tool("Highlight")));
    // Clicking the armed tool again keeps it pressed: the click's own toggle
    // must not undo what the mode says.
    click("Select");
    EXPECT_TRUE(looks_pressed(tool("Select")));
}

TEST_F(Wiring, EscapeOnTheCanvasPutsTheArmedToolDown)
{
    open_case();
    click("Highlight");
    ASSERT_EQ(current_mode(), ApplicationMode::Highlight);
    GlobalStageCanvas* view = context().canvas;
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(current_mode(), ApplicationMode::Select);
    EXPECT_TRUE(looks_pressed(tool("Select")));
    EXPECT_FALSE(looks_pressed(tool("Highlight")));
}

TEST_F(Wiring, ControlsOfUnbuiltFeaturesAreDisabledAndSaySo)
{
    open_case();
    // Every tool button without a built tool, and the commands that do nothing yet.
    // Special Copy and Paste (Native/Pixels) act now: the clipboard journeys drive them.
    const char* unavailable[] = {"Redact", "Position1", "Position2", "FullView1", "FullView2", "ViewStyle"};
    for (const char* key : unavailable) {
        QWidget* control = tool(key);
        ASSERT_NE(control, nullptr) << key;
        EXPECT_FALSE(control->isEnabled()) << key;
        EXPECT_TRUE(press_target(control)->toolTip().endsWith(QStringLiteral("is not available yet")))
            << key << ": " << press_target(control)->toolTip().toStdString();
        QTest::mouseClick(press_target(control), Qt::LeftButton);
        QTest::mouseDClick(press_target(control), Qt::LeftButton);
        EXPECT_EQ(current_mode(), ApplicationMode::Select) << key << " armed a tool that does not exist";
    }
    // Move takes up the hand: the router pans in that mode.
    for (const char* key : {"Load", "Highlight", "Line", "Text", "Select", "Callout", "Pen", "Shape", "Erase",
                            "Paintbrush", "Timeline", "Map", "Move"})
        EXPECT_TRUE(tool(key)->isEnabled()) << key;

    // The title bar's gear opens Preferences, as Settings ▸ Preferences does.
    QAbstractButton* gear = window->parts().title_bar->button(QStringLiteral("titlebar.settings"));
    ASSERT_NE(gear, nullptr);
    EXPECT_TRUE(gear->isEnabled());
    EXPECT_EQ(gear->toolTip(), QStringLiteral("Preferences"));
    QTest::mouseClick(gear, Qt::LeftButton);
    ASSERT_NE(window->preferences_window(), nullptr);
    EXPECT_TRUE(window->preferences_window()->isVisible());
    window->preferences_window()->hide();
    // Case export is built: the case switch above made the start screen busy
    // and idle again, and the Export tile is enabled after it.
    QWidget* export_tile = window->parts().dashboard->button(QStringLiteral("export"));
    ASSERT_NE(export_tile, nullptr);
    EXPECT_TRUE(export_tile->isEnabled());
    EXPECT_FALSE(unavailable_control::is_marked(export_tile));
    EXPECT_TRUE(window->parts().dashboard->button(QStringLiteral("open"))->isEnabled());

    // The flag timeline palette is built: its Window Tools entry shows it.
    QMenu* tools = window->parts().menu_dock_tabs->menu_bar()->findChild<QMenu*>(QStringLiteral("menu_window_tools"));
    ASSERT_NE(tools, nullptr);
    emit tools->aboutToShow();
    QAction* flag_palette = nullptr;
    for (QAction* action : tools->actions())
        if (action->text() == QLatin1String("Flag Timeline Panel"))
            flag_palette = action;
    ASSERT_NE(flag_palette, nullptr);
    EXPECT_TRUE(flag_palette->isEnabled());
    EXPECT_FALSE(flag_palette->toolTip().endsWith(QStringLiteral("is not available yet")));
    tools->hide();

    // Printing is built: the top bar's Print opens the Print tab.
    QPushButton* print = window->parts().menu_dock_tabs->print_button();
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->isEnabled());
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_EQ(window->parts().main_stage->tab_bar->current(), QStringLiteral("__print__"));
}

// The window as the program starts it builds an item for every kind the
// kind table says is loaded, and has a paste builder for exactly the kinds
// the table says are copied as objects.
TEST_F(Wiring, EveryKindInTheKindTableHasItsItemAndItsPasteBuilder)
{
    open_case();
    for (const kinds::ObjectKindEntry& e : kinds::object_kind_table()) {
        SCOPED_TRACE(QString(e.stored).toStdString());
        EXPECT_EQ(window->hydrator().has_type(e.kind), e.builds_item);
        EXPECT_EQ(CanvasObjectFactory::has_builder(e.kind), e.clipboard == kinds::ClipboardRecord::Rebuilt);
    }
    EXPECT_TRUE(window->hydrator().kinds_without_factory().isEmpty());
}

TEST_F(Wiring, TheWindowTitleNamesTheProgramAndTheOpenCase)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("QuillHarbor"));
    open_case();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Wired \u2014 QuillHarbor"));
    EXPECT_FALSE(window_cases::open_case(*window, cases.filePath("gone/gone.qhproj")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("QuillHarbor"));
}

TEST_F(Wiring, ACaseOpensWithTheWholeSlideInView)
{
    const QString second = make_case(cases.path(), QStringLiteral("Second"));
    for (const QString& path : {project, second, project}) {
        ASSERT_TRUE(window_cases::open_case(*window, path));
        GlobalStageCanvas* view = context().canvas;
        const QRectF slide = view->canvas_rect();
        ASSERT_FALSE(slide.isEmpty());
        WAIT_TRUE(view->mapToScene(view->viewport()->rect()).boundingRect().contains(slide));
        // Fitted, not merely small: the slide fills most of one side of the view.
        const QRectF seen = view->mapToScene(view->viewport()->rect()).boundingRect();
        EXPECT_GT(std::max(slide.width() / seen.width(), slide.height() / seen.height()), 0.8);
    }
}

// The Print tab's page is built when first opened: a case switch, which
// clears a laid-out job, has none to clear in a tab never opened.
TEST_F(Wiring, CaseSwitchesLeaveTheNeverOpenedPrintTabUnbuilt)
{
    const QString second = make_case(cases.path(), QStringLiteral("Other"));
    ASSERT_TRUE(window_cases::open_case(*window, project));
    ASSERT_TRUE(window_cases::open_case(*window, second));
    EXPECT_EQ(window->parts().main_stage->built_page(surface_ids::PRINT), nullptr);
}

TEST_F(Wiring, TheStartScreenEntryReachesTheStartScreenWithACaseOpen)
{
    open_case();
    ASSERT_TRUE(window->is_canvas_surface_visible());
    // Under the dark theme the bar is hidden; the menu button's popup holds
    // the same menus.
    QMenuBar* bar = window->parts().menu_dock_tabs->menu_bar();
    ASSERT_FALSE(bar->isVisible());
    ASSERT_TRUE(window->parts().menu_dock_tabs->hamburger()->isVisible());
    QTest::mouseClick(window->parts().menu_dock_tabs->hamburger(), Qt::LeftButton);
    QMenu* popup = window->parts().menu_dock_tabs->hamburger_menu();
    WAIT_TRUE(popup->isVisible());
    QMenu* tools = window->parts().menu_dock_tabs->window_tools_menu();
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(tools->menuAction()).center());
    WAIT_TRUE(tools->isVisible());
    QAction* entry = nullptr;
    for (QAction* action : tools->actions())
        if (action->text() == QStringLiteral("Start Screen"))
            entry = action;
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(tools, Qt::LeftButton, {}, tools->actionGeometry(entry).center());
    WAIT_TRUE(!window->is_canvas_surface_visible());
    EXPECT_TRUE(window->parts().dashboard->isVisible());

    // With the case still open, Import Case offers the import.
    QTest::mouseClick(window->parts().dashboard->button(QStringLiteral("import")), Qt::LeftButton);
    WAIT_EQ(window->parts().dashboard->stack()->currentIndex(), start_screen::DashboardScreen::PAGE_IMPORT);
    for (QLabel* label : window->parts().dashboard->findChildren<QLabel*>())
        EXPECT_FALSE(label->isVisible() && label->text() == QStringLiteral("Open a case first."));
}

TEST_F(Wiring, LoadOpensTheLoadDocumentDialogAndTheChosenFileIsLoaded)
{
    open_case();
    const QString pdf = test_files::write_letter_pdf(cases.filePath("exhibit.pdf"), 1);
    QString title;
    // The dialog is modal: answer it from inside its own event loop.
    QTimer::singleShot(0, [&] {
        WAIT_TRUE(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        title = dialog->windowTitle();
        dialog->selectFile(pdf);
        static_cast<QDialog*>(dialog)->accept();
    });
    click("Load");
    EXPECT_EQ(title, QStringLiteral("Load Document"));
    WAIT_TRUE(first_page_item() != nullptr);
}

TEST_F(Wiring, UndoAndRedoKeysOnTheFocusedCanvasReachTheCaseFile)
{
    open_case();
    const QString pdf = test_files::write_letter_pdf(cases.filePath("exhibit.pdf"), 1);
    window->parts().import_file(pdf);
    WAIT_TRUE(first_page_item() != nullptr);
    CanvasObjectItem* page = first_page_item();
    GlobalStageCanvas* view = context().canvas;
    view->centerOn(page);

    click("Highlight");
    const QRectF box = page->mapRectToScene(page->boundingRect());
    const QPoint from = view->mapFromScene(box.center() - QPointF(40, 30));
    const QPoint to = view->mapFromScene(box.center() + QPointF(40, 30));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 5; ++i) {
        const QPoint at = from + (to - from) * i / 5;
        QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
    }
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    QString highlight;
    for (QGraphicsItem* child : page->childItems())
        if (auto* c = dynamic_cast<CanvasObjectItem*>(child); c && c->is_annotation())
            highlight = c->object_id();
    ASSERT_FALSE(highlight.isEmpty());
    WAIT_TRUE(stored_rows(project, highlight) == 1);

    // Keys go to the focused canvas; the window's actions take them.
    view->setFocus();
    struct Step
    {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        int rows;
    };
    const Step steps[] = {{Qt::ControlModifier, Qt::Key_Z, 0},
                          {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z, 1},
                          {Qt::ControlModifier, Qt::Key_Z, 0},
                          {Qt::ControlModifier, Qt::Key_Y, 1}};
    for (const Step& step : steps) {
        QTest::keyClick(view, step.key, step.modifiers);
        WAIT_TRUE(stored_rows(project, highlight) == step.rows);
    }

    // A rebinding in the registry moves the key at once.
    KeybindingRegistry* keys = context().keybinding_registry;
    keys->assign(QStringLiteral("edit.undo"), QStringLiteral("Ctrl+U"));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stored_rows(project, highlight), 1) << "Ctrl+Z is no longer undo";
    QTest::keyClick(view, Qt::Key_U, Qt::ControlModifier);
    WAIT_TRUE(stored_rows(project, highlight) == 0);
    keys->reset_all();
}

// With video preloading switched on, the Video Editor's playhead warms the
// filmstrip slot under it; switched off, the playhead queues nothing.
// A case close clears the preloader; the window hands that on to the strip
// service, so a strip half filled for the old case is not completed later.
TEST_F(Wiring, ClearingThePreloaderDropsHalfFilledFilmstrips)
{
    auto* filmstrips = qobject_cast<FilmstripService*>(context().filmstrip_service.data());
    PreloadService* preload = context().preload_service;
    ASSERT_NE(filmstrips, nullptr);
    ASSERT_NE(preload, nullptr);
    QFile clip(cases.filePath(QStringLiteral("clip.mp4")));
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.write("not decoded here");
    clip.close();
    const FilmstripService::Segments segments{{clip.fileName(), 0, 1000}};
    EXPECT_FALSE(filmstrips->store_slot(QStringLiteral("src-old"), 0, "png0", 2, segments));
    preload->clear();
    EXPECT_FALSE(filmstrips->store_slot(QStringLiteral("src-old"), 1, "png1", 2, segments))
        << "the old case's first slot was kept";
}

TEST(PreloadWiring, ThePlayheadQueuesItsFilmstripSlotOnlyWithVideoPreloadingOn)
{
    for (const bool on : {true, false}) {
        qputenv("QH_PRELOAD_VIDEO", on ? "1" : "0");
        auto window = std::make_unique<AppMainWindow>();
        window->resize(1500, 1000);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QAction* editor = window->findChild<QAction*>(QStringLiteral("action_show_Video_Editor"));
        ASSERT_NE(editor, nullptr);
        editor->trigger();
        video_editor::VideoTimelineWidget* timeline = nullptr;
        WAIT_TRUE((timeline = window->findChild<video_editor::VideoTimelineWidget*>()) != nullptr);
        PreloadService* preload = context().preload_service;
        ASSERT_NE(preload, nullptr);
        const int before = preload->pending();
        // Three hours into a four-hour deposition.
        emit timeline->playhead_moved(QStringLiteral("src-depo"), 3 * 3600 * 1000, 4 * 3600 * 1000);
        EXPECT_EQ(preload->pending() > before, on) << (on ? "the playhead queued nothing" : "queued while off");
        window.reset();
    }
    qunsetenv("QH_PRELOAD_VIDEO");
}
