// Photos as cameras store them, dropped on the canvas of the real main
// window: a portrait phone photo stored sideways (EXIF Orientation 6) shows
// upright on the slide, in its thumbnail, on the courtroom projector and in
// the printed PDF; TIFF and WebP pictures show; and a picture whose format
// has no reader installed is refused naming that format. The photos are made
// by ImageMagick and exiftool, and ImageMagick's -auto-orient says which way
// up they are.
#include "print_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/presentation_projector/frame_fader.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_projector/projector_window.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLibraryInfo>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace user;

namespace {

// The photo's two colours, as written by test_files::write_oriented_picture.
bool near(QRgb c, int r, int g, int b)
{
    return std::abs(qRed(c) - r) + std::abs(qGreen(c) - g) + std::abs(qBlue(c) - b) < 90;
}
bool photo_blue(QRgb c) { return near(c, 0x20, 0x40, 0xc0); }
bool photo_red(QRgb c) { return near(c, 0xe0, 0x10, 0x10); }

// Which way up a picture of the photo is: its place (the box of its blue and
// red), whether it stands taller than wide, and the corner its red block is in.
struct Upright
{
    bool found = false;
    bool portrait = false;
    bool red_right = false;
    bool red_top = false;
    bool operator==(const Upright&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Upright& u)
{
    if (!u.found)
        return out << "no photo";
    return out << (u.portrait ? "portrait" : "landscape") << ", red " << (u.red_top ? "top" : "bottom") << "-"
               << (u.red_right ? "right" : "left");
}

Upright upright_of(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QRect box;
    double red_x = 0, red_y = 0;
    long reds = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            const bool red = photo_red(c);
            if (!red && !photo_blue(c))
                continue;
            box |= QRect(x, y, 1, 1);
            if (red) {
                red_x += x;
                red_y += y;
                ++reds;
            }
        }
    Upright u;
    // A few stray pixels (an edge, a handle) are no photo.
    if (box.width() < 8 || box.height() < 8 || reds < 16)
        return u;
    u.found = true;
    u.portrait = box.height() > box.width();
    u.red_right = red_x / double(reds) > box.center().x();
    u.red_top = red_y / double(reds) < box.center().y();
    return u;
}

// The photo as the canvas shows it, cut from the viewport at its place.
QImage shown_on_canvas(GlobalStageCanvas* view, const QString& id)
{
    CanvasObjectItem* item = find_object(view, id);
    if (!item)
        return {};
    return view->viewport()->grab(view_rect_of(view, item)).toImage();
}

ProjectorManager* projector() { return context().projector_manager; }

QImage courtroom_picture()
{
    ProjectorWindow* window = projector() ? projector()->window() : nullptr;
    if (!window)
        return {};
    wait_for([&] { return !window->fader()->is_fading(); });
    return window->grab().toImage();
}

// The first page of a PDF as poppler renders it, an independent reader.
QImage pdf_page(const QString& pdf)
{
    const QString out = pdf + QStringLiteral(".page");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
             out});
    p.waitForFinished(60000);
    return QImage(out + QStringLiteral(".png"));
}

QString dropped(const StartedCase& started, const QString& photo)
{
    return drop_picture(started.w, started.view, started.file, photo);
}

} // namespace

TEST(PhotoJourney, APortraitPhotoStoredSidewaysShowsUprightOnSlideThumbnailProjectorAndPaper)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    StartedCase started(QStringLiteral("Alder v. Birch"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QTemporaryDir desk;
    // Held upright, stored lying on its side as a phone stores it.
    const QString photo = test_files::write_oriented_picture(desk.filePath(QStringLiteral("IMG_0412.jpg")), 6,
                                                             QSize(600, 400));
    ASSERT_FALSE(photo.isEmpty());
    const Upright want = upright_of(test_files::auto_oriented(photo, 6, QSize(600, 400)));
    ASSERT_EQ(want, (Upright{true, true, true, true})) << "ImageMagick stands it up, its red corner top right";

    const QString slide = current_slide();
    const QString id = dropped(started, photo);
    ASSERT_FALSE(id.isEmpty()) << "the photo is placed and stored";
    EXPECT_EQ(upright_of(shown_on_canvas(view, id)), want) << "on the slide";
    EXPECT_TRUE(wait_for([&] { return upright_of(file.thumbnail(slide)) == want; }))
        << "in the slide's stored thumbnail: " << upright_of(file.thumbnail(slide));

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([&] { return projector() && projector()->is_showing(); })) << "F5 shows the projector";
    ASSERT_TRUE(wait_for([&] { return projector()->window() && projector()->window()->isVisible(); }));
    EXPECT_TRUE(wait_for([&] { return upright_of(courtroom_picture()) == want; }))
        << "on the courtroom screen: " << upright_of(courtroom_picture());
    QTest::keyClick(projector()->window(), Qt::Key_Escape);
    ASSERT_FALSE(projector()->is_showing());

    QAbstractButton* print = button(w, QStringLiteral("Print what is on the canvas"));
    ASSERT_NE(print, nullptr);
    click(print);
    PrintPanel* panel = nullptr;
    ASSERT_TRUE(wait_for([&] { return (panel = visible_print_panel(w)) != nullptr; })) << "the Print tab shows";
    ASSERT_TRUE(pick_entry(panel->destination_picker(), QStringLiteral("Print to PDF")));
    const QDir exports(QDir(QFileInfo(project).absolutePath()).filePath(QStringLiteral("Exports")));
    QAbstractButton* go = button(panel, QStringLiteral("Print"));
    ASSERT_NE(go, nullptr);
    click(go);
    ASSERT_TRUE(wait_for([&] { return printed_pdfs(exports).size() == 1; })) << "one PDF in Exports";
    EXPECT_EQ(upright_of(pdf_page(exports.filePath(printed_pdfs(exports).first()))), want) << "on paper";
}

