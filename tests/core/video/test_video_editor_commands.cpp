// The video editor's layer edits on the video service and their undo
// commands, over a real case file; designation trims through the real
// designation service.

#include "core/engines/transcript/sync_index.h"
#include "core/runtime/app_context.h"
#include "core/services/designation/designation_service.h"
#include "core/storage/designation_store.h"
#include "core/storage/project_database.h"
#include "core/undo/undo_manager.h"
#include "core/video/video_editor_commands.h"
#include "core/video/video_manager.h"
#include "core/video/video_memory_manager.h"
#include "core/video/video_service.h"

#include "case_on_disk.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace qh::video_editor;
using namespace video_editor_commands;

namespace {

// The layers and designations below are stored under this one source id, and the transcript
// layer's id is built from it as SRC + ":transcript".
const QString SRC = QStringLiteral("src1");

// Lines 1:1 .. 1:10 at one second each.
std::shared_ptr<const qh::transcript::SyncIndex> ten_lines()
{
    QList<qh::transcript::SyncPoint> points;
    for (int line = 1; line <= 10; ++line)
        points.append({1, line, line * 1000});
    return std::make_shared<qh::transcript::SyncIndex>(points, 11000);
}

struct FakeSources : DepositionSources
{
    // Built once and handed out for whatever source id is asked, so the line times are the same
    // throughout a test.
    std::shared_ptr<const qh::transcript::SyncIndex> index = ten_lines();
    std::shared_ptr<const qh::transcript::SyncIndex> sync_index_for_source(const QString&) override { return index; }
    std::shared_ptr<const qh::transcript::TranscriptModel> model_for_source(const QString&) override { return nullptr; }
};

// A real case file, the video service and the designation service, published in the global context
// where the commands find them. Pool, manager and service are declared in this order because the
// later one holds the earlier by reference, and destruction runs the other way.
struct Rig
{
    CaseOnDisk disk;
    VideoMemoryManager pool{2};
    VideoManager manager{pool};
    VideoService service{manager};
    FakeSources sources;
    DesignationService designations;
    UndoManager undo;

    Rig()
    {
        context().database_manager = &disk.db();
        context().video_service = &service;
        context().designation_service = &designations;
        // The fake sources give the designation service its line times, which the back-fill later
        // turns into milliseconds.
        designations.initialize({&disk.db().core(), &sources});
        undo.clear();
    }
    ~Rig()
    {
        // The commands go first, while the services they act on still exist. The context pointers
        // are cleared in the body because the members they point to are destroyed right after it.
        undo.clear();
        service.shutdown();
        context().designation_service = nullptr;
        context().video_service = nullptr;
        context().database_manager = nullptr;
    }
    // Video, Audio, Transcript and one annotation layer with a band 1000..5000.
    void annotated()
    {
        // Changes to this stack reach the case only through save_layer_edits. The helper returns
        // void because ASSERT_TRUE needs that; a failure there leaves the helper, not the calling
        // test.
        LayerStack s = service.layer_stack(SRC);
        auto a = Layer::make(QStringLiteral("ann:o1"), KIND_ANNOTATION, QStringLiteral("Arrow"), QStringLiteral("o1"));
        a->clips.append(Clip::make(1000, 5000, 1.0, QStringLiteral("clip_head")));
        s.add(a);
        ASSERT_TRUE(service.save_layer_edits(s, SRC));
    }
    LayerPtr stored(const QString& id) { return service.layer_stack(SRC).get(id); }
    // Windows in stored clip order, read afresh from the service, so a check sees what was saved
    // and not a stack held by the test. The layer must exist.
    QList<Window> bands(const QString& id)
    {
        QList<Window> out;
        const LayerPtr layer = stored(id); // held: the loop must not outlive it
        for (const Clip& c : layer->clips)
            out.append({c.in_ms, c.out_ms});
        return out;
    }
};

} // namespace

