/*
 * Checks how a filmstrip is planned, generated, collected and cached. A plan spreads slots evenly
 * over the total length of the segments, and generation fills them nearest the playhead first,
 * leaving holes where no frame could be read. Frames can also arrive one at a time through
 * store_slot(), which keeps them out of sight until the strip is whole. Finished strips are kept
 * in memory and in the case cache on disk, where an entry is accepted only against the segments it
 * was made from.
 */
#include "core/cache/case_cache.h"
#include "core/lifecycle/preload_service.h"
#include "core/runtime/app_context.h"
#include "core/video/filmstrip_service.h"
#include "video_fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace video_fixtures;
using Segment = clip_export::Segment;

TEST(FilmstripService, SlotsSampleTheCentreOfTheirShareOnTheSegmentsClock)
{
    // Two files with a gap of 2 s between them.
    const FilmstripService::Segments gapped{{"a", 0, 4000}, {"b", 6000, 4000}};
    // The clock runs to 10000, so five slots take 2000 ms each and sample at 1000, 3000, 5000,
    // 7000 and 9000. The third falls in the gap 4000..6000 and is held at the last millisecond of
    // a, 3999; the fourth is 7000 - 6000 = 1000 in b.
    const QList<FilmstripService::Slot> planned = FilmstripService::plan(gapped, 5);
    ASSERT_EQ(planned.size(), 5);
    const struct
    {
        const char* path;
        qint64 local;
    } want[] = {{"a", 1000}, {"a", 3000}, {"a", 3999}, {"b", 1000}, {"b", 3000}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(planned[i].path, QLatin1String(want[i].path)) << i;
        EXPECT_EQ(planned[i].local_ms, want[i].local) << i << " (slot 2 lies in the gap)";
    }
    EXPECT_TRUE(FilmstripService::plan(gapped, 0).isEmpty());
    EXPECT_TRUE(FilmstripService::plan({}, 24).isEmpty());
    // Nearest the playhead first; equal distance takes the lower slot.
    EXPECT_EQ(FilmstripService::next_slot({0, 1, 2, 3}, 4, 4000, 2600), 2);
    // The four centres are 500, 1500, 2500 and 3500. A playhead at 2600 is nearest to slot 2,
    // while 2000 is 500 away from both slot 1 and slot 2.
    EXPECT_EQ(FilmstripService::next_slot({0, 1, 2, 3}, 4, 4000, 2000), 1);
    // With no playhead the lowest pending slot is taken, not the first in the list.
    EXPECT_EQ(FilmstripService::next_slot({3, 2}, 4, 4000, std::nullopt), 2);
}

TEST(FilmstripService, GeneratesAPositionalStripNearestThePlayheadFirst)
{
    QTemporaryDir dir;
    const QStringList codec{"-c:v", "libx264", "-g", "10"};
    const QString red = make_clip(dir.filePath("1.mp4"), {{"red", 2}}, codec);
    const QString blue = make_clip(dir.filePath("3.mp4"), {{"blue", 2}}, codec);
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(blue.isEmpty());
    // The middle file is missing: its slots stay holes.
    const FilmstripService::Segments segments{{red, 0, 2000}, {dir.filePath("2.mp4"), 2000, 2000}, {blue, 4000, 2000}};
    QList<int> order;
    const FilmstripService::Frames frames = FilmstripService::generate(
        segments, 6, 46, [&](int slot, const QByteArray&) { order << slot; }, {},
        [] { return std::optional<qint64>(5500); });
    // Six slots over 6000 ms sample at 500, 1500 and so on up to 5500, two per file. A hole keeps
    // its place in the list, so the blue frames stay at 4 and 5.
    ASSERT_EQ(frames.size(), 6);
    EXPECT_EQ(order.first(), 5) << "the slot under the playhead comes first";
    for (int slot : {0, 1})
        EXPECT_TRUE(looks(QImage::fromData(*frames[slot]), RED)) << slot;
    for (int slot : {2, 3})
        EXPECT_FALSE(frames[slot]) << "a failed frame is a hole";
    for (int slot : {4, 5}) {
        const QImage image = QImage::fromData(*frames[slot]);
        EXPECT_EQ(image.height(), 46);
        EXPECT_TRUE(looks(image, BLUE)) << slot;
    }
    // Cancelled once the first frame is in: the strip stops before the next
    // slot (the cancel test is also polled while ffmpeg runs, to kill it).
    bool delivered = false;
    // The frame callback sets the flag that the cancel test reads, which ties the stop to the
    // first delivered frame.
    const FilmstripService::Frames stopped = FilmstripService::generate(
        segments, 6, 46, [&](int, const QByteArray&) { delivered = true; }, [&] { return delivered; });
    EXPECT_EQ(std::count_if(stopped.cbegin(), stopped.cend(), [](const auto& f) { return f.has_value(); }), 1)
        << "a cancel takes effect before the next slot";
}

