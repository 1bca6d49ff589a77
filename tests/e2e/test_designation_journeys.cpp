// Designation authoring through the real main window: the transcript's
// focus bar files a party's clip, the other side's counter and objection,
// a From/To clip carries its party (and no label it was not given), and all of it reaches the
// court chart the Deposition menu writes (rows read through a second SQLite
// connection). A focused video shows a bar of its own.
#include "file_dialog_journey_support.h"
#include "load_file_support.h"
#include "focus_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_view.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_manager.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/panels/focus_bars/transcript_focus_bar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace user;

namespace {

// Shared by the page writer, the caret arithmetic in row() and the reel's load file. The three
// must agree, or key presses counted from row() stop on a different line than the one the database
// checks expect.
constexpr int LINES_PER_PAGE = 25;

// Returns the path only when the whole text was accepted by the file, otherwise an empty string,
// so callers assert on isEmpty() instead of looking at the disk.
QString write_pages(const QString& path, int pages)
{
    // QFile::open does not create folders, and the reel test writes into a "transcript" folder
    // that does not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray text;
    for (int p = 1; p <= pages; ++p) {
        // A page opens with its number padded to five digits, so page 2 starts with "00002"; the
        // testimony lines below it count from 1 again on each page.
        text += QStringLiteral("%1\n").arg(p, 5, 10, QLatin1Char('0')).toUtf8();
        for (int l = 1; l <= LINES_PER_PAGE; ++l)
            text += QStringLiteral("%1   Q.  Question %2 on page %3?\n").arg(l, 3).arg(l).arg(p).toUtf8();
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() ? path : QString();
}

// Blue, 320 x 180, no sound; keyframes often so a jump lands where asked.
QString make_mp4(const QString& path, int seconds = 4)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QProcess ff;
    // "-g 5" at 25 frames a second puts a keyframe at least every 200 ms, which bounds how far a
    // seek can land from the time asked for.
    ff.start(QStringLiteral("ffmpeg"),
             {"-v", "error", "-y", "-f", "lavfi", "-i", QStringLiteral("color=c=blue:s=320x180:r=25:d=%1").arg(seconds),
              "-c:v", "libx264", "-g", "5", "-pix_fmt", "yuv420p", path});
    // A missing ffmpeg, a run longer than 60 seconds and a failed encode all come back as an empty
    // path, which the tests turn into a failed assertion.
    return ff.waitForFinished(60000) && ff.exitCode() == 0 ? path : QString();
}

// Counts testimony lines from zero and leaves the page number lines out: 1:1 is 0, 1:4 is 3 and
// 2:3 is 25 + 2 = 27. The result is also the number of Down presses from the first line.
int row(int page, int line) { return (page - 1) * LINES_PER_PAGE + (line - 1); }

// Opens the combo's list and walks to the entry with the arrow keys, as a
// user picks one from the keyboard.
bool pick_in_combo(QComboBox* combo, const QString& text)
{
    click(combo);
    QAbstractItemView* list = combo->view();
    const int at = combo->findText(text);
    if (at < 0 || !wait_for([&] { return list->isVisible(); }))
        return false;
    // Each press moves one entry towards the target, up or down, because the list opens on the
    // current choice. The loop is capped at the number of entries, so a list that ignores the keys
    // ends in a failed wait and not in a hang.
    for (int i = 0; i < combo->count() && list->currentIndex().row() != at; ++i)
        QTest::keyClick(list, list->currentIndex().row() < at ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    // Waits for the popup to close as well as for the text, since keys sent while it is open would
    // go to the list and not to the transcript.
    return wait_for([&] { return combo->currentText() == text && !list->isVisible(); });
}

// Clicks into the testimony, goes to its first line, moves down to
// (page, line) and selects `span` lines with Shift held.
void select_lines(QWidget* w, GlobalStageCanvas* view, int page, int line, int span)
{
    // The click is there for the focus; where it puts the caret does not matter, because Ctrl+Home
    // then gives the Down presses a known start.
    click_at(view->viewport(), view->viewport()->rect().center());
    key(w, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < row(page, line); ++i)
        key(w, Qt::Key_Down);
    // The caret ends at the start of the line after the selection, and that line is not counted.
    // From 1:4 with a span of 3 it rests on 1:7, and the clip is filed as 1:4-1:6.
    for (int i = 0; i < span; ++i)
        key(w, Qt::Key_Down, Qt::ShiftModifier);
}

// A file that cannot be opened reads as empty text, so the row lookup finds nothing and the test
// fails there with the text printed.
QString read_all(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The court chart's table row that mentions `needle`.
QString chart_row_with(const QString& html, const QString& needle)
{
    // The first match wins, so the order of the chart's rows matters when several mention the
    // needle. The piece before the first row tag is searched too.
    for (const QString& r : html.split(QStringLiteral("<tr>")))
        if (r.contains(needle))
            return r;
    return {};
}

} // namespace

// Each filing is confirmed by a count from the case file before the next begins. The steps build
// on each other: the counter needs the clip as its parent, and the two objections need one
// designation each to answer.
TEST(DesignationJourney, TheTranscriptBarFilesAPartysClipItsCounterAndObjectionIntoTheCourtChart)
{
    QTemporaryDir files;
    const QString transcript = write_pages(files.filePath("Lindqvist deposition.txt"), 3);
    ASSERT_FALSE(transcript.isEmpty());
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Lindqvist Freight")));
    CaseFile file(s.project());
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(drop_on_canvas(w, view, {transcript}));
    TranscriptControllerItem* item = nullptr;
    ASSERT_TRUE(wait_for([&] { return (item = first_object_of<TranscriptControllerItem>(view)) != nullptr; }));

    // A double-click opens the transcript for close work: its bar takes the stage.
    view->centerOn(item);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
    ASSERT_TRUE(wait_for([&] { return view->property("_transcript_editor_active").toBool(); }));
    auto* bar = w->findChild<TranscriptFocusModeBar*>();
    ASSERT_NE(bar, nullptr);
    // findChild also returns hidden widgets, so finding the bar proves nothing about the stage; it
    // must be visible and be the toolbar the stage holds.
    ASSERT_TRUE(wait_for([&] { return bar->isVisible() && w->parts().canvas_stage->focus_toolbar() == bar; }));
    EXPECT_EQ(bar->reader(), item->reader());
    EXPECT_EQ(bar->page_label->text(), "Page 1 / 3");
    EXPECT_FALSE(bar->object_button->isEnabled()) << "nothing to object to yet";

    // The plaintiff designates 1:4-1:6.
    ASSERT_TRUE(pick_in_combo(bar->party_combo, QStringLiteral("Plaintiff")));
    select_lines(w, view, 1, 4, 3);
    // The button is enabled in response to the selection, and a click on a disabled button is
    // dropped without an error.
    ASSERT_TRUE(wait_for([&] { return bar->clip_button->isEnabled(); }));
    click(bar->clip_button);
    ASSERT_TRUE(wait_for([&] { return file.count("designations") == 1; }));

    // The defence counters with 1:8-1:9 and objects to the plaintiff's clip.
    ASSERT_TRUE(pick_in_combo(bar->party_combo, QStringLiteral("Defendant")));
    select_lines(w, view, 1, 8, 2);
    ASSERT_TRUE(wait_for([&] { return bar->counter_button->isEnabled(); }));
    click(bar->counter_button);
    ASSERT_TRUE(wait_for([&] { return file.count("designations") == 2; }));
    ASSERT_TRUE(bar->object_button->isEnabled());
    // Defendant is still the chosen party, and the objection has to go to the plaintiff's clip
    // although the counter was filed last. The designation_id comparison further down checks this.
    click(bar->object_button);
    ASSERT_TRUE(wait_for([&] { return file.count("objections") == 1; }));

    // A From/To clip of the editor's keys files under the party chosen on the bar.
    click_at(view->viewport(), view->viewport()->rect().center());
    key(w, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < row(2, 3); ++i)
        key(w, Qt::Key_Down);
    // Here the line under the caret when To is marked is part of the clip: From at 2:3 and two
    // Downs give 2:3-2:5, three lines, where two Shift+Down presses would give two.
    key(w, Qt::Key_BracketLeft);
    key(w, Qt::Key_Down);
    key(w, Qt::Key_Down);
    key(w, Qt::Key_BracketRight);
    key(w, Qt::Key_D);
    ASSERT_TRUE(wait_for([&] { return file.count("designations") == 3; }));

    // The filed clip shows its lines; F7 steps back to the counter, which
    // becomes the designation an objection answers.
    key(w, Qt::Key_F7);
    // The range is optional and is tested before it is read. On failure the message gives the
    // selected line, or -1, and the focused widget, as a key sent to the wrong widget looks the
    // same as a step that did not happen.
    ASSERT_TRUE(wait_for([&] {
        const auto range = item->reader()->selected_range();
        return range && (*range)[0] == 1 && (*range)[1] == 8;
    })) << (item->reader()->selected_range() ? (*item->reader()->selected_range())[1] : -1)
        << " focus " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    // The designation stepped to must outlast this pick in the combo, because the objection that
    // follows is checked against the counter's id.
    ASSERT_TRUE(pick_in_combo(bar->party_combo, QStringLiteral("Plaintiff")));
    click(bar->object_button);
    ASSERT_TRUE(wait_for([&] { return file.count("objections") == 2; }));

    // Sorted by position so that rows[0] is the clip, rows[1] the counter and rows[2] the From/To
    // clip, matching the expected table index by index.
    const auto rows = file.rows(QStringLiteral(
        "SELECT designation_id, start_page, start_line, end_page, end_line, designation_type, party, label, "
        "parent_designation_id FROM designations ORDER BY start_page, start_line"));
    // An assertion and not an expectation, because the loop and the lookups below index both lists
    // without checking bounds.
    ASSERT_EQ(rows.size(), 3u);
    const struct
    {
        int sp, sl, ep, el;
        const char* type;
        const char* party;
        const char* label;
    } expected[] = {
        {1, 4, 1, 6, "affirmative", "PLAINTIFF", ""},
        {1, 8, 1, 9, "counter", "DEFENDANT", ""},
        {2, 3, 2, 5, "affirmative", "DEFENDANT", ""},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const QVariantMap& r = rows[i];
        // The four numbers are compared as one value, so a failure prints the whole range. The
        // extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::array{r.value("start_page").toInt(), r.value("start_line").toInt(), r.value("end_page").toInt(),
                              r.value("end_line").toInt()}),
                  (std::array{expected[i].sp, expected[i].sl, expected[i].ep, expected[i].el}))
            << i;
        EXPECT_EQ(r.value("designation_type").toString().toStdString(), expected[i].type) << i;
        EXPECT_EQ(r.value("party").toString().toStdString(), expected[i].party) << i;
        // A NULL label also reads as an empty string here, so this accepts either way of storing
        // no label.
        EXPECT_EQ(r.value("label").toString().toStdString(), expected[i].label) << i;
    }
    const QString affirmative = rows[0].value("designation_id").toString();
    EXPECT_EQ(rows[1].value("parent_designation_id").toString(), affirmative) << "the counter answers the clip";
    // DEFENDANT sorts before PLAINTIFF, which fixes the indexes below without relying on the order
    // of filing.
    const auto objection = file.rows(
        QStringLiteral("SELECT designation_id, objecting_party FROM objections ORDER BY objecting_party"));
    ASSERT_EQ(objection.size(), 2u);
    EXPECT_EQ(objection[0].value("designation_id").toString(), affirmative);
    EXPECT_EQ(objection[0].value("objecting_party").toString(), "DEFENDANT");
    EXPECT_EQ(objection[1].value("designation_id").toString().toStdString(),
              rows[1].value("designation_id").toString().toStdString())
        << "the plaintiff's objection answers the counter stepped to";
    EXPECT_EQ(objection[1].value("objecting_party").toString(), "PLAINTIFF");

    // The bar's exit button leaves the transcript and takes the bar away.
    click(bar->exit_button);
    ASSERT_TRUE(wait_for([&] { return !view->property("_transcript_editor_active").toBool(); }));
    EXPECT_TRUE(wait_for([&] { return !bar->isVisible() && w->parts().canvas_stage->focus_toolbar() != bar; }));

    // Deposition > Export Designation Report > Designation Chart writes the court chart.
    const QString report = files.filePath("chart.html");
    {
        ScriptedChooser chooser(report, QStringLiteral("Web page"));
        ASSERT_TRUE(choose_menu_path(w,
                                     {QStringLiteral("Deposition"), QStringLiteral("Export Designation Report"),
                                      QStringLiteral("Designation Chart")}));
        // A fresh QFileInfo on each pass avoids a cached size, and a file not yet there counts as
        // 0. The wait stays inside the block so that the chooser is alive until the report has
        // content.
        ASSERT_TRUE(wait_for([&] { return QFileInfo(report).size() > 0; }));
    }
    const QString html = read_all(report);
    // The counter's row can name the plaintiff as well, through the objection to it, so the check
    // for 1:4 confirms that the clip's own row was found.
    const QString plaintiff_row = chart_row_with(html, QStringLiteral("Plaintiff"));
    ASSERT_FALSE(plaintiff_row.isEmpty()) << html.toStdString();
    EXPECT_TRUE(plaintiff_row.contains(QStringLiteral("1:4"))) << plaintiff_row.toStdString();
    EXPECT_TRUE(plaintiff_row.contains(QStringLiteral("Defendant")))
        << "the objection is charted on the clip: " << plaintiff_row.toStdString();
    const QString counter_row = chart_row_with(html, QStringLiteral("Counter-Designation of #"));
    ASSERT_FALSE(counter_row.isEmpty()) << html.toStdString();
    EXPECT_TRUE(counter_row.contains(QStringLiteral("Defendant"))) << counter_row.toStdString();
    EXPECT_TRUE(counter_row.contains(QStringLiteral("1:8"))) << counter_row.toStdString();
}

