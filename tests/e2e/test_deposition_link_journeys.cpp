// Deposition journeys through the real main window, read back through a
// second SQLite connection: a transcript linked to a deposition of two
// video files reports its steps, bands the pages on the video editor and is
// followed line by line across the files and after the case is reopened; a
// program killed while the Transcript Editor is open and a designation chart
// is being imported leaves a case that opens whole, with nothing hidden and
// the import all there or not at all; the bottom dock's Transcript Editor
// panel shows its title.
#include "transcript_journey_support.h"
#include "load_file_support.h"
#include "user_driver.h"
#include "file_dialog_journey_support.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_view.h"
#include "core/engines/designation/designation_color.h"
#include "core/presentation/presentation_manager.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_manager.h"
#include "core/video/video_service.h"
#include "test_support.h"
#include "test_files.h"
#include "ui/panels/video_editor/ruler_scrubber.h"
#include "ui/panels/video_editor/sync_bands_widget.h"
#include "ui/panels/video_editor/transcript_link_panel.h"
#include "ui/panels/video_editor/video_timeline_widget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using namespace user;

namespace {

// Page 1 of the deposition: eight lines, line n spoken at (n - 1) * 500 ms,
// so lines 1 to 4 fall in the first two-second file and 5 to 8 in the second.
constexpr int LINES = 8;
constexpr qint64 MS_PER_LINE = 500;

// The deposition as it comes from the videographer: two files of two
// seconds (red, then green) and a load file naming both and timing each
// line; the caller writes the transcript beside them.
QString make_package(const QString& root)
{
    QDir(root).mkpath("media");
    for (const auto& [name, colour] : {std::pair{"1.mp4", "red"}, std::pair{"2.mp4", "green"}}) {
        QProcess ff;
        ff.start("ffmpeg",
                 {"-v", "error", "-y", "-f", "lavfi", "-i", QStringLiteral("color=c=%1:s=320x180:r=25:d=2").arg(colour),
                  "-c:v", "libx264", "-g", "10", "-pix_fmt", "yuv420p", root + "/media/" + name});
        if (!ff.waitForFinished(60000) || ff.exitCode() != 0)
            return {};
    }
    QByteArray svi = "<svi><video id=\"1\" file=\"media\\1.mp4\" startoffset=\"0\" endoffset=\"2\"/>"
                     "<video id=\"2\" file=\"media\\2.mp4\" startoffset=\"2\" endoffset=\"4\"/>";
    for (int l = 1; l <= LINES; ++l)
        svi += load_file::line(1, l, (l - 1) * MS_PER_LINE / 1000.0);
    svi += "</svi>";
    if (!load_file::write_sbf(root + "/depo.sbf", svi))
        return {};
    return root;
}

bool is_picture(CanvasObjectItem* c) { return c->is_image() && !qobject_cast<TranscriptControllerItem*>(c); }

// A click on the video editor's ruler at `ms` of the deposition.
bool seek_on_ruler(AppMainWindow* w, qint64 ms)
{
    auto* timeline = w->findChild<video_editor::VideoTimelineWidget*>();
    if (!timeline || !wait_for([&] { return timeline->isVisible() && timeline->ruler->isVisible(); }))
        return false;
    video_editor::RulerScrubber* ruler = timeline->ruler;
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(ruler->ms_to_x(ms), ruler->height() / 2));
    return true;
}

bool follows(TranscriptControllerItem* item, int line)
{
    const TranscriptView* reader = item ? item->reader() : nullptr;
    return reader && reader->follow_line() == qh::transcript::LineKey{1, line};
}

bool open_editor(GlobalStageCanvas* view, TranscriptControllerItem* item)
{
    view->centerOn(item);
    QCoreApplication::processEvents();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
    return wait_for([&] { return view->property("_transcript_editor_active").toBool(); });
}

const char* const CHILD_ENV = "DEPO2_CHILD_FOLDER";
const char* const CHILD_NAME_ENV = "DEPO2_CHILD_CASE";
const char* const CHILD_CASE = "Kestrel Estate";
constexpr int CHART_ROWS = 40000;

} // namespace

