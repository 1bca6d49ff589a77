// The active slide across a case switch, the courtroom caption through a
// relinked transcript and a show that follows a hide, and the courtroom
// projector when the program closes, through the real main window. Runs
// over two offscreen screens.
#include "lavfi_clip.h"
#include "load_file_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/document/case_document.h"
#include "core/presentation_projector/frame_fader.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_projector/projector_window.h"
#include "core/runtime/app_context.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/presentation_projector/caption_sync.h"
#include "core/runtime/session_state.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_manager.h"
#include "core/video/video_service.h"
#include "ui/panels/video_editor/ruler_scrubber.h"
#include "ui/panels/video_editor/video_timeline_widget.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/main_stage_window.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace user;

namespace {

ProjectorManager* projector() { return context().projector_manager; }

QString state_dir() { return context().database_manager->core().global_dir(); }

// Every title a widget takes, as its tab shows it.
class TitleLog : public QObject
{
public:
    explicit TitleLog(QWidget* watched) : watched(watched) { watched->installEventFilter(this); }
    QStringList titles;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == watched && event->type() == QEvent::WindowTitleChange)
            titles << watched->windowTitle();
        return false;
    }

private:
    QPointer<QWidget> watched;
};

constexpr int LINES_PER_PAGE = 25;
// Line n (from 0, in reading order) is spoken at n * 3000 ms.
constexpr int MS_PER_LINE = 3000;

QString line_text(int line) { return QStringLiteral("Q.  Question %1 on page 1?").arg(line); }

// One page of 25 numbered lines.
QString write_transcript(const QString& path)
{
    QByteArray text = "00001\n";
    for (int l = 1; l <= LINES_PER_PAGE; ++l)
        text += QStringLiteral("%1   %2\n").arg(l, 3).arg(line_text(l)).toUtf8();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() ? path : QString();
}

// The load file beside the transcript, timing the lines of its page from
// `first_timed` on; the lines before it have no time.
bool write_load_file(const QString& path, const QString& video_name, int first_timed = 1)
{
    QByteArray svi = "<svi><video id=\"1\" file=\"" + video_name.toUtf8() + "\" startoffset=\"0\" endoffset=\"20\"/>";
    for (int l = first_timed; l <= LINES_PER_PAGE; ++l)
        svi += load_file::line(1, l, (l - 1) * MS_PER_LINE / 1000.0);
    svi += "</svi>";
    return load_file::write_sbf(path, svi);
}

// Twenty seconds of blue, 320 x 180, no sound.
QString make_mp4(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return lavfi_clip::make(path, {"color=c=blue:s=320x180:r=25:d=20"},
                            {"-c:v", "libx264", "-g", "5", "-pix_fmt", "yuv420p"});
}

// The witness's clip, transcript and load file under `files`
// ("video/reyes.mp4", "transcript/Reyes deposition.txt", "transcript/reyes.sbf"),
// the load file timing the lines from `first_timed` on; empty names when
// one could not be made.
std::pair<QString, QString> deposition_files(const QTemporaryDir& files, const QString& witness, int first_timed = 1)
{
    const QString base = witness.toLower();
    const QString video = make_mp4(files.filePath(QStringLiteral("video/%1.mp4").arg(base)));
    const QString transcript = write_transcript(
        files.filePath(QStringLiteral("transcript/%1 deposition.txt").arg(witness)));
    if (video.isEmpty() || transcript.isEmpty() ||
        !write_load_file(files.filePath(QStringLiteral("transcript/%1.sbf").arg(base)), base + QStringLiteral(".mp4"),
                         first_timed))
        return {};
    return {video, transcript};
}

// The current line of the courtroom's caption band; empty without a band.
QString spoken(const ProjectorWindow* courtroom)
{
    for (const CaptionLine& l : courtroom->caption().lines)
        if (l.current)
            return l.text;
    return {};
}

// Deposition > Link Transcript to Video, then a click on the transcript.
bool link_transcript(AppMainWindow* w, GlobalStageCanvas* view, TranscriptControllerItem* item)
{
    if (!choose_menu(w, QStringLiteral("Deposition"), QStringLiteral("Link Transcript to Video")))
        return false;
    view->centerOn(item);
    QCoreApplication::processEvents();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
    return true;
}

