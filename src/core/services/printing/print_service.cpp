/*
 * Prints a request on a paged device in one of two ways: a preview's scene is rendered sheet by
 * sheet, or sheets are composed from slide scenes that a resolver supplies. Both ways set up the
 * device, refuse the job before the painter begins if a page item cannot be drawn, and then paint
 * in point coordinates from the paper's corner. Layers, screen-only chrome and live video surfaces
 * are hidden by scoped objects whose destructors show them again, so early returns and exceptions
 * also restore the scenes. Video stills are painted after the scene, through the same mapping that
 * the render used.
 */
#include "core/services/printing/print_service.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/item_abilities.h"
#include "core/diagnostics/logger.h"
#include "core/engines/printing/handouts.h"
#include "core/engines/printing/paper.h"
#include "core/lifecycle/offscreen_hydration.h"
#include "core/presentation/presentation_manager.h"
#include "core/services/printing/print_targets.h"
#include "core/stage/global_stage_canvas.h"
#include "core/services/printing/printers.h"
#include "core/video/video_controller_item.h"

#include <QGraphicsScene>
#include <QGraphicsVideoItem>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QVideoFrame>
#include <QVideoSink>

#include <cmath>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
namespace printing = qh::printing;

namespace {

Logger& log()
{
    static Logger& logger = get_logger(u"core.services.printing.print_service"_s);
    return logger;
}

// A null manager, or one without a scene for the slide, falls through to off-screen hydration.
QGraphicsScene* default_resolver(PresentationManager* manager, const QString& slide_id)
{
    if (manager) {
        if (QGraphicsScene* scene = manager->get_scene(slide_id))
            return scene;
    }
    return offscreen_hydration::hydrate_offscreen(slide_id);
}

// The whole paper in points at the origin, never the printable area.
QRectF page_rect_of(const QPagedPaintDevice* device)
{
    const QPageLayout layout = device->pageLayout();
    // These are whole points, so A4 comes out as 595 x 842. Code that compares this rectangle with
    // a fractional page size has to allow for the rounding.
    QRect points = layout.fullRectPoints();
    if (points.isEmpty())
        points = layout.fullRect(QPageLayout::Point).toRect();
    return {0.0, 0.0, double(points.width()), double(points.height())};
}

// A font of a point size resolves against the device's resolution while
// the sheet is painted in points: a PDF writer or a printer at 1200 dpi drew
// every word of a flag, a stamp or a label some 17 times its size. At one
// dot a point the two agree; paths and pictures keep their detail.
void paint_in_points(QPagedPaintDevice* device) { printers::paint_in_points(device); }

// All drawing in points, the painter's origin at the paper's corner.
void map_points(QPainter& painter, const QPagedPaintDevice* device, const QRectF& page)
{
    // The viewport is the paper in device pixels and the window is the paper in points; QPainter
    // scales one to the other. Letter is 612 x 792 points: at 72 dpi the scale is 1, at 1200 dpi
    // the viewport would be 10200 x 13200 and the scale about 16.7.
    const QRect pixels = device->pageLayout().fullRectPixels(device->logicalDpiX());
    painter.setViewport(0, 0, pixels.width(), pixels.height());
    // The lower bound of 1 keeps the window from having a zero side, which would leave the scale
    // undefined.
    painter.setWindow(0, 0, std::max(1, int(page.width())), std::max(1, int(page.height())));
}

// Ends the painter however the job leaves.
struct PainterSession
{
    // Declared before the scoped hiders in both render paths, so unwinding shows the hidden items
    // first and ends the painter last.
    QPainter painter;
    ~PainterSession()
    {
        if (painter.isActive())
            painter.end();
    }
};

void paint_captures(QPainter& painter, const QList<PrintService::Capture>& captures, const QTransform& to_page,
                    const QRectF& clip)
{
    for (const PrintService::Capture& capture : captures) {
        // Saved and restored for each capture, because the clip is intersected with the current
        // one and must not outlast its capture. The clip keeps a still that reaches past its cell
        // off the neighbouring cells.
        painter.save();
        painter.setClipRect(clip, Qt::IntersectClip);
        PrintService::paint_capture(&painter, to_page.mapRect(capture.scene_rect), capture.image);
        painter.restore();
    }
}

} // namespace

PrintService::PrintService(QObject* parent, PresentationManager* presentations)
    : QObject(parent), m_presentations(presentations)
{
}

// An empty resolver is allowed: render() then builds the default one for each job.
void PrintService::initialize(SlideResolver resolver) { m_resolver = std::move(resolver); }

