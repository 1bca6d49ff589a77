/*
 * Drives MapFocusController the way the application does, through the mode manager, over a shown
 * QGraphicsView. Setting the focus mode and a focus item opens the editor on that map;
 * request_exit or another focus item takes the map out of it again. The tests check that filling
 * the view and hiding the other items leave no trace afterwards, that a live show keeps the editor
 * shut, and that key bindings are asked before the arrows.
 */
#include "canvas_item_fixture.h"

#include "core/map_object/map_focus_controller.h"
#include "core/map_object/map_marker_item.h"
#include "core/map_object/map_object_item.h"
#include "core/input/keybinding_registry.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"

#include <QGraphicsView>
#include <QTest>

namespace {

class MapEditor : public CanvasItemFixture
{
protected:
    void SetUp() override
    {
        CanvasItemFixture::SetUp();
        view = std::make_unique<QGraphicsView>(&scene);
        view->resize(1000, 700);
        view->show();
        modes = std::make_unique<ModeManager>();
        editor = std::make_unique<MapFocusController>(&scene, modes.get(), view.get());
        // The callback reads the member when it is called, so a test can switch the show to live
        // after the controller exists.
        editor->set_show_is_live([this] { return live; });
    }
    void TearDown() override
    {
        // The controller was handed plain pointers to the scene, the modes and the view, so it is
        // destroyed before any of them.
        editor.reset();
        modes.reset();
        view.reset();
        CanvasItemFixture::TearDown();
    }

    MapObjectItem* new_map()
    {
        CanvasItemOptions o = MapObjectItem::map_options();
        o.registry = matrix.get();
        auto* map = make_canvas_item<MapObjectItem>(std::nullopt, std::move(o));
        // The scene takes ownership here; the pointer returned is only borrowed.
        scene.addItem(map);
        return map;
    }

    // Touches only the mode manager, so the editor opens just if the controller follows its
    // changes.
    void focus(QObject* item)
    {
        modes->set_mode(ApplicationMode::Focus);
        modes->set_focus_item(item);
    }

    std::unique_ptr<QGraphicsView> view;
    std::unique_ptr<ModeManager> modes;
    std::unique_ptr<MapFocusController> editor;
    bool live = false;
};

TEST_F(MapEditor, OpeningHidesTheRestForDisplayOnlyAndLeavingShowsItAgain)
{
    MapObjectItem* map = new_map();
    BoxItem* other = box();
    BoxItem* hidden_before = box();
    // Hidden before the editor opens, so leaving has to tell the items the editor hid from those
    // hidden already.
    hidden_before->set_visible(false);
    const QVariantMap interaction_before = section(other->object_id(), QStringLiteral("interaction"));
    const QTransform transform_before = view->transform();

    focus(map);
    ASSERT_TRUE(editor->is_active());
    EXPECT_FALSE(other->isVisible());
    EXPECT_TRUE(map->is_filling());
    EXPECT_TRUE(map->is_focused);
    EXPECT_EQ(section(other->object_id(), QStringLiteral("interaction")), interaction_before)
        << "hiding the rest of the slide stores nothing";
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    EXPECT_TRUE(editor->request_exit());
    EXPECT_FALSE(editor->is_active());
    EXPECT_TRUE(other->isVisible());
    EXPECT_FALSE(hidden_before->isVisible()) << "what the user had hidden stays hidden";
    EXPECT_FALSE(map->is_filling());
    EXPECT_FALSE(map->is_focused);
    EXPECT_EQ(view->transform(), transform_before);
    EXPECT_EQ(modes->current_mode(), ApplicationMode::Select);
    EXPECT_FALSE(editor->request_exit()) << "nothing to leave";
}

TEST_F(MapEditor, ChildrenOfTheMapStayVisible)
{
    MapObjectItem* map = new_map();
    // The pin is a child of the map, so hiding everything but the map has to spare it.
    MapMarkerItem* pin = map->add_marker(-40, 20);
    focus(map);
    EXPECT_TRUE(pin->isVisible());
}

TEST_F(MapEditor, NothingOpensWhileTheShowIsLive)
{
    MapObjectItem* map = new_map();
    BoxItem* other = box();
    live = true;
    focus(map);
    EXPECT_FALSE(editor->is_active());
    EXPECT_FALSE(map->is_filling());
    EXPECT_TRUE(other->isVisible());
}

TEST_F(MapEditor, MovingStraightToAnotherMapRestoresTheFirst)
{
    MapObjectItem* a = new_map();
    MapObjectItem* b = new_map();
    b->setPos(2000, 0);
    focus(a);
    ASSERT_TRUE(a->is_filling());
    // With no request_exit in between, the change of focus item alone must give the first map its
    // frame back and open the second.
    modes->set_focus_item(b);
    EXPECT_FALSE(a->is_filling());
    EXPECT_EQ(a->bounding_rect(), QRectF(0, 0, 640, 460));
    EXPECT_TRUE(b->is_filling());
    EXPECT_EQ(editor->map(), b);
}

TEST_F(MapEditor, AResizeRefloodsAndLeavingRestoresTheViewFromBeforeEntering)
{
    MapObjectItem* map = new_map();
    const QTransform before = view->transform();
    focus(map);
    view->resize(1200, 800);
    editor->refit();
    // Measured against the viewport and not the widget's 1200 by 800, since the view's own border
    // may take part of that.
    EXPECT_EQ(map->bounding_rect().size(), QSizeF(view->viewport()->size()));
    editor->request_exit();
    // The transform saved on entering must survive the refit; saving it again there would bring
    // back the editor's view.
    EXPECT_EQ(view->transform(), before);
}

} // namespace

// In the editor the user's bindings come before the arrows: with panning
// bound to the arrows the other way round, Left pans east; an arrow no
// binding claims still pans, and "+" (a shifted "=") zooms in.
TEST_F(MapEditor, BindingsComeBeforeTheArrowsAndShiftedSymbolsAreTheirOwnKeys)
{
    KeybindingRegistry keys;
    editor->set_key_bindings(&keys);
    MapObjectItem* map = new_map();
    // A starting view well inside the limits, so that each key below has room for a visible
    // effect.
    map->set_view(10.0, 20.0, 6);
    focus(map);
    ASSERT_TRUE(editor->is_active());
    // Assigned while the editor is already open: the next key press must see it.
    keys.assign(QStringLiteral("map.pan_right"), QStringLiteral("Left"));
    const double lon = map->viewport().center_lon();
    QTest::keyClick(view.get(), Qt::Key_Left);
    EXPECT_GT(map->viewport().center_lon(), lon) << "Left is bound to panning east";
    const double lat = map->viewport().center_lat();
    QTest::keyClick(view.get(), Qt::Key_Up);
    EXPECT_GT(map->viewport().center_lat(), lat) << "an unclaimed arrow still pans";
    const int zoom = map->zoom();
    QTest::keyClick(view.get(), Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_EQ(map->zoom(), zoom + 1);
    keys.assign(QStringLiteral("map.zoom_out"), QStringLiteral("Ctrl+O"));
    // Ctrl+O zooms out only through the binding just made, which takes back the one step of the
    // plus key.
    QTest::keyClick(view.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(map->zoom(), zoom);
}