// The video dropped top left and its transcript bottom right, then linked,
// until the courtroom's captions follow the video's source.
void drop_linked_deposition(AppMainWindow* w, GlobalStageCanvas* view, const QString& video, const QString& transcript,
                            QString& source, TranscriptControllerItem*& item)
{
    const QRect port = view->viewport()->rect();
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() / 4, port.height() / 3)), {video}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<VideoControllerItem>(view) != nullptr; }));
    source = first_object_of<VideoControllerItem>(view)->source_id();
    ASSERT_TRUE(wait_for([&] { return context().video_manager->active_source() == source; }));
    ASSERT_TRUE(
        drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() * 7 / 8, port.height() * 7 / 8)), {transcript}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<TranscriptControllerItem>(view) != nullptr; }));
    item = first_object_of<TranscriptControllerItem>(view);
    ASSERT_TRUE(link_transcript(w, view, item));
    ASSERT_TRUE(wait_for([&] { return item->source_id() == source; })) << "linked";
    ASSERT_TRUE(wait_for([&] { return projector()->caption_sync()->has_source(); }));
}

// A click on the video editor's ruler at the moment line `line` is spoken.
void seek_to_line(video_editor::VideoTimelineWidget* timeline, int line)
{
    video_editor::RulerScrubber* ruler = timeline->ruler;
    const qint64 ms = qint64(line - 1) * MS_PER_LINE + 100;
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(ruler->ms_to_x(ms), ruler->height() / 2));
}

// Settings > Preferences…, the Projector Captions page's "Show captions by
// default" box; null when it does not show.
QCheckBox* captions_box(AppMainWindow* w)
{
    if (!choose_menu(w, QStringLiteral("Settings"), QStringLiteral("Preferences…")))
        return nullptr;
    QTreeWidget* pages = nullptr;
    if (!wait_for([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->objectName() == QStringLiteral("app_preference_settings"))
                    pages = top->findChild<QTreeWidget*>();
            return pages != nullptr;
        }))
        return nullptr;
    const QList<QTreeWidgetItem*> row = pages->findItems(QStringLiteral("Projector Captions"),
                                                         Qt::MatchExactly | Qt::MatchRecursive);
    if (row.size() != 1)
        return nullptr;
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(row.first()).center());
    QCheckBox* shown = nullptr;
    wait_for([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QCheckBox* b : top->findChildren<QCheckBox*>())
                if (b->isVisible() && b->text() == QStringLiteral("Show captions by default"))
                    shown = b;
        return shown != nullptr;
    });
    return shown;
}

} // namespace

TEST(ProjectorPartsJourney, ACaseSwitchNeverLeavesTheSlideElementsPanelWithoutASlide)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Alder v. Northwind")));
    const QString alder_path = s.project();
    const CaseFile alder(alder_path);
    const QString second = add_slide(w, alder);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(click_tile(w, second));
    ASSERT_TRUE(shown_slide(second));
    QWidget* panel = show_panel(w, QStringLiteral("Canvas Stage Selection"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(wait_for([&] { return panel->windowTitle().endsWith(QStringLiteral(" - Slide 2")); }))
        << panel->windowTitle().toStdString();

    // Another case from the start screen: the panel goes from the closed
    // case's slide straight to the new case's first.
    TitleLog log(panel);
    QStringList announced;
    CaseDocument* document = w->parts().document;
    ASSERT_NE(document, nullptr);
    const QMetaObject::Connection watch = QObject::connect(
        document, &CaseDocument::active_slide_changed, w,
        [&](const SlideId& slide) { announced << (slide.is_valid() ? slide.value() : QStringLiteral("(none)")); });
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Birch Holdings")));
    ASSERT_NE(s.project(), alder_path);
    const CaseFile birch(s.project());
    const QString first = current_slide();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(birch.count(QStringLiteral("slides"), QStringLiteral("slide_id = '%1'").arg(first)), 1)
        << "the canvas shows the new case's own slide";
    ASSERT_TRUE(wait_for([&] { return document->active_slide() == SlideId(first); }));
    QCoreApplication::processEvents();
    QObject::disconnect(watch);
    EXPECT_FALSE(announced.contains(QStringLiteral("(none)"))) << announced.join(' ').toStdString();
    EXPECT_FALSE(log.titles.contains(QStringLiteral("Selection - No Slide"))) << log.titles.join(" | ").toStdString();
    EXPECT_TRUE(wait_for([&] { return panel->windowTitle().endsWith(QStringLiteral(" - Slide 1")); }))
        << panel->windowTitle().toStdString();
}

TEST(ProjectorPartsJourney, QuittingWithTheProjectorUpEndsTheProgramWithTheShowStillStanding)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Cedar Mills")));
    s.view()->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([] { return projector() && projector()->is_showing(); }));
    QPointer<ProjectorWindow> courtroom = projector()->window();
    ASSERT_TRUE(courtroom);
    ASSERT_TRUE(wait_for([&] { return courtroom->isVisible(); }));
    const QString dir = state_dir();

    // The user closes the window from its title bar while the courtroom
    // watches; the program's event loop must end by itself.
    auto* close = w->findChild<QAbstractButton*>(QStringLiteral("btn_close"));
    ASSERT_TRUE(close && close->isVisible()) << "the title bar's close button";
    bool timed_out = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timed_out = true;
        QCoreApplication::quit();
    });
    QTimer::singleShot(0, w, [&] { click(close); });
    guard.start(15000);
    QCoreApplication::exec();
    guard.stop();
    EXPECT_FALSE(timed_out) << "the courtroom window kept the program running";
    EXPECT_TRUE(courtroom) << "the courtroom window lives until the program ends";

    session_state::wait_for_writes();
    const auto marker = session_state::read_session(dir);
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->clean_shutdown);
    EXPECT_TRUE(marker->projector_active) << "the show was never taken down before the end";
    EXPECT_EQ(marker->projector_screen.value_or(QString()), QStringLiteral("Courtroom"));
}