void PrintService::set_canvas(GlobalStageCanvas* canvas) { m_canvas = canvas; }

// Returns 0 so that a caller can refuse in a single return statement. The code is stored before
// the signal goes out, so a directly connected slot can already read last_failure().
int PrintService::refuse(const char* code, const QString& message)
{
    m_last_failure = QString::fromLatin1(code);
    log().warning(u"print refused (%1): %2"_s.arg(m_last_failure, message));
    emit failed(message);
    return 0;
}

// A preview takes precedence: when one is given, the resolver is not used. Otherwise the resolver
// passed in wins over the one from initialize(), and the default comes last.
int PrintService::render(const printing::PrintRequest& request, QPagedPaintDevice* device,
                         const SlideResolver& resolver, PrintPreviewSource* preview)
{
    m_last_failure.clear();
    if (!device)
        return refuse(printing::FAIL_DEVICE_UNOPENABLE, u"could not open the printer for writing"_s);
    if (preview)
        return render_preview(request, device, preview);
    SlideResolver chosen = resolver ? resolver : m_resolver;
    // The lambda holds a copy of the QPointer, not a raw pointer, so a manager destroyed in the
    // meantime reads as null and the slide is hydrated off screen.
    if (!chosen)
        chosen = [manager = m_presentations](const QString& slide_id) {
            return default_resolver(manager.data(), slide_id);
        };
    return render_slides(request, device, chosen);
}

void PrintService::apply_page_setup(QPagedPaintDevice* device, const printing::PrintRequest& request)
{
    // An unknown paper name leaves the device with the page it already has. The render paths read
    // the page back from the device afterwards instead of assuming the requested size.
    const std::optional<QPageSize::PageSizeId> id = printing::page_size_id(request.layout.paper);
    if (!id || !printing::paper_named(request.layout.paper))
        return;
    const QPageLayout::Orientation orientation = request.layout.orientation == printing::Orientation::Landscape
        ? QPageLayout::Landscape
        : QPageLayout::Portrait;
    // Margins count from the paper's edge, as the preview measures them, so
    // the device's own margins are none and a printer paints from the corner.
    printers::set_full_page(device);
    // The chain stops at the first refusal, so a device that rejects the size is not asked for the
    // orientation or the margins. A refusal is only logged here; render_preview() then compares
    // the resulting page with the laid-out sheet.
    const bool ok = device->setPageSize(QPageSize(*id)) && device->setPageOrientation(orientation) &&
        device->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    if (!ok)
        log().warning(u"output device refused the page setup for %1"_s.arg(request.layout.paper));
}

void PrintService::apply_device_options(QPagedPaintDevice* device, const printing::PrintRequest& request)
{
    // A PDF writer has none of these settings.
    PrinterOptions options;
    // A request for zero or fewer copies still prints one.
    options.copies = std::max(1, request.copies);
    options.collate = request.collate;
    options.duplex = request.duplex;
    options.grayscale = request.grayscale;
    options.reverse = request.reverse;
    // The call answers the settings that the device did not take; they are logged and the job goes
    // on.
    for (const QString& setting : printers::apply_options(device, options))
        log().debug(u"device refused %1"_s.arg(setting));
}

void PrintService::apply_metadata(QPagedPaintDevice* device, const printing::PrintRequest& request)
{
    // The document's name and the product, nothing else: no path, no account.
    const QString name = request.doc_name.isEmpty() ? QString::fromLatin1(printing::PDF_CREATOR) : request.doc_name;
    const QString creator = QString::fromLatin1(printing::PDF_CREATOR);
    if (auto* writer = dynamic_cast<QPdfWriter*>(device)) {
        writer->setTitle(name);
        writer->setCreator(creator);
    } else if (printers::is_printer(device)) {
        printers::set_document(device, name, creator);
    } else {
        log().debug(u"output device does not accept document metadata"_s);
    }
}

// QTransform applies the last call first: a point is moved to the source's origin, scaled, then
// moved to the target. With source (100, 50, 200 x 100) and target (10, 20, 100 x 50) the scale is
// 0.5, and the corner (300, 150) becomes (200, 100), then (100, 50), then (110, 70), the target's
// own corner.
QTransform PrintService::scene_to_page(const QRectF& source, const QRectF& target)
{
    if (source.isEmpty() || target.isEmpty())
        return {};
    QTransform t;
    t.translate(target.left(), target.top());
    t.scale(target.width() / source.width(), target.height() / source.height());
    t.translate(-source.left(), -source.top());
    return t;
}

