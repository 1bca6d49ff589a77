// The layer stack in the case file: projections rebuilt from their owners,
// metadata and annotation bands stored, damaged rows skipped, one
// transaction per save.

#include "core/storage/designation_store.h"
#include "core/storage/project_database.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/storage_error.h"
#include "core/storage/video_store.h"
#include "core/video/layer_store.h"

#include "case_on_disk.h"

#include <gtest/gtest.h>

using namespace qh::video_editor;

namespace {

// The default layers take their ids from this, as in src1:video.
const QString SRC = QStringLiteral("src1");

class LayerStoreTest : public ::testing::Test
{
protected:
    CaseOnDisk disk;
    ProjectDatabase& db() { return disk.db().core(); }

    // The last two arguments are the times in ms. The transcript lane is projected from them, as
    // the bands 1000..4000 and 6000..9000.
    void two_designations()
    {
        db().designations().add_designation(QStringLiteral("d1"), SRC, 1, 1, 1, 5, 1000, 4000);
        db().designations().add_designation(QStringLiteral("d2"), SRC, 2, 1, 2, 9, 6000, 9000);
    }
    // The clip gets no id here, because the first save is expected to mint one. The layer id is
    // the object id behind "ann:".
    LayerPtr annotation(const QString& object_id, qint64 in, qint64 out)
    {
        auto layer = Layer::make(QStringLiteral("ann:") + object_id, KIND_ANNOTATION, QStringLiteral("Arrow"),
                                 object_id, QStringLiteral("arrow"));
        layer->clips.append(Clip::make(in, out, 1.0, std::nullopt, {}, object_id));
        return layer;
    }
    // SQL cannot bind a table name as a parameter, so it is joined into the text; callers pass
    // literals. Counting the rows directly shows what was stored, apart from what
    // build_layer_stack() projects.
    int count(const char* table)
    {
        auto st = db().project_conn()->prepare((QByteArray("SELECT COUNT(*) FROM ") + table).constData());
        st.step();
        return st.column(0).toInt();
    }
};

} // namespace

TEST_F(LayerStoreTest, ProjectsDefaultLayersFromTheirOwners)
{
    ASSERT_TRUE(disk.is_valid());
    two_designations();
    LayerStack s = layer_store::build_layer_stack(db(), SRC);
    EXPECT_EQ(s.ids(), (QStringList{"src1:video", "src1:audio", "src1:transcript"})) << "no overlays, no media layer";
    EXPECT_TRUE(s.get(QStringLiteral("src1:video"))->clips.isEmpty()) << "no length, no band";
    const auto transcript = s.get(QStringLiteral("src1:transcript"));
    ASSERT_EQ(transcript->clips.size(), 2);
    EXPECT_EQ(transcript->clips.at(0).clip_id, QStringLiteral("d1"));
    EXPECT_EQ(transcript->clips.at(1).in_ms, 6000);

    db().video().add_media_overlay(QStringLiteral("ov1"), SRC, QStringLiteral("Ex 1"), QStringLiteral("/x/ex1.png"),
                                   500, 1500);
    // A known length gives picture and sound one band each, up to 60000, and the overlay brings in
    // the fourth layer, media.
    s = layer_store::build_layer_stack(db(), SRC, 60000);
    ASSERT_EQ(s.size(), 4);
    const auto video = s.get(QStringLiteral("src1:video"));
    const auto audio = s.get(QStringLiteral("src1:audio"));
    ASSERT_EQ(video->clips.size(), 1);
    EXPECT_EQ(video->clips.first().out_ms, 60000);
    EXPECT_EQ(audio->clips.first().out_ms, 60000);
    EXPECT_EQ(s.get(QStringLiteral("src1:media"))->clips.first().ref, QStringLiteral("/x/ex1.png"));
    EXPECT_EQ(s.get(QStringLiteral("src1:media"))->name, QStringLiteral("Media"));
    // Six bands were just returned for the longer stack, yet none of them came from or went into
    // this table.
    EXPECT_EQ(count("layer_clips"), 0) << "reads never write";
}

