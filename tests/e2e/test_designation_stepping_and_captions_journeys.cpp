// More transcript journeys through the real main window: stepping through
// designations with F7/F8 in the Transcript Editor, designation files that
// leave one case from the Deposition menu and enter another (rows read
// through a second SQLite connection), the video editor's transcript name
// opening the editor, and the projector captioning the spoken line.
#include "load_file_support.h"
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_view.h"
#include "core/presentation_projector/caption_settings.h"
#include "core/presentation_projector/caption_sync.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_projector/projector_window.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_manager.h"
#include "ui/widgets/dialogs/file_dialogs.h"
#include "ui/panels/video_editor/ruler_scrubber.h"
#include "ui/panels/video_editor/transcript_link_panel.h"
#include "ui/panels/video_editor/video_timeline_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace user;

namespace {

constexpr int LINES_PER_PAGE = 25;

QString line_text(int page, int line) { return QStringLiteral("Q.  Question %1 on page %2?").arg(line).arg(page); }

// Pages of 25 numbered lines, long enough that the reader scrolls.
QString write_transcript(const QString& path, int pages)
{
    QByteArray text;
    for (int p = 1; p <= pages; ++p) {
        text += QStringLiteral("%1\n").arg(p, 5, 10, QLatin1Char('0')).toUtf8();
        for (int l = 1; l <= LINES_PER_PAGE; ++l)
            text += QStringLiteral("%1   %2\n").arg(l, 3).arg(line_text(p, l)).toUtf8();
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(text);
    return path;
}

// Twenty seconds of blue, 320 x 180, no sound.
QString make_mp4(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QProcess ff;
    ff.start(QStringLiteral("ffmpeg"),
             {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=blue:s=320x180:r=25:d=20", "-c:v", "libx264", "-g",
              "5", "-pix_fmt", "yuv420p", path});
    return ff.waitForFinished(60000) && ff.exitCode() == 0 ? path : QString();
}

// A load file beside the transcript: line n (from 0, in reading order) is
// spoken at n * 3000 ms of the video `video_name` (a line stays up long
// enough for a loaded machine to see it).
constexpr int MS_PER_LINE = 3000;

bool write_load_file(const QString& path, const QString& video_name, int pages)
{
    QByteArray svi = "<svi><video id=\"1\" file=\"" + video_name.toUtf8() + "\" startoffset=\"0\" endoffset=\"20\"/>";
    int n = 0;
    for (int p = 1; p <= pages; ++p)
        for (int l = 1; l <= LINES_PER_PAGE; ++l, ++n)
            svi += load_file::line(p, l, n * MS_PER_LINE / 1000.0);
    svi += "</svi>";
    return load_file::write_sbf(path, svi);
}

void press(QWidget* w, int k, int times = 1)
{
    for (int i = 0; i < times; ++i)
        key(w, k);
}

// Reading-order row of a line in these fixtures.
int row(int page, int line) { return (page - 1) * LINES_PER_PAGE + (line - 1); }

bool open_editor(GlobalStageCanvas* view, TranscriptControllerItem* item)
{
    view->centerOn(item);
    QCoreApplication::processEvents();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
    return wait_for([&] { return view->property("_transcript_editor_active").toBool(); });
}

// Marks From at the caret, moves `span` lines down, marks To and files.
void file_from_caret(QWidget* w, int span)
{
    key(w, Qt::Key_BracketLeft);
    press(w, Qt::Key_Down, span);
    key(w, Qt::Key_BracketRight);
    key(w, Qt::Key_D);
}

// The reader shows its selection: the caret's rectangle lies in its viewport.
bool selection_on_screen(TranscriptView* reader) { return reader->viewport()->rect().intersects(reader->cursorRect()); }

// The designations of a case as their own columns, in page:line order.
std::vector<QVariantMap> designation_rows(const CaseFile& file)
{
    return file.rows(QStringLiteral("SELECT designation_id, start_page, start_line, end_page, end_line, "
                                    "designation_type, category, excerpt_no, label FROM designations "
                                    "ORDER BY start_page, start_line"));
}

// Answers the next file question with `path` and the filter whose text starts with `filter_start`.
struct ScriptedChooser
{
    ScriptedChooser(const QString& path, const QString& filter_start)
    {
        file_dialogs::set_provider(
            [path, filter_start, this](QWidget*,
                                       const file_dialogs::Question& q) -> std::optional<file_dialogs::Answer> {
                asked.append(q.title);
                for (int i = 0; i < q.filters.size(); ++i)
                    if (q.filters.at(i).startsWith(filter_start))
                        return file_dialogs::Answer{path, i};
                return std::nullopt;
            });
    }
    ~ScriptedChooser() { file_dialogs::set_provider({}); }
    QStringList asked;
};

} // namespace

TEST(Transcripts2Journey, F8StepsToTheNextDesignationAndShowsIt)
{
    QTemporaryDir files;
    const QString transcript = write_transcript(files.filePath("Reyes deposition.txt"), 4);
    ASSERT_FALSE(transcript.isEmpty());

    StartedCase started(QStringLiteral("Reyes v. Lantern"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(drop_on_canvas(w, view, {transcript}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<TranscriptControllerItem>(view) != nullptr; }));
    TranscriptControllerItem* item = first_object_of<TranscriptControllerItem>(view);
    ASSERT_TRUE(open_editor(view, item));
    TranscriptView* reader = item->reader();
    ASSERT_TRUE(reader && reader->model());
    QApplication::setActiveWindow(w);
    view->setFocus();

    // Three designations filed with the keys, out of reading order: 4:10-4:12,
    // 1:3-1:5, and 3:1-3:2 from two lines picked with the backslash.
    press(w, Qt::Key_Down, row(4, 10));
    file_from_caret(w, 2);
    ASSERT_TRUE(wait_for([&] { return file.count("designations") == 1; })) << "4:10-4:12 filed";
    press(w, Qt::Key_Up, row(4, 12) - row(1, 3));
    file_from_caret(w, 2);
    ASSERT_TRUE(wait_for([&] { return file.count("designations") == 2; })) << "1:3-1:5 filed";
    press(w, Qt::Key_Down, row(3, 1) - row(1, 5));
    key(w, Qt::Key_Backslash);
    key(w, Qt::Key_Down);
    key(w, Qt::Key_Backslash);
    ASSERT_EQ(reader->picked_ranges(), (QList<TranscriptView::LineRange>{{3, 1, 3, 2}})) << "two lines picked";
    key(w, Qt::Key_D);
    ASSERT_TRUE(wait_for([&] { return file.count("designations") == 3; })) << "the picked run filed";
    EXPECT_TRUE(reader->picked_lines().isEmpty()) << "a filed pick is spent";
    const auto rows = designation_rows(file);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ((std::array{rows[1].value("start_page").toInt(), rows[1].value("start_line").toInt(),
                          rows[1].value("end_page").toInt(), rows[1].value("end_line").toInt()}),
              (std::array{3, 1, 3, 2}));

    // Back to the top, then F8 walks the designations in page:line order,
    // each brought into view, and stops at the last; F7 walks back.
    press(w, Qt::Key_Up, row(3, 2));
    ASSERT_EQ(reader->textCursor().blockNumber(), 0);
    const struct
    {
        int key;
        TranscriptView::LineRange selected;
    } steps[] = {
        {Qt::Key_F8, {1, 3, 1, 5}},   {Qt::Key_F8, {3, 1, 3, 2}}, {Qt::Key_F8, {4, 10, 4, 12}},
        {Qt::Key_F8, {4, 10, 4, 12}}, {Qt::Key_F7, {3, 1, 3, 2}}, {Qt::Key_F7, {1, 3, 1, 5}},
        {Qt::Key_F7, {1, 3, 1, 5}},
    };
    for (const auto& step : steps) {
        key(w, step.key);
        EXPECT_EQ(reader->selected_range(), step.selected)
            << (step.key == Qt::Key_F8 ? "F8" : "F7") << " to " << step.selected[0] << ":" << step.selected[1];
        EXPECT_TRUE(selection_on_screen(reader)) << "the designation is shown, page " << step.selected[0];
    }
    key(w, Qt::Key_F8);
    key(w, Qt::Key_F8);
    EXPECT_TRUE(selection_on_screen(reader)) << "page 4's designation is in sight";

    // Esc drops nothing here (no draft, no pick) and so leaves the editor;
    // outside it, F8 means nothing to the transcript.
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !view->property("_transcript_editor_active").toBool(); }));
    const auto before = reader->selected_range();
    key(w, Qt::Key_F8);
    EXPECT_EQ(reader->selected_range(), before);
    EXPECT_EQ(file.count("designations"), 3) << "navigation never files";
}

