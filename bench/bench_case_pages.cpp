// The import page with very large selections and plans: the selection list
// is capped at 201 rows, and the summary is one pass over the plan.
#include "ui/panels/case_pages/import_case_page.h"
#include "ui/panels/case_pages/import_summary.h"

#include <QPushButton>

#include <benchmark/benchmark.h>

namespace {

// The names differ by their number, so the selection holds no duplicate paths.
QStringList paths(int n)
{
    QStringList out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("/nowhere/incoming/file_%1.pdf").arg(i);
    return out;
}

void BM_AddPathsToSelection(benchmark::State& state)
{
    const QStringList selection = paths(static_cast<int>(state.range(0)));
    ImportCasePage page; // no case: nothing is requested
    for (auto _ : state) {
        page.add_paths(selection);
        state.PauseTiming();
        // Empties the selection through the page's own button, untimed, so each iteration adds to
        // an empty list and not to the paths of the one before.
        page.clear_button()->click();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddPathsToSelection)->Arg(200)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_SummaryLines(benchmark::State& state)
{
    intake::IntakePlan plan;
    const char* buckets[] = {"Exhibits", "Videos", "Images", "Transcripts", "Scrap"};
    for (int i = 0; i < state.range(0); ++i) {
        intake::PlannedFile file;
        file.source = QStringLiteral("/in/f%1.pdf").arg(i);
        file.dest = QStringLiteral("/case/Exhibits/f%1.pdf").arg(i);
        file.bucket = QString::fromLatin1(buckets[i % 5]);
        // Every seventh file counts as already present and the rest as copied, so the two flags
        // are never equal. Of 1,000 files, 143 are already present, and since 5 and 7 share no
        // factor they fall in all five buckets.
        file.copied = i % 7 != 0;
        file.already_present = i % 7 == 0;
        file.supported = true;
        plan.files << file;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(import_summary::summary_lines(plan, 1 << 30, qint64(1) << 40, true));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SummaryLines)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
