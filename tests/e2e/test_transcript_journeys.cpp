// Transcript journeys through the real main window: a transcript file
// dropped on the canvas becomes a transcript object on the slide, and lines
// marked in the Transcript Editor become designations in the case file,
// read through a separate SQLite connection.
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "app/transcript_wiring.h"
#include "core/canvas/canvas_object_item.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_pick_controller.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/transcript_object/transcript_view.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/storage/video_store.h"
#include "test_files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QGraphicsProxyWidget>
#include <QTextBlock>

#include <gtest/gtest.h>

using namespace user;

namespace {

// A page-and-line transcript: page 1 with three lines, page 2 with eight.
QString write_transcript(const QString& path)
{
    // Each page opens with its number as five digits on a line of its own, then numbered lines of
    // text. These page rows are not testimony: the reader reports 11 lines for this file, 3 + 8,
    // and the caret and the marks address text as page:line.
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
    return test_files::write_bytes(path, text);
}

// Sends the key as separate presses, so a count of 5 walks the caret five rows, one step for each
// press.
void press(QWidget* w, int k, int times = 1)
{
    for (int i = 0; i < times; ++i)
        key(w, k);
}

// The picture, not the transcript (both are media objects).
bool is_picture(CanvasObjectItem* c) { return c->is_image() && !qobject_cast<TranscriptControllerItem*>(c); }

} // namespace

