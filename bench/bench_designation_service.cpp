// The transcript reader and the designation files, each beside its bare
// anchor in the same run: a 20 000-line load against setPlainText of the
// same rows, 5 000 picks under 500 bands against one bare
// setExtraSelections of the same rows, and a 2 000-row chart CSV
// import against bare sqlite3 inserts of those rows in one transaction.
#include "core/transcript_object/transcript_view.h"
#include "core/engines/transcript/transcript_view.h"
#include "core/services/designation/deposition_sources.h"
#include "core/services/designation/designation_service.h"
#include "core/storage/project_database.h"
#include "core/storage/video_store.h"

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using qh::transcript::SyncIndex;
using qh::transcript::SyncPoint;
using qh::transcript::TranscriptLine;
using qh::transcript::TranscriptModel;

namespace {

constexpr int LINES_PER_PAGE = 25;

std::shared_ptr<TranscriptModel> model_of(int lines)
{
    QList<TranscriptLine> rows;
    rows.reserve(lines);
    for (int i = 0; i < lines; ++i) {
        const bool question = i % 2 == 0;
        rows.append({i / LINES_PER_PAGE + 1, i % LINES_PER_PAGE + 1,
                     question ? QStringLiteral("Q.  And where were you on the evening of the %1th?").arg(i % 28 + 1)
                              : QStringLiteral("A.  At home, I think, with my brother and his family."),
                     question ? QStringLiteral("Q") : QStringLiteral("A"),
                     question ? QStringLiteral("Q") : QStringLiteral("A"), true});
    }
    return std::make_shared<TranscriptModel>(QStringLiteral("bench.txt"), rows);
}

// The very text the reader shows, one row per line, for the anchor.
QString plain_text_of(const TranscriptModel& model)
{
    QStringList rows;
    rows.reserve(model.lines().size());
    for (const TranscriptLine& l : model.lines())
        rows.append(qh::transcript::transcript_view::format_transcript_line(l));
    return rows.join(QLatin1Char('\n'));
}

void BM_TranscriptViewLoad20k(benchmark::State& state)
{
    // Made before the loop, so the time is that of load alone and not of building 20,000 rows.
    const auto model = model_of(20000);
    TranscriptView view;
    for (auto _ : state) {
        view.load(model);
        benchmark::DoNotOptimize(view.document()->blockCount());
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_TranscriptViewLoad20k)->Unit(benchmark::kMillisecond);

void BM_SetPlainText20kAnchor(benchmark::State& state)
{
    // The text is formatted up front, so the anchor pays only for setPlainText.
    const QString text = plain_text_of(*model_of(20000));
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    for (auto _ : state) {
        edit.setPlainText(text);
        benchmark::DoNotOptimize(edit.document()->blockCount());
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_SetPlainText20kAnchor)->Unit(benchmark::kMillisecond);

// 500 designation bands of 8 lines over 20 000 lines, in two colours.
QList<TranscriptView::Band> bands_500()
{
    QList<TranscriptView::Band> bands;
    for (int i = 0; i < 500; ++i) {
        const int first = i * 40;
        const int last = first + 7;
        bands.append({{first / LINES_PER_PAGE + 1, first % LINES_PER_PAGE + 1, last / LINES_PER_PAGE + 1,
                       last % LINES_PER_PAGE + 1},
                      i % 2 ? QStringLiteral("#1F6FEB") : QStringLiteral("#D1242F")});
    }
    return bands;
}

void BM_TranscriptLayers5kPicks500Bands(benchmark::State& state)
{
    TranscriptView view;
    view.load(model_of(20000));
    // Picks every fourth row, up to row 19996. The call toggles, so each row must be visited just
    // once for the pick to stay. Two picks land in each band, on its first and fifth rows, so the
    // two layers overlap.
    for (int i = 0; i < 5000; ++i)
        view.toggle_picked_line((i * 4) / LINES_PER_PAGE + 1, (i * 4) % LINES_PER_PAGE + 1);
    const QList<TranscriptView::Band> bands = bands_500();
    for (auto _ : state) {
        // Every band change rebuilds the layers, picks included.
        view.set_highlights(bands);
        benchmark::DoNotOptimize(view.extraSelections().size());
    }
}
BENCHMARK(BM_TranscriptLayers5kPicks500Bands)->Unit(benchmark::kMillisecond);

// The same layers built bare: a full-width row per picked line and per
// banded line.
void BM_BareExtraSelections9000Anchor(benchmark::State& state)
{
    QPlainTextEdit edit;
    edit.setPlainText(plain_text_of(*model_of(20000)));
    QTextDocument* doc = edit.document();
    for (auto _ : state) {
        QList<QTextEdit::ExtraSelection> layers;
        // 5,000 picked rows plus 500 bands of 8 rows make 9,000 selections.
        layers.reserve(9000);
        auto full_row = [&](int row, const QColor& colour) {
            QTextEdit::ExtraSelection s;
            // Block numbers count from 0, as the rows do here, so no page arithmetic is needed.
            // The cursor selects no text; the full-width property below is what stretches the
            // background over the whole row.
            s.cursor = QTextCursor(doc->findBlockByNumber(row));
            s.format.setBackground(colour);
            s.format.setProperty(QTextFormat::FullWidthSelection, true);
            layers.append(s);
        };
        for (int i = 0; i < 5000; ++i)
            full_row(i * 4, QColor(0xCBE2FA));
        // Repeats the row spacing and the alternating colours of bands_500, so a change to one has
        // to be made in the other for the comparison to hold.
        for (int i = 0; i < 500; ++i)
            for (int row = i * 40; row <= i * 40 + 7; ++row)
                full_row(row, QColor(i % 2 ? 0x1F6FEB : 0xD1242F));
        edit.setExtraSelections(layers);
        benchmark::DoNotOptimize(edit.extraSelections().size());
    }
}
BENCHMARK(BM_BareExtraSelections9000Anchor)->Unit(benchmark::kMillisecond);

// One deposition of 400 pages, every line synced 2 s after the one before.
class BenchSources : public DepositionSources
{
public:
    // The model is set first because the body reads its lines to build the index.
    BenchSources() : model(model_of(400 * LINES_PER_PAGE))
    {
        QList<SyncPoint> points;
        // The size is read before the append grows the list, so it equals the row number: the
        // first line is at 0 ms and the third at 4000 ms. After the loop the size is 10,000, which
        // makes the total length 20,000,000 ms, one step past the last line's start.
        for (const TranscriptLine& l : model->lines())
            points.append({l.page, l.line, qint64(points.size()) * 2000});
        index = std::make_shared<SyncIndex>(points, qint64(points.size()) * 2000);
    }
    // Both lookups ignore the source id and hand out the one shared index or model.
    std::shared_ptr<const SyncIndex> sync_index_for_source(const QString&) override { return index; }
    std::shared_ptr<const TranscriptModel> model_for_source(const QString&) override { return model; }
    std::shared_ptr<TranscriptModel> model;
    std::shared_ptr<SyncIndex> index;
};

// Shared by the fixture, the import and the anchor, so both benchmarks process the same number of
// rows. The excerpts take five transcript lines each, so 2,000 of them just fit the 10,000 lines
// of BenchSources.
constexpr int CSV_ROWS = 2000;

// The member order matters: the service is handed plain pointers to the database and the sources,
// and being declared after them it is destroyed before them. The temporary directory comes first,
// so it outlives everything that keeps files in it.
struct BenchCase
{
    QTemporaryDir dir;
    std::unique_ptr<ProjectDatabase> db;
    BenchSources sources;
    DesignationService service;
    QString file;
    QString csv;
    BenchCase()
    {
        db = std::make_unique<ProjectDatabase>(dir.filePath("state"));
        file = db->create_case_project("Bench", dir.path());
        // The project has to be open before the source is added and the excerpts are created,
        // since both go into it.
        db->open_project(file);
        db->video().add_video_source("dep", "Bench deposition", dir.path(), {}, {}, "bench-hash");
        service.initialize({db.get(), &sources});
        for (int i = 0; i < CSV_ROWS; ++i) {
            const int first = i * 5;
            const int last = first + 3;
            DesignationAffirmativeFields fields;
            fields.party = i % 2 ? QStringLiteral("PLAINTIFF") : QStringLiteral("DEFENDANT");
            fields.category = QStringLiteral("issue %1").arg(i % 9);
            fields.label = QStringLiteral("Excerpt %1").arg(i);
            service.create_affirmative("dep", first / LINES_PER_PAGE + 1, first % LINES_PER_PAGE + 1,
                                       last / LINES_PER_PAGE + 1, last % LINES_PER_PAGE + 1, fields);
        }
        csv = dir.filePath("chart.csv");
        // The chart is exported from the excerpts just made, so the import reads the service's own
        // format.
        service.export_list(csv, "csv");
    }
};

void BM_ImportChartCsv2000(benchmark::State& state)
{
    BenchCase c;
    for (auto _ : state) {
        // The case already holds the excerpts the chart was exported from, so even the first pass
        // imports over existing rows and not into an empty project.
        const auto result = c.service.import_list(c.csv, "csv", ImportConflict::Replace);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * CSV_ROWS);
}
BENCHMARK(BM_ImportChartCsv2000)->Unit(benchmark::kMillisecond);

void BM_BareSqliteInserts2000Anchor(benchmark::State& state)
{
    BenchCase c;
    // The project is closed first so that the raw connection below does not share the file with
    // the fixture's own.
    c.db->close_project();
    sqlite3* db = nullptr;
    sqlite3_open_v2(c.file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // Prepared once and reused for every row, which keeps SQL parsing out of the timing. The ids
    // repeat from pass to pass, hence OR REPLACE.
    sqlite3_prepare_v2(db,
                       "INSERT OR REPLACE INTO designations (designation_id, source_id, start_page, start_line,"
                       " end_page, end_line, start_ms, end_ms, label, created_ts, party, designation_type, category,"
                       " excerpt_no, source_key, sync_status) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    for (auto _ : state) {
        // One transaction around all the rows means the cost of a commit is paid once per pass and
        // not 2,000 times.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < CSV_ROWS; ++i) {
            const int first = i * 5;
            const int last = first + 3;
            const QByteArray id = QStringLiteral("bench-%1").arg(i).toUtf8();
            const QByteArray label = QStringLiteral("Excerpt %1").arg(i).toUtf8();
            const QByteArray category = QStringLiteral("issue %1").arg(i % 9).toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy, because these byte arrays die at
            // the end of each turn while the binding outlives the reset. The string literals live
            // for the whole program and can be bound as SQLITE_STATIC.
            sqlite3_bind_text(st, 1, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, "dep", -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 3, first / LINES_PER_PAGE + 1);
            sqlite3_bind_int(st, 4, first % LINES_PER_PAGE + 1);
            sqlite3_bind_int(st, 5, last / LINES_PER_PAGE + 1);
            sqlite3_bind_int(st, 6, last % LINES_PER_PAGE + 1);
            // Uses the 2 s per line of BenchSources, with the end at the start of the line after
            // the last. For i = 1, rows 5 to 8 give 10,000 to 18,000 ms, which is four lines.
            sqlite3_bind_int64(st, 7, qint64(first) * 2000);
            sqlite3_bind_int64(st, 8, qint64(last + 1) * 2000);
            sqlite3_bind_text(st, 9, label.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 10, 1.0);
            sqlite3_bind_text(st, 11, i % 2 ? "PLAINTIFF" : "DEFENDANT", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 12, "affirmative", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 13, category.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 14, i + 1);
            sqlite3_bind_text(st, 15, "bench-hash", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 16, "synced", -1, SQLITE_STATIC);
            sqlite3_step(st);
            // A stepped statement must be reset before it can be bound again. Reset keeps the old
            // bindings, but all sixteen are set anew for the next row.
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Finalizing comes before closing, as sqlite3_close refuses with SQLITE_BUSY while a statement
    // is still open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * CSV_ROWS);
}
BENCHMARK(BM_BareSqliteInserts2000Anchor)->Unit(benchmark::kMillisecond);

} // namespace
