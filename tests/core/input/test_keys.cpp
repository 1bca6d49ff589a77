// The keyboard router's order, the canvas commands' key handling, the pan
// and arrow filters, the context menu's assembly and the one-off actions.
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/item_abilities.h"
#include "core/input/action_manager.h"
#include "core/input/canvas_context_menu.h"
#include "core/input/canvas_pan.h"
#include "core/input/keybinding_registry.h"
#include "core/input/keyboard_router.h"
#include "core/input/mouse_router.h"
#include "core/input/shortcut_manager.h"
#include "core/input/slide_arrow_filter.h"
#include "core/input/tool_handler.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/managers/registry_interaction_bridge.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QComboBox>
#include <QDialog>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

class KeyTool : public ToolHandler
{
public:
    bool consume = false;
    int keys = 0;
    bool mouse_press_event(GlobalStageCanvas*, QMouseEvent*) override { return false; }
    bool mouse_move_event(GlobalStageCanvas*, QMouseEvent*) override { return false; }
    bool mouse_release_event(GlobalStageCanvas*, QMouseEvent*) override { return false; }
    bool key_press_event(GlobalStageCanvas*, QKeyEvent*) override
    {
        ++keys;
        return consume;
    }
};

class Box : public CanvasObjectItem
{
public:
    explicit Box(const QString& id) : CanvasObjectItem(id) {}
    QRectF boundingRect() const override { return {0, 0, 10, 10}; }
};

class MapBox : public Box, public GeoAnchoringItem
{
public:
    using Box::Box;
    QStringList pans;
    int reproject_children() override { return 0; }
    QVariantMap anchor_child(QObject*) override { return {}; }
    bool pan_step(const QString& direction) override
    {
        pans << direction;
        return true;
    }
};

class KeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        matrix = std::make_unique<MatrixSlideObjects>();
        context().matrix = matrix.get();
        bridge = std::make_unique<RegistryInteractionBridge>(*matrix);
        modes = std::make_unique<ModeManager>();
        modes->set_registry(bridge.get());
        context().mode_manager = modes.get();
        selection = std::make_unique<SelectionManager>(matrix.get());
        bindings = std::make_unique<KeybindingRegistry>();
        context().keybinding_registry = bindings.get();
        view = std::make_unique<GlobalStageCanvas>();
        view->set_mode_manager(modes.get());
        mouse = std::make_unique<MouseRouter>(modes.get());
        mouse->set_view(view.get());
        tool = new KeyTool;
        tool->setParent(mouse.get());
        mouse->register_tool_handler(ApplicationMode::Select, tool);
        shortcuts = std::make_unique<ShortcutManager>();
        shortcuts->set_view(view.get());
        shortcuts->set_selection_manager(selection.get());
        shortcuts->set_mode_manager(modes.get());
        router = std::make_unique<KeyboardRouter>();
        router->set_mouse_router(mouse.get());
        router->set_shortcut_manager(shortcuts.get());
        view->resize(600, 400);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        router.reset();
        shortcuts.reset();
        view.reset();
        mouse.reset();
        context().keybinding_registry = nullptr;
        bindings.reset();
        selection.reset();
        context().mode_manager = nullptr;
        modes.reset();
        bridge.reset();
        context().matrix = nullptr;
        matrix.reset();
    }
    bool press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, QEvent::Type type = QEvent::KeyPress)
    {
        QKeyEvent event(type, key, mods);
        return router->handle_event(view.get(), &event);
    }

    std::unique_ptr<MatrixSlideObjects> matrix;
    std::unique_ptr<RegistryInteractionBridge> bridge;
    std::unique_ptr<ModeManager> modes;
    std::unique_ptr<SelectionManager> selection;
    std::unique_ptr<KeybindingRegistry> bindings;
    std::unique_ptr<GlobalStageCanvas> view;
    std::unique_ptr<MouseRouter> mouse;
    std::unique_ptr<ShortcutManager> shortcuts;
    std::unique_ptr<KeyboardRouter> router;
    KeyTool* tool = nullptr;
};

} // namespace

