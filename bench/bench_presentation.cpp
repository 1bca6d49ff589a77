// The presentation timeline at 200 slides: filling the panel with tiles, and
// reordering the deck through the manager (in memory and against a case file).
#include "core/presentation/presentation_manager.h"
#include "core/presentation/slide_rows.h"
#include "core/storage/database_manager.h"
#include "core/storage/slide_store.h"
#include "ui/panels/presentation_timeline/timeline_row.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>

namespace {

constexpr int SLIDES = 200;

QByteArray thumbnail_png()
{
    // The pixels are one flat colour at 16:9; QBuffer writes the encoded bytes into `png`, which
    // has to outlive it and so is declared first.
    QImage image(320, 180, QImage::Format_ARGB32);
    image.fill(QColor(40, 90, 160));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QList<SlidePtr> make_slides(int n, const QString& deck_id)
{
    // Encoded on the first call only; later slides and calls reuse the same bytes, so slides
    // differ by index and model, not by picture.
    static const QByteArray png = thumbnail_png();
    QList<SlidePtr> slides;
    for (int i = 0; i < n; ++i) {
        auto s = std::make_shared<SlideModel>(i, png);
        s->deck_id = deck_id;
        slides.append(s);
    }
    return slides;
}

void BM_PopulateTimeline(benchmark::State& state)
{
    PresentationManager manager;
    const int count = int(state.range(0));
    const QList<SlidePtr> slides = make_slides(count, manager.deck().id);
    for (auto _ : state) {
        // The same slide objects are added again in each iteration, so the deck is emptied first.
        // This, and building and destroying the panel, counts in the measured time.
        manager.set_slides({});
        UIPresentationTimeline panel;
        panel.set_presentation_manager(&manager);
        // Blocks only what the panel itself emits while it is filled; signals from the manager
        // still go out.
        panel.blockSignals(true);
        for (const SlidePtr& s : slides) {
            manager.add_slide(s);
            panel.add_slide_to_timeline(s, true);
        }
        panel.blockSignals(false);
        benchmark::DoNotOptimize(panel.rows.first()->count());
    }
    state.counters["tiles"] = count;
}
BENCHMARK(BM_PopulateTimeline)->Arg(50)->Arg(SLIDES)->Unit(benchmark::kMillisecond)->Iterations(3);

// Builds the deck order moved round by `shift` places. With 200 slides and shift 1, position 0
// gets slide 1 and position 199 gets slide 0; shift 200 gives the starting order again. An empty
// list skips the loop, so the modulo never divides by zero.
PresentationManager::Manifest rotated(const QList<SlidePtr>& slides, int shift)
{
    PresentationManager::Manifest m;
    for (int i = 0; i < slides.size(); ++i) {
        const SlidePtr& s = slides.at((i + shift) % slides.size());
        m.append({s->id, s->deck_id});
    }
    return m;
}

void BM_ReorderInMemory(benchmark::State& state)
{
    PresentationManager manager;
    QTemporaryDir dir;
    DatabaseManager db(dir.filePath("state"));
    manager.set_database(&db); // no case open: nothing is written
    const QList<SlidePtr> slides = make_slides(SLIDES, "deck_a");
    manager.set_slides(slides);
    // Grows with each call, so each reorder asks for an order one step on from the last and never
    // repeats the one just set. Building the manifest is timed too.
    int shift = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.reorder_slides(rotated(slides, shift++)));
}
BENCHMARK(BM_ReorderInMemory)->Unit(benchmark::kMicrosecond);

void BM_ReorderStored(benchmark::State& state)
{
    // Locals are destroyed in reverse: the manager goes first, then the database it points to,
    // then the directory holding the case.
    QTemporaryDir dir;
    DatabaseManager db(dir.filePath("state"));
    db.open_project(db.create_case_project("Bench", dir.path()));
    PresentationManager manager;
    manager.set_database(&db);
    const QList<SlidePtr> slides = make_slides(SLIDES, "deck_a");
    for (int i = 0; i < slides.size(); ++i) {
        manager.add_slide(slides.at(i));
        // Saved under the same id and position as in the manager, so memory and store start out in
        // the same order.
        db.slides().save_slide(slides.at(i)->id, slide_rows::to_record(*slides.at(i), i));
    }
    int shift = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.reorder_slides(rotated(slides, shift++)));
}
BENCHMARK(BM_ReorderStored)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, because Qt picks its platform plugin there; a value
    // from the caller is overwritten.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The models print a registration line each; the figures go to stderr.
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