TEST(Depo2Journey, TheLinkReportsItsStepsBandsThePagesAndIsFollowedAcrossFilesAndAfterReopen)
{
    QTemporaryDir files;
    const QString package = make_package(files.filePath("Hale Depo"));
    ASSERT_FALSE(package.isEmpty()) << "ffmpeg made the files";
    const QString transcript = write_qa_transcript(package + "/Hale ASCII.txt", LINES);
    ASSERT_FALSE(transcript.isEmpty());

    const QString name = QStringLiteral("Hale v. Corvid");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QRect port = view->viewport()->rect();
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() / 4, port.height() / 3)), {package}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<VideoControllerItem>(s.view()) != nullptr; }, 30000))
        << "the deposition is placed";
    view = s.view();
    const QString source = first_object_of<VideoControllerItem>(view)->source_id();
    ASSERT_TRUE(wait_for([&] { return context().video_manager->active_source() == source; }));
    ASSERT_TRUE(
        drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() * 7 / 8, port.height() * 7 / 8)), {transcript}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<TranscriptControllerItem>(view) != nullptr; }));
    TranscriptControllerItem* item = first_object_of<TranscriptControllerItem>(view);
    const QString object_id = item->object_id();

    // Deposition > Link Transcript to Video, then a click on the transcript.
    VideoService* service = context().video_service;
    ASSERT_NE(service, nullptr);
    QSignalSpy progress(service, &VideoService::transcript_link_progress);
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Deposition"), QStringLiteral("Link Transcript to Video")));
    view->centerOn(item);
    QCoreApplication::processEvents();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
    ASSERT_TRUE(wait_for([&] { return item->source_id() == source; })) << "the placed transcript is rebound";
    EXPECT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Transcript linked and synced.")); }))
        << "the user hears that the timing came with the link";
    QList<int> steps;
    for (const QList<QVariant>& args : progress)
        if (args.at(0).toString() == source)
            steps << args.at(1).toInt();
    EXPECT_EQ(steps, QList<int>({10, 50, 90}));

    // The video editor bands page 1 over the time its lines are spoken.
    auto* timeline = w->findChild<video_editor::VideoTimelineWidget*>();
    ASSERT_NE(timeline, nullptr);
    ASSERT_TRUE(wait_for([&] { return !timeline->page_bands->bands().isEmpty(); })) << "page bands are shown";
    const qh::transcript::PageBand band = timeline->page_bands->bands().first();
    EXPECT_EQ(band.page, 1);
    EXPECT_EQ(band.start_ms, 0);
    EXPECT_GE(band.end_ms, (LINES - 1) * MS_PER_LINE);

    // The reader marks the line spoken, in either file of the deposition.
    const struct
    {
        qint64 ms;
        int line;
    } seeks[] = {{600, 2}, {3100, 7}, {1600, 4}, {2600, 6}};
    for (const auto& at : seeks) {
        ASSERT_TRUE(seek_on_ruler(w, at.ms));
        EXPECT_TRUE(wait_for([&] { return follows(item, at.line); }))
            << "at " << at.ms << " ms the marked line is "
            << (item->reader()->follow_line() ? item->reader()->follow_line()->line : -1);
    }

    // The transcript dragged clear of the video, so the video can be clicked.
    {
        VideoControllerItem* video = first_object_of<VideoControllerItem>(view);
        view->centerOn(item);
        QCoreApplication::processEvents();
        const QRect over = view_rect_of(view, item);
        const int clear = view_rect_of(view, video).right() - over.left() + 40;
        if (clear > 0) {
            const QPoint from = over.center();
            drag_on_view(view, from, from + QPoint(clear, 0));
            ASSERT_TRUE(wait_for([&] { return !view_rect_of(view, item).intersects(view_rect_of(view, video)); }))
                << "dragged aside";
        }
    }

    // Reopened, the stored object is bound to the deposition and follows it.
    const QString slide = context().presentation_manager->current_slide_id();
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Hale Scratch"), project));
    ASSERT_TRUE(wait_for([&] { return click_tile(w, slide); })) << "the slide the deposition is on";
    ASSERT_TRUE(shown_slide(slide));
    view = s.view();
    ASSERT_TRUE(wait_for([&] {
        auto* again = first_object_of<TranscriptControllerItem>(view);
        return again && again->object_id() == object_id && again->reader() && again->reader()->model();
    })) << "the transcript is rebuilt with its lines: "
        << canvas_objects(view).size() << " objects, "
        << (first_object_of<TranscriptControllerItem>(view) ? "a transcript" : "no transcript") << ", "
        << (first_object_of<TranscriptControllerItem>(view) &&
                    first_object_of<TranscriptControllerItem>(view)->reader() &&
                    first_object_of<TranscriptControllerItem>(view)->reader()->model()
                ? "with lines"
                : "without lines");
    item = first_object_of<TranscriptControllerItem>(view);
    EXPECT_EQ(item->source_id(), source);
    VideoControllerItem* video = first_object_of<VideoControllerItem>(view);
    ASSERT_NE(video, nullptr);
    // One click on the video, where the transcript does not cover it and
    // away from its play button, binds the editor.
    view->centerOn(video);
    QCoreApplication::processEvents();
    const QRect shown = view_rect_of(view, video);
    const QRect covered = view_rect_of(view, item);
    QPoint spot;
    for (int y = 1; y < 8 && spot.isNull(); ++y)
        for (int x = 1; x < 8 && spot.isNull(); ++x) {
            const QPoint p(shown.left() + shown.width() * x / 8, shown.top() + shown.height() * y / 8);
            if (!covered.contains(p) && (p - shown.center()).manhattanLength() > shown.height() / 4)
                spot = p;
        }
    ASSERT_FALSE(spot.isNull()) << "some of the video is in sight";
    click_at(view->viewport(), spot);
    timeline = w->findChild<video_editor::VideoTimelineWidget*>();
    ASSERT_TRUE(wait_for([&] { return timeline && timeline->bound_source() == source; }));
    for (const auto& at : {seeks[1], seeks[0]}) {
        ASSERT_TRUE(seek_on_ruler(w, at.ms));
        EXPECT_TRUE(wait_for([&] { return follows(item, at.line); }))
            << "after the reopen, at " << at.ms << " ms the marked line is "
            << (item->reader()->follow_line() ? item->reader()->follow_line()->line : -1);
    }
}