TEST(VideoServiceLayers, SplitMergeAndClipEditsAreAddressedById)
{
    Rig r;
    r.annotated();
    QSignalSpy clips(&r.service, &VideoService::layer_clips_changed);
    const QString ann = QStringLiteral("ann:o1");
    const QString head = QStringLiteral("clip_head");
    struct Case
    {
        qint64 at;
        bool ok;
    };
    // A cut has to fall strictly inside the band 1000 to 5000. At either edge one half would be
    // empty, and 6000 lies outside.
    for (const Case& c : {Case{1000, false}, Case{5000, false}, Case{6000, false}})
        EXPECT_EQ(r.service.split_layer_clip(SRC, ann, head, QStringLiteral("clip_t"), c.at), c.ok) << c.at;
    EXPECT_EQ(clips.count(), 0) << "a refused split says nothing";
    ASSERT_TRUE(r.service.split_layer_clip(SRC, ann, head, QStringLiteral("clip_t"), 3000));
    EXPECT_EQ(r.bands(ann), (QList<Window>{{1000, 3000}, {3000, 5000}}));
    EXPECT_EQ(r.stored(ann)->clips.at(1).clip_id, QStringLiteral("clip_t"));
    // The head takes the window given in the call, here 1000 to 4000, whatever the tail id finds.
    // clip_t is not named, so it stays at 3000 to 5000 and overlaps the head.
    EXPECT_TRUE(r.service.merge_layer_clip(SRC, ann, head, QStringLiteral("clip_absent"), 1000, 4000))
        << "an absent tail still restores the kept band";
    EXPECT_EQ(r.bands(ann), (QList<Window>{{1000, 4000}, {3000, 5000}}));
    // Here the clip to keep is the one that does not exist, so the merge is refused although the
    // tail id does. The two signals are the split and the first merge.
    EXPECT_FALSE(r.service.merge_layer_clip(SRC, ann, QStringLiteral("clip_gone"), head, 0, 1));
    EXPECT_EQ(clips.count(), 2);

    // Bands of projection layers are derived: an edit there cannot be stored.
    r.disk.db().designations().add_designation(QStringLiteral("d1"), SRC, 1, 1, 1, 2, 100, 900);
    clips.clear();
    // The band on the transcript layer carries the designation's own id and window, so refusing
    // the edit must leave 100 to 900 as it was.
    EXPECT_FALSE(r.service.set_layer_clip_range(SRC, SRC + ":transcript", QStringLiteral("d1"), 200, 800));
    EXPECT_FALSE(r.service.split_layer_clip(SRC, SRC + ":transcript", QStringLiteral("d1"), QStringLiteral("x"), 500));
    EXPECT_EQ(clips.count(), 0);
    EXPECT_EQ(r.bands(SRC + ":transcript"), (QList<Window>{{100, 900}}));
    EXPECT_FALSE(r.service.set_layer_visible(SRC, QStringLiteral("ann:nobody"), false));
}

TEST(VideoEditorCommands, LayerEditsUndoInOrderAndRedo)
{
    Rig r;
    r.annotated();
    const QStringList before = r.service.layer_stack(SRC).ids();
    QStringList after = before;
    // The annotation layer is fourth, after the three standard ones; this puts it in front.
    after.move(3, 0);

    // Each edit is made first, then pushed as applied.
    ASSERT_TRUE(r.service.set_layer_name(SRC, QStringLiteral("ann:o1"), QStringLiteral("Witness arrow")));
    // QUndoStack::push calls redo at once. The last argument says the edit is already made, so
    // that first redo must not make it again.
    r.undo.push(new RenameLayerCommand(SRC, QStringLiteral("ann:o1"), QStringLiteral("Arrow"),
                                       QStringLiteral("Witness arrow"), true));
    ASSERT_TRUE(r.service.set_layer_visible(SRC, QStringLiteral("ann:o1"), false));
    r.undo.push(new LayerVisibilityCommand(SRC, QStringLiteral("ann:o1"), true, false, true));
    ASSERT_TRUE(r.service.set_layer_order(SRC, after));
    r.undo.push(new ReorderLayersCommand(SRC, before, after, true));
    EXPECT_EQ(r.undo.stack()->count(), 3);
    EXPECT_EQ(r.undo.stack()->undoText(), QStringLiteral("Reorder layers"));

    // What the service must show after one undo. The commands come back in reverse: first the
    // order, then the visibility, then the name.
    struct Step
    {
        QStringList order;
        bool visible;
        const char* name;
    };
    const Step walk[] = {{before, false, "Witness arrow"}, {before, true, "Witness arrow"}, {before, true, "Arrow"}};
    for (const Step& s : walk) {
        r.undo.undo();
        EXPECT_EQ(r.service.layer_stack(SRC).ids(), s.order);
        EXPECT_EQ(r.stored(QStringLiteral("ann:o1"))->visible, s.visible);
        EXPECT_EQ(r.stored(QStringLiteral("ann:o1"))->name, QString::fromLatin1(s.name));
    }
    // These redos really write, unlike the one inside push, and they run in the order the edits
    // were made.
    for (int i = 0; i < 3; ++i)
        r.undo.redo();
    EXPECT_EQ(r.service.layer_stack(SRC).ids(), after);
    EXPECT_FALSE(r.stored(QStringLiteral("ann:o1"))->visible);
    // This command is never pushed; only its text matters, which follows the new state: going from
    // visible to hidden reads "Hide layer".
    EXPECT_EQ(LayerVisibilityCommand(SRC, QStringLiteral("x"), true, false).text(), QStringLiteral("Hide layer"));

    // A layer added since the arrangement was captured stays, after the others.
    LayerStack s = r.service.layer_stack(SRC);
    s.add(Layer::make(QStringLiteral("ann:late"), KIND_ANNOTATION));
    ASSERT_TRUE(r.service.save_layer_edits(s, SRC));
    // The command's saved order does not know ann:late. The ids it knows go back to their old
    // places and the unknown one is put behind them, so no layer is lost.
    r.undo.undo(); // the reorder
    QStringList want = before;
    want.append(QStringLiteral("ann:late"));
    EXPECT_EQ(r.service.layer_stack(SRC).ids(), want);
}

