// Opening and switching real cases through the real main window, each beside
// its anchor in the same run. The cases are written with the program's own
// stores: "Rectangle" rows of the real item type, with the metadata a drawn
// rectangle stores (both sides paint outlined white boxes), and stored slide
// thumbnails.
// Anchors: a bare function that reads the same rows with the SQLite C API,
// builds plain QGraphicsRectItems and paints them once; one repaint of the
// shown slide. Counters report the ratios and the longest event-loop gap.
#include "app/app_main_window.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/presentation_service/presentation_service.h"
#include "core/runtime/app_context.h"
#include "core/runtime/hydrator.h"
#include "core/services/pdf/page_render_service.h"
#include "core/services/pdf/pdf_document.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "core/storage/slide_store.h"
#include "core/stage/global_stage_canvas.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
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

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

QByteArray thumbnail_png(int seed)
{
    QImage image(1920, 1080, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int i = 0; i < 200; ++i)
        p.fillRect((i * 37 + seed) % 1800, (i * 53) % 1000, 100, 50, QColor::fromHsv((i * 7 + seed) % 360, 160, 200));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The metadata the program stores for a rectangle the user drew (outline,
// fill, geometry and the rest), for one of `w` x `h` at (x, y).
QString drawn_rectangle_metadata(double x, double y, double w, double h, int display_no)
{
    QJsonArray points;
    for (const QPointF& p : {QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)}) {
        const QJsonArray at{p.x(), p.y()};
        points.append(QJsonObject{
            {"anchor", at}, {"handle_in", at}, {"handle_out", at}, {"is_move_to", false}, {"is_smooth", false}});
    }
    const QJsonObject meta{
        {"creation_time", 1798393600.19},
        {"geometry",
         QJsonObject{{"element_name", "Rectangle"},
                     {"is_closed", true},
                     {"pen_width", 2},
                     {"points", points},
                     {"subtype", "rect"}}},
        {"hierarchy", QJsonObject{{"is_stage_object", true}, {"parent_id", QJsonValue::Null}, {"z_index", 0}}},
        {"identity",
         QJsonObject{{"display_no", display_no},
                     {"element_name", "Rectangle"},
                     {"file_path", QJsonValue::Null},
                     {"page_num", -1},
                     {"pdf_book_id", QJsonValue::Null},
                     {"pdf_page_id", QJsonValue::Null}}},
        {"interaction",
         QJsonObject{{"annotations_visible", true},
                     {"interaction_mode", "Select"},
                     {"is_locked", false},
                     {"is_visible", true}}},
        {"transform",
         QJsonObject{{"height", h},
                     {"rect_x", 0},
                     {"rect_y", 0},
                     {"rel_h", h},
                     {"rel_w", w},
                     {"rotation", 0},
                     {"scene_x", x},
                     {"scene_y", y},
                     {"width", w},
                     {"x", x},
                     {"y", y}}},
        {"visuals", QJsonObject{{"brush_color", "#ffffffff"}, {"opacity", 1}, {"pen_color", "#ff000000"}}},
    };
    return QString::fromUtf8(QJsonDocument(meta).toJson(QJsonDocument::Compact));
}

// A case of `slides` slides holding `objects` rectangles each, 25 a row,
// stored as the program stores a drawn rectangle.
QString write_case(DatabaseManager* db, const QString& folder, const QString& name, int slides, int objects)
{
    const QString project = db->create_case_project(name, folder);
    db->open_project(project);
    const QByteArray thumb = thumbnail_png(slides);
    db->run_in_transaction([&] {
        for (int s = 0; s < slides; ++s) {
            const QString slide = QStringLiteral("slide_%1").arg(s);
            SlideRecord record;
            record.slide_order = s;
            db->slides().save_slide(slide, record);
            db->slides().save_slide_thumbnail(slide, thumb);
            for (int i = 0; i < objects; ++i) {
                const double x = 20.0 + (i % 25) * 70;
                const double y = 20.0 + (i / 25 % 20) * 50;
                db->objects().update_object(QStringLiteral("s%1_rect_%2").arg(s).arg(i),
                                            {{"object_type", "Rectangle"},
                                             {"slide_id", slide},
                                             {"rel_x", x},
                                             {"rel_y", y},
                                             {"rel_w", 60.0},
                                             {"rel_h", 40.0},
                                             {"z_index", i},
                                             {"metadata_json", drawn_rectangle_metadata(x, y, 60, 40, i + 1)}});
            }
        }
    });
    db->close_project();
    return project;
}

// Watches the event loop: the longest wait between two of its turns since
// the probe was made, in milliseconds.
class GapProbe
{
public:
    GapProbe()
    {
        probe.setInterval(1);
        QObject::connect(&probe, &QTimer::timeout, [this] { turn(); });
        clock.start();
        probe.start();
    }
    // Counts the time since the last turn as a gap, as a turn would.
    void turn()
    {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    }
    qint64 since_last_turn() const { return clock.elapsed() - last; }
    qint64 elapsed() const { return clock.elapsed(); }
    double longest_ms() const { return double(longest); }

private:
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer probe;
};

// The longest wait between two turns of the event loop while `work` runs
// inside it, in milliseconds.
double longest_gap_ms(const std::function<void()>& work)
{
    QEventLoop loop;
    bool done = false;
    QTimer::singleShot(0, [&] {
        work();
        done = true;
    });
    GapProbe gaps;
    QTimer quit;
    QObject::connect(&quit, &QTimer::timeout, [&] {
        if (done && gaps.since_last_turn() < 5)
            loop.quit();
    });
    quit.start(10);
    loop.exec();
    return gaps.longest_ms();
}

// The window and the cases of a run, built once per process.
struct Bench
{
    QTemporaryDir cases;
    std::unique_ptr<AppMainWindow> window;
    QString empty;
    std::map<std::pair<int, int>, QString> written;

    static Bench& get()
    {
        static Bench* bench = [] {
            auto* b = new Bench;
            b->window = std::make_unique<AppMainWindow>();
            b->window->resize(1600, 1000);
            b->window->show();
            QCoreApplication::processEvents();
            b->empty = write_case(context().database_manager, b->cases.path(), QStringLiteral("Empty"), 1, 0);
            return b;
        }();
        return *bench;
    }

    QString case_of(int slides, int objects)
    {
        auto& path = written[{slides, objects}];
        if (path.isEmpty())
            path = write_case(context().database_manager, cases.path(),
                              QStringLiteral("Case%1x%2").arg(slides).arg(objects), slides, objects);
        return path;
    }

    // Opens the case and paints the first slide.
    void open(const QString& project)
    {
        window->switch_case(project);
        QCoreApplication::processEvents();
        // A large slide is built over several turns of the event loop.
        while (Hydrator::get_instance().is_pending())
            QCoreApplication::processEvents();
        if (GlobalStageCanvas* canvas = context().canvas)
            canvas->viewport()->repaint();
    }
};

// The anchor: the same rows read with the C API, as plain rect items in a
// scene, painted once in a view of the canvas' size.
struct BareRead
{
    double read_ms = 0;
    double total_ms = 0;
};

BareRead bare_open(const QString& project, const QSize& view_size)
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
    view.resize(view_size);
    view.show();
    view.viewport()->repaint();
    out.total_ms = double(clock.nsecsElapsed()) / 1e6;
    benchmark::DoNotOptimize(rows.data());
    return out;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_OpenFirstSlide(benchmark::State& state)
{
    Bench& b = Bench::get();
    const QString project = b.case_of(1, int(state.range(0)));
    const QSize view_size = context().canvas ? context().canvas->viewport()->size() : QSize(1280, 720);
    std::vector<double> real, anchor, reads;
    double gap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.open(b.empty);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        b.open(project);
        real.push_back(double(clock.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        const BareRead bare = bare_open(project, view_size);
        anchor.push_back(bare.total_ms);
        reads.push_back(bare.read_ms);
        state.ResumeTiming();
    }
    // One more open inside a running event loop, for the longest stall.
    b.open(b.empty);
    gap = longest_gap_ms([&] { b.open(project); });
    b.open(b.empty);
    state.counters["real_ms"] = median(real);
    state.counters["anchor_ms"] = median(anchor);
    state.counters["sqlite_read_ms"] = median(reads);
    state.counters["ratio"] = median(real) / std::max(1e-3, median(anchor));
    state.counters["longest_gap_ms"] = gap;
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
    state.counters["real_ms"] = median(real);
    state.counters["per_slide_ms"] = median(real) / double(state.range(0));
    state.counters["longest_gap_ms"] = gap;
}
BENCHMARK(BM_OpenManySlides)->Arg(100)->Arg(300)->Iterations(3)->Unit(benchmark::kMillisecond);

// This thread's CPU time in milliseconds.
double thread_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A switch between two slides both already shown once, against one repaint
// of the slide switched to.
void BM_CachedSlideSwitch(benchmark::State& state)
{
    Bench& b = Bench::get();
    b.open(b.case_of(2, int(state.range(0))));
    PresentationService* service = context().presentation_service;
    GlobalStageCanvas* canvas = context().canvas;
    const QStringList ids{QStringLiteral("slide_0"), QStringLiteral("slide_1")};
    for (const QString& id : ids) {
        service->request_slide_switch(QVariant(id));
        QCoreApplication::processEvents();
    }
    std::vector<double> real, anchor, real_cpu, anchor_cpu, switch_cpu;
    int next = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        double cpu = thread_cpu_ms();
        service->request_slide_switch(QVariant(ids.at(next)));
        switch_cpu.push_back(thread_cpu_ms() - cpu);
        canvas->viewport()->repaint();
        real.push_back(double(clock.nsecsElapsed()) / 1e6);
        real_cpu.push_back(thread_cpu_ms() - cpu);
        state.PauseTiming();
        clock.restart();
        cpu = thread_cpu_ms();
        canvas->viewport()->repaint();
        anchor.push_back(double(clock.nsecsElapsed()) / 1e6);
        anchor_cpu.push_back(thread_cpu_ms() - cpu);
        QCoreApplication::processEvents();
        next = 1 - next;
        state.ResumeTiming();
    }
    const double gap = longest_gap_ms([&] {
        service->request_slide_switch(QVariant(ids.at(next)));
        canvas->viewport()->repaint();
    });
    b.open(b.empty);
    state.counters["real_ms"] = median(real);
    state.counters["repaint_ms"] = median(anchor);
    state.counters["ratio"] = median(real) / std::max(1e-3, median(anchor));
    // The same on the GUI thread's CPU clock: what a loaded machine's waits
    // leave out.
    state.counters["real_cpu_ms"] = median(real_cpu);
    state.counters["repaint_cpu_ms"] = median(anchor_cpu);
    state.counters["ratio_cpu"] = median(real_cpu) / std::max(1e-3, median(anchor_cpu));
    // The switch call alone, before the first paint of the slide.
    state.counters["switch_cpu_ms"] = median(switch_cpu);
    state.counters["longest_gap_ms"] = gap;
}
BENCHMARK(BM_CachedSlideSwitch)->Arg(50)->Arg(500)->Iterations(10)->Unit(benchmark::kMillisecond);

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
        PageRenderService::get_instance()->clear();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        bool was_cold = false;
        double switch_call = 0;
        const double gap = longest_gap_until(
            [&] {
                service->request_slide_switch(QVariant(QStringLiteral("slide_1")));
                switch_call = double(clock.nsecsElapsed()) / 1e6;
                SelectablePDFItem* page = page_on_canvas();
                was_cold = page && page->is_dormant();
            },
            [&] {
                SelectablePDFItem* page = page_on_canvas();
                return page && !page->is_dormant();
            });
        context().canvas->viewport()->repaint();
        real.push_back(double(clock.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        switch_calls.push_back(switch_call);
        gaps.push_back(gap);
        cold += was_cold ? 1 : 0;
        clock.restart();
        const std::shared_ptr<PdfDocument> doc = open_pdf(pdf);
        const double opened = double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        benchmark::DoNotOptimize(doc->render_page_qimage(0, 144, true));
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