// The child half: builds the case, opens the Transcript Editor, files a
// designation with the keys, then imports a big chart until it is killed.
// TARGET in the video editor's link panel: the next transcript clicked on
// the stage is linked to the selected video, and the case keeps the link.
TEST(Depo2Journey, TargetInTheLinkPanelLinksTheTranscriptClickedNext)
{
    QTemporaryDir files;
    const QString package = make_package(files.filePath("Moss Depo"));
    ASSERT_FALSE(package.isEmpty()) << "ffmpeg made the files";
    const QString transcript = write_qa_transcript(package + "/Moss ASCII.txt", LINES);
    ASSERT_FALSE(transcript.isEmpty());

    StartedCase started(QStringLiteral("Moss v. Arden"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QRect port = view->viewport()->rect();
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() / 4, port.height() / 3)), {package}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<VideoControllerItem>(s.view()) != nullptr; }, 30000));
    view = s.view();
    VideoControllerItem* video = first_object_of<VideoControllerItem>(view);
    const QString source = video->source_id();
    ASSERT_TRUE(
        drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() * 7 / 8, port.height() * 7 / 8)), {transcript}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<TranscriptControllerItem>(view) != nullptr; }));
    TranscriptControllerItem* item = first_object_of<TranscriptControllerItem>(view);
    ASSERT_NE(item->source_id(), source) << "not linked yet";

    // The video selected, its link panel offers TARGET.
    view->centerOn(video);
    QCoreApplication::processEvents();
    click_at(view->viewport(), view_rect_of(view, video).center());
    video_editor::TranscriptLinkPanel* panel = nullptr;
    ASSERT_TRUE(wait_for([&] {
        panel = w->findChild<video_editor::TranscriptLinkPanel*>();
        return panel && panel->isVisible() && panel->target_btn->isEnabled();
    })) << "the link panel is bound to the selected video";
    click(panel->target_btn);
    EXPECT_TRUE(wait_for(
        [] { return notice_shown(QStringLiteral("Pick a transcript in the Resource Manager or on the stage")); }));

    view->centerOn(item);
    QCoreApplication::processEvents();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
    ASSERT_TRUE(wait_for([&] { return item->source_id() == source; }, 20000)) << "the clicked transcript is linked";
    EXPECT_TRUE(wait_for([&] {
        const auto rows = file.rows(
            QStringLiteral("SELECT transcript_path FROM video_sources WHERE source_id='%1'").arg(source));
        return !rows.empty() &&
            rows.front().value("transcript_path").toString().endsWith(QStringLiteral("Moss ASCII.txt"));
    })) << "the case holds the link";
}

