/*
 * Exercises VideoControllerItem and VideoOverlayBridge without playing a video: frames are pushed
 * into the sink by hand and playhead times are passed in as plain milliseconds. Overlay rows go in
 * as maps of start_ms, end_ms and ref, the readable ones become child graphics items, and a later
 * time call shows or hides them. The bridge tests add the steps before that: from the registered
 * videos to their source ids, and from a source id to its rows through a callback. Each test
 * publishes its own registry in the shared context before it makes an item, and that registry must
 * outlive the items.
 */
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_memory_manager.h"
#include "core/video/video_overlay_bridge.h"
#include "wait.h"

#include <QFile>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsVideoItem>
#include <QImage>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <gtest/gtest.h>

namespace {

// The registry the items register with, published as the window does.
struct ShellRegistry
{
    // Tests declare the ShellRegistry first, so it is destroyed last: items and scenes declared
    // after it go away while context().matrix still points at a live registry.
    MatrixSlideObjects registry;
    ShellRegistry() { context().matrix = &registry; }
    // The context outlives the test, so the pointer is cleared here; otherwise the next reader
    // would follow it into a destroyed registry.
    ~ShellRegistry() { context().matrix = nullptr; }
};

// QImage::save picks the format from the suffix, so the path has to end in a picture suffix when
// it is written. The path comes back so that the call can stand where a ref is wanted.
QString write_picture(const QString& path)
{
    QImage image(64, 36, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    image.save(path);
    return path;
}

// Times are in milliseconds. An empty ref is allowed and makes a row the item has to skip.
QVariantMap overlay(qint64 start, qint64 end, const QString& ref)
{
    return {{"start_ms", start}, {"end_ms", end}, {"ref", ref}};
}

} // namespace

// Visibility is checked straight after each setVideoFrame with no turn of the event loop between,
// so the item has to react within that call.
TEST(VideoControllerItem, AFreshObjectIsAVideoFrameWithAHiddenLiveSurface)
{
    ShellRegistry shell;
    VideoControllerItem item;
    EXPECT_EQ(item.bounding_rect(), QRectF(0, 0, 640, 360));
    EXPECT_TRUE(item.is_video());
    EXPECT_EQ(item.entity_type(), QStringLiteral("MEDIA"));
    ASSERT_NE(item.live_surface(), nullptr);
    EXPECT_FALSE(item.live_surface()->isVisible());
    EXPECT_EQ(item.live_surface()->zValue(), VideoControllerItem::LIVE_Z);
    // A valid frame shows the live surface; an empty one the poster again.
    QVideoFrame frame(QVideoFrameFormat(QSize(16, 9), QVideoFrameFormat::Format_BGRA8888));
    item.video_sink()->setVideoFrame(frame);
    EXPECT_TRUE(item.live_surface()->isVisible());
    item.video_sink()->setVideoFrame(QVideoFrame());
    EXPECT_FALSE(item.live_surface()->isVisible());
}

// A missing or null autoplay reads as false, and a missing clip_in_ms as no in point, while a
// stored 0 is a real in point at the start. An in point alone does not make the item a clip layer,
// as the 1500 case shows.
TEST(VideoControllerItem, StoredVideoSectionsAreRestoredAsWritten)
{
    ShellRegistry shell;
    const struct
    {
        QVariantMap stored;
        bool autoplay;
        std::optional<qint64> clip_in;
        QString source;
    } cases[] = {
        {{{"source_id", "s1"}}, false, std::nullopt, "s1"},
        {{{"source_id", "s1"}, {"autoplay", QVariant()}}, false, std::nullopt, "s1"},
        {{{"source_id", "s1"}, {"autoplay", false}, {"clip_in_ms", 0}}, false, 0, "s1"},
        {{{"source_id", ""}, {"autoplay", true}, {"clip_in_ms", 1500}}, true, 1500, ""},
        {{}, false, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        VideoControllerItem item;
        item.restore_video_meta(c.stored);
        EXPECT_EQ(item.autoplay(), c.autoplay);
        EXPECT_EQ(item.clip_in_ms(), c.clip_in);
        EXPECT_EQ(item.source_id(), c.source);
        EXPECT_FALSE(item.is_clip_layer());
    }
}

// One readable row out of four, then ticks on both sides of each edge: with a window of 5000 to
// 9000, 5000 and 8999 show the picture while 4999 and 9000 hide it.
TEST(VideoControllerItem, OverlaysShowInsideTheirHalfOpenWindowOnly)
{
    ShellRegistry shell;
    QTemporaryDir dir;
    const QString pic = write_picture(dir.filePath("exhibit.png"));
    VideoControllerItem item;
    // The second row names a file that was never written, the third has an empty ref and the last
    // has no end_ms, so one item is left.
    item.set_media_overlays({overlay(5000, 9000, pic), overlay(1000, 2000, dir.filePath("deleted.png")),
                             overlay(100, 200, QString()), QVariantMap{{"start_ms", 1}, {"ref", pic}}});
    ASSERT_EQ(item.overlay_count(), 1) << "unreadable rows are skipped";
    QGraphicsItem* shown = item.overlay_items().first();
    // The last tick jumps back to 0: visibility follows the time passed in, not the direction of
    // play.
    const struct
    {
        qint64 at;
        bool visible;
    } ticks[] = {{4999, false}, {5000, true}, {8999, true}, {9000, false}, {0, false}};
    for (const auto& t : ticks) {
        item.update_overlays_at(t.at);
        EXPECT_EQ(shown->isVisible(), t.visible) << t.at;
    }
}

TEST(VideoControllerItem, APdfOverlayShowsItsFirstPage)
{
    ShellRegistry shell;
    QTemporaryDir dir;
    // The bytes stay those of a PNG under a .pdf name. Qt can recognise a picture by its content,
    // so the count of 0 below also shows that a .pdf is not simply loaded as a picture.
    const QString pdf = write_picture(dir.filePath("exhibit.png"));
    ASSERT_TRUE(QFile::rename(pdf, dir.filePath("Exhibit 4.pdf")));
    const QVariantList rows{overlay(1000, 2000, dir.filePath("Exhibit 4.pdf"))};
    VideoControllerItem item;
    item.set_media_overlays(rows);
    EXPECT_EQ(item.overlay_count(), 0) << "no renderer: skipped";

    QStringList asked;
    // The renderer is static, shared by all items, and this one holds a reference to the local
    // list.
    VideoControllerItem::set_overlay_page_renderer([&](const QString& path) {
        asked << QFileInfo(path).fileName();
        QImage page(850, 1100, QImage::Format_RGB32);
        page.fill(Qt::white);
        return page;
    });
    item.set_media_overlays(rows);
    // Taken out before the list it writes to goes out of scope, and so that later tests start
    // without a renderer.
    VideoControllerItem::set_overlay_page_renderer({});
    EXPECT_EQ(asked, QStringList{"Exhibit 4.pdf"});
    ASSERT_EQ(item.overlay_count(), 1);
    const auto* page = dynamic_cast<QGraphicsPixmapItem*>(item.overlay_items().first());
    ASSERT_NE(page, nullptr);
    // An 850 x 1100 page in the 640 x 360 frame is limited by its height: the scale is 360/1100,
    // which makes it about 278 wide.
    EXPECT_EQ(page->pixmap().height(), 360) << "fitted into the frame";
    item.update_overlays_at(1500);
    EXPECT_TRUE(page->isVisible());
}

TEST(VideoControllerItem, TimedChildrenKeepOneSortedWindowEach)
{
    ShellRegistry shell;
    VideoControllerItem item;
    auto* child = new QGraphicsRectItem(0, 0, 10, 10, &item);
    auto* never = new QGraphicsRectItem(0, 0, 10, 10, &item);
    // The ends are given in reverse; 2500 can only fall inside once they are stored as 2000 to
    // 9000.
    item.add_timed_child(child, 9000, 2000);
    item.add_timed_child(never, 3000, 3000);
    item.update_overlays_at(2500);
    EXPECT_TRUE(child->isVisible());
    EXPECT_FALSE(never->isVisible()) << "an empty window never shows";
    item.add_timed_child(child, 100, 200);
    item.update_overlays_at(2500);
    EXPECT_FALSE(child->isVisible()) << "the new window replaced the old one";
    item.update_overlays_at(150);
    EXPECT_TRUE(child->isVisible());
}

TEST(VideoControllerItem, PlayheadFansOutToEveryObjectOfTheSource)
{
    ShellRegistry shell;
    QGraphicsScene scene;
    QTemporaryDir dir;
    const QString pic = write_picture(dir.filePath("exhibit.png"));
    auto* a = make_canvas_item<VideoControllerItem>();
    auto* b = make_canvas_item<VideoControllerItem>();
    auto* other = make_canvas_item<VideoControllerItem>();
    for (VideoControllerItem* v : {a, b, other}) {
        scene.addItem(v);
        v->set_media_overlays({overlay(5000, 9000, pic)});
    }
    a->set_source_id("depo");
    b->set_source_id("depo");
    other->set_source_id("other");
    // Objects are matched by their source id, and the return value counts those reached: a and b,
    // not other.
    const int moved = VideoControllerItem::update_overlays_for_source(shell.registry, "depo", 6000);
    EXPECT_EQ(moved, 2);
    EXPECT_TRUE(a->overlay_items().first()->isVisible());
    EXPECT_TRUE(b->overlay_items().first()->isVisible());
    EXPECT_FALSE(other->overlay_items().first()->isVisible());
}

// The restore visits the registered videos only: one made before the bridge
// is restored, one no longer registered (its slide left) is not.
TEST(VideoOverlayBridge, OnlyRegisteredVideosAreRestoredThoseMadeBeforeTheBridgeToo)
{
    ShellRegistry shell;
    QGraphicsScene scene;
    QTemporaryDir dir;
    const QString pic = write_picture(dir.filePath("exhibit.png"));
    MatrixSlideObjects& registry = shell.registry;
    auto* early = make_canvas_item<VideoControllerItem>();
    auto* left = make_canvas_item<VideoControllerItem>();
    for (VideoControllerItem* v : {early, left}) {
        v->set_source_id(QStringLiteral("depo"));
        scene.addItem(v);
    }
    VideoOverlayBridge bridge(registry, [&](const QString&) { return QVariantList{overlay(5000, 9000, pic)}; });
    auto* late = make_canvas_item<VideoControllerItem>();
    late->set_source_id(QStringLiteral("depo"));
    scene.addItem(late);
    // The video stays in the scene and keeps its source id, so only the registry can tell the
    // bridge to pass it by.
    ASSERT_TRUE(registry.unregister_clone(left->object_id(), left));

    bridge.restore_timed_content();
    EXPECT_EQ(early->overlay_count(), 1);
    EXPECT_EQ(late->overlay_count(), 1);
    EXPECT_EQ(left->overlay_count(), 0);
    delete late; // let go of at the next restore, never touched
    // A second restore replaces the overlays instead of adding to them, so the count stays at 1.
    bridge.restore_timed_content();
    EXPECT_EQ(early->overlay_count(), 1);
    delete early;
    delete left;
}

// No restore is called by hand: making the items is enough to schedule one. It runs on a later
// turn, which is why a source id set after the item was made still counts, and rows are read per
// source, not per video.
TEST(VideoOverlayBridge, ManyRegistrationsInOneTurnRestoreEachSourceOnce)
{
    ShellRegistry shell;
    QGraphicsScene scene;
    QTemporaryDir dir;
    const QString pic = write_picture(dir.filePath("exhibit.png"));
    QHash<QString, int> reads;
    VideoOverlayBridge bridge(shell.registry, [&](const QString& source) {
        ++reads[source];
        return QVariantList{overlay(5000, 9000, pic)};
    });
    QList<VideoControllerItem*> videos;
    for (int i = 0; i < 10; ++i) {
        auto* v = make_canvas_item<VideoControllerItem>();
        v->set_source_id(i < 9 ? QStringLiteral("depo") : QStringLiteral("other"));
        scene.addItem(v);
        videos << v;
    }
    WAIT_TRUE(reads.value("depo") > 0);
    QTest::qWait(10); // the restore was coalesced; nothing more follows
    EXPECT_EQ(reads.value("depo"), 1);
    EXPECT_EQ(reads.value("other"), 1);
    for (VideoControllerItem* v : videos)
        EXPECT_EQ(v->overlay_count(), 1);
    // Ticks of one source reveal its objects only, writing nothing.
    VideoMemoryManager pool(1, [](const QString&) { return nullptr; });
    // The pool has no decoder to play; the test emits its signal itself, with 8999 as the last
    // millisecond inside the window and 9000 as the first one outside.
    bridge.follow(pool);
    emit pool.position_changed(QStringLiteral("depo"), 8999);
    EXPECT_TRUE(videos.first()->overlay_items().first()->isVisible());
    EXPECT_FALSE(videos.last()->overlay_items().first()->isVisible());
    emit pool.position_changed(QStringLiteral("depo"), 9000);
    EXPECT_FALSE(videos.first()->overlay_items().first()->isVisible());
    qDeleteAll(videos);
}