TEST(VideoEditorCommands, ARedoneSplitKeepsItsTailIdAndUndoRemovesExactlyIt)
{
    Rig r;
    r.annotated();
    const QString ann = QStringLiteral("ann:o1");
    ASSERT_TRUE(r.service.split_layer_clip(SRC, ann, QStringLiteral("clip_head"), QStringLiteral("clip_tail"), 3000));
    // The command carries the tail id and the head's full window. Undo can then remove that one
    // clip and restore 1000 to 5000, and redo can cut under the same id.
    r.undo.push(
        new SplitClipCommand(SRC, ann, QStringLiteral("clip_head"), QStringLiteral("clip_tail"), {1000, 5000}, 3000));
    EXPECT_EQ(r.bands(ann).size(), 2) << "the push does not split again";
    r.undo.undo();
    EXPECT_EQ(r.bands(ann), (QList<Window>{{1000, 5000}}));
    r.undo.redo();
    ASSERT_EQ(r.bands(ann), (QList<Window>{{1000, 3000}, {3000, 5000}}));
    // A fresh id on redo would break later commands that name clip_tail.
    EXPECT_EQ(r.stored(ann)->clips.at(1).clip_id, QStringLiteral("clip_tail"));
    // Another cut in between, in the tail.
    ASSERT_TRUE(r.service.split_layer_clip(SRC, ann, QStringLiteral("clip_tail"), QStringLiteral("clip_x"), 4000));
    // Before this undo the bands are 1000 to 3000, clip_tail at 3000 to 4000 and clip_x at 4000 to
    // 5000. The head gets its whole window back and clip_x stays, now overlapping it.
    r.undo.undo();
    EXPECT_EQ(r.bands(ann), (QList<Window>{{1000, 5000}, {4000, 5000}})) << "only clip_tail went";

    // Unlike the split, the trim has not been made beforehand, so the redo inside push has to
    // write it. Pushing here also drops the undone split from the redo list.
    r.undo.push(new TrimClipCommand(SRC, ann, QStringLiteral("clip_head"), {1000, 5000}, {2000, 5000}));
    EXPECT_EQ(r.bands(ann).first(), (Window{2000, 5000})) << "the push writes the trim";
    r.undo.undo();
    EXPECT_EQ(r.bands(ann).first(), (Window{1000, 5000}));
}

TEST(VideoEditorCommands, WithoutTheServiceUndoAndRedoDoNothing)
{
    Rig r;
    r.annotated();
    // With false as the last argument the push itself does the renaming, so the name is B before
    // the service is taken away.
    r.undo.push(
        new RenameLayerCommand(SRC, QStringLiteral("ann:o1"), QStringLiteral("Arrow"), QStringLiteral("B"), false));
    EXPECT_EQ(r.stored(QStringLiteral("ann:o1"))->name, QStringLiteral("B"));
    context().video_service = nullptr;
    // The command is not given a service; it looks for one in the context when it runs, and
    // finding none it must return quietly.
    EXPECT_NO_THROW(r.undo.undo());
    EXPECT_NO_THROW(r.undo.redo());
    context().video_service = &r.service;
    EXPECT_EQ(r.stored(QStringLiteral("ann:o1"))->name, QStringLiteral("B"));
}

TEST(DesignationBracketTrim, InsideTheLinesIsATrimBeyondThemAReanchor)
{
    struct Case
    {
        const char* what;
        qint64 at;
        bool head;
        // Start, end, cited lines, head trim and tail trim; nullopt means the trim is refused.
        std::optional<DesignationState> want;
    };
    // Cites 1:3 .. 1:6, which play 3000 .. 7000.
    const DesignationState cited{3000, 7000, {1, 3, 1, 6}, 0, 0};
    // Inside the cited lines only a trim changes: 4000 - 3000 = 1000 at the head, 7000 - 6500 =
    // 500 at the tail. Beyond them the citation grows to the line holding the point: 2500 falls in
    // 1:2, which starts at 2000, so the trim is 500, and 8500 falls in 1:8, which ends at 9000, so
    // the trim is again 500. At 6950 and 3050 only 50 ms would be left, and 500 comes before the
    // first line starts.
    const Case cases[] = {
        {"head inside", 4000, true, DesignationState{3000, 7000, {1, 3, 1, 6}, 1000, 0}},
        {"tail inside", 6500, false, DesignationState{3000, 7000, {1, 3, 1, 6}, 0, 500}},
        {"head before the lines", 2500, true, DesignationState{2000, 7000, {1, 2, 1, 6}, 500, 0}},
        {"tail after the lines", 8500, false, DesignationState{3000, 9000, {1, 3, 1, 8}, 0, 500}},
        {"head too close to the end", 6950, true, std::nullopt},
        {"tail before any line", 3050, false, std::nullopt},
        {"head before the first line", 500, true, std::nullopt},
    };
    const auto index = ten_lines();
    for (const Case& c : cases)
        EXPECT_EQ(bracket_trim(cited, c.at, c.head, index.get()), c.want) << c.what;
}

