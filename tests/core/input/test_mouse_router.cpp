#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/input/canvas_pan_controller.h"
#include "core/input/context_menu_service.h"
#include "core/input/mouse_router.h"
#include "core/input/tool_handler.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/managers/registry_interaction_bridge.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QGraphicsScene>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// A tool that records what reached it and consumes what it is told to.
class RecordingTool : public ToolHandler
{
public:
    QStringList seen;
    // Returned by each logging handler, so it tells the router whether the tool took the event.
    bool consume = true;
    int cancels = 0;
    QString kind = QStringLiteral("default");

    bool mouse_press_event(GlobalStageCanvas*, QMouseEvent*) override { return note("press"); }
    bool mouse_move_event(GlobalStageCanvas*, QMouseEvent*) override { return note("move"); }
    bool mouse_release_event(GlobalStageCanvas*, QMouseEvent*) override { return note("release"); }
    bool mouse_double_click_event(GlobalStageCanvas*, QMouseEvent*) override { return note("double"); }
    bool key_press_event(GlobalStageCanvas*, QKeyEvent*) override { return note("key_press"); }
    bool key_release_event(GlobalStageCanvas*, QKeyEvent*) override { return note("key_release"); }
    // Resetting a tool calls this, so the count shows how often a reset reached it. It doesn't go
    // into seen, which holds input events only.
    bool cancel_drawing() override
    {
        ++cancels;
        return false;
    }
    QString subtype() const override { return kind; }

private:
    bool note(const char* what)
    {
        seen.append(QString::fromLatin1(what));
        return consume;
    }
};

// Middle-button pans, as the pan controller does.
class MiddlePan : public CanvasPanController
{
public:
    bool panning = false;
    int updates = 0;
    bool tool_pan = false;
    // A press with another button is declined and clears panning, so the router must offer it to
    // the tool instead. Once a middle press is accepted, is_panning stays true until end.
    bool try_begin(GlobalStageCanvas*, QMouseEvent* event) override
    {
        panning = event->button() == Qt::MiddleButton;
        return panning;
    }
    bool is_panning() const override { return panning; }
    void update(GlobalStageCanvas*, QMouseEvent*) override { ++updates; }
    void end(GlobalStageCanvas*, QMouseEvent*) override { panning = false; }
    void set_tool_pan(bool on) override { tool_pan = on; }
};

// Keeps each click it is asked to show and opens no real menu, so a test can check both the number
// of menus and their contents.
class MenuSpy : public ContextMenuService
{
public:
    QList<ClickContext> shown;
    void show(const ClickContext& click) override { shown.append(click); }
};

class Box : public CanvasObjectItem
{
public:
    explicit Box(const QString& id) : CanvasObjectItem(id) {}
    QRectF boundingRect() const override { return {0, 0, 100, 100}; }
};

class MouseRouterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        matrix = std::make_unique<MatrixSlideObjects>();
        context().matrix = matrix.get();
        bridge = std::make_unique<RegistryInteractionBridge>(*matrix);
        modes = std::make_unique<ModeManager>();
        modes->set_registry(bridge.get());
        selection = std::make_unique<SelectionManager>(matrix.get());
        view = std::make_unique<GlobalStageCanvas>();
        view->set_mode_manager(modes.get());
        view->set_selection_manager(selection.get());
        router = std::make_unique<MouseRouter>(modes.get());
        router->set_view(view.get());
        router->set_selection_manager(selection.get());
        router->set_matrix(matrix.get());
        view->set_mouse_router(router.get());
        // The mouse router also serves as the view's keyboard router here, so keys sent to the
        // view reach the tools without a KeyboardRouter in between.
        view->set_keyboard_router(router.get());
        // The router owns the tools as their QObject parent; these raw pointers are dead once it
        // is reset.
        select = new RecordingTool;
        select->setParent(router.get());
        highlight = new RecordingTool;
        highlight->setParent(router.get());
        // One tool object stands under three modes, so its log mixes them and a full reset cancels
        // it three times.
        for (ApplicationMode mode : {ApplicationMode::Select, ApplicationMode::Focus, ApplicationMode::Paintbrush})
            router->register_tool_handler(mode, select);
        router->register_tool_handler(ApplicationMode::Highlight, highlight);
        view->resize(800, 600);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // The view goes first because it was handed raw pointers to the router, selection and modes.
    // Plain member destruction would take the router before the view. The global context lets go
    // of the matrix before the matrix is deleted.
    void TearDown() override
    {
        view.reset();
        router.reset();
        selection.reset();
        modes.reset();
        bridge.reset();
        context().matrix = nullptr;
        matrix.reset();
    }

    QWidget* vp() const { return view->viewport(); }
    void set_mode(const char* mode) { modes->set_mode(mode_of(mode)); }
    static ApplicationMode mode_of(const char* text) { return AppMode::from_string(QString::fromLatin1(text)).value(); }
    // sendEvent delivers directly and at once, so the result doesn't depend on which widget has
    // focus.
    void key(QEvent::Type type)
    {
        QKeyEvent event(type, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(view.get(), &event);
    }
    // Sends one press, one move and one release, so a tool that gets the whole gesture logs
    // exactly three entries.
    void gesture(Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(vp(), button, {}, QPoint(100, 100));
        QTest::mouseMove(vp(), QPoint(150, 120));
        QTest::mouseRelease(vp(), button, {}, QPoint(150, 120));
    }

    std::unique_ptr<MatrixSlideObjects> matrix;
    std::unique_ptr<RegistryInteractionBridge> bridge;
    std::unique_ptr<ModeManager> modes;
    std::unique_ptr<SelectionManager> selection;
    std::unique_ptr<GlobalStageCanvas> view;
    std::unique_ptr<MouseRouter> router;
    RecordingTool* select = nullptr;
    RecordingTool* highlight = nullptr;
};

} // namespace