// Walks one case from drop to designation to pick. Each stage leans on the one before: the
// object's stored metadata yields the source id, that id selects the designations, and the pick
// runs only after the editor has closed. Screen state is read from the widgets and stored state
// from the case file, so a change that reaches only one of them fails.
TEST(TranscriptJourney, DroppedTranscriptIsPlacedAndMarkedLinesBecomeADesignation)
{
    QTemporaryDir files;
    // The name matters later: the armed pick must hand back a path that ends in exactly this file
    // name, blank included.
    const QString transcript = write_transcript(files.filePath("Morrow deposition.txt"));
    const QString png = test_files::write_png(files.filePath("scene photo.png"), 320, 200);
    ASSERT_FALSE(transcript.isEmpty());

    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Morrow v. Harbor")));
    const QString project = s.project();
    ASSERT_FALSE(project.isEmpty());
    CaseFile file(project);
    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);

    // A picture first, so the editor has something to hide; then the transcript.
    const QRect port = view->viewport()->rect();
    // The picture goes an eighth of the way in from the top left and the transcript to the middle,
    // which keeps the two drop points apart.
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() / 8, port.height() / 8)), {png}));
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if (is_picture(c))
                return true;
        return false;
    }));
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, port.center()), {transcript}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<TranscriptControllerItem>(view) != nullptr; }))
        << "the transcript is on the slide";
    TranscriptControllerItem* item = first_object_of<TranscriptControllerItem>(view);
    const QString object_id = item->object_id();
    ASSERT_TRUE(item->reader() && item->reader()->model()) << "the reader shows the transcript";
    // Three lines on page 1 and eight on page 2 make 11; the two page-number rows do not count.
    EXPECT_EQ(item->reader()->model()->lines().size(), 11);
    EXPECT_NEAR(item->rect().height(), 0.85 * view->canvas_height(), 0.5) << "a tall page of the canvas";

    // The case file: the object with its source, the source, the filed copy.
    ASSERT_TRUE(wait_for([&] { return file.object(object_id).has_value(); }));
    const QVariantMap row = *file.object(object_id);
    EXPECT_EQ(row.value("object_type").toString(), "Transcript");
    EXPECT_FALSE(row.value("slide_id").toString().isEmpty()) << "tagged to the slide it stands on";
    // The source id sits one level down in the stored JSON, under "transcript". It must match the
    // id the live item holds, and it is the key for each later query on this transcript.
    const QJsonObject meta = QJsonDocument::fromJson(row.value("metadata_json").toString().toUtf8()).object();
    const QString source_id = meta.value("transcript").toObject().value("source_id").toString();
    ASSERT_FALSE(source_id.isEmpty());
    EXPECT_EQ(item->source_id(), source_id);
    const auto sources = file.rows(
        QStringLiteral("SELECT transcript_path FROM video_sources WHERE source_id='%1'").arg(source_id));
    ASSERT_EQ(sources.size(), 1u);
    // The stored transcript_path is relative to the folder that holds the project file, so it is
    // joined to that folder before the disk is checked.
    const QString filed = QFileInfo(project).absolutePath() + "/" + sources.front().value("transcript_path").toString();
    EXPECT_TRUE(QFileInfo(filed).isFile()) << "the transcript was filed into the case";

    // Double-click opens the Transcript Editor: the picture hides on screen only.
    const QRect on_screen = view_rect_of(view, item);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, on_screen.center());
    ASSERT_TRUE(wait_for([&] { return view->property("_transcript_editor_active").toBool(); }));
    // Starts true and turns false at the first picture still visible. An empty canvas would pass
    // as well, but the wait after the picture's drop has already shown that one is there.
    bool picture_hidden = true;
    QString picture_id;
    for (CanvasObjectItem* c : canvas_objects(view))
        if (is_picture(c)) {
            picture_hidden = picture_hidden && !c->isVisible();
            picture_id = c->object_id();
        }
    EXPECT_TRUE(picture_hidden);
    // Hiding for the editor must not leak into the saved object, or the picture would stay hidden
    // when the case is next opened. The check is a plain text match on the stored JSON.
    const QString picture_meta = file.object(picture_id)->value("metadata_json").toString();
    EXPECT_FALSE(picture_meta.contains("\"is_visible\":false")) << "hiding is never stored";

    // Caret at 1:1; five rows down is 2:3, four more is 2:7.
    view->setFocus();
    // The caret steps over the page-number row: 1:2, 1:3, 2:1, 2:2, 2:3. The left bracket sets the
    // start there, four more rows reach 2:7 for the right bracket, and D files the range.
    press(w, Qt::Key_Down, 5);
    press(w, Qt::Key_BracketLeft);
    press(w, Qt::Key_Down, 4);
    press(w, Qt::Key_BracketRight);
    press(w, Qt::Key_D);
    const QString designations = QStringLiteral("SELECT * FROM designations WHERE source_id='%1'").arg(source_id);
    ASSERT_TRUE(wait_for([&] { return file.rows(designations).size() == 1; })) << "one designation filed";
    const QVariantMap d = file.rows(designations).front();
    EXPECT_EQ(d.value("start_page").toInt(), 2);
    EXPECT_EQ(d.value("start_line").toInt(), 3);
    EXPECT_EQ(d.value("end_page").toInt(), 2);
    EXPECT_EQ(d.value("end_line").toInt(), 7);
    EXPECT_EQ(d.value("sync_status").toString(), "pending_sync") << "no video yet: it waits for its times";
    EXPECT_EQ(d.value("excerpt_no").toInt(), 1);
    EXPECT_TRUE(wait_for([&] { return item->reader()->user_highlights().size() == 1; }))
        << "the reader bands the new designation";

    // Esc with a draft drops it; with none it leaves, and the picture returns.
    press(w, Qt::Key_BracketLeft);
    press(w, Qt::Key_Escape);
    EXPECT_TRUE(view->property("_transcript_editor_active").toBool()) << "the first Esc drops the draft";
    press(w, Qt::Key_Escape);
    EXPECT_TRUE(wait_for([&] { return !view->property("_transcript_editor_active").toBool(); }));
    for (CanvasObjectItem* c : canvas_objects(view)) {
        if (is_picture(c)) {
            EXPECT_TRUE(c->isVisible());
        }
    }
    // Still the one filed earlier: neither the dropped draft nor leaving the editor adds or
    // removes a designation.
    EXPECT_EQ(file.rows(designations).size(), 1u);

    // An armed pick (the video link panel's TARGET, not built yet, arms it):
    // a click on the transcript resolves with its file and selects nothing.
    TranscriptPickController* pick = context().transcript_pick;
    ASSERT_NE(pick, nullptr);
    QString picked;
    // The callback writes to a local by reference, so the pick has to resolve or be replaced
    // before this test returns.
    pick->begin([&](const QString& path) { picked = path; });
    ASSERT_NE(QApplication::overrideCursor(), nullptr) << "the target pointer shows";
    // Selection is emptied first, so if the object is selected afterwards, only the click can have
    // done it.
    context().matrix->clear_selection();
    // The item's place is worked out afresh, as the view may have moved since the rectangle taken
    // before the editor opened.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
    EXPECT_TRUE(wait_for([&] { return !picked.isEmpty(); }));
    EXPECT_EQ(QFileInfo(picked).fileName(), "Morrow deposition.txt");
    // Lets queued work run before the checks, so a selection made late by the click would still be
    // caught.
    QCoreApplication::processEvents();
    EXPECT_FALSE(context().matrix->is_selected(object_id)) << "the pick's click selects nothing";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer is back";
    pick->begin([](const QString&) {});
    press(w, Qt::Key_Escape);
    EXPECT_FALSE(pick->is_active()) << "Esc cancels an armed pick";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Drives the editor through its bar instead of the keys: typed marks first, then Ctrl+click picks,
