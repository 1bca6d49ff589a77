// Canvas items: paint cost per item and hit-testing on a slide of 500 items.
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_object_row_store.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class Box : public CanvasObjectItem
{
public:
    explicit Box(CanvasItemOptions options) : CanvasObjectItem(std::move(options))
    {
        set_rect(QRectF(0, 0, 60, 40));
        create_handles();
    }
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->fillRect(bounding_rect(), QColor(255, 230, 0, 120));
    }
};

struct Slide
{
    explicit Slide(int objects) : db(dir.filePath("state"))
    {
        db.open_project(db.create_case_project(QStringLiteral("Bench"), dir.path()));
        rows = std::make_unique<ProjectObjectRowStore>(db.core());
        IDRegistry::clear();
        IDRegistry::set_store(rows.get());
        matrix = std::make_unique<MatrixSlideObjects>();
        matrix->set_current_slide_provider([] { return std::optional<QString>(QStringLiteral("slide_1")); });
        db.run_in_transaction([&] {
            for (int i = 0; i < objects; ++i) {
                CanvasItemOptions o;
                o.element_name = QStringLiteral("Highlight Box");
                o.matrix = matrix.get();
                auto* item = new Box(std::move(o));
                scene.addItem(item);
                item->setPos(i % 25 * 40, i / 25 * 30);
                items.push_back(item);
            }
        });
        matrix->select(items.front()->object_id());
        matrix->selection_timer().stop();
    }
    ~Slide()
    {
        scene.clear();
        matrix.reset();
        IDRegistry::clear();
        IDRegistry::set_store(nullptr);
        rows.reset();
        db.close_all();
    }

    QTemporaryDir dir;
    DatabaseManager db;
    std::unique_ptr<ProjectObjectRowStore> rows;
    std::unique_ptr<MatrixSlideObjects> matrix;
    QGraphicsScene scene;
    std::vector<CanvasObjectItem*> items;
};

Slide& slide()
{
    static Slide* s = new Slide(500);
    return *s;
}

void BM_PaintPerItemLive(benchmark::State& state)
{
    Slide& s = slide();
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    QWidget widget;
    for (auto _ : state) {
        for (CanvasObjectItem* item : s.items)
            item->paint(&painter, &option, &widget);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.items.size()));
}
BENCHMARK(BM_PaintPerItemLive)->Unit(benchmark::kMicrosecond);

void BM_PaintPerItemOffScreen(benchmark::State& state)
{
    Slide& s = slide();
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    for (auto _ : state) {
        for (CanvasObjectItem* item : s.items)
            item->paint(&painter, &option, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.items.size()));
}
BENCHMARK(BM_PaintPerItemOffScreen)->Unit(benchmark::kMicrosecond);

void BM_HitTestAt500Items(benchmark::State& state)
{
    Slide& s = slide();
    QRandomGenerator random(7);
    std::vector<QPointF> points;
    for (int i = 0; i < 1024; ++i)
        points.emplace_back(random.bounded(1000.0), random.bounded(600.0));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.scene.items(points[next++ & 1023]));
    }
}
BENCHMARK(BM_HitTestAt500Items)->Unit(benchmark::kMicrosecond);

void BM_HandleHitAt500Items(benchmark::State& state)
{
    Slide& s = slide();
    for (CanvasObjectItem* item : s.items)
        item->update_handles();
    for (auto _ : state) {
        for (CanvasObjectItem* item : s.items)
            benchmark::DoNotOptimize(item->get_handle_at(QPointF(60, 40)));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.items.size()));
}
BENCHMARK(BM_HandleHitAt500Items)->Unit(benchmark::kMicrosecond);

} // namespace