TEST(DesignationJourney, AFocusedVideoShowsItsOwnBar)
{
    QTemporaryDir files;
    const QString video = make_mp4(files.filePath("site walk.mp4"));
    ASSERT_FALSE(video.isEmpty());
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Site Walk")));
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(drop_on_canvas(w, view, {video}));
    VideoControllerItem* item = nullptr;
    ASSERT_TRUE(wait_for([&] { return (item = first_object_of<VideoControllerItem>(view)) != nullptr; }));
    // The double-click is repeated about every 700 ms until the video has the focus. The test at
    // the top keeps another one from being sent once it has.
    ASSERT_TRUE(wait_for([&] {
        if (focus_manager()->active_key() == QLatin1String("Video"))
            return true;
        view->centerOn(item);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
        return wait_for([&] { return focus_manager()->active_key() == QLatin1String("Video"); }, 700);
    }));
    auto* bar = qobject_cast<VideoFocusModeBar*>(focus_manager()->bar(QStringLiteral("Video")));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(wait_for([&] { return bar->isVisible() && w->parts().canvas_stage->focus_toolbar() == bar; }));
    EXPECT_FALSE(focus_manager()->bar(QStringLiteral("Image"))->isVisible()) << "not the picture's bar";
    click(bar->exit_button);
    EXPECT_TRUE(wait_for([&] { return !modes()->is_focus_active() && !bar->isVisible(); }));
}

