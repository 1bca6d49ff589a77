// Shared main of the benchmarks that need a GUI application: headless, with
// a private HOME and settings file so a run never touches the user's files.
#include "bench_main.h"

#include "core/settings/app_settings.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {
std::vector<std::function<void()>>& end_work()
{
    static std::vector<std::function<void()>> work;
    return work;
}
} // namespace

void run_when_benchmarks_end(std::function<void()> work) { end_work().push_back(std::move(work)); }

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    set_settings_path_for_tests(home.filePath("settings.ini"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto it = end_work().rbegin(); it != end_work().rend(); ++it)
        (*it)();
    return 0;
}
