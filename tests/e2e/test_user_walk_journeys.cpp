// A new litigation-team user's first walk through the real main window:
// another side's designation chart chosen in the import dialog as it opens,
// a transcript linked from the Video Editor showing in the selected video's
// rows, the File Scrubber opened without pushing the window off its
// screen, and the Projector panel's preview showing the courtroom's captions
// in miniature. Checked through the window and a second connection to the case.
#include "transcript_journey_support.h"
#include "user_driver.h"
#include "deposition_journey_support.h"
#include "file_dialog_journey_support.h"
#include "video_journey_support.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/engines/presentation/caption_window.h"
#include "core/engines/presentation/frame_geometry.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/stamps/bates_manager.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "core/video/video_manager.h"
#include "core/video/video_service.h"
#include "ui/panels/file_tools/file_op_panel.h"
#include "ui/panels/projector/projector_preview.h"
#include "ui/panels/projector/ui_projector.h"
#include "ui/panels/selection_properties/inspector_video_section.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/panels/stamps/bates_text_box_widget.h"
#include "ui/panels/video_editor/ruler_scrubber.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;
using video_editor::VideoPage;

namespace {

// The name patterns of a filter such as "Charts (*.csv *.xlsx)".
QStringList patterns_of(const QString& filter)
{
    // Only the first parenthesised group is read: "Charts (*.csv *.xlsx)" gives "*.csv" and
    // "*.xlsx". A filter without parentheses gives an empty list, which matches no file name.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\(([^)]*)\\)")).match(filter);
    return m.hasMatch() ? m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList{};
}

// A user who does not touch the filter: the dialog lists only the files its
// first filter shows, and the file is picked when it is among them.
struct UserWhoKeepsTheFilter
{
    // The filters of the latest question, kept even when the user gives up, so a test can tell a
    // dialog that hid the file from one that never opened.
    QStringList offered;
    explicit UserWhoKeepsTheFilter(const QString& path)
    {
        // The provider holds a pointer to this object, so the object has to stay alive and in
        // place for as long as a dialog may ask.
        file_dialogs::set_provider(
            [this, path](QWidget*, const file_dialogs::Question& q) -> std::optional<file_dialogs::Answer> {
                offered = q.filters;
                // Later filters are not consulted: a .csv file that only the second filter covers
                // counts as not listed, and the dialog ends without an answer.
                if (q.filters.isEmpty() || !QDir::match(patterns_of(q.filters.first()), QFileInfo(path).fileName()))
                    return std::nullopt; // not listed: the user gives up
                return file_dialogs::Answer{path, 0};
            });
    }
    // Clearing the provider keeps later dialogs from calling into a destroyed object.
    ~UserWhoKeepsTheFilter() { file_dialogs::set_provider({}); }
};

} // namespace

// The chart is written against the source id and key of a transcript already in the case, then
// imported by a user who never changes the filter. Success therefore depends on the dialog's first
// filter covering .csv files.
TEST(UserWalkJourney, AnotherSidesChartIsListedByTheImportDialogAsItOpens)
{
    QTemporaryDir files;
    const QString transcript = write_qa_transcript(files.filePath("Hale deposition.txt"), 8);
    ASSERT_FALSE(transcript.isEmpty());
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(w);
    ASSERT_TRUE(create_case(w, QStringLiteral("Hale v. Pier")));
    CaseFile file(s.project());
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(drop_on_canvas(w, view, {transcript}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<TranscriptControllerItem>(view) != nullptr; }));
    const QString source = first_object_of<TranscriptControllerItem>(view)->source_id();
    // The source is read through the second connection, because the chart has to name the
    // transcript by the key stored in the case, not by the local source id.
    const auto keyed = file.rows(
        QStringLiteral("SELECT content_hash, display_name FROM video_sources WHERE source_id='%1'").arg(source));
    ASSERT_EQ(keyed.size(), 1u);
    const QString hash = keyed.front().value("content_hash").toString();
    // The content hash is the key when one is stored; otherwise the display name takes its place.
    const QByteArray key = (hash.isEmpty() ? keyed.front().value("display_name").toString() : hash).toUtf8();

    const QString chart = files.filePath("their chart.csv");
    {
        // The inner scope closes the file, which flushes it to disk before the import reads it.
        QFile f(chart);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("witness,source_id,excerpt_no,party,start_page,start_line,end_page,end_line\r\n"
                "Hale," +
                key + ",1,DEFENDANT,1,2,1,4\r\nHale," + key + ",2,DEFENDANT,1,6,1,8\r\n");
    }
    {
        // The scripted user lives only in this block. The notice and the stored rows are checked
        // after its provider is gone.
        UserWhoKeepsTheFilter user(chart);
        ASSERT_TRUE(choose_menu(w, QStringLiteral("Deposition"), QStringLiteral("Import Designations\u2026")));
        // An empty list means no dialog asked for a file; stopping here also keeps first() below
        // from reading an empty list.
        ASSERT_FALSE(user.offered.isEmpty());
        EXPECT_TRUE(user.offered.first().startsWith(QStringLiteral("All designation files")))
            << "the dialog opens on: " << user.offered.first().toStdString();
        // Every format stays offered by name.
        for (const char* label : {"QuillHarbor designations (lossless)", "Designation chart (CSV)",
                                  "Designation chart (Excel)", "OnCue delimited text", "Clip Creation Script"})
            EXPECT_TRUE(user.offered.filter(QString::fromLatin1(label)).size() == 1) << label;
    }
    EXPECT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Designations imported: 2 added, 0 updated")); }));
    // Counting by the local source id shows that the key in the chart was resolved to this
    // transcript. Rows filed under another source would not count.
    EXPECT_EQ(file.count("designations", QStringLiteral("source_id='%1' AND party='DEFENDANT'").arg(source)), 2);
}

