// What the main window does once built: case switches through the unloader
// and loader, the start screen's choices, colour routing, tool choices, and
// the session marker across a killed process.
#include "app/app_main_window.h"
#include "app/window_commands.h"
#include "open_case.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/lifecycle/slide_preloader.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/registries/ui_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/restore_planner.h"
#include "core/runtime/session_state.h"
#include "core/selection/selection_manager.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "core/storage/project_database.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/slide_store.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "ui/panels/title_bar/case_title_bar.h"
#include "ui/panels/start_screen/start_requests.h"
#include "wait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QProcess>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <stdexcept>

namespace {

// A case with one slide holding rectangles at the given x positions.
QString make_case(DatabaseManager* db, const QString& folder, const QString& name, const std::vector<double>& xs)
{
    const QString project = db->create_case_project(name, folder);
    db->open_project(project);
    SlideRecord record;
    db->slides().save_slide(QStringLiteral("slide_%1").arg(name.toLower()), record);
    int i = 0;
    for (double x : xs) {
        db->objects().update_object(QStringLiteral("%1_rect_%2").arg(name.toLower()).arg(i),
                                    {{"object_type", "Rectangle"},
                                     {"slide_id", QStringLiteral("slide_%1").arg(name.toLower())},
                                     {"rel_x", x},
                                     {"rel_y", 40.0},
                                     {"rel_w", 100.0},
                                     {"rel_h", 50.0},
                                     {"z_index", i},
                                     {"metadata_json", "{}"}});
        ++i;
    }
    db->close_project();
    return project;
}

std::map<QString, QPointF> objects_on_canvas()
{
    std::map<QString, QPointF> found;
    if (QGraphicsScene* scene = context().canvas ? context().canvas->scene() : nullptr)
        for (QGraphicsItem* item : scene->items())
            if (auto* c = dynamic_cast<CanvasObjectItem*>(item); c && !c->is_background())
                found[c->object_id()] = c->pos();
    return found;
}

// The case file's objects, counted through a connection of its own.
int stored_objects(const QString& case_file)
{
    sqlite3* conn = nullptr;
    int count = -1;
    if (sqlite3_open_v2(case_file.toUtf8().constData(), &conn, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(conn, "SELECT COUNT(*) FROM canvas_objects", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            count = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(conn);
    return count;
}

} // namespace

// Opening a case rebuilds its items from their rows and writes none of them
// back: the rows stay as written and a second open changes nothing.
TEST(MainWindowBehaviour, OpeningACaseWritesNothingItRead)
{
    AppMainWindow window;
    DatabaseManager* db = context().database_manager;
    QTemporaryDir cases;
    const QString project = make_case(db, cases.path(), "Quiet", {40, 200, 360});
    const QString other = make_case(db, cases.path(), "Elsewhere", {});
    const auto stored_rows = [&] {
        db->open_project(project);
        const QVariantList rows = db->objects().get_all_objects();
        db->close_project();
        return rows;
    };
    const QVariantList written = stored_rows();
    ASSERT_EQ(written.size(), 3);

    ASSERT_TRUE(window_cases::open_case(window, project));
    ASSERT_EQ(objects_on_canvas().size(), 3u);
    ASSERT_TRUE(window_cases::open_case(window, other));
    EXPECT_EQ(stored_rows(), written) << "the first open wrote rows back";

    const auto bytes = [&] {
        QFile file(project);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    ASSERT_TRUE(window_cases::open_case(window, project));
    ASSERT_EQ(objects_on_canvas().size(), 3u);
    EXPECT_EQ(sqlite3_total_changes(db->core().project_conn()->handle()), 0) << "rows changed by the second open";
    ASSERT_TRUE(window_cases::open_case(window, other));
    EXPECT_EQ(bytes(), before);
    db->close_all();
}

// The window's slide preloader holds off while a slide switch runs.
TEST(MainWindowBehaviour, ThePreloaderWaitsForASlideSwitch)
{
    AppMainWindow window;
    SlidePreloader* preloader = window.parts().slide_preloader;
    PresentationService* service = context().presentation_service;
    ASSERT_TRUE(preloader && service);
    ASSERT_TRUE(preloader->is_switching_slide && preloader->is_dragging);
    EXPECT_FALSE(preloader->is_switching_slide());
    EXPECT_FALSE(preloader->is_dragging());
    service->set_switching_slide(true);
    EXPECT_TRUE(preloader->is_switching_slide());
    service->set_switching_slide(false);
}

// The window with two small cases made in a temporary folder: Alpha with
// two rectangles, Beta with one. Nothing is open yet.
class MainWindowTwoCases : public ::testing::Test
{
protected:
    void TearDown() override { db->close_all(); }

    AppMainWindow window;
    DatabaseManager* db = context().database_manager;
    QTemporaryDir cases;
    const QString a = make_case(db, cases.path(), "Alpha", {10, 200});
    const QString b = make_case(db, cases.path(), "Beta", {333});
    QSignalSpy settled{&window, &AppMainWindow::case_switch_settled};
};

TEST_F(MainWindowTwoCases, SwitchingCasesShowsOnlyTheOpenCaseAndAMissingFileLeavesNoneOpen)
{

    EXPECT_FALSE(window.is_canvas_surface_visible()) << "no case open: the start screen shows";
    ASSERT_TRUE(window_cases::open_case(window, a));
    EXPECT_TRUE(window.is_canvas_surface_visible());
    auto objects = objects_on_canvas();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects.at("alpha_rect_1"), QPointF(200, 40));

    ASSERT_TRUE(window_cases::open_case(window, b));
    objects = objects_on_canvas();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects.count("beta_rect_0"), 1u);

    // A request without a path changes nothing.
    window.on_dashboard_case_selected(start_screen::CaseOpenRequest{{}, "Beta"});
    EXPECT_EQ(QFileInfo(db->project_path()).fileName(), QFileInfo(b).fileName());

    EXPECT_FALSE(window_cases::open_case(window, cases.filePath("gone/gone.qhcase")));
    EXPECT_FALSE(db->has_project());
    EXPECT_TRUE(objects_on_canvas().empty());
    EXPECT_TRUE(context().status_snackbar->history().value(0).endsWith("Not Found"))
        << context().status_snackbar->history().value(0).toStdString();

    // Back to a real case through the start screen's record, then through
    // the timeline's own request: both switch in turns and settle whole.
    window.on_dashboard_case_selected(start_screen::CaseOpenRequest{a, {}});
    ASSERT_TRUE(settled.wait(10000));
    EXPECT_TRUE(db->has_project());
    EXPECT_EQ(objects_on_canvas().size(), 2u);
    emit window.parts().presentation_timeline->switch_case_requested(b);
    EXPECT_TRUE(window.is_switching_case());
    ASSERT_TRUE(settled.wait(10000));
    EXPECT_EQ(QFileInfo(db->project_path()).fileName(), QFileInfo(b).fileName());
    EXPECT_EQ(objects_on_canvas().count("beta_rect_0"), 1u);
}

// A plain open from the start screen runs over turns: the click returns with
// nothing of the old case closed yet (the close starts on a turn of its own,
// not on top of the click's) and the new one not yet open; it settles with
// the new case whole. A missing file settles as a failure with no case open, and a
// switch made while one is in flight replaces it.
TEST_F(MainWindowTwoCases, AStartScreenOpenRunsInStepsAndSettlesAsTheSwitchWould)
{
    ASSERT_TRUE(window_cases::open_case(window, a));

    struct Case
    {
        const char* what;
        QString path;
        bool opened;
        size_t objects;
    };
    const Case table[] = {
        {"another case", b, true, 1},
        {"the first again", a, true, 2},
        {"a missing file", cases.filePath("gone/gone.qhproj"), false, 0},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        settled.clear();
        SelectionManager* selection = context().selection_manager;
        ASSERT_TRUE(selection);
        const qsizetype registered = selection->get_all_items().size();
        window.on_dashboard_case_selected(start_screen::CaseOpenRequest{c.path, {}});
        EXPECT_TRUE(window.is_switching_case());
        EXPECT_EQ(selection->get_all_items().size(), registered) << "the close ran in the turn that asked";
        EXPECT_NE(QFileInfo(db->project_path()).fileName(), QFileInfo(c.path).fileName())
            << "the file opens on a later turn";
        ASSERT_TRUE(settled.wait(10000));
        EXPECT_FALSE(window.is_switching_case());
        EXPECT_EQ(settled.at(0).at(1).toBool(), c.opened);
        EXPECT_EQ(db->has_project(), c.opened);
        if (c.opened) {
            EXPECT_TRUE(window.is_canvas_surface_visible());
        }
        EXPECT_EQ(objects_on_canvas().size(), c.objects);
    }

    // Replaced in flight: only the later switch settles, and its case is
    // open (the first one's steps were due before the later one's).
    settled.clear();
    window.switch_case(a);
    window.switch_case(b);
    ASSERT_TRUE(settled.wait(10000));
    ASSERT_EQ(settled.size(), 1);
    EXPECT_EQ(settled.at(0).at(0).toString(), b);
    EXPECT_EQ(objects_on_canvas().count("beta_rect_0"), 1u);
}

// The closing slide is not painted again while its case closes: its picture
// stays until the canvas shows the blank scene, and the canvas paints again
// once the switch has settled, a failed or replaced one too.
TEST_F(MainWindowTwoCases, TheClosingSlideIsNotRepaintedBetweenTheCloseTurns)
{
    window.resize(1000, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window_cases::open_case(window, a));
    GlobalStageCanvas* canvas = context().canvas;
    ASSERT_TRUE(canvas);
    QWidget* viewport = canvas->viewport();
    struct PaintsOfScene : QObject
    {
        GlobalStageCanvas* canvas = nullptr;
        QGraphicsScene* closing = nullptr;
        int of_closing = 0;
        int all = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                ++all;
                // Past the close's turn that empties the identity registry.
                of_closing += canvas->scene() == closing && context().matrix->ids().get_all().isEmpty();
            }
            return false;
        }
    } paints;
    paints.canvas = canvas;
    viewport->installEventFilter(&paints);
    for (const QString& path : {b, cases.filePath("gone/gone.qhproj"), a}) {
        SCOPED_TRACE(path.toStdString());
        settled.clear();
        paints.closing = canvas->scene();
        paints.of_closing = paints.all = 0;
        const bool case_open = db->has_project();
        EXPECT_EQ(context().matrix->ids().get_all().isEmpty(), !case_open);
        // A repaint asked on every turn, as an animation or exposes would.
        QTimer asks;
        QObject::connect(&asks, &QTimer::timeout, viewport, qOverload<>(&QWidget::update));
        asks.start(0);
        window.switch_case(path);
        ASSERT_TRUE(settled.wait(10000));
        asks.stop();
        EXPECT_TRUE(viewport->updatesEnabled());
        viewport->update();
        WAIT_TRUE(paints.all > 0);
        if (case_open) {
            EXPECT_EQ(paints.of_closing, 0);
        }
    }
    // Replaced in flight, the later switch lets the canvas paint again.
    settled.clear();
    window.switch_case(b);
    window.switch_case(a);
    ASSERT_TRUE(settled.wait(10000));
    EXPECT_TRUE(viewport->updatesEnabled());
    viewport->removeEventFilter(&paints);
}

