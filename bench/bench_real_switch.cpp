// The case switch and the cached slide switch through the real main window,
// each beside its anchor in the same run: the longest wait between two turns
// of the event loop while a 10k-object case opens (from an empty case and
// from another 10k case) and while slides switch, against the 50 ms frame
// budget; a cached switch until painted against one repaint of that slide.
// QH_BENCH_TRACE=1 prints every wait over 20 ms with its clock, so a stall
// can be matched to the step that made it; QH_BENCH_PAINTS=1 prints which
// widgets one cached switch and one anchor repaint painted, and for how long
// (with QH_BENCH_PAINT_REGIONS=1 also each paint's region beside the widget);
// QH_BENCH_SWITCHES=n switches n times more at the end (for a profile); under
// callgrind (--collect-atstart=no) those switches, each with its repaint, are
// collected and dumped as "switch", then as many repaints of a settled slide
// as "repaint", so the two instruction counts stand side by side. With
// QH_BENCH_PERF_CTL and QH_BENCH_PERF_ACK naming the fifos of
// `perf record -D -1 --control fifo:CTL,ACK`, perf samples those extra
// switches alone (time, where callgrind counts instructions), or with
// QH_BENCH_PERF_REPAINTS=1 the repaints after them instead.
#include "support/real_cases.h"

#include "app/app_main_window.h"
#include "core/lifecycle/project_unloader.h"
#include "core/presentation_service/presentation_service.h"
#include "core/runtime/app_context.h"
#include "core/managers/hydrator.h"
#include "core/runtime/session_state.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "core/storage/slide_store.h"
#include "core/stage/global_stage_canvas.h"

#include <QAbstractAnimation>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QH_COLLECT(on) CALLGRIND_TOGGLE_COLLECT
#define QH_DUMP(name) CALLGRIND_DUMP_STATS_AT(name)
#define QH_UNDER_VALGRIND bool(RUNNING_ON_VALGRIND)
#else
#define QH_COLLECT(on)
#define QH_DUMP(name)
#define QH_UNDER_VALGRIND false
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace real_cases;

constexpr double FRAME_BUDGET_MS = 50.0;

// Turns perf's sampling on and off through its control fifo, waiting for its
// answer so no sample of the step before or after is taken.
class PerfControl
{
public:
    PerfControl()
    {
        const QByteArray control = qgetenv("QH_BENCH_PERF_CTL");
        const QByteArray ack = qgetenv("QH_BENCH_PERF_ACK");
        if (control.isEmpty() || ack.isEmpty())
            return;
        m_control = ::open(control.constData(), O_WRONLY);
        m_ack = ::open(ack.constData(), O_RDONLY);
    }
    ~PerfControl()
    {
        for (int fd : {m_control, m_ack})
            if (fd >= 0)
                ::close(fd);
    }
    PerfControl(const PerfControl&) = delete;
    PerfControl& operator=(const PerfControl&) = delete;

    void set(bool on) const
    {
        if (m_control < 0 || m_ack < 0)
            return;
        const char* command = on ? "enable\n" : "disable\n";
        if (::write(m_control, command, std::strlen(command)) < 0)
            return;
        char answer[16];
        [[maybe_unused]] const ssize_t n = ::read(m_ack, answer, sizeof answer);
    }

private:
    int m_control = -1;
    int m_ack = -1;
};

