// The merge page holding a large drop: expansion and de-duplication on every
// drop, rows built lazily (at most 100) on the first expand, and one row
// taken out per removal.
#include "ui/panels/start_screen/case_list_page.h"
#include "ui/widgets/start_screen/path_tools.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Makes n empty files spread over 20 folders and returns their paths in order of i; file 25 lands
// in d5 as f25.pdf.
QStringList make_drop(const QTemporaryDir& dir, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i) {
        const QString p = QStringLiteral("%1/d%2/f%3.pdf").arg(dir.path()).arg(i % 20).arg(i);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        out << p;
    }
    return out;
}

// The caller owns the page; both users put it straight into a unique_ptr.
start_screen::CaseListPage* merge_page()
{
    return new start_screen::CaseListPage("open", "MERGE TO CASE",
                                          start_screen::CaseListPage::Options{"Merge into Case", true, true});
}

void BM_DedupePaths(benchmark::State& state)
{
    QStringList paths;
    // About half the paths repeat: for 1000 the modulus is 501, so 501 are distinct and the last
    // 499 are duplicates.
    for (int i = 0; i < state.range(0); ++i)
        paths << QStringLiteral("/in/folder/f%1.pdf").arg(i % (state.range(0) / 2 + 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(start_screen::dedupe_paths(paths));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DedupePaths)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The page is given the folder, not its files, so finding them on disk is part of the time.
void BM_HoldDropOfAFolder(benchmark::State& state)
{
    QTemporaryDir dir;
    make_drop(dir, static_cast<int>(state.range(0)));
    std::unique_ptr<start_screen::CaseListPage> page(merge_page());
    for (auto _ : state)
        page->set_pending_paths({dir.path()});
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HoldDropOfAFolder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ExpandAndRemoveHeldFiles(benchmark::State& state)
{
    QTemporaryDir dir;
    const QStringList files = make_drop(dir, static_cast<int>(state.range(0)));
    std::unique_ptr<start_screen::CaseListPage> page(merge_page());
    page->show();
    for (auto _ : state) {
        state.PauseTiming();
        page->set_pending_paths({dir.path()});
        state.ResumeTiming();
        // Relies on the list being collapsed; the second click, outside the timing, folds it again
        // so that the next pass expands afresh.
        page->disclosure()->click(); // builds the first 100 rows
        // The list is read again for every removal and shrinks as it goes. If order is kept, i = 1
        // takes the file first at index 2 and i = 19 the one first at 38.
        for (int i = 0; i < 20; ++i)
            page->remove_pending(page->pending_paths().at(i));
        state.PauseTiming();
        page->disclosure()->click();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExpandAndRemoveHeldFiles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
