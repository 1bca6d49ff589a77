#include "flag_journey_support.h"
#include "map_journey_support.h"

#include "app/app_main_window.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "ui/stages/canvas_back_buttons.h"

#include <QDockWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>

using namespace user;

namespace {

// Where the window and each shown dock stand, by the dock's title.
struct Layout
{
    QRect frame;
    QSize size;
    std::map<QString, QRect> docks;
};

// `own_docks_only` leaves out the palettes inside the canvas, whose height
// follows the ribbon page an editor shows.
Layout layout_of(QWidget* w, bool own_docks_only = false)
{
    Layout layout{w->frameGeometry(), w->size(), {}};
    for (QDockWidget* dock : w->findChildren<QDockWidget*>())
        if (dock->isVisible() && !dock->isFloating() && (!own_docks_only || dock->parentWidget() == w))
            layout.docks[dock->windowTitle() + QLatin1Char('/') + dock->objectName()] = QRect(
                dock->mapTo(w, QPoint(0, 0)), dock->size());
    return layout;
}

std::string describe(const Layout& layout)
{
    QString text = QStringLiteral("window %1x%2 at %3,%4;")
                       .arg(layout.size.width())
                       .arg(layout.size.height())
                       .arg(layout.frame.x())
                       .arg(layout.frame.y());
    for (const auto& [name, box] : layout.docks)
        text +=
            QStringLiteral(" %1 %2x%3+%4+%5;").arg(name).arg(box.width()).arg(box.height()).arg(box.x()).arg(box.y());
    return text.toStdString();
}

// The window and its docks once a layout pass had the chance to run.
Layout settled_layout(QWidget* w, bool own_docks_only = false)
{
    Layout last = layout_of(w, own_docks_only);
    int steady = 0;
    wait_for([&] {
        QCoreApplication::processEvents();
        const Layout now = layout_of(w, own_docks_only);
        steady = now.size == last.size && now.docks == last.docks ? steady + 1 : 0;
        last = now;
        return steady >= 5;
    });
    return last;
}

void expect_same(const Layout& before, const Layout& after, const char* when)
{
    EXPECT_EQ(after.size, before.size) << when << ": " << describe(before) << " against " << describe(after);
    EXPECT_EQ(after.frame, before.frame) << when;
    EXPECT_EQ(after.docks, before.docks) << when << ": " << describe(before) << " against " << describe(after);
}

// Just after an editor is left, a double-click is refused for a moment (the
// pointer shows it) so the second click of a quick exit does not reopen it;
// a user double-clicking again waits that long anyway.
bool past_exit_pause()
{
    ModeManager* modes = context().mode_manager;
    return wait_for([modes] { return !modes || !modes->is_exit_cooldown_active(); });
}

// The middle of the map's frame on screen (its selection handles aside).
QPoint middle_of(GlobalStageCanvas* view, const MapObjectItem* map)
{
    return view->mapFromScene(map->mapRectToScene(map->bounding_rect())).boundingRect().center();
}

bool opens_on_double_click(GlobalStageCanvas* view, MapObjectItem* map, QPoint at)
{
    if (!past_exit_pause())
        return false;
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    return wait_for([&] { return map->is_filling(); });
}

} // namespace

// Leaving the map editor, by its row's close button or by Esc, gives back
// the window as it was: its size, its frame and every dock's place, so the
// map is where the user saw it and a second double-click there opens it.
TEST(Map4Journey, LeavingTheMapEditorKeepsTheWindowAndDocksAndTheMapOpensAgainWhereItWas)
{
    StartedCase started(QStringLiteral("Tarrant v. Moss"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    MapObjectItem* map = place_map(w, view, QSize(300, 200));
    ASSERT_NE(map, nullptr) << "the map tool leaves one map";
    ASSERT_TRUE(wait_for([&] { return file.object(map->object_id()).has_value(); }));

    const Layout before = settled_layout(w);
    const QPoint at = middle_of(view, map);

    const Layout own_before = layout_of(w, true);
    ASSERT_TRUE(opens_on_double_click(view, map, at)) << "a double-click opens the map editor";
    expect_same(own_before, settled_layout(w, true), "while editing");
    QToolButton* close = w->findChild<QToolButton*>(QStringLiteral("MapEditorCloseBtn"));
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(wait_for([&] { return close->isVisible(); })) << "the editor's row offers its close button";
    click(close);
    ASSERT_TRUE(wait_for([&] { return !map->is_filling(); })) << "the close button leaves the editor";
    expect_same(before, settled_layout(w), "after the close button");
    EXPECT_EQ(middle_of(view, map), at) << "the map is back where it was";

    ASSERT_TRUE(opens_on_double_click(view, map, at)) << "a double-click at the map's place opens it again";
    expect_same(own_before, settled_layout(w, true), "while editing again");
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !map->is_filling(); })) << "Esc leaves the editor";
    expect_same(before, settled_layout(w), "after Esc");
    EXPECT_EQ(middle_of(view, map), at);
    EXPECT_TRUE(opens_on_double_click(view, map, at)) << "and it opens a third time";
}

// The flag timeline editor shares the map editor's way in and out: once it
// is left, by Esc or its back arrow, the window and its docks are as they
// were and a double-click opens the timeline again.
TEST(Map4Journey, LeavingTheFlagTimelineEditorKeepsTheWindowAndDocks)
{
    StartedCase started(QStringLiteral("Vale v. Corrick"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString id = draw_timeline(w, view, file);
    ASSERT_FALSE(id.isEmpty());
    FlagTimelineItem* line = timeline_on(view, id);
    ASSERT_NE(line, nullptr);
    const Layout before = settled_layout(w);
    const auto editing = [&] { return mode() == QLatin1String("focus") && line->edit_mode(); };

    double_click_timeline(view, line);
    ASSERT_TRUE(wait_for(editing)) << "a double-click opens the timeline's editor";
    settled_layout(w);
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !line->edit_mode(); })) << "Esc leaves the editor";
    expect_same(before, settled_layout(w), "after Esc");

    ASSERT_TRUE(past_exit_pause());
    double_click_timeline(view, line);
    ASSERT_TRUE(wait_for(editing)) << "the timeline opens again where it was";
    settled_layout(w);
    FlagTimelineBackButton* back = w->findChild<FlagTimelineBackButton*>();
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(wait_for([&] { return back->isVisible(); }));
    click(back);
    ASSERT_TRUE(wait_for([&] { return !line->edit_mode(); })) << "the back arrow leaves the editor";
    expect_same(before, settled_layout(w), "after the back arrow");
}
