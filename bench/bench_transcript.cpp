// Transcript engine speed: parsing a 400-page deposition, building its sync
// index, and the playhead's lookups in both directions.
#include "core/engines/transcript/page_line_text_parser.h"
#include "core/engines/transcript/sync_index.h"

#include <benchmark/benchmark.h>

using namespace qh::transcript;

namespace {

// With 25 lines a page this makes 10000 spoken lines, the figure behind the reserve and the
// counters.
constexpr int PAGES = 400;
constexpr int LINES_PER_PAGE = 25;

QByteArray deposition_text()
{
    QByteArray out;
    // A spoken line takes at most 54 bytes with its number and line end, so 60 leaves room for the
    // page headers and the buffer never has to grow.
    out.reserve(PAGES * LINES_PER_PAGE * 60);
    for (int page = 1; page <= PAGES; ++page) {
        // The form feed stands between pages only, so none comes before the first page.
        if (page > 1)
            out += "\f\r\n";
        out += QByteArray::number(page).rightJustified(5, '0') + "\r\n";
        for (int line = 1; line <= LINES_PER_PAGE; ++line) {
            out += QByteArray::number(line).rightJustified(3, ' ') + "   ";
            switch (line % 4) {
            case 0:
                out += "Q.  And what did you do after the meeting?";
                break;
            case 1:
                out += "A.  I went back to the office and wrote it up.";
                break;
            case 2:
                out += "MR. STONE:  Objection, form.";
                break;
            default:
                out += "the rest of the answer continues on this line";
                break;
            }
            out += "\r\n";
        }
    }
    return out;
}

// One anchor per line, 3.2 s apart, as a synced deposition carries.
QList<SyncPoint> points_for(const TranscriptModel& model)
{
    QList<SyncPoint> points;
    points.reserve(model.lines().size());
    // The first line starts at 5000 ms. For 10000 lines the last one starts at 5000 + 9999 × 3200
    // = 32,001,800 ms, under the 40,000,000 given to the index elsewhere.
    qint64 ms = 5000;
    for (const TranscriptLine& line : model.lines()) {
        points.append(SyncPoint{line.page, line.line, ms});
        ms += 3200;
    }
    return points;
}

void BM_ParseTranscript(benchmark::State& state)
{
    const QByteArray text = deposition_text();
    for (auto _ : state) {
        TranscriptModel model = parse_transcript(text, QStringLiteral("deposition.txt"));
        benchmark::DoNotOptimize(model);
    }
    state.counters["lines"] = double(PAGES * LINES_PER_PAGE);
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_ParseTranscript)->Unit(benchmark::kMillisecond);

void BM_ParseAndIndex(benchmark::State& state)
{
    const QByteArray text = deposition_text();
    for (auto _ : state) {
        // The model is built anew on each pass, and making the sync points is timed with parsing
        // and indexing.
        const TranscriptModel model = parse_transcript(text, QStringLiteral("deposition.txt"));
        SyncIndex index(points_for(model), 40'000'000);
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_ParseAndIndex)->Unit(benchmark::kMillisecond);

constexpr int QUERIES = 1'000'000;

void BM_LineAt(benchmark::State& state)
{
    const TranscriptModel model = parse_transcript(deposition_text(), QString());
    const QList<SyncPoint> points = points_for(model);
    // Needs at least one point, since last() on an empty list is not allowed. The index ends 10 s
    // after the last line starts.
    const SyncIndex index(points, points.last().global_ms + 10000);
    const qint64 span = points.last().global_ms + 10000;
    for (auto _ : state) {
        qint64 ms = 0;
        for (int i = 0; i < QUERIES; ++i) {
            // Each step of 7919 ms skips two or three lines, so successive queries hit different
            // ones. The first wrap, at query 4043, lands on 4717 ms, before the first line starts.
            ms = (ms + 7919) % span;
            benchmark::DoNotOptimize(index.line_at(ms));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * QUERIES);
}
BENCHMARK(BM_LineAt)->Unit(benchmark::kMillisecond);

void BM_MsAt(benchmark::State& state)
{
    const TranscriptModel model = parse_transcript(deposition_text(), QString());
    const SyncIndex index(points_for(model), 40'000'000);
    for (auto _ : state) {
        for (int i = 0; i < QUERIES; ++i) {
            // Alternate anchored lines (hash hits) and lines past a page's end
            // (binary search).
            const int page = 1 + (i * 31) % PAGES;
            const int line = (i & 1) ? 1 + i % LINES_PER_PAGE : LINES_PER_PAGE + 1;
            benchmark::DoNotOptimize(index.ms_at(page, line));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * QUERIES);
}
BENCHMARK(BM_MsAt)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main without making a Qt application object, so the code timed here runs without one.
BENCHMARK_MAIN();
