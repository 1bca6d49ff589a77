// What the start screen costs while nobody touches it: the main window as
// the program shows it, its welcome page up with the animated wordmark, the
// event loop left to itself. Beside it, its anchor: an empty QMainWindow of
// the same size shown the same way, the plainest window that does nothing.
// Also the main window minimised and hidden, where nothing should run.
#include "app/app_entry.h"
#include "app/app_main_window.h"

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int SPAN_MS = 2000;
constexpr int PAIRS = 5;

double process_cpu_ms()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
}

void run_loop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The share of one core the process used while the loop ran `ms` by itself.
double cpu_percent_over(int ms)
{
    const auto wall_start = std::chrono::steady_clock::now();
    const double cpu_start = process_cpu_ms();
    run_loop(ms);
    const double cpu = process_cpu_ms() - cpu_start;
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_start).count();
    return 100.0 * cpu / std::max(1.0, wall);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void wait_exposed(QWidget& window)
{
    for (int i = 0; i < 50 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        run_loop(100);
}

} // namespace

static void BM_StartScreenIdle(benchmark::State& state)
{
    prepare_application(*qApp);
    std::unique_ptr<AppMainWindow> window = show_main_window();
    if (!window) {
        state.SkipWithError("no main window");
        return;
    }
    wait_exposed(*window);
    // What the start queued has had its time.
    run_loop(1500);
    QMainWindow anchor;
    anchor.resize(window->size());

    std::vector<double> shown, bare, ratios;
    for (auto _ : state) {
        for (int i = 0; i < PAIRS; ++i) {
            window->show();
            wait_exposed(*window);
            run_loop(200);
            const double start_screen = cpu_percent_over(SPAN_MS);
            window->hide();
            anchor.show();
            wait_exposed(anchor);
            run_loop(200);
            const double plain = cpu_percent_over(SPAN_MS);
            anchor.hide();
            shown.push_back(start_screen);
            bare.push_back(plain);
            ratios.push_back(start_screen / std::max(0.01, plain));
        }
    }
    // Minimised and hidden, the start screen has nothing to draw.
    window->show();
    wait_exposed(*window);
    window->showMinimized();
    run_loop(300);
    const double minimised = cpu_percent_over(SPAN_MS);
    window->showNormal();
    window->hide();
    run_loop(300);
    const double hidden = cpu_percent_over(SPAN_MS);

    state.counters["idle_cpu_pct"] = median(shown);
    state.counters["anchor_cpu_pct"] = median(bare);
    state.counters["ratio"] = median(ratios);
    state.counters["idle_cpu_max_pct"] = *std::max_element(shown.begin(), shown.end());
    state.counters["minimised_cpu_pct"] = minimised;
    state.counters["hidden_cpu_pct"] = hidden;
    state.counters["budget_pct"] = 1.0;
    window.reset();
}
BENCHMARK(BM_StartScreenIdle)->Iterations(1)->Unit(benchmark::kMillisecond);