// Every caller switches through the one stepped path: the title bar, the
// top bar's menus and the timeline each return with the switch in flight
// and the file not yet open, and it settles with the case whole.
TEST_F(MainWindowTwoCases, EveryCallerSwitchesInTurnsAndSettles)
{
    ASSERT_TRUE(window_cases::open_case(window, a));
    ASSERT_TRUE(window.parts().title_bar && window.parts().menu_dock_tabs && window.parts().presentation_timeline);
    const struct
    {
        const char* caller;
        std::function<void(const QString&)> ask;
    } callers[] = {
        {"title bar", [&](const QString& p) { emit window.parts().title_bar->switch_case_requested(p); }},
        {"top bar", [&](const QString& p) { emit window.parts().menu_dock_tabs->switch_case_requested(p); }},
        {"timeline", [&](const QString& p) { emit window.parts().presentation_timeline->switch_case_requested(p); }},
    };
    QString next = b;
    for (const auto& c : callers) {
        SCOPED_TRACE(c.caller);
        settled.clear();
        c.ask(next);
        EXPECT_TRUE(window.is_switching_case());
        EXPECT_NE(QFileInfo(db->project_path()).fileName(), QFileInfo(next).fileName());
        ASSERT_TRUE(settled.wait(10000));
        EXPECT_TRUE(settled.at(0).at(1).toBool());
        EXPECT_EQ(QFileInfo(db->project_path()).fileName(), QFileInfo(next).fileName());
        EXPECT_EQ(objects_on_canvas().size(), next == a ? 2u : 1u);
        next = next == a ? b : a;
    }
}