// then an empty press that must file nothing. The running count of designations goes 1, 3, 3, and
// all three then move together to the video's source.
TEST(TranscriptJourney, TheNavBarMarksAndFilesUnderTheChosenIssueGroup)
{
    QTemporaryDir files;
    const QString transcript = write_transcript(files.filePath("Morrow deposition.txt"));
    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Nav Bar")));
    CaseFile file(s.project());
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(drop_on_canvas(w, view, {transcript}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<TranscriptControllerItem>(view) != nullptr; }));
    TranscriptControllerItem* item = first_object_of<TranscriptControllerItem>(view);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
    ASSERT_TRUE(wait_for([&] { return view->property("_transcript_editor_active").toBool(); }));
    QWidget* bar = w->findChild<QWidget*>(QStringLiteral("TranscriptNavBar"));
    ASSERT_TRUE(bar && bar->isVisible()) << "the nav bar shows with the editor";
    EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("TranscriptPage"))->isVisible());
    bool total_shown = false;
    for (QLabel* l : bar->findChildren<QLabel*>())
        total_shown = total_shown || l->text() == "/2";
    EXPECT_TRUE(total_shown) << "two pages";

    // The issue group, then a search that lands on 2:5.
    ASSERT_TRUE(type_into(w, QStringLiteral("Issue group"), QStringLiteral("damages ")));
    ASSERT_TRUE(type_into(w, QStringLiteral("Search this transcript"), QStringLiteral("portland")));
    ASSERT_TRUE(wait_for([&] { return item->reader()->selected_range() == TranscriptView::LineRange{2, 5, 2, 5}; }));
    click(button(bar, QStringLiteral("Set")));
    // Typing left the focus in the bar, so the canvas takes it back before the arrow keys; two
    // rows down from 2:5 give 2:7 as the end.
    view->setFocus();
    press(w, Qt::Key_Down, 2);
    click(button(bar, QStringLiteral("End")));
    QStringList marks;
    // The marks are shown in read-only fields, which sets them apart from fields the user types
    // in. The comparison also fixes their order, start before end.
    for (QLineEdit* e : bar->findChildren<QLineEdit*>())
        if (e->isReadOnly())
            marks << e->text();
    EXPECT_EQ(marks, (QStringList{"2:5", "2:7"}));
    click(button(bar, QStringLiteral("Mark Designation")));
    const QString sql = QStringLiteral("SELECT * FROM designations");
    ASSERT_TRUE(wait_for([&] { return file.rows(sql).size() == 1; }));
    const QVariantMap d = file.rows(sql).front();
    EXPECT_EQ(QStringLiteral("%1:%2-%3:%4")
                  .arg(d.value("start_page").toInt())
                  .arg(d.value("start_line").toInt())
                  .arg(d.value("end_page").toInt())
                  .arg(d.value("end_line").toInt()),
              "2:5-2:7");
    EXPECT_EQ(d.value("category").toString(), "damages") << "filed under the group, without the blank";

    // Ctrl+click picks two separate lines; Mark Designation files one clip per run.
    TranscriptView* reader = item->reader();
    // Carries a line's position through each layer: the block's rectangle in the reader's
    // viewport, then the reader, the scene through its proxy, and the canvas viewport that
    // receives the click. Scrolling comes before the rectangle is read, because viewport
    // coordinates shift with it. The line must exist in the transcript, as row_of is dereferenced
    // unchecked.
    auto click_line = [&](int page, int line) {
        const QTextBlock block = reader->document()->findBlockByNumber(*reader->row_of(page, line));
        reader->ensureCursorVisible();
        QRect r = reader->cursorRect(QTextCursor(block));
        const QPoint in_reader = reader->viewport()->mapTo(reader, r.center() + QPoint(40, 0));
        const QPointF scene = item->reader_proxy()->mapToScene(QPointF(in_reader));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, view->mapFromScene(scene));
    };
    // 2:1 and 2:8 have six lines between them, so they form two runs and add two designations to
    // the one already filed.
    click_line(2, 1);
    click_line(2, 8);
    ASSERT_TRUE(wait_for([&] { return reader->picked_ranges().size() == 2; })) << "two runs picked";
    click(button(bar, QStringLiteral("Mark Designation")));
    ASSERT_TRUE(wait_for([&] { return file.rows(sql).size() == 3; })) << "one designation per run";
    EXPECT_EQ(file.count("designations", "start_page=2 AND start_line=1 AND end_line=1"), 1);
    EXPECT_EQ(file.count("designations", "start_page=2 AND start_line=8 AND end_line=8"), 1);
    EXPECT_TRUE(reader->picked_lines().isEmpty());

    // Nothing marked and nothing selected: nothing is filed.
    view->setFocus();
    // Moves the caret only: the picks were spent by the last filing, and a caret resting on a line
    // does not count as a mark.
    press(w, Qt::Key_Down);
    click(button(bar, QStringLiteral("Mark Designation")));
    QCoreApplication::processEvents();
    EXPECT_EQ(file.rows(sql).size(), 3u);
    press(w, Qt::Key_Escape);

    // The video engine links the case's copy of this transcript to a video
    // (its `transcript_linked`, not built yet, reaches the bridge): the object
    // is rebound and the designation follows it, now timed.
    const QString alone = item->source_id();
    const QString copy =
        file.rows(QStringLiteral("SELECT transcript_path FROM video_sources WHERE source_id='%1'").arg(alone))
            .front()
            .value("transcript_path")
            .toString();
    DatabaseManager* db = context().database_manager;
    db->video().add_video_source("video-1", "Morrow video", "", copy, "", "", "Videos/morrow.mp4");
    // Each point is page, line and milliseconds. The designation 2:5-2:7 starts exactly on the
    // second point, so its start time must be 9000, with nothing to work out between points.
    db->video().set_sync_points("video-1", {{2, 1, 1000}, {2, 5, 9000}, {2, 8, 15000}});
    ASSERT_TRUE(s.window->parts().transcripts.bridge);
    s.window->parts().transcripts.bridge->on_transcript_linked("video-1");
    EXPECT_EQ(item->source_id(), "video-1");
    const auto moved = file.rows(
        "SELECT source_id, sync_status, start_ms FROM designations WHERE start_line=5 AND end_line=7");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(file.count("designations", "source_id='video-1'"), 3) << "every designation followed";
    EXPECT_EQ(moved.front().value("source_id").toString(), "video-1");
    EXPECT_EQ(moved.front().value("sync_status").toString(), "synced");
    EXPECT_EQ(moved.front().value("start_ms").toLongLong(), 9000);
}