void PrintService::paint_capture(QPainter* painter, const QRectF& rect, const QImage& image)
{
    if (rect.isEmpty())
        return;
    // The pen, brush and smoothing hint set below stay inside this save and restore, so they do
    // not leak into what the caller paints next.
    painter->save();
    if (!image.isNull()) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawImage(rect, image);
    } else {
        // Never black: a black box on a printed exhibit reads as a redaction.
        painter->setPen(QPen(QColor(120, 120, 120), 1.0));
        painter->setBrush(QColor(235, 235, 235));
        painter->drawRect(rect);
    }
    painter->restore();
}

int PrintService::render_preview(const printing::PrintRequest& request, QPagedPaintDevice* device,
                                 PrintPreviewSource* preview)
{
    const QList<PrintPreviewSource::Sheet> sheets = preview->sheets();
    // An empty preview is a finished job, not a refusal: 0 is returned with last_failure() empty
    // and the device is left untouched.
    if (sheets.isEmpty()) {
        emit finished(0);
        return 0;
    }
    apply_page_setup(device, request);
    apply_device_options(device, request);
    apply_metadata(device, request);

    const QRectF device_page = page_rect_of(device);
    const QRectF laid_out = sheets.front().page;
    // One point of tolerance absorbs the rounding to whole points: a sheet laid out at 595.28 x
    // 841.89 passes against 595 x 842, while a Letter sheet of 612 x 792 is refused. Only the
    // first sheet is compared, so the sheets are taken to share one size.
    if (std::abs(laid_out.width() - device_page.width()) > 1.0 ||
        std::abs(laid_out.height() - device_page.height()) > 1.0) {
        const auto whole = [](double v) { return QString::number(std::lround(v)); };
        return refuse(printing::FAIL_PAPER_MISMATCH,
                      u"the preview was laid out for a %1x%2pt sheet but the job is %3x%4pt — rebuild the preview "
                      "after changing the page setup"_s.arg(whole(laid_out.width()), whole(laid_out.height()),
                                                            whole(device_page.width()), whole(device_page.height())));
    }

    // A sheet prints what its sources are, or not at all: never the plate of
    // a slide gone since the job was laid out, nor a page still loading.
    for (int n = 0; n < int(sheets.size()); ++n)
        for (const PrintPreviewSource::SourceItem& item : preview->source_items(n))
            if (!item.source)
                return refuse(printing::FAIL_UNDRAWN, u"a source of sheet %1 is gone"_s.arg(n + 1));
    // Done before the painter begins, so a refusal comes before any sheet is painted.
    if (!make_whole(preview->source_scenes()))
        return refuse(printing::FAIL_UNDRAWN, u"a page of the job could not be drawn"_s);

    PainterSession session;
    // Has to come before begin(), since a resolution changed under an open painter does not take
    // effect on all drivers.
    paint_in_points(device);
    if (!session.painter.begin(device))
        return refuse(printing::FAIL_DEVICE_UNOPENABLE, u"could not open the printer for writing"_s);
    QPainter& painter = session.painter;
    {
        // Both hiders span all sheets, and their block closes before the painter ends and
        // finished() is emitted, so slots on that signal find the scenes as they were.
        const HiddenLayers layers(preview->source_scenes(), request.layout.layers);
        const HiddenChrome chrome(preview);
        const int total = int(sheets.size());
        for (int n = 0; n < total; ++n) {
            if (n > 0)
                device->newPage();
            const QRectF page = page_rect_of(device);
            map_points(painter, device, page);
            // Takes the sheet's place in the preview scene to the paper's origin. If a sheet's
            // page starts at (0, 1000) and has the paper's size, the preview point (20, 1020)
            // lands at (20, 20).
            const QTransform sheet_to_page = scene_to_page(sheets[n].page, page);

            struct Through
            {
                // Held by pointer because SubstitutedVideo can be neither copied nor moved, while
                // the vector has to move its elements when it grows.
                std::unique_ptr<SubstitutedVideo> video;
                QTransform to_page;
                QRectF clip;
            };
            std::vector<Through> through;
            for (const PrintPreviewSource::SourceItem& item : preview->source_items(n)) {
                // Checked again although all sources were present at the start: slots on
                // progress() run between sheets and could delete a scene.
                if (!item.source)
                    continue;
                // The product applies the left transform first: source scene to preview cell, then
                // preview to paper. When two cells on a sheet draw the same scene, the second
                // object finds the surface already hidden, so it only collects captures and the
                // first one does the restoring.
                through.push_back({std::make_unique<SubstitutedVideo>(item.source),
                                   scene_to_page(item.source_rect, item.target) * sheet_to_page,
                                   sheet_to_page.mapRect(item.target)});
            }
            // Every substitution for the sheet must exist by now, because the cells draw their
            // source scenes during this call and would otherwise draw the live video surfaces.
            preview->preview_scene()->render(&painter, page, sheets[n].page, Qt::IgnoreAspectRatio);
            for (const Through& t : through)
                paint_captures(painter, t.video->captures(), t.to_page, t.clip);
            through.clear(); // the video surfaces show again
            emit progress(n + 1, total);
        }
    }
    // Ended explicitly so that the output is complete before slots on finished() run; the
    // session's destructor then finds the painter inactive.
    painter.end();
    emit finished(int(sheets.size()));
    return int(sheets.size());
}

