// Opening a case until its first slide is hydrated, at growing object counts.
#include "../tests/core/lifecycle/case_fixture.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// A pointer, not a static object, because it can only be made once main has set the home folder
// and built the application; main deletes it before either goes.
CaseRuntime* runtime = nullptr;

void BM_OpenToFirstSlideHydrated(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<CaseRuntime::Object> objects;
    objects.reserve(count + 1);
    // Objects are laid out 800 to a row, one unit apart: number 1234 sits at x 434, y 1.
    for (int i = 0; i < count; ++i)
        objects.push_back({QStringLiteral("obj_%1").arg(i), "slide_one", "", double(i % 800), double(i / 800), i});
    objects.push_back({"other", "slide_two", "", 0, 0, 0});
    const QString project = runtime->make_case(QStringLiteral("Bench%1").arg(count), objects,
                                               {"slide_one", "slide_two"});
    for (auto _ : state) {
        state.PauseTiming();
        // Unloading is kept out of the time, and each open starts with no case left from the round
        // before.
        runtime->unloader.run();
        state.ResumeTiming();
        const bool opened = runtime->loader.run(project);
        benchmark::DoNotOptimize(opened);
    }
    state.counters["objects"] = static_cast<double>(runtime->live_objects().size());
    runtime->unloader.run();
}
BENCHMARK(BM_OpenToFirstSlideHydrated)->Arg(100)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A private home: the global database and the session marker live there.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    // Set only when the variable is empty, so another platform can be chosen from the environment;
    // it must precede QApplication, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    runtime = new CaseRuntime();
    benchmark::RunSpecifiedBenchmarks();
    delete runtime;
    benchmark::Shutdown();
    return 0;
}
