// Annotation objects beside their anchors, each in one run: white removal on
// a 2550 x 3300 scan against a bare scan-line loop, a text box with 10
// highlighted ranges against QTextDocument::drawContents, a picture's resize
// drag and release against a bare stretched draw and a bare smooth scale, a
// callout mirroring 20 annotations against the scene painting the page with
// them, pasting 50 mixed blobs against building the same 50 objects from
// their rows, and the link engine saving and reloading 200 annotations
// against 200 container to_dict/from_dict round trips.
#include "core/canvas/canvas_object_container.h"
#include "core/canvas/identity/id_manager.h"
#include "core/canvas/identity/id_registry.h"
#include "core/engines/drawing/white_pixels.h"
#include "core/image_tools/callout_item.h"
#include "core/image_tools/clipboard_blobs.h"
#include "core/image_tools/image_tool_types.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/annotations/annotation_link_engine.h"
#include "core/managers/hydrator.h"
#include "core/services/import/selectable_image_item.h"
#include "core/services/canvas/canvas_object_factory.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_object_row_store.h"

#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QWidget>

#include "support/bench_case.h"
#include "support/published_pdf.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Takes the vector by value, so sorting leaves the caller's samples in the order they were
// recorded. An even count yields the upper of the two middle samples: with 30 samples the index is
// 15, the 16th smallest. No samples yield 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Fractional milliseconds since the clock was last started or restarted. Reading does not stop the
// clock, so one clock can give a partial and a total time.
double ms_since(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

// The fixture behind the item benchmarks. Each benchmark builds its own before the timed loop, so
// creating the database, the types and the PDF is not measured.
struct Case : BenchCase
{
    Case()
    {
        // Registration has to come before anything builds items through the hydrator, as the paste
        // and reload benchmarks do.
        register_image_tool_types(types);
        pdf = dir.filePath("bench.pdf");
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        // At 72 dots per inch one painter unit is one point, so the 50 baselines run from 60 to 60
        // + 49 * 14 = 746.
        writer.setResolution(72);
        // Declared after the writer and so destroyed before it: painting ends, and the PDF is
        // completed, while the writer still exists.
        QPainter painter(&writer);
        for (int line = 0; line < 50; ++line)
            painter.drawText(QPointF(54, 60 + line * 14), QStringLiteral("Line %1 of the deposition text").arg(line));
    }

    QString pdf;
    // Holds the address of the base class's database, which is constructed before this member and
    // destroyed after it.
    Hydrator types{&db};
    PublishedPdf pdfs;
};

// Draws 60 lines of text 50 pixels apart, with the last baseline at 200 + 59 * 50 = 3150, inside
// the height of 3300.
QImage scan_page()
{
    QImage scan(2550, 3300, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the white background must be filled in before any
    // text is drawn.
    scan.fill(Qt::white);
    QPainter painter(&scan);
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(40);
    painter.setFont(font);
    for (int line = 0; line < 60; ++line)
        painter.drawText(QPointF(200, 200 + line * 50), QStringLiteral("Witness statement, line %1").arg(line));
    return scan;
}

// Soft removal beside a bare loop that reads every pixel and writes its
// minimum channel as alpha: the same visit, none of the arithmetic's care.
void BM_SoftWhiteRemovalScan(benchmark::State& state)
{
    // Converted once, outside the loop: the anchor needs an alpha channel to write to and 32-bit
    // rows it can read as QRgb, and neither side should pay for the conversion.
    const QImage scan = scan_page().convertToFormat(QImage::Format_ARGB32);
    std::vector<double> removal, anchor;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // The result is a temporary that dies at the end of this statement, so freeing it falls
        // inside the measured time. DoNotOptimize keeps the call from being dropped as unused.
        benchmark::DoNotOptimize(white_pixels::delete_white_pixels(scan));
        removal.push_back(ms_since(clock));
        // Pausing affects only the library's own time. The counters come from the QElapsedTimer
        // samples, which lets the anchor run in the same iteration without being added to the
        // reported benchmark time.
        state.PauseTiming();
        clock.restart();
        // A deep copy, made after the restart, so the anchor also pays for allocating and filling
        // a full-size image.
        QImage bare = scan.copy();
        for (int y = 0; y < bare.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(bare.scanLine(y));
            for (int x = 0; x < bare.width(); ++x) {
                const QRgb p = row[x];
                // Alpha is 255 minus the smallest channel. White (255, 255, 255) becomes fully
                // transparent, black stays at 255, and (200, 220, 255) gets 255 - 200 = 55. The
                // colour channels are kept as they are, since ARGB32 is not premultiplied.
                row[x] = qRgba(qRed(p), qGreen(p), qBlue(p), 255 - std::min({qRed(p), qGreen(p), qBlue(p)}));
            }
        }
        benchmark::DoNotOptimize(bare);
        anchor.push_back(ms_since(clock));
        state.ResumeTiming();
    }
    state.counters["removal_ms"] = median(removal);
    state.counters["anchor_ms"] = median(anchor);
    // A ratio of the two medians, not a median of per-iteration ratios. The floor of 0.001 ms
    // keeps an anchor of zero from causing a division by zero.
    state.counters["ratio"] = median(removal) / std::max(1e-3, median(anchor));
}
BENCHMARK(BM_SoftWhiteRemovalScan)->Iterations(5)->Unit(benchmark::kMillisecond);

// A callout of a page region with 20 highlights in it, painted, beside the
// scene painting the page and the same 20 highlights into an image of the
// callout's size.
void BM_CalloutMirror20(benchmark::State& state)
{
    Case c;
    auto* page = make_canvas_item<SelectablePDFItem>(QImage(), c.options(QStringLiteral("PDF")));
    page->link_engine().set_item_types(&c.types);
    c.scene.addItem(page);
    page->set_pdf_info(c.pdf, 0);
    page->refresh_from_manager();
    const QRectF reference = page->norm_reference_rect();
    for (int i = 0; i < 20; ++i) {
        auto* hl = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 150, 10),
                                                             c.options(QStringLiteral("Highlight Box")), page);
        // The last highlight starts at y = 60 + 19 * 14 = 326 and ends at 336, and each spans x
        // from 60 to 210. All 20 therefore lie inside the 300 x 360 area that the callout shows.
        hl->setPos(60, 60 + i * 14);
    }
    // The region is given in fractions of the page's reference rectangle. For a reference of 612 x
    // 792 the size would be about 0.49 x 0.45. The 300 x 360 area has the same 5:6 shape as the
    // 800 x 960 callout, so both sides enlarge it by the same factor, about 2.67.
    const viewport_mapping::SourceRegion region{0, 0, 300 / reference.width(), 360 / reference.height()};
    auto* callout = make_canvas_item<CalloutItem>(QRectF(0, 0, 800, 960), c.options(QStringLiteral("Callout")),
                                                  page->object_id(), region);
    c.scene.addItem(callout);
    // Placed 100 units to the right of the page's width so that the callout does not cover the
    // area it mirrors.
    callout->setPos(reference.width() + 100, 0);
    // Done before the loop, so this explicit crop refresh is not part of the samples.
    callout->refresh_crop();
    QImage target(800, 960, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionGraphicsItem option;
    std::vector<double> mirror, anchor;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        {
            // The inner scope destroys the painter before the clock is read, so finishing the
            // painting is counted. The anchor's painter is scoped the same way.
            QPainter painter(&target);
            callout->paint_item(&painter, &option, nullptr);
        }
        mirror.push_back(ms_since(clock));
        state.PauseTiming();
        // Hidden while the anchor renders, so the scene does not paint the callout as well. It
        // must be shown again before the next iteration measures it.
        callout->setVisible(false);
        clock.restart();
        {
            QPainter painter(&target);
            // The source is given in page coordinates and mapped to the scene. Its shape matches
            // the target's, so render's default of keeping the aspect ratio still fills the whole
            // image.
            c.scene.render(&painter, QRectF(target.rect()), page->mapRectToScene(QRectF(0, 0, 300, 360)));
        }
        anchor.push_back(ms_since(clock));
        callout->setVisible(true);
        state.ResumeTiming();
    }
    // Reports how many annotations the callout actually holds, so a run that mirrored fewer than
    // the 20 made above can be recognised.
    state.counters["annotations"] = double(callout->get_portal_annotations().size());
    state.counters["mirror_ms"] = median(mirror);
    state.counters["anchor_ms"] = median(anchor);
    state.counters["ratio"] = median(mirror) / std::max(1e-3, median(anchor));
}
BENCHMARK(BM_CalloutMirror20)->Iterations(30)->Unit(benchmark::kMillisecond);

