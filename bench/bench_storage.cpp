// Persistence paths: case open, single-object writes, exhibit lookup, each
// beside the same work done with a bare sqlite3 loop (the floor).
#include "core/storage/exhibit_store.h"
#include "core/storage/object_store.h"
#include "core/storage/project_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Objects fill slides in order, so object 250 goes to slide_2. Any case of 100 or more has exactly
// 100 on slide_0, which keeps the rows read by the open benchmarks the same at every size.
constexpr int OBJECTS_PER_SLIDE = 100;

// The directory comes before the database so that it is removed only after the database has been
// destroyed.
struct BenchCase
{
    QTemporaryDir dir;
    std::unique_ptr<ProjectDatabase> db;
    QString file;

    // Leaves the project open; benchmarks that reopen it or use a bare handle close it first and
    // find it again through the stored file path.
    explicit BenchCase(int objects, int exhibits = 0)
    {
        db = std::make_unique<ProjectDatabase>(dir.filePath("state"));
        file = db->create_case_project("Bench", dir.path());
        db->open_project(file);
        // One transaction around the whole fill, so 10000 objects do not cost 10000 commits during
        // set-up.
        db->run_in_transaction([&] {
            for (int i = 0; i < objects; ++i)
                db->objects().update_object(
                    QString("obj_%1").arg(i),
                    {{"object_type", "rect"},
                     {"slide_id", QString("slide_%1").arg(i / OBJECTS_PER_SLIDE)},
                     {"rel_x", i * 0.5},
                     {"z_index", i % 50},
                     {"metadata_json", QString("{\"visuals\":{\"pen\":\"#ff000000\"},\"n\":%1}").arg(i)}});
            // The stored path holds a single backslash, which matters to the two lookup benchmarks
            // below.
            for (int i = 0; i < exhibits; ++i)
                db->exhibits().add_exhibit(QString("Exhibits\\doc_%1.pdf").arg(i), QString("Doc %1").arg(i), "", 10);
        });
    }
};

// Opens an existing file only, since no create flag is given. The caller closes the handle.
sqlite3* bare_open(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    return db;
}

} // namespace

static void BM_CaseOpen(benchmark::State& state)
{
    BenchCase c(int(state.range(0)));
    // Each pass has to begin with the project closed, as the loop itself leaves it; closing is
    // therefore timed too.
    c.db->close_project();
    for (auto _ : state) {
        c.db->open_project(c.file);
        benchmark::DoNotOptimize(c.db->objects().get_slide_objects("slide_0"));
        c.db->close_project();
    }
}
BENCHMARK(BM_CaseOpen)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_CaseOpenFloor(benchmark::State& state)
{
    BenchCase c(int(state.range(0)));
    c.db->close_project();
    for (auto _ : state) {
        sqlite3* db = bare_open(c.file);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM canvas_objects WHERE slide_id=?", -1, &st, nullptr);
        // A string literal lives for the whole program, so SQLite may keep the pointer without
        // copying.
        sqlite3_bind_text(st, 1, "slide_0", -1, SQLITE_STATIC);
        int n = 0;
        // Summing the byte length of each column makes the bare loop touch every value of the row,
        // not just step over it.
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                n += sqlite3_column_bytes(st, i);
        // Statements are finalized before the close, because sqlite3_close refuses while one is
        // outstanding.
        sqlite3_finalize(st);
        sqlite3_close(db);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_CaseOpenFloor)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Each update changes the value, so each one commits on its own.
static void BM_SingleObjectUpdates(benchmark::State& state)
{
    BenchCase c(10000);
    int i = 0;
    for (auto _ : state) {
        // The set-up values stop at 4999.5, so 1e6 + i always differs from what is stored. With
        // 10000 passes each object is updated once.
        c.db->objects().update_object(QString("obj_%1").arg(i % 10000), {{"rel_x", 1e6 + i}});
        ++i;
    }
    state.SetItemsProcessed(i);
}
BENCHMARK(BM_SingleObjectUpdates)->Iterations(10000)->Unit(benchmark::kMicrosecond);

static void BM_SingleObjectUpdatesFloor(benchmark::State& state)
{
    BenchCase c(10000);
    c.db->close_project();
    sqlite3* db = bare_open(c.file);
    sqlite3_stmt* st = nullptr;
    // Prepared once for all passes; with no explicit transaction, each step commits by itself.
    sqlite3_prepare_v2(db, "UPDATE canvas_objects SET rel_x=? WHERE object_id=?", -1, &st, nullptr);
    int i = 0;
    for (auto _ : state) {
        const QByteArray id = QString("obj_%1").arg(i % 10000).toUtf8();
        sqlite3_bind_double(st, 1, 1e6 + i);
        // The id is freed at the end of the pass while the binding outlasts the reset, so SQLite
        // is told to keep its own copy.
        sqlite3_bind_text(st, 2, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        // Without the reset, the next pass could not bind new values to the statement.
        sqlite3_reset(st);
        ++i;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.SetItemsProcessed(i);
}
BENCHMARK(BM_SingleObjectUpdatesFloor)->Iterations(10000)->Unit(benchmark::kMicrosecond);

static void BM_ExhibitLookup(benchmark::State& state)
{
    BenchCase c(0, int(state.range(0)));
    // Asks for the last exhibit added, with a forward slash where the stored path has a backslash,
    // so the store has to bridge the two forms.
    const QString wanted = QString("Exhibits/doc_%1.pdf").arg(state.range(0) - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(c.db->exhibits().get_exhibit_id_for_path(wanted));
}
BENCHMARK(BM_ExhibitLookup)->Arg(1000)->Unit(benchmark::kMicrosecond);

static void BM_ExhibitLookupFloor(benchmark::State& state)
{
    BenchCase c(0, int(state.range(0)));
    c.db->close_project();
    sqlite3* db = bare_open(c.file);
    // The bare loop compares bytes, so it needs the backslash exactly as stored.
    const QByteArray wanted = QString("Exhibits\\doc_%1.pdf").arg(state.range(0) - 1).toUtf8();
    // The wanted row was added last, so the scan passes the other 999 first; preparing the
    // statement is timed as well.
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT exhibit_id, relative_path FROM exhibits ORDER BY rowid", -1, &st, nullptr);
        QByteArray found;
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), wanted.constData()) == 0) {
                // The text belongs to the statement, so it is copied into the byte array before
                // the finalize.
                found = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                break;
            }
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(found);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_ExhibitLookupFloor)->Arg(1000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Constructed before any benchmark runs and alive until the end; no event loop is started.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