// Between the turns of a switch no input reaches a widget (it would land in
// a half-closed case); once it settles input flows again. Files filed for
// the new case are imported once it has settled, into it.
TEST_F(MainWindowTwoCases, InputIsHeldWhileASwitchRunsAndTheIntakeWaitsForTheNewCase)
{
    ASSERT_TRUE(window_cases::open_case(window, a));
    // A real picture, filed for the case being switched to.
    const QString picture = cases.filePath("exhibit.png");
    ASSERT_EQ(QProcess::execute("convert", {"-size", "40x30", "xc:red", picture}), 0);

    QLineEdit probe;
    probe.show();
    probe.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe));
    window.switch_case(b);
    // A filing reports before its case's switch settles.
    start_screen::IntakeReport report;
    report.open_on_canvas = QStringList{picture};
    window.on_dashboard_intake_completed(report);
    ASSERT_TRUE(window.is_switching_case());
    EXPECT_EQ(objects_on_canvas().size(), 2u) << "nothing imported into the closing case";
    QTest::keyClicks(&probe, "typed");
    QTest::mouseClick(&probe, Qt::LeftButton);
    EXPECT_TRUE(probe.text().isEmpty()) << "keys during the switch reached a widget";
    ASSERT_TRUE(settled.wait(10000));
    EXPECT_EQ(QFileInfo(db->project_path()).fileName(), QFileInfo(b).fileName());
    WAIT_EQ(stored_objects(b), 2) << "imported into the case switched to";
    EXPECT_EQ(stored_objects(a), 2) << "nothing imported into the case closed";
    QTest::keyClicks(&probe, "typed");
    EXPECT_EQ(probe.text(), "typed") << "input flows again once the switch settled";
}

