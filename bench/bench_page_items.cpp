// Page items: render of one PDF page at 144 dpi (fresh and cached) and paint
// of 200 highlight boxes over a rendered page.
#include "core/canvas/identity/id_registry.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/services/pdf/page_render_service.h"
#include "core/services/pdf/pdf_document.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_object_row_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGraphicsView>
#include <QWindow>
#include <QGraphicsScene>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QTimer>

#include "support/paint_count.h"
#include "support/bench_case.h"
#include "support/published_pdf.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// One numbered text document per benchmark: a three-page Letter PDF in the base case's directory,
// with a render stack beside it.
struct Case : BenchCase
{
    // The member pdfs is built before this body runs, so the file does not exist yet at that
    // point. The painter is declared after the writer and so destroyed first, which finishes the
    // PDF before the constructor returns.
    Case() : BenchCase(false)
    {
        pdf = dir.filePath("bench.pdf");
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setResolution(72);
        QPainter painter(&writer);
        for (int i = 0; i < 3; ++i) {
            // The writer starts with a page open, so a newPage() for i = 0 would leave a blank
            // first page and shift the indices.
            if (i)
                writer.newPage();
            // Baselines run from 60 to 60 + 49 * 14 = 746 units, close to the foot of a 792-point
            // page.
            for (int line = 0; line < 50; ++line)
                painter.drawText(QPointF(54, 60 + line * 14),
                                 QStringLiteral("Line %1 of the deposition text").arg(line));
        }
    }

    QString pdf;
    PublishedPdf pdfs;
};

// Takes a copy, so sorting leaves the caller's samples in run order. An even count gives the upper
// middle value: four samples give the third smallest, fifteen the eighth. No samples give 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double ms_since(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

// A page at 144 dpi rendered afresh and handed to the item, beside the raster
// alone and the former hand-over (PNG encode, decode) in the same run.
void BM_PageItemRender144(benchmark::State& state)
{
    Case c;
    auto* page = make_canvas_item<SelectablePDFItem>(QImage(), c.options(QStringLiteral("PDF")));
    c.scene.addItem(page);
    page->set_pdf_info(c.pdf, 1);
    PageRenderService* renders = &c.pdfs.stack.renders();
    // File, page, dpi and flag must match what the item asks for; otherwise forget() would drop
    // another entry and the loop would time cache hits.
    const PageRenderKey key = PageRenderKey::of(c.pdf, 1, 144, true);
    // A document opened separately, so the comparison rasters are made by direct calls on it and
    // not through the render service.
    const std::shared_ptr<PdfDocument> doc = open_pdf(c.pdf);
    std::vector<double> real, raster, png, ratios;
    for (auto _ : state) {
        renders->forget(key); // a real render every time, not the cached one
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(page->refresh_from_manager());
        real.push_back(ms_since(clock));
        // The two comparisons stay out of the benchmark's own time; clock measures them instead.
        state.PauseTiming();
        clock.restart();
        benchmark::DoNotOptimize(doc->render_page_qimage(1, 144, true));
        raster.push_back(ms_since(clock));
        // Each ratio pairs two timings of the same iteration, so slow drift of the machine affects
        // both. 12 ms against 8 ms gives 1.5; the 1e-3 floor prevents a division by zero.
        ratios.push_back(real.back() / std::max(1e-3, raster.back()));
        clock.restart();
        QImage decoded;
        decoded.loadFromData(doc->render_page_png(1, 144, true), "PNG");
        page->set_pixmap(decoded);
        png.push_back(ms_since(clock));
        state.ResumeTiming();
    }
    // A Letter page at 144 dpi is 8.5 * 144 = 1224 px wide, so another value means the timings are
    // for another size.
    state.counters["width_px"] = page->original_image().width();
    state.counters["real_ms"] = median(real);
    state.counters["raster_ms"] = median(raster);
    state.counters["png_handover_ms"] = median(png);
    state.counters["ratio"] = median(ratios); // pair by pair
}
BENCHMARK(BM_PageItemRender144)->Iterations(15)->Unit(benchmark::kMillisecond);

