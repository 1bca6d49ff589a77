// Designation interval merge over a deposition's worth of ranges.
#include "core/engines/designation/intervals.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace qh::designation;

namespace {

QList<OwnedRange> ranges(int count)
{
    // The fixed seed gives every call the same ranges, so the merge works on identical input each
    // run.
    std::mt19937 rng(42);
    const QString parties[] = {"PLAINTIFF", "DEFENDANT", "THIRD_PARTY"};
    QList<OwnedRange> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int page = std::uniform_int_distribution<int>(1, 400)(rng);
        const int line = std::uniform_int_distribution<int>(1, 25)(rng);
        const int span = std::uniform_int_distribution<int>(0, 40)(rng);
        const int end_line = line + span;
        OwnedRange r;
        r.rng = {{page, line}, {page + (end_line - 1) / 25, (end_line - 1) % 25 + 1}};
        r.owners = {parties[i % 3]};
        r.src = i % 4 ? QStringLiteral("dep-a") : QStringLiteral("dep-b");
        r.end_trim_ms = i % 7 == 0 ? 500 : 0;
        out.append(r);
    }
    return out;
}

void BM_designation_merge(benchmark::State& state)
{
    // Built once outside the loop, so only the merge is timed.
    const QList<OwnedRange> input = ranges(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(intervals::merge(input));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_designation_merge)->Arg(2000);

} // namespace

BENCHMARK_MAIN();