TEST(Depo2Journey, KilledChild)
{
    const QString folder = qEnvironmentVariable(CHILD_ENV);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the child of AKilledEditorOrImportLeavesACaseThatOpensWhole";
    const QString transcript = write_qa_transcript(folder + "/Kestrel deposition.txt", LINES);
    const QString png = test_files::write_png(folder + "/estate map.png", 320, 200);
    StartedCase started(qEnvironmentVariable(CHILD_NAME_ENV));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QRect port = view->viewport()->rect();
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() / 8, port.height() / 8)), {png}));
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if (is_picture(c))
                return file.object(c->object_id()).has_value();
        return false;
    }));
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, port.center()), {transcript}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<TranscriptControllerItem>(view) != nullptr; }));
    TranscriptControllerItem* item = first_object_of<TranscriptControllerItem>(view);
    ASSERT_TRUE(wait_for([&] { return file.object(item->object_id()).has_value(); }));
    const auto keyed = file.rows(
        QStringLiteral("SELECT content_hash, display_name FROM video_sources WHERE source_id='%1'")
            .arg(item->source_id()));
    ASSERT_EQ(keyed.size(), 1u);

    // A chart of many designations of this deposition, as another program writes one.
    const QString chart = folder + "/kestrel chart.csv";
    {
        QFile f(chart);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray text = "witness,source_id,excerpt_no,party,start_page,start_line,end_page,end_line,label\r\n";
        // The key a chart names a deposition by: its content hash, else its name.
        const QString hash = keyed.front().value("content_hash").toString();
        const QByteArray key = (hash.isEmpty() ? keyed.front().value("display_name").toString() : hash).toUtf8();
        for (int i = 0; i < CHART_ROWS; ++i)
            text += "Kestrel," + key + "," + QByteArray::number(i + 1) + ",PLAINTIFF," + QByteArray::number(i + 2) +
                ",1," + QByteArray::number(i + 2) + ",3,Excerpt " + QByteArray::number(i) + "\r\n";
        f.write(text);
    }

    // The editor open, one designation filed with the keys.
    ASSERT_TRUE(open_editor(view, item));
    QApplication::setActiveWindow(w);
    view->setFocus();
    key(w, Qt::Key_Down, Qt::NoModifier);
    key(w, Qt::Key_BracketLeft);
    key(w, Qt::Key_Down);
    key(w, Qt::Key_Down);
    key(w, Qt::Key_BracketRight);
    key(w, Qt::Key_D);
    ASSERT_TRUE(wait_for([&] { return file.count("designations") == 1; }));
    std::printf("EDITOR-OPEN %s\n", qPrintable(s.project()));
    std::fflush(stdout);

    ScriptedChooser chooser(chart, QStringLiteral("All designation files"));
    std::printf("IMPORTING\n");
    std::fflush(stdout);
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Deposition"), QStringLiteral("Import Designations\u2026")));
    std::printf("IMPORTED\n");
    std::fflush(stdout);
    wait_for([] { return false; }, 120000); // until killed
}

