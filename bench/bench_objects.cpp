// Object registry: the metadata write path and lookups on a busy slide.
#include "core/canvas/identity/id_registry.h"
#include "core/document/case_document.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_object_row_store.h"

#include "test_canvas_items.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A case project on disk with a matrix, its row store and a scene, filled with registered callouts
// on the one slide the provider names, "slide_1".
struct Slide
{
    explicit Slide(int objects) : db(dir.filePath("state"))
    {
        db.open_project(db.create_case_project(QStringLiteral("Bench"), dir.path()));
        rows = std::make_unique<ProjectObjectRowStore>(db.core());
        matrix = std::make_unique<MatrixSlideObjects>();
        matrix->ids().set_store(rows.get());
        CaseDocument::Collaborators parts;
        parts.database = &db;
        document.set_collaborators(parts);
        document.serve_commands(matrix.get());
        matrix->set_current_slide_provider([] { return std::optional<QString>(QStringLiteral("slide_1")); });
        // One transaction around the whole fill, so 10000 registrations do not each commit on
        // their own.
        db.run_in_transaction([&] {
            for (int i = 0; i < objects; ++i) {
                const QString id = QStringLiteral("callout_%1").arg(i);
                auto* item = new TestRectItem(id, QStringLiteral("Callout"), QRectF(0, 0, 60, 40));
                // A grid of 100 per row, 10 apart: object 1234 stands at (340, 120).
                item->setPos(i % 100 * 10, i / 100 * 10);
                scene.addItem(item);
                matrix->register_clone(id, item);
                ids.push_back(id);
            }
        });
    }
    // The order matters: the items go while the matrix they are registered with still exists, the
    // matrix before the row store it holds a plain pointer to, and the database last, before the
    // folder is removed. Left to the members' own order, the matrix would be destroyed before the
    // scene.
    ~Slide()
    {
        scene.clear();
        matrix.reset();
        rows.reset();
        db.close_all();
    }

    QTemporaryDir dir;
    DatabaseManager db;
    std::unique_ptr<ProjectObjectRowStore> rows;
    CaseDocument document;
    QGraphicsScene scene;
    std::unique_ptr<MatrixSlideObjects> matrix;
    std::vector<QString> ids;
};

} // namespace

// One write that lands in the file and reaches three live copies, each
// re-reading what it did not originate.
static void BM_UpdateMetadataRoundTrip(benchmark::State& state)
{
    Slide slide(1);
    const QString id = slide.ids.front();
    std::vector<TestRectItem*> copies;
    // Two more copies under the id the constructor registered make three.
    for (int i = 0; i < 2; ++i) {
        auto* copy = new TestRectItem(id, QStringLiteral("Callout"), QRectF(0, 0, 60, 40));
        slide.scene.addItem(copy);
        slide.matrix->register_clone(id, copy);
    }
    int applied = 0;
    // Declared after the slide and the counter, so it is destroyed first and takes the connection
    // with it before anything the lambda captured is gone.
    QObject context;
    // Counts the copies that did not originate the write: with three registered, each signal adds
    // 2. The connection is direct within one thread, so this count is part of the timed call.
    QObject::connect(slide.matrix.get(), &MatrixSlideObjects::node_updated, &context, [&](NodePtr node) {
        for (const auto& clone : *slide.matrix->get_controller(node->object_id)) {
            if (clone != slide.matrix->last_update_originator())
                ++applied;
        }
    });
    CanvasObjectItem* originator = slide.matrix->get_controller(id)->first();
    int n = 0;
    for (auto _ : state) {
        // The counter becomes six hex digits behind an opaque alpha, so 255 gives "#ff0000ff".
        // Each colour differs from the last, so no write repeats the value already stored.
        const QString colour = QStringLiteral("#ff%1").arg(n++ % 0xffffff, 6, 16, QLatin1Char('0'));
        slide.matrix->update_metadata(id, MetadataSection::Visuals, QVariantMap{{QStringLiteral("pen_color"), colour}},
                                      originator);
    }
    state.counters["copies_applied_per_write"] = double(applied) / double(state.iterations());
}
BENCHMARK(BM_UpdateMetadataRoundTrip)->Unit(benchmark::kMicrosecond);

// Built once: the benchmark functions run several times.
static Slide& big_slide()
{
    // Never deleted, and shared by the three benchmarks below, so a change one makes to it stays
    // for those that run after.
    static Slide* slide = new Slide(10000);
    return *slide;
}

static void BM_LookupsAt10000Objects(benchmark::State& state)
{
    Slide& slide = big_slide();
    size_t i = 0;
    for (auto _ : state) {
        // Walks the ids in the order they were registered and starts over after the last, so
        // successive lookups ask for different objects.
        const QString& id = slide.ids[i++ % slide.ids.size()];
        benchmark::DoNotOptimize(slide.matrix->get_controller(id));
        benchmark::DoNotOptimize(slide.matrix->is_selected(id));
        benchmark::DoNotOptimize(slide.matrix->ids().find_by_id(id));
    }
}
BENCHMARK(BM_LookupsAt10000Objects)->Unit(benchmark::kNanosecond);

static void BM_GetNodeAt10000Objects(benchmark::State& state)
{
    Slide& slide = big_slide();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(slide.matrix->get_node(slide.ids[i++ % slide.ids.size()]));
}
BENCHMARK(BM_GetNodeAt10000Objects)->Unit(benchmark::kMicrosecond);

static void BM_AnyControllerAcross10Slides(benchmark::State& state)
{
    Slide& slide = big_slide();
    // The 10 000 objects parked behind ten other parked slides of 1000 ids.
    static bool parked = false;
    // The flag is static because the function can run several times on the same slide, and the
    // parking must happen once. It lasts for the rest of the program, so benchmarks that look up
    // objects on the current slide have to be registered before this one.
    if (!parked) {
        parked = true;
        slide.matrix->park_slide(QStringLiteral("slide_big"));
        // Each pass fills the registry with 1000 ids of its own, such as "p3_17", and parks them
        // under a separate slide name, after the big slide was parked first.
        for (int s = 0; s < 10; ++s) {
            for (int k = 0; k < 1000; ++k)
                slide.matrix->get_registry().list(QStringLiteral("p%1_%2").arg(s).arg(k));
            slide.matrix->park_slide(QStringLiteral("slide_p%1").arg(s));
        }
    }
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(slide.matrix->get_controller_any_slide(slide.ids[i++ % slide.ids.size()]));
}
BENCHMARK(BM_AnyControllerAcross10Slides)->Unit(benchmark::kNanosecond);