// A slow open shows its progress window, which takes the keyboard. On a busy
// machine the loop may not turn for a while at any point of an open, the
// progress window coming due in the turn the open settles too. Wherever
// that happens, once the open has settled the window and the widget in it
// that had the keyboard have it back, and no progress window shows after it
// (one that did took the keyboard, then was deleted, leaving it nowhere).
TEST_F(MainWindowTwoCases, AfterASlowOpenTheKeyboardIsBackWithTheWidgetThatHadIt)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(window_cases::open_case(window, a));
    QWidget* had = context().canvas;
    ASSERT_TRUE(had);
    had->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == had; }));

    auto progress_shown = [&] {
        for (QProgressDialog* d : window.findChildren<QProgressDialog*>())
            if (d->isVisible())
                return true;
        return false;
    };
    // Seen as it shows: a progress window shown in the turn before the open
    // settles is hidden again before a later turn could look.
    struct ShowSeen : QObject
    {
        bool seen = false;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(watched))
                seen = true;
            return false;
        }
    } shows;
    qApp->installEventFilter(&shows);
    // The stall comes at the n-th turn of the open, one open for each n,
    // until an open settles before its n-th turn; twice over, as the turns of
    // an open vary. It is longer than the wait before the progress window
    // shows.
    const unsigned long stall_ms = 450;
    bool ever_seen = false;
    for (int round = 0; round < 2; ++round) {
        bool stalled = true;
        for (int n = 0; stalled; ++n) {
            SCOPED_TRACE(QStringLiteral("round %1, turn %2").arg(round).arg(n).toStdString());
            const QString target = QFileInfo(db->project_path()).fileName() == QFileInfo(a).fileName() ? b : a;
            stalled = false;
            int turn = 0;
            QTimer turns;
            QObject::connect(&turns, &QTimer::timeout, [&] {
                ever_seen = ever_seen || progress_shown();
                // The turns once the open has its progress window. Posted, the
                // stall comes after whatever else this turn runs, the open's
                // own step too.
                QProgressDialog* progress = window.findChild<QProgressDialog*>();
                const QString name = QFileInfo(target).completeBaseName();
                if (window.is_switching_case() && progress && progress->labelText().contains(name) && turn++ == n)
                    QMetaObject::invokeMethod(
                        &turns,
                        [&] {
                            stalled = true;
                            QThread::msleep(stall_ms);
                        },
                        Qt::QueuedConnection);
            });
            turns.start(1);
            settled.clear();
            window.switch_case(target);
            ASSERT_TRUE(settled.wait(10000));
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return QApplication::activeWindow() == &window && QApplication::focusWidget() == had;
            })) << "the keyboard is back";
            // Anything still due from the open comes within a few turns.
            EXPECT_FALSE(QTest::qWaitFor(
                [&] {
                    return progress_shown() || QApplication::activeWindow() != &window ||
                        QApplication::focusWidget() != had;
                },
                300))
                << "the keyboard went to "
                << (progress_shown()                   ? "a progress window shown after the open"
                        : QApplication::activeWindow() ? "another window"
                                                       : "no window");
            ASSERT_FALSE(HasFailure());
        }
    }
    qApp->removeEventFilter(&shows);
    EXPECT_TRUE(ever_seen || shows.seen) << "a stall made the progress window show";
}