TEST_F(MouseRouterTest, EventsReachTheToolOfTheActiveMode)
{
    set_mode("highlight");
    EXPECT_EQ(router->active_tool(), ApplicationMode::Highlight);
    gesture();
    QTest::mouseDClick(vp(), Qt::LeftButton, {}, QPoint(100, 100));
    key(QEvent::KeyPress);
    key(QEvent::KeyRelease);
    EXPECT_TRUE(select->seen.isEmpty());
    // Only the start and the end of the log are compared exactly, because mouseDClick also sends
    // ordinary presses and releases around the double click.
    EXPECT_EQ(highlight->seen.mid(0, 3), (QStringList{"press", "move", "release"}));
    EXPECT_TRUE(highlight->seen.contains(QStringLiteral("double")));
    EXPECT_EQ(highlight->seen.mid(highlight->seen.size() - 2), (QStringList{"key_press", "key_release"}));
    // A press closes nothing the router opened: the view's batch ends at release.
    EXPECT_FALSE(matrix->is_batch_updating());

    set_mode("focus");
    gesture();
    EXPECT_EQ(select->seen.mid(0, 3), (QStringList{"press", "move", "release"}));
}

TEST_F(MouseRouterTest, UnregisteredToolLeavesTheEventToTheView)
{
    // The fixture registers no tool for hand. The router must then return false, which leaves the
    // event to the view, and must not count as dragging.
    set_mode("hand");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    EXPECT_FALSE(router->handle_event(view.get(), &press));
    QEvent other(QEvent::Wheel);
    EXPECT_FALSE(router->handle_event(view.get(), &other));
    EXPECT_FALSE(router->is_dragging());
}

