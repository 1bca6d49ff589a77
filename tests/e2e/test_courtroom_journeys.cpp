// What a trial team meets on the courtroom screen, through the real main
// window over two offscreen screens: a playing video moves there, every
// change to the live slide reaches it, a crossfade never dims what the old
// and new pictures share, and a page's annotations switched off stay off.
#include "focus_journey_support.h"
#include "courtroom_picture_support.h"
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/transcript_object/transcript_controller_item.h"
#include "core/presentation_projector/frame_fader.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_projector/projector_render.h"
#include "core/presentation_projector/projector_window.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_manager.h"
#include "core/video/video_service.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace user;

namespace {

using courtroom_view::expected_picture;
using courtroom_view::mean_difference;

ProjectorManager* projector() { return context().projector_manager; }

ProjectorWindow* courtroom() { return projector() ? projector()->window() : nullptr; }

// Draws the courtroom at the start, middle and end of the latest fade, at
// that fade's first paint, and puts the fade back where it was.
class FadeCatcher : public QObject
{
public:
    explicit FadeCatcher(ProjectorWindow* window) : m_window(window) { window->installEventFilter(this); }

    QImage from;
    QImage mid;
    QImage to;
    int fades = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        FrameFader* fader = m_window->fader();
        if (watched != m_window || event->type() != QEvent::Paint || m_drawing || !fader->is_fading())
            return false;
        if (fader->previous_frame().cacheKey() == m_caught_previous && fader->frame().cacheKey() == m_caught_shown)
            return false;
        m_caught_previous = fader->previous_frame().cacheKey();
        m_caught_shown = fader->frame().cacheKey();
        m_drawing = true;
        const double progress = fader->progress();
        const auto draw = [&](double at) {
            fader->set_progress(at);
            return m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        QImage start = draw(0.0);
        QImage middle = draw(0.5);
        QImage end = draw(0.999);
        fader->set_progress(progress);
        m_drawing = false;
        // A fresh render of the same picture fades too; only a change counts.
        if (mean_difference(start, end) > 0.5) {
            from = std::move(start);
            mid = std::move(middle);
            to = std::move(end);
            ++fades;
        }
        return false;
    }

private:
    ProjectorWindow* m_window;
    bool m_drawing = false;
    qint64 m_caught_previous = 0;
    qint64 m_caught_shown = 0;
};

// The courtroom screen as it is painted now, mid-fade or not.
QImage grab_courtroom()
{
    ProjectorWindow* window = courtroom();
    return window ? window->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// The courtroom screen once any crossfade has ended.
QImage settled_courtroom()
{
    ProjectorWindow* window = courtroom();
    if (!window)
        return {};
    wait_for([&] { return !window->fader()->is_fading(); });
    return grab_courtroom();
}

bool run_ffmpeg(const QStringList& args)
{
    QProcess ff;
    ff.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + args);
    return ff.waitForFinished(120000) && ff.exitStatus() == QProcess::NormalExit && ff.exitCode() == 0;
}

// Twenty seconds of the moving test pattern, 320 x 180.
QString make_video(const QString& path, const QStringList& codec)
{
    const QStringList input{"-f", "lavfi", "-i", "testsrc=s=320x180:r=25:d=20"};
    return run_ffmpeg(input + codec + QStringList{path}) ? path : QString();
}

QString make_picture(const QString& path)
{
    return run_ffmpeg({"-f", "lavfi", "-i", "color=c=red:s=240x160", "-frames:v", "1", path}) ? path : QString();
}

// Pages of numbered lines, as a court reporter's plain-text transcript.
QString write_reporter_transcript(const QString& path)
{
    QByteArray text;
    for (int page = 1; page <= 2; ++page) {
        text += QByteArray("0000") + QByteArray::number(page) + "\n";
        for (int line = 1; line <= 25; ++line)
            text += "  " + QByteArray::number(line) + "   Q.  Where were you on the night of the " +
                QByteArray::number(line) + "th?\n";
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(text);
    return path;
}

// The courtroom window takes the focus when it goes up (Escape must reach
// it); the operator's click back on the canvas gives it to the main window.
void back_to_canvas(AppMainWindow* w, GlobalStageCanvas* view)
{
    QApplication::setActiveWindow(w);
    view->viewport()->setFocus(Qt::MouseFocusReason);
}

bool start_show(AppMainWindow* w, GlobalStageCanvas* view)
{
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    return wait_for(
        [&] { return projector() && projector()->is_showing() && courtroom() && courtroom()->isVisible(); });
}

// The courtroom shows the canvas's slide as it is now.
bool courtroom_shows_slide(GlobalStageCanvas* view, int timeout_ms = 10000)
{
    return wait_for([&] { return mean_difference(settled_courtroom(), expected_picture(view)) < 2.0; }, timeout_ms);
}

int yellow_pixels(const QImage& image)
{
    int found = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c(image.pixel(x, y));
            if (c.red() > 195 && c.green() > 195 && c.blue() < 150)
                ++found;
        }
    return found;
}

} // namespace

