/*
 * Runs the map's navigation bar, its ribbon page and its name box, the first two against map items
 * placed in a scene. A click has to reach the map and a change of the map has to come back to the
 * controls, so both ends are checked. The bar also has to outlive its map. The name box sits in a
 * shown window, because it depends on focus and on its laid-out width.
 */
#include "canvas_item_fixture.h"

#include "core/map_object/map_object_item.h"
#include "ui/widgets/map/map_name_edit.h"
#include "ui/widgets/map/map_nav_bar.h"
#include "ui/widgets/map/map_page.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

namespace {

class MapWidgets : public CanvasItemFixture
{
protected:
    MapObjectItem* new_map(const QRectF& rect = QRectF(0, 0, 640, 460))
    {
        CanvasItemOptions o = MapObjectItem::map_options();
        // The registry is filled in before the item is built, because the options are moved into
        // it.
        o.registry = matrix.get();
        auto* map = make_canvas_item<MapObjectItem>(rect, std::move(o));
        scene.addItem(map);
        return map;
    }
};

TEST_F(MapWidgets, TheBarsSliderSpansTheMapsZoomFloorAndDrivesItsZoom)
{
    MapObjectItem* map = new_map(QRectF(0, 0, 1600, 1080));
    MapNavBar bar;
    bar.set_map(map);
    EXPECT_EQ(bar.slider->minimum(), 3) << "a frame 1080 high floors the zoom at 3";
    EXPECT_EQ(bar.slider->maximum(), 19);
    EXPECT_EQ(bar.slider->value(), map->zoom());
    bar.slider->setValue(5);
    EXPECT_EQ(map->zoom(), 5);
    EXPECT_EQ(bar.level_label->text(), QStringLiteral("z5"));
    bar.pan_button(QStringLiteral("left"))->click();
    // Longitudes get smaller towards the west, so a pan to the left has to lower the centre's
    // value.
    EXPECT_LT(map->viewport().center_lon(), -40.0) << "the left arrow shows more of the west";
    // The slider left the zoom at 5. Plus takes the map to 6, and the slider picks the new value
    // up from the map.
    bar.btn_plus->click();
    EXPECT_EQ(map->zoom(), 6);
    EXPECT_EQ(bar.slider->value(), 6) << "the bar follows the map";
}

TEST_F(MapWidgets, ABarBoundToADeletedMapDoesNothing)
{
    MapObjectItem* map = new_map();
    MapNavBar bar;
    bar.set_map(map);
    const int shown = bar.slider->value();
    delete map;
    // The bar has to notice that its map is gone and do nothing with the dangling item. The slider
    // is given a different value because setting the same one would send no signal.
    bar.btn_plus->click();
    bar.slider->setValue(shown + 2);
    EXPECT_EQ(bar.map(), nullptr);
}

TEST_F(MapWidgets, ThePageArmsOnePinAndFitsOnceSomethingIsAnchored)
{
    MapObjectItem* map = new_map();
    MapPage page;
    page.populate({map});
    EXPECT_TRUE(page.add_marker_btn->isEnabled());
    EXPECT_FALSE(page.fit_btn->isEnabled()) << "nothing on the map to fit";
    page.add_marker_btn->click();
    EXPECT_TRUE(map->marker_armed());
    // The tap is what places the pin. It uses up the arming, which releases the button, and it
    // gives Fit something to work on.
    ASSERT_EQ(map->begin_pointer_gesture(QPointF(100, 100), Qt::LeftButton, {}), MapObjectItem::Gesture::Tap);
    EXPECT_FALSE(page.add_marker_btn->isChecked()) << "one placement per arming";
    EXPECT_TRUE(page.fit_btn->isEnabled());
    // An empty selection disables both buttons although the map still has its pin.
    page.populate({});
    EXPECT_FALSE(page.add_marker_btn->isEnabled());
    EXPECT_FALSE(page.fit_btn->isEnabled());
}

TEST_F(MapWidgets, TheNameBoxReportsEveryLossOfFocusAndStaysWithinTwoLines)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new MapNameEdit(QStringLiteral("World Map Name"), &window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(box);
    layout->addWidget(other);
    window.resize(240, 200);
    window.show();
    // Focus events are delivered only in an active window, so this comes before the first
    // setFocus.
    QApplication::setActiveWindow(&window);
    QSignalSpy finished(box, &MapNameEdit::editingFinished);
    box->setFocus();
    other->setFocus();
    EXPECT_EQ(finished.count(), 1) << "leaving emits even with the text unchanged";

    // Three heights are compared: the empty box, a text too long for one line, and a still longer
    // one that must not make the box grow again.
    const int one_line = box->height();
    box->setText(QStringLiteral("A name long enough to run over three lines of the box at this width, and on"));
    EXPECT_GT(box->height(), one_line);
    const int two_lines = box->height();
    box->setText(box->text() + QStringLiteral(" and on and on, longer still, past every line there is"));
    EXPECT_EQ(box->height(), two_lines) << "the box holds at two lines";
}

} // namespace