// The link is made and removed in the editor page while the properties rows stay open, so the rows
// have to refresh on a change they did not start themselves.
TEST(UserWalkJourney, ATranscriptLinkedInTheVideoEditorShowsInTheSelectedVideosRows)
{
    video_journey::Dropped d;
    ASSERT_TRUE(video_journey::drop_video(d));
    const QString transcript = write_qa_transcript(d.files.filePath("Harlan deposition.txt"), 8);
    ASSERT_FALSE(transcript.isEmpty());
    ASSERT_NE(show_panel(d.w, QStringLiteral("Selection Properties")), nullptr);
    VideoPage* page = video_journey::click_video(d);
    ASSERT_TRUE(page);
    InspectorVideoSection* rows = d.w->parts().selection_properties->video_rows();
    ASSERT_TRUE(wait_for([&] { return rows->isVisible(); }));
    // The starting text matters: without it, the later return to "None" could not be told from
    // rows that never changed.
    ASSERT_EQ(rows->transcript_label()->text(), QStringLiteral("None"));

    {
        ScriptedChooser chooser(transcript, QStringLiteral("Transcripts"));
        click(button(page, QStringLiteral("Browse\u2026")));
    }
    CaseFile file(d.project);
    // The stored path is awaited before the rows are read, which separates a link that was not
    // saved from rows that did not refresh.
    ASSERT_TRUE(wait_for([&] {
        return file.count("video_sources", QStringLiteral("source_id='%1' AND transcript_path<>''").arg(d.source)) == 1;
    }));
    EXPECT_TRUE(wait_for([&] { return rows->transcript_label()->text() == QStringLiteral("Harlan deposition.txt"); }))
        << "the rows read: " << rows->transcript_label()->text().toStdString();
    // The search is limited to the rows, because the editor page has an "Unlink" button of its
    // own, pressed below.
    EXPECT_TRUE(wait_for([&] { return button(rows, QStringLiteral("Unlink")) != nullptr; }))
        << "the linked transcript can be unlinked from the rows";

    // Unlinked in the editor: the rows follow again.
    click(button(page, QStringLiteral("Unlink")));
    EXPECT_TRUE(wait_for([&] { return rows->transcript_label()->text() == QStringLiteral("None"); }));
    // Read once without waiting: the path has to be gone from the case by the time the rows read
    // "None".
    EXPECT_EQ(file.count("video_sources", QStringLiteral("source_id='%1' AND transcript_path<>''").arg(d.source)), 0);
}