TEST(ProjectorPartsJourney, TheCourtroomCaptionHoldsThroughARelinkAndAShowAfterAHideBringsNoneBack)
{
    QTemporaryDir files;
    const auto [video, transcript] = deposition_files(files, QStringLiteral("Reyes"));
    ASSERT_FALSE(video.isEmpty() || transcript.isEmpty())
        << "ffmpeg made the clip; its transcript and load file are written";

    StartedCase started(QStringLiteral("Reyes Captions"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QString source;
    TranscriptControllerItem* item = nullptr;
    drop_linked_deposition(w, view, video, transcript, source, item);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ProjectorManager* courtroom_feed = projector();
    EXPECT_EQ(file.count(QStringLiteral("video_sources"),
                         QStringLiteral("source_id = '%1' AND transcript_path <> ''").arg(source)),
              1)
        << "the link is in the case file";

    // On air, playing, a seek to line 4: the courtroom captions it.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Projector"), QStringLiteral("Show Projector")));
    ASSERT_TRUE(wait_for([&] { return courtroom_feed->is_showing(); }));
    ProjectorWindow* courtroom = courtroom_feed->window();
    ASSERT_NE(courtroom, nullptr);
    auto* timeline = w->findChild<video_editor::VideoTimelineWidget*>();
    ASSERT_NE(timeline, nullptr);
    ASSERT_TRUE(wait_for([&] { return timeline->isVisible() && timeline->play_btn->isVisible(); }));
    click(timeline->play_btn);
    ASSERT_TRUE(wait_for([&] { return context().video_manager->is_playing(); })) << "playing";
    seek_to_line(timeline, 4);
    ASSERT_TRUE(wait_for([&] { return spoken(courtroom) == line_text(4); })) << spoken(courtroom).toStdString();
    click(timeline->pause_btn);
    ASSERT_TRUE(wait_for([&] { return !context().video_manager->is_playing(); }));

    // The transcript linked again: a new transcript source, and the band
    // keeps its words until that source speaks.
    const auto before = context().video_service->model_for_source(source);
    ASSERT_TRUE(link_transcript(w, view, item));
    ASSERT_TRUE(wait_for([&] { return context().video_service->model_for_source(source) != before; }))
        << "linked again";
    QCoreApplication::processEvents();
    EXPECT_EQ(spoken(courtroom), line_text(4)) << "the caption stays up through the relink";
    click(timeline->play_btn);
    ASSERT_TRUE(wait_for([&] { return context().video_manager->is_playing(); }));
    seek_to_line(timeline, 7);
    ASSERT_TRUE(wait_for([&] { return spoken(courtroom) == line_text(7); })) << spoken(courtroom).toStdString();
    click(timeline->pause_btn);
    ASSERT_TRUE(wait_for([&] { return !context().video_manager->is_playing(); }));

    // Escape ends the show; off the canvas nothing is on air, and captions
    // switched off and on again there put nothing back.
    QTest::keyClick(courtroom, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !courtroom_feed->is_showing(); }));
    const QString slide = current_slide();
    ASSERT_TRUE(go_to_start_screen(w));
    QCheckBox* shown = captions_box(w);
    ASSERT_NE(shown, nullptr) << "the Projector Captions page shows";
    ASSERT_TRUE(shown->isChecked());
    const QPoint box(8, shown->height() / 2);
    click_at(shown, box);
    ASSERT_TRUE(wait_for([&] { return !courtroom_feed->captions_enabled(); }));
    EXPECT_TRUE(courtroom->caption().is_empty()) << "captions off: the band goes";
    click_at(shown, box);
    ASSERT_TRUE(wait_for([&] { return courtroom_feed->captions_enabled(); }));
    ASSERT_FALSE(courtroom_feed->caption_sync()->current_state().is_empty()) << "the spoken line is still known";

    // Back on the canvas's tab, Show Projector: the same window goes up without a band
    // until the next spoken line.
    CanvasTabBar* strip = w->parts().main_stage->tab_bar;
    const int index = strip->ids().indexOf(slide);
    ASSERT_GE(index, 0);
    QPoint tab;
    for (const auto& [i, rect] : strip->layout_for(strip->width()).tabs)
        if (i == index)
            tab = rect.center();
    ASSERT_FALSE(tab.isNull());
    click_at(strip, tab);
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible(); }));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Projector"), QStringLiteral("Show Projector")));
    ASSERT_TRUE(wait_for([&] { return courtroom_feed->is_showing() && courtroom->isVisible(); }));
    EXPECT_EQ(courtroom_feed->window(), courtroom) << "the same window";
    EXPECT_TRUE(courtroom->caption().is_empty())
        << "a show brings no caption back: " << spoken(courtroom).toStdString();
    click(timeline->play_btn);
    ASSERT_TRUE(wait_for([&] { return context().video_manager->is_playing(); }));
    seek_to_line(timeline, 2);
    EXPECT_TRUE(wait_for([&] { return spoken(courtroom) == line_text(2); })) << spoken(courtroom).toStdString();
}