// The tool comes first; what it passes goes to the canvas key map, which
// takes only keys bound to a canvas command.
TEST_F(KeysTest, RouterOrderAndTheCanvasKeyMap)
{
    std::vector<SlideStep> steps;
    shortcuts->page_slides = [&](SlideStep step) { steps.push_back(step); };
    view->setFocus();
    QCoreApplication::processEvents();

    struct Case
    {
        int key;
        Qt::KeyboardModifiers mods;
        QEvent::Type type;
        bool consumed;
    };
    const Case cases[] = {
        {Qt::Key_Left, Qt::NoModifier, QEvent::KeyPress, true}, // bound: move_left
        {Qt::Key_Left, Qt::ShiftModifier, QEvent::KeyPress, false}, // Shift+Left is no binding
        {Qt::Key_Return, Qt::NoModifier, QEvent::KeyPress, true}, // finish_path, consumed outside pen too
        {Qt::Key_Space, Qt::NoModifier, QEvent::KeyPress, false}, // the pan filter's key
        {Qt::Key_Q, Qt::NoModifier, QEvent::KeyPress, false}, // unbound
        {Qt::Key_Shift, Qt::ShiftModifier, QEvent::KeyPress, true}, // rubber band switch
        {Qt::Key_Shift, Qt::NoModifier, QEvent::KeyRelease, true},
        {Qt::Key_Left, Qt::NoModifier, QEvent::KeyRelease, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(press(c.key, c.mods, c.type), c.consumed) << c.key << " " << c.mods.toInt();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps.front(), SlideStep::PREV_IN_DECK) << "the focused canvas pages within the deck";

    // Shift with an arrow pans the selected map on the slide, before the
    // tool and the canvas commands see the key; an unselected map is left.
    auto* map = new MapBox(QStringLiteral("map_1"));
    map->setFlag(QGraphicsItem::ItemIsSelectable);
    view->scene()->addItem(map);
    EXPECT_FALSE(press(Qt::Key_Right, Qt::ShiftModifier)) << "no selected map";
    map->setSelected(true);
    matrix->select(map->object_id());
    const int tool_keys = tool->keys;
    EXPECT_TRUE(press(Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_TRUE(press(Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier));
    EXPECT_EQ(map->pans, (QStringList{"right", "up"}));
    EXPECT_EQ(tool->keys, tool_keys) << "the map took the keys first";
    EXPECT_FALSE(press(Qt::Key_Right, Qt::ShiftModifier, QEvent::KeyRelease));
    delete map;

    // An Escape that reaches the view itself (nothing consumed it) leaves
    // the armed tool as it is: putting tools down is the Clear command's.
    modes->set_mode(ApplicationMode::Shape);
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Shape);
    modes->set_mode(ApplicationMode::Select);

    // A consuming tool ends the routing: no command runs.
    tool->consume = true;
    EXPECT_TRUE(press(Qt::Key_Right));
    EXPECT_EQ(steps.size(), 1u);

    // While a text item is edited every key goes to the text.
    tool->consume = false;
    auto* text = new QGraphicsTextItem(QStringLiteral("note"));
    text->setTextInteractionFlags(Qt::TextEditorInteraction);
    view->scene()->addItem(text);
    view->scene()->setFocusItem(text);
    ASSERT_EQ(view->scene()->focusItem(), text);
    EXPECT_FALSE(press(Qt::Key_Left));
    EXPECT_EQ(steps.size(), 1u);
}

// A binding written with Shift and a symbol key is found from the event a
// keyboard sends: the shifted symbol ("{") with Shift held.
TEST_F(KeysTest, ShiftedSymbolKeysFindTheirBindings)
{
    std::vector<bool> zooms;
    shortcuts->zoom = [&](bool in) { zooms.push_back(in); };
    view->setFocus();
    QCoreApplication::processEvents();
    bindings->assign(QStringLiteral("view.zoom_in"), QStringLiteral("Ctrl+Shift+;"));
    bindings->assign(QStringLiteral("view.zoom_out"), QStringLiteral("Ctrl+Shift+/"));

    const Qt::KeyboardModifiers ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;
    EXPECT_TRUE(press(Qt::Key_Colon, ctrl_shift));
    EXPECT_TRUE(press(Qt::Key_Question, ctrl_shift));
    EXPECT_FALSE(press(Qt::Key_Colon, Qt::ControlModifier)) << "no Shift: \":\" is no binding";
    EXPECT_EQ(zooms, (std::vector<bool>{true, false}));
}

// Away from the canvas the arrows cross decks, Up and Down by deck; a
// rebinding takes effect on the next key.
TEST_F(KeysTest, PagingAwayFromTheCanvasAndRebinding)
{
    std::vector<SlideStep> steps;
    shortcuts->page_slides = [&](SlideStep step) { steps.push_back(step); };
    QPushButton elsewhere;
    elsewhere.show();
    elsewhere.setFocus();
    QCoreApplication::processEvents();
    press(Qt::Key_Right);
    press(Qt::Key_Up);
    press(Qt::Key_Down);
    EXPECT_EQ(steps, (std::vector<SlideStep>{SlideStep::NEXT, SlideStep::PREV_DECK, SlideStep::NEXT_DECK}));

    bindings->assign(QStringLiteral("canvas.move_right"), QStringLiteral("L"));
    steps.clear();
    EXPECT_FALSE(press(Qt::Key_Right)) << "the old key is free";
    EXPECT_TRUE(press(Qt::Key_L));
    EXPECT_EQ(steps, (std::vector<SlideStep>{SlideStep::NEXT}));
}

// The pan key arms the controller only over the canvas and outside text
// fields and modal dialogs; a tap toggles the video only when one is active.
TEST_F(KeysTest, PanKeyFilter)
{
    auto* pan = new ViewPanController(view.get(), view.get());
    int toggles = 0;
    bool video = false;
    PanKeyFilter filter(
        view.get(), pan,
        [&](const QKeyEvent* e) -> std::pair<QString, QString> {
            return {ShortcutManager::event_sequence(e->key(), e->modifiers()), shortcuts->pan_sequence()};
        },
        [&] { return video; }, [&] { ++toggles; });
    QCursor::setPos(view->viewport()->mapToGlobal(view->viewport()->rect().center()));
    QCoreApplication::processEvents();
    auto send = [&](QObject* to, QEvent::Type type, int key = Qt::Key_Space, Qt::KeyboardModifiers m = {}) {
        QKeyEvent e(type, key, m);
        return filter.eventFilter(to, &e);
    };

    EXPECT_FALSE(send(view.get(), QEvent::KeyPress, Qt::Key_Space, Qt::ShiftModifier)) << "Shift+Space is not the key";
    EXPECT_TRUE(send(view.get(), QEvent::KeyPress));
    EXPECT_TRUE(pan->is_armed());
    EXPECT_TRUE(send(view.get(), QEvent::KeyRelease));
    EXPECT_FALSE(pan->is_armed());
    EXPECT_EQ(toggles, 0) << "no video: a tap does nothing";
    video = true;
    send(view.get(), QEvent::KeyPress);
    send(view.get(), QEvent::KeyRelease);
    EXPECT_EQ(toggles, 1) << "a tap toggles the active video";

    // A drag during the hold is no tap.
    send(view.get(), QEvent::KeyPress);
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(50, 50), Qt::LeftButton, Qt::LeftButton, {});
    ASSERT_TRUE(pan->try_begin(view.get(), &down));
    pan->end(view.get(), &down);
    send(view.get(), QEvent::KeyRelease);
    EXPECT_EQ(toggles, 1);

    // A text field keeps its space.
    QLineEdit field;
    field.show();
    field.activateWindow();
    field.setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(send(&field, QEvent::KeyPress));
    EXPECT_FALSE(pan->is_armed());

    // A modal dialog over the canvas keeps its keys.
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    view->setFocus();
    EXPECT_FALSE(send(&dialog, QEvent::KeyPress));
    EXPECT_FALSE(pan->is_armed());
}

TEST(SlideArrowFilterTest, WidgetsThatUseTheArrowsKeepThem)
{
    QLineEdit line;
    QSpinBox spin;
    QListWidget list;
    QComboBox combo;
    QPushButton push;
    EXPECT_TRUE(SlideArrowFilter::owns_arrows(&line));
    EXPECT_TRUE(SlideArrowFilter::owns_arrows(&spin));
    EXPECT_TRUE(SlideArrowFilter::owns_arrows(&list));
    EXPECT_TRUE(SlideArrowFilter::owns_arrows(&combo));
    EXPECT_FALSE(SlideArrowFilter::owns_arrows(&push));
    EXPECT_FALSE(SlideArrowFilter::owns_arrows(nullptr));
}

// Providers in order, a failing one skipped, no menu without entries, and
// the z-order entries acting on a clicked object outside the selection.
TEST_F(KeysTest, ContextMenuAssembly)
{
    CanvasContextMenu menu;
    menu.register_provider(ZOrderMenuProvider(matrix.get()));
    menu.register_provider([](const ClickContext&) -> QList<MenuEntry> { throw std::runtime_error("broken"); });
    menu.register_provider([](const ClickContext& click) -> QList<MenuEntry> {
        if (click.hit_object_id.isEmpty())
            return {};
        MenuEntry e;
        e.label = QStringLiteral("Other");
        e.section = QStringLiteral("ocr");
        return {e};
    });
    int built = 0;
    QList<MenuEntry> got;
    auto factory = [&](const ClickContext&, const QList<MenuEntry>& entries) -> QObject* {
        ++built;
        got = entries;
        return &menu;
    };
    ClickContext empty;
    EXPECT_EQ(menu.show(empty, factory), nullptr);
    EXPECT_EQ(built, 0) << "no entries, no menu";

    // Detached items, registered by hand: no row is written.
    Box a(QStringLiteral("a")), b(QStringLiteral("b"));
    matrix->register_clone(QStringLiteral("a"), &a);
    matrix->register_clone(QStringLiteral("b"), &b);
    matrix->z_stack_ref() << QStringLiteral("a") << QStringLiteral("b");
    ClickContext on_b;
    on_b.hit_object_id = QStringLiteral("b");
    on_b.selection_ids = {QStringLiteral("a")};
    EXPECT_EQ(menu.show(on_b, factory), &menu);
    QStringList labels;
    for (const MenuEntry& e : got)
        labels << e.label;
    EXPECT_EQ(labels, (QStringList{"Bring to Front", "Bring Forward", "Send Backward", "Send to Back", "Other"}));
    EXPECT_EQ(got.at(3).command, QStringLiteral("zorder.send_back"));
    EXPECT_EQ(matrix->get_selection(), QStringList{QStringLiteral("b")}) << "the clicked object is the selection";
    // b in front of a: only the steps back can move it, the others say why not.
    matrix->z_stack_ref() = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    ASSERT_EQ(menu.show(on_b, factory), &menu);
    EXPECT_FALSE(got.at(0).enabled);
    EXPECT_FALSE(got.at(1).enabled);
    EXPECT_FALSE(got.at(0).reason.isEmpty());
    EXPECT_TRUE(got.at(2).enabled);
    EXPECT_TRUE(got.at(3).enabled);
}

TEST_F(KeysTest, ActionManagerTellsActionsFromModes)
{
    int loads = 0;
    QStringList pasted;
    ActionManager actions(view.get(), selection.get(), mouse.get(), [&] { ++loads; });
    actions.paste = [&](GlobalStageCanvas*, const QString& mode) {
        EXPECT_TRUE(mouse->is_busy()) << "no canvas input while the paste builds";
        pasted << mode;
    };
    struct Case
    {
        const char* action;
        const char* subtype;
        bool is_action;
    };
    const Case cases[] = {{"load", "", true},       {"erase", "auto", true},        {"select", "all", true},
                          {"select", "none", true}, {"select", "lasso", false},     {"paste", "pixels", true},
                          {"paste", "weird", true}, {"special_copy", "gimp", true}, {"highlight", "", false}};
    for (const Case& c : cases)
        EXPECT_EQ(actions.execute(QString::fromLatin1(c.action), QString::fromLatin1(c.subtype)), c.is_action)
            << c.action << " " << c.subtype;
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(pasted, (QStringList{"pixels", "native"})) << "an unknown paste mode is native";
    EXPECT_FALSE(mouse->is_busy());
}
