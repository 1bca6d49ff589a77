// Deposition journeys through the real main window: a video and a
// transcript dropped on the canvas are linked from the Deposition menu, a
// click on a line moves the video to that line's time, and a designation of
// lines takes its times from the load file's sync points (read through a
// separate SQLite connection).
#include "load_file_support.h"
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_view.h"
#include "core/presentation_projector/caption_sync.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_manager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsProxyWidget>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <tuple>

using namespace user;

namespace {

// Four seconds of red, 320 x 180, no sound.
QString make_mp4(const QString& path)
{
    QProcess ff;
    ff.start(QStringLiteral("ffmpeg"),
             {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=320x180:r=25:d=4", "-c:v", "libx264", "-g", "5",
              "-pix_fmt", "yuv420p", path});
    return ff.waitForFinished(60000) && ff.exitCode() == 0 ? path : QString();
}

// Page 1 with three lines, page 2 with eight; every line is spoken 300 ms
// after the one before, from 0 (so 2:3 is at 1500 and 2:8 at 3000).
struct Fixture
{
    QString transcript;
    QString load_file;
};

Fixture write_deposition(const QString& folder)
{
    QDir(folder).mkpath(".");
    QByteArray text = "00001\n";
    for (int l = 1; l <= 3; ++l)
        text += QByteArray("  ") + QByteArray::number(l) + "   VIDEOTAPED DEPOSITION LINE " + QByteArray::number(l) +
            "\n";
    text += "00002\n";
    const char* body[] = {"BY MS. HALE:",      "Q.   Please state your name.",
                          "A.   Alex Morrow.", "Q.  And where do you live?",
                          "A.  In Portland.",  "Q.  How long have you lived there?",
                          "A.  Nine years.",   "Q.  Thank you."};
    for (int l = 1; l <= 8; ++l)
        text += QByteArray("  ") + QByteArray::number(l) + "   " + body[l - 1] + "\n";
    Fixture out;
    out.transcript = folder + "/Morrow deposition.txt";
    QFile t(out.transcript);
    if (!t.open(QIODevice::WriteOnly))
        return {};
    t.write(text);
    t.close();

    QByteArray svi = "<svi><video id=\"1\" file=\"morrow.mp4\" startoffset=\"0\" endoffset=\"4\"/>";
    int n = 0;
    for (const auto& [page, lines] : {std::pair{1, 3}, std::pair{2, 8}})
        for (int l = 1; l <= lines; ++l, ++n)
            svi += load_file::line(page, l, n * 0.3);
    svi += "</svi>";
    out.load_file = folder + "/morrow.sbf";
    if (!load_file::write_sbf(out.load_file, svi, QStringLiteral("morrow.svi")))
        return {};
    return out;
}

// Where a transcript line is on the canvas viewport.
QPoint line_on_view(GlobalStageCanvas* view, TranscriptControllerItem* item, int page, int line)
{
    TranscriptView* reader = item->reader();
    const std::optional<int> row = reader ? reader->row_of(page, line) : std::nullopt;
    if (!row || !item->reader_proxy())
        return {};
    QTextCursor cursor(reader->document()->findBlockByNumber(*row));
    cursor.movePosition(QTextCursor::EndOfBlock);
    const QRect caret = reader->cursorRect(cursor);
    const QPoint in_reader = reader->viewport()->mapTo(reader, caret.center() - QPoint(4, 0));
    return view->mapFromScene(item->reader_proxy()->mapToScene(QPointF(in_reader)));
}

} // namespace