TEST(ProjectorPartsJourney, InsideAClipTheCourtroomCaptionKeepsTheLinesNoSyncPointTimes)
{
    QTemporaryDir files;
    // Lines 1 to 3 precede the first sync point; line 4 is spoken at 9 s.
    const auto [video, transcript] = deposition_files(files, QStringLiteral("Ortiz"), 4);
    ASSERT_FALSE(video.isEmpty() || transcript.isEmpty())
        << "ffmpeg made the clip; its transcript and load file are written";

    StartedCase started(QStringLiteral("Ortiz Clip"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QString source;
    TranscriptControllerItem* item = nullptr;
    drop_linked_deposition(w, view, video, transcript, source, item);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ProjectorManager* courtroom_feed = projector();

    // The razor marks 8 s to 18 s on the ruler; the clip button places
    // that stretch as a clip of its own, which the editor then plays.
    auto* timeline = w->findChild<video_editor::VideoTimelineWidget*>();
    ASSERT_NE(timeline, nullptr);
    ASSERT_TRUE(wait_for([&] { return timeline->isVisible() && timeline->razor_btn->isVisible(); }));
    click(timeline->razor_btn);
    video_editor::RulerScrubber* ruler = timeline->ruler;
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(ruler->ms_to_x(8000), ruler->height() / 2));
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(ruler->ms_to_x(18000), ruler->height() / 2));
    ASSERT_TRUE(timeline->current_span());
    ASSERT_TRUE(timeline->copy_btn->isVisible() && timeline->copy_btn->isEnabled());
    click(timeline->copy_btn);
    VideoControllerItem* clip = nullptr;
    ASSERT_TRUE(wait_for([&] {
        clip = first_object_of<VideoControllerItem>(view);
        return clip && clip->clip_in_ms() && clip->clip_out_ms();
    })) << "the clip is on the canvas";
    EXPECT_EQ(file.count(QStringLiteral("canvas_objects"), QStringLiteral("object_id = '%1'").arg(clip->object_id())),
              1)
        << "and in the case file";
    ASSERT_TRUE(wait_for([&] { return context().video_manager->clip_range().has_value(); })) << "the clip plays";

    // On air, playing, the playhead on line 4 inside the clip: the band
    // shows it with the two untimed lines before it.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Projector"), QStringLiteral("Show Projector")));
    ASSERT_TRUE(wait_for([&] { return courtroom_feed->is_showing(); }));
    ProjectorWindow* courtroom = courtroom_feed->window();
    ASSERT_NE(courtroom, nullptr);
    ASSERT_TRUE(wait_for([&] { return timeline->isVisible() && timeline->play_btn->isVisible(); }));
    click(timeline->play_btn);
    ASSERT_TRUE(wait_for([&] { return context().video_manager->is_playing(); })) << "playing";
    seek_to_line(timeline, 4);
    ASSERT_TRUE(wait_for([&] { return spoken(courtroom) == line_text(4); })) << spoken(courtroom).toStdString();
    click(timeline->pause_btn);
    QStringList band;
    for (const CaptionLine& l : courtroom->caption().lines)
        band << l.text;
    EXPECT_EQ(band, (QStringList{line_text(2), line_text(3), line_text(4)}))
        << "no time places lines 2 and 3 outside the clip: " << band.join(" | ").toStdString();
}

