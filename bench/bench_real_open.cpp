// Opening real cases through the real main window, each beside its anchor in
// the same run (slide switches are measured in bench_real_switch). The cases
// are written with the program's own stores: "Rectangle" rows of the real
// item type, with the metadata a drawn rectangle stores (both sides paint
// outlined white boxes), and stored slide thumbnails.
// Anchors: a bare function that reads the same rows with the SQLite C API,
// builds plain QGraphicsRectItems and paints them once; the raw raster of the
// shown PDF page. Counters report the ratios and the longest event-loop gap.
#include "support/real_cases.h"

#include "app/app_main_window.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/presentation_service/presentation_service.h"
#include "core/runtime/app_context.h"
#include "core/managers/hydrator.h"
#include "core/services/pdf/page_render_service.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_document.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "core/storage/slide_store.h"
#include "core/stage/global_stage_canvas.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QPageSize>
#include <QPdfWriter>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QTransform>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace real_cases;

// The timed open, apart so a profiler can collect it alone
// (valgrind --toggle-collect='*timed_open*'). Not a tail call: the
// profiler must see it return, or it keeps collecting past it.
[[gnu::noinline]] void timed_open(Bench& b, const QString& project)
{
    b.open(project);
    benchmark::ClobberMemory();
}

// CPU time the calling thread has used, in milliseconds.
double thread_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The anchor: the same rows read with the C API, as plain rect items in a
// scene, painted once in a view of the canvas' size showing what the canvas
// shows, at its zoom.
struct BareRead
{
    double read_ms = 0;
    double total_ms = 0;
};

// Not inlined, so a profiler can collect the anchor alone too
// (valgrind --toggle-collect='*bare_open*').
[[gnu::noinline]] BareRead bare_open(const QString& project, const QSize& view_size, const QTransform& zoom,
                                     const QRectF& shown)
{
    BareRead out;
    QElapsedTimer clock;
    clock.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT object_id, rel_x, rel_y, rel_w, rel_h, z_index, metadata_json FROM canvas_objects"
                       " WHERE slide_id='slide_0' ORDER BY z_index",
                       -1, &st, nullptr);
    struct Row
    {
        QString id;
        double x, y, w, h, z;
    };
    std::vector<Row> rows;
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                        sqlite3_column_double(st, 1), sqlite3_column_double(st, 2), sqlite3_column_double(st, 3),
                        sqlite3_column_double(st, 4), sqlite3_column_double(st, 5)});
    sqlite3_finalize(st);
    sqlite3_close(db);
    out.read_ms = double(clock.nsecsElapsed()) / 1e6;
    QGraphicsScene scene;
    for (const Row& r : rows) {
        auto* item = scene.addRect(0, 0, r.w, r.h, QPen(Qt::black), QBrush(Qt::white));
        item->setPos(r.x, r.y);
        item->setZValue(r.z);
    }
    QGraphicsView view(&scene);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setSceneRect(shown);
    view.setTransform(zoom);
    view.resize(view_size);
    view.show();
    // Its window is never exposed inside this call (that takes a turn of the
    // event loop), so a repaint() of its viewport painted nothing at all:
    // the viewport paints into a picture of its size instead.
    QImage picture(view_size, QImage::Format_ARGB32_Premultiplied);
    view.viewport()->render(&picture);
    out.total_ms = double(clock.nsecsElapsed()) / 1e6;
    benchmark::DoNotOptimize(picture.constBits());
    benchmark::DoNotOptimize(rows.data());
    return out;
}

