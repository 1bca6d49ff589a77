/*
 * Checks how decoders are created, shared and freed, and how the manager steers them for the one
 * active source. Decoders come from a factory with scripted players, so no media is played and
 * position ticks are sent by hand. The pool keeps registrations and surfaces apart from the live
 * decoders, which is why a source can lose its decoder and still feed the same surfaces later. The
 * manager sits on top and passes on playback, clip range and delivery policy. Tests use
 * peek_decoder to look, because decoder() creates what it does not find and may evict another.
 */
#include "core/video/frame_throttle.h"
#include "core/video/video_decoder.h"
#include "core/video/video_manager.h"
#include "core/video/video_memory_manager.h"
#include "video_fixtures.h"

#include <QSignalSpy>
#include <QVideoSink>

#include <gtest/gtest.h>

using namespace video_fixtures;

namespace {

// The seeks and clip ranges below go up to 30000 and so lie between its 0 and 60000.
const QList<qh::transcript::VideoSegment> ONE{{1, "a.mp4", 0, 60000}};

// Two steps: the pool calls the outer function with a source id, and the decoder calls the inner
// one for its player. A map passed in receives the players by source id. It must outlive the pool,
// and an entry is valid only as long as its decoder lives.
VideoMemoryManager::DecoderFactory scripted_factory(QHash<QString, ScriptedPlayer*>* players = nullptr)
{
    return [players](const QString& id) {
        return new VideoDecoder(id, 30, [players, id]() {
            auto p = std::make_unique<ScriptedPlayer>();
            // The plain pointer is noted before ownership leaves with the return; the map owns
            // nothing.
            if (players)
                players->insert(id, p.get());
            return p;
        });
    };
}

} // namespace