// The refusal depends on the content, since the extension is the same .txt the other tests use.
// The case is new, so its source table must stay entirely empty.
TEST(TranscriptJourney, AFileNoReaderTakesIsRefusedAndPlacesNothing)
{
    QTemporaryDir files;
    const QString path = files.filePath("not a transcript.txt");
    {
        // The inner scope closes the file, which flushes the text to disk before the drop reads
        // it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Shopping list\nmilk\nbread\n");
    }
    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Refusal")));
    CaseFile file(s.project());
    GlobalStageCanvas* view = s.view();
    // The drop itself is accepted; the file is turned down only afterwards, so a true result here
    // does not mean that anything was placed.
    ASSERT_TRUE(drop_on_canvas(w, view, {path}));
    // Nothing is placed: wait for the refusal to have run, shown by the absence
    // of a source row after the drop's deferred action.
    QTest::qWait(300); // shows that something does not happen
    EXPECT_EQ(first_object_of<TranscriptControllerItem>(view), nullptr);
    EXPECT_EQ(file.count(QStringLiteral("video_sources")), 0);
    EXPECT_EQ(file.count(QStringLiteral("canvas_objects"), QStringLiteral("object_type='Transcript'")), 0);
    // A refusal must leave no trace on disk either, so the case's Transcripts folder is checked
    // for a copy under the file's own name.
    EXPECT_FALSE(QFileInfo(QFileInfo(s.project()).absolutePath() + "/Transcripts/not a transcript.txt").exists())
        << "a refused file is not filed";
}