TEST(Transcripts2Journey, AnExportedDesignationFileEntersAnotherCaseWithTheSameRows)
{
    QTemporaryDir files;
    const QString transcript = write_transcript(files.filePath("Okafor deposition.txt"), 3);
    ASSERT_FALSE(transcript.isEmpty());
    const QString exported = files.filePath("okafor designations.qhdesig");

    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();

    // Case one: two designations filed in the Transcript Editor.
    ASSERT_TRUE(create_case(w, QStringLiteral("Okafor Shipping")));
    const QString first_project = s.project();
    CaseFile first(first_project);
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(drop_on_canvas(w, view, {transcript}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<TranscriptControllerItem>(view) != nullptr; }));
    ASSERT_TRUE(open_editor(view, first_object_of<TranscriptControllerItem>(view)));
    QApplication::setActiveWindow(w);
    view->setFocus();
    press(w, Qt::Key_Down, row(1, 4));
    file_from_caret(w, 3);
    press(w, Qt::Key_Down, row(2, 20) - row(1, 7));
    file_from_caret(w, 6);
    ASSERT_TRUE(wait_for([&] { return first.count("designations") == 2; }));
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !view->property("_transcript_editor_active").toBool(); }));
    const auto original = designation_rows(first);

    // Deposition > Export Designations…, the lossless format chosen.
    {
        ScriptedChooser chooser(exported, QStringLiteral("QuillHarbor designations"));
        ASSERT_TRUE(choose_menu(w, QStringLiteral("Deposition"), QStringLiteral("Export Designations\u2026")));
        ASSERT_TRUE(wait_for([&] { return QFileInfo(exported).size() > 0; })) << "the file is written";
        EXPECT_EQ(chooser.asked, QStringList{"Export Designations"});
    }
    EXPECT_TRUE(QDir(files.path()).entryList({"*.tmp", "*~"}, QDir::Files).isEmpty()) << "no temporary left";

    // Case two holds the same transcript; importing the file gives it the same rows.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Okafor Appeal")));
    const QString second_project = s.project();
    ASSERT_NE(second_project, first_project);
    CaseFile second(second_project);
    view = s.view();
    ASSERT_TRUE(drop_on_canvas(w, view, {transcript}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<TranscriptControllerItem>(view) != nullptr; }));
    TranscriptControllerItem* item = first_object_of<TranscriptControllerItem>(view);
    ASSERT_EQ(second.count("designations"), 0);
    {
        ScriptedChooser chooser(exported, QStringLiteral("All designation files"));
        ASSERT_TRUE(choose_menu(w, QStringLiteral("Deposition"), QStringLiteral("Import Designations\u2026")));
        ASSERT_TRUE(wait_for([&] { return second.count("designations") == 2; })) << "both designations imported";
    }
    const auto imported = designation_rows(second);
    ASSERT_EQ(imported.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i)
        for (const char* column : {"designation_id", "start_page", "start_line", "end_page", "end_line",
                                   "designation_type", "category", "excerpt_no", "label"})
            EXPECT_EQ(imported[i].value(column), original[i].value(column)) << column << " of row " << i;
    const auto bound = second.rows(QStringLiteral("SELECT DISTINCT source_id FROM designations"));
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound.front().value("source_id").toString(), item->source_id())
        << "the rows belong to this case's own copy of the deposition";
    EXPECT_TRUE(wait_for([&] { return item->reader() && !item->reader()->extraSelections().isEmpty(); }))
        << "the placed transcript bands the imported designations";

    // The same file again merges: nothing is added twice.
    {
        ScriptedChooser chooser(exported, QStringLiteral("QuillHarbor designations"));
        ASSERT_TRUE(choose_menu(w, QStringLiteral("Deposition"), QStringLiteral("Import Designations\u2026")));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(second.count("designations"), 2);

    // A file that is not a designation list changes nothing.
    const QString bogus = files.filePath("notes.qhdesig");
    {
        QFile f(bogus);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"not\": \"designations\"}");
    }
    {
        ScriptedChooser chooser(bogus, QStringLiteral("QuillHarbor designations"));
        ASSERT_TRUE(choose_menu(w, QStringLiteral("Deposition"), QStringLiteral("Import Designations\u2026")));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(second.count("designations"), 2);
}