TEST_F(LayerStoreTest, StoredMetadataAndAnnotationBandsRoundTrip)
{
    two_designations();
    LayerStack s = layer_store::build_layer_stack(db(), SRC);
    s.add(annotation(QStringLiteral("o1"), 1000, 5000));
    // The next edits touch a name, a visibility flag, a projected band and the order. The
    // read-back below keeps three of them; the band returns to its designation's time.
    s.get(QStringLiteral("src1:video"))->name = QStringLiteral("Deposition picture");
    s.get(QStringLiteral("src1:audio"))->visible = false;
    s.get(QStringLiteral("src1:transcript"))->clips.first().in_ms = 2500; // a drag on a projection lane
    ASSERT_TRUE(s.move(QStringLiteral("ann:o1"), 0));
    layer_store::persist_layer_edits(db(), SRC, s);

    const auto ann_clip = s.get(QStringLiteral("ann:o1"))->clips.first();
    ASSERT_TRUE(ann_clip.clip_id.has_value()) << "the first save mints the id in memory";
    EXPECT_TRUE(ann_clip.clip_id->startsWith(QStringLiteral("clip_")));
    EXPECT_EQ(count("layer_clips"), 1) << "projection bands are never stored";

    // This works because the minted id was written back into s. Without it the same band would
    // look new and be inserted again.
    layer_store::persist_layer_edits(db(), SRC, s);
    EXPECT_EQ(count("layer_clips"), 1) << "a second save updates the same row";

    const LayerStack back = layer_store::build_layer_stack(db(), SRC);
    EXPECT_EQ(back.ids(), (QStringList{"ann:o1", "src1:video", "src1:audio", "src1:transcript"}));
    EXPECT_EQ(back.get(QStringLiteral("src1:video"))->name, QStringLiteral("Deposition picture"));
    EXPECT_FALSE(back.get(QStringLiteral("src1:audio"))->visible);
    EXPECT_EQ(back.get(QStringLiteral("src1:transcript"))->clips.first().in_ms, 1000) << "projected again";
    // Stored annotation bands are compared with the ones in memory, which already carry the minted
    // id.
    EXPECT_EQ(back.get(QStringLiteral("ann:o1"))->clips, s.get(QStringLiteral("ann:o1"))->clips);

    // An empty stored name reads back as the default.
    LayerStack again = back;
    again.get(QStringLiteral("src1:video"))->name.clear();
    layer_store::persist_layer_edits(db(), SRC, again);
    EXPECT_EQ(layer_store::build_layer_stack(db(), SRC).get(QStringLiteral("src1:video"))->name,
              QStringLiteral("Video"));
}

TEST_F(LayerStoreTest, RemovedLayersGoWithTheirBandsOnlyForThisSource)
{
    two_designations();
    // Written straight to the tables, so this layer is not part of the stack saved for src1 and
    // would be lost if a save cleared layers without regard to the source.
    db().video().add_layer(QStringLiteral("ann:other"), QStringLiteral("src2"), KIND_ANNOTATION);
    db().video().add_layer_clip(QStringLiteral("clip_other"), QStringLiteral("ann:other"), 0, 10);
    LayerStack s = layer_store::build_layer_stack(db(), SRC);
    s.add(annotation(QStringLiteral("o1"), 0, 100));
    s.add(annotation(QStringLiteral("o2"), 0, 100));
    layer_store::persist_layer_edits(db(), SRC, s);
    // The three rows are o1, o2 and the one of src2.
    EXPECT_EQ(count("layer_clips"), 3);
    ASSERT_TRUE(s.remove(QStringLiteral("ann:o1")));
    // Removal happens in memory first; the save then deletes the stored layer that the stack no
    // longer holds, along with its band.
    layer_store::persist_layer_edits(db(), SRC, s);
    EXPECT_EQ(count("layer_clips"), 2);
    EXPECT_EQ(layer_store::build_layer_stack(db(), SRC).index_of(QStringLiteral("ann:o1")), -1);
    const auto other = layer_store::build_layer_stack(db(), QStringLiteral("src2")).get(QStringLiteral("ann:other"));
    ASSERT_TRUE(other) << "another source's layer is untouched";
    EXPECT_EQ(other->clips.size(), 1);
    // Saving layers must not reach the owners of the projected lanes.
    EXPECT_EQ(db().designations().get_designations(SRC).size(), 2);
}

