// A stored rectangle's metadata document read into its map: the reader the
// slide parsers use beside Qt's document and toVariantMap, its anchor.
#include "core/canvas/identity/metadata_json.h"
#include "support/real_cases.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// As stored for a slide's rows: 64 rectangles in a grid, each its own number.
std::vector<QByteArray> stored_rows()
{
    std::vector<QByteArray> rows;
    for (int i = 0; i < 64; ++i)
        rows.push_back(
            real_cases::drawn_rectangle_metadata(20 + 70 * (i % 8), 20 + 50 * (i / 8), 60, 40, i + 1).toUtf8());
    return rows;
}

// Not inlined, so a profiler can collect the reads alone
// (valgrind --toggle-collect='*read_with_*').
[[gnu::noinline]] qsizetype read_with_qt(const std::vector<QByteArray>& rows)
{
    qsizetype keys = 0;
    for (const QByteArray& row : rows)
        keys += QJsonDocument::fromJson(row).object().toVariantMap().size();
    return keys;
}

[[gnu::noinline]] qsizetype read_with_reader(const std::vector<QByteArray>& rows)
{
    qsizetype keys = 0;
    for (const QByteArray& row : rows) {
        const std::optional<QVariantMap> map = metadata_json::parse_object(row);
        keys += map ? map->size() : -1000;
    }
    return keys;
}

} // namespace

static void BM_MetadataQtDocument(benchmark::State& state)
{
    const std::vector<QByteArray> rows = stored_rows();
    for (auto _ : state)
        benchmark::DoNotOptimize(read_with_qt(rows));
    state.SetItemsProcessed(state.iterations() * qint64(rows.size()));
}
BENCHMARK(BM_MetadataQtDocument);

static void BM_MetadataReader(benchmark::State& state)
{
    const std::vector<QByteArray> rows = stored_rows();
    if (read_with_reader(rows) != read_with_qt(rows))
        state.SkipWithError("a stored row left to Qt");
    for (auto _ : state)
        benchmark::DoNotOptimize(read_with_reader(rows));
    state.SetItemsProcessed(state.iterations() * qint64(rows.size()));
}
BENCHMARK(BM_MetadataReader);
