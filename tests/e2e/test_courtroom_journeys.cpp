// What a trial team meets on the courtroom screen, through the real main
// window over two offscreen screens: a playing video moves there, every
// change to the live slide reaches it, a crossfade never dims what the old
// and new pictures share, and a page's annotations switched off stay off.
#include "flag_journey_support.h"
#include "focus_journey_support.h"
#include "courtroom_picture_support.h"
#include "ribbon_journey_support.h"
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/flag_timeline/flag_item.h"
#include "core/modes/mode_manager.h"
#include "core/image_tools/text_box_item.h"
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
#include "ui/panels/focus_bars/focus_navigators.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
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

namespace {

// How many pixels (every second one each way) of two pictures of one size
// differ clearly in some channel; all of them when the sizes differ.
int changed_pixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return a.width() * a.height() + 1;
    int changed = 0;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 48 || std::abs(qGreen(p) - qGreen(q)) > 48 ||
                std::abs(qBlue(p) - qBlue(q)) > 48)
                ++changed;
        }
    return changed;
}

// Watches the courtroom every 50 ms while the user holds still for
// `hold_ms`, and counts the frames that are not `committed`.
struct CourtroomWatch
{
    QImage committed;
    int frames = 0;
    int off = 0;
    int worst = 0;

    void watch(int hold_ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < hold_ms) {
            QTest::qWait(50);
            const int changed = changed_pixels(grab_courtroom(), committed);
            ++frames;
            worst = std::max(worst, changed);
            if (changed > 20)
                ++off;
        }
    }

    // The courtroom shows the slide as the canvas has it, changed from
    // the picture before the work.
    bool finished_shows(GlobalStageCanvas* view) const
    {
        return wait_for([&] {
            const QImage court = settled_courtroom();
            return changed_pixels(court, committed) > 20 && mean_difference(court, expected_picture(view)) < 2.0;
        });
    }
};

// A press, moves halfway, a hold, moves the rest of the way, a hold, and
// the release: the user dragging slowly, watched all the while.
void slow_drag(GlobalStageCanvas* view, QPoint from, QPoint to, CourtroomWatch& watch, int hold_ms = 1500)
{
    QWidget* port = view->viewport();
    QTest::mouseMove(port, from);
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, from);
    auto move_to = [&](int step) {
        const QPoint p = from + (to - from) * step / 8;
        QMouseEvent move(QEvent::MouseMove, p, port->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &move);
    };
    for (int i = 1; i <= 4; ++i)
        move_to(i);
    watch.watch(hold_ms);
    for (int i = 5; i <= 8; ++i)
        move_to(i);
    watch.watch(hold_ms);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, to);
}

// The page's "Annotations" switch in its focus bar, turned off, and focus left.
void switch_page_annotations_off(AppMainWindow* w, GlobalStageCanvas* view, SelectablePDFItem* page,
                                 const CaseFile& file)
{
    // The switch is there once the page has an annotation.
    const QString below = QStringLiteral("parent_id = '%1'").arg(page->object_id());
    view->centerOn(page);
    ASSERT_TRUE(drag_highlight_on(w, view, page));
    ASSERT_TRUE(wait_for([&] { return file.objects(below).size() == 1; })) << "a first highlight";
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(double_click_into_focus(view, page)) << "focus on the page";
    PDFFocusModeBar* bar = focus_manager()->pdf_bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(wait_for([&] { return bar->annotations_switch->isEnabled() && bar->annotations_switch->isChecked(); }));
    click(bar->annotations_switch);
    ASSERT_TRUE(wait_for([&] {
        return file.count(QStringLiteral("project_metadata"),
                          QStringLiteral("key = 'vis_%1' AND value = '0'").arg(page->pdf_page_id())) == 1;
    })) << "stored hidden";
    back_to_canvas(w, view);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !modes()->is_focus_active(); })) << "focus ended";
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if (c->parent_object_id() == page->object_id() && c->isVisible())
                return false;
        return true;
    })) << "the highlight is off the canvas";
}

} // namespace