TEST(Transcripts2Journey, TheProjectorCaptionsTheLineSpokenAtASeek)
{
    QTemporaryDir files;
    const QString video = make_mp4(files.filePath("video/reyes.mp4"));
    ASSERT_FALSE(video.isEmpty()) << "ffmpeg made the clip";
    const QString transcript = write_transcript(files.filePath("transcript/Reyes deposition.txt"), 2);
    ASSERT_FALSE(transcript.isEmpty());
    ASSERT_TRUE(write_load_file(files.filePath("transcript/reyes.sbf"), QStringLiteral("reyes.mp4"), 2));

    StartedCase started(QStringLiteral("Reyes Captions"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QRect port = view->viewport()->rect();
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() / 4, port.height() / 3)), {video}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<VideoControllerItem>(view) != nullptr; }));
    const QString source = first_object_of<VideoControllerItem>(view)->source_id();
    ASSERT_TRUE(wait_for([&] { return context().video_manager->active_source() == source; }));
    ASSERT_TRUE(
        drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() * 7 / 8, port.height() * 7 / 8)), {transcript}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<TranscriptControllerItem>(view) != nullptr; }));
    TranscriptControllerItem* item = first_object_of<TranscriptControllerItem>(view);

    // Deposition > Link Transcript to Video, then a click on the transcript.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Deposition"), QStringLiteral("Link Transcript to Video")));
    view->centerOn(item);
    QCoreApplication::processEvents();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
    ASSERT_TRUE(wait_for([&] { return item->source_id() == source; })) << "linked";
    ProjectorManager* projector = context().projector_manager;
    ASSERT_NE(projector, nullptr);
    ASSERT_TRUE(wait_for([&] { return projector->caption_sync()->has_source(); }));

    // The video editor's transcript name opens the editor on that transcript.
    auto* link = w->findChild<video_editor::TranscriptLinkPanel*>();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(wait_for([&] { return link->transcript_label->isVisible() && link->transcript_label->source(); }));
    QTest::mouseDClick(link->transcript_label, Qt::LeftButton, Qt::NoModifier, link->transcript_label->rect().center());
    ASSERT_TRUE(wait_for([&] { return view->property("_transcript_editor_active").toBool(); }))
        << "the name opened the Transcript Editor";
    EXPECT_EQ(item->reader()->follow_line(), (qh::transcript::LineKey{1, 1})) << "at page 1, line 1, marked";
    QApplication::setActiveWindow(w);
    view->setFocus();
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !view->property("_transcript_editor_active").toBool(); }));

    // The projector shows, the video plays, and a seek on the ruler to 1:4
    // (spoken at 9 s) puts that line up as the current caption.
    // The editor is open when the show goes live: it closes, and a
    // double-click does not open it while the courtroom watches.
    QTest::mouseDClick(link->transcript_label, Qt::LeftButton, Qt::NoModifier, link->transcript_label->rect().center());
    ASSERT_TRUE(wait_for([&] { return view->property("_transcript_editor_active").toBool(); }));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Projector"), QStringLiteral("Show Projector")));
    ASSERT_TRUE(wait_for([&] { return projector->is_showing(); }));
    EXPECT_TRUE(wait_for([&] { return !view->property("_transcript_editor_active").toBool(); }))
        << "the show going live closed the editor";
    view->centerOn(item);
    QCoreApplication::processEvents();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->property("_transcript_editor_active").toBool()) << "not over a live show";
    ProjectorWindow* courtroom = projector->window();
    ASSERT_NE(courtroom, nullptr);
    auto* timeline = w->findChild<video_editor::VideoTimelineWidget*>();
    ASSERT_NE(timeline, nullptr);
    ASSERT_TRUE(wait_for([&] { return timeline->isVisible() && timeline->play_btn->isVisible(); }));
    click(timeline->play_btn);
    ASSERT_TRUE(wait_for([&] { return context().video_manager->is_playing(); })) << "playing";
    const qint64 spoken = row(1, 4) * MS_PER_LINE;
    video_editor::RulerScrubber* ruler = timeline->ruler;
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(ruler->ms_to_x(spoken + 100), ruler->height() / 2));
    auto current = [&]() -> QString {
        for (const CaptionLine& l : courtroom->caption().lines)
            if (l.current)
                return l.text;
        return {};
    };
    ASSERT_TRUE(wait_for([&] { return current().contains(QStringLiteral("Question 4 on page 1")); }))
        << "the courtroom sees the line spoken: " << current().toStdString();
    click(timeline->pause_btn);
    ASSERT_TRUE(wait_for([&] { return !context().video_manager->is_playing(); }));
    EXPECT_FALSE(courtroom->caption().lines.isEmpty()) << "the caption stays up while paused";
    EXPECT_LE(courtroom->caption().lines.size(), 3) << "the spoken line and at most two before it";

    // Settings > Preferences…: the captions switch takes the band off the
    // courtroom at once and puts it back; the choice is stored.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Settings"), QStringLiteral("Preferences…")));
    // The window opens on Screenshots; the captions page is a row of its tree.
    QTreeWidget* pages = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->objectName() == QStringLiteral("app_preference_settings"))
                pages = top->findChild<QTreeWidget*>();
        return pages != nullptr;
    }));
    const QList<QTreeWidgetItem*> row = pages->findItems(QStringLiteral("Projector Captions"),
                                                         Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(row.size(), 1);
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(row.first()).center());
    QCheckBox* shown = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QCheckBox* b : top->findChildren<QCheckBox*>())
                if (b->isVisible() && b->text() == QStringLiteral("Show captions by default"))
                    shown = b;
        return shown != nullptr;
    })) << "the Projector Captions page shows";
    ASSERT_TRUE(shown->isChecked());
    // On its box: a row-wide check box takes clicks on its box and text only.
    const QPoint box(8, shown->height() / 2);
    click_at(shown, box);
    EXPECT_TRUE(wait_for([&] { return courtroom->caption().lines.isEmpty(); })) << "captions off: no band";
    EXPECT_FALSE(projector->captions_enabled());
    EXPECT_FALSE(caption_settings::get_enabled()) << "stored for the next start";
    click_at(shown, box);
    EXPECT_TRUE(wait_for([&] { return current().contains(QStringLiteral("Question 4 on page 1")); }))
        << "captions on: the caption is back";
}