TEST(MainWindowBehaviour, IntakeResultImportsEachNominatedFileThenRefreshesOnce)
{
    QStringList imported;
    QStringList calls;
    WindowParts parts;
    parts.refresh_resource_views = [&] { calls << "refresh"; };
    window_commands::import_intake_files(parts, {"a.pdf"});
    EXPECT_TRUE(calls.isEmpty()) << "no import hook: nothing at all";

    parts.import_file = [&](const QString& path) {
        calls << QStringLiteral("import ") + path;
        if (path == "b.pdf")
            throw std::runtime_error("unreadable");
        imported << path;
    };
    window_commands::import_intake_files(parts, {});
    EXPECT_EQ(calls, QStringList{"refresh"}) << "nothing to open: refreshed at once";

    calls.clear();
    window_commands::import_intake_files(parts, {"a.pdf", "b.pdf", "c.png"});
    EXPECT_EQ(imported, (QStringList{"a.pdf", "c.png"}));
    EXPECT_EQ(calls, (QStringList{"import a.pdf", "import b.pdf", "import c.png", "refresh"}));
}

TEST(MainWindowBehaviour, PickerColoursGoToTheArmedChannelOrTheCurrentColour)
{
    AppMainWindow window;
    ModeManager* modes = context().mode_manager;
    ASSERT_NE(context().ui_registry, nullptr) << "the window publishes its colours";
    UiRegistry& registry = *context().ui_registry;
    registry.set_current_color(QColor("#112233"));

    modes->set_mode(ApplicationMode::Highlight);
    ASSERT_EQ(window.armed_tool_color_key(), std::optional<QString>("highlight.box"));
    const QColor before_box = registry.tool_color("highlight.box");
    window.on_picker_color_changed(QColor("#00ff00"), ColourChannel::Fill);
    EXPECT_EQ(registry.current_color(), QColor("#112233")) << "a fill change with the highlight armed";
    if (before_box.isValid()) {
        EXPECT_EQ(registry.tool_color("highlight.box"), QColor("#00ff00"));
    }
    window.on_picker_color_changed(QColor("#ff0000"), ColourChannel::Line);
    EXPECT_EQ(registry.current_color(), QColor("#ff0000")) << "a box has no outline";

    modes->set_mode(ApplicationMode::Select);
    EXPECT_FALSE(window.armed_tool_color_key().has_value());
    window.reflect_tool_color_into_picker();
    EXPECT_EQ(registry.current_color(), QColor("#ff0000")) << "showing a colour writes nothing";
    window.on_picker_color_changed(QColor("#0000ff"), ColourChannel::Fill);
    EXPECT_EQ(registry.current_color(), QColor("#0000ff"));
}

