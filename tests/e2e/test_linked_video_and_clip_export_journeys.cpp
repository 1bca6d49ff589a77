// A dropped video with its deposition's transcript and sync file: linked
// from Selection Properties, the case closed and opened again, the video
// still plays with its filmstrip; Deposition ▸ Unlink Transcript tells what
// it did. A razored span exported from the Video Editor lands in the case's
// Clips folder under its format's extension and the status bar names it.
#include "export_journey_support.h"
#include "test_files.h"
#include "file_dialog_journey_support.h"
#include "load_file_support.h"
#include "video_journey_support.h"

#include "app/app_main_window.h"
#include "core/runtime/app_context.h"
#include "core/video/video_manager.h"
#include "ui/panels/selection_properties/inspector_video_section.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/panels/video_editor/filmstrip_view.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsVideoItem>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using namespace user;
using namespace video_journey;

namespace {

// Two pages of twelve lines, one line a quarter second apart, and the
// videographer's sync file naming the files as they were on the disc.
bool write_deposition(const QString& folder)
{
    QByteArray text;
    QByteArray svi = "<svi><video id=\"1\" file=\"media\\1.mp4\" startoffset=\"0\" endoffset=\"6\"/>";
    int n = 0;
    for (int page = 1; page <= 2; ++page) {
        text += "0000" + QByteArray::number(page) + "\n";
        for (int l = 1; l <= 12; ++l, ++n) {
            text += "  " + QByteArray::number(l) + "   Q. Question " + QByteArray::number(l) + ".\n";
            svi += load_file::line(page, l, n * 0.25);
        }
    }
    svi += "</svi>";
    QFile transcript(QDir(folder).filePath(QStringLiteral("Morrow ASCII.txt")));
    return QDir().mkpath(folder) && transcript.open(QIODevice::WriteOnly) && transcript.write(text) == text.size() &&
        load_file::write_sbf(QDir(folder).filePath(QStringLiteral("Morrow.sbf")), svi);
}

void select(GlobalStageCanvas* view, VideoControllerItem* video)
{
    view->centerOn(video);
    QCoreApplication::processEvents();
    click_at(view->viewport(), QPoint(5, 5));
    click_at(view->viewport(), view_rect_of(view, video).center());
}

struct Probe
{
    QString format;
    QString codec;
    double seconds = 0;
};

Probe ffprobe(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {"-v", "error", "-show_entries", "format=format_name,duration:stream=codec_name", "-of",
             "default=noprint_wrappers=1", path});
    p.waitForFinished(30000);
    Probe probe;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("format_name=")))
            probe.format = value;
        else if (line.startsWith(QLatin1String("duration=")))
            probe.seconds = value.toDouble();
        else if (line.startsWith(QLatin1String("codec_name=")) && probe.codec.isEmpty())
            probe.codec = value;
    }
    return probe;
}

} // namespace

// The sync file linked beside the transcript only times it: the video keeps
// playing its own copy after the case is opened again.
TEST(Depo4Journey, AVideoLinkedToATranscriptAndSyncFilePlaysWithItsFilmstripAfterReopening)
{
    QTemporaryDir files;
    const QString mp4 = make_mp4(files.filePath(QStringLiteral("Morrow day 1.mp4")));
    ASSERT_FALSE(mp4.isEmpty());
    const QString name = QStringLiteral("Morrow Haulage");
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(w);
    ASSERT_TRUE(create_case(w, name));
    const QString project = s.project();
    CaseFile file(project);
    const QString case_dir = QFileInfo(project).absolutePath();
    const QString videos = QDir(case_dir).filePath(QStringLiteral("Videos"));
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(drop_on_canvas(w, view, {mp4}));
    ASSERT_TRUE(wait_for([&] { return video_on(view) != nullptr; }, 30000));
    VideoControllerItem* video = video_on(view);
    const QString id = video->object_id();
    ASSERT_TRUE(wait_for([&] {
        const auto row = file.object(id);
        return row && QFileInfo(section_of(*row, "video").value("video_path").toString()).absolutePath() == videos;
    })) << "the copy in the case's Videos folder";
    // The deposition's files as the case's import sorts them.
    const QString transcripts = QDir(case_dir).filePath(QStringLiteral("Transcripts"));
    ASSERT_TRUE(write_deposition(transcripts));

    ASSERT_NE(show_panel(w, QStringLiteral("Selection Properties")), nullptr);
    select(view, video);
    InspectorVideoSection* rows = w->parts().selection_properties->video_rows();
    ASSERT_TRUE(wait_for([&] { return rows->isVisible(); }));

    // Nothing is linked yet: the menu says so instead of claiming an unlink.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Deposition"), QStringLiteral("Unlink Transcript")));
    EXPECT_TRUE(wait_for([] { return notice_shown(QStringLiteral("This video has no linked transcript.")); }));
    EXPECT_FALSE(notice_shown(QStringLiteral("Transcript unlinked.")));

    rows->set_file_chooser(
        [&](QWidget*, const QString&, const QString&) { return QDir(transcripts).filePath("Morrow ASCII.txt"); });
    click(rows->link_button());
    const auto source_row = [&] {
        const auto found = file.rows(QStringLiteral("SELECT transcript_path, sbf_path FROM video_sources"));
        return found.empty() ? QVariantMap() : found.front();
    };
    ASSERT_TRUE(wait_for([&] {
        return !source_row().value("transcript_path").toString().isEmpty() &&
            source_row().value("sbf_path").toString().endsWith(QLatin1String("Morrow.sbf"));
    })) << "the transcript and its sync file are linked";

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Morrow Other"), project));
    view = s.view();
    ASSERT_TRUE(wait_for([&] { return video_on(view) != nullptr; }, 30000));
    video = video_on(view);
    select(view, video);
    VideoPage* page = editor_page(w);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(wait_for([&] { return page->bound_item() == video; }));
    VideoTimelineWidget* t = page->timeline();
    EXPECT_TRUE(wait_for([&] { return !t->filmstrip->filled_slots().isEmpty(); }, 60000))
        << "the filmstrip shows the video's frames";
    ASSERT_TRUE(wait_for([&] { return video->live_surface()->isVisible(); })) << "bound and showing frames";
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Space);
    ASSERT_TRUE(wait_for([] { return context().video_manager->is_playing(); })) << "Space plays";
    EXPECT_TRUE(wait_for([] { return context().video_manager->position_global() >= 500; })) << "and it plays on";
    key(w, Qt::Key_Space);

    // Unlinked from the menu: said, and the case file forgets the transcript.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Deposition"), QStringLiteral("Unlink Transcript")));
    EXPECT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Transcript unlinked.")); }));
    EXPECT_TRUE(source_row().value("transcript_path").toString().isEmpty());
}

