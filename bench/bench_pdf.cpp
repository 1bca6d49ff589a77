// Page render speed of the PDF layer at 72, 144 and 300 dpi on a generated
// 50-page document, beside poppler's pdftoppm and MuPDF's mutool draw run as
// child processes on the same file in the same run. Child-process figures are
// per page (a run's wall time over its pages, start-up included): set them
// beside BM_WholeProcessBesideMutool, where this program's render runs as a
// whole process too, not beside the in-process figures.
#include "support/fresh_process.h"

#include "core/services/pdf/paper.h"
#include "core/services/pdf/pdf_document.h"
#include "form_pdf.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int PAGES = 50;
// Pages each timed run covers (the first ones; all pages are alike), so the
// slow PNG encoders finish in reasonable time.
constexpr int TIMED_PAGES = 10;

QTemporaryDir& work_dir()
{
    static QTemporaryDir* const dir = new QTemporaryDir;
    return *dir;
}

QString document_path()
{
    static const QString path = [] {
        if (const QString given = qEnvironmentVariable("QH_BENCH_PDF_DOCUMENT"); !given.isEmpty())
            return given;
        const QString file = work_dir().filePath("fifty.pdf");
        QPdfWriter writer(file);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(612, 792), QPageSize::Point), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font(QStringLiteral("DejaVu Sans"));
        for (int page = 0; page < PAGES; ++page) {
            if (page > 0)
                writer.newPage();
            double y = 50;
            for (int line = 0; line < 40; ++line) {
                font.setPixelSize(8 + line % 6 * 2);
                painter.setFont(font);
                painter.drawText(QPointF(40, y),
                                 QStringLiteral("Page %1 line %2: the witness stated that the "
                                                "document was received on the date shown")
                                     .arg(page + 1)
                                     .arg(line + 1));
                y += 14;
            }
            QLinearGradient g(40, 640, 570, 640);
            g.setColorAt(0, QColor(40, 80, 200));
            g.setColorAt(1, QColor(240, 220, 40));
            painter.fillRect(QRectF(40, 640, 530, 60), g);
            painter.setBrush(QColor(190, 30, 30));
            painter.drawEllipse(QRectF(60, 710, 90, 60));
        }
        painter.end();
        return file;
    }();
    return path;
}

void BM_OurRender(benchmark::State& state)
{
    auto doc = open_pdf(document_path());
    if (!doc) {
        state.SkipWithError("could not open the document");
        return;
    }
    const double dpi = double(state.range(0));
    int page = 0;
    for (auto _ : state) {
        QImage image = doc->render_page_qimage(page, dpi);
        benchmark::DoNotOptimize(image.constBits());
        page = (page + 1) % TIMED_PAGES;
    }
    state.SetLabel("QImage");
}

// Qt Pdf's render alone, without the white paper, for the cost of the layer.
void BM_QtPdfRenderOnly(benchmark::State& state)
{
    QPdfDocument doc;
    if (doc.load(document_path()) != QPdfDocument::Error::None) {
        state.SkipWithError("could not open the document");
        return;
    }
    const double scale = double(state.range(0)) / 72.0;
    const QSize size(qRound(612 * scale), qRound(792 * scale));
    int page = 0;
    for (auto _ : state) {
        QImage image = doc.render(page, size);
        benchmark::DoNotOptimize(image.constBits());
        page = (page + 1) % TIMED_PAGES;
    }
    state.SetLabel("QImage, transparent");
}

// The page raster beside Qt Pdf's render alone of the same page, in process,
// alternating: what the layer adds to the renderer it draws with (the white
// paper, the page's size, the form check).
void BM_RasterBesideQtPdf(benchmark::State& state)
{
    auto doc = open_pdf(document_path());
    QPdfDocument qt_pdf;
    if (!doc || qt_pdf.load(document_path()) != QPdfDocument::Error::None) {
        state.SkipWithError("could not open the document");
        return;
    }
    const double dpi = double(state.range(0));
    const QSize size = doc->render_page_qimage(0, dpi).size();
    std::vector<double> ours, theirs, ratios;
    int page = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        {
            const QImage image = doc->render_page_qimage(page, dpi);
            benchmark::DoNotOptimize(image.constBits());
        }
        const double a = double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        {
            const QImage image = qt_pdf.render(page, size);
            benchmark::DoNotOptimize(image.constBits());
        }
        const double b = double(clock.nsecsElapsed()) / 1e6;
        ours.push_back(a);
        theirs.push_back(b);
        ratios.push_back(a / std::max(1e-3, b));
        state.SetIterationTime(a / 1e3);
        page = (page + 1) % TIMED_PAGES;
    }
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    std::sort(ratios.begin(), ratios.end());
    state.counters["raster_ms"] = ours[ours.size() / 2];
    state.counters["qt_pdf_ms"] = theirs[theirs.size() / 2];
    state.counters["ratio"] = ratios[ratios.size() / 2];
}