TEST_F(LayerStoreTest, DamagedRowsAreSkippedOrDefaulted)
{
    // Raw SQL gets values into the tables that the store would not write itself.
    const auto& conn = *db().project_conn();
    conn.exec("INSERT INTO video_layers (layer_id, source_id, kind, layer_order) VALUES "
              "('bad:kind', 'src1', 'HOLOGRAM', 5), ('ann:a', 'src1', 'ANNOTATION', 6)");
    // SQLite accepts text in a numeric column, so each row is damaged differently. Rates of 0,
    // 'fast' and -2 all read as 1.0; 'soon' is no time and drops its row; -50 is raised to 0; and
    // 900..300 is turned round to 300..900.
    conn.exec("INSERT INTO layer_clips (clip_id, layer_id, in_ms, out_ms, rate, clip_order) VALUES "
              "('c_rate0', 'ann:a', 100, 200, 0, 0), ('c_text', 'ann:a', 'soon', 200, 1, 1),"
              "('c_neg', 'ann:a', -50, 40, 'fast', 2), ('c_inv', 'ann:a', 900, 300, -2, 3)");
    const LayerStack s = layer_store::build_layer_stack(db(), SRC);
    EXPECT_EQ(s.index_of(QStringLiteral("bad:kind")), -1);
    const auto a = s.get(QStringLiteral("ann:a"));
    ASSERT_TRUE(a);
    ASSERT_EQ(a->clips.size(), 3) << "the clip without a usable time is skipped";
    for (const Clip& c : a->clips)
        EXPECT_EQ(c.rate, 1.0) << c.clip_id->toStdString();
    // With c_text gone, index 1 is c_neg and index 2 is c_inv.
    EXPECT_EQ(a->clips.at(1).in_ms, 0);
    EXPECT_EQ(a->clips.at(2).in_ms, 300);
    EXPECT_EQ(a->clips.at(2).out_ms, 900);
}

TEST_F(LayerStoreTest, UnstorableBandsAreSkippedAndTheSaveIsOneTransaction)
{
    LayerStack s = layer_store::build_layer_stack(db(), SRC);
    auto a = annotation(QStringLiteral("o1"), 100, 900);
    // Made valid first and then changed field by field, as a drag would leave it.
    Clip inverted = Clip::make(0, 1);
    inverted.in_ms = 700; // a drag left it reversed
    inverted.out_ms = 200;
    a->clips.append(inverted);
    s.add(a);
    // Filled in by hand instead of through Layer::make, to get a kind the store does not know.
    auto stray = std::make_shared<Layer>();
    stray->id = QStringLiteral("stray");
    stray->kind = QStringLiteral("HOLOGRAM");
    s.add(stray);
    layer_store::persist_layer_edits(db(), SRC, s);
    // A reversed band is left out on saving, whereas reading turns a stored one round.
    EXPECT_EQ(count("layer_clips"), 1);
    EXPECT_EQ(layer_store::build_layer_stack(db(), SRC).ids(),
              (QStringList{"src1:video", "src1:audio", "src1:transcript", "ann:o1"}));

    // A write that fails half way leaves nothing of the save behind.
    s.get(QStringLiteral("ann:o1"))->name = QStringLiteral("Renamed");
    // The rename and the new layer go into the same save, so the failure of one has to undo the
    // other.
    s.add(annotation(QStringLiteral("o2"), 0, 10));
    // RAISE(ABORT) undoes just the failing statement and leaves the transaction open, so earlier
    // writes of the save vanish only if persist_layer_edits() rolls back.
    db().project_conn()->exec("CREATE TRIGGER refuse_o2 BEFORE INSERT ON layer_clips WHEN NEW.layer_id = 'ann:o2' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_ANY_THROW(layer_store::persist_layer_edits(db(), SRC, s));
    const LayerStack stored = layer_store::build_layer_stack(db(), SRC);
    // The old name shows that the rename was rolled back too.
    EXPECT_EQ(stored.get(QStringLiteral("ann:o1"))->name, QStringLiteral("Arrow"));
    EXPECT_EQ(stored.index_of(QStringLiteral("ann:o2")), -1);
}

TEST(LayerStoreClosed, WithoutACaseReadsProjectAndWritesNothing)
{
    // The case is not opened, so there is nothing to read from or write to.
    CaseOnDisk disk(QStringLiteral("Closed"), CaseOnDisk::Open::No);
    LayerStack s = layer_store::build_layer_stack(disk.db().core(), SRC, 1000);
    // The three default layers are still projected without a case, and the save below must return
    // quietly instead of throwing.
    EXPECT_EQ(s.size(), 3);
    EXPECT_NO_THROW(layer_store::persist_layer_edits(disk.db().core(), SRC, s));
}
