// The case document's paths through the real main window: a slide picked on
// the timeline while the courtroom shows reaches the canvas and the
// projector alike.
#include "user_driver.h"

#include "app/app_main_window.h"

#include "core/presentation_projector/frame_fader.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_projector/projector_render.h"
#include "core/presentation_projector/projector_window.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace user;

namespace {

ProjectorManager* projector() { return context().projector_manager; }

// The courtroom's picture once any crossfade has ended.
QImage courtroom_picture()
{
    ProjectorWindow* window = projector() ? projector()->window() : nullptr;
    if (!window)
        return {};
    wait_for([&] { return !window->fader()->is_fading(); });
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What the courtroom should see of the canvas's slide.
QImage expected_picture(GlobalStageCanvas* view)
{
    return projector_render::render_scene_snapshot(view->scene(), view->canvas_rect(), {1920, 1080}, Qt::black)
        .convertToFormat(QImage::Format_RGB32);
}

double mean_difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 255.0;
    double total = 0;
    long samples = 0;
    for (int y = 0; y < a.height(); y += 4)
        for (int x = 0; x < a.width(); x += 4) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            ++samples;
        }
    return total / (3.0 * double(samples));
}

// A flat picture made by ImageMagick.
QString make_png(const QString& path, const char* colour)
{
    QProcess convert;
    convert.start(QStringLiteral("convert"),
                  {QStringLiteral("-size"), QStringLiteral("600x400"), QStringLiteral("xc:%1").arg(colour), path});
    return convert.waitForFinished(30000) && convert.exitCode() == 0 ? path : QString();
}

} // namespace

TEST(DocumentJourney, ASlidePickedOnTheTimelineReachesTheCanvasAndTheCourtroom)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    QTemporaryDir files;
    const QString red = make_png(files.filePath(QStringLiteral("red.png")), "#dd2222");
    const QString blue = make_png(files.filePath(QStringLiteral("blue.png")), "#2233dd");
    ASSERT_FALSE(red.isEmpty() || blue.isEmpty());
    StartedCase started(QStringLiteral("Yarrow v. Zinnia"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString first = current_slide();
    ASSERT_FALSE(drop_picture(w, view, file, red).isEmpty());
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_FALSE(drop_picture(w, view, file, blue).isEmpty());

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([&] { return projector() && projector()->is_showing(); })) << "F5 shows the projector";
    ASSERT_TRUE(wait_for([&] { return mean_difference(courtroom_picture(), expected_picture(view)) < 2.0; }))
        << "the courtroom shows the second slide";
    const QImage before = courtroom_picture();

    ASSERT_TRUE(click_tile(w, first)) << "the first slide's tile is on screen";
    ASSERT_TRUE(shown_slide(first)) << "the canvas shows the slide picked";
    ASSERT_TRUE(wait_for([&] { return mean_difference(courtroom_picture(), expected_picture(view)) < 2.0; }))
        << "the courtroom follows the slide picked";
    EXPECT_GT(mean_difference(courtroom_picture(), before), 10.0) << "and no longer shows the second slide";
}