TEST(PhotoJourney, TiffAndWebpPicturesDroppedOnTheCanvasShowTurnedAsTagged)
{
    StartedCase started(QStringLiteral("Cedar v. Dunmore"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QTemporaryDir desk;
    const struct
    {
        const char* name;
        int orientation;
    } photos[] = {{"scan.tif", 8}, {"web.webp", 3}, {"upright.webp", 1}};
    for (const auto& p : photos) {
        SCOPED_TRACE(p.name);
        const QString photo = test_files::write_oriented_picture(desk.filePath(QString::fromLatin1(p.name)),
                                                                 p.orientation, {360, 240});
        ASSERT_FALSE(photo.isEmpty());
        const Upright want = upright_of(test_files::auto_oriented(photo, p.orientation, {360, 240}));
        ASSERT_TRUE(want.found);
        ASSERT_FALSE(add_slide(w, file).isEmpty());
        const QString id = dropped(started, photo);
        ASSERT_FALSE(id.isEmpty()) << "the picture is placed and stored";
        EXPECT_EQ(upright_of(shown_on_canvas(view, id)), want);
    }
}

namespace {

// The start's check logs from a worker thread.
QMutex logged_lock;
QStringList logged;
void keep_line(const QByteArray& line)
{
    QMutexLocker hold(&logged_lock);
    logged << QString::fromUtf8(line);
}
int logged_with(const QString& text)
{
    QMutexLocker hold(&logged_lock);
    return int(logged.filter(text).size());
}

// Qt's plug-ins as installed, less the WebP reader: a machine whose image
// format plug-ins lack it. Takes effect before the first picture is read.
bool without_webp_reader(const QString& folder)
{
    const QDir installed(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    const QDir mine(folder);
    for (const QString& group : installed.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (group != QLatin1String("imageformats")) {
            QFile::link(installed.filePath(group), mine.filePath(group));
            continue;
        }
        mine.mkdir(group);
        const QDir formats(installed.filePath(group));
        for (const QString& plugin : formats.entryList(QDir::Files))
            if (!plugin.contains(QLatin1String("webp")))
                QFile::link(formats.filePath(plugin), QDir(mine.filePath(group)).filePath(plugin));
    }
    QCoreApplication::setLibraryPaths({folder});
    return !QImageReader::supportedImageFormats().contains("webp") &&
        QImageReader::supportedImageFormats().contains("jpeg");
}

} // namespace

TEST(PhotoJourney, WithoutAWebpReaderTheStartSaysSoAndADroppedWebpIsRefusedNamingIt)
{
    QTemporaryDir plugins;
    ASSERT_TRUE(without_webp_reader(plugins.path())) << "this run reads no WebP";
    set_log_sink_for_tests(&keep_line);
    StartedCase started(QStringLiteral("Elm v. Fir"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    EXPECT_TRUE(wait_for([] { return logged_with(QStringLiteral("no reader for .webp pictures is installed")) == 1; }))
        << "the start names the missing reader";

    QTemporaryDir desk;
    const QString webp = test_files::write_oriented_picture(desk.filePath(QStringLiteral("web.webp")), 1);
    ASSERT_FALSE(webp.isEmpty());
    const int objects = file.count(QStringLiteral("canvas_objects"));
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, view->viewport()->rect().center()), {webp}));
    EXPECT_TRUE(wait_for([] {
        return notice_shown(
            QStringLiteral("The .webp picture cannot be shown: no reader for .webp pictures is installed"));
    })) << "the notice says which format and why";
    EXPECT_FALSE(notice_shown(QStringLiteral("Unsupported file type")));
    EXPECT_EQ(file.count(QStringLiteral("canvas_objects")), objects) << "nothing placed";

    // Other pictures still read.
    const QString jpeg = test_files::write_oriented_picture(desk.filePath(QStringLiteral("phone.jpg")), 6);
    EXPECT_FALSE(dropped(started, jpeg).isEmpty());
    set_log_sink_for_tests(nullptr);
}