// With the show live, a rectangle dragged out slowly, a highlight drawn on a
// page whose annotations are switched off and words typed with pauses: the
// courtroom, grabbed every 50 ms, never shows the work while it is made;
// once each is finished the courtroom shows it.
TEST(CourtroomJourney, HalfMadeWorkNeverReachesTheCourtroom)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 9.pdf"), 1);
    StartedCase started(QStringLiteral("Larch v. Whitby"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    switch_page_annotations_off(w, view, page, file);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_TRUE(start_show(w, view));
    back_to_canvas(w, view);
    ASSERT_TRUE(courtroom_shows_slide(view)) << "the page is in court";
    ASSERT_EQ(yellow_pixels(settled_courtroom()), 0) << "without its switched-off highlight";

    // A rectangle dragged out with the Shape tool, held twice on the way.
    CourtroomWatch watch{settled_courtroom()};
    click(button_under_caption(w, QStringLiteral("Shape")));
    // On the slide, right of the page.
    const QRect page_on_screen = view_rect_of(view, page);
    const QRect slide_on_screen = view->mapFromScene(view->canvas_rect()).boundingRect();
    const int room = slide_on_screen.right() - page_on_screen.right();
    ASSERT_GT(room, 140) << "room beside the page";
    const QPoint corner(page_on_screen.right() + (room - 100) / 2,
                        slide_on_screen.top() + slide_on_screen.height() / 5);
    const int objects_before = int(file.objects().size());
    slow_drag(view, corner, corner + QPoint(100, 90), watch);
    EXPECT_EQ(watch.off, 0) << watch.off << " of " << watch.frames
                            << " frames showed the rectangle being dragged out (worst " << watch.worst << " pixels)";
    ASSERT_TRUE(wait_for([&] { return int(file.objects().size()) == objects_before + 1; }))
        << "the rectangle is stored";
    EXPECT_TRUE(watch.finished_shows(view)) << "the finished rectangle reaches the court";

    // A highlight drawn on the page whose annotations are off.
    back_to_canvas(w, view);
    key(w, Qt::Key_Escape);
    watch = CourtroomWatch{settled_courtroom()};
    const int yellow_before = yellow_pixels(watch.committed);
    click(button_under_caption(w, QStringLiteral("Highlight")));
    const QRect on_page = view_rect_of(view, page);
    const QPoint start = on_page.topLeft() + QPoint(on_page.width() / 5, on_page.height() / 2);
    const int page_children = int(file.objects(QStringLiteral("parent_id = '%1'").arg(page->object_id())).size());
    slow_drag(view, start, start + QPoint(on_page.width() / 3, on_page.height() / 8), watch);
    EXPECT_EQ(watch.off, 0) << watch.off << " of " << watch.frames
                            << " frames showed the highlight being drawn on a page whose annotations are off (worst "
                            << watch.worst << " pixels)";
    ASSERT_TRUE(wait_for([&] {
        return int(file.objects(QStringLiteral("parent_id = '%1'").arg(page->object_id())).size()) > page_children;
    })) << "the highlight is stored";
    // Drawing on the page turned its annotations on for good: the finished
    // highlight, and the one the switch had hidden, reach the court.
    EXPECT_EQ(file.count(QStringLiteral("project_metadata"),
                         QStringLiteral("key = 'vis_%1' AND value = '0'").arg(page->pdf_page_id())),
              0);
    EXPECT_TRUE(watch.finished_shows(view)) << "the finished highlight reaches the court";
    EXPECT_GT(yellow_pixels(settled_courtroom()), yellow_before + 100);

    // Words typed into a new text box, with a pause mid-word.
    back_to_canvas(w, view);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    ASSERT_TRUE(courtroom_shows_slide(view));
    watch = CourtroomWatch{settled_courtroom()};
    click(button_under_caption(w, QStringLiteral("Text")));
    click_at(view->viewport(), QPoint(corner.x() + 10, slide_on_screen.top() + slide_on_screen.height() * 3 / 5));
    auto boxes = [&] { return file.objects(QStringLiteral("object_type = 'Text Box'")); };
    ASSERT_TRUE(wait_for([&] { return boxes().size() == 1; }));
    auto* box = qobject_cast<TextBoxItem*>(find_object(view, boxes().front().value("object_id").toString()));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(wait_for([&] { return box->is_editing(); }));
    for (const QString& part : {QStringLiteral("Gate "), QStringLiteral("lo"), QStringLiteral("g HMW")}) {
        for (const QChar c : part) {
            QTest::keyClick(view->viewport(), c.toLatin1());
            watch.watch(120);
        }
        watch.watch(1500);
    }
    EXPECT_EQ(watch.off, 0) << watch.off << " of " << watch.frames << " frames showed words being typed (worst "
                            << watch.worst << " pixels)";
    key(w, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return !box->is_editing(); }));
    EXPECT_TRUE(watch.finished_shows(view)) << "the finished words reach the court";

    // A path clicked out point by point, a pause after each point: the
    // court waits until Escape finishes it.
    back_to_canvas(w, view);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    ASSERT_TRUE(courtroom_shows_slide(view));
    watch = CourtroomWatch{settled_courtroom()};
    click(button_under_caption(w, QStringLiteral("Pen")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("pen"); }));
    const QPoint first(corner.x(), slide_on_screen.top() + slide_on_screen.height() * 4 / 5);
    for (const QPoint step : {QPoint(0, 0), QPoint(60, -30), QPoint(100, 20)}) {
        click_at(view->viewport(), first + step);
        watch.watch(800);
    }
    EXPECT_EQ(watch.off, 0) << watch.off << " of " << watch.frames
                            << " frames showed the path being clicked out (worst " << watch.worst << " pixels)";
    QTest::keyClick(view->viewport(), Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); })) << "Escape finishes the path";
    EXPECT_TRUE(watch.finished_shows(view)) << "the finished path reaches the court";
}