TEST(CourtroomJourney, APlayingVideoMovesOnTheCourtroomScreen)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    struct Format
    {
        const char* file;
        QStringList codec;
        double fx; // where on the canvas it is dropped
    };
    const Format formats[] = {
        {"pattern.mp4", {"-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-pix_fmt", "yuv420p"}, 0.3},
        // One encoder thread: on a busy machine libvpx's threads spin
        // against each other and the clip took minutes to make.
        {"pattern.webm", {"-c:v", "libvpx", "-deadline", "realtime", "-b:v", "300k", "-threads", "1"}, 0.7},
    };
    QTemporaryDir files;
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Quarry v. Linden")));
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(start_show(w, view));
    for (const Format& format : formats) {
        SCOPED_TRACE(format.file);
        const QString video = make_video(files.filePath(QString::fromLatin1(format.file)), format.codec);
        ASSERT_FALSE(video.isEmpty()) << "ffmpeg made the clip";
        const QRect port = view->viewport()->rect();
        QStringList earlier;
        for (CanvasObjectItem* c : canvas_objects(view))
            earlier << c->object_id();
        // The case keeps its own copy of a dropped video; playback moves to
        // it when it lands.
        QSignalSpy copied(context().video_service, &VideoService::media_copied);
        ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, QPoint(int(port.width() * format.fx), port.height() / 2)),
                               {video}));
        VideoControllerItem* item = nullptr;
        ASSERT_TRUE(wait_for([&] {
            for (CanvasObjectItem* c : canvas_objects(view))
                if (auto* v = qobject_cast<VideoControllerItem*>(c); v && !earlier.contains(v->object_id()))
                    item = v;
            return item != nullptr;
        }));
        // Selecting it makes it the video Space plays.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
        ASSERT_TRUE(wait_for([&] { return context().video_manager->active_source() == item->source_id(); }));
        ASSERT_TRUE(wait_for([&] { return copied.count() > 0; }, 30000)) << "the case's copy landed";
        const QImage still = settled_courtroom();

        back_to_canvas(w, view);
        key(w, Qt::Key_Space);
        ASSERT_TRUE(wait_for([&] { return context().video_manager->is_playing(); })) << "Space plays the video";
        // The pattern's counter and moving bar change every frame: the
        // courtroom follows at the video's pace, not at the pace of slide
        // renders (one in 800 ms at best, a few steps of fade each).
        QImage last = grab_courtroom();
        int changes = 0;
        QElapsedTimer clock;
        clock.start();
        wait_for(
            [&] {
                const QImage now = grab_courtroom();
                if (mean_difference(now, last) > 0.05)
                    ++changes;
                last = now;
                return changes >= 40;
            },
            4000);
        EXPECT_GE(changes, 40) << "the courtroom picture changed " << changes << " times in " << clock.elapsed()
                               << " ms";
        EXPECT_GT(mean_difference(last, still), 0.05) << "no longer the still slide";
        back_to_canvas(w, view);
        key(w, Qt::Key_Space);
        ASSERT_TRUE(wait_for([&] { return !context().video_manager->is_playing(); })) << "Space pauses it";
    }
}

TEST(CourtroomJourney, EveryChangeToTheLiveSlideReachesTheCourtroom)
{
    QTemporaryDir files;
    const QString transcript = write_reporter_transcript(files.filePath("Hale deposition.txt"));
    ASSERT_FALSE(transcript.isEmpty());
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Hale v. Corbin")));
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(start_show(w, view));
    const QImage empty = settled_courtroom();

    // Placed: the transcript dropped on the live slide.
    ASSERT_TRUE(drop_on_canvas(w, view, {transcript}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<TranscriptControllerItem>(view) != nullptr; }));
    TranscriptControllerItem* item = first_object_of<TranscriptControllerItem>(view);
    EXPECT_TRUE(courtroom_shows_slide(view)) << "the placed transcript reached the courtroom";
    EXPECT_GT(mean_difference(settled_courtroom(), empty), 0.5);

    // Moved: dragged by its frame's middle.
    const QImage placed = settled_courtroom();
    const QRect on_screen = view_rect_of(view, item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, on_screen.center());
    drag_on_view(view, on_screen.center(), on_screen.center() - QPoint(on_screen.width() / 4, 60));
    ASSERT_TRUE(wait_for([&] { return view_rect_of(view, item) != on_screen; })) << "the drag moved it";
    EXPECT_TRUE(courtroom_shows_slide(view)) << "the move reached the courtroom";
    EXPECT_GT(mean_difference(settled_courtroom(), placed), 0.1);

    // Removed: Delete with it selected.
    back_to_canvas(w, view);
    key(w, Qt::Key_Delete);
    ASSERT_TRUE(wait_for([&] { return first_object_of<TranscriptControllerItem>(view) == nullptr; }));
    EXPECT_TRUE(wait_for([&] { return mean_difference(settled_courtroom(), empty) < 2.0; }))
        << "the removal reached the courtroom";
}