int PrintService::render_slides(const printing::PrintRequest& request, QPagedPaintDevice* device,
                                const SlideResolver& resolver)
{
    if (!request.prints_only_slides())
        return refuse(printing::FAIL_NOT_SLIDES,
                      u"this job has sources that are not canvas slides; print it through the preview"_s);
    const int total = request.sheets();
    if (total == 0) {
        emit finished(0);
        return 0;
    }
    const QStringList ids = request.included_slide_ids();
    QList<QGraphicsScene*> resolved;
    for (const QString& id : ids) {
        // Each id is resolved here and again when its sheet is composed. The resolver must answer
        // the same scene both times, or the scene painted is not the one made whole here.
        // Duplicates are dropped so that a scene is worked through once.
        QGraphicsScene* scene = resolver(id);
        if (scene && !resolved.contains(scene))
            resolved.append(scene);
    }
    if (!make_whole(resolved))
        return refuse(printing::FAIL_UNDRAWN, u"a page of the job could not be drawn"_s);
    apply_page_setup(device, request);
    apply_device_options(device, request);
    apply_metadata(device, request);

    PainterSession session;
    paint_in_points(device);
    if (!session.painter.begin(device))
        return refuse(printing::FAIL_DEVICE_UNOPENABLE, u"could not open the printer for writing"_s);
    QPainter& painter = session.painter;
    const printing::Layout& layout = request.layout;
    for (int n = 0; n < total; ++n) {
        if (n > 0)
            device->newPage();
        QList<QGraphicsScene*> scenes;
        // Takes this sheet's run of slides: with 5 slides at 2 per sheet, the third sheet (n = 2)
        // covers indexes 4 up to min(5, 6), which is the last slide alone. The products are
        // computed in qsizetype to avoid int overflow.
        for (qsizetype i = qsizetype(n) * request.per_sheet;
             i < std::min<qsizetype>(ids.size(), qsizetype(n + 1) * request.per_sheet); ++i)
            scenes.append(resolver(ids[i]));
        // Unresolved slides stay as nulls in the first list so that later slides keep their cells;
        // this second list holds only the scenes whose layers can be hidden.
        QList<QGraphicsScene*> present;
        for (QGraphicsScene* scene : scenes) {
            if (scene)
                present.append(scene);
        }
        const HiddenLayers layers(present, layout.layers);

        const QRectF page = page_rect_of(device);
        map_points(painter, device, page);
        const QRectF content = printing::sheet_content_rect(page, request.margins(), n);
        // Without a content area there are no cells: the sheet stays blank but still counts as a
        // page and in the progress.
        const QList<QRectF> cells = content.isNull() ? QList<QRectF>()
                                                     : printing::cells(content, request.per_sheet, request.gutter);
        // The last sheet can hold fewer slides than cells; the cells left over stay empty.
        for (qsizetype i = 0; i < std::min(cells.size(), scenes.size()); ++i) {
            QGraphicsScene* scene = scenes[i];
            if (!scene)
                continue;
            const QRectF source = print_targets::source_rect(scene, m_canvas);
            if (source.isEmpty())
                continue;
            // Where the whole source area lands on the page. The scale settings decide its size,
            // so the render and the captures are both clipped to the cell.
            const QRectF target =
                printing::fit_transform(source, cells[i], layout.scale_mode, layout.scale_percent).mapRect(source);
            // Must be built before the scene renders, and it lives to the end of this cell, so the
            // surfaces show again before the next cell is drawn.
            const SubstitutedVideo video(scene);
            painter.save();
            painter.setClipRect(cells[i], Qt::IntersectClip);
            scene->render(&painter, target, source, Qt::IgnoreAspectRatio);
            painter.restore();
            paint_captures(painter, video.captures(), scene_to_page(source, target), cells[i]);
        }
        emit progress(n + 1, total);
    }
    painter.end();
    emit finished(total);
    return total;
}