namespace {

// An exhibit whose pages are filled with one colour.
QString write_coloured_pdf(const QString& path, const QColor& colour, int pages = 1)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    if (!painter.isActive())
        return {};
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.fillRect(QRect(QPoint(0, 0), QSize(writer.width(), writer.height())), colour);
    }
    painter.end();
    return QFileInfo::exists(path) ? path : QString();
}

// The PDF dropped at `fx` of the view's width; its page once rendered.
SelectablePDFItem* drop_pdf_at(AppMainWindow* w, GlobalStageCanvas* view, const QString& pdf, double fx)
{
    const QRect port = view->viewport()->rect();
    if (!drop_files(w, view->viewport()->mapTo(w, QPoint(int(port.width() * fx), port.height() / 2)), {pdf}))
        return nullptr;
    SelectablePDFItem* page = nullptr;
    wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if (auto* p = qobject_cast<SelectablePDFItem*>(c); p && p->rect().width() > 1 && !p->is_dormant() &&
                QFileInfo(p->file_path()).fileName() == QFileInfo(pdf).fileName())
                page = p;
        return page != nullptr;
    });
    return page;
}

int count_pixels(const QImage& image, bool (*is)(QRgb))
{
    int found = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            found += is(image.pixel(x, y)) ? 1 : 0;
    return found;
}

QImage thumbnail_of(AppMainWindow* w, const QString& slide)
{
    PresentationSlideWidget* tile = tile_of(w, slide);
    return tile && tile->thumbnail_label ? tile->thumbnail_label->pixmap().toImage() : QImage();
}

} // namespace