namespace {

// The dropped video's span `from` to `to` (ms), razored on its ruler and
// exported under `name` in the offered format: its timeline (null when the
// export could not be asked for) and where the clip lands.
struct SpanExport
{
    VideoTimelineWidget* timeline = nullptr;
    QString case_dir;
    QString clip;
};

SpanExport export_span(Dropped& d, qint64 from, qint64 to, const QString& name)
{
    SpanExport e;
    VideoPage* page = click_video(d);
    if (!page)
        return e;
    e.case_dir = QFileInfo(d.project).absolutePath();
    e.clip = QDir(e.case_dir).filePath(QStringLiteral("Clips/%1.webm").arg(name));
    VideoTimelineWidget* t = page->timeline();
    razor_span(t, from, to);
    if (!t->export_btn->isEnabled())
        return e;
    answer_file_question(name);
    click(t->export_btn);
    e.timeline = t;
    return e;
}

} // namespace

// A span exported with the name offered: the case's Clips folder, the
// chosen format's extension, owner-only as the case, and a notice naming
// the file.
TEST(Depo4Journey, AnExportedClipLandsInClipsWithItsExtensionAndIsNamedWhenDone)
{
    Dropped d;
    ASSERT_TRUE(drop_video(d));
    const SpanExport e = export_span(d, 1000, 3000, QStringLiteral("clip"));
    ASSERT_NE(e.timeline, nullptr) << "the span can be exported";
    VideoTimelineWidget* t = e.timeline;
    const QString& case_dir = e.case_dir;
    const QString& clip = e.clip;
    ASSERT_TRUE(wait_for([&] { return QFileInfo::exists(clip); }, 120000))
        << "written in Clips under the format's extension";
    EXPECT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Exported clip.webm")); }, 30000));
    EXPECT_FALSE(QFileInfo::exists(QDir(case_dir).filePath(QStringLiteral("clip"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(case_dir).filePath(QStringLiteral("Clips/clip"))));
    const Probe probe = ffprobe(clip);
    EXPECT_TRUE(probe.format.contains(QLatin1String("webm"))) << probe.format.toStdString();
    EXPECT_EQ(probe.codec, QStringLiteral("vp9"));
    EXPECT_NEAR(probe.seconds, 2.0, 0.3);
    EXPECT_EQ(QFileInfo(clip).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions{})
        << "owner-only, as the case folder is";

    // The same name again: the file already there is kept, the next free
    // name taken.
    const QByteArray first = sha256_of(clip);
    const QString next = QDir(case_dir).filePath(QStringLiteral("Clips/clip_1.webm"));
    answer_file_question(QStringLiteral("clip"));
    click(t->export_btn);
    ASSERT_TRUE(wait_for([&] { return QFileInfo::exists(next); }, 120000));
    EXPECT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Exported clip_1.webm")); }, 30000));
    EXPECT_EQ(sha256_of(clip), first) << "an earlier clip is never overwritten unasked";
}

// A transcript and its sync file placed on the canvas on their own, then
// linked to a dropped video, are one deposition: the case export carries its
// three files once, in a folder named after the deposition, not its file.
TEST(Depo4Journey, ACaseExportCarriesALinkedDepositionOnceInItsOwnFolder)
{
    QTemporaryDir files;
    const QString mp4 = make_mp4(files.filePath(QStringLiteral("Smith.mp4")));
    ASSERT_FALSE(mp4.isEmpty());
    ASSERT_TRUE(write_deposition(files.filePath(QStringLiteral("depo"))));
    const QString name = QStringLiteral("Smith Carriers");
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(w);
    ASSERT_TRUE(create_case(w, name));
    const QString project = s.project();
    CaseFile file(project);
    const QString case_dir = QFileInfo(project).absolutePath();
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(drop_on_canvas(w, view, {mp4}));
    ASSERT_TRUE(wait_for([&] { return video_on(view) != nullptr; }, 30000));
    VideoControllerItem* video = video_on(view);
    // The transcript and its sync file, dropped beside the video.
    const QPoint beside = view->viewport()->mapTo(w, view->viewport()->rect().topLeft() + QPoint(60, 60));
    ASSERT_TRUE(drop_files(w, beside,
                           {files.filePath(QStringLiteral("depo/Morrow ASCII.txt")),
                            files.filePath(QStringLiteral("depo/Morrow.sbf"))}));
    const QString transcript = QDir(case_dir).filePath(QStringLiteral("Transcripts/Morrow ASCII.txt"));
    ASSERT_TRUE(wait_for([&] {
        return file.count(QStringLiteral("video_sources"), QStringLiteral("video_path = ''")) == 1 &&
            QFileInfo::exists(transcript);
    })) << "the transcript has a source of its own";

    ASSERT_NE(show_panel(w, QStringLiteral("Selection Properties")), nullptr);
    select(view, video);
    InspectorVideoSection* rows = w->parts().selection_properties->video_rows();
    ASSERT_TRUE(wait_for([&] { return rows->isVisible(); }));
    rows->set_file_chooser([&](QWidget*, const QString&, const QString&) { return transcript; });
    click(rows->link_button());
    ASSERT_TRUE(wait_for([&] {
        return file.count(QStringLiteral("video_sources"),
                          QStringLiteral("video_path != '' AND sbf_path LIKE '%Morrow.sbf'")) == 1;
    })) << "the video is linked to the same transcript and sync file";

    ASSERT_TRUE(open_export_for(w, name));
    ExportCasePage* page = export_page(w);
    ASSERT_NE(page, nullptr);
    QTemporaryDir usb;
    QAbstractButton* save_to = button(page, QStringLiteral("Click to change where the export is saved"));
    ASSERT_NE(save_to, nullptr);
    answer_file_question(usb.path());
    click(save_to);
    ASSERT_TRUE(wait_for([&] { return page->destination() == usb.path(); }));
    click(button(page, QStringLiteral("Export")));
    const QString root = usb.filePath(name);
    ASSERT_TRUE(wait_for([&] { return !page->is_running() && QFileInfo::exists(root + "/MANIFEST.csv"); }, 60000));

    QStringList exported;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        exported << QDir(root).relativeFilePath(it.next());
    exported.sort();
    EXPECT_EQ(exported.join(QLatin1Char('|')).toStdString(),
              "Depositions/Smith/Morrow ASCII.txt|Depositions/Smith/Morrow.sbf|Depositions/Smith/Smith.mp4|"
              "MANIFEST.csv|index.html");
    EXPECT_EQ(sha256_of(root + QStringLiteral("/Depositions/Smith/Morrow ASCII.txt")), sha256_of(transcript));
}

// A clip export still running when the user switches to another case goes
// on to its end: the clip lands in the first case's Clips folder and the
// status bar names it, while the other case is open.
TEST(Depo4Journey, AClipExportRunningWhenTheCaseSwitchesRunsToItsEnd)
{
    Dropped d;
    ASSERT_TRUE(drop_video(d));
    const SpanExport e = export_span(d, 0, 5900, QStringLiteral("whole"));
    ASSERT_NE(e.timeline, nullptr) << "the span can be exported";
    const QString& clip = e.clip;
    ASSERT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Exporting whole.webm")); }, 10000))
        << "the export has begun";
    ASSERT_FALSE(QFileInfo::exists(clip)) << "the export ended before the switch";
    ASSERT_TRUE(go_to_start_screen(d.w));
    ASSERT_TRUE(create_case(d.w, QStringLiteral("Quay v. Harlan")));
    EXPECT_NE(d.session->project(), d.project) << "the other case is open";
    ASSERT_TRUE(wait_for([&] { return QFileInfo::exists(clip); }, 120000)) << "the export was stopped by the switch";
    EXPECT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Exported whole.webm")); }, 30000));
    EXPECT_NEAR(ffprobe(clip).seconds, 5.9, 0.4);
}