// Busy or mid-transition: mouse events are swallowed, key events still
// reach the tool; busy guards nest and restore.
TEST_F(MouseRouterTest, BusyAndTransitionGuardsSwallowMouseButNotKeys)
{
    set_mode("highlight");
    {
        // Each guard puts back the state it found: when the inner one ends the router is still
        // busy, and only the end of the outer one frees it.
        auto outer = router->busy();
        {
            auto inner = router->busy();
            EXPECT_TRUE(router->is_busy());
        }
        EXPECT_TRUE(router->is_busy());
        EXPECT_TRUE(router->is_drawing());
        gesture();
        QTest::mouseClick(vp(), Qt::RightButton, {}, QPoint(100, 100));
        key(QEvent::KeyPress);
    }
    EXPECT_FALSE(router->is_busy());
    // The gesture and the right click sent five mouse events, and none may be logged; the key
    // press alone gets through.
    EXPECT_EQ(highlight->seen, QStringList{"key_press"});
    EXPECT_EQ(highlight->cancels, 0); // the right press never reset the tools

    highlight->seen.clear();
    modes->set_is_transitioning(true);
    gesture();
    modes->set_is_transitioning(false);
    EXPECT_TRUE(highlight->seen.isEmpty());
    gesture();
    EXPECT_EQ(highlight->seen.size(), 3);

    // A failing guarded step still puts the flag back.
    try {
        // The guard's destructor runs while the exception unwinds, before the catch block is
        // entered.
        auto guard = router->busy();
        throw std::runtime_error("paste failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(router->is_busy());
}

// Right button: the press resets idle tools (the mode change to select is
// refused inside the press's batch), the release opens the menu in select
// mode only, with the object under the pointer and the selection.
TEST_F(MouseRouterTest, RightClickResetsToolsAndOpensTheMenuInSelectMode)
{
    MenuSpy menu;
    router->set_context_menu_service(&menu);
    QGraphicsScene* scene = view->scene();
    auto* box = new Box(QStringLiteral("box_1"));
    scene->addItem(box);
    // The box is 100 by 100, so moving it back by 50 each way centres it under viewport point
    // (300, 300), where the clicks land.
    box->setPos(view->mapToScene(QPoint(300, 300)) - QPointF(50, 50));
    set_mode("highlight");
    // Set as a marker: a reset clears it on an idle tool, so finding it false shows that the right
    // press did the reset.
    highlight->is_persistent = true;
    QTest::mouseClick(vp(), Qt::RightButton, {}, QPoint(300, 300));
    EXPECT_FALSE(highlight->is_persistent);
    EXPECT_GE(highlight->cancels, 1);
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Highlight);
    EXPECT_TRUE(menu.shown.isEmpty());
    EXPECT_TRUE(highlight->seen.isEmpty());

    set_mode("select");
    // The selected id differs from the box under the pointer, which proves the menu gets the hit
    // object and the selection separately and that the click leaves the selection alone.
    matrix->set_selection({QStringLiteral("other_7")});
    QTest::mouseClick(vp(), Qt::RightButton, {}, QPoint(300, 300));
    ASSERT_EQ(menu.shown.size(), 1);
    EXPECT_EQ(menu.shown[0].hit_object_id, QStringLiteral("box_1"));
    EXPECT_EQ(menu.shown[0].selection_ids, QStringList{"other_7"});
    EXPECT_EQ(menu.shown[0].view, view.get());

    QTest::mouseClick(vp(), Qt::RightButton, {}, QPoint(700, 20));
    ASSERT_EQ(menu.shown.size(), 2);
    EXPECT_TRUE(menu.shown[1].hit_object_id.isEmpty());
    EXPECT_TRUE(select->seen.isEmpty());
    delete box;
}

TEST_F(MouseRouterTest, PanTakesItsWholeGestureFromTheTool)
{
    MiddlePan pan;
    router->set_pan_controller(&pan);
    for (const char* mode : {"select", "highlight"}) {
        set_mode(mode);
        gesture(Qt::MiddleButton);
        EXPECT_FALSE(pan.panning) << mode;
    }
    // One move in each of the two gestures gives two updates. Neither press nor release may leak
    // to a tool, or it would see half a gesture.
    EXPECT_EQ(pan.updates, 2);
    EXPECT_TRUE(select->seen.isEmpty());
    EXPECT_TRUE(highlight->seen.isEmpty());
    // The controller declines a left press, so the gesture goes to highlight, the last mode set in
    // the loop.
    gesture(Qt::LeftButton);
    EXPECT_EQ(highlight->seen.size(), 3);

    router->apply_cursor_and_drag_mode(view.get(), ApplicationMode::Hand);
    EXPECT_TRUE(pan.tool_pan);
    router->apply_cursor_and_drag_mode(view.get(), ApplicationMode::Select);
    EXPECT_FALSE(pan.tool_pan);
}

// While the transcript editor owns the view, the nine drawing tools get
// nothing and the cursor forbids; select is not refused.
TEST_F(MouseRouterTest, TranscriptEditorRefusesTheDrawingTools)
{
    auto* tool = new RecordingTool;
    tool->setParent(router.get());
    for (ApplicationMode mode : MouseRouter::TRANSCRIPT_REFUSED_TOOLS())
        router->register_tool_handler(mode, tool);
    // This dynamic property on the view is the switch for the refusal; the last part of the test
    // turns it off and the pen gets its events again.
    view->setProperty("_transcript_editor_active", true);
    ASSERT_EQ(MouseRouter::TRANSCRIPT_REFUSED_TOOLS().size(), 9);
    for (ApplicationMode mode : MouseRouter::TRANSCRIPT_REFUSED_TOOLS()) {
        router->set_active_tool(mode);
        // Puts a neutral cursor back in each round, so a forbidden cursor left by the previous
        // tool can't pass for this one's.
        vp()->setCursor(Qt::ArrowCursor);
        gesture();
        EXPECT_EQ(vp()->cursor().shape(), Qt::ForbiddenCursor) << AppMode::to_string(mode).toStdString();
    }
    EXPECT_TRUE(tool->seen.isEmpty());
    router->set_active_tool(ApplicationMode::Select);
    gesture();
    EXPECT_EQ(select->seen.size(), 3);
    view->setProperty("_transcript_editor_active", false);
    router->set_active_tool(ApplicationMode::Pen);
    gesture();
    EXPECT_EQ(tool->seen.size(), 3);
}

TEST_F(MouseRouterTest, DragQueryFollowsTheActiveTool)
{
    auto* item = new Box(QStringLiteral("picked"));
    view->scene()->addItem(item);
    selection->select_item(item, true);
    set_mode("select");
    struct Case
    {
        bool dragging, selecting;
        std::optional<QString> id;
        bool expected;
    };
    // With an id only a drag counts, and only for a selected item: dragging gives true for picked
    // and false for other, while a rubber band gives false even for picked. Without an id, either
    // flag is enough.
    const Case select_cases[] = {
        {true, false, QStringLiteral("picked"), true},
        {true, false, QStringLiteral("other"), false},
        {false, true, QStringLiteral("picked"), false},
        {false, true, std::nullopt, true},
        {true, false, std::nullopt, true},
        {false, false, std::nullopt, false},
    };
    for (const Case& c : select_cases) {
        select->set_dragging(c.dragging);
        select->set_selecting(c.selecting);
        EXPECT_EQ(router->is_dragging(c.id), c.expected)
            << c.dragging << c.selecting << c.id.value_or("-").toStdString();
    }
    select->set_dragging(false);
    select->set_selecting(false);

    set_mode("highlight");
    EXPECT_FALSE(router->is_dragging());
    // Drawing counts for every id, selected or not, unlike a drag in select mode.
    highlight->drawing = true;
    EXPECT_TRUE(router->is_dragging(QStringLiteral("anything")));
    highlight->drawing = false;
    highlight->set_selecting(true);
    EXPECT_TRUE(router->is_dragging());
    highlight->set_selecting(false);

    // The matrix's own flag makes the router report drawing even when no tool is drawing.
    matrix->set_in_drawing_mode(true);
    EXPECT_TRUE(router->is_drawing());
    matrix->set_in_drawing_mode(false);
    EXPECT_FALSE(router->is_drawing());
    delete item;
}

// Entering select resets every idle tool, once per name it stands under;
// a tool that is drawing or interacting is left alone.
TEST_F(MouseRouterTest, ResetLeavesBusyToolsAlone)
{
    set_mode("highlight");
    highlight->is_persistent = true;
    highlight->drawing = true;
    select->is_persistent = true;
    set_mode("select");
    EXPECT_TRUE(highlight->is_persistent);
    EXPECT_EQ(highlight->cancels, 0);
    EXPECT_FALSE(select->is_persistent);
    // The tool is registered for select, focus and paintbrush, and the reset walks the
    // registrations: three names, three cancels.
    EXPECT_EQ(select->cancels, 3);

    highlight->drawing = false;
    highlight->is_interacting = true;
    router->reset_tools();
    EXPECT_TRUE(highlight->is_persistent);
    highlight->is_interacting = false;
    router->reset_tools();
    EXPECT_FALSE(highlight->is_persistent);
    EXPECT_FALSE(router->has_persistent_tool());
    EXPECT_TRUE(router->set_tool_persistent(ApplicationMode::Highlight));
    EXPECT_TRUE(router->has_persistent_tool());
    // No tool is registered for line, so there is nothing to make persistent and the call returns
    // false.
    EXPECT_FALSE(router->set_tool_persistent(ApplicationMode::Line));
}

TEST_F(MouseRouterTest, CursorAndDragModeFollowTheMode)
{
    struct Case
    {
        const char* mode;
        // No value means the mode sets no cursor of its own; the viewport must then have
        // WA_SetCursor clear, so a cursor left by the previous row fails the check.
        std::optional<Qt::CursorShape> cursor;
        QGraphicsView::DragMode drag;
    };
    const Case cases[] = {
        {"hand", Qt::OpenHandCursor, QGraphicsView::NoDrag}, {"highlight", Qt::CrossCursor, QGraphicsView::NoDrag},
        {"callout", Qt::CrossCursor, QGraphicsView::NoDrag}, {"map", Qt::CrossCursor, QGraphicsView::NoDrag},
        {"text", Qt::IBeamCursor, QGraphicsView::NoDrag},    {"select", Qt::ArrowCursor, QGraphicsView::RubberBandDrag},
        {"focus", std::nullopt, QGraphicsView::NoDrag},      {"resource_manager", std::nullopt, QGraphicsView::NoDrag},
    };
    for (const Case& c : cases) {
        router->apply_cursor_and_drag_mode(view.get(), mode_of(c.mode));
        if (c.cursor)
            EXPECT_EQ(vp()->cursor().shape(), *c.cursor) << c.mode;
        else
            EXPECT_FALSE(vp()->testAttribute(Qt::WA_SetCursor)) << c.mode;
        EXPECT_EQ(view->dragMode(), c.drag) << c.mode;
    }
    // The subtype matters as well as the mode: select normally gives the rubber band, but with the
    // lasso subtype the view's band must stay off.
    select->kind = QStringLiteral("lasso");
    router->apply_cursor_and_drag_mode(ApplicationMode::Select); // the view it was given
    EXPECT_EQ(view->dragMode(), QGraphicsView::NoDrag);
}
