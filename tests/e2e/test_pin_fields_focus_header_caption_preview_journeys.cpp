#include "map_journey_support.h"
#include "resource_journey_support.h"

#include "app/app_main_window.h"
#include "core/map_object/map_marker_item.h"
#include "core/modes/mode_manager.h"
#include "core/presentation_projector/caption_settings.h"
#include "core/registries/dock_facade.h"
#include "core/runtime/app_context.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"
#include "ui/panels/slide_elements/ui_canvas_stage_selection.h"
#include "ui/preferences/app_preference_settings.h"
#include "ui/preferences/captions_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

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

// The height of the slate area at the top of a grab of the captions
// preview: the rows down its right edge in the witness area's colour.
int witness_area_height(const QImage& shot)
{
    const QColor slate(38, 42, 54);
    const int x = shot.width() - 3;
    int y = 0;
    while (y < shot.height() && QColor(shot.pixel(x, y)) == slate)
        ++y;
    return y;
}

// Pixels near the colour of the "[ witness video ]" words.
int lettered_pixels(const QImage& shot, int above)
{
    int n = 0;
    for (int y = 0; y < std::min(above, shot.height()); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c(shot.pixel(x, y));
            n += std::abs(c.red() - 150) + std::abs(c.green() - 155) + std::abs(c.blue() - 170) < 12 ? 1 : 0;
        }
    return n;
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

// A page double-clicked into focus mode puts a dark bar over Slide Elements
// naming the page, with a close button at its right; a click on it leaves
// focus mode, the bar goes and the list shows every object again, and the
// page stays where the case file had it.
TEST(FocusHeaderJourney, TheCloseButtonAboveSlideElementsLeavesFocusMode)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 12.pdf"), 1);
    StartedCase started(QStringLiteral("Heron v. Slipway"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    CanvasObjectItem* page = drop_page(w, view, pdf);
    ASSERT_NE(page, nullptr);
    const QString page_id = page->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(page_id).has_value(); }));
    const QVariantMap stored = *file.object(page_id);
    view->centerOn(page);
    QCoreApplication::processEvents();
    auto* panel = qobject_cast<UICanvasStageSelection*>(
        dock_facade()->get_dock(QStringLiteral("Canvas Stage Selection")));
    ASSERT_TRUE(panel && panel->isVisible());
    auto* bar = panel->findChild<QWidget*>(QStringLiteral("FocusModeSelectionPanelHeader"));
    ASSERT_NE(bar, nullptr) << "the focus bar is built with the panel";
    auto* name_label = bar->findChild<QLabel*>();
    ASSERT_NE(name_label, nullptr);
    EXPECT_FALSE(bar->isVisible());

    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, page).center());
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("focus"); })) << "the page is focused";
    ASSERT_TRUE(wait_for([&] { return bar->isVisible(); })) << "the bar shows over the list";
    EXPECT_EQ(bar->height(), 30);
    EXPECT_TRUE(wait_for([&] {
        const QString name = name_label->text();
        return !name.isEmpty() && name != QStringLiteral("No Page Focused") && name != QStringLiteral("Focused Page");
    })) << "it names the page: "
        << name_label->text().toStdString();
    // The bar's face, under the name too: the theme's label face does not show through.
    const QImage face = bar->grab().toImage();
    const QPoint under_name = name_label->geometry().topLeft() + QPoint(1, 2);
    EXPECT_EQ(QColor(face.pixel(under_name)), QColor(QStringLiteral("#3d3d3d")));
    EXPECT_EQ(QColor(face.pixel(face.width() / 2, 3)), QColor(QStringLiteral("#3d3d3d")));
    QAbstractButton* close = button(panel, QStringLiteral("Exit Focus Mode"));
    ASSERT_NE(close, nullptr) << "a button with the tooltip Exit Focus Mode";
    EXPECT_EQ(close->size(), QSize(28, 28));
    EXPECT_TRUE(close->text().isEmpty());

    click(close);
    EXPECT_TRUE(wait_for([] { return mode() == QLatin1String("select"); })) << "focus mode ends";
    EXPECT_TRUE(wait_for([] { return !context().mode_manager->is_focus_active(); }));
    EXPECT_TRUE(wait_for([&] { return !bar->isVisible(); }));
    EXPECT_TRUE(wait_for([&] { return panel->tree_manager()->model()->rowCount() >= 1; }));
    const QVariantMap after = *file.object(page_id);
    EXPECT_DOUBLE_EQ(after.value("rel_x").toDouble(), stored.value("rel_x").toDouble()) << "the page did not move";
    EXPECT_DOUBLE_EQ(after.value("rel_y").toDouble(), stored.value("rel_y").toDouble());
}

