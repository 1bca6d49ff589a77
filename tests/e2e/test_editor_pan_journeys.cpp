// A pan while a full-canvas editor owns the view moves what it edits: the
// map under the map editor, the testimony under the Transcript Editor.
#include "map_journey_support.h"
#include "transcript_journey_support.h"
#include "user_driver.h"
#include "wait.h"

#include "app/app_main_window.h"
#include "core/map_object/map_object_item.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_view.h"
#include "core/stage/global_stage_canvas.h"

#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace user;

namespace {

// A middle-button drag on the canvas, as a user pans with the wheel button.
void middle_drag(GlobalStageCanvas* view, QPoint from, QPoint to)
{
    QWidget* port = view->viewport();
    QTest::mouseMove(port, from);
    QTest::mousePress(port, Qt::MiddleButton, Qt::NoModifier, from);
    for (int i = 1; i <= 8; ++i) {
        const QPoint p = from + (to - from) * i / 8;
        QMouseEvent move(QEvent::MouseMove, p, port->mapToGlobal(p), Qt::NoButton, Qt::MiddleButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &move);
    }
    QTest::mouseRelease(port, Qt::MiddleButton, Qt::NoModifier, to);
    QCoreApplication::processEvents();
}

void wheel(GlobalStageCanvas* view, QPoint at, int delta)
{
    QWidget* port = view->viewport();
    QWheelEvent event(at, port->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(port, &event);
}

struct Scrolls
{
    int h;
    int v;
    bool operator==(const Scrolls&) const = default;
};

Scrolls scrolls_of(GlobalStageCanvas* view)
{
    return {view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()};
}

} // namespace

TEST(EditorPanJourney, APanInTheMapEditorMovesTheMapAndLeavesTheCanvasWhereItIs)
{
    StartedCase started(QStringLiteral("Tarrant v. Moss"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    MapObjectItem* map = place_map(w, view, QSize(300, 200));
    ASSERT_NE(map, nullptr);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, map).center());
    ASSERT_TRUE(wait_for([&] { return map->is_filling(); })) << "the map editor floods the canvas";

    const double lon_before = map->viewport().center_lon();
    const Scrolls canvas_before = scrolls_of(view);
    const QPoint middle = view->viewport()->rect().center();
    middle_drag(view, middle, middle + QPoint(160, 0));
    EXPECT_LT(map->viewport().center_lon(), lon_before) << "a drag to the right shows more of the west";
    EXPECT_EQ(scrolls_of(view), canvas_before) << "the canvas under the editor stays still";

    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !map->is_filling(); }));
    // Out of the editor a pan moves the canvas again, and the map stays.
    const double lon_after = map->viewport().center_lon();
    const Scrolls outside = scrolls_of(view);
    middle_drag(view, middle, middle + QPoint(160, 120));
    EXPECT_NE(scrolls_of(view), outside);
    EXPECT_DOUBLE_EQ(map->viewport().center_lon(), lon_after);
}

TEST(EditorPanJourney, InTheTranscriptEditorADragAndTheWheelScrollTheTestimonyAndTheCanvasOnlySideways)
{
    QTemporaryDir files;
    const QString transcript = write_qa_transcript(files.filePath(QStringLiteral("Quay deposition.txt")), 300);
    ASSERT_FALSE(transcript.isEmpty());
    StartedCase started(QStringLiteral("Quay v. Harlan"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(drop_on_canvas(w, view, {transcript}));
    TranscriptControllerItem* item = nullptr;
    ASSERT_TRUE(wait_for([&] { return (item = first_object_of<TranscriptControllerItem>(view)) != nullptr; }));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
    ASSERT_TRUE(wait_for([&] { return item->reader() && item->reader()->isVisible() && item->reader()->isEnabled(); }));
    QScrollBar* reader = item->reader()->verticalScrollBar();
    ASSERT_TRUE(wait_for([&] { return reader->maximum() > 20; })) << "the testimony is longer than the page";

    // The editor's bar takes its room and the page refits to what is left
    // before the canvas's place is taken as the one that must hold.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // In the gutter left of the page, clear of the reader.
    const QPoint gutter(12, view->viewport()->height() / 2);
    const int top = reader->value();
    const int canvas_v = view->verticalScrollBar()->value();
    middle_drag(view, gutter, gutter - QPoint(0, 200)); // up: on through the testimony
    EXPECT_EQ(reader->value(), top + 5 * reader->singleStep()) << "a line per 40 pixels";
    EXPECT_EQ(view->verticalScrollBar()->value(), canvas_v) << "the canvas does not move up or down";

    wheel(view, gutter, -120);
    EXPECT_EQ(reader->value(), top + 8 * reader->singleStep()) << "a wheel notch is three lines";
    EXPECT_EQ(view->verticalScrollBar()->value(), canvas_v);
}