// A text box with 10 highlighted ranges painted (fill, bands, glyphs) beside
// QTextDocument::drawContents of the same document, highlights included.
void BM_TextBox10Highlights(benchmark::State& state)
{
    Case c;
    QString words;
    for (int i = 0; i < 40; ++i)
        words += QStringLiteral("The witness read line %1 of the exhibit aloud. ").arg(i);
    auto* box = make_canvas_item<TextBoxItem>(QRectF(0, 0, 600, 400), c.options(QStringLiteral("Text Box")), nullptr,
                                              words);
    c.scene.addItem(box);
    // Each range is 40 characters long and starts 150 after the previous one, so none overlap or
    // merge. The last covers 1360 to 1400, well within the roughly 1,870 characters of text.
    for (int i = 0; i < 10; ++i)
        box->set_range_highlight(i * 150 + 10, 40, i % 2 ? QColor(255, 255, 0) : QColor(120, 220, 120));
    QImage target(600, 400, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionGraphicsItem option;
    std::vector<double> painted, anchor;
    for (auto _ : state) {
        // Cleared before the clock starts, so both sides paint over the same white background and
        // neither is charged for the fill.
        target.fill(Qt::white);
        QElapsedTimer clock;
        clock.start();
        {
            QPainter painter(&target);
            box->paint_item(&painter, &option, nullptr);
        }
        painted.push_back(ms_since(clock));
        state.PauseTiming();
        target.fill(Qt::white);
        clock.restart();
        {
            QPainter painter(&target);
            // The whole document, as the box draws it (no clip).
            box->document()->drawContents(&painter);
        }
        anchor.push_back(ms_since(clock));
        state.ResumeTiming();
    }
    state.counters["ranges"] = double(box->highlighted_ranges().size());
    state.counters["box_ms"] = median(painted);
    state.counters["anchor_ms"] = median(anchor);
    state.counters["ratio"] = median(painted) / std::max(1e-3, median(anchor));
}
BENCHMARK(BM_TextBox10Highlights)->Iterations(50)->Unit(benchmark::kMillisecond);

// A 3000 x 2000 picture shown at 900 x 600 and resized by a handle: a frame
// of the drag (the last rendering stretched) beside drawing that rendering
// into the new box, and the release's sharp render beside a bare smooth
// scale of the source to the final size.
void BM_PictureResizeDragAndRelease(benchmark::State& state)
{
    Case c;
    QImage source(3000, 2000, QImage::Format_RGB32);
    source.fill(Qt::white);
    {
        QPainter painter(&source);
        // The bars step diagonally, the last one ending at 2790 x 1795 inside the picture, and the
        // hue goes up to 39 * 9 = 351, below the limit of 359.
        for (int i = 0; i < 40; ++i)
            painter.fillRect(i * 70, i * 45, 60, 40, QColor::fromHsv(i * 9, 200, 200));
    }
    const QPixmap pixmap = QPixmap::fromImage(source);
    auto* image = make_canvas_item<SelectableImageItem>(pixmap, c.options(QStringLiteral("Image")));
    c.scene.addItem(image);
    image->set_rect(QRectF(0, 0, 900, 600));
    QWidget widget; // a screen paint, not a thumbnail
    QStyleOptionGraphicsItem option;
    // Larger than the final 1000 x 667 box, so neither side gains from having part of the picture
    // clipped away.
    QImage target(1200, 800, QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&] {
        QPainter painter(&target);
        image->paint_item(&painter, &option, &widget);
    };
    paint(); // the sharp rendering at 900 x 600
    std::vector<double> frame, frame_anchor, release, release_anchor;
    for (auto _ : state) {
        state.PauseTiming();
        // Every iteration goes back to 900 x 600 and paints there untimed, so each drag frame
        // starts from the same rendering, not from the previous release's.
        image->set_rect(QRectF(0, 0, 900, 600));
        paint();
        // Taken before the box changes: this is the 900 x 600 rendering, which the anchor
        // stretches into the new box.
        const QPixmap shown = image->display_pixmap();
        // The flag is raised before the rectangle changes, so the change and the paint after it
        // count as part of a drag. It is lowered again before on_resize_finished, so the second
        // paint belongs to the release.
        image->resizing = true;
        image->apply_rect_change(QRectF(0, 0, 1000, 667));
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        paint();
        frame.push_back(ms_since(clock));
        state.PauseTiming();
        clock.restart();
        {
            QPainter painter(&target);
            painter.drawPixmap(QRectF(0, 0, 1000, 667), shown, QRectF(shown.rect()));
        }
        frame_anchor.push_back(ms_since(clock));
        image->resizing = false;
        state.ResumeTiming();
        // Restarted after the flag is cleared, so the sample holds the finishing call together
        // with the first paint that follows it.
        clock.restart();
        image->on_resize_finished();
        paint();
        release.push_back(ms_since(clock));
        state.PauseTiming();
        clock.restart();
        {
            // Scaling is inside the anchor's time because the release also has to produce its
            // sharp rendering. The scale starts from the full 3000 x 2000 source, not from the
            // smaller one on show.
            const QImage scaled = source.scaled(1000, 667, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            QPainter painter(&target);
            painter.drawImage(QPointF(0, 0), scaled);
        }
        release_anchor.push_back(ms_since(clock));
        state.ResumeTiming();
    }
    state.counters["frame_ms"] = median(frame);
    state.counters["frame_anchor_ms"] = median(frame_anchor);
    state.counters["frame_ratio"] = median(frame) / std::max(1e-3, median(frame_anchor));
    state.counters["release_ms"] = median(release);
    state.counters["release_anchor_ms"] = median(release_anchor);
    state.counters["release_ratio"] = median(release) / std::max(1e-3, median(release_anchor));
}
BENCHMARK(BM_PictureResizeDragAndRelease)->Iterations(10)->Unit(benchmark::kMillisecond);

// 50 mixed blobs pasted (built, registered, stored) beside building the same
// 50 objects from their stored rows with the hydrator's types.
void BM_Paste50Mixed(benchmark::State& state)
{
    Case c;
    QList<QVariantMap> blobs;
    for (int i = 0; i < 50; ++i) {
        QVariantMap blob{{"geometry", QVariantMap{{"x", i * 10.0}, {"y", 0.0}, {"w", 80.0}, {"h", 40.0}}}};
        // The remainder deals the 50 blobs evenly, ten of each kind. Blob 7, for example, has
        // remainder 2 and becomes the text "Exhibit 7".
        switch (i % 5) {
        case 0:
            blob.insert("type", "Rectangle");
            break;
        case 1:
            blob.insert("type", "Highlight");
            break;
        case 2:
            blob.insert("type", "Text");
            blob.insert("text", QStringLiteral("Exhibit %1").arg(i));
            break;
        case 3:
            blob.insert("type", "Line");
            blob.insert("points",
                        QVariantList{QVariantMap{{"anchor", QVariantList{0, 0}}},
                                     QVariantMap{{"anchor", QVariantList{80, 40}}}});
            break;
        default:
            blob.insert("type", "Path");
            blob.insert("is_closed", true);
            blob.insert("points",
                        QVariantList{QVariantMap{{"anchor", QVariantList{0, 0}}},
                                     QVariantMap{{"anchor", QVariantList{80, 0}}},
                                     QVariantMap{{"anchor", QVariantList{40, 40}}}});
        }
        blobs.append(blob);
    }
    std::vector<double> paste, hydrate;
    for (auto _ : state) {
        std::vector<CanvasObjectItem*> made;
        QElapsedTimer clock;
        clock.start();
        // All the pastes share one transaction, and it finishes inside the measured time.
        c.db.run_in_transaction([&] {
            for (const QVariantMap& blob : blobs) {
                PastedObject pasted = CanvasObjectFactory::create_from_metadata(blob);
                if (pasted) {
                    // Ownership leaves the PastedObject here and passes to the scene on the next
                    // line. An empty result is skipped, so `made` can hold fewer than 50 items.
                    CanvasObjectItem* item = pasted.release();
                    c.scene.addItem(item);
                    made.push_back(item);
                }
            }
        });
        paste.push_back(ms_since(clock));
        state.PauseTiming();
        // The stored type and metadata are collected while the pasted items are still alive,
        // because their ids are the lookup keys. An item without metadata is left out, and a
        // missing row gives an empty type.
        std::vector<std::pair<QString, QVariantMap>> stored;
        for (CanvasObjectItem* item : made)
            if (const auto meta = c.matrix->get_metadata(item->object_id()))
                stored.emplace_back(
                    c.rows->get_object(item->object_id()).value_or(QVariantMap()).value("object_type").toString(),
                    *meta);
        for (CanvasObjectItem* item : made) {
            // Unregistering needs the item's id, so it has to come before the delete. Deleting a
            // graphics item also takes it out of its scene.
            c.matrix->unregister_object(item->object_id(), item);
            delete item;
        }
        std::vector<CanvasObjectItem*> built;
        clock.restart();
        // Each rebuilt object gets a fresh id, so it does not reuse that of the pasted object it
        // copies. These items have no parent and are not added to the scene here, so the loop
        // below deletes them.
        for (const auto& [type, meta] : stored)
            if (CanvasObjectItem* item = c.types.create_item(type, meta, {}, nullptr, IDManager::new_id(type),
                                                             c.matrix.get()))
                built.push_back(item);
        hydrate.push_back(ms_since(clock));
        for (CanvasObjectItem* item : built) {
            c.matrix->unregister_object(item->object_id(), item);
            delete item;
        }
        state.ResumeTiming();
    }
    state.counters["paste_ms"] = median(paste);
    state.counters["hydrate_ms"] = median(hydrate);
    state.counters["ratio"] = median(paste) / std::max(1e-3, median(hydrate));
}
BENCHMARK(BM_Paste50Mixed)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

// A page item with 200 highlights: one save and one reload of its snapshot
// beside 200 container to_dict/from_dict round trips, the bare record work.
void BM_LinkEngineSaveReload200(benchmark::State& state)
{
    Case c;
    auto* page = make_canvas_item<SelectablePDFItem>(QImage(), c.options(QStringLiteral("PDF")));
    page->link_engine().set_item_types(&c.types);
    c.scene.addItem(page);
    page->set_pdf_info(c.pdf, 0);
    std::vector<CanvasObjectItem*> children;
    for (int i = 0; i < 200; ++i) {
        auto* hl = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 100, 10),
                                                             c.options(QStringLiteral("Highlight Box")), page);
        // Four columns 120 apart and fifty rows 14 apart. The last highlight, i = 199, lands at x
        // = 20 + 3 * 120 = 380 and y = 20 + 49 * 14 = 706, and the 100 x 10 boxes do not overlap.
        hl->setPos(20 + (i % 4) * 120, 20 + (i / 4) * 14);
        hl->inherit_pdf_context(page); // as the drawing tools leave them
        hl->set_last_interaction_time(0);
        children.push_back(hl);
    }
    std::vector<double> engine, anchor, save_part;
    bool reloaded = true;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const bool saved = page->sync_to_registry();
        // The clock keeps running after this reading, so engine_ms covers save and reload
        // together. The reload's share is roughly engine_ms minus save_ms.
        save_part.push_back(ms_since(clock));
        // The reload stands first in the condition so that it runs even after a failed save or an
        // earlier failure. With the flags first, && would skip it and the sample would time less
        // work.
        reloaded = page->reload_from_registry() && saved && reloaded;
        engine.push_back(ms_since(clock));
        state.PauseTiming();
        clock.restart();
        int rebuilt = 0;
        {
            // The round trips' records are freed in the timing, as the
            // engine frees its previous snapshot at each save.
            QVariantList records;
            for (CanvasObjectItem* child : children)
                records.append(child->container()->to_dict());
            // Counts the records that come back with an object id, which gives the round trips a
            // result that DoNotOptimize can keep alive.
            for (const QVariant& record : records)
                rebuilt += CanvasObjectContainer::from_dict(record.toMap()).object_id().isEmpty() ? 0 : 1;
        }
        anchor.push_back(ms_since(clock));
        benchmark::DoNotOptimize(rebuilt);
        state.ResumeTiming();
    }
    // Is 1 only if every save and every reload in the run reported success; one failure leaves it
    // at 0.
    state.counters["reloaded"] = reloaded ? 1 : 0;
    state.counters["save_ms"] = median(save_part);
    state.counters["engine_ms"] = median(engine);
    state.counters["anchor_ms"] = median(anchor);
    state.counters["ratio"] = median(engine) / std::max(1e-3, median(anchor));
}
BENCHMARK(BM_LinkEngineSaveReload200)->Iterations(20)->Unit(benchmark::kMillisecond);