TEST(VideoMemoryManager, CapComesFromAvailableMemory)
{
    const qint64 mib = 1024 * 1024;
    // An unknown amount and an amount of zero are different cases: nullopt gives the middle value
    // 4, zero gives 1. Little memory still allows one decoder, as 100 MiB shows.
    const struct
    {
        std::optional<qint64> bytes;
        int cap;
    } cases[] = {{8192 * mib, 8}, {600 * mib, 2}, {100 * mib, 1}, {std::nullopt, 4}, {0, 1}, {1000 * mib, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(VideoMemoryManager::compute_max_decoders(c.bytes), c.cap);
    EXPECT_TRUE(VideoMemoryManager::available_memory_bytes().has_value()) << "read from /proc/meminfo";
    EXPECT_EQ(VideoMemoryManager(0, scripted_factory()).cap(), 1) << "a given cap is at least 1";
}

TEST(VideoMemoryManager, EvictsTheLeastRecentlyUsedDecoderPlayingOrNot)
{
    VideoMemoryManager pool(2, scripted_factory());
    for (const char* id : {"A", "B", "C"})
        pool.register_source(QLatin1String(id), {}, ONE);
    // The cap is 2, so the third decoder pushes out A. live_sources lists the least recently used
    // first, and asking for A again then pushes out B.
    pool.decoder("A");
    pool.decoder("B");
    pool.decoder("C");
    EXPECT_EQ(pool.live_sources(), QStringList({"B", "C"}));
    pool.decoder("A");
    EXPECT_EQ(pool.live_sources(), QStringList({"C", "A"}));

    // The least recently used goes even while it plays; an idle newer one stays.
    pool.play("C");
    // Playing C had made it the most recent. Touching A puts C in last place again, so creating B
    // evicts C although it is playing.
    pool.decoder("A");
    pool.decoder("B");
    EXPECT_EQ(pool.live_sources(), QStringList({"A", "B"}));
    EXPECT_FALSE(pool.is_playing("C")) << "the evicted video stops";
}

TEST(VideoMemoryManager, AnEvictedVideoStartsAgainAtZeroWithoutItsClipButFeedsItsSurfaces)
{
    VideoMemoryManager pool(1, scripted_factory());
    pool.register_source("A", {}, ONE);
    pool.register_source("B", {}, ONE);
    QVideoSink surface;
    pool.subscribe("A", &surface);
    pool.set_clip_range("A", 10000, 30000);
    pool.seek("A", 12345);
    pool.play("A");
    // With a cap of 1, playing B frees A's decoder along with its position and clip range. The
    // surface belongs to the pool's record of A and remains.
    pool.play("B");
    EXPECT_EQ(pool.live_sources(), QStringList({"B"}));
    // A new decoder, not the evicted one: it starts at 0 without a range and is given the
    // remembered surface.
    VideoDecoder* again = pool.decoder("A");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->position_global(), 0);
    EXPECT_FALSE(again->clip_range());
    EXPECT_EQ(again->surfaces(), QList<QObject*>({&surface}));
}

TEST(VideoMemoryManager, SubscribingCreatesNothingAndUnwantedPausedDecodersGo)
{
    VideoMemoryManager pool(4, scripted_factory());
    pool.register_source("A", {}, ONE);
    QVideoSink surface;
    pool.subscribe("A", &surface);
    EXPECT_EQ(pool.peek_decoder("A"), nullptr);
    pool.play("A");
    ASSERT_NE(pool.peek_decoder("A"), nullptr);
    EXPECT_EQ(pool.peek_decoder("A")->surfaces(), QList<QObject*>({&surface}));
    // Losing the last surface does not stop playback, so the decoder has to stay.
    pool.unsubscribe("A", &surface);
    EXPECT_NE(pool.peek_decoder("A"), nullptr) << "a playing decoder keeps running";
    pool.pause("A");
    // The surface joins and leaves once more so that the last one goes while the decoder is
    // paused, and that frees it.
    pool.subscribe("A", &surface);
    pool.unsubscribe("A", &surface);
    EXPECT_EQ(pool.peek_decoder("A"), nullptr) << "paused and unwanted: freed";

    pool.subscribe("A", &surface);
    // Unlike an eviction, a release also drops the remembered surfaces, so the source registered
    // again under the same id starts with none.
    pool.release("A");
    pool.register_source("A", {}, ONE);
    pool.play("A");
    EXPECT_TRUE(pool.peek_decoder("A")->surfaces().isEmpty()) << "release forgets the surfaces";
    pool.teardown_all();
    EXPECT_TRUE(pool.live_sources().isEmpty());
    EXPECT_FALSE(pool.is_registered("A"));
}

TEST(VideoManager, OutputSurfacesFollowTheActiveSourceAndOnlyItsTicksAreRelayed)
{
    QHash<QString, ScriptedPlayer*> players;
    VideoMemoryManager pool(4, scripted_factory(&players));
    VideoManager manager(pool);
    QVideoSink relay;
    // Registered before there is a source; the manager keeps the surface and attaches it to
    // whichever source is active.
    manager.register_output_surface(&relay);
    manager.activate_source("A", {}, ONE);
    EXPECT_EQ(pool.peek_decoder("A"), nullptr) << "activating creates no decoder";
    EXPECT_EQ(manager.position_global(), 0);
    manager.play();
    ASSERT_NE(pool.peek_decoder("A"), nullptr);
    EXPECT_TRUE(pool.peek_decoder("A")->surfaces().contains(&relay));

    manager.activate_source("B", {}, ONE);
    // Activating creates no decoder, so the seek is what brings B's into being for the checks
    // below.
    manager.seek_global(10);
    EXPECT_FALSE(pool.peek_decoder("A")->surfaces().contains(&relay));
    EXPECT_TRUE(pool.peek_decoder("B")->surfaces().contains(&relay));
    EXPECT_TRUE(pool.is_playing("A")) << "the old source keeps playing";

    QSignalSpy global(&manager, &VideoManager::position_global_changed);
    QSignalSpy every(&pool, &VideoMemoryManager::position_changed);
    // Both decoders are alive under the cap of 4, so both player pointers are valid. The pool
    // reports both ticks, the manager only the 700 from B.
    players["A"]->tick(500);
    players["B"]->tick(700);
    ASSERT_EQ(global.count(), 1);
    EXPECT_EQ(global.at(0).at(0).toInt(), 700);
    EXPECT_EQ(every.count(), 2);

    // Unloading frees the active decoder but keeps the registered output surfaces for the next
    // source.
    manager.unload();
    EXPECT_FALSE(manager.has_source());
    EXPECT_EQ(pool.peek_decoder("B"), nullptr);
    manager.activate_source("C", {}, ONE);
    manager.play();
    EXPECT_TRUE(pool.peek_decoder("C")->surfaces().contains(&relay)) << "outputs come back with the next source";
}

TEST(VideoManager, TheClipRangeIsTheActiveSourcesAndIsAnnounced)
{
    VideoMemoryManager pool(4, scripted_factory());
    VideoManager manager(pool);
    QSignalSpy changed(&manager, &VideoManager::clip_range_changed);
    manager.set_clip_range(1000, 2000);
    EXPECT_EQ(changed.count(), 0) << "no active source: nothing set, nothing said";
    EXPECT_FALSE(manager.clip_range());
    manager.activate_source("A", {}, ONE);
    EXPECT_FALSE(manager.clip_range()) << "asking creates no decoder";
    EXPECT_EQ(pool.peek_decoder("A"), nullptr);
    manager.set_clip_range(10000, 30000);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(manager.clip_range(), (std::optional<QPair<qint64, qint64>>{{10000, 30000}}));
    manager.activate_source("B", {}, ONE);
    EXPECT_FALSE(manager.clip_range()) << "another source's range is not this one's";
    // A is still registered, so selecting it is enough. The count of 2 after clearing also shows
    // that switching sources announces no range.
    manager.select_source("A");
    manager.clear_clip_range();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(manager.clip_range());
}

TEST(VideoManager, DeliveryPolicyReachesLiveDecoders)
{
    VideoMemoryManager pool(4, scripted_factory());
    VideoManager manager(pool);
    // A fixed answer, so the result does not depend on the graphics hardware of the machine.
    manager.set_gpu_probe([] { return true; });
    manager.activate_source("A", {}, ONE);
    manager.play();
    manager.apply_gpu_policy();
    EXPECT_TRUE(pool.peek_decoder("A")->frame_throttle()->is_immediate());
    // "15": throttled at 15 frames per second; "adaptive" then keeps that.
    manager.set_adaptive(false);
    manager.editor_throttle().set_immediate(false);
    manager.set_editor_fps(15);
    manager.set_adaptive(true);
    EXPECT_FALSE(pool.peek_decoder("A")->frame_throttle()->is_immediate());
    // 1000 / 15 = 66.67, cut to whole milliseconds.
    EXPECT_EQ(pool.peek_decoder("A")->frame_throttle()->interval_ms(), 66);
}