// The width is taken before the panel opens and compared afterwards. The same panel then goes
// through its options, a drop of two files and a scrub.
TEST(UserWalkJourney, OpeningTheFileScrubberKeepsTheWindowOnItsScreen)
{
    QTemporaryDir files;
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(w);
    ASSERT_TRUE(create_case(w, QStringLiteral("Scrub v. Width")));
    const QRect screen = w->screen()->availableGeometry();
    const int width_before = w->frameGeometry().width();
    // A window already wider than its screen would make the checks below say nothing about the
    // panel.
    ASSERT_LE(width_before, screen.width());

    auto* panel = qobject_cast<UIFileScrubber*>(show_panel(w, QStringLiteral("File Scrubber")));
    ASSERT_TRUE(panel);
    EXPECT_LE(w->frameGeometry().width(), screen.width()) << "the window grew past its screen";
    EXPECT_EQ(w->frameGeometry().width(), width_before);
    // A dock's minimum width can force the main window to grow, so it is capped at a quarter of
    // the screen: 480 px on a screen 1920 px wide.
    EXPECT_LE(panel->minimumSizeHint().width(), screen.width() / 4) << "the panel sets the width of its dock area";

    // Both options read in full and answer a click on their words.
    for (QCheckBox* box : panel->findChildren<QCheckBox*>()) {
        ASSERT_FALSE(box->accessibleName().isEmpty() && box->text().isEmpty());
        // A box may carry its words itself or leave them to a label beside it; in the second case
        // its accessible name says which label to look for.
        const QString words = box->text().isEmpty() ? box->accessibleName() : box->text();
        QLabel* caption = nullptr;
        for (QLabel* label : panel->findChildren<QLabel*>())
            if (label->text() == words && label->isVisible())
                caption = label;
        // A visible label with exactly these words is required even when the box has text of its
        // own, since the click below goes to the label.
        ASSERT_TRUE(caption) << words.toStdString();
        const bool was = box->isChecked();
        click(caption);
        // The click is not taken back, so the scrub further down runs with each option flipped
        // from its initial state.
        EXPECT_NE(box->isChecked(), was) << words.toStdString();
    }

    // Two dropped photos: each row shows its name, not its first letter, and
    // the counts read as English.
    QStringList photos;
    for (const char* name : {"site photo 14.jpg", "site photo 15.jpg"}) {
        photos << files.filePath(QString::fromLatin1(name));
        // Real JPEG data is written, so the scrub has actual image files to work on.
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(photos.last(), "JPG"));
    }
    // The drop point is the table's centre translated into window coordinates, because the drop is
    // delivered to the window.
    ASSERT_TRUE(drop_files(w, panel->table()->mapTo(w, panel->table()->rect().center()), photos));
    ASSERT_TRUE(wait_for([&] { return panel->target_files().size() == 2; }));
    QTableWidget* table = panel->table();
    // The needed width is measured in the table's own font, so the check holds whatever font or
    // scaling the machine uses.
    const int needed = table->fontMetrics().horizontalAdvance(QStringLiteral("site photo 14.jpg"));
    EXPECT_TRUE(wait_for([&] { return table->columnWidth(0) > needed; }))
        << "the name column is " << table->columnWidth(0) << " px for a name of " << needed << " px";
    const auto shown = [&](const QString& start) {
        for (QLabel* label : panel->findChildren<QLabel*>())
            if (label->isVisible() && label->text().startsWith(start))
                return true;
        return false;
    };
    // Only the start of the header is fixed. The separator after "files" rules out a wording such
    // as "2 file(s)", while the text behind it may vary.
    EXPECT_TRUE(shown(QStringLiteral("2 files \u00b7 "))) << "the header counts two files";
    click(button(panel, QStringLiteral("Scrub Metadata")));
    EXPECT_TRUE(wait_for([&] { return panel->summary_label()->text() == QStringLiteral("Scrubbed 2 files"); }))
        << "the receipt reads: " << panel->summary_label()->text().toStdString();
}

namespace {

// Mean difference per channel of two images of one size, 0 to 255.
double mean_difference(const QImage& a, const QImage& b)
{
    // One common format makes the channels comparable pixel by pixel and leaves alpha out of the
    // result.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    // Images that cannot be compared score the worst possible value, so a threshold check fails
    // instead of passing by accident. The null check also prevents a division by zero below.
    if (x.size() != y.size() || x.isNull())
        return 255;
    double sum = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r);
            const QRgb q = y.pixel(c, r);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // The sum is spread over three channels per pixel: two pixels that differ only by 30 in one
    // red channel give 30 / (3 * 2) = 5.
    return sum / (3.0 * x.width() * x.height());
}

} // namespace

