// The Resource Manager beside its anchors, in one run: a tree rebuild of
// 2,000 entries against a bare QTreeWidget of the same names; match_entries
// over 50,000 entries against a plain QString::contains loop; entries_for_dir
// on 10,000 files against QDir::entryInfoList; unfolding a 500-page PDF:
// all thumbnails against `pdftoppm -r 72 -png`, and the longest GUI stall
// against one bare page render.
#include "core/engines/resources/case_index.h"
#include "core/runtime/app_context.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_stack.h"
#include "core/services/pdf/pdf_thumbnail_worker.h"
#include "core/services/resources/resource_file_system.h"
#include "core/services/resources/workspace_controller.h"
#include "core/storage/database_manager.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

void touch_files(const QString& folder, int n)
{
    QDir().mkpath(folder);
    for (int i = 0; i < n; ++i) {
        QFile f(QDir(folder).filePath(QStringLiteral("Deposition exhibit %1.pdf").arg(i, 5, 10, QLatin1Char('0'))));
        f.open(QIODevice::WriteOnly);
    }
}

// An open case whose folder holds `files` empty PDFs at its first level.
struct OpenCase
{
    QTemporaryDir dir;
    std::unique_ptr<DatabaseManager> db;
    std::unique_ptr<WorkspaceController> workspace;
    QString project;

    explicit OpenCase(int files)
    {
        db = std::make_unique<DatabaseManager>(dir.filePath(QStringLiteral("state")));
        project = db->create_case_project(QStringLiteral("Bench"), dir.path());
        db->open_project(project);
        workspace = std::make_unique<WorkspaceController>(dir.path());
        context().database_manager = db.get();
        context().workspace_controller = workspace.get();
        touch_files(QFileInfo(project).absolutePath(), files);
    }
    ~OpenCase()
    {
        context().workspace_controller = nullptr;
        context().database_manager = nullptr;
        db->close_all();
    }
};

// The folder as it is some time after its files came: its listing is trusted.
void settle(const QString& folder)
{
    std::filesystem::last_write_time(folder.toStdString(),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::seconds(30));
}