TEST(Depo2Journey, AKilledEditorOrImportLeavesACaseThatOpensWhole)
{
    QTemporaryDir folder;
    QString project;
    QString name;
    int designations = -1;
    bool caught_midway = false;
    // The kill must land while the chart's rows are being written: once the
    // transaction has spilled pages into the write-ahead log, before it ends.
    for (int attempt = 0; attempt < 4 && !caught_midway; ++attempt) {
        SCOPED_TRACE(attempt);
        name = QStringLiteral("%1 %2").arg(QString::fromLatin1(CHILD_CASE)).arg(attempt + 1);
        QDir().mkpath(folder.filePath(QString::number(attempt)));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(CHILD_ENV, folder.filePath(QString::number(attempt)));
        env.insert(CHILD_NAME_ENV, name);
        env.insert("TEST_FIXED_HOME", test_home_dir()); // its Recent Cases are ours
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Depo2Journey.KilledChild"});
        ASSERT_TRUE(child.waitForStarted(30000));

        QByteArray out;
        const auto read_until = [&](const std::function<bool()>& done) {
            return QTest::qWaitFor(
                [&] {
                    child.waitForReadyRead(5);
                    out += child.readAllStandardOutput();
                    return done() || child.state() != QProcess::Running;
                },
                180000);
        };
        ASSERT_TRUE(read_until([&] { return out.contains("IMPORTING\n"); })) << out.toStdString();
        const int at = out.indexOf("EDITOR-OPEN ") + 12;
        project = QString::fromUtf8(out.mid(at, out.indexOf('\n', at) - at));
        ASSERT_TRUE(QFileInfo(project).isFile()) << project.toStdString();
        const QString wal = project + QStringLiteral("-wal");
        const qint64 before = QFileInfo(wal).size();
        const auto spilled = [&] { return QFileInfo(wal).size() > before + 256 * 1024; };
        read_until([&] { return spilled() || out.contains("IMPORTED"); });
        // Killed without warning, the Transcript Editor open.
        child.kill();
        const bool writing = spilled() && !out.contains("IMPORTED");
        ASSERT_TRUE(child.waitForFinished(30000));

        CaseFile file(project);
        const auto check = file.rows(QStringLiteral("PRAGMA integrity_check"));
        ASSERT_EQ(check.size(), 1u);
        EXPECT_EQ(check.front().value("integrity_check").toString(), "ok");
        designations = file.count("designations");
        EXPECT_TRUE(designations == 1 || designations == 1 + CHART_ROWS)
            << "the import is all there or not at all: " << designations;
        for (const QVariantMap& row : file.objects())
            EXPECT_FALSE(row.value("metadata_json").toString().contains("\"is_visible\":false"))
                << "hidden by the editor, stored: " << row.value("object_type").toString().toStdString();
        caught_midway = writing && designations == 1;
    }
    ASSERT_TRUE(caught_midway) << "the import always ended before the kill";

    // The case opens from Recent Cases with both objects shown.
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, name); })) << "the case is in Recent Cases";
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && s.project() == project; }));
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(wait_for([&] {
        bool picture = false;
        bool transcript = false;
        for (CanvasObjectItem* c : canvas_objects(view)) {
            picture = picture || (is_picture(c) && c->isVisible());
            transcript = transcript || (qobject_cast<TranscriptControllerItem*>(c) && c->isVisible());
        }
        return picture && transcript;
    })) << "the picture and the transcript are on the slide, shown";
    EXPECT_FALSE(view->property("_transcript_editor_active").toBool()) << "the editor is not open";
    CaseFile file(project);
    EXPECT_EQ(file.count("designations"), designations) << "opening revives no half-written row";
}

// The filed designation is banded in the colour the case's scheme gives it.
// (The Transcript Editor panel held only its title; Window Tools no longer
// offers it as working: ControlsJourney.PanelsHoldingOnlyATitleAreNotOfferedAsWorking.)
TEST(Depo2Journey, AFiledDesignationIsBandedInItsSchemeColour)
{
    QTemporaryDir files;
    const QString transcript = write_qa_transcript(files.filePath("Corvid deposition.txt"), LINES);
    StartedCase started(QStringLiteral("Corvid Holdings"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(drop_on_canvas(w, view, {transcript}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<TranscriptControllerItem>(view) != nullptr; }));
    TranscriptControllerItem* item = first_object_of<TranscriptControllerItem>(view);
    ASSERT_TRUE(open_editor(view, item));
    QApplication::setActiveWindow(w);
    view->setFocus();
    key(w, Qt::Key_Down);
    key(w, Qt::Key_BracketLeft);
    key(w, Qt::Key_Down);
    key(w, Qt::Key_Down);
    key(w, Qt::Key_BracketRight);
    key(w, Qt::Key_D);
    ASSERT_TRUE(wait_for([&] { return file.count("designations") == 1; }));
    const QVariantMap row = file.rows(QStringLiteral("SELECT * FROM designations")).front();
    EXPECT_EQ((std::array{row.value("start_line").toInt(), row.value("end_line").toInt()}), (std::array{2, 4}));
    qh::designation::color::Scheme scheme;
    for (const QVariantMap& rule : file.rows(QStringLiteral("SELECT * FROM designation_color_scheme ORDER BY ord")))
        scheme.append(rule);
    ASSERT_FALSE(scheme.isEmpty()) << "a new case is seeded with a scheme";
    const QString expected = qh::designation::color::for_row(row, scheme);
    ASSERT_TRUE(wait_for([&] { return item->reader()->user_highlights().size() == 1; }));
    const TranscriptView::Band band = item->reader()->user_highlights().first();
    EXPECT_EQ(band.range, (TranscriptView::LineRange{1, 2, 1, 4}));
    EXPECT_EQ(band.color.toLower(), expected.toLower());
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !view->property("_transcript_editor_active").toBool(); }));
}