TEST(MainWindowBehaviour, ChoosingTheActiveToolAgainDoesNotResetTheDrawingTools)
{
    AppMainWindow window;
    ModeManager* modes = context().mode_manager;
    int resets = 0;
    QStringList armed;
    WindowParts parts;
    parts.reset_drawing_tools = [&] { ++resets; };
    parts.arm_tool = [&](ApplicationMode tool, const QString& subtype) {
        armed << AppMode::to_string(tool) + "/" + subtype;
    };

    window_commands::choose_tool(parts, modes, AppMode::HIGHLIGHT, "default");
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Highlight);
    window_commands::choose_tool(parts, modes, AppMode::HIGHLIGHT, "default");
    EXPECT_EQ(resets, 1) << "same tool, same subtype";
    window_commands::choose_tool(parts, modes, AppMode::HIGHLIGHT, "text");
    EXPECT_EQ(resets, 2) << "a new subtype";
    EXPECT_EQ(armed, (QStringList{"highlight/default", "highlight/default", "highlight/text"}));
    window_commands::choose_tool(parts, modes, AppMode::SELECT, {});
    EXPECT_EQ(resets, 3);
}

// The menu's one-off entries run as actions and leave the armed tool as it
// is; a subtype of the selection tool that is no action arms the tool.
TEST(MainWindowBehaviour, TheToolMenusActionsRunAndItsToolsArm)
{
    AppMainWindow window;
    ModeManager* modes = context().mode_manager;
    struct Case
    {
        const char* tool;
        const char* subtype;
        std::optional<ToolAction> action;
        ApplicationMode mode_after;
    };
    using M = ApplicationMode;
    const Case table[] = {
        {"load", "", ToolAction::Load, M::Highlight},
        {"erase", "white", ToolAction::Erase, M::Highlight},
        {"select", "all", ToolAction::SelectAll, M::Highlight},
        {"select", "none", ToolAction::SelectNone, M::Highlight},
        {"paste", "pixels", ToolAction::Paste, M::Highlight},
        {"special_copy", "png", ToolAction::SpecialCopy, M::Highlight},
        {"export_pdf_annots", "", ToolAction::ExportPdfAnnotations, M::Highlight},
        {"copy_test_payload", "html", ToolAction::CopyTestPayload, M::Highlight},
        {"select", "default", std::nullopt, M::Select},
        {"no_such_tool", "", std::nullopt, M::Highlight},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(std::string(c.tool) + "/" + c.subtype);
        modes->set_mode(ApplicationMode::Highlight, QStringLiteral("default"));
        std::optional<ToolAction> ran;
        QString ran_subtype;
        std::optional<ApplicationMode> armed;
        WindowParts parts;
        parts.run_action = [&](ToolAction action, const QString& subtype) {
            ran = action;
            ran_subtype = subtype;
        };
        parts.arm_tool = [&](ApplicationMode tool, const QString&) { armed = tool; };
        window_commands::choose_tool(parts, modes, c.tool, c.subtype);
        EXPECT_EQ(ran, c.action);
        if (c.action) {
            EXPECT_EQ(ran_subtype, QString(c.subtype));
        }
        EXPECT_EQ(armed.has_value(), !c.action.has_value() && c.mode_after != M::Highlight);
        EXPECT_EQ(modes->current_mode(), c.mode_after);
    }
}