// The laying over white alone, on Qt Pdf's own rasters of the timed pages
// (drawn once, a fresh copy of one laid each iteration): the layer's share
// of a page raster.
void BM_LayOnWhite(benchmark::State& state)
{
    QPdfDocument doc;
    if (doc.load(document_path()) != QPdfDocument::Error::None) {
        state.SkipWithError("could not open the document");
        return;
    }
    const double scale = double(state.range(0)) / 72.0;
    std::vector<QImage> drawn;
    for (int page = 0; page < TIMED_PAGES && page < doc.pageCount(); ++page) {
        const QSizeF points = doc.pagePointSize(page);
        drawn.push_back(doc.render(page, QSize(qRound(points.width() * scale), qRound(points.height() * scale))));
    }
    if (drawn.empty() || drawn.front().isNull()) {
        state.SkipWithError("no page was drawn");
        return;
    }
    size_t page = 0;
    for (auto _ : state) {
        QImage image = drawn[page].copy();
        benchmark::DoNotOptimize(image.bits()); // paged in before the clock starts
        QElapsedTimer clock;
        clock.start();
        paper::lay_on_white(image);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(image.constBits());
        page = (page + 1) % drawn.size();
    }
    state.SetLabel("in place");
}

void BM_OurRenderPng(benchmark::State& state)
{
    auto doc = open_pdf(document_path());
    if (!doc) {
        state.SkipWithError("could not open the document");
        return;
    }
    const double dpi = double(state.range(0));
    int page = 0;
    for (auto _ : state) {
        QByteArray png = doc->render_page_png(page, dpi);
        benchmark::DoNotOptimize(png.constData());
        page = (page + 1) % TIMED_PAGES;
    }
    state.SetLabel("PNG bytes");
}

QString last_page() { return QString::number(TIMED_PAGES); }

// One run of the tool over all pages per iteration; manual time per page.
void run_tool(benchmark::State& state, const QString& program, const QStringList& args)
{
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        state.SkipWithError((program + " is not installed").toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess run;
        run.start(program, args);
        if (!run.waitForFinished(600000) || run.exitCode() != 0) {
            state.SkipWithError((program + " failed").toUtf8().constData());
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9 / TIMED_PAGES);
    }
}

void BM_Pdftoppm(benchmark::State& state)
{
    const QString dpi = QString::number(state.range(0));
    run_tool(state, "pdftoppm", {"-r", dpi, "-f", "1", "-l", last_page(), document_path(), work_dir().filePath("ppm")});
    state.SetLabel("PPM files");
}

void BM_PdftoppmPng(benchmark::State& state)
{
    const QString dpi = QString::number(state.range(0));
    run_tool(state, "pdftoppm",
             {"-r", dpi, "-f", "1", "-l", last_page(), "-png", document_path(), work_dir().filePath("png")});
    state.SetLabel("PNG files");
}

void BM_MutoolDraw(benchmark::State& state)
{
    const QString dpi = QString::number(state.range(0));
    run_tool(state, "mutool",
             {"draw", "-q", "-r", dpi, "-o", work_dir().filePath("mu%d.pnm"), document_path(), "1-" + last_page()});
    state.SetLabel("PNM files");
}

void BM_MutoolDrawPng(benchmark::State& state)
{
    const QString dpi = QString::number(state.range(0));
    run_tool(state, "mutool",
             {"draw", "-q", "-r", dpi, "-o", work_dir().filePath("mu%d.png"), document_path(), "1-" + last_page()});
    state.SetLabel("PNG files");
}

// Both sides as whole processes, alternating: this program started afresh,
// opening the document and rendering the same pages to PNM files, beside
// `mutool draw` doing the same. Per page: a run's wall time over its pages.
void BM_WholeProcessBesideMutool(benchmark::State& state)
{
    const QString mutool = QStandardPaths::findExecutable(QStringLiteral("mutool"));
    if (mutool.isEmpty()) {
        state.SkipWithError("mutool is not installed");
        return;
    }
    const QString dpi = QString::number(state.range(0));
    std::vector<double> ours, theirs, ratios;
    for (auto _ : state) {
        const fresh_process::Run a = fresh_process::run(QCoreApplication::applicationFilePath(),
                                                        {"--child-render", dpi, last_page(), work_dir().filePath("our"),
                                                         document_path()});
        const fresh_process::Run b = fresh_process::run(mutool,
                                                        {"draw", "-q", "-r", dpi, "-o", work_dir().filePath("mu%d.pnm"),
                                                         document_path(), "1-" + last_page()});
        if (!a.ok || !b.ok) {
            state.SkipWithError(!a.ok ? "the render process failed" : "mutool failed");
            return;
        }
        ours.push_back(a.wall_ms / TIMED_PAGES);
        theirs.push_back(b.wall_ms / TIMED_PAGES);
        ratios.push_back(a.wall_ms / std::max(1e-3, b.wall_ms));
        state.SetIterationTime(a.wall_ms / 1e3 / TIMED_PAGES);
    }
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    std::sort(ratios.begin(), ratios.end());
    state.counters["ours_per_page_ms"] = ours[ours.size() / 2];
    state.counters["mutool_per_page_ms"] = theirs[theirs.size() / 2];
    state.counters["ratio"] = ratios[ratios.size() / 2];
}

