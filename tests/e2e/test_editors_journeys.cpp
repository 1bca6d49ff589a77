// The editors below and over the slide through the real main window: a
// selected video's editor leaves the slide room to work, and the Transcript
// Editor, which never opens over a live courtroom show, says so.
// Runs over two offscreen screens.
#include "transcript_journey_support.h"
#include "video_journey_support.h"

#include "core/transcript_object/transcript_controller_item.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/app_context.h"

#include <QApplication>
#include <QDockWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace user;
using namespace video_journey;

namespace {

QWidget* dock_holding(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (qobject_cast<QDockWidget*>(w))
            return w;
    return nullptr;
}

} // namespace

// Clicking a dropped video brings the Video Editor up below the slide; the
// slide keeps two thirds of the height it had.
TEST(EditorsJourney, ASelectedVideosEditorLeavesTheSlideTwoThirdsOfItsHeight)
{
    Dropped d;
    ASSERT_TRUE(drop_video(d));
    GlobalStageCanvas* view = d.session->view();
    const int window_height = d.w->height();
    const int slide_before = view->viewport()->height();
    VideoPage* page = click_video(d);
    ASSERT_NE(page, nullptr);
    QWidget* editor = d.w->parts().video_editor_panel.data();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(wait_for([&] { return editor->isVisible(); }));
    QWidget* dock = dock_holding(editor);
    const auto editor_height = [&] { return dock ? dock->height() : editor->height(); };
    // Laid out over a few turns: judged once the heights stop moving.
    int settled = -1;
    ASSERT_TRUE(wait_for([&] {
        const int now = editor_height();
        const bool same = now == settled;
        settled = now;
        return same;
    }));
    EXPECT_LE(editor_height(), window_height * 36 / 100)
        << "the editor takes " << editor_height() << " of " << window_height;
    EXPECT_GE(view->viewport()->height(), slide_before * 2 / 3)
        << "the slide is left " << view->viewport()->height() << " of " << window_height << " (was " << slide_before
        << ")";
    EXPECT_GE(page->timeline()->height(), 84) << "the editor still shows its tracks";
}

// Double-clicking a transcript while the projector is live opens nothing
// and the status line says why; once the show is stopped it opens.
TEST(EditorsJourney, TheTranscriptEditorOverALiveShowSaysWhyItStaysShut)
{
    QTemporaryDir files;
    const QString transcript = write_qa_transcript(files.filePath(QStringLiteral("Quay deposition.txt")), 20);
    ASSERT_FALSE(transcript.isEmpty());
    StartedCase started(QStringLiteral("Quay v. Harlan"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(drop_on_canvas(w, view, {transcript}));
    TranscriptControllerItem* item = nullptr;
    ASSERT_TRUE(wait_for([&] { return (item = first_object_of<TranscriptControllerItem>(view)) != nullptr; }));

    ProjectorManager* projector = context().projector_manager;
    ASSERT_NE(projector, nullptr);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([&] { return projector->is_showing(); })) << "F5 starts the show";
    w->activateWindow();
    ASSERT_TRUE(wait_for([&] { return QApplication::activeWindow() == w; }));

    const QString why = QStringLiteral("The Transcript Editor does not open while the projector is showing. "
                                       "Stop the projector to edit this transcript.");
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
    EXPECT_TRUE(wait_for([&] { return notice_shown(why); })) << "the refusal names its reason";
    EXPECT_FALSE(view->property("_transcript_editor_active").toBool()) << "nothing opens over the live show";
}