TEST(FilmstripService, BankedSlotsBecomeAStripOnlyWhenWholeAndNeverMixFiles)
{
    QTemporaryDir dir;
    const QString red = make_clip(dir.filePath("1.mp4"), {{"red", 1}}, {"-c:v", "libx264"});
    FilmstripService service;
    const FilmstripService::Segments a{{red, 0, 1000}};
    const FilmstripService::Segments b{{red, 0, 900}};
    // store_slot() returns true when its frame completes the strip; here one of two slots is in.
    EXPECT_FALSE(service.store_slot("s", 0, "png0", 2, a));
    EXPECT_FALSE(service.cached("s")) << "a partial strip is never visible";
    // The path is the same but the duration is 900 instead of 1000. Slot 0 banked under a must not
    // count, or this call would complete a strip mixed from two versions.
    EXPECT_FALSE(service.store_slot("s", 1, "png1", 2, b)) << "other durations start a new bank";
    // Neither a slot outside 0..1 nor an empty frame may fill the bank; the valid slot 0 below
    // still completes it.
    EXPECT_FALSE(service.store_slot("s", 5, "x", 2, b));
    EXPECT_FALSE(service.store_slot("s", 0, QByteArray(), 2, b));
    EXPECT_TRUE(service.store_slot("s", 0, "png0", 2, b));
    ASSERT_TRUE(service.cached("s"));
    EXPECT_EQ(service.cached("s")->at(1), QByteArray("png1"));
    service.store_slot("t", 0, "x", 2, a);
    service.discard_pending();
    EXPECT_FALSE(service.store_slot("t", 1, "y", 2, a)) << "the bank was dropped";
    service.drop("s");
    EXPECT_FALSE(service.cached("s"));
}

// A case close clears the preloader, and the shell hands that on to the
// strip service (as wire_preload does): half-filled strips of the old case go.
TEST(FilmstripService, TheCaseCloseResetDropsHalfFilledStrips)
{
    QTemporaryDir dir;
    const QString red = make_clip(dir.filePath("1.mp4"), {{"red", 1}}, {"-c:v", "libx264"});
    const FilmstripService::Segments segments{{red, 0, 1000}};
    FilmstripService service;
    EXPECT_FALSE(service.store_slot("s", 0, "png0", 2, segments));
    PreloadService preload;
    QSignalSpy cleared(&preload, &PreloadService::cleared);
    // Both objects live on this thread, so the slot runs inside clear() and the bank is already
    // gone when the next frame is stored.
    QObject::connect(&preload, &PreloadService::cleared, &service, [&service] { service.discard_pending(); });
    preload.clear();
    EXPECT_EQ(cleared.size(), 1);
    EXPECT_FALSE(service.store_slot("s", 1, "png1", 2, segments)) << "slot 0 of the closed case was kept";
}

TEST(FilmstripService, AFinishedStripIsReadBackFromTheCaseCacheAfterARestart)
{
    QTemporaryDir dir;
    const QString a = make_clip(dir.filePath("1.mp4"), {{"red", 1}}, {"-c:v", "libx264"});
    const QString b = make_clip(dir.filePath("2.mp4"), {{"blue", 1}}, {"-c:v", "libx264"});
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    const FilmstripService::Segments segments{{a, 0, 1000}, {b, 1000, 1000}};
    derived_cache::set_session_root(dir.filePath("Cache"));
    const FilmstripService::Frames strip{QByteArray("png0"), std::nullopt, QByteArray("png2")};
    // The service is a temporary and its memory goes with it, so the lookups below can be answered
    // from disk alone.
    FilmstripService().store("s7x", strip, segments);
    // The folder above the entry is named by the first two characters of the id: s7 for s7x, s8
    // for s8y.
    const QString stored = dir.filePath("Cache/video/s7/s7x/filmstrip.json");
    ASSERT_TRUE(QFileInfo(stored).isFile());

    // A restart: a new service finds it, holes where they were.
    EXPECT_EQ(FilmstripService().cached("s7x", segments), strip);
    EXPECT_FALSE(FilmstripService().cached("s7x")) << "without segments the disk cannot be validated";
    // The editor names sources by id only: the lookup supplies the segments.
    FilmstripService looked_up;
    looked_up.set_segment_lookup([&](const QString&) { return segments; });
    EXPECT_EQ(looked_up.cached("s7x"), strip);

    // A replaced second segment makes the whole entry stale.
    {
        QFile f(b);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Path, size and content stay as they were; the modification time alone has to invalidate
        // the entry.
        f.setFileTime(QFileInfo(b).lastModified().addSecs(9), QFileDevice::FileModificationTime);
    }
    EXPECT_FALSE(FilmstripService().cached("s7x", segments));

    // A strip with no frame at all stays in memory only; bad JSON is a miss.
    FilmstripService().store("s8y", {std::nullopt, std::nullopt}, segments);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Cache/video/s8/s8y/filmstrip.json")));
    // One frame that is not a string rejects the whole strip, whereas an absent one is just a
    // hole.
    EXPECT_FALSE(FilmstripService::decode_json("{\"count\":2,\"frames\":{\"0\":7}}"));
    EXPECT_FALSE(FilmstripService::decode_json("[]"));
    // The count sets the length, so nine entries come back though one frame is given, as base64
    // text.
    const auto holes = FilmstripService::decode_json("{\"count\":9,\"frames\":{\"3\":\"cG5n\"}}");
    ASSERT_TRUE(holes);
    EXPECT_EQ(holes->size(), 9);
    EXPECT_EQ(holes->at(3), QByteArray("png"));
    EXPECT_FALSE(holes->at(7)) << "a missing member is a hole";
    // The cache root set above outlives the services and points into dir, which is deleted on
    // return, so the case is closed before that.
    derived_cache::on_case_closed();
}