// A page that carries form fields (a filled-in text field and a ticked box)
// drawn with its fields (Poppler draws it) beside the same page as Qt Pdf
// draws it without them (the path every other page takes), in process,
// alternating. Poppler's module is loaded before the timed runs.
void BM_FormPageBesideQtPdf(benchmark::State& state)
{
    const QString form = form_pdf::write_qpdf(work_dir().filePath(QStringLiteral("form.pdf")));
    auto doc = form.isEmpty() ? nullptr : open_pdf(form);
    if (!doc) {
        state.SkipWithError("could not make the form (qpdf --generate-appearances)");
        return;
    }
    const double dpi = double(state.range(0));
    benchmark::DoNotOptimize(doc->render_page_qimage(0, dpi, true).constBits());
    std::vector<double> forms, plain, ratios;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QImage with_fields = doc->render_page_qimage(0, dpi, true);
        benchmark::DoNotOptimize(with_fields.constBits());
        const double a = double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        QImage qt_pdf = doc->render_page_qimage(0, dpi, false);
        benchmark::DoNotOptimize(qt_pdf.constBits());
        const double b = double(clock.nsecsElapsed()) / 1e6;
        forms.push_back(a);
        plain.push_back(b);
        ratios.push_back(a / std::max(1e-3, b));
        state.SetIterationTime(a / 1e3);
    }
    std::sort(forms.begin(), forms.end());
    std::sort(plain.begin(), plain.end());
    std::sort(ratios.begin(), ratios.end());
    state.counters["form_page_ms"] = forms[forms.size() / 2];
    state.counters["qt_pdf_ms"] = plain[plain.size() / 2];
    state.counters["ratio"] = ratios[ratios.size() / 2];
}

// The child of BM_WholeProcessBesideMutool: renders pages 1..n at `dpi` to PNM files.
int child_render(char** argv)
{
    const double dpi = std::atof(argv[2]);
    const int pages = std::atoi(argv[3]);
    const QString prefix = QString::fromLocal8Bit(argv[4]);
    auto doc = open_pdf(document_path());
    if (!doc)
        return 3;
    // The opaque RGB32 page goes to the PPM writer as it is: it writes RGB32
    // lines without converting, where an RGB888 copy would be made and then
    // converted back to RGB32 inside the writer (two more page-sized images).
    for (int page = 0; page < pages; ++page)
        if (!doc->render_page_qimage(page, dpi).save(prefix + QString::number(page + 1) + QStringLiteral(".pnm"),
                                                     "PPM"))
            return 4;
    return 0;
}

void dpis(benchmark::internal::Benchmark* b) { b->Arg(72)->Arg(144)->Arg(300)->Unit(benchmark::kMillisecond); }

BENCHMARK(BM_OurRender)->Apply(dpis);
BENCHMARK(BM_QtPdfRenderOnly)->Apply(dpis);
BENCHMARK(BM_RasterBesideQtPdf)->Arg(144)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(41);
BENCHMARK(BM_LayOnWhite)->Arg(144)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);
BENCHMARK(BM_OurRenderPng)->Apply(dpis);
BENCHMARK(BM_Pdftoppm)->Apply(dpis)->UseManualTime()->Iterations(2);
BENCHMARK(BM_PdftoppmPng)->Apply(dpis)->UseManualTime()->Iterations(2);
BENCHMARK(BM_MutoolDraw)->Apply(dpis)->UseManualTime()->Iterations(2);
BENCHMARK(BM_MutoolDrawPng)->Apply(dpis)->UseManualTime()->Iterations(2);
BENCHMARK(BM_FormPageBesideQtPdf)->Arg(144)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);
BENCHMARK(BM_WholeProcessBesideMutool)->Apply(dpis)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the generated document
    // The document is shared with the parent through its path.
    if (argc > 5 && std::strcmp(argv[1], "--child-render") == 0) {
        qputenv("QH_BENCH_PDF_DOCUMENT", argv[5]);
        return child_render(argv);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    work_dir().remove(); // the generated documents and pages go with the run
    return 0;
}