// Two clips of one deposition, filed out of reading order: Play Reel on the
// transcript's bar plays the earlier first, then jumps over the testimony
// between them to the later one.
TEST(DesignationJourney, PlayReelPlaysTheDepositionsClipsInOrderAndSkipsWhatLiesBetween)
{
    constexpr int MS_PER_LINE = 700;
    QTemporaryDir files;
    const QString video = make_mp4(files.filePath("video/okoro.mp4"), 20);
    ASSERT_FALSE(video.isEmpty());
    const QString transcript = write_pages(files.filePath("transcript/Okoro deposition.txt"), 1);
    ASSERT_FALSE(transcript.isEmpty());
    QByteArray svi = "<svi><video id=\"1\" file=\"okoro.mp4\" startoffset=\"0\" endoffset=\"20\"/>";
    for (int l = 1; l <= LINES_PER_PAGE; ++l)
        svi += load_file::line(1, l, (l - 1) * MS_PER_LINE / 1000.0);
    svi += "</svi>";
    ASSERT_TRUE(load_file::write_sbf(files.filePath("transcript/okoro.sbf"), svi));

    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Okoro Reel")));
    CaseFile file(s.project());
    GlobalStageCanvas* view = s.view();
    const QRect port = view->viewport()->rect();
    // The video goes to the upper left and the transcript to the lower right, to keep them apart
    // for the click that picks the transcript to link.
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() / 4, port.height() / 3)), {video}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<VideoControllerItem>(view) != nullptr; }));
    const QString source = first_object_of<VideoControllerItem>(view)->source_id();
    VideoManager* player = context().video_manager;
    ASSERT_TRUE(wait_for([&] { return player->active_source() == source; }));
    ASSERT_TRUE(
        drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() * 7 / 8, port.height() * 7 / 8)), {transcript}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<TranscriptControllerItem>(view) != nullptr; }));
    TranscriptControllerItem* item = first_object_of<TranscriptControllerItem>(view);
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Deposition"), QStringLiteral("Link Transcript to Video")));
    view->centerOn(item);
    // Lets the view settle after centring, so that the rectangle read for the click is where the
    // item really is.
    QCoreApplication::processEvents();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
    ASSERT_TRUE(wait_for([&] { return item->source_id() == source; })) << "linked";

    view->centerOn(item);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
    ASSERT_TRUE(wait_for([&] { return view->property("_transcript_editor_active").toBool(); }));
    auto* bar = w->findChild<TranscriptFocusModeBar*>();
    ASSERT_TRUE(bar && wait_for([&] { return bar->isVisible(); }));
    // 1:12 first, then 1:3: the reel follows the testimony, not the filing.
    for (int line : {12, 3}) {
        select_lines(w, view, 1, line, 1);
        ASSERT_TRUE(wait_for([&] { return bar->clip_button->isEnabled(); }));
        click(bar->clip_button);
    }
    // Counts only rows marked synced, because the reel needs the clips' video times and a row can
    // exist before it has them.
    ASSERT_TRUE(wait_for([&] { return file.count("designations", "sync_status = 'synced'") == 2; }));

    QList<int> heard;
    // Connected before Play is clicked, so the first reported position is caught; the check on the
    // earlier clip depends on it.
    QObject::connect(player, &VideoManager::position_global_changed, w, [&heard](int ms) { heard.append(ms); });
    click(bar->play_button);
    const int second_start = 11 * MS_PER_LINE;
    // Reaching 7900 does not prove a jump, since plain playback from 1400 would also get there
    // within 20 seconds. The loop over the heard positions is what proves it.
    ASSERT_TRUE(wait_for([&] { return !heard.isEmpty() && heard.last() >= second_start + 200; }, 20000))
        << "the reel went on to the later clip; last heard " << (heard.isEmpty() ? -1 : heard.last());
    const int first_end = 3 * MS_PER_LINE;
    for (int ms : heard)
        EXPECT_FALSE(ms > first_end + 300 && ms < second_start - 300) << "played testimony between the clips at " << ms;
    // The first position heard after Play is in the earlier clip (the frame
    // that covers its start may begin a little before it; on a loaded machine
    // the next report may already lie past its end).
    EXPECT_GE(heard.first(), 2 * MS_PER_LINE - 300) << "the earlier clip played first";
    // Together the two bounds accept a first position from 1100 up to 2399; a reel that began with
    // 1:12 would report about 7700.
    EXPECT_LT(heard.first(), first_end + 300) << "the earlier clip played first";
}
