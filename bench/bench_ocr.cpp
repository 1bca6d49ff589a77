// Text recognition, the book index, detection, annotated copies and page
// thumbnails, each beside an outside anchor in the same run: the tesseract
// command on the same images, a plain QString::contains loop, pdftotext of
// the sampled pages, a plain qpdf copy and pdftoppm at 72 dpi.
#include "support/fresh_process.h"

#include "core/engines/ocr/book_text_index.h"
#include "core/engines/ocr/text_layer.h"
#include "core/services/ocr/ocr_document_reader.h"
#include "core/services/ocr/tesseract_recognizer.h"
#include "core/services/pdf/annotation_export.h"
#include "core/services/pdf/document_store.h"
#include "core/services/pdf/pdf_document.h"
#include "core/services/pdf/pdf_service.h"
#include "core/services/pdf/pdf_thumbnail_worker.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTransform>

#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace {

QTemporaryDir& work_dir()
{
    static QTemporaryDir* const dir = new QTemporaryDir;
    return *dir;
}

// n Letter pages of born-digital text.
QString text_pdf(int pages)
{
    const QString file = work_dir().filePath(QStringLiteral("text_%1.pdf").arg(pages));
    if (QFile::exists(file))
        return file;
    QPdfWriter writer(file);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        for (int line = 0; line < 30; ++line)
            painter.drawText(QPointF(50, 60 + line * 22),
                             QStringLiteral("Page %1 line %2: the witness said the letter came on a Tuesday")
                                 .arg(page + 1)
                                 .arg(line + 1));
    }
    return file;
}

// Ten scanned pages at 300 dpi, as PNG files, with a dozen lines of words each.
QStringList scan_images()
{
    static const QStringList files = [] {
        QStringList out;
        for (int page = 0; page < 10; ++page) {
            QImage scan(2550, 3300, QImage::Format_Grayscale8);
            scan.fill(Qt::white);
            QPainter p(&scan);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(50);
            p.setFont(font);
            for (int line = 0; line < 12; ++line)
                p.drawText(QPointF(250, 400 + line * 200),
                           QStringLiteral("Objection sustained, page %1 line %2 exhibit").arg(page + 1).arg(line + 1));
            p.end();
            const QString file = work_dir().filePath(QStringLiteral("scan_%1.png").arg(page));
            scan.save(file, "PNG");
            out << file;
        }
        return out;
    }();
    return files;
}