// Two exhibits on the live slide and focus opened on one of them: the other
// exhibit stays on the courtroom screen and in the slide's thumbnail, in
// focus and after it.
TEST(CourtroomJourney, FocusOnOneExhibitKeepsTheOtherOnTheCourtroomAndInTheThumbnail)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    QTemporaryDir files;
    const QString red = write_coloured_pdf(files.filePath("Exhibit 1.pdf"), QColor(220, 30, 30), 2);
    const QString blue = write_coloured_pdf(files.filePath("Exhibit 2.pdf"), QColor(30, 60, 230));
    ASSERT_FALSE(red.isEmpty() || blue.isEmpty());
    StartedCase started(QStringLiteral("Hawthorn v. Ide"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    SelectablePDFItem* first = drop_pdf_at(w, view, red, 0.3);
    ASSERT_NE(first, nullptr);
    SelectablePDFItem* second = drop_pdf_at(w, view, blue, 0.7);
    ASSERT_NE(second, nullptr);
    const QString slide = current_slide();
    ASSERT_TRUE(start_show(w, view));
    back_to_canvas(w, view);
    ASSERT_TRUE(courtroom_shows_slide(view));
    const int court_blue = count_pixels(settled_courtroom(), bluish);
    ASSERT_GT(court_blue, 10000) << "the second exhibit is in court";
    ASSERT_GT(count_pixels(settled_courtroom(), reddish), 10000) << "and the first";
    int tile_blue = 0;
    ASSERT_TRUE(wait_for([&] {
        const QImage tile = thumbnail_of(w, slide);
        tile_blue = count_pixels(tile, bluish);
        return tile_blue > 100 && count_pixels(tile, reddish) > 100;
    })) << "both exhibits are in the thumbnail";

    // Focus on the first exhibit, watched every 50 ms for two seconds, then
    // for three more after stepping to its second page in the focus bar.
    ASSERT_TRUE(double_click_into_focus(view, first));
    int frames = 0;
    int court_lost = 0;
    int tile_lost = 0;
    auto watch = [&](int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            QTest::qWait(50);
            ++frames;
            court_lost += count_pixels(grab_courtroom(), bluish) < court_blue * 9 / 10 ? 1 : 0;
            tile_lost += count_pixels(thumbnail_of(w, slide), bluish) < tile_blue * 9 / 10 ? 1 : 0;
        }
    };
    watch(2000);
    // The page stepper the focus shows (the bar's, or its copy on the ribbon).
    QPushButton* next = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->isVisible() && b->isEnabled() && b->text() == QStringLiteral(">") &&
                !qobject_cast<FocusDocumentNavigator*>(b->parentWidget()))
                next = b;
        return next != nullptr;
    })) << "a next-page button shows";
    click(next);
    ASSERT_TRUE(wait_for([&] { return first->pdf_page_num() == 1; })) << "the second page is in focus";
    watch(3000);
    EXPECT_TRUE(modes()->is_focus_active()) << "still in focus";
    EXPECT_EQ(court_lost, 0) << "in " << court_lost << " of " << frames
                             << " frames the other exhibit was off the courtroom screen";
    EXPECT_EQ(tile_lost, 0) << "in " << tile_lost << " of " << frames << " frames it was out of the thumbnail";
    const auto both_in_court = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(wait_for([&] { return count_pixels(settled_courtroom(), bluish) > court_blue * 9 / 10; }))
            << "the other exhibit stays in court: " << count_pixels(settled_courtroom(), bluish) << " of "
            << court_blue;
        EXPECT_GT(count_pixels(settled_courtroom(), reddish), 10000) << "and the focused one shows";
    };
    both_in_court("in focus");

    back_to_canvas(w, view);
    key(w, Qt::Key_Escape);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !modes()->is_focus_active(); })) << "focus ended";
    both_in_court("after focus");
    EXPECT_TRUE(wait_for([&] { return count_pixels(thumbnail_of(w, slide), bluish) > tile_blue * 9 / 10; }))
        << "and in the thumbnail";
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

namespace {

// Pixels where any channel differs by more than a faint antialiasing step.
int differing_pixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int found = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 40 || std::abs(qGreen(p) - qGreen(q)) > 40 ||
                std::abs(qBlue(p) - qBlue(q)) > 40)
                ++found;
        }
    return found;
}

} // namespace