TEST(CourtroomJourney, ACrossfadeKeepsWhatBothPicturesShare)
{
    QTemporaryDir files;
    const QString png = make_picture(files.filePath("Exhibit 12.png"));
    ASSERT_FALSE(png.isEmpty());
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Marsh v. Tolliver")));
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(start_show(w, view));
    const QImage before = settled_courtroom();
    ASSERT_FALSE(before.isNull());

    // Each fade is caught at its first paint, however late a loaded machine
    // runs the animation's steps: its two ends and its middle are drawn then.
    ProjectorWindow* window = courtroom();
    FadeCatcher catcher(window);
    CaseFile file(s.project());
    ASSERT_FALSE(drop_picture(w, view, file, png, 0.25, 0.25).isEmpty());
    ASSERT_TRUE(
        wait_for([&] { return catcher.fades > 0 && mean_difference(settled_courtroom(), before) > 0.5; }, 15000))
        << "the picture reached the courtroom in a crossfade";

    // Where the two pictures agree, the fade shows that colour throughout.
    long shared = 0;
    long dimmed = 0;
    for (int y = 0; y < catcher.from.height(); y += 8)
        for (int x = 0; x < catcher.from.width(); x += 8) {
            const QRgb old_px = catcher.from.pixel(x, y);
            if (std::abs(qGray(old_px) - qGray(catcher.to.pixel(x, y))) > 1 || qGray(old_px) < 64)
                continue;
            ++shared;
            if (std::abs(qGray(catcher.mid.pixel(x, y)) - qGray(old_px)) > 4)
                ++dimmed;
        }
    ASSERT_GT(shared, 1000) << "most of the slide is the same in both";
    EXPECT_EQ(dimmed, 0) << "of " << shared << " shared pixels, mid-fade";
}

TEST(CourtroomJourney, AnnotationsSwitchedOffStayOffOnCanvasAndCourtroom)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 3.pdf"), 1);
    const QString name = QStringLiteral("Oakes v. Pryor");
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, name));
    const QString project = s.project();
    CaseFile file(project);
    GlobalStageCanvas* view = s.view();
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    const QString page_id = page->object_id();
    const QString pdf_page_id = page->pdf_page_id();
    view->centerOn(page);
    ASSERT_TRUE(drag_highlight_on(w, view, page));
    QString highlight_id;
    ASSERT_TRUE(wait_for([&] {
        const auto rows = file.objects(QStringLiteral("parent_id = '%1'").arg(page_id));
        if (rows.size() == 1)
            highlight_id = rows.front().value(QStringLiteral("object_id")).toString();
        return !highlight_id.isEmpty();
    }));
    key(w, Qt::Key_Escape);
    const QString first_slide = current_slide();
    ASSERT_TRUE(start_show(w, view));
    ASSERT_TRUE(wait_for([&] { return yellow_pixels(settled_courtroom()) > 100; })) << "the highlight shows at first";

    // Focus on the page, its "Annotations" switch off, and out again.
    back_to_canvas(w, view);
    ASSERT_TRUE(double_click_into_focus(view, page));
    PDFFocusModeBar* bar = focus_manager()->pdf_bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(wait_for([&] { return bar->annotations_switch->isEnabled() && bar->annotations_switch->isChecked(); }));
    click(bar->annotations_switch);
    const auto stored = [&] {
        const auto rows = file.rows(
            QStringLiteral("SELECT value FROM project_metadata WHERE key = 'vis_%1'").arg(pdf_page_id));
        return rows.empty() ? QString() : rows.front().value(QStringLiteral("value")).toString();
    };
    ASSERT_TRUE(wait_for([&] { return stored() == QStringLiteral("0"); }))
        << "stored hidden: " << stored().toStdString();
    back_to_canvas(w, view);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !modes()->is_focus_active(); })) << "focus ended";

    const auto hidden_everywhere = [&](const char* when) {
        SCOPED_TRACE(when);
        CanvasObjectItem* highlight = nullptr;
        ASSERT_TRUE(wait_for([&] { return (highlight = find_object(view, highlight_id)) != nullptr; }));
        EXPECT_TRUE(wait_for([&] { return !find_object(view, highlight_id)->isVisible(); }))
            << "the highlight is off the canvas";
        EXPECT_TRUE(wait_for([&] { return yellow_pixels(settled_courtroom()) == 0; }))
            << "and off the courtroom: " << yellow_pixels(settled_courtroom());
        const QImage shown = settled_courtroom();
        int white = 0;
        for (int y = 0; y < shown.height(); y += 4)
            for (int x = 0; x < shown.width(); x += 4)
                white += qGray(shown.pixel(x, y)) > 245 ? 1 : 0;
        EXPECT_GT(white, 1000) << "the page itself still shows";
    };
    hidden_everywhere("after the switch");

    // Another slide and back.
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(click_tile(w, first_slide));
    ASSERT_TRUE(shown_slide(first_slide, [&] { return find_object(view, highlight_id) != nullptr; }));
    hidden_everywhere("after a slide switch");

    // The case closed and opened again; the courtroom goes up again.
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Oakes Other"), project));
    view = s.view();
    if (!projector()->is_showing()) {
        ASSERT_TRUE(start_show(w, view));
    }
    if (current_slide() != first_slide) {
        ASSERT_TRUE(click_tile(w, first_slide));
        ASSERT_TRUE(shown_slide(first_slide));
    }
    hidden_everywhere("after reopening the case");
}