// The first scan turned a quarter the other way (its lines run up the
// page), which the tesseract command reads only when told to find the
// orientation (--psm 1).
QString turned_scan()
{
    static const QString file = [] {
        const QString out = work_dir().filePath(QStringLiteral("scan_turned.png"));
        QImage(scan_images().first()).transformed(QTransform().rotate(270)).save(out, "PNG");
        return out;
    }();
    return file;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double lowest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
double highest(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// Pages recognised in one fresh process of this program (`--child-recognise`:
// the engine module and the language model loaded once, each page read from
// its PNG file as the command reads it) beside the tesseract command run once
// per page, each a fresh process, spawn to reap, alternating. The command's
// options follow the file list after "--".
// Our side of a pair: the pages recognised by this program, as a fresh
// process or in this one; wall and CPU milliseconds, or nothing on failure.
using OurSide = std::function<std::optional<std::pair<double, double>>(const QStringList& files)>;

std::optional<std::pair<double, double>> in_fresh_process(const QStringList& files)
{
    const fresh_process::Run run = fresh_process::run(QCoreApplication::applicationFilePath(),
                                                      QStringList{"--child-recognise"} + files, 600000);
    if (!run.ok)
        return std::nullopt;
    return std::pair{run.wall_ms, run.cpu_ms};
}

double process_cpu_ms()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// In the running program: a fresh engine (its language model loaded, as the
// command loads it; the engine module already loaded, as detection loads it
// before any page is read), each page decoded from its PNG file.
std::optional<std::pair<double, double>> in_this_process(const QStringList& files)
{
    QElapsedTimer clock;
    clock.start();
    const double cpu = process_cpu_ms();
    TesseractRecognizer engine;
    std::atomic<bool> cancel{false};
    qsizetype words = 0;
    for (const QString& file : files)
        words += engine.recognize_image(QImage(file), 300, cancel).size();
    if (words == 0)
        return std::nullopt;
    return std::pair{double(clock.nsecsElapsed()) / 1e6, process_cpu_ms() - cpu};
}

void recognise_beside_commands(benchmark::State& state, const QStringList& files, const QStringList& options,
                               const OurSide& ours_side = in_fresh_process)
{
    const QString tesseract = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
    if (tesseract.isEmpty()) {
        state.SkipWithError("tesseract is not installed");
        return;
    }
    std::vector<double> ours, commands, ratios, cpu_ratios;
    for (auto _ : state) {
        const std::optional<std::pair<double, double>> a = ours_side(files);
        double b = 0;
        double b_cpu = 0;
        for (const QString& file : files) {
            const fresh_process::Run one = fresh_process::run(
                tesseract, QStringList{file, "-", "--dpi", "300"} + options + QStringList{"quiet"}, 600000);
            if (!one.ok) {
                state.SkipWithError("the tesseract command failed");
                return;
            }
            b += one.wall_ms;
            b_cpu += one.cpu_ms;
        }
        if (!a) {
            state.SkipWithError("the recognition failed");
            return;
        }
        ours.push_back(a->first);
        commands.push_back(b);
        ratios.push_back(a->first / std::max(1e-3, b));
        cpu_ratios.push_back(a->second / std::max(1e-3, b_cpu));
        state.SetIterationTime(a->first / 1e3);
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["ours_min_ms"] = lowest(ours);
    state.counters["ours_max_ms"] = highest(ours);
    state.counters["commands_ms"] = median(commands);
    state.counters["commands_min_ms"] = lowest(commands);
    state.counters["commands_max_ms"] = highest(commands);
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_min"] = lowest(ratios);
    state.counters["ratio_max"] = highest(ratios);
    // User + system time of the processes: what the work cost, less moved by
    // a busy machine than the wall time.
    state.counters["cpu_ratio"] = median(cpu_ratios);
}

// N upright pages (N = 1, 5) beside N tesseract commands.
void BM_RecogniseBesideTesseractCommands(benchmark::State& state)
{
    recognise_beside_commands(state, scan_images().mid(0, int(state.range(0))), {});
}
BENCHMARK(BM_RecogniseBesideTesseractCommands)
    ->Arg(1)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// The same pages in this process: a fresh engine per run, the engine
// module loaded once before the runs.
void BM_RecogniseInProcessBesideTesseractCommands(benchmark::State& state)
{
    if (!in_this_process({scan_images().first()})) {
        state.SkipWithError("the engine does not read the page");
        return;
    }
    recognise_beside_commands(state, scan_images().mid(0, int(state.range(0))), {}, in_this_process);
}
BENCHMARK(BM_RecogniseInProcessBesideTesseractCommands)
    ->Arg(1)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// One page turned the other way beside the command told to find the
// orientation (what it needs to read that page at all).
void BM_TurnedPageBesideTesseractPsm1(benchmark::State& state)
{
    recognise_beside_commands(state, {turned_scan()}, {QStringLiteral("--psm"), QStringLiteral("1")});
}
BENCHMARK(BM_TurnedPageBesideTesseractPsm1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The child of the rows above: recognises the named PNG files in order.
int child_recognise(int argc, char** argv)
{
    TesseractRecognizer engine;
    std::atomic<bool> cancel{false};
    int words = 0;
    for (int i = 2; i < argc; ++i) {
        const QImage page(QString::fromLocal8Bit(argv[i]));
        if (page.isNull())
            return 3;
        words += int(engine.recognize_image(page, 300, cancel).size());
    }
    return words > 0 ? 0 : 4;
}

void BM_Recognise10PagesAt300Dpi(benchmark::State& state)
{
    QList<QImage> images;
    for (const QString& file : scan_images())
        images << QImage(file);
    TesseractRecognizer engine;
    std::atomic<bool> cancel{false};
    (void)engine.recognize_image(images.first(), 300, cancel); // the model loads once per run
    for (auto _ : state)
        for (const QImage& image : images)
            benchmark::DoNotOptimize(engine.recognize_image(image, 300, cancel));
}
BENCHMARK(BM_Recognise10PagesAt300Dpi)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Anchor_TesseractCommand10Pages(benchmark::State& state)
{
    const QStringList files = scan_images();
    for (auto _ : state)
        for (const QString& file : files) {
            QProcess run;
            run.start(QStringLiteral("tesseract"),
                      {file, QStringLiteral("-"), QStringLiteral("--dpi"), QStringLiteral("300"),
                       QStringLiteral("quiet")});
            run.waitForFinished(-1);
        }
}
BENCHMARK(BM_Anchor_TesseractCommand10Pages)->Unit(benchmark::kMillisecond)->Iterations(2);

QList<ocr::Words>& book()
{
    static QList<ocr::Words>* const pages = [] {
        auto* out = new QList<ocr::Words>;
        std::mt19937 random(7);
        const QStringList vocabulary{QStringLiteral("witness"), QStringLiteral("letter"), QStringLiteral("exhibit"),
                                     QStringLiteral("Tuesday"), QStringLiteral("said"),   QStringLiteral("counsel"),
                                     QStringLiteral("record"),  QStringLiteral("page")};
        for (int page = 0; page < 1000; ++page) {
            ocr::Words words;
            for (int i = 0; i < 300; ++i)
                words.append(ocr::Word{vocabulary.at(int(random() % vocabulary.size())) + QString::number(i % 7),
                                       double(i % 20) * 30, double(i / 20) * 14, double(i % 20) * 30 + 25,
                                       double(i / 20) * 14 + 10, 0.9});
            out->append(words);
        }
        out->last()[150].text = QStringLiteral("Objection");
        return out;
    }();
    return *pages;
}

void BM_IndexSearch1000Pages(benchmark::State& state)
{
    ocr::BookTextIndex index(1000, QStringLiteral("bench"));
    for (int i = 0; i < 1000; ++i)
        index.set_page(i, book().at(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(index.find(QStringLiteral("objection")));
}
BENCHMARK(BM_IndexSearch1000Pages)->Unit(benchmark::kMillisecond);

void BM_Anchor_QStringContainsLoop(benchmark::State& state)
{
    QList<QStringList> texts;
    for (const ocr::Words& page : book()) {
        QStringList t;
        for (const ocr::Word& w : page)
            t << w.text;
        texts << t;
    }
    for (auto _ : state) {
        int found = 0;
        for (const QStringList& page : texts)
            for (const QString& text : page)
                found += text.contains(QStringLiteral("objection"), Qt::CaseInsensitive);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_Anchor_QStringContainsLoop)->Unit(benchmark::kMillisecond);

void BM_Detection500Pages(benchmark::State& state)
{
    const QString pdf = text_pdf(500);
    for (auto _ : state) {
        std::unique_ptr<OcrDocumentReader> reader = open_poppler_reader(pdf);
        benchmark::DoNotOptimize(ocr::document_needs_ocr(*reader));
    }
}
BENCHMARK(BM_Detection500Pages)->Unit(benchmark::kMillisecond);

void BM_Anchor_PdftotextSampledPages(benchmark::State& state)
{
    const QString pdf = text_pdf(500);
    for (auto _ : state)
        for (const int page : ocr::sample_indices(500)) {
            QProcess run;
            run.start(QStringLiteral("pdftotext"),
                      {QStringLiteral("-f"), QString::number(page + 1), QStringLiteral("-l"), QString::number(page + 1),
                       pdf, QStringLiteral("-")});
            run.waitForFinished(-1);
        }
}
BENCHMARK(BM_Anchor_PdftotextSampledPages)->Unit(benchmark::kMillisecond);

void BM_Write100AnnotationsInto500Pages(benchmark::State& state)
{
    const QString pdf = text_pdf(500);
    annotation_writer::PageSpecs specs;
    for (int i = 0; i < 100; ++i) {
        annotation_writer::AnnotSpec spec;
        spec.kind = QString::fromLatin1(i % 2 ? annotation_writer::KIND_HIGHLIGHT : annotation_writer::KIND_FREETEXT);
        spec.pt_rect = QRectF(50, 60 + (i % 30) * 22, 200, 14);
        spec.text = QStringLiteral("Note %1").arg(i);
        specs[i * 5].append(spec);
    }
    const QString out = work_dir().filePath(QStringLiteral("annotated.pdf"));
    for (auto _ : state)
        benchmark::DoNotOptimize(annotation_export::write_annotations(pdf, out, specs).written);
}
BENCHMARK(BM_Write100AnnotationsInto500Pages)->Unit(benchmark::kMillisecond);

void BM_Anchor_QpdfCopy500Pages(benchmark::State& state)
{
    const QString pdf = text_pdf(500);
    const QString out = work_dir().filePath(QStringLiteral("copied.pdf"));
    for (auto _ : state) {
        QProcess run;
        run.start(QStringLiteral("qpdf"), {pdf, out});
        run.waitForFinished(-1);
    }
}
BENCHMARK(BM_Anchor_QpdfCopy500Pages)->Unit(benchmark::kMillisecond);

void BM_Thumbnails300Pages(benchmark::State& state)
{
    const QString pdf = text_pdf(300);
    double longest_gap_ms = 0;
    for (auto _ : state) {
        PDFThumbnailWorker worker(pdf, PDFThumbnailWorker::PREVIEW_DPI);
        QEventLoop loop;
        QElapsedTimer gap;
        gap.start();
        QObject::connect(worker.signals_object(), &ThumbnailSignals::page_ready, [&] {
            longest_gap_ms = std::max(longest_gap_ms, gap.nsecsElapsed() / 1e6);
            gap.restart();
        });
        QObject::connect(worker.signals_object(), &ThumbnailSignals::finished, &loop, &QEventLoop::quit);
        worker.start();
        loop.exec();
    }
    state.counters["longest_gui_stall_ms"] = longest_gap_ms;
}
BENCHMARK(BM_Thumbnails300Pages)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Anchor_Pdftoppm300PagesAt72Dpi(benchmark::State& state)
{
    const QString pdf = text_pdf(300);
    const QString prefix = work_dir().filePath(QStringLiteral("thumb"));
    for (auto _ : state) {
        QProcess run;
        run.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), pdf, prefix});
        run.waitForFinished(-1);
    }
}
BENCHMARK(BM_Anchor_Pdftoppm300PagesAt72Dpi)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--child-recognise") == 0) {
        QCoreApplication app(argc, argv); // the engine module is found beside the program
        return child_recognise(argc, argv);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the generated pages
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    work_dir().remove(); // the generated documents and pages go with the run
    return 0;
}
