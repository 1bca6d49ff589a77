// What a user waits for, each beside its anchor measured the same way.
//
// The open: each run is a fresh process that builds the main window as the
// program starts it, waits until it is shown and idle, then opens one case
// for the first time through the window's own switch, as Open Case does.
// Timed from that click's turn of the event loop until the whole first
// slide is painted (every band), nothing of the open is left to run and the
// loop has gone idle. The anchor is a fresh process too: an empty view of
// the canvas' size shown and idle, then the same rows read with the SQLite C
// API, as many QGraphicsRectItems, and the loop turned until that view has
// painted them. Runs alternate: program, anchor, program, anchor...
// Memory per object: the process's resident memory after the open (and a
// second of the loop after it) less before it, over the objects; the same for
// the anchor's rectangles.
//
// The cached slide switch: in a fresh process, a case of two slides both
// shown once; then, alternately, a switch to the other slide and, as its
// anchor, one update() of the same canvas, each posted into the running loop
// and timed until its paint has ended, the switch's queued work is done and
// the loop is idle. Between steps the loop runs 300 ms (the user's pause),
// and what it was busy with then is reported as `later_busy_ms`.
#include "support/bench_main.h"
#include "support/fresh_process.h"
#include "support/loop_watch.h"
#include "support/real_cases.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/document/case_document.h"
#include "core/lifecycle/project_unloader.h"
#include "core/presentation_service/presentation_service.h"
#include "core/presentation_service/thumbnail_pipeline.h"
#include "core/runtime/app_context.h"
#include "core/managers/hydrator.h"
#include "core/settings/app_settings.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

using fresh_process::report;
using fresh_process::rss_kib;

// ---- children ---------------------------------------------------------------

bool window_settled(const AppMainWindow& window)
{
    const GlobalStageCanvas* canvas = context().canvas;
    const PresentationService* presentation = context().presentation_service;
    return !window.is_switching_case() && !window.hydrator().is_pending() &&
        ProjectUnloader::pending_deletions() == 0 && !(canvas && canvas->is_painting_in_bands()) &&
        !(presentation && presentation->thumbnails().is_drawing_tile());
}

