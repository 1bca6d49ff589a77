// Evidence videos as they come off phones and disc recorders: a phone's
// video stored sideways with a turn to apply shows upright on the canvas,
// and an MPEG transport stream sought on the editor's ruler shows the frame
// ffprobe places at each time, its very first frame at the start.
#include "video_journey_support.h"

#include "numbered_video.h"
#include "ui/panels/video_editor/panner_strip.h"

#include <QFileInfo>
#include <QGraphicsVideoItem>
#include <QImage>

#include <gtest/gtest.h>

using namespace video_journey;

namespace {

// The video's place on screen, as the user sees it.
QImage shown_picture(GlobalStageCanvas* view, const VideoControllerItem* video)
{
    const QRect shown = view_rect_of(view, video).intersected(view->viewport()->rect());
    if (shown.width() < 16 || shown.height() < 16)
        return {};
    return view->viewport()->grab(shown).toImage();
}

// Where a picture of `size` shows inside `image`, fitted whole and centred.
QRectF fitted_in(const QImage& image, QSize size)
{
    const QSizeF fit = QSizeF(size).scaled(QSizeF(image.size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((image.width() - fit.width()) / 2, (image.height() - fit.height()) / 2), fit);
}

QRgb at(const QImage& image, const QRectF& area, double fx, double fy)
{
    return image.pixel(QPointF(area.left() + fx * area.width(), area.top() + fy * area.height()).toPoint());
}

enum class Hue { Red, Blue, Other };

Hue hue_of(QRgb c)
{
    if (reddish(c))
        return Hue::Red;
    if (bluish(c))
        return Hue::Blue;
    return Hue::Other;
}

// Shows the picture upright: the top and the bottom of `want` (ffmpeg's own
// turned frame) where they are in it, and nothing of the picture beside it.
bool shows_upright(const QImage& screen, const QImage& want)
{
    if (screen.isNull())
        return false;
    const QRectF picture = fitted_in(screen, want.size());
    const QRectF whole(QPointF(0, 0), QSizeF(want.size()));
    return hue_of(at(screen, picture, 0.5, 0.15)) == hue_of(at(want, whole, 0.5, 0.15)) &&
        hue_of(at(screen, picture, 0.5, 0.85)) == hue_of(at(want, whole, 0.5, 0.85)) &&
        hue_of(at(screen, QRectF(screen.rect()), 0.06, 0.5)) == Hue::Other;
}

// The stored copy of the dropped file, once it is in the case's Videos folder.
QString stored_copy(const CaseFile& file, const QString& project, const VideoControllerItem* video)
{
    const std::optional<QVariantMap> row = file.object(video->object_id());
    if (!row)
        return {};
    const QString copy = section_of(*row, "video").value("video_path").toString();
    const QString videos = QFileInfo(QFileInfo(project).absolutePath() + "/Videos").absoluteFilePath();
    return QFileInfo(copy).absolutePath() == videos && QFileInfo(copy).isFile() ? copy : QString();
}

} // namespace

// A phone's video, stored landscape with a quarter turn to apply (red on the
// left, blue on the right as stored), dropped on the canvas: its first frame
// and, once clicked, its live frames show it upright as ffmpeg turns it, and
// the case keeps the file's own bytes.
TEST(Video4Journey, APhonesTurnedVideoShowsUprightOnTheCanvas)
{
    Dropped d;
    const QString stored = d.files.filePath("stored.mp4");
    ASSERT_TRUE(numbered_video::ffmpeg({"-f", "lavfi", "-i",
                                        "color=c=blue:s=320x180:r=25:d=3,drawbox=x=0:y=0:w=160:h=180:color=red:t=fill",
                                        "-f", "lavfi", "-i", "sine=f=440:d=3", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                        "-c:a", "aac", "-shortest", stored}));
    const QString phone = d.files.filePath("IMG_0412.mp4");
    ASSERT_TRUE(numbered_video::ffmpeg({"-i", stored, "-c", "copy", "-metadata:s:v:0", "rotate=90", phone}));
    const QString png = d.files.filePath("ffmpeg.png");
    ASSERT_TRUE(numbered_video::ffmpeg({"-i", phone, "-frames:v", "1", png}));
    const QImage want(png);
    ASSERT_EQ(want.size(), QSize(180, 320)) << "ffmpeg shows it portrait";
    ASSERT_NE(hue_of(want.pixel(90, 40)), hue_of(want.pixel(90, 280))) << "top and bottom tell the turn";

    ASSERT_TRUE(drop_video_file(d, phone));
    GlobalStageCanvas* view = d.session->view();
    view->centerOn(d.video);
    EXPECT_TRUE(wait_for([&] { return shows_upright(shown_picture(view, video_on(view)), want); }, 20000))
        << "the dropped video's first frame shows upright";

    ASSERT_NE(click_video(d), nullptr);
    ASSERT_TRUE(wait_for([&] { return d.video->live_surface()->isVisible(); }));
    EXPECT_TRUE(wait_for([&] { return shows_upright(shown_picture(view, d.video), want); }, 20000))
        << "its live frames show upright";

    CaseFile file(d.project);
    QString copy;
    ASSERT_TRUE(wait_for([&] { return !(copy = stored_copy(file, d.project, d.video)).isEmpty(); }, 20000));
    EXPECT_EQ(sha256_of(copy), sha256_of(phone)) << "the turn is shown, never written into the evidence";
    EXPECT_EQ(file.count("video_sources", QStringLiteral("source_id = '%1'").arg(d.source)), 1);
}

// A camcorder's MPEG-2 transport stream, each frame showing its number:
// clicked on the editor's ruler in its last 0.3 s, at its last frame, in the
// middle and at its start, the canvas shows the frame ffprobe places at each
// time, and frame 0 at the start.
TEST(Video4Journey, ATransportStreamSoughtOnTheRulerShowsItsFramesAndFrameZeroAtTheStart)
{
    Dropped d;
    // A camcorder's name for it (the program files no bare ".ts" as a video).
    const QString ts = d.files.filePath("interview room 2.m2ts");
    ASSERT_TRUE(numbered_video::ffmpeg({"-f", "lavfi", "-i", numbered_video::source(4, "320x180"), "-f", "lavfi", "-i",
                                        "sine=f=440:d=4", "-c:v", "mpeg2video", "-g", "12", "-c:a", "mp2", "-f",
                                        "mpegts", "-mpegts_m2ts_mode", "1", ts}));
    const double start = numbered_video::probe_value(ts, "format=start_time").toDouble();
    const QList<double> times = numbered_video::frame_times(ts);
    ASSERT_EQ(times.size(), 100);

    ASSERT_TRUE(drop_video_file(d, ts));
    GlobalStageCanvas* view = d.session->view();
    VideoPage* page = click_video(d);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(wait_for([&] { return d.video->live_surface()->isVisible(); }));
    RulerScrubber* ruler = page->timeline()->ruler;
    ASSERT_TRUE(wait_for([&] { return ruler->x_to_ms(ruler->width()) > 3000; }, 20000)) << "the ruler has the length";
    const auto shown_number = [&] { return numbered_video::frame_number(shown_picture(view, d.video)); };
    EXPECT_TRUE(wait_for([&] { return shown_number() == 0; }, 20000)) << "bound, it shows its first frame";

    const qint64 end = qint64((times.back() - start) * 1000.0);
    PannerStrip* navigator = page->timeline()->navigator;
    ASSERT_NE(navigator, nullptr);
    for (const qint64 target : {end - 300, end - 20, qint64(2000), qint64(0)}) {
        // The ruler shows part of the clip: a click on the navigator brings
        // the time into view first.
        const int along = int(double(navigator->width() - 1) * double(target) / double(end + 40));
        QTest::mouseClick(navigator, Qt::LeftButton, Qt::NoModifier, QPoint(along, navigator->height() / 2));
        const int x = ruler->ms_to_x(target);
        const qint64 asked = ruler->x_to_ms(x);
        ASSERT_NEAR(double(asked), double(target), 50.0) << "the ruler shows " << target << " ms";
        const int want = numbered_video::frame_at(times, start, asked);
        QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(x, ruler->height() / 2));
        EXPECT_TRUE(wait_for([&] { return shown_number() == want; }, 20000))
            << "clicked at " << asked << " ms: frame " << want << " wanted, " << shown_number() << " shown";
    }
    EXPECT_EQ(shown_number(), 0) << "the start shows frame 0";

    CaseFile file(d.project);
    QString copy;
    ASSERT_TRUE(wait_for([&] { return !(copy = stored_copy(file, d.project, d.video)).isEmpty(); }, 20000));
    EXPECT_EQ(sha256_of(copy), sha256_of(ts));
}