// Whatever the operator selects on the live slide (a shape, a picture, a
// text box, a flag timeline, one of its flags, a row of a flag opened for
// editing), the courtroom's next picture is the slide as committed: no
// frame, handle or outline of editing, and the timeline editor hides
// nothing of the slide there.
TEST(CourtroomJourney, WhatTheOperatorSelectsNeverShowsInTheCourtroom)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    StartedCase started(QStringLiteral("Quarry v. Holt"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QRect slide_on_screen = view->mapFromScene(view->canvas_rect()).boundingRect();
    const QPoint right_part = slide_on_screen.topLeft() +
        QPoint(slide_on_screen.width() * 4 / 5, slide_on_screen.height() / 4);
    const QString line_id = draw_timeline(w, view, file);
    ASSERT_FALSE(line_id.isEmpty());
    FlagTimelineItem* line = timeline_on(view, line_id);
    ASSERT_TRUE(line);
    ASSERT_TRUE(wait_for([&] { return !line->flags().isEmpty(); }));
    FlagItem* flag = line->flags().front();
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("shape"); }));
    drag_on_view(view, right_part, right_part + QPoint(slide_on_screen.width() / 10, slide_on_screen.height() / 6));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size() == 1; }));
    const QString rect_id =
        file.objects(QStringLiteral("object_type = 'Rectangle'")).front().value("object_id").toString();
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));

    // A picture dropped in the middle, right of the timeline.
    QTemporaryDir files;
    const QString png = make_picture(files.filePath("Exhibit 31.png"));
    ASSERT_FALSE(png.isEmpty());
    ASSERT_TRUE(drop_on_canvas(w, view, {png}));
    auto images = [&] { return file.objects(QStringLiteral("object_type = 'Image'")); };
    ASSERT_TRUE(wait_for([&] { return images().size() == 1; }));
    const QString image_id = images().front().value("object_id").toString();
    // A text box under the timeline, its words entered.
    click(button_under_caption(w, QStringLiteral("Text")));
    click_at(view->viewport(),
             slide_on_screen.topLeft() + QPoint(slide_on_screen.width() / 8, slide_on_screen.height() * 4 / 5));
    auto boxes = [&] { return file.objects(QStringLiteral("object_type = 'Text Box'")); };
    ASSERT_TRUE(wait_for([&] { return boxes().size() == 1; }));
    auto* box = qobject_cast<TextBoxItem*>(find_object(view, boxes().front().value("object_id").toString()));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(wait_for([&] { return box->is_editing(); }));
    for (const QChar c : QStringLiteral("Gate log"))
        QTest::keyClick(view->viewport(), c.toLatin1());
    key(w, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return !box->is_editing(); }));
    const QString box_id = box->object_id();
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));

    ASSERT_TRUE(start_show(w, view));
    back_to_canvas(w, view);
    // Nothing selected: a click on the empty slide below both.
    const QPoint empty_spot(slide_on_screen.right() - 20, slide_on_screen.bottom() - 20);
    // Freeze and thaw: the courtroom takes a fresh picture of the slide now.
    const auto fresh_courtroom = [&] {
        QSignalSpy shown(projector(), &ProjectorManager::frame_changed);
        click(w->findChild<ToggleSliderSwitch*>(QStringLiteral("projector_freeze_switch")));
        EXPECT_TRUE(wait_for([] { return projector()->is_frozen(); }));
        click(w->findChild<ToggleSliderSwitch*>(QStringLiteral("projector_freeze_switch")));
        EXPECT_TRUE(wait_for([&] { return !projector()->is_frozen() && !shown.isEmpty(); }));
        back_to_canvas(w, view);
        return settled_courtroom();
    };
    click_at(view->viewport(), empty_spot);
    ASSERT_TRUE(wait_for([] { return selected_ids().isEmpty(); }));
    const QImage committed = fresh_courtroom();
    ASSERT_FALSE(committed.isNull());

    const auto timeline_inside = [&] {
        return view->mapFromScene(line->mapToScene(QPointF(line->frame().width() * 0.85, 30)));
    };
    const auto flag_centre = [&] { return view->mapFromScene(flag->sceneBoundingRect().center()); };
    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::function<bool()> done;
    };
    const std::vector<Step> steps{
        {"a selected rectangle",
         [&] { click_at(view->viewport(), view_rect_of(view, find_object(view, rect_id)).center()); },
         [&] { return selected_ids() == QStringList{rect_id}; }},
        {"a selected picture",
         [&] { click_at(view->viewport(), view_rect_of(view, find_object(view, image_id)).center()); },
         [&] { return selected_ids() == QStringList{image_id}; }},
        {"a selected text box",
         [&] { click_at(view->viewport(), view_rect_of(view, find_object(view, box_id)).center()); },
         [&] { return selected_ids() == QStringList{box_id}; }},
        {"a selected flag timeline", [&] { click_at(view->viewport(), timeline_inside()); },
         [&] { return selected_ids() == QStringList{line_id}; }},
        {"a selected flag", [&] { click_at(view->viewport(), flag_centre()); },
         [&] { return selected_ids() == QStringList{flag->object_id()}; }},
        {"a flag's row opened in the timeline's editor",
         [&] {
             double_click_timeline(view, line);
             wait_for([&] { return context().mode_manager->focused_item() == line; });
             QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, flag_centre());
         },
         [&] { return flag->selected_part().has_value(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_TRUE(wait_for(step.done));
        const QImage shown = fresh_courtroom();
        EXPECT_EQ(differing_pixels(shown, committed), 0) << step.what << " shows in the courtroom";
    }
    // Escape closes the row, a second one the editor: the court never saw it.
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !flag->selected_part().has_value(); }));
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return context().mode_manager->focused_item() == nullptr; }));
    EXPECT_EQ(differing_pixels(settled_courtroom(), committed), 0) << "after the editor";
    EXPECT_EQ(differing_pixels(fresh_courtroom(), committed), 0) << "a fresh picture after the editor";
}
