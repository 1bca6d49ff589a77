// Saving a layer stack of 200 annotation bands (20 layers of 10) beside
// the bare floor: the same layer and clip rows inserted with sqlite3 in one
// transaction.
#include "core/storage/project_database.h"
#include "core/video/layer_store.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace qh::video_editor;

namespace {

constexpr int LAYERS = 20;
constexpr int CLIPS_PER_LAYER = 10;

// A fresh case project in its own temporary folder, open when the constructor returns. The folder
// is declared before the database, so it is destroyed after it and the files are not removed under
// an open project. The path is kept for the floor, which opens the same file with sqlite3.
struct BenchCase
{
    QTemporaryDir dir;
    std::unique_ptr<ProjectDatabase> db;
    QString file;
    BenchCase()
    {
        db = std::make_unique<ProjectDatabase>(dir.filePath("state"));
        file = db->create_case_project("Bench", dir.path());
        db->open_project(file);
    }
};

LayerStack stack_of_200()
{
    LayerStack stack = LayerStack();
    for (int l = 0; l < LAYERS; ++l) {
        auto layer = Layer::make(QString("ann:obj_%1").arg(l), KIND_ANNOTATION, QString("Shape %1").arg(l),
                                 QString("obj_%1").arg(l), "circle");
        // Clips start every 1000 ms and last 800, so clip 4 of a layer runs from 4000 to 4800 and
        // leaves a gap of 200 before clip 5.
        for (int c = 0; c < CLIPS_PER_LAYER; ++c)
            layer->clips.append(Clip::make(c * 1000, c * 1000 + 800, 1.0, QString("clip_%1_%2").arg(l).arg(c),
                                           QString(), QString("obj_%1").arg(l)));
        stack.add(layer);
    }
    return stack;
}

} // namespace

static void BM_PersistLayerEdits200(benchmark::State& state)
{
    BenchCase c;
    LayerStack stack = stack_of_200();
    int round = 0;
    for (auto _ : state) {
        // Every band moves, so every row is written again.
        ++round;
        // The length cycles through 800 to 806 ms, so each round differs from the one before: the
        // clip at 2000 ends at 2801 in round 1, at 2800 in round 7 and at 2801 again in round 8.
        // It stays under the 1000 ms spacing, so clips never overlap.
        for (const LayerPtr& layer : stack)
            for (Clip& clip : layer->clips)
                clip.out_ms = clip.in_ms + 800 + round % 7;
        layer_store::persist_layer_edits(*c.db, "src1", stack);
    }
    // Counts the 200 clips, not the 20 layer rows; the floor counts the same way, so the two rates
    // compare directly.
    state.SetItemsProcessed(state.iterations() * LAYERS * CLIPS_PER_LAYER);
}
BENCHMARK(BM_PersistLayerEdits200)->Unit(benchmark::kMillisecond);

static void BM_PersistLayerEdits200Floor(benchmark::State& state)
{
    BenchCase c;
    // Creating the case has made the tables; the project is then closed so that the connection
    // opened below does not share the file with it.
    c.db->close_project();
    sqlite3* db = nullptr;
    sqlite3_open_v2(c.file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_stmt* layer_st = nullptr;
    sqlite3_stmt* clip_st = nullptr;
    // Both statements are prepared once, outside the timed loop, so the floor pays for binding and
    // stepping but not for parsing SQL. OR REPLACE lets every round write the same ids again.
    sqlite3_prepare_v2(db,
                       "INSERT OR REPLACE INTO video_layers (layer_id, source_id, kind, name, source_ref, icon,"
                       " layer_order, visible, locked, muted) VALUES (?,?,?,?,?,?,?,?,?,?)",
                       -1, &layer_st, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT OR REPLACE INTO layer_clips (clip_id, layer_id, in_ms, out_ms, rate, clip_order, label,"
                       " ref) VALUES (?,?,?,?,?,?,?,?)",
                       -1, &clip_st, nullptr);
    int round = 0;
    for (auto _ : state) {
        ++round;
        // One transaction holds all 220 rows (20 layers and 200 clips). Without it each step would
        // be a commit of its own, and the floor would measure commits instead of inserts.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int l = 0; l < LAYERS; ++l) {
            const QByteArray id = QString("ann:obj_%1").arg(l).toUtf8();
            const QByteArray ref = QString("obj_%1").arg(l).toUtf8();
            // SQLITE_TRANSIENT makes sqlite3 copy the bytes, as the QByteArray lives only for this
            // pass of the loop; the literals outlive the statement and can be bound as
            // SQLITE_STATIC.
            sqlite3_bind_text(layer_st, 1, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(layer_st, 2, "src1", -1, SQLITE_STATIC);
            sqlite3_bind_text(layer_st, 3, "ANNOTATION", -1, SQLITE_STATIC);
            sqlite3_bind_text(layer_st, 4, "Shape", -1, SQLITE_STATIC);
            sqlite3_bind_text(layer_st, 5, ref.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(layer_st, 6, "circle", -1, SQLITE_STATIC);
            sqlite3_bind_int(layer_st, 7, l);
            sqlite3_bind_int(layer_st, 8, 1);
            sqlite3_bind_int(layer_st, 9, 0);
            sqlite3_bind_int(layer_st, 10, 0);
            sqlite3_step(layer_st);
            // A stepped statement must be reset before it can be bound again. Reset keeps the old
            // bindings, but each row sets every parameter anew.
            sqlite3_reset(layer_st);
            for (int k = 0; k < CLIPS_PER_LAYER; ++k) {
                const QByteArray clip = QString("clip_%1_%2").arg(l).arg(k).toUtf8();
                sqlite3_bind_text(clip_st, 1, clip.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(clip_st, 2, id.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(clip_st, 3, k * 1000);
                // The same end as in the benchmark above: clip 2 in round 3 ends at 2000 + 800 + 3
                // = 2803.
                sqlite3_bind_int64(clip_st, 4, k * 1000 + 800 + round % 7);
                sqlite3_bind_double(clip_st, 5, 1.0);
                sqlite3_bind_int(clip_st, 6, k);
                sqlite3_bind_text(clip_st, 7, "", -1, SQLITE_STATIC);
                sqlite3_bind_text(clip_st, 8, ref.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_step(clip_st);
                sqlite3_reset(clip_st);
            }
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Finalized before the close, since sqlite3_close refuses a connection that still has open
    // statements.
    sqlite3_finalize(layer_st);
    sqlite3_finalize(clip_st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * LAYERS * CLIPS_PER_LAYER);
}
BENCHMARK(BM_PersistLayerEdits200Floor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
