/*
 * Tests how the video store saves and returns sources, cuts, sync points, overlays, audio
 * settings, layers and clips. Each test starts with a newly opened case, writes through the store
 * and reads the rows back as variant maps. Many inputs are deliberately reversed, repeated,
 * mistyped or unknown, so the values read back show how the store tidies them. The last test also
 * closes the case and reads once more.
 */
#include "core/storage/video_store.h"
#include "storage_fixture.h"

#include <gtest/gtest.h>

// GoogleTest builds a new object for each test, so no rows carry over. v() asks the database for
// its store at every call instead of keeping a reference, and it is used even after the case is
// closed.
class VideoStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { f.open_case(); }
    VideoStore& v() { return f.db().video(); }
    StorageFixture f;
};

TEST_F(VideoStoreTest, SourcesBindAndAreFoundByKey)
{
    v().add_video_source("s1", "DAYONE video", "/depo", "t.txt", "v.sbf");
    v().add_video_source("s2", "Hashed", "", "", "", "Day One Video");
    v().set_source_witness("s1", "Jane Roe");
    // Only video_path is taken from this map. The witness has its own setter and the id is the
    // row's key, so both are passed over without an error.
    v().update_video_source("s1", {{"video_path", "v.mp4"}, {"witness_name", "ignored"}, {"source_id", "x"}});
    auto row = v().get_video_source("s1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->size(), 9);
    EXPECT_EQ(row->value("video_path").toString(), QStringLiteral("v.mp4"));
    EXPECT_EQ(row->value("witness_name").toString(), QStringLiteral("Jane Roe"));
    const int writes = f.writes;
    // An update with no known field must not write at all, which the unchanged write count shows.
    v().update_video_source("s1", {{"bogus", 1}});
    EXPECT_EQ(f.writes, writes);

    // The key is trimmed first. It equals the content hash of s2, and matches the display name of
    // s1 only if case and spaces are ignored. Once the hash of s2 is changed to "abc", the same
    // key finds s1.
    EXPECT_EQ(v().find_source_by_key("  Day One Video  "), QStringLiteral("s2")) << "content hash first";
    v().update_video_source("s2", {{"content_hash", "abc"}});
    EXPECT_EQ(v().find_source_by_key("  Day One Video  "), QStringLiteral("s1"));
    EXPECT_FALSE(v().find_source_by_key("   "));
    EXPECT_FALSE(v().find_source_by_key("nothing"));

    v().add_video_source("s1", "DAYONE video", "/depo", "t.txt", "v.sbf");
    EXPECT_EQ(v().get_video_source("s1")->value("witness_name").toString(), QString())
        << "replacing resets the witness";
    QStringList names;
    for (const QVariant& r : v().get_video_sources())
        names.append(r.toMap().value("display_name").toString());
    EXPECT_EQ(names, (QStringList{"DAYONE video", "Hashed"}));
    v().delete_video_source("s2");
    EXPECT_FALSE(v().get_video_source("s2"));
}

TEST_F(VideoStoreTest, CutsAndSyncMapsAreReplacedWhole)
{
    // The list comes back sorted and without the repeated 1000. Setting an empty list removes the
    // cuts.
    v().set_snips("s1", {1000, 500, 1000});
    EXPECT_EQ(v().get_snips("s1"), (QList<qint64>{500, 1000}));
    v().set_snips("s1", {});
    EXPECT_TRUE(v().get_snips("s1").isEmpty());
    v().set_sync_points("s1", {{3, 4, 100}, {1, 2, 50}, {3, 4, 900}});
    const QVariantList points = v().get_sync_points("s1");
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0].toMap(), (QVariantMap{{"page", 1LL}, {"line", 2LL}, {"global_ms", 50LL}}));
    EXPECT_EQ(points[1].toMap().value("global_ms").toLongLong(), 900);
}

TEST_F(VideoStoreTest, OverlaysAndAudio)
{
    v().add_media_overlay("ov2", "s1", "B", "Exhibits/b.pdf", 5000, 6000);
    v().add_media_overlay("ov1", "s1", "A", "obj_1", 1000, 2000);
    v().add_media_overlay("ov3", "s2", "C", "", 0, 10);
    // ov2 was added first, but ov1 starts at 1000 against 5000, so the list is in time order and
    // not in order of adding.
    EXPECT_EQ(v().get_media_overlays("s1").first().toMap().value("overlay_id").toString(), QStringLiteral("ov1"));
    EXPECT_EQ(v().get_media_overlays().size(), 3);
    // The start lies after the end here; the store swaps them and keeps 2500 to 3000.
    v().update_media_overlay("ov1", 3000, 2500);
    const QVariantMap ov1 = v().get_media_overlays("s1").first().toMap();
    EXPECT_EQ(ov1.value("start_ms").toLongLong(), 2500);
    EXPECT_EQ(ov1.value("end_ms").toLongLong(), 3000);
    EXPECT_EQ(ov1.value("created_ts").toDouble(), 0.0);
    v().delete_media_overlay("ov3");
    EXPECT_EQ(v().get_media_overlays().size(), 2);

    EXPECT_FALSE(v().get_audio_setup("s1"));
    // The mute flag accepts text: "yes" is read back as the boolean true.
    v().set_audio_setup("s1", 0.5, "yes");
    const auto audio = v().get_audio_setup("s1");
    ASSERT_TRUE(audio);
    EXPECT_EQ(*audio, (QVariantMap{{"source_id", "s1"}, {"volume", 0.5}, {"muted", true}, {"envelope_json", ""}}));
}

