// Batch Apply of Bates stamps over a 500-page document beside its anchor:
// adding 500 rectangles to the same page through the registry, both in one
// transaction. Reports each in milliseconds and their ratio (median of runs).
#include "core/canvas/identity/id_registry.h"
#include "core/document/case_document.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/runtime/app_context.h"
#include "core/stamps/bates_manager.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_object_row_store.h"
#include "core/undo/undo_manager.h"
#include "support/published_pdf.h"

#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// One figure sets the pages written to the file, the count the provider reports, the stamps
// expected back and the rectangles drawn, so both sides of the ratio place 500 items.
constexpr int PAGES = 500;

// Members are destroyed in reverse order of declaration, and several hold raw pointers to earlier
// ones, so moving a field can leave one dangling. The global context also points into this object,
// so a second Case alive at the same time would take those pointers over.
struct Case
{
    // The directory is declared before the database, so its path is already valid here, and its
    // files are deleted only after the database object is gone.
    Case() : db(dir.filePath("state"))
    {
        db.open_project(db.create_case_project(QStringLiteral("Bench"), dir.path()));
        context().database_manager = &db;
        rows = std::make_unique<ProjectObjectRowStore>(db.core());
        matrix = std::make_unique<MatrixSlideObjects>();
        // The id registry gets a raw pointer; the row store is declared before the matrix so that
        // it outlives it.
        matrix->ids().set_store(rows.get());
        CaseDocument::Collaborators parts;
        parts.database = &db;
        document.set_collaborators(parts);
        document.serve_commands(matrix.get());
        matrix->set_current_slide_provider([] { return std::optional<QString>(QStringLiteral("slide_1")); });
        context().matrix = matrix.get();
        context().pdf_pages_registry = &page_registry;
        context().undo_manager = &undo;
        // The inner scope ends the painter first and then the writer, so the PDF is complete on
        // disk before its path is given to the page item.
        const QString pdf = dir.filePath("production.pdf");
        {
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            QPainter painter(&writer);
            for (int i = 0; i < PAGES; ++i) {
                // A new writer already stands on its first page, so the break is skipped for i =
                // 0; otherwise the file would have 501 pages.
                if (i)
                    writer.newPage();
                painter.drawText(QPointF(100, 100), QStringLiteral("Page %1").arg(i + 1));
            }
        }
        CanvasItemOptions o;
        o.element_name = QStringLiteral("PDF");
        o.registry = matrix.get();
        page = make_canvas_item<SelectablePDFItem>(QImage(), o);
        // The scene takes ownership here; the page field stays a plain pointer, good until the
        // scene is cleared.
        scene.addItem(page);
        page->set_pdf_info(pdf, 0);
        // The provider ignores the path and answers 500, which has to agree with the file written
        // above.
        manager.set_page_count_provider([](const QString&) { return PAGES; });
    }
    // Items carry a pointer to the matrix as their registry, so the scene deletes them while the
    // matrix still exists. The context lets go of the matrix before it is freed.
    ~Case()
    {
        undo.clear();
        scene.clear();
        context().matrix = nullptr;
        matrix.reset();
        context().database_manager = nullptr;
    }

    // Takes every child of the page off again, with its row.
    void clear_children()
    {
        // History goes first, so no entry left in it can refer to a child deleted below.
        undo.clear();
        // Deleting a child takes it out of the page's own list, so the loop walks a copy.
        const QList<QGraphicsItem*> children = page->childItems();
        for (QGraphicsItem* child : children)
            if (auto* item = qobject_cast<CanvasObjectItem*>(child->toGraphicsObject())) {
                // The id is read from the item, so unregistering has to come before the delete.
                matrix->unregister_object(item->object_id(), item);
                delete item;
            }
    }

    // Returns milliseconds, or -1 when the number placed is not 500. The clock is read before the
    // clean-up, so taking the stamps off is not counted.
    double time_batch()
    {
        QElapsedTimer t;
        t.start();
        const int placed = manager.batch_apply_to(page);
        const double ms = t.nsecsElapsed() / 1e6;
        if (placed != PAGES)
            return -1;
        clear_children();
        return ms;
    }

    double time_rectangles()
    {
        QElapsedTimer t;
        t.start();
        // The clock starts before the transaction and is read after it returns, so the commit is
        // counted along with the 500 inserts.
        db.run_in_transaction([&] {
            for (int i = 0; i < PAGES; ++i) {
                CanvasItemOptions o = SelectableRectItem::rect_options(QStringLiteral("Rectangle"));
                o.registry = matrix.get();
                // The page is passed as parent, which is how the clean-up finds the rectangles
                // among its children.
                auto* rect = make_canvas_item<SelectableRectItem>(QRectF(0, 0, 200, 40), o, page);
                rect->setPos(300, 500);
            }
        });
        const double ms = t.nsecsElapsed() / 1e6;
        clear_children();
        return ms;
    }

    PublishedPdf pdfs;
    QTemporaryDir dir;
    DatabaseManager db;
    UndoManager undo;
    std::unique_ptr<ProjectObjectRowStore> rows;
    CaseDocument document;
    PDFPagesRegistry page_registry; // outlives the items
    std::unique_ptr<MatrixSlideObjects> matrix;
    QGraphicsScene scene;
    SelectablePDFItem* page = nullptr;
    BatesManager manager;
};

// Sorts its own copy, so the caller's order stays. An even count gives the upper middle value: 1,
// 2, 3, 4 gives 3.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_BatchApplyBeside500Rectangles(benchmark::State& state)
{
    Case c;
    // The page ids of the whole document are minted once, as for any case
    // that has shown its pages; the runs then measure placing.
    c.time_batch();
    std::vector<double> batches, rectangles;
    for (auto _ : state) {
        const double batch = c.time_batch();
        const double rects = c.time_rectangles();
        if (batch < 0) {
            state.SkipWithError("Batch Apply did not place a stamp per page");
            return;
        }
        batches.push_back(batch);
        rectangles.push_back(rects);
        // Manual time is in seconds: 120 ms and 80 ms are reported as 0.2.
        state.SetIterationTime((batch + rects) / 1000.0);
    }
    const double b = median(batches);
    const double r = median(rectangles);
    state.counters["batch_ms"] = b;
    state.counters["rectangles_ms"] = r;
    // A ratio of the two medians, not a median of ratios per run.
    state.counters["ratio"] = r > 0 ? b / r : 0;
}
BENCHMARK(BM_BatchApplyBeside500Rectangles)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