// Settings > Preferences…, Projector Captions: under the form the preview
// shows a slate "[ witness video ]" area over the caption band; typing a
// taller band shrinks the area at once and the setting is kept.
TEST(CaptionPreviewJourney, ThePreviewShowsTheWitnessAreaOverTheBand)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    caption_settings::restore_defaults();
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Settings"), QStringLiteral("Preferences…")));
    AppPreferenceSettings* window = w->preferences_window();
    ASSERT_TRUE(window && wait_for([&] { return window->isVisible(); }));
    const QList<QTreeWidgetItem*> row = window->tree()->findItems(QStringLiteral("Projector Captions"),
                                                                  Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(row.size(), 1);
    window->tree()->scrollToItem(row.first());
    QTest::mouseClick(window->tree()->viewport(), Qt::LeftButton, {},
                      window->tree()->visualItemRect(row.first()).center());
    auto* page = qobject_cast<CaptionsPage*>(window->stack()->currentWidget());
    ASSERT_NE(page, nullptr) << "the Projector Captions page shows";
    ASSERT_TRUE(wait_for([&] { return page->preview->isVisible(); }));

    QImage shot = page->preview->grab().toImage();
    const int h = shot.height();
    EXPECT_EQ(witness_area_height(shot), h - h * 22 / 100) << "the area fills everything above the 22 % band";
    EXPECT_GT(lettered_pixels(shot, witness_area_height(shot)), 8) << "and reads [ witness video ]";

    click(page->band_box);
    QTest::keyClick(page->band_box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(page->band_box, QStringLiteral("40"));
    EXPECT_TRUE(wait_for([] { return caption_settings::get_band_pct() == 40; })) << "the band height is kept";
    EXPECT_TRUE(wait_for([&] {
        shot = page->preview->grab().toImage();
        return witness_area_height(shot) == shot.height() - shot.height() * 40 / 100;
    })) << "the area now stops at "
        << witness_area_height(shot);
    EXPECT_GT(lettered_pixels(shot, witness_area_height(shot)), 8);
    click(button(window, QStringLiteral("Cancel")));
    caption_settings::restore_defaults();
}

// The rows of the Case Files tree on screen are what the preloader is told:
// the file rows from the top of the view to the one cut off at its bottom,
// again after a scroll to the end, and none once the panel is put away.
TEST(VisibleRowsJourney, TheCaseFilesOnScreenReachThePreloaderAndLeaveWithThePanel)
{
    StartedCase started(QStringLiteral("Osprey v. Mill Race"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QDir photos(QFileInfo(s.project()).absoluteDir().filePath(QStringLiteral("Photos")));
    constexpr int FILES = 60;
    for (int i = 1; i <= FILES; ++i)
        ASSERT_FALSE(
            test_files::write_png(photos.filePath(QStringLiteral("IMG %1.png").arg(i, 3, 10, QLatin1Char('0'))), 8, 8)
                .isEmpty());
    UIResourceManager* panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    QSignalSpy told(panel, &UIResourceManager::visibleRowsChanged); // what the preloader hears
    panel->refresh_views();
    ResourceFileExplorer* tree = panel->case_files()->file_explorer();
    ASSERT_TRUE(wait_for([&] { return tree->isVisible() && tree->case_root(); }));
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("Photos")) != nullptr; }));
    QTreeWidgetItem* folder = child_named(tree->case_root(), QStringLiteral("Photos"));
    ASSERT_TRUE(double_click_tree_row(tree, QStringLiteral("Photos")));
    ASSERT_TRUE(wait_for([&] { return folder->isExpanded() && folder->childCount() == FILES; }));

    // The photo rows that show, read off the screen as the user sees them.
    auto on_screen = [&] {
        QStringList keys;
        const QRect shown = tree->viewport()->rect();
        for (int i = 0; i < folder->childCount(); ++i)
            if (tree->visualItemRect(folder->child(i)).intersects(shown))
                keys << folder->child(i)->data(0, ResourceFileExplorer::KEY_ROLE).toString();
        return keys;
    };
    auto last_told = [&] { return told.isEmpty() ? QStringList() : told.last().first().toStringList(); };
    ASSERT_TRUE(wait_for([&] { return !on_screen().isEmpty() && last_told() == on_screen(); }))
        << "told " << last_told().join(", ").toStdString();

    tree->setFocus(Qt::MouseFocusReason);
    click_tree_row(tree, QStringLiteral("IMG 001.png"));
    QTest::keyClick(tree, Qt::Key_End);
    const QString last_key = folder->child(FILES - 1)->data(0, ResourceFileExplorer::KEY_ROLE).toString();
    EXPECT_TRUE(wait_for([&] { return last_told().contains(last_key) && last_told() == on_screen(); }))
        << "after End the list ends with the last photo: " << last_told().join(", ").toStdString();

    dock_facade()->hide_dock(QStringLiteral("Resource Manager"));
    ASSERT_TRUE(wait_for([&] { return !tree->isVisible(); }));
    EXPECT_TRUE(wait_for([&] { return !told.isEmpty() && last_told().isEmpty(); }))
        << "put away, nothing of it is on screen; still told " << last_told().size();
    EXPECT_EQ(file.count(QStringLiteral("canvas_objects")), 0) << "looking at files adds nothing to the case";
}