// The page as a user waits for it: the item in a shown view asks the render
// worker for its page (request_render, as a page coming into view does),
// timed through the running event loop until the sharp page is taken and the
// view has painted it; beside the raster alone of the same page at 144 dpi on
// an open document, in process, alternating.
void BM_PageItemRenderShown144(benchmark::State& state)
{
    Case c;
    auto* page = make_canvas_item<SelectablePDFItem>(QImage(), c.options(QStringLiteral("PDF")));
    c.scene.addItem(page);
    page->set_pdf_info(c.pdf, 1);
    QGraphicsView view(&c.scene);
    view.resize(1000, 800);
    view.show();
    PaintCount painted;
    // QGraphicsView paints on its viewport, so paint events have to be counted there and not on
    // the view.
    view.viewport()->installEventFilter(&painted);
    // The loop sleeps between events, as the program's does; a 1 ms check looks.
    const auto run_until = [](const std::function<bool()>& done) {
        // Returns at once if the condition already holds. Otherwise it waits up to 10 s and tests
        // once more, so a timeout gives false. The loop is the context of the single shot, which
        // therefore cannot fire after an early end.
        if (done())
            return true;
        QEventLoop loop;
        QTimer check;
        check.setTimerType(Qt::PreciseTimer);
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        check.start(1);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        return done();
    };
    // A window that is not exposed gets no paints, and windowHandle() is null until the native
    // window exists.
    run_until([&] { return view.windowHandle() && view.windowHandle()->isExposed(); });
    PageRenderService* renders = &c.pdfs.stack.renders();
    const PageRenderKey key = PageRenderKey::of(c.pdf, 1, 144, true);
    const std::shared_ptr<PdfDocument> doc = open_pdf(c.pdf);
    std::vector<double> real, raster, ratios;
    for (auto _ : state) {
        renders->forget(key);
        // -1 means the page is not taken yet. If the count is 7 when it is taken, only an eighth
        // paint ends the wait; earlier paints showed the old content.
        int paints_at_take = -1;
        const QMetaObject::Connection taken = QObject::connect(page, &SelectablePDFItem::render_settled, &view,
                                                               [&](bool rendered) {
                                                                   // A failed render leaves -1 in place, so the wait
                                                                   // runs to its timeout and is reported as never
                                                                   // painted.
                                                                   if (rendered)
                                                                       paints_at_take = painted.paints;
                                                               });
        QElapsedTimer clock;
        clock.start();
        const bool at_once = page->request_render();
        const bool shown = at_once || run_until([&] { return paints_at_take >= 0 && painted.paints > paints_at_take; });
        const double ms = ms_since(clock);
        // The lambda holds a reference to this iteration's paints_at_take, so the connection must
        // end before that variable does.
        QObject::disconnect(taken);
        state.PauseTiming();
        clock.restart();
        benchmark::DoNotOptimize(doc->render_page_qimage(1, 144, true));
        const double r = ms_since(clock);
        state.ResumeTiming();
        // at_once also makes shown true, so it is tested separately: a cached page would pass as a
        // very fast render. The samples are stored only after this check.
        if (!shown || at_once) {
            state.SkipWithError(at_once ? "the page came from the cache" : "the page was never painted");
            return;
        }
        real.push_back(ms);
        raster.push_back(r);
        ratios.push_back(ms / std::max(1e-3, r));
    }
    state.counters["shown_ms"] = median(real);
    state.counters["raster_ms"] = median(raster);
    state.counters["ratio"] = median(ratios);
}
BENCHMARK(BM_PageItemRenderShown144)->Iterations(15)->Unit(benchmark::kMillisecond);

// The page shown again: handed over from the render cache.
void BM_PageItemCachedRender(benchmark::State& state)
{
    Case c;
    auto* page = make_canvas_item<SelectablePDFItem>(QImage(), c.options(QStringLiteral("PDF")));
    c.scene.addItem(page);
    page->set_pdf_info(c.pdf, 1);
    // Taken before the loop, so the counter shows how many renders the timed calls caused,
    // including one on the first pass if the cache was cold.
    const int before = c.pdfs.stack.renders().render_count();
    for (auto _ : state)
        benchmark::DoNotOptimize(page->refresh_from_manager());
    state.counters["renders"] = c.pdfs.stack.renders().render_count() - before;
}
BENCHMARK(BM_PageItemCachedRender)->Unit(benchmark::kMillisecond);

// Calls paint_item directly on an image, which leaves view and event loop out of the timing.
void BM_Paint200Highlights(benchmark::State& state)
{
    Case c;
    auto* page = make_canvas_item<SelectablePDFItem>(QImage(), c.options(QStringLiteral("PDF")));
    c.scene.addItem(page);
    page->set_pdf_info(c.pdf, 0);
    std::vector<SelectableHighlightItem*> boxes;
    // One transaction spans the creation of all 200 boxes.
    c.db.run_in_transaction([&] {
        for (int i = 0; i < 200; ++i) {
            auto* hl = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 200, 12),
                                                                 c.options(QStringLiteral("Highlight Box")), page);
            // Two columns at x = 54 and 304, rows 7 apart: box 199 lands at (304, 749). Boxes are
            // 12 high, so neighbours in a column overlap by 5.
            hl->setPos(54 + (i % 2) * 250, 56 + (i / 2) * 7);
            boxes.push_back(hl);
        }
    });
    // Twice 612 x 792 points, matching the scale(2, 2) below.
    QImage target(1224, 1584, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionGraphicsItem option;
    for (auto _ : state) {
        QPainter painter(&target);
        painter.scale(2, 2);
        page->paint_item(&painter, &option, nullptr);
        for (SelectableHighlightItem* hl : boxes) {
            // Without save and restore the translations would add up from box to box.
            painter.save();
            painter.translate(hl->pos());
            hl->paint_item(&painter, &option, nullptr);
            painter.restore();
        }
    }
}
BENCHMARK(BM_Paint200Highlights)->Unit(benchmark::kMillisecond);

} // namespace