// Runs the event loop for `ms` milliseconds.
void drain_events(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// With QH_BENCH_PAINTS set: the widgets painted while it lives, by class
// and object name with the parent's, printed at its end.
class PaintCount : public QObject
{
public:
    PaintCount() : on(qEnvironmentVariableIsSet("QH_BENCH_PAINTS"))
    {
        if (on)
            QCoreApplication::instance()->installEventFilter(this);
        clock.start();
    }
    ~PaintCount() override
    {
        if (!on)
            return;
        if (!previous.isEmpty())
            spent[previous] += clock.nsecsElapsed() - last;
        int total = 0;
        for (const auto& [name, n] : counts) {
            std::fprintf(stderr, "PAINT %3d %7.3f ms %s\n", n, double(spent[name]) / 1e6, name.constData());
            total += n;
        }
        std::fprintf(stderr, "PAINT total %d\n", total);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            QByteArray name = watched->metaObject()->className();
            if (!watched->objectName().isEmpty())
                name += '/' + watched->objectName().toUtf8();
            if (QObject* parent = watched->parent()) {
                name += QByteArray(" in ") + parent->metaObject()->className();
                if (!parent->objectName().isEmpty())
                    name += '/' + parent->objectName().toUtf8();
            }
            ++counts[name];
            if (qEnvironmentVariableIsSet("QH_BENCH_PAINT_REGIONS")) {
                const QRect r = static_cast<QPaintEvent*>(event)->region().boundingRect();
                const QWidget* w = static_cast<QWidget*>(watched);
                std::fprintf(stderr, "REGION %s rects=%d bound=%d,%d %dx%d geom=%d,%d %dx%d\n", name.constData(),
                             int(static_cast<QPaintEvent*>(event)->region().rectCount()), r.x(), r.y(), r.width(),
                             r.height(), w->x(), w->y(), w->width(), w->height());
            }
            const qint64 now = clock.nsecsElapsed();
            if (!previous.isEmpty())
                spent[previous] += now - last;
            last = now;
            previous = name;
        }
        return false;
    }

private:
    bool on = false;
    std::map<QByteArray, int> counts;
    std::map<QByteArray, qint64> spent;
    QElapsedTimer clock;
    qint64 last = 0;
    QByteArray previous;
};

// The paints of one widget while it lives.
class PaintsOf : public QObject
{
public:
    explicit PaintsOf(QWidget* widget) : m_widget(widget)
    {
        if (widget)
            widget->installEventFilter(this);
    }
    ~PaintsOf() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    int count() const { return m_count; }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    int m_count = 0;
};