namespace {
const char* const CHILD_ENV = "MAIN_WINDOW_TEST_CHILD_CASE";
}

// The child half: opens a case and waits to be killed.
TEST(MainWindowBehaviour, SessionChild)
{
    const QString project = qEnvironmentVariable(CHILD_ENV);
    if (project.isEmpty())
        GTEST_SKIP() << "runs only as the child of AKilledProcessIsSeenAsAnUncleanEnd";
    AppMainWindow window;
    std::printf("PREVIOUS %d %s\n", window.previous_session_unclean() ? 1 : 0,
                qPrintable(QFileInfo(window.previous_session_project()).fileName()));
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("MAIN_WINDOW_TEST_CHILD_REPORT_ONLY"))
        return;
    const bool opened = window_cases::open_case(window, project);
    std::printf("OPENED %d\n", opened ? 1 : 0);
    std::fflush(stdout);
    QEventLoop until_killed;
    until_killed.exec();
}

TEST(MainWindowBehaviour, AKilledProcessIsSeenAsAnUncleanEndAtTheNextStart)
{
    QTemporaryDir shared_home;
    QTemporaryDir cases;
    QString project;
    {
        ProjectDatabase maker(shared_home.filePath("maker"));
        project = maker.create_case_project("Killed", cases.path());
    }
    ASSERT_FALSE(project.isEmpty());

    auto run_child = [&](bool report_only, QProcess& child) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(CHILD_ENV, project);
        env.insert("TEST_FIXED_HOME", shared_home.path());
        if (report_only)
            env.insert("MAIN_WINDOW_TEST_CHILD_REPORT_ONLY", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=MainWindowBehaviour.SessionChild"});
        return child.waitForStarted(30000);
    };
    auto read_until = [](QProcess& child, const QByteArray& prefix) {
        QByteArray all;
        while (!all.contains(prefix) && (child.state() == QProcess::Running || child.bytesAvailable())) {
            child.waitForReadyRead(1000);
            all += child.readAllStandardOutput();
        }
        const int at = all.indexOf(prefix);
        return at < 0 ? QByteArray() : all.mid(at, all.indexOf('\n', at) - at).trimmed();
    };

    QProcess first;
    ASSERT_TRUE(run_child(false, first));
    EXPECT_EQ(read_until(first, "PREVIOUS"), QByteArray("PREVIOUS 0")) << "a fresh home has no marker";
    ASSERT_EQ(read_until(first, "OPENED"), QByteArray("OPENED 1"));
    first.kill(); // SIGKILL: no shutdown step runs
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitStatus(), QProcess::CrashExit);

    const auto marker = session_state::read_session(shared_home.filePath(".quillharbor"));
    ASSERT_TRUE(marker);
    EXPECT_FALSE(marker->clean_shutdown);
    EXPECT_EQ(QFileInfo(marker->project_path.value_or(QString())).fileName(), QFileInfo(project).fileName());
    const auto plan = restore_planner::plan_restore(marker);
    ASSERT_TRUE(plan);
    EXPECT_EQ(QFileInfo(plan->project_path).fileName(), QFileInfo(project).fileName());

    QProcess next;
    ASSERT_TRUE(run_child(true, next));
    EXPECT_EQ(read_until(next, "PREVIOUS"), QByteArray("PREVIOUS 1 ") + QFileInfo(project).fileName().toUtf8());
    ASSERT_TRUE(next.waitForFinished(60000));
}