TEST(DesignationBracketTrim, SurvivesTheBackFillAndUndoRestoresBoth)
{
    Rig r;
    r.disk.db().designations().add_designation(QStringLiteral("d1"), SRC, 1, 3, 1, 6, 3000, 7000);
    const auto index = ten_lines();
    for (const auto& [at, head] : {std::pair<qint64, bool>{4000, true}, std::pair<qint64, bool>{8500, false}}) {
        // Read again on each pass, so the tail trim starts from the state the head trim left
        // behind.
        const DesignationState before = *designation_state(QStringLiteral("d1"));
        const auto after = bracket_trim(before, at, head, index.get());
        ASSERT_TRUE(after);
        ASSERT_TRUE(write_designation_state(QStringLiteral("d1"), SRC, *after));
        r.undo.push(new TrimDesignationCommand(QStringLiteral("d1"), SRC, before, *after,
                                               QStringLiteral("Trim designation"), true));
        // Resolving takes start and end from the cited lines again. The state survives because a
        // trim is kept beside the line times and not mixed into them.
        r.designations.resolve_ms_for_source(SRC); // the back-fill
        EXPECT_EQ(designation_state(QStringLiteral("d1")), after) << at;
    }
    // The second trim cites up to 1:8, so the lines play 3000 to 9000. Less 1000 at the head and
    // 500 at the tail, that leaves 4000 to 8500.
    EXPECT_EQ(r.designations.played_span_ms(QStringLiteral("d1")), (DesignationService::Span{4000, 8500}));
    // One undo takes back the wider citation, the end time and the tail trim together, and leaves
    // the head trim alone.
    r.undo.undo();
    EXPECT_EQ(designation_state(QStringLiteral("d1")), (DesignationState{3000, 7000, {1, 3, 1, 6}, 1000, 0}));
    r.undo.undo();
    EXPECT_EQ(designation_state(QStringLiteral("d1")), (DesignationState{3000, 7000, {1, 3, 1, 6}, 0, 0}));
}

TEST(DesignationEdits, ARefusedWritePushesNothing)
{
    Rig r;
    // The two edit functions take no undo manager as an argument, so they need this one in the
    // context. The rig does not set it, and the test clears it again at the end.
    context().undo_manager = &r.undo;
    r.disk.db().designations().add_designation(QStringLiteral("d1"), SRC, 1, 3, 1, 6, 3000, 7000);
    const auto index = ten_lines();
    const int start = r.undo.stack()->count();

    EXPECT_FALSE(move_designation(QStringLiteral("gone"), SRC, {3000, 7000}, {3500, 7500}));
    EXPECT_FALSE(
        trim_designation(QStringLiteral("gone"), SRC, 4000, true, index.get(), QStringLiteral("Trim clip head")));
    // The designation exists this time, but a head at 6950 would leave 50 ms before the end at
    // 7000.
    EXPECT_FALSE(trim_designation(QStringLiteral("d1"), SRC, 6950, true, index.get(), QStringLiteral("Trim clip head")))
        << "a piece shorter than the minimum";
    EXPECT_EQ(r.undo.stack()->count(), start);

    ASSERT_TRUE(trim_designation(QStringLiteral("d1"), SRC, 4000, true, index.get(), QStringLiteral("Trim clip head")));
    ASSERT_TRUE(move_designation(QStringLiteral("d1"), SRC, {3000, 7000}, {3100, 7100}));
    // One command for each edit that was written, and none for the three refusals above.
    EXPECT_EQ(r.undo.stack()->count(), start + 2);
    EXPECT_EQ(r.undo.stack()->undoText(), QStringLiteral("Move designation"));
    r.undo.undo();
    r.undo.undo();
    EXPECT_EQ(designation_state(QStringLiteral("d1")), (DesignationState{3000, 7000, {1, 3, 1, 6}, 0, 0}));
    context().undo_manager = nullptr;
}