TEST_F(VideoStoreTest, LayersAndClips)
{
    v().add_layer("l1", "s1", "video", {.name = "Main"});
    v().add_layer("l2", "s1", "overlay", {.layer_order = 5, .visible = false});
    v().add_layer("l3", "s1", "audio");
    // Each layer takes its position in the list as its order, so l2 goes from 5 to 2. The unknown
    // id at the end is ignored and creates no row.
    v().reorder_layers({"l3", "l1", "l2", "ghost"});
    QStringList order;
    for (const QVariant& r : v().get_layers("s1"))
        order.append(r.toMap().value("layer_id").toString() + ":" + r.toMap().value("layer_order").toString());
    EXPECT_EQ(order, (QStringList{"l3:0", "l1:1", "l2:2"}));
    const QVariantMap l2 = v().get_layers("s1").last().toMap();
    EXPECT_EQ(l2.value("visible"), QVariant(false));
    EXPECT_EQ(l2.value("locked"), QVariant(false));
    v().update_layer("l2", {{"visible", "true"}, {"locked", 1}, {"layer_id", "x"}, {"name", "Renamed"}});
    const QVariantMap updated = v().get_layers("s1").last().toMap();
    EXPECT_EQ(updated.value("visible"), QVariant(true));
    EXPECT_EQ(updated.value("locked"), QVariant(true));
    EXPECT_EQ(updated.value("name").toString(), QStringLiteral("Renamed"));

    // Zero, negative and non-numeric rates are stored as 1.0, while the text "2" is accepted as
    // the number 2.0.
    const struct
    {
        QVariant rate;
        double stored;
    } rates[] = {{0, 1.0}, {-2, 1.0}, {"fast", 1.0}, {0.5, 0.5}, {"2", 2.0}};
    int n = 0;
    for (const auto& r : rates)
        v().add_layer_clip(QString("c%1").arg(n++), "l1", 8000, 2000, r.rate);
    n = 0;
    // All five clips have the same times, so they are expected back in the order c0 to c4, and n
    // can step through the rates table beside them.
    for (const QVariant& c : v().get_layer_clips("l1")) {
        const QVariantMap clip = c.toMap();
        EXPECT_EQ(clip.value("in_ms").toLongLong(), 2000);
        EXPECT_EQ(clip.value("out_ms").toLongLong(), 8000);
        EXPECT_EQ(clip.value("rate").toDouble(), rates[n++].stored) << clip.value("clip_id").toString().toStdString();
    }
    // Looks a clip up by id because its place in the list changes with its times. An unknown id
    // gives an empty map.
    auto clip = [&](const QString& id) {
        for (const QVariant& c : v().get_layer_clips("l1"))
            if (c.toMap().value("clip_id").toString() == id)
                return c.toMap();
        return QVariantMap();
    };
    v().update_layer_clip("c3", 100, 50);
    const QVariantMap c3 = clip("c3");
    EXPECT_EQ(c3.value("rate").toDouble(), 0.5) << "no rate given, none changed";
    EXPECT_EQ(c3.value("in_ms").toLongLong(), 50);
    // Leaving the rate out kept 0.5, but passing an invalid one counts as setting it, so -1 is
    // stored as 1.0.
    v().update_layer_clip("c3", 100, 50, -1);
    EXPECT_EQ(clip("c3").value("rate").toDouble(), 1.0);
    EXPECT_EQ(v().get_layer_clips("l1").first().toMap().value("clip_id").toString(), QStringLiteral("c3"))
        << "by clip order, then in time";
    v().delete_layer_clip("c0");
    EXPECT_EQ(v().get_layer_clips().size(), 4);
    // Deleting a layer takes its four remaining clips with it; layers l2 and l3 stay.
    v().delete_layer("l1");
    EXPECT_TRUE(v().get_layer_clips().isEmpty());
    EXPECT_EQ(v().get_layers().size(), 2);

    f.db().close_project();
    // With the case closed, reads give empty lists and empty optionals instead of throwing.
    EXPECT_TRUE(v().get_layers().isEmpty());
    EXPECT_FALSE(v().get_audio_setup("s1"));
    EXPECT_FALSE(v().find_source_by_key("Main"));
}