TEST(DepositionJourney, LinkedTranscriptSeeksTheVideoAndTimesItsDesignations)
{
    QTemporaryDir files;
    ASSERT_TRUE(QDir(files.path()).mkpath("video"));
    const QString made = make_mp4(files.filePath("video/morrow.mp4"));
    ASSERT_FALSE(made.isEmpty()) << "ffmpeg made the clip";
    const Fixture depo = write_deposition(files.filePath("transcript"));
    ASSERT_FALSE(depo.transcript.isEmpty());

    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Morrow v. Harbor")));
    const QString project = s.project();
    ASSERT_FALSE(project.isEmpty());
    CaseFile file(project);
    GlobalStageCanvas* view = context().canvas;
    ASSERT_NE(view, nullptr);

    // The video, then the transcript, dropped from outside.
    const QRect port = view->viewport()->rect();
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() / 4, port.height() / 3)), {made}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<VideoControllerItem>(view) != nullptr; }))
        << "the video is placed";
    const QString video_source = first_object_of<VideoControllerItem>(view)->source_id();
    ASSERT_FALSE(video_source.isEmpty());
    ASSERT_TRUE(wait_for([&] { return context().video_manager->active_source() == video_source; }));
    // Beside the video: a drop on an object asks to replace it.
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() * 7 / 8, port.height() * 7 / 8)),
                           {depo.transcript}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<TranscriptControllerItem>(view) != nullptr; }));
    TranscriptControllerItem* transcript = first_object_of<TranscriptControllerItem>(view);
    ASSERT_NE(transcript->source_id(), video_source) << "a transcript alone is a source of its own";

    // Deposition > Link Transcript to Video, then a click on the transcript.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Deposition"), QStringLiteral("Link Transcript to Video")));
    view->centerOn(transcript);
    QCoreApplication::processEvents();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, transcript).center());
    ASSERT_TRUE(wait_for([&] { return transcript->source_id() == video_source; }))
        << "the placed transcript is rebound to the video's source";
    const auto row = file.rows(
        QStringLiteral("SELECT transcript_path, sbf_path FROM video_sources WHERE source_id='%1'").arg(video_source));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_TRUE(row.front().value("transcript_path").toString().endsWith("Morrow deposition.txt"));
    EXPECT_TRUE(row.front().value("sbf_path").toString().endsWith("morrow.sbf"))
        << "the load file beside the transcript times it";
    ProjectorManager* projector = context().projector_manager;
    ASSERT_NE(projector, nullptr);
    EXPECT_TRUE(wait_for([&] { return projector->caption_sync()->has_source(); }))
        << "the projector captions the active video's transcript";

    // In the Transcript Editor a click on 2:3 moves the video to 1.5 s.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, transcript).center());
    ASSERT_TRUE(wait_for([&] { return view->property("_transcript_editor_active").toBool(); }));
    QCoreApplication::processEvents();
    const QPoint at = line_on_view(view, transcript, 2, 3);
    ASSERT_FALSE(at.isNull());
    qWarning("QHDBG at=%d,%d port=%dx%d item=%d,%d %dx%d", at.x(), at.y(), view->viewport()->width(),
             view->viewport()->height(), view_rect_of(view, transcript).x(), view_rect_of(view, transcript).y(),
             view_rect_of(view, transcript).width(), view_rect_of(view, transcript).height());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(wait_for([&] { return std::abs(context().video_manager->position_global() - 1500) <= 40; }))
        << "the player is at " << context().video_manager->position_global();
    // The playhead lands on a frame, up to a frame before the line's start.
    EXPECT_TRUE(wait_for([&] {
        const auto followed = transcript->reader()->follow_line();
        return followed && followed->page == 2 && (followed->line == 3 || followed->line == 2);
    })) << "the reader marks the line being spoken: "
        << (transcript->reader()->follow_line() ? transcript->reader()->follow_line()->line : -1);

    // From 2:3 to 2:7: the row is timed from the sync points, 1500 to 3000.
    // (Offscreen, the menu's popup leaves no window active.)
    QApplication::setActiveWindow(w);
    view->setFocus();
    ASSERT_TRUE(transcript->reader()->textCursor().blockNumber() == *transcript->reader()->row_of(2, 3));
    key(w, Qt::Key_BracketLeft);
    for (int i = 0; i < 4; ++i)
        key(w, Qt::Key_Down);
    key(w, Qt::Key_BracketRight);
    key(w, Qt::Key_D);
    const QString designations = QStringLiteral("SELECT * FROM designations WHERE source_id='%1'").arg(video_source);
    ASSERT_TRUE(wait_for([&] { return file.rows(designations).size() == 1; })) << "one designation filed";
    const QVariantMap d = file.rows(designations).front();
    EXPECT_EQ(d.value("start_page").toInt(), 2);
    EXPECT_EQ(d.value("start_line").toInt(), 3);
    EXPECT_EQ(d.value("end_line").toInt(), 7);
    EXPECT_EQ(d.value("start_ms").toLongLong(), 1500);
    EXPECT_EQ(d.value("end_ms").toLongLong(), 3000);
    EXPECT_NE(d.value("sync_status").toString(), "pending_sync");

    // F8 from the first line selects the designation's lines.
    for (int i = 0; i < 12; ++i)
        key(w, Qt::Key_Up);
    key(w, Qt::Key_F8);
    EXPECT_EQ(transcript->reader()->selected_range(), (TranscriptView::LineRange{2, 3, 2, 7}));

    // Stepping to a designation takes the video there too: F7 from 2:8
    // (3 s) and F8 from 1:1 (0 s) both land on 2:3, at 1.5 s.
    const auto player_at = [](qint64 ms) {
        return wait_for([&] { return std::abs(context().video_manager->position_global() - ms) <= 40; });
    };
    for (const auto& [page, line, from_ms, step] :
         {std::tuple{2, 8, qint64(3000), Qt::Key_F7}, std::tuple{1, 1, qint64(0), Qt::Key_F8}}) {
        const QPoint start = line_on_view(view, transcript, page, line);
        ASSERT_FALSE(start.isNull());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, start);
        ASSERT_TRUE(player_at(from_ms)) << "the click on " << page << ":" << line << " left the player at "
                                        << context().video_manager->position_global();
        QApplication::setActiveWindow(w);
        view->setFocus();
        key(w, step);
        EXPECT_EQ(transcript->reader()->selected_range(), (TranscriptView::LineRange{2, 3, 2, 7}));
        EXPECT_TRUE(player_at(1500)) << (step == Qt::Key_F7 ? "F7" : "F8") << " left the player at "
                                     << context().video_manager->position_global();
    }
}