TEST(CourtroomJourney, EscapeOnTheMainWindowNeverEndsTheShow)
{
    QTemporaryDir files;
    const QString png = make_picture(files.filePath("Exhibit 7.png"));
    ASSERT_FALSE(png.isEmpty());
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Vance v. Orrin")));
    GlobalStageCanvas* view = s.view();
    CaseFile file(s.project());
    const QString picture_id = drop_picture(w, view, file, png, 0.4, 0.4);
    ASSERT_FALSE(picture_id.isEmpty());
    ASSERT_TRUE(start_show(w, view));
    ASSERT_TRUE(courtroom_shows_slide(view)) << "the slide is up in court";

    // The jury's screen still shows the slide a second after the key.
    const auto court_still_shows = [&](const char* when) {
        SCOPED_TRACE(when);
        const bool ended = wait_for(
            [&] {
                return !projector()->is_showing() || !courtroom()->isVisible() ||
                    mean_difference(settled_courtroom(), expected_picture(view)) > 2.0;
            },
            1000);
        EXPECT_FALSE(ended) << "the courtroom went dark: showing " << projector()->is_showing() << ", visible "
                            << courtroom()->isVisible();
        EXPECT_TRUE(courtroom_shows_slide(view));
    };

    // Nothing selected: the keys go where the operator pressed F5.
    EXPECT_EQ(QApplication::activeWindow(), w) << "the keyboard stays with the main window";
    key(w, Qt::Key_Escape);
    court_still_shows("Escape with nothing selected");
    key(w, Qt::Key_Escape);
    court_still_shows("a second Escape with nothing selected");

    // The picture selected: the first Escape lets it go, the next has nothing to do.
    CanvasObjectItem* picture = find_object(view, picture_id);
    ASSERT_NE(picture, nullptr);
    click_at(view->viewport(), view_rect_of(view, picture).center());
    ASSERT_TRUE(wait_for([&] { return picture->isSelected(); }));
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !picture->isSelected(); })) << "Escape let the selection go";
    key(w, Qt::Key_Escape);
    court_still_shows("Escape after the selection was let go");

    // Off and on again with the Projector panel's Live switch.
    auto* live = w->findChild<ToggleSliderSwitch*>(QStringLiteral("projector_live_switch"));
    ASSERT_NE(live, nullptr);
    click(live);
    ASSERT_TRUE(wait_for([&] { return !projector()->is_showing(); }));
    click(live);
    ASSERT_TRUE(wait_for([&] { return projector()->is_showing() && courtroom()->isVisible(); }));
    ASSERT_TRUE(courtroom_shows_slide(view));
    key(w, Qt::Key_Escape);
    court_still_shows("Escape after Live was switched on");

    // Escape on the courtroom window itself ends the show.
    QApplication::setActiveWindow(courtroom());
    courtroom()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(courtroom(), Qt::Key_Escape);
    EXPECT_TRUE(wait_for([&] { return !projector()->is_showing() && !courtroom()->isVisible(); }))
        << "Escape on the courtroom screen takes it down";
}
