#include "map_journey_support.h"

#include "app/app_main_window.h"
#include "core/canvas/map_object/map_marker_item.h"
#include "core/runtime/app_context.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace user;

namespace {

// What a user does in a field: click it, select what it holds, type, and
// (when asked) press Return.
void retype(QLineEdit* field, const QString& text, bool enter)
{
    click(field);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    if (enter)
        QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

// A pin on a map reads as its longitude and latitude in the X and Y fields;
// typing new ones re-pins it on the earth: the case file keeps the typed
// place, and the pin stays with the map instead of being dragged off it.
TEST(PinFieldsJourney, TypingIntoXAndYRepinsAMarkerOnItsMap)
{
    StartedCase started(QStringLiteral("Gannet v. Weir"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    MapObjectItem* map = place_map(w, view, QSize(360, 240));
    ASSERT_NE(map, nullptr);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, map).center());
    ASSERT_TRUE(wait_for([&] { return map->is_filling(); })) << "the map editor opens";
    QAbstractButton* arm = button(w, QStringLiteral("+ Marker"));
    ASSERT_NE(arm, nullptr);
    click(arm);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->viewport()->rect().center());
    MapMarkerItem* pin = nullptr;
    ASSERT_TRUE(wait_for([&] { return !map->markers().isEmpty() && (pin = map->markers().first()); }));
    const QString pin_id = pin->object_id();
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !map->is_filling(); })) << "Esc leaves the map editor";
    auto stored_geo = [&] {
        const auto row = file.object(pin_id);
        return row ? section_of(*row, "geo") : QVariantMap();
    };
    ASSERT_TRUE(wait_for([&] { return stored_geo().contains("lon"); })) << "the case file holds the pin's place";
    const QVariantMap before = stored_geo();

    auto* stage = w->findChild<UICanvasStage*>();
    ASSERT_NE(stage, nullptr);
    click_at(view->viewport(), view->viewport()->rect().topLeft() + QPoint(30, 30));
    ASSERT_TRUE(wait_for([] { return context().matrix->get_selection().isEmpty(); }));
    click_at(view->viewport(), view_rect_of(view, pin).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(pin_id); }));
    const QString shown_lon = QString::number(before.value("lon").toDouble(), 'f', 5);
    EXPECT_TRUE(wait_for([&] { return stage->lineEdit_Xaxis->text() == shown_lon; }))
        << "X shows " << stage->lineEdit_Xaxis->text().toStdString() << ", the pin's longitude is "
        << shown_lon.toStdString();
    EXPECT_EQ(stage->lineEdit_Yaxis->text(), QString::number(before.value("lat").toDouble(), 'f', 5));

    const QRectF map_box = map->sceneBoundingRect();
    retype(stage->lineEdit_Yaxis, QStringLiteral("22.5"), false);
    retype(stage->lineEdit_Xaxis, QStringLiteral("-36.5"), true);
    EXPECT_TRUE(wait_for([&] {
        const QVariantMap geo = stored_geo();
        return std::abs(geo.value("lon").toDouble() + 36.5) < 1e-9 &&
            std::abs(geo.value("lat").toDouble() - 22.5) < 1e-9;
    })) << "the case file keeps the typed place";
    EXPECT_EQ(stored_geo().value("anchor"), before.value("anchor")) << "the pin keeps its kind";
    EXPECT_EQ(stored_geo().value("z0"), before.value("z0")) << "and its reference zoom";
    EXPECT_TRUE(map_box.contains(pin->sceneBoundingRect().center())) << "the pin stays on its map";
    EXPECT_EQ(pin->parentItem(), map);
    EXPECT_TRUE(wait_for([&] { return stage->lineEdit_Xaxis->text() == QStringLiteral("-36.50000"); }))
        << "X shows " << stage->lineEdit_Xaxis->text().toStdString();
}