// The caption state held by the preview is painted once more with the courtroom's painter at full
// output size, shrunk, and compared with what the preview really shows. Both bands come from the
// same geometry function and style.
TEST(UserWalkJourney, TheProjectorPreviewShowsTheCourtroomCaptionsInMiniature)
{
    depo_journey::Bound b;
    ASSERT_TRUE(depo_journey::bind_deposition(b));
    auto* panel = qobject_cast<UIProjector*>(show_panel(b.w, QStringLiteral("Projector")));
    ASSERT_TRUE(panel);
    ProjectorPreview* preview = panel->preview();
    ASSERT_TRUE(wait_for([&] { return b.timeline->isVisible() && b.timeline->play_btn->isVisible(); }));

    // Played past the third line: the caption holds the spoken line and the ones before it.
    click(b.timeline->play_btn);
    // The lines arrive as the video plays, hence the long limit of 20 seconds.
    ASSERT_TRUE(wait_for([&] { return preview->caption_state().lines.size() >= 3; }, 20000))
        << "lines in the preview's caption: " << preview->caption_state().lines.size();
    click(b.timeline->pause_btn);
    // Playback has to be over before the caption is copied; otherwise the preview could move on to
    // another line before it is grabbed.
    ASSERT_TRUE(wait_for([&] { return !context().video_manager->is_playing(); }));
    const CaptionState caption = preview->caption_state();
    ASSERT_FALSE(caption.is_empty());

    // The courtroom's band at the output size, shrunk to the preview's band.
    const QSize output = frame_geometry::DEFAULT_OUTPUT_SIZE;
    const CaptionStyle style = context().projector_manager->caption_style();
    const QRect court_band = frame_geometry::caption_band_rect(QRect(QPoint(0, 0), output), true, style.band_fraction);
    QImage court(court_band.size(), QImage::Format_RGB32);
    {
        // The painter has to be destroyed before the image is read, which the inner scope ensures.
        QPainter painter(&court);
        caption_window::paint_caption(painter, QRect(QPoint(0, 0), court_band.size()), caption, style);
    }
    // Pending events run first, so the grab shows the paused caption rather than an earlier one.
    QCoreApplication::processEvents();
    const QImage shown = preview->grab().toImage();
    // The band is computed from the size of the grabbed image, not of the widget, so it stays
    // right on screens where one widget pixel is several image pixels.
    const QRect band = frame_geometry::caption_band_rect(QRect(QPoint(0, 0), shown.size()), true, style.band_fraction);
    ASSERT_FALSE(band.isEmpty());
    // The aspect ratio is ignored on purpose: rounding can give the small band slightly different
    // proportions, and any size mismatch would score 255.
    const QImage expected = court.scaled(band.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double difference = mean_difference(shown.copy(band), expected);
    std::printf("preview band difference: %.2f\n", difference);
    // The limit of 9 out of 255, about 3.5 percent, leaves room for the difference between text
    // drawn small and text shrunk from a large image.
    EXPECT_LT(difference, 9.0) << "the preview's band differs from the courtroom's by " << difference
                               << " per channel (" << band.width() << " x " << band.height() << ")";
}

// The same width rules as for the File Scrubber, applied to a panel opened from a nested menu,
// followed by a check that its prefix field really drives the stamping settings.
TEST(UserWalkJourney, TheBatesSettingsPanelOpensWithoutWideningTheWindow)
{
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(w);
    ASSERT_TRUE(create_case(w, QStringLiteral("Bates v. Width")));
    const QRect screen = w->screen()->availableGeometry();
    const int width_before = w->frameGeometry().width();

    ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Bates"), QStringLiteral("Bates Settings")}));
    auto* dock = w->findChild<QDockWidget*>(QStringLiteral("bates_settings"));
    ASSERT_TRUE(dock);
    ASSERT_TRUE(wait_for([&] { return dock->isVisible(); }));
    auto* settings = dock->findChild<BatesTextBoxWidget*>();
    ASSERT_TRUE(settings);
    EXPECT_LE(w->frameGeometry().width(), screen.width()) << "the window grew past its screen";
    EXPECT_EQ(w->frameGeometry().width(), width_before);
    EXPECT_LE(dock->minimumSizeHint().width(), screen.width() / 4) << "the panel sets the width of its dock area";

    // The prefix typed there is what the next stamp uses.
    QLineEdit* prefix = settings->prefix_edit();
    ASSERT_TRUE(prefix->isVisible());
    click(prefix);
    // Selecting everything first makes the typed text replace any prefix already there instead of
    // adding to it.
    prefix->selectAll();
    QTest::keyClicks(prefix, QStringLiteral("HALE"));
    // No Enter is pressed and the focus does not leave the field, so the setting has to follow the
    // typing itself.
    EXPECT_TRUE(wait_for([] { return context().bates_manager->run_settings().prefix == QStringLiteral("HALE"); }));
}

// Four actions are pressed with no span marked, and each has to add one notice and change nothing
// in the case. One of them is then repeated with a span to show that the advice stops.
TEST(UserWalkJourney, AVideoEditorActionWithNothingMarkedSaysHowToMarkAStretch)
{
    video_journey::Dropped d;
    ASSERT_TRUE(video_journey::drop_video(d));
    CaseFile file(d.project);
    VideoPage* page = video_journey::click_video(d);
    ASSERT_TRUE(page);
    video_editor::VideoTimelineWidget* t = page->timeline();
    ASSERT_FALSE(t->current_span());

    const QString advice = QStringLiteral("Mark a stretch first");
    const auto times_shown = [&] {
        StatusSnackbar* bar = context().status_snackbar;
        // The whole history is counted rather than the notice on screen, so repeated identical
        // texts can be told apart. Without a snackbar the count is 0.
        return bar ? int(bar->history().filter(advice).size()) : 0;
    };
    int shown = times_shown();
    for (const char* label : {"Designation", "Copy", "+ Media", "Export"}) {
        SCOPED_TRACE(label);
        QAbstractButton* pressed = button(d.w, QString::fromUtf8(label));
        ASSERT_TRUE(pressed);
        click(pressed);
        // Exactly one more than before: a silent button and one that reports twice both fail.
        EXPECT_TRUE(wait_for([&] { return times_shown() == shown + 1; })) << "the user is told what to do";
        // The count is read again rather than increased by one, so a failure at one button does
        // not carry over to the next.
        shown = times_shown();
    }
    EXPECT_EQ(file.count("designations"), 0);
    // The one object is the video dropped at the start.
    EXPECT_EQ(file.count("canvas_objects", QStringLiteral("object_type = 'Video'")), 1) << "no clip was copied";

    // Marked with the razor, the same button files the stretch.
    video_journey::razor_span(t, 1000, 3000);
    ASSERT_TRUE(t->current_span());
    click(button(d.w, QStringLiteral("Designation")));
    EXPECT_TRUE(wait_for([&] { return file.count("designations") == 1; }));
    EXPECT_EQ(times_shown(), shown) << "no advice once a stretch is marked";
}

// The search is run twice, first with nothing to find and then with the transcript already linked.
// Neither run may ask the user to confirm a link.
TEST(UserWalkJourney, AutoDetectSaysWhenItFindsNothingOrTheTranscriptAlreadyLinked)
{
    video_journey::Dropped d;
    ASSERT_TRUE(video_journey::drop_video(d));
    VideoPage* page = video_journey::click_video(d);
    ASSERT_TRUE(page);
    int offers = 0;
    // The hook replaces the question to the user: it counts each time it is asked and declines, so
    // the search itself never creates a link here.
    VideoPage::set_confirm_link([&](QWidget*, const QString&, std::optional<double>) {
        ++offers;
        return false;
    });
    const auto notices_with = [](const QString& text) {
        StatusSnackbar* bar = context().status_snackbar;
        return bar ? int(bar->history().filter(text).size()) : 0;
    };

    // Nothing beside the video, nothing in the case: the search says so.
    click(page->timeline()->detect_btn);
    EXPECT_TRUE(
        wait_for([&] { return notices_with(QStringLiteral("No transcript for this video was found")) == 1; }, 20000));
    EXPECT_EQ(offers, 0);

    // Linked from elsewhere, the search finds that very file: no question.
    QTemporaryDir elsewhere;
    // The transcript lies in a folder of its own, so it does not sit beside the video and has to
    // be linked by hand.
    const QString transcript = write_qa_transcript(elsewhere.filePath("Harlan deposition.txt"), 8);
    {
        ScriptedChooser chooser(transcript, QStringLiteral("Transcripts"));
        click(button(page, QStringLiteral("Browse\u2026")));
    }
    // The second search must not start before the service reports a transcript path, or it would
    // run as if nothing were linked.
    ASSERT_TRUE(wait_for([&] { return !context().video_service->source_paths(d.source).second.isEmpty(); }, 20000));
    click(page->timeline()->detect_btn);
    EXPECT_TRUE(wait_for(
        [&] { return notices_with(QStringLiteral("Harlan deposition.txt is already linked to this video.")) == 1; },
        20000));
    EXPECT_EQ(offers, 0) << "the linked transcript is not offered again";
    VideoPage::set_confirm_link({});
}