// Goes on after a failure so that the log names each item that could not be drawn, not just the
// first. An item counts only if it is both a canvas object and wakeable; null scenes are passed
// over.
bool PrintService::make_whole(const QList<QGraphicsScene*>& scenes)
{
    bool whole = true;
    for (QGraphicsScene* scene : scenes) {
        if (!scene)
            continue;
        for (QGraphicsItem* item : scene->items()) {
            // What the sheet does not show need not be drawn.
            auto* object = dynamic_cast<CanvasObjectItem*>(item);
            auto* wakeable = dynamic_cast<WakeableItem*>(item);
            if (!object || !wakeable || !object->isVisible())
                continue;
            if (!wakeable->make_whole()) {
                log().warning(u"print: %1 could not be drawn whole"_s.arg(object->object_id()));
                whole = false;
            }
        }
    }
    return whole;
}

PrintService::HiddenLayers::HiddenLayers(const QList<QGraphicsScene*>& scenes, const printing::LayerMap& layers)
{
    const QSet<QString> hidden = printing::hidden_types(layers);
    if (hidden.isEmpty())
        return;
    for (QGraphicsScene* scene : scenes) {
        if (!scene)
            continue;
        for (QGraphicsItem* item : scene->items()) {
            auto* object = dynamic_cast<CanvasObjectItem*>(item);
            // Items already hidden are not recorded, otherwise the destructor would show something
            // that was hidden before the job. This also passes over children of an object hidden
            // earlier in the loop; Qt shows them again with their parent.
            if (!object || !object->isVisible())
                continue;
            const std::optional<QString> type = type_of(object);
            // An object without a type stays visible whatever the layers say.
            if (type && hidden.contains(*type)) {
                object->setVisible(false);
                m_hidden.append(object);
            }
        }
    }
}

PrintService::HiddenLayers::~HiddenLayers()
{
    // Guarded pointers let an object deleted during the job drop out here instead of being
    // dereferenced.
    for (const QPointer<QObject>& object : std::as_const(m_hidden)) {
        if (auto* item = qobject_cast<QGraphicsObject*>(object.data()))
            item->setVisible(true);
    }
}

PrintService::HiddenChrome::HiddenChrome(const PrintPreviewSource* preview)
{
    if (!preview)
        return;
    for (QGraphicsItem* item : preview->chrome_items()) {
        if (item && item->isVisible()) {
            item->setVisible(false);
            // Plain graphics items cannot be held in a QPointer, so the preview has to keep its
            // chrome items alive until this object is destroyed.
            m_hidden.append(item);
        }
    }
}

PrintService::HiddenChrome::~HiddenChrome()
{
    for (QGraphicsItem* item : std::as_const(m_hidden))
        item->setVisible(true);
}

PrintService::SubstitutedVideo::SubstitutedVideo(QGraphicsScene* scene)
{
    if (!scene)
        return;
    // Ascending order is bottom to top, so the stills of overlapping videos are painted in the
    // order in which the videos are stacked.
    for (QGraphicsItem* item : scene->items(Qt::AscendingOrder)) {
        auto* video = dynamic_cast<VideoControllerItem*>(item);
        // A video the canvas does not show (itself or a parent hidden) prints nothing.
        if (!video || !video->isVisible())
            continue;
        Capture capture{video->mapRectToScene(video->boundingRect()), QImage()};
        // A standard exception while the frame is fetched or converted costs only that frame: the
        // image is reset and the poster is tried, so the job continues.
        try {
            if (QVideoSink* sink = video->video_sink()) {
                const QVideoFrame frame = sink->videoFrame();
                if (frame.isValid())
                    capture.image = frame.toImage();
            }
        } catch (const std::exception&) {
            capture.image = QImage();
        }
        // If the poster is null too, the capture is kept with a null image, and paint_capture()
        // draws the plate in its place.
        if (capture.image.isNull())
            capture.image = video->poster();
        m_captures.append(capture);
        // Only a surface that is showing is hidden and recorded, so one that was already hidden
        // stays hidden after the job.
        if (QGraphicsVideoItem* surface = video->live_surface(); surface && surface->isVisible()) {
            surface->setVisible(false);
            m_hidden.append(surface);
        }
    }
}

PrintService::SubstitutedVideo::~SubstitutedVideo()
{
    for (const QPointer<QObject>& object : std::as_const(m_hidden)) {
        if (auto* item = qobject_cast<QGraphicsObject*>(object.data()))
            item->setVisible(true);
    }
}