// What the window's refresh does to an unchanged case: the rows stay and
// their marks are brought up to date.
void BM_TreeRebuild_ResourceExplorer(benchmark::State& state)
{
    OpenCase open(int(state.range(0)));
    settle(QFileInfo(open.project).absolutePath());
    ResourceFileExplorer tree;
    for (auto _ : state) {
        tree.refresh();
        benchmark::DoNotOptimize(tree.case_root()->childCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TreeRebuild_ResourceExplorer)->Arg(2000)->Unit(benchmark::kMillisecond);

// Everything listed and built anew: the folder changed since the last
// build (its change time moves back a little before each one, out of the
// timing), so it is read again.
void BM_TreeRebuild_ResourceExplorer_Cold(benchmark::State& state)
{
    OpenCase open(int(state.range(0)));
    const std::string folder = QFileInfo(open.project).absolutePath().toStdString();
    ResourceFileExplorer tree;
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::last_write_time(folder,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::seconds(30) -
                                             std::chrono::milliseconds(++step));
        state.ResumeTiming();
        tree.rebuild();
        benchmark::DoNotOptimize(tree.case_root()->childCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TreeRebuild_ResourceExplorer_Cold)->Arg(2000)->Unit(benchmark::kMillisecond);

// Every row built anew over an unchanged folder: what a change of view
// mode or thumbnail size, or another PDF loaded, does.
void BM_TreeRebuild_ResourceExplorer_SameFolder(benchmark::State& state)
{
    OpenCase open(int(state.range(0)));
    settle(QFileInfo(open.project).absolutePath());
    ResourceFileExplorer tree;
    for (auto _ : state) {
        tree.rebuild();
        benchmark::DoNotOptimize(tree.case_root()->childCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TreeRebuild_ResourceExplorer_SameFolder)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_TreeRebuild_Anchor_BareQTreeWidget(benchmark::State& state)
{
    QStringList names;
    for (int i = 0; i < state.range(0); ++i)
        names << QStringLiteral("Deposition exhibit %1.pdf").arg(i, 5, 10, QLatin1Char('0'));
    QTreeWidget tree;
    for (auto _ : state) {
        tree.clear();
        auto* root = new QTreeWidgetItem(&tree, {QStringLiteral("Bench")});
        for (const QString& name : names)
            new QTreeWidgetItem(root, {name});
        root->setExpanded(true);
        benchmark::DoNotOptimize(root->childCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TreeRebuild_Anchor_BareQTreeWidget)->Arg(2000)->Unit(benchmark::kMillisecond);

QList<case_index::FileEntry> many_entries(int n)
{
    QList<case_index::FileEntry> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        case_index::FileEntry e;
        e.name = QStringLiteral("Exhibit %1 page scan.pdf").arg(i);
        e.path = QStringLiteral("/cases/bench/Exhibits/") + e.name;
        e.kind = QStringLiteral("pdf");
        if (i % 3 == 0)
            e.bates = QStringLiteral("ABC-%1").arg(i, 6, 10, QLatin1Char('0'));
        out << e;
    }
    return out;
}

void BM_MatchEntries(benchmark::State& state)
{
    const auto entries = many_entries(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(case_index::match_entries(entries, QStringLiteral("4711")));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MatchEntries)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_MatchEntries_Anchor_ContainsLoop(benchmark::State& state)
{
    const auto entries = many_entries(int(state.range(0)));
    const QString query = QStringLiteral("4711");
    for (auto _ : state) {
        QList<case_index::FileEntry> out;
        for (const case_index::FileEntry& e : entries)
            if (e.name.contains(query, Qt::CaseInsensitive))
                out << e;
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MatchEntries_Anchor_ContainsLoop)->Arg(50000)->Unit(benchmark::kMillisecond);

struct Folder
{
    QTemporaryDir dir;
    explicit Folder(int n) { touch_files(dir.path(), n); }
};

void BM_EntriesForDir(benchmark::State& state)
{
    static Folder folder(10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(resource_file_system::entries_for_dir(folder.dir.path()));
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_EntriesForDir)->Unit(benchmark::kMillisecond);

void BM_EntriesForDir_Anchor_EntryInfoList(benchmark::State& state)
{
    static Folder folder(10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(QDir(folder.dir.path())
                                     .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                                    QDir::DirsFirst | QDir::Name | QDir::IgnoreCase));
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_EntriesForDir_Anchor_EntryInfoList)->Unit(benchmark::kMillisecond);

// A 500-page letter PDF with a line of text on each page.
const QString& big_pdf()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("big.pdf"));
        QPdfWriter writer(p);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setResolution(72);
        QPainter painter(&writer);
        for (int i = 0; i < 500; ++i) {
            if (i > 0)
                writer.newPage();
            painter.drawText(72, 72, QStringLiteral("Page %1 of the bench exhibit").arg(i + 1));
            painter.drawRect(60, 100, 480, 600);
        }
        painter.end();
        return p;
    }();
    return path;
}

// The GUI thread's own CPU time, ms: what it spent itself, without the time
// a loaded machine kept it off the processor.
double thread_cpu_ms()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// With QH_BENCH_TRACE set, every event delivered on the GUI thread is noted
// (its receiver, its type, when), so the longest turn can be told apart:
// what ran in it and for how long each step held the thread.
class TurnTrace
{
public:
    struct Step
    {
        qint64 at_ns;
        QString what;
    };

    TurnTrace()
    {
        if (!qEnvironmentVariableIsSet("QH_BENCH_TRACE"))
            return;
        active = this;
        QInternal::registerCallback(QInternal::EventNotifyCallback, &TurnTrace::on_event);
        clock.start();
    }
    ~TurnTrace()
    {
        if (active != this)
            return;
        QInternal::unregisterCallback(QInternal::EventNotifyCallback, &TurnTrace::on_event);
        active = nullptr;
    }
    bool on() const { return active == this; }
    // A measured turn begins: what came before it is not its.
    void begin()
    {
        if (on())
            current.clear();
    }
    // A turn ended: it becomes the longest kept when it is.
    void turn_ended(double gap_ms, int turn)
    {
        if (!on())
            return;
        if (gap_ms > longest_ms) {
            longest_ms = gap_ms;
            longest_turn = turn;
            longest = current;
            longest_end_ns = clock.nsecsElapsed();
        }
        current.clear();
    }
    void print(const char* title) const
    {
        if (!on() || longest.empty())
            return;
        std::fprintf(stderr, "%s: longest turn #%d, %.3f ms\n", title, longest_turn, longest_ms);
        for (size_t i = 0; i < longest.size(); ++i) {
            const qint64 end = i + 1 < longest.size() ? longest[i + 1].at_ns : longest_end_ns;
            std::fprintf(stderr, "  %8.3f ms  %s\n", (end - longest[i].at_ns) / 1e6, qPrintable(longest[i].what));
        }
    }

private:
    static bool on_event(void** data)
    {
        auto* receiver = static_cast<QObject*>(data[0]);
        auto* event = static_cast<QEvent*>(data[1]);
        if (!active || !receiver || !event)
            return false;
        QString what = QString::fromLatin1(receiver->metaObject()->className());
        if (!receiver->objectName().isEmpty())
            what += QLatin1Char('/') + receiver->objectName();
        if (QObject* parent = receiver->parent())
            what += QStringLiteral(" in ") + QString::fromLatin1(parent->metaObject()->className());
        what += QStringLiteral(" event %1").arg(int(event->type()));
        if (event->type() == QEvent::Paint) {
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                what += QStringLiteral(" rect %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        }
        active->current.push_back({active->clock.nsecsElapsed(), what});
        return false;
    }

    static inline TurnTrace* active = nullptr;
    QElapsedTimer clock;
    std::vector<Step> current;
    std::vector<Step> longest;
    qint64 longest_end_ns = 0;
    double longest_ms = 0;
    int longest_turn = -1;
};

// A click on the row's arrow, as the user unfolds it: pressed and released.
void click_arrow(ResourceFileExplorer& tree, QTreeWidgetItem* row)
{
    const QRect r = tree.visualItemRect(row);
    const QPointF at(r.left() - tree.indentation() / 2.0, r.center().y());
    const QPointF global = tree.viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &release);
}

// A 500-page exhibit in the case unfolded by a click on its arrow until
// every page row has its picture. A zero-delay beat on the GUI thread
// measures how long it is held at once: the click, each delivered picture,
// the paints. longest_stall_ms is the longest gap by the clock on the wall;
// longest_stall_cpu_ms the most CPU the GUI thread spent within one gap;
// later_unfold_stall_ms the longest gap of the unfolds after the first.
void BM_Unfold500Pages_Thumbnails(benchmark::State& state)
{
    OpenCase open(0);
    const QString pdf = QDir(QFileInfo(open.project).absolutePath()).filePath(QStringLiteral("big.pdf"));
    QFile::copy(big_pdf(), pdf);
    PdfStack pdfs;
    PDFManager& manager = pdfs.manager();
    double longest_ms = 0;
    double longest_cpu_ms = 0;
    // The same after the first unfold in the process (its first page-row
    // paints bind Qt's paint paths and rasterise the first glyphs).
    double later_ms = 0;
    int unfold = 0;
    TurnTrace trace;
    int turn = 0;
    int longest_turn = -1;
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<ResourceFileExplorer>(&manager);
        tree->resize(420, 900);
        tree->show();
        QTreeWidgetItem* row = tree->find_item_by_path(pdf);
        if (!row) {
            state.SkipWithError("the exhibit is not listed");
            return;
        }
        // The tree as the user sees it before the click: laid out, painted,
        // its visible rows reported.
        QElapsedTimer settling;
        settling.start();
        while (settling.elapsed() < 2 * ResourceFileExplorer::VISIBLE_ROWS_DELAY_MS)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.ResumeTiming();
        QElapsedTimer gap;
        double gap_cpu = thread_cpu_ms();
        QTimer beat;
        beat.setInterval(0);
        ++unfold;
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const double gap_ms = gap.nsecsElapsed() / 1e6;
            ++turn;
            if (gap_ms > longest_ms)
                longest_turn = turn;
            trace.turn_ended(gap_ms, turn);
            longest_ms = std::max(longest_ms, gap_ms);
            if (unfold > 1)
                later_ms = std::max(later_ms, gap.nsecsElapsed() / 1e6);
            const double cpu = thread_cpu_ms();
            longest_cpu_ms = std::max(longest_cpu_ms, cpu - gap_cpu);
            gap_cpu = cpu;
            gap.restart();
        });
        gap.start();
        trace.begin();
        beat.start();
        click_arrow(*tree, row);
        if (!row->isExpanded()) {
            state.SkipWithError("the click did not unfold the exhibit");
            return;
        }
        while (tree->thumbnails_shown(pdf) < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        beat.stop();
        if (trace.on())
            std::fprintf(stderr, "unfold %d ended at turn #%d\n", unfold, turn);
    }
    state.counters["longest_stall_ms"] = longest_ms;
    state.counters["longest_stall_cpu_ms"] = longest_cpu_ms;
    state.counters["later_unfold_stall_ms"] = later_ms;
    // Which turn (counted from the first click over both unfolds) held the thread longest.
    state.counters["longest_turn"] = longest_turn;
    trace.print("unfold");
}
BENCHMARK(BM_Unfold500Pages_Thumbnails)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_Unfold500Pages_Anchor_Pdftoppm(benchmark::State& state)
{
    const QString pdf = big_pdf();
    QTemporaryDir out;
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), pdf,
                 out.filePath(QStringLiteral("page"))});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            state.SkipWithError("pdftoppm did not run");
            return;
        }
    }
}
BENCHMARK(BM_Unfold500Pages_Anchor_Pdftoppm)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_Unfold500Pages_Anchor_OnePageRender(benchmark::State& state)
{
    QPdfDocument doc;
    doc.load(big_pdf());
    const QSizeF points = doc.pagePointSize(0);
    int page = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.render(page, points.toSize()));
        page = (page + 1) % 500;
    }
}
BENCHMARK(BM_Unfold500Pages_Anchor_OnePageRender)->Unit(benchmark::kMillisecond);

} // namespace