// Until the window is exposed, no animation of it runs, and the loop had
// half a second to do what the start queued.
void wait_until_idle(QWidget& window, LoopWatch& watch)
{
    for (int i = 0; i < 50 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        watch.drain(100);
    const auto animating = [&window] {
        const auto animations = window.findChildren<QAbstractAnimation*>();
        return std::any_of(animations.cbegin(), animations.cend(),
                           [](const QAbstractAnimation* a) { return a->state() == QAbstractAnimation::Running; });
    };
    for (int i = 0; i < 50 && animating(); ++i)
        watch.drain(100);
    watch.drain(500);
}

// With QH_BENCH_EVENT_SUMS set: the wall time from each event to the next,
// summed by receiver and event type over the switches and over the repaints
// (printed per step), or over a first open's three parts (until the switch
// settled, until the first paint of the built slide, until the stop). A wait
// inside a paint (the raster engine's pool) shows here though a CPU profile
// misses it.
struct EventSums : QObject
{
    QElapsedTimer clock;
    qint64 last = 0;
    QByteArray previous;
    int phase = 0;
    std::array<std::map<QByteArray, qint64>, 4> sums;
    EventSums()
    {
        clock.start();
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const qint64 now = clock.nsecsElapsed();
        if (phase && !previous.isEmpty())
            sums[phase][previous] += now - last;
        if (keep_seq && phase == 1 && !previous.isEmpty())
            seq.push_back({last - seq_start, now - last, previous});
        last = now;
        previous = watched->metaObject()->className();
        if (!watched->objectName().isEmpty())
            previous += '/' + watched->objectName().toUtf8();
        if (const QObject* owner = watched->parent())
            previous += QByteArray(" in ") + owner->metaObject()->className();
        previous += " t" + QByteArray::number(int(event->type()));
        return false;
    }
    // The last switch's events in order: from the step's start, to the next event.
    bool keep_seq = false;
    qint64 seq_start = 0;
    std::vector<std::tuple<qint64, qint64, QByteArray>> seq;
    void mark(int p)
    {
        if (p == 1) {
            seq.clear();
            seq_start = clock.nsecsElapsed();
        }
        phase = p;
        last = clock.nsecsElapsed();
        previous.clear();
    }
    void print(int steps, int phases = 2)
    {
        static const char* const names[] = {"", "switch", "repaint", "later"};
        for (const auto& [at, ns, what] : seq)
            std::fprintf(stderr, "seq %8.3f %7.3f %s\n", double(at) / 1e6, double(ns) / 1e6, what.constData());
        for (int p = 1; p <= phases; ++p) {
            std::vector<std::pair<qint64, QByteArray>> v;
            qint64 total = 0;
            for (auto& [k, ns] : sums[p]) {
                v.push_back({ns, k});
                total += ns;
            }
            std::sort(v.rbegin(), v.rend());
            std::fprintf(stderr, "%s: %.3f ms a step\n", names[p], double(total) / 1e6 / steps);
            for (size_t i = 0; i < v.size() && i < 30; ++i)
                std::fprintf(stderr, "  %.3f  %s\n", double(v[i].first) / 1e6 / steps, v[i].second.constData());
        }
    }
};

struct Started
{
    std::unique_ptr<AppMainWindow> window;
    bool switched = false;
    // When the switch said it settled, and when the slide's build was first
    // seen done, from the click's turn.
    double switched_ms = -1;
    double built_ms = -1;
    // With QH_BENCH_EVENT_SUMS: the open's events summed until the switch
    // settled, until the first built paint, and then until the stop.
    EventSums* sums = nullptr;
};

// The window as the program builds and shows it, then the case opened the
// first time, until painted and settled.
double first_open(Started& s, LoopWatch& watch, const QString& project)
{
    GlobalStageCanvas* canvas = context().canvas;
    QObject::connect(s.window.get(), &AppMainWindow::case_switch_settled, s.window.get(), [&s, &watch] {
        s.switched = true;
        s.switched_ms = watch.since_step_ms();
        if (s.sums)
            s.sums->mark(2);
    });
    watch.watch_paint(canvas ? canvas->viewport() : nullptr, [&s, &watch] {
        const bool built = s.switched && !s.window->hydrator().is_pending();
        if (built && s.built_ms < 0) {
            s.built_ms = watch.since_step_ms();
            if (s.sums)
                s.sums->mark(3);
        }
        return built;
    });
    return watch.time_step(
        [&] {
            if (s.sums)
                s.sums->mark(1);
            s.window->switch_case(project);
        },
        [&] { return s.switched && window_settled(*s.window); });
}

// The window shown as the program starts it, and the loop left to itself.
bool show_idle_window(Started& s, LoopWatch& watch)
{
    s.window = show_main_window();
    if (!s.window)
        return false;
    wait_until_idle(*s.window, watch);
    return true;
}

int child_open(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const QString project = QString::fromLocal8Bit(argv[2]);
    prepare_process_environment();
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    prepare_application(app);
    Started s;
    LoopWatch watch;
    if (!show_idle_window(s, watch))
        return 3;
    // The high-water mark from here on is the open's peak.
    const bool peak_reset = fresh_process::reset_peak_rss();
    const long before = rss_kib();
    // QH_BENCH_TRACE=1 (with QH_BENCH_CHILD_STDERR=1): each event after which
    // the loop waited over 8 ms, to find what made a stall.
    const real_cases::SlowEventTrace slow;
    std::unique_ptr<EventSums> sums;
    if (qEnvironmentVariableIsSet("QH_BENCH_EVENT_SUMS"))
        s.sums = (sums = std::make_unique<EventSums>()).get();
    const double open_ms = first_open(s, watch, project);
    if (sums) {
        sums->mark(0);
        sums->print(1, 3);
    }
    const double stall = watch.longest_stall_ms();
    GlobalStageCanvas* canvas = context().canvas;
    if (open_ms < 0 || !canvas || !canvas->scene())
        return 4;
    const long peak_at_stop = fresh_process::peak_rss_kib();
    const QRectF shown = canvas->mapToScene(canvas->viewport()->rect()).boundingRect();
    const double later = watch.drain(1000);
    report("open_ms", open_ms);
    report("switched_ms", s.switched_ms);
    report("built_painting_ms", s.built_ms);
    report("stall_ms", stall);
    report("later_busy_ms", later);
    report("later_stall_ms", watch.longest_stall_ms());
    report("rss_before_kib", double(before));
    report("rss_after_kib", double(rss_kib()));
    report("peak_at_stop_kib", double(peak_at_stop));
    report("peak_after_kib", double(fresh_process::peak_rss_kib()));
    report("peak_reset", peak_reset ? 1 : 0);
    report("scene_items", double(canvas->scene()->items().size()));
    report("view_w", canvas->viewport()->width());
    report("view_h", canvas->viewport()->height());
    report("scale_x", canvas->transform().m11());
    report("scale_y", canvas->transform().m22());
    report("shown_x", shown.x());
    report("shown_y", shown.y());
    report("shown_w", shown.width());
    report("shown_h", shown.height());
    // QH_BENCH_HOLD=1: the child waits here, settled and doing nothing, so a
    // heap profiler's view of what the open keeps can be taken (kill it);
    // QH_BENCH_HOLD=exit: it ends here without taking anything down, so
    // what a heap profiler reports as leaked is what the open kept.
    if (qEnvironmentVariable("QH_BENCH_HOLD") == QLatin1String("exit"))
        std::exit(0);
    if (qEnvironmentVariableIsSet("QH_BENCH_HOLD"))
        for (;;)
            pause();
    return 0;
}

int child_bare(int argc, char** argv)
{
    if (argc < 11)
        return 2;
    const QByteArray project = argv[2];
    const QSize size(std::atoi(argv[3]), std::atoi(argv[4]));
    const double sx = std::atof(argv[5]), sy = std::atof(argv[6]);
    const QRectF shown(std::atof(argv[7]), std::atof(argv[8]), std::atof(argv[9]), std::atof(argv[10]));
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    QGraphicsView view;
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setRenderHint(QPainter::Antialiasing);
    view.resize(size);
    view.show();
    LoopWatch watch;
    wait_until_idle(view, watch);
    const bool peak_reset = fresh_process::reset_peak_rss();
    const long before = rss_kib();
    std::unique_ptr<QGraphicsScene> scene;
    watch.watch_paint(view.viewport(), [&scene] { return scene != nullptr; });
    qsizetype rows = 0;
    const double open_ms = watch.time_step(
        [&] {
            sqlite3* db = nullptr;
            sqlite3_open_v2(project.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db,
                               "SELECT object_id, rel_x, rel_y, rel_w, rel_h, z_index, metadata_json"
                               " FROM canvas_objects WHERE slide_id='slide_0' ORDER BY z_index",
                               -1, &st, nullptr);
            auto next = std::make_unique<QGraphicsScene>();
            while (sqlite3_step(st) == SQLITE_ROW) {
                auto* item = next->addRect(0, 0, sqlite3_column_double(st, 3), sqlite3_column_double(st, 4),
                                           QPen(Qt::black, 2), QBrush(Qt::white));
                item->setData(0, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
                item->setPos(sqlite3_column_double(st, 1), sqlite3_column_double(st, 2));
                item->setZValue(sqlite3_column_double(st, 5));
                ++rows;
            }
            sqlite3_finalize(st);
            sqlite3_close(db);
            view.setSceneRect(shown);
            view.setTransform(QTransform::fromScale(sx, sy));
            view.setScene(next.get());
            scene = std::move(next);
        },
        [] { return true; });
    const double stall = watch.longest_stall_ms();
    const long peak_at_stop = fresh_process::peak_rss_kib();
    watch.drain(1000);
    report("open_ms", open_ms);
    report("stall_ms", stall);
    report("rss_before_kib", double(before));
    report("rss_after_kib", double(rss_kib()));
    report("peak_at_stop_kib", double(peak_at_stop));
    report("peak_after_kib", double(fresh_process::peak_rss_kib()));
    report("peak_reset", peak_reset ? 1 : 0);
    report("scene_items", double(rows));
    if (qEnvironmentVariableIsSet("QH_BENCH_HOLD"))
        for (;;)
            pause();
    return open_ms < 0 ? 4 : 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int child_switch(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const QString project = QString::fromLocal8Bit(argv[2]);
    const int pairs = std::max(5, std::atoi(argv[3]));
    prepare_process_environment();
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    prepare_application(app);
    Started s;
    LoopWatch watch;
    if (!show_idle_window(s, watch))
        return 3;
    if (first_open(s, watch, project) < 0)
        return 4;
    wait_until_idle(*s.window, watch);
    PresentationService* service = context().presentation_service;
    // A user's switch: the timeline asks the case document.
    CaseDocument* document = s.window->parts().document;
    GlobalStageCanvas* canvas = context().canvas;
    if (!service || !document || !canvas)
        return 5;
    watch.watch_paint(canvas->viewport(), [] { return true; });
    const auto settled = [&] { return window_settled(*s.window); };
    const QStringList ids{QStringLiteral("slide_1"), QStringLiteral("slide_0")};
    for (const QString& id : ids) {
        watch.time_step([&] { document->switch_slide(SlideId(id)); }, settled);
        watch.drain(500);
    }
    std::vector<double> sw, rp, sw_later, rp_later, sw_stall, rp_stall;
    std::unique_ptr<EventSums> sums;
    if (qEnvironmentVariableIsSet("QH_BENCH_EVENT_SUMS")) {
        sums = std::make_unique<EventSums>();
        sums->keep_seq = true;
    }
    for (int i = 0; i < pairs; ++i) {
        const QString id = ids.at(i % 2);
        if (sums)
            sums->mark(1);
        sw.push_back(watch.time_step([&] { document->switch_slide(SlideId(id)); }, settled));
        if (sums)
            sums->mark(0);
        sw_stall.push_back(watch.longest_stall_ms());
        sw_later.push_back(watch.drain(300));
        if (sums)
            sums->mark(2);
        rp.push_back(watch.time_step([&] { canvas->viewport()->update(); }, settled));
        if (sums)
            sums->mark(0);
        rp_stall.push_back(watch.longest_stall_ms());
        rp_later.push_back(watch.drain(300));
    }
    if (std::any_of(sw.begin(), sw.end(), [](double v) { return v < 0; }) ||
        std::any_of(rp.begin(), rp.end(), [](double v) { return v < 0; }))
        return 6;
    if (sums)
        sums->print(pairs);
    std::vector<double> ratios;
    for (size_t i = 0; i < sw.size(); ++i)
        ratios.push_back(sw[i] / std::max(1e-3, rp[i]));
    report("switch_ms", median(sw));
    report("repaint_ms", median(rp));
    report("ratio", median(ratios));
    report("switch_min_ms", *std::min_element(sw.begin(), sw.end()));
    report("switch_max_ms", *std::max_element(sw.begin(), sw.end()));
    report("repaint_min_ms", *std::min_element(rp.begin(), rp.end()));
    report("repaint_max_ms", *std::max_element(rp.begin(), rp.end()));
    report("switch_stall_ms", *std::max_element(sw_stall.begin(), sw_stall.end()));
    report("repaint_stall_ms", *std::max_element(rp_stall.begin(), rp_stall.end()));
    report("switch_later_busy_ms", median(sw_later));
    report("repaint_later_busy_ms", median(rp_later));
    return 0;
}

// ---- the parent ---------------------------------------------------------------

struct Cases
{
    QTemporaryDir dir;
    DatabaseManager db{dir.filePath(QStringLiteral("state"))};
    std::map<std::pair<int, int>, QString> written;

    QString of(int slides, int objects)
    {
        QString& path = written[{slides, objects}];
        if (path.isEmpty())
            path = real_cases::write_case(&db, dir.path(), QStringLiteral("Case%1x%2").arg(slides).arg(objects), slides,
                                          objects);
        return path;
    }
};

Cases* cases = nullptr;

QString self() { return QCoreApplication::applicationFilePath(); }

double ratio(double a, double b) { return a / std::max(1e-3, b); }

void BM_FirstOpenFreshProcess(benchmark::State& state)
{
    const int objects = int(state.range(0));
    const QString project = cases->of(1, objects);
    std::vector<double> real, bare, ratios, stalls, bare_stalls, per_obj, bare_per_obj, later, items, switched, built;
    std::vector<double> peak_per_obj, peak_stop_per_obj, bare_peak_per_obj, peak_reset;
    QStringList geometry;
    for (auto _ : state) {
        const fresh_process::Run r = fresh_process::run(self(), {QStringLiteral("--child-open"), project});
        if (!r.ok || !r.values.count(QStringLiteral("open_ms"))) {
            state.SkipWithError("the program's open failed");
            return;
        }
        auto v = [&r](const char* k) { return r.values.at(QString::fromLatin1(k)); };
        if (geometry.isEmpty())
            for (const char* k : {"view_w", "view_h", "scale_x", "scale_y", "shown_x", "shown_y", "shown_w", "shown_h"})
                geometry << QString::number(v(k), 'g', 12);
        const fresh_process::Run a = fresh_process::run(
            self(), QStringList{QStringLiteral("--child-bare"), project} + geometry);
        if (!a.ok || !a.values.count(QStringLiteral("open_ms"))) {
            state.SkipWithError("the anchor failed");
            return;
        }
        auto w = [&a](const char* k) { return a.values.at(QString::fromLatin1(k)); };
        real.push_back(v("open_ms"));
        bare.push_back(w("open_ms"));
        ratios.push_back(ratio(v("open_ms"), w("open_ms")));
        stalls.push_back(std::max(v("stall_ms"), v("later_stall_ms")));
        bare_stalls.push_back(w("stall_ms"));
        later.push_back(v("later_busy_ms"));
        per_obj.push_back((v("rss_after_kib") - v("rss_before_kib")) * 1024.0 / objects);
        bare_per_obj.push_back((w("rss_after_kib") - w("rss_before_kib")) * 1024.0 / objects);
        // The peak: the high-water mark a second after the stop (the open
        // and what it queued) less the resident memory before the open.
        peak_per_obj.push_back((v("peak_after_kib") - v("rss_before_kib")) * 1024.0 / objects);
        peak_stop_per_obj.push_back((v("peak_at_stop_kib") - v("rss_before_kib")) * 1024.0 / objects);
        bare_peak_per_obj.push_back((w("peak_after_kib") - w("rss_before_kib")) * 1024.0 / objects);
        peak_reset.push_back(std::min(v("peak_reset"), w("peak_reset")));
        items.push_back(v("scene_items"));
        switched.push_back(v("switched_ms"));
        built.push_back(v("built_painting_ms"));
    }
    state.counters["open_ms"] = median(real);
    state.counters["anchor_ms"] = median(bare);
    state.counters["ratio"] = median(ratios);
    state.counters["stall_ms"] = median(stalls);
    state.counters["stall_max_ms"] = *std::max_element(stalls.begin(), stalls.end());
    state.counters["anchor_stall_ms"] = median(bare_stalls);
    state.counters["later_busy_ms"] = median(later);
    state.counters["bytes_per_object"] = median(per_obj);
    state.counters["anchor_bytes_per_rect"] = median(bare_per_obj);
    state.counters["memory_ratio"] = ratio(median(per_obj), median(bare_per_obj));
    state.counters["peak_bytes_per_object"] = median(peak_per_obj);
    state.counters["peak_at_stop_bytes_per_object"] = median(peak_stop_per_obj);
    state.counters["peak_ratio"] = ratio(median(peak_per_obj), median(per_obj));
    state.counters["anchor_peak_bytes_per_rect"] = median(bare_peak_per_obj);
    state.counters["anchor_peak_ratio"] = ratio(median(bare_peak_per_obj), median(bare_per_obj));
    state.counters["peak_memory_ratio"] = ratio(median(peak_per_obj), median(bare_peak_per_obj));
    state.counters["peak_reset"] = *std::min_element(peak_reset.begin(), peak_reset.end());
    state.counters["scene_items"] = median(items);
    state.counters["switched_ms"] = median(switched);
    state.counters["first_built_paint_ms"] = median(built);
    state.counters["view_w"] = geometry.value(0).toDouble();
    state.counters["view_h"] = geometry.value(1).toDouble();
    state.counters["zoom"] = geometry.value(2).toDouble();
}
BENCHMARK(BM_FirstOpenFreshProcess)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_CachedSlideSwitchFreshProcess(benchmark::State& state)
{
    const QString project = cases->of(2, int(state.range(0)));
    for (auto _ : state) {
        const fresh_process::Run r = fresh_process::run(self(),
                                                        {QStringLiteral("--child-switch"), project,
                                                         qEnvironmentVariableIsSet("QH_BENCH_SWITCH_PAIRS")
                                                             ? qEnvironmentVariable("QH_BENCH_SWITCH_PAIRS")
                                                             : QStringLiteral("11")});
        if (!r.ok || !r.values.count(QStringLiteral("ratio"))) {
            state.SkipWithError("the switch child failed");
            return;
        }
        for (const auto& [key, value] : r.values)
            state.counters[key.toStdString()] = value;
    }
}
BENCHMARK(BM_CachedSlideSwitchFreshProcess)->Arg(50)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// The shared cases' helpers defer their clean-up to the shared main; this
// program has its own and owns its cases.
void run_when_benchmarks_end(std::function<void()> work) { work(); }

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child-open") == 0)
        return child_open(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--child-bare") == 0)
        return child_bare(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--child-switch") == 0)
        return child_switch(argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    set_settings_path_for_tests(home.filePath(QStringLiteral("settings.ini")));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Cases written;
        cases = &written;
        benchmark::RunSpecifiedBenchmarks();
        cases = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
