// Files dropped on the canvas through the real main window: a drop at an
// object's edge or just beside it places the file there and replaces
// nothing; a drop onto the object itself replaces it, and the preview says
// so first. Videos and transcripts land where they were dropped.
#include "transcript_journey_support.h"
#include "video_journey_support.h"

#include "core/canvas/drops/drag_wireframe.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"

#include <QGraphicsScene>
#include <QScrollBar>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace user;
using namespace video_journey;

namespace {

// A flat picture made by ImageMagick.
QString make_png(const QString& path, const char* colour)
{
    QProcess convert;
    convert.start(QStringLiteral("convert"),
                  {QStringLiteral("-size"), QStringLiteral("400x300"), QStringLiteral("xc:%1").arg(colour), path});
    return convert.waitForFinished(30000) && convert.exitCode() == 0 ? path : QString();
}

DragWireframe* drop_preview(GlobalStageCanvas* view)
{
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* preview = dynamic_cast<DragWireframe*>(item))
            return preview;
    return nullptr;
}

// How far the centre of `item` lies from `dropped` (a scene point), in
// slide units.
double miss(const QGraphicsItem* item, QPointF dropped)
{
    return QLineF(item->sceneBoundingRect().center(), dropped).length();
}

} // namespace

TEST(DropsJourney, ADropBesideAnObjectPlacesTheFileWhereItFellAndOnlyADropOntoItReplacesIt)
{
    QTemporaryDir files;
    const QString picture = make_png(files.filePath(QStringLiteral("exhibit 4.png")), "#3366cc");
    const QString other = make_png(files.filePath(QStringLiteral("exhibit 5.png")), "#cc6633");
    const QString video = make_mp4(files.filePath(QStringLiteral("witness Quay.mp4")));
    const QString transcript = write_qa_transcript(files.filePath(QStringLiteral("Quay deposition.txt")), 20);
    ASSERT_FALSE(picture.isEmpty() || other.isEmpty() || video.isEmpty() || transcript.isEmpty());
    StartedCase started(QStringLiteral("Teasel v. Quay"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString picture_id = drop_picture(w, view, file, picture, 0.25, 0.35);
    ASSERT_FALSE(picture_id.isEmpty());
    CanvasObjectItem* shown = find_object(view, picture_id);
    ASSERT_NE(shown, nullptr);
    // Selected, so its handles stand round it.
    click_at(view->viewport(), view_rect_of(view, shown).center());
    ASSERT_TRUE(wait_for([&] { return shown->isSelected() || context().matrix->is_selected(picture_id); }));
    const auto in_window = [&](QPoint on_view) { return view->viewport()->mapTo(w, on_view); };

    // At the picture's right edge, inside and just outside it: the video
    // lands there and the picture stays.
    const QRect edge = view_rect_of(view, shown);
    const QPoint beside(edge.right() - 4, edge.center().y());
    const QPointF dropped_at = view->mapToScene(beside);
    bool replacing = true;
    ASSERT_TRUE(drop_files_looking(w, in_window(beside), {video}, [&] {
        DragWireframe* preview = drop_preview(view);
        replacing = preview && preview->is_replacement();
    }));
    EXPECT_FALSE(replacing) << "the preview offered to replace the picture from its edge";
    VideoControllerItem* placed = nullptr;
    ASSERT_TRUE(wait_for([&] { return (placed = video_on(view)) != nullptr; }, 30000));
    EXPECT_TRUE(wait_for([&] { return file.object(picture_id).has_value(); }, 2000)) << "the picture was replaced";
    EXPECT_NE(find_object(view, picture_id), nullptr) << "the picture left the slide";
    EXPECT_LT(miss(placed, dropped_at), 6.0) << "the video did not land where it was dropped";

    // A transcript dropped on the right of the slide lands there too (it is
    // nearly the slide's height: kept on the slide, it can only move across).
    // The placement fits the slide to the view over a few turns.
    std::optional<QTransform> last;
    QPoint scroll;
    ASSERT_TRUE(wait_for([&] {
        const bool same = last && *last == view->transform() && view->horizontalScrollBar()->value() == scroll.x() &&
            view->verticalScrollBar()->value() == scroll.y();
        last = view->transform();
        scroll = QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
        return same;
    }));
    const QRectF slide = view->canvas_rect();
    const QPoint empty = view->mapFromScene(slide.topLeft() + QPointF(slide.width() * 0.75, slide.height() * 0.5));
    const QPointF empty_at = view->mapToScene(empty);
    ASSERT_TRUE(drop_files(w, in_window(empty), {transcript}));
    TranscriptControllerItem* sheet = nullptr;
    ASSERT_TRUE(wait_for([&] { return (sheet = first_object_of<TranscriptControllerItem>(view)) != nullptr; }));
    EXPECT_LT(miss(sheet, empty_at), 6.0) << "the transcript did not land where it was dropped";
    EXPECT_TRUE(file.object(picture_id).has_value());

    // Onto the picture, on its part the video leaves uncovered: the preview
    // outlines the picture it replaces, and the drop does.
    const QRect now = view_rect_of(view, shown);
    const QPoint onto(now.left() + now.width() / 5, now.center().y());
    ASSERT_TRUE(drop_files_looking(w, in_window(onto), {other}, [&] {
        DragWireframe* preview = drop_preview(view);
        replacing = preview && preview->is_replacement();
    }));
    EXPECT_TRUE(replacing) << "the preview did not outline the picture it replaces";
    EXPECT_TRUE(wait_for([&] { return !file.object(picture_id).has_value(); })) << "the picture was not replaced";
}