void BM_OpenFirstSlide(benchmark::State& state)
{
    Bench& b = Bench::get();
    const QString project = b.case_of(1, int(state.range(0)));
    const QSize view_size = context().canvas ? context().canvas->viewport()->size() : QSize(1280, 720);
    std::vector<double> real, whole, anchor, reads, gui_cpu;
    double gap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.open(b.empty);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        const double cpu_before = thread_cpu_ms();
        timed_open(b, project);
        real.push_back(double(clock.nsecsElapsed()) / 1e6);
        gui_cpu.push_back(thread_cpu_ms() - cpu_before);
        // A slide of more than a few thousand objects is painted in bands
        // over turns: the open's repaint painted the first of them.
        GlobalStageCanvas* canvas = context().canvas;
        while (canvas && canvas->is_painting_in_bands())
            QCoreApplication::processEvents();
        whole.push_back(double(clock.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        const QTransform zoom = canvas ? canvas->transform() : QTransform();
        const QRectF shown = canvas ? canvas->mapToScene(canvas->viewport()->rect()).boundingRect()
                                    : QRectF(QPointF(0, 0), view_size);
        const BareRead bare = bare_open(project, view_size, zoom, shown);
        anchor.push_back(bare.total_ms);
        reads.push_back(bare.read_ms);
        state.ResumeTiming();
    }
    // One more open inside a running event loop, for the longest stall: in
    // one call as a crash restore opens it, and over turns of the event loop
    // as Open Case and Recent Cases open it.
    b.open(b.empty);
    gap = longest_gap_ms([&] { b.open(project); });
    b.open(b.empty);
    const double stepped_gap = longest_gap_ms([&] { b.window->switch_case(project); },
                                              [&] { return !b.window->is_switching_case() && Bench::settled(); });
    b.open(b.empty);
    state.counters["stepped_gap_ms"] = stepped_gap;
    state.counters["real_ms"] = median(real);
    // Until the last band of the slide is painted.
    state.counters["whole_ms"] = median(whole);
    state.counters["anchor_ms"] = median(anchor);
    state.counters["sqlite_read_ms"] = median(reads);
    state.counters["ratio"] = median(real) / std::max(1e-3, median(anchor));
    state.counters["whole_ratio"] = median(whole) / std::max(1e-3, median(anchor));
    state.counters["longest_gap_ms"] = gap;
    // The window thread's own work in the open; the rest of real_ms it waited.
    state.counters["gui_cpu_ms"] = median(gui_cpu);
}
BENCHMARK(BM_OpenFirstSlide)->Arg(1000)->Arg(5000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);
// Past the others' time unless asked for: QH_BENCH_LARGE=1.
void BM_OpenFirstSlideLarge(benchmark::State& state)
{
    if (!qEnvironmentVariableIsSet("QH_BENCH_LARGE")) {
        state.SkipWithError("set QH_BENCH_LARGE=1 for the 50k open");
        return;
    }
    BM_OpenFirstSlide(state);
}
BENCHMARK(BM_OpenFirstSlideLarge)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A case of many slides, each with a stored full-canvas thumbnail, opened
// to its painted first slide.
void BM_OpenManySlides(benchmark::State& state)
{
    Bench& b = Bench::get();
    const QString project = b.case_of(int(state.range(0)), 20);
    std::vector<double> real;
    for (auto _ : state) {
        state.PauseTiming();
        b.open(b.empty);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        b.open(project);
        real.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    b.open(b.empty);
    const double gap = longest_gap_ms([&] { b.open(project); });
    b.open(b.empty);
    // As Open Case and Recent Cases open it: over turns of the event loop.
    const double stepped_gap = longest_gap_ms([&] { b.window->switch_case(project); },
                                              [&] { return !b.window->is_switching_case() && Bench::settled(); });
    b.open(b.empty);
    state.counters["stepped_gap_ms"] = stepped_gap;
    state.counters["real_ms"] = median(real);
    state.counters["per_slide_ms"] = median(real) / double(state.range(0));
    state.counters["longest_gap_ms"] = gap;
}
BENCHMARK(BM_OpenManySlides)->Arg(100)->Arg(300)->Arg(500)->Iterations(3)->Unit(benchmark::kMillisecond);

// A deposition page: 50 lines of text and a few rules, US Letter.
QString write_deposition(const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int line = 0; line < 50; ++line) {
        painter.drawText(QPointF(54, 60 + line * 14),
                         QStringLiteral("%1  Q. And where were you on the night of the").arg(line + 1));
        if (line % 10 == 0)
            painter.drawLine(QPointF(40, 52 + line * 14), QPointF(572, 52 + line * 14));
    }
    return path;
}

// A case of two slides: a few rectangles on the first, one PDF page on the second.
QString write_pdf_case(DatabaseManager* db, const QString& folder, const QString& name, const QString& pdf)
{
    const QString project = db->create_case_project(name, folder);
    db->open_project(project);
    db->run_in_transaction([&] {
        for (int s = 0; s < 2; ++s) {
            SlideRecord record;
            record.slide_order = s;
            db->slides().save_slide(QStringLiteral("slide_%1").arg(s), record);
        }
        for (int i = 0; i < 5; ++i)
            db->objects().update_object(QStringLiteral("rect_%1").arg(i),
                                        {{"object_type", "Rectangle"},
                                         {"slide_id", "slide_0"},
                                         {"rel_x", 20.0 + i * 70},
                                         {"rel_y", 20.0},
                                         {"rel_w", 60.0},
                                         {"rel_h", 40.0},
                                         {"z_index", i},
                                         {"metadata_json", "{}"}});
        const QString meta = QStringLiteral(R"({"identity":{"file_path":"%1","page_num":0}})").arg(pdf);
        db->objects().update_object(QStringLiteral("pdf_page_item"),
                                    {{"object_type", "PDF"},
                                     {"slide_id", "slide_1"},
                                     {"rel_x", 100.0},
                                     {"rel_y", 50.0},
                                     {"z_index", 0},
                                     {"metadata_json", meta}});
    });
    db->close_project();
    return project;
}

SelectablePDFItem* page_on_canvas()
{
    GlobalStageCanvas* canvas = context().canvas;
    if (!canvas || !canvas->scene())
        return nullptr;
    for (QGraphicsItem* item : canvas->scene()->items())
        if (auto* page = dynamic_cast<SelectablePDFItem*>(item))
            return page;
    return nullptr;
}

// The longest wait between two turns of the event loop from `work` until
// `until` holds, in milliseconds.
double longest_gap_until(const std::function<void()>& work, const std::function<bool()>& until)
{
    GapProbe gaps;
    work();
    gaps.turn();
    while (!until() && gaps.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return gaps.longest_ms();
}

// A switch to a slide never shown, whose PDF page was never rendered (a
// fresh file each time), until the sharp page is painted; beside the raw
// raster of that page (and its open) in the same run.
void BM_ColdSwitchToPdfSlide(benchmark::State& state)
{
    Bench& b = Bench::get();
    PresentationService* service = context().presentation_service;
    std::vector<double> real, raster, open_raster, gaps, switch_calls;
    int cold = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString pdf = write_deposition(b.cases.filePath(QStringLiteral("deposition_%1.pdf").arg(n)));
        const QString project = write_pdf_case(context().database_manager, b.cases.path(),
                                               QStringLiteral("Pdf%1").arg(n), pdf);
        ++n;
        b.open(project);
        context().pdf_manager->render_service()->clear();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        bool was_cold = false;
        double switch_call = 0;
        // The sharp page is painted the moment its render is taken (the
        // loop below looks only after a pass bounded by time, up to 5 ms later).
        double painted = -1;
        QMetaObject::Connection settled;
        const double gap = longest_gap_until(
            [&] {
                service->request_slide_switch(SlideId(QStringLiteral("slide_1")));
                switch_call = double(clock.nsecsElapsed()) / 1e6;
                SelectablePDFItem* page = page_on_canvas();
                was_cold = page && page->is_dormant();
                if (page)
                    settled = QObject::connect(page, &SelectablePDFItem::render_settled, page, [&](bool rendered) {
                        if (!rendered || painted >= 0)
                            return;
                        context().canvas->viewport()->repaint();
                        painted = double(clock.nsecsElapsed()) / 1e6;
                    });
            },
            [&] {
                SelectablePDFItem* page = page_on_canvas();
                return painted >= 0 || (page && !page->is_dormant());
            });
        QObject::disconnect(settled);
        if (painted < 0) {
            context().canvas->viewport()->repaint();
            painted = double(clock.nsecsElapsed()) / 1e6;
        }
        real.push_back(painted);
        const SelectablePDFItem* page = page_on_canvas();
        state.PauseTiming();
        switch_calls.push_back(switch_call);
        gaps.push_back(gap);
        cold += was_cold ? 1 : 0;
        // The anchor: the same page at the resolution the page item asked
        // for, from a document opened afresh, as the render worker opens it.
        const int dpi = page && page->dpi() > 0 ? page->dpi() : 144;
        clock.restart();
        const std::shared_ptr<PdfDocument> doc = open_pdf(pdf);
        const double opened = double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        benchmark::DoNotOptimize(doc->render_page_qimage(0, dpi, true));
        raster.push_back(double(clock.nsecsElapsed()) / 1e6);
        open_raster.push_back(opened + raster.back());
        state.ResumeTiming();
    }
    b.open(b.empty);
    state.counters["real_ms"] = median(real);
    state.counters["raster_ms"] = median(raster);
    state.counters["open_raster_ms"] = median(open_raster);
    state.counters["ratio"] = median(real) / std::max(1e-3, median(raster));
    state.counters["ratio_with_open"] = median(real) / std::max(1e-3, median(open_raster));
    state.counters["longest_gap_ms"] = *std::max_element(gaps.begin(), gaps.end());
    state.counters["cold_switches"] = cold;
    // The switch's own work on the GUI thread (hydration, timeline, thumbnail).
    state.counters["switch_call_ms"] = median(switch_calls);
}
BENCHMARK(BM_ColdSwitchToPdfSlide)->Iterations(11)->Unit(benchmark::kMillisecond);

} // namespace