// A deposition playing in court, frozen with the panel's switch: the
// operator, mouse still on the panel, presses Space as to pause the video,
// and for seconds of playback the courtroom keeps the frozen frame; the
// switch is what unfreezes it.
TEST(ProjectorPartsJourney, FreezeHoldsTheCourtroomPictureWhileADepositionVideoPlays)
{
    QTemporaryDir files;
    const auto [video, transcript] = deposition_files(files, QStringLiteral("Lowe"));
    ASSERT_FALSE(video.isEmpty() || transcript.isEmpty())
        << "ffmpeg made the clip; its transcript and load file are written";

    StartedCase started(QStringLiteral("Lowe Freeze"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QString source;
    TranscriptControllerItem* item = nullptr;
    drop_linked_deposition(w, view, video, transcript, source, item);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Projector"), QStringLiteral("Show Projector")));
    ASSERT_TRUE(wait_for([&] { return projector()->is_showing(); }));
    ProjectorWindow* courtroom = projector()->window();
    ASSERT_NE(courtroom, nullptr);
    // The samples are every fourth pixel each way: most of them blue is the
    // video over the picture.
    auto mostly_video = [&] {
        const QImage image = courtroom->grab().toImage();
        int blue = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                blue += bluish(image.pixel(x, y)) ? 1 : 0;
        return blue > image.width() * image.height() / 32;
    };
    ASSERT_FALSE(mostly_video()) << "the slide shows first";

    auto* timeline = w->findChild<video_editor::VideoTimelineWidget*>();
    ASSERT_NE(timeline, nullptr);
    ASSERT_TRUE(wait_for([&] { return timeline->isVisible() && timeline->play_btn->isVisible(); }));
    click(timeline->play_btn);
    ASSERT_TRUE(wait_for([&] { return context().video_manager->is_playing(); })) << "playing";
    seek_to_line(timeline, 2);
    ASSERT_TRUE(wait_for(mostly_video)) << "the deposition plays in court";

    auto* freeze = w->findChild<ToggleSliderSwitch*>(QStringLiteral("projector_freeze_switch"));
    ASSERT_NE(freeze, nullptr);
    // The courtroom window took the focus when it went up; a click on the
    // main window makes it the active one again.
    QApplication::setActiveWindow(w);
    click(freeze);
    ASSERT_TRUE(wait_for([&] { return projector()->is_frozen(); })) << "the panel's switch freezes";
    const qint64 held = courtroom->current_frame().cacheKey();
    QCursor::setPos(freeze->mapToGlobal(freeze->rect().center()));
    key(w, Qt::Key_Space);

    // Watched every 50 ms for three seconds of playback.
    int frames = 0;
    int moved_on = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000) {
        QTest::qWait(50);
        ++frames;
        if (courtroom->current_frame().cacheKey() != held || courtroom->fader()->frame().cacheKey() != held)
            ++moved_on;
    }
    EXPECT_TRUE(projector()->is_frozen()) << "Space left the courtroom frozen";
    EXPECT_TRUE(freeze->isChecked());
    EXPECT_EQ(moved_on, 0) << moved_on << " of " << frames << " frames moved on from the frozen one";
    EXPECT_TRUE(projector()->is_showing()) << "still on air";

    // The switch unfreezes: the video playing on reaches the courtroom.
    if (!context().video_manager->is_playing())
        click(timeline->play_btn);
    ASSERT_TRUE(wait_for([&] { return context().video_manager->is_playing(); }));
    click(freeze);
    ASSERT_TRUE(wait_for([&] { return !projector()->is_frozen(); }));
    EXPECT_TRUE(wait_for([&] { return courtroom->current_frame().cacheKey() != held && mostly_video(); }))
        << "unfrozen, the playing video shows";
    click(timeline->pause_btn);
    ASSERT_TRUE(wait_for([&] { return !context().video_manager->is_playing(); }));
}
