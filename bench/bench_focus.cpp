// Focus mode: entry and exit on a page with 50 annotations beside one bare
// QGraphicsView repaint of the same scene, and a search across a 500-page
// text PDF beside pdftotext piped to grep -c, in the same run.
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/focus/focus_mode_controller.h"
#include "core/focus/focus_search_controller.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/services/ocr/ocr_document_reader.h"
#include "core/services/pdf/pdf_service.h"
#include "core/services/pdf/pdf_stack.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_object_row_store.h"
#include "../tests/support/plain_text_pdf.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include "support/bench_case.h"
#include "support/published_pdf.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double ms_since(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

struct Case : BenchCase
{
    Case() { pdf = plain_text_pdf::write_depositions(dir.filePath("page.pdf"), 2); }

    QString pdf;
    PublishedPdf pdfs;
};

// Entry then exit (each a focus change the controller answers, the view
// repainted after each) against one repaint of the same scene.
void BM_FocusEntryAndExitWith50Annotations(benchmark::State& state)
{
    Case c;
    // A slide's scene has the canvas rectangle as its fixed rect, as the
    // window gives every slide (a growing rect would re-index the scene
    // whenever the dimming layer, which reaches past it, is added).
    c.scene.setSceneRect(QRectF(0, 0, 1920, 1080));
    auto* page = make_canvas_item<SelectablePDFItem>(QImage(), c.options(QStringLiteral("PDF")));
    c.scene.addItem(page);
    page->set_pdf_info(c.pdf, 0);
    c.db.run_in_transaction([&] {
        for (int i = 0; i < 50; ++i) {
            auto* hl = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 200, 12),
                                                                 c.options(QStringLiteral("Highlight Box")), page);
            hl->setPos(54 + (i % 2) * 250, 56 + (i / 2) * 14);
        }
    });
    QGraphicsView view(&c.scene);
    view.resize(1280, 800);
    view.show();
    view.fitInView(page, Qt::KeepAspectRatio);
    ModeManager modes;
    context().mode_manager = &modes;
    FocusModeController controller(&c.scene, &modes);
    // A repaint is the view drawn whole into a window-sized picture: the
    // offscreen platform never exposes the window, so update() paints nothing.
    QImage frame(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    auto repaint = [&] {
        QPainter painter(&frame);
        view.render(&painter);
    };
    std::vector<double> focus, bare, change, dimmed;
    bool framed = true;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        modes.set_focus_item(page);
        framed = framed && controller.crop_rect() && controller.crop_rect()->scene() == &c.scene;
        repaint();
        modes.set_focus_item(nullptr);
        repaint();
        focus.push_back(ms_since(clock));
        state.PauseTiming();
        clock.restart();
        repaint();
        bare.push_back(ms_since(clock));
        // Where the time goes: the two focus changes alone, and the dimmed repaint.
        clock.restart();
        modes.set_focus_item(page);
        double changes = ms_since(clock);
        clock.restart();
        repaint();
        dimmed.push_back(ms_since(clock));
        clock.restart();
        modes.set_focus_item(nullptr);
        changes += ms_since(clock);
        change.push_back(changes);
        state.ResumeTiming();
    }
    if (!framed)
        state.SkipWithError("focus did not frame the page");
    context().mode_manager = nullptr;
    state.counters["focus_ms"] = median(focus);
    state.counters["bare_repaint_ms"] = median(bare);
    state.counters["changes_ms"] = median(change);
    state.counters["dimmed_repaint_ms"] = median(dimmed);
    // Entry and exit each end in a repaint: the ratio is over two bare repaints.
    state.counters["ratio_per_repaint"] = median(focus) / std::max(1e-3, 2 * median(bare));
    state.counters["ratio"] = median(focus) / std::max(1e-3, median(bare));
}
BENCHMARK(BM_FocusEntryAndExitWith50Annotations)->Iterations(30)->Unit(benchmark::kMillisecond);

// A search over every page of a 500-page document, all matches flattened,
// against pdftotext extracting the text and grep counting the lines. The
// service reads the text layer once in the background, as the window's does;
// that read is timed apart (index_ms) and the searches use it.
void BM_SearchAcross500Pages(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString pdf = plain_text_pdf::write_depositions(dir.filePath("five hundred.pdf"), 500);
    PdfStack stack;
    PDFService& service = stack.service();
    service.set_text_reader([](const QString& path, const std::atomic<bool>& stop) {
        return read_text_index(&open_poppler_reader, path, stop);
    });
    QElapsedTimer indexing;
    indexing.start();
    service.load_pdf(pdf);
    while (!service.is_text_indexed() && indexing.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double index_ms = ms_since(indexing);
    if (!service.is_text_indexed()) {
        state.SkipWithError("the text index was not built");
        return;
    }
    FocusSearchController search(&service);
    std::vector<double> ours, anchor;
    int found = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        found = search.search(QStringLiteral("witness"));
        ours.push_back(ms_since(clock));
        state.PauseTiming();
        clock.restart();
        QProcess sh;
        sh.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"), QStringLiteral("pdftotext \"$0\" - | grep -c witness"), pdf});
        sh.waitForFinished(120000);
        anchor.push_back(ms_since(clock));
        state.ResumeTiming();
    }
    if (found != 4 * 500)
        state.SkipWithError("the search missed matches");
    state.counters["matches"] = found;
    state.counters["index_ms"] = index_ms;
    state.counters["search_ms"] = median(ours);
    state.counters["pdftotext_grep_ms"] = median(anchor);
    state.counters["ratio"] = median(ours) / std::max(1e-3, median(anchor));
}
BENCHMARK(BM_SearchAcross500Pages)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