namespace {

QString write_two_page_pdf(const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&writer);
    painter.drawText(QPointF(72, 72), QStringLiteral("Page one"));
    writer.newPage();
    painter.drawText(QPointF(72, 72), QStringLiteral("Page two"));
    painter.end();
    return path;
}

CanvasObjectItem* first_page_item()
{
    QGraphicsScene* scene = context().canvas ? context().canvas->scene() : nullptr;
    if (scene)
        for (QGraphicsItem* item : scene->items())
            if (auto* c = dynamic_cast<CanvasObjectItem*>(item); c && c->is_pdf_page())
                return c;
    return nullptr;
}

} // namespace

TEST(MainWindowBehaviour, AHighlightDrawnThroughTheWindowIsStoredOnItsPageAndComesBack)
{
    AppMainWindow window;
    window.resize(1500, 1000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    DatabaseManager* db = context().database_manager;
    QTemporaryDir cases;
    const QString project = make_case(db, cases.path(), "Drawn", {});
    const QString other = make_case(db, cases.path(), "Other", {});
    ASSERT_TRUE(window_cases::open_case(window, project));
    const QString pdf = write_two_page_pdf(cases.filePath("exhibit.pdf"));

    // The import places page 1 on a fresh slide.
    window.parts().import_file(pdf);
    QCoreApplication::processEvents();
    CanvasObjectItem* page = first_page_item();
    ASSERT_NE(page, nullptr);
    const QString page_id = page->object_id();
    GlobalStageCanvas* view = context().canvas;
    view->centerOn(page);
    QCoreApplication::processEvents();

    // The tool menu arms the highlight; the router hands the drag to it.
    window.on_tool_selected(AppMode::HIGHLIGHT, "default");
    const QRectF box = page->mapRectToScene(page->boundingRect());
    const QPoint from = view->mapFromScene(box.center() - QPointF(40, 30));
    const QPoint to = view->mapFromScene(box.center() + QPointF(40, 30));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 5; ++i) {
        QMouseEvent move(QEvent::MouseMove, from + (to - from) * i / 5,
                         view->viewport()->mapToGlobal(from + (to - from) * i / 5), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
    }
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();

    QString highlight_id;
    for (QGraphicsItem* child : page->childItems())
        if (auto* c = dynamic_cast<CanvasObjectItem*>(child); c && c->is_annotation())
            highlight_id = c->object_id();
    ASSERT_FALSE(highlight_id.isEmpty()) << "the highlight is a child of the page";
    const auto row = db->objects().get_object(highlight_id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("parent_id").toString(), page_id);

    // Away and back: the page and its highlight are rebuilt from their rows.
    ASSERT_TRUE(window_cases::open_case(window, other));
    EXPECT_EQ(first_page_item(), nullptr);
    ASSERT_TRUE(window_cases::open_case(window, project));
    // The case opens on its first slide; the page lives on the slide the
    // import made, which is rebuilt when it is shown.
    const QString slide_id = db->objects().get_object(page_id)->value("slide_id").toString();
    context().presentation_service->request_slide_switch(SlideId(slide_id));
    WAIT_TRUE(first_page_item() != nullptr);
    page = first_page_item();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->object_id(), page_id);
    bool back = false;
    for (QGraphicsItem* child : page->childItems())
        if (auto* c = dynamic_cast<CanvasObjectItem*>(child); c && c->object_id() == highlight_id)
            back = true;
    EXPECT_TRUE(back);
    db->close_all();
}