// The open of a 10k-object case, from an empty case and from another case of
// 10k objects: the longest wait of the event loop until the slide is whole
// and painted, beside the 50 ms frame budget. Opened as Open Case and Recent
// Cases open a case, or by the crash restore of a marker naming it (the same
// switch, then its slide selected once it has settled).
void BM_CaseSwitchGap(benchmark::State& state)
{
    Bench& b = Bench::get();
    const int objects = int(state.range(0));
    const bool from_large = state.range(1) != 0;
    const bool restore = state.range(2) != 0;
    const QString from = from_large ? b.case_of(1, objects, 1) : b.empty;
    const QString to = b.case_of(1, objects);
    std::vector<double> gaps, totals, paints;
    for (auto _ : state) {
        state.PauseTiming();
        b.open(from);
        if (restore) {
            session_state::wait_for_writes();
            SessionState marker;
            marker.project_path = to;
            marker.active_slide_id = QStringLiteral("slide_0");
            marker.updated_at = session_state::now_seconds();
            session_state::write_session(b.window->session_dir(), marker);
        }
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        const PaintsOf canvas_paints(context().canvas ? context().canvas->viewport() : nullptr);
        gaps.push_back(longest_gap_ms(
            [&] {
                if (restore)
                    b.window->restore_session();
                else
                    b.window->switch_case(to);
                if (GlobalStageCanvas* canvas = context().canvas)
                    canvas->viewport()->update();
            },
            [&] { return !b.window->is_switching_case() && Bench::settled(); }));
        totals.push_back(double(clock.nsecsElapsed()) / 1e6);
        paints.push_back(canvas_paints.count());
    }
    b.open(b.empty);
    state.counters["longest_gap_ms"] = median(gaps);
    // How often the canvas was painted until the slide was whole: each
    // whole-slide paint of 10k objects is a wait of its own.
    state.counters["canvas_paints"] = median(paints);
    state.counters["budget_ms"] = FRAME_BUDGET_MS;
    state.counters["ratio"] = median(gaps) / FRAME_BUDGET_MS;
    state.counters["until_whole_ms"] = median(totals);
}
BENCHMARK(BM_CaseSwitchGap)
    ->ArgNames({"objects", "from_large", "restore"})
    ->Args({10000, 0, 0})
    ->Args({10000, 1, 0})
    ->Args({10000, 0, 1})
    ->Args({10000, 1, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Switching slides of 10k objects each: the first visit (built in steps)
// and the cached switch back, each until painted, beside the frame budget.
void BM_SlideSwitchGap(benchmark::State& state)
{
    Bench& b = Bench::get();
    const QString project = b.case_of(2, int(state.range(0)));
    PresentationService* service = context().presentation_service;
    std::vector<double> cold, cached;
    for (auto _ : state) {
        state.PauseTiming();
        b.open(project);
        state.ResumeTiming();
        const auto show = [&](const char* id) {
            return longest_gap_ms(
                [&] {
                    service->request_slide_switch(SlideId(QString::fromLatin1(id)));
                    context().canvas->viewport()->update();
                },
                &Bench::settled);
        };
        cold.push_back(show("slide_1"));
        cached.push_back(show("slide_0"));
    }
    b.open(b.empty);
    state.counters["cold_gap_ms"] = median(cold);
    state.counters["cached_gap_ms"] = median(cached);
    state.counters["budget_ms"] = FRAME_BUDGET_MS;
    state.counters["ratio"] = std::max(median(cold), median(cached)) / FRAME_BUDGET_MS;
}
BENCHMARK(BM_SlideSwitchGap)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

// A switch between two slides both already shown once, against one repaint
// of the slide switched to (the same measure and anchor as the open bench's).
// Both start from the same state: the switch comes after the last one's
// queued work was done and the loop waited, and so does the repaint timed as
// its anchor. A repaint timed right after the switch's own paint found the
// window's pixels and the slide's items still in the processor's caches and
// took half as long as the same repaint after a wait (1.0 against 2.0 ms at
// 50 rectangles on a loaded machine); it is kept beside it as `warm`.
void BM_CachedSlideSwitch(benchmark::State& state)
{
    Bench& b = Bench::get();
    b.open(b.case_of(2, int(state.range(0))));
    PresentationService* service = context().presentation_service;
    GlobalStageCanvas* canvas = context().canvas;
    const QStringList ids{QStringLiteral("slide_0"), QStringLiteral("slide_1")};
    b.settle_window();
    for (const QString& id : ids) {
        service->request_slide_switch(SlideId(id));
        QCoreApplication::processEvents();
    }
    // The last switch's queued work (panel listings, tile and tab updates,
    // the session marker) done and painted before the next step is timed:
    // one turn left some of it to be painted inside the next.
    const auto settle = [] { drain_events(40); };
    settle();
    std::vector<double> real, anchor, warm, real_cpu, anchor_cpu, switch_cpu;
    int next = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        double cpu = thread_cpu_ms();
        {
            std::unique_ptr<PaintCount> paints;
            if (next == 0 && real.size() == 4)
                paints = std::make_unique<PaintCount>();
            service->request_slide_switch(SlideId(ids.at(next)));
            switch_cpu.push_back(thread_cpu_ms() - cpu);
            canvas->viewport()->repaint();
        }
        real.push_back(double(clock.nsecsElapsed()) / 1e6);
        real_cpu.push_back(thread_cpu_ms() - cpu);
        state.PauseTiming();
        settle();
        clock.restart();
        cpu = thread_cpu_ms();
        {
            std::unique_ptr<PaintCount> paints;
            if (next == 0 && real.size() == 5)
                paints = std::make_unique<PaintCount>();
            canvas->viewport()->repaint();
        }
        anchor.push_back(double(clock.nsecsElapsed()) / 1e6);
        anchor_cpu.push_back(thread_cpu_ms() - cpu);
        clock.restart();
        canvas->viewport()->repaint();
        warm.push_back(double(clock.nsecsElapsed()) / 1e6);
        settle();
        next = 1 - next;
        state.ResumeTiming();
    }
    const double gap = longest_gap_ms(
        [&] {
            service->request_slide_switch(SlideId(ids.at(next)));
            canvas->viewport()->repaint();
        },
        &Bench::settled);
    const int extra = qEnvironmentVariableIntValue("QH_BENCH_SWITCHES");
    // Under valgrind the last switch's queued work takes far longer than
    // 40 ms, and what was left of it would be counted with the next switch.
    const auto settle_extra = [&] { drain_events(QH_UNDER_VALGRIND ? 1500 : 40); };
    const PerfControl perf;
    const bool perf_repaints = qEnvironmentVariableIsSet("QH_BENCH_PERF_REPAINTS");
    for (int n = extra; n > 0; --n) {
        next = 1 - next;
        settle_extra();
        perf.set(!perf_repaints);
        QH_COLLECT(true);
        {
            std::unique_ptr<PaintCount> paints;
            if (n == 1)
                paints = std::make_unique<PaintCount>();
            service->request_slide_switch(SlideId(ids.at(next)));
            canvas->viewport()->repaint();
        }
        QH_COLLECT(false);
        perf.set(false);
    }
    if (extra > 0) {
        QH_DUMP("switch");
        for (int n = extra; n > 0; --n) {
            settle_extra();
            perf.set(perf_repaints);
            QH_COLLECT(true);
            canvas->viewport()->repaint();
            QH_COLLECT(false);
            perf.set(false);
        }
        QH_DUMP("repaint");
    }
    b.open(b.empty);
    state.counters["real_ms"] = median(real);
    state.counters["repaint_ms"] = median(anchor);
    state.counters["ratio"] = median(real) / std::max(1e-3, median(anchor));
    state.counters["repaint_warm_ms"] = median(warm);
    state.counters["ratio_warm"] = median(real) / std::max(1e-3, median(warm));
    state.counters["real_cpu_ms"] = median(real_cpu);
    state.counters["repaint_cpu_ms"] = median(anchor_cpu);
    state.counters["ratio_cpu"] = median(real_cpu) / std::max(1e-3, median(anchor_cpu));
    state.counters["switch_cpu_ms"] = median(switch_cpu);
    state.counters["longest_gap_ms"] = gap;
}
BENCHMARK(BM_CachedSlideSwitch)->Arg(50)->Arg(500)->Iterations(10)->Unit(benchmark::kMillisecond);

// One repaint of a shown slide of many rectangles, beside the same number of
// plain QGraphicsRectItems painted in a bare view of the canvas' size and
// zoom. QH_BENCH_REPAINTS=n repaints the slide n times more (for a profile).
void BM_SlideRepaint(benchmark::State& state)
{
    Bench& b = Bench::get();
    const int objects = int(state.range(0));
    b.open(b.case_of(1, objects));
    b.settle_window();
    GlobalStageCanvas* canvas = context().canvas;
    QGraphicsScene bare_scene;
    bare_scene.setSceneRect(canvas->sceneRect());
    for (int i = 0; i < objects; ++i) {
        auto* item = bare_scene.addRect(0, 0, 60, 40, QPen(Qt::black, 2), QBrush(Qt::white));
        item->setPos(20.0 + (i % 25) * 70, 20.0 + (i / 25 % 20) * 50);
        item->setZValue(i);
    }
    QGraphicsView bare(&bare_scene);
    bare.resize(canvas->size());
    bare.setTransform(canvas->transform());
    bare.show();
    QElapsedTimer shown;
    shown.start();
    while (!bare.windowHandle()->isExposed() && shown.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    bare.viewport()->repaint();
    // A slide too large for one turn is painted in bands over several: the
    // repaint is timed until the last band, and the longest wait of the
    // event loop while the window repaints it is measured beside.
    const auto repaint_whole = [canvas] {
        canvas->viewport()->repaint();
        // The next band waits on a zero timer, so the loop has to turn; it
        // turns with nothing else owed on this still slide.
        while (canvas->is_painting_in_bands())
            QCoreApplication::processEvents();
    };
    std::vector<double> real, anchor;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        repaint_whole();
        real.push_back(double(clock.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        clock.restart();
        bare.viewport()->repaint();
        anchor.push_back(double(clock.nsecsElapsed()) / 1e6);
        state.ResumeTiming();
    }
    const double gap = longest_gap_ms([canvas] { canvas->viewport()->update(); }, &Bench::settled);
    for (int n = qEnvironmentVariableIntValue("QH_BENCH_REPAINTS"); n > 0; --n)
        repaint_whole();
    b.open(b.empty);
    state.counters["real_ms"] = median(real);
    state.counters["bare_ms"] = median(anchor);
    state.counters["ratio"] = median(real) / std::max(1e-3, median(anchor));
    state.counters["longest_gap_ms"] = gap;
}
BENCHMARK(BM_SlideRepaint)->Arg(10000)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
