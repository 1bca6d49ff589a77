/*
 * Paints chosen items of a graphics scene into an image by calling each item's paint directly,
 * rather than through the scene's own render. A rectangle in scene units first becomes a Target: a
 * whole-unit region, a scale of at most 1 and a pixel size within the memory caps. The painter is
 * then scaled and shifted so that the region's top left lands on pixel 0,0, and paint_items draws
 * the items by depth. Thumbnails are drawn at once, or in bands of rows into a frame made
 * beforehand by slide_thumbnail_frame; both ways share the item choice, painter setup and paint
 * loop so that their pixels agree.
 */
#include "core/presentation_service/canvas_renderer.h"

#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/overlay_mark.h"
#include "core/undo/editable_item.h"

#include <QGraphicsItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QPainter>
#include <QSet>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("core.services.canvas.canvas_renderer"));

const QColor TRANSPARENT_WHITE(255, 255, 255, 0);

// Leaves out embedded widgets, interface overlays and the caller's exclusions. Visibility is not
// tested here; paint_items skips hidden items itself.
bool is_paintable_candidate(QGraphicsItem* item, const QSet<QGraphicsItem*>& excluded)
{
    return !dynamic_cast<QGraphicsProxyWidget*>(item) && !ui_overlay::is_ui_overlay(item) && !excluded.contains(item);
}

// Draws from the lowest z value up. The sort is stable, so items of equal z keep the order of the
// list passed in, and callers that need matching pictures must pass matching orders. An item's
// paint does not draw its children, so a child shows only when it is in the list itself.
void paint_items(QPainter& painter, QList<QGraphicsItem*> items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const QGraphicsItem* a, const QGraphicsItem* b) { return a->zValue() < b->zValue(); });
    QStyleOptionGraphicsItem option;
    option.state &= ~QStyle::State_Selected;
    for (QGraphicsItem* item : std::as_const(items)) {
        if (!item->isVisible())
            continue;
        painter.save();
        // Combined with the painter's transform, not put in its place: the caller's scale and
        // shift to the region must still apply after the item's own mapping to the scene.
        painter.setTransform(item->sceneTransform(), true);
        option.exposedRect = item->boundingRect();
        item->paint(&painter, &option, nullptr);
        painter.restore();
    }
}

QRectF union_of(const QList<QGraphicsItem*>& items)
{
    // Starts as the null rectangle, which united() ignores, so the scene's origin is not pulled
    // into the result.
    QRectF out;
    // A canvas object's content rectangle: Qt's bounding rectangle grows by
    // the handles while it is selected.
    for (QGraphicsItem* item : items) {
        const auto* canvas = qobject_cast<const CanvasObjectItem*>(item->toGraphicsObject());
        out = out.united(canvas ? item->mapRectToScene(canvas->bounding_rect()) : item->sceneBoundingRect());
    }
    return out;
}

} // namespace

// Grows the rectangle outward to whole units so that no edge is cut. A rectangle at 10.4, 20.6 of
// size 100.2 x 50 gives left 10, top 20, right 111 and bottom 71, so a region of 101 x 51. Nothing
// is returned for an empty, infinite or enormous rectangle.
std::optional<CanvasRenderer::Target> CanvasRenderer::target_for(const QRectF& rect)
{
    if (!rect.isValid() || rect.isEmpty() || !std::isfinite(rect.width()) || !std::isfinite(rect.height()))
        return std::nullopt;
    const double left = std::floor(rect.left()), top = std::floor(rect.top());
    const double right = std::ceil(rect.right()), bottom = std::ceil(rect.bottom());
    const double w = right - left, h = bottom - top;
    // The 1e9 bounds keep the casts to int below in range: even left plus width, at most 2e9,
    // still fits a 32-bit int.
    if (w <= 0 || h <= 0 || w > 1e9 || h > 1e9 || std::abs(left) > 1e9 || std::abs(top) > 1e9)
        return std::nullopt;
    Target target;
    target.region = QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(w), static_cast<int>(h));
    // The square root turns the pixel budget into a scale for both sides: at four times the budget
    // it is 0.5, since halving each side quarters the area. The leading 1.0 means a small region
    // is never enlarged.
    double factor = std::min({1.0, MAX_SIDE / w, MAX_SIDE / h, std::sqrt(static_cast<double>(MAX_PIXELS) / (w * h))});
    target.factor = factor;
    // The lower bound matters for thin strips: 100 units high at a factor of 0.001 would floor to
    // 0 rows, and an image without rows is null.
    target.size = QSize(std::clamp(static_cast<int>(std::floor(w * factor)), 1, MAX_SIDE),
                        std::clamp(static_cast<int>(std::floor(h * factor)), 1, MAX_SIDE));
    return target;
}

QImage CanvasRenderer::render_to_image(QGraphicsScene* scene, const std::optional<Items>& items,
                                       const Items& exclude_items, const std::optional<QRectF>& render_rect)
{
    if (!scene)
        return {};
    try {
        const QSet<QGraphicsItem*> excluded(exclude_items.cbegin(), exclude_items.cend());
        QList<QGraphicsItem*> chosen;
        // Without a list, the scene's visible items are filtered. With a list and a rectangle, the
        // list is taken as it stands, less its null entries. With a list alone, it is filtered and
        // also decides the area, so an empty list has nothing to give and returns a null image.
        if (!items) {
            for (QGraphicsItem* item : scene->items())
                if (item->isVisible() && is_paintable_candidate(item, excluded))
                    chosen.append(item);
        } else if (render_rect) {
            for (QGraphicsItem* item : *items)
                if (item)
                    chosen.append(item);
        } else {
            if (items->isEmpty())
                return {};
            for (QGraphicsItem* item : *items)
                if (item && is_paintable_candidate(item, excluded))
                    chosen.append(item);
        }
        QRectF rect;
        if (render_rect) {
            rect = *render_rect;
        } else {
            if (chosen.isEmpty())
                return QImage(1, 1, QImage::Format_ARGB32);
            rect = union_of(chosen);
        }
        const auto target = target_for(rect);
        // An unusable rectangle answers with one transparent pixel, which a caller can tell from
        // the null image returned when there is no scene or no memory.
        if (!target) {
            QImage blank(1, 1, QImage::Format_ARGB32);
            blank.fill(TRANSPARENT_WHITE);
            return blank;
        }
        if (target->factor < 1.0)
            logger.warning(QStringLiteral("render of %1 x %2 units scaled down to %3 x %4 pixels")
                               .arg(target->region.width())
                               .arg(target->region.height())
                               .arg(target->size.width())
                               .arg(target->size.height()));
        QImage image(target->size, QImage::Format_ARGB32);
        if (image.isNull()) {
            logger.error(QStringLiteral("CanvasRenderer.render_to_image: could not allocate the image."));
            return {};
        }
        image.fill(TRANSPARENT_WHITE);
        // Declared after the image, so that if an item's paint throws, the painter is destroyed
        // before the image it draws on.
        QPainter painter;
        if (!painter.begin(&image)) {
            logger.error(QStringLiteral("CanvasRenderer.render_to_image: Painter failed to start."));
            return image;
        }
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(image.rect(), TRANSPARENT_WHITE);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        painter.scale(target->factor, target->factor);
        painter.translate(-target->region.topLeft());
        paint_items(painter, chosen);
        painter.end();
        return image;
    } catch (const std::exception& e) {
        // The exception's text passes through redact_text before it reaches the log.
        logger.error(
            QStringLiteral("CanvasRenderer.render_to_image error: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return {};
    }
}

namespace {

// What a slide's thumbnail shows of `item`: the background item, the
// registered objects and their direct children that are not internal.
template <typename Registered>
bool shows_in_thumbnail(QGraphicsItem* item, const QGraphicsItem* canvas_item, const Registered& registered)
{
    if (!item->isVisible())
        return false;
    if (item == canvas_item || registered(item))
        return true;
    // Only one level down counts: the child of a registered object may show, but a grandchild does
    // not unless its own parent is registered too.
    if (!item->parentItem() || !registered(item->parentItem()))
        return false;
    // Either mark makes a child internal: the flag on the item itself, or that of the container
    // its canvas object belongs to. An item of neither type has no mark and shows.
    const auto* editable = dynamic_cast<const EditableItem*>(item);
    const auto* canvas = qobject_cast<const CanvasObjectItem*>(item->toGraphicsObject());
    const bool internal = (editable && editable->is_internal) ||
        (canvas && canvas->container() && canvas->container()->is_internal());
    return !internal;
}

// Maps a scene point p to (p - region's top left) * factor. With the region at 100, 50 and a
// factor of 0.5, the point 300, 250 lands on pixel 100, 100. The scale has to be set before the
// shift, because the shift is given in scene units.
void begin_thumbnail_painter(QPainter& painter, const CanvasRenderer::Target& target)
{
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(target.factor, target.factor);
    painter.translate(-target.region.topLeft());
}

} // namespace

// Makes the transparent image and the mapping that the painting steps fill in; nothing is drawn
// yet. No frame comes back for an empty or unusable rectangle or when the image cannot be
// allocated.
std::optional<CanvasRenderer::ThumbnailFrame> CanvasRenderer::slide_thumbnail_frame(const QRectF& render_rect,
                                                                                    const QSize& fit)
{
    if (render_rect.isNull() || render_rect.isEmpty())
        return std::nullopt;
    auto target = target_for(render_rect);
    if (!target)
        return std::nullopt;
    // Tested before the fit is applied, so only a cut made by the memory caps is logged and not
    // the ordinary shrinking to thumbnail size.
    if (target->factor < 1.0)
        logger.warning(QStringLiteral("thumbnail of %1 x %2 units scaled down to %3 x %4 pixels")
                           .arg(target->region.width())
                           .arg(target->region.height())
                           .arg(target->size.width())
                           .arg(target->size.height()));
    // The caps above guard memory; the fit is the wanted size.
    if (fit.isValid() && !target->region.isEmpty()) {
        // The tighter side decides and the proportions stay: 1920 x 1080 into a fit of 320 x 200
        // gives the smaller of 1/6 and about 0.185, so 320 x 180. The image may therefore be
        // smaller than the fit, and it is never enlarged to it.
        const double shrink = std::min(
            {1.0, fit.width() / double(target->size.width()), fit.height() / double(target->size.height())});
        if (shrink < 1.0) {
            // The factor shrinks along with the size, or the painter would draw at the old scale
            // and only the region's top left part would show.
            target->factor *= shrink;
            target->size = QSize(std::max(1, int(std::lround(target->size.width() * shrink))),
                                 std::max(1, int(std::lround(target->size.height() * shrink))));
        }
    }
    ThumbnailFrame frame{QImage(target->size, QImage::Format_ARGB32_Premultiplied), *target};
    if (frame.image.isNull())
        return std::nullopt;
    frame.image.fill(TRANSPARENT_WHITE);
    return frame;
}

QImage CanvasRenderer::render_slide_thumbnail(QGraphicsScene* scene, const QRectF& render_rect,
                                              QGraphicsItem* canvas_item, const Items& registered_objects,
                                              const QSize& fit)
{
    if (!scene || render_rect.isNull() || render_rect.isEmpty())
        return {};
    const QSet<QGraphicsItem*> registered(registered_objects.cbegin(), registered_objects.cend());
    // The cast only serves the lookup in a set of non-const pointers; the item is not changed.
    const auto is_registered = [&registered](const QGraphicsItem* item) {
        return registered.contains(const_cast<QGraphicsItem*>(item));
    };
    QList<QGraphicsItem*> chosen;
    for (QGraphicsItem* item : scene->items())
        if (shows_in_thumbnail(item, canvas_item, is_registered))
            chosen.append(item);
    // Tested apart from the frame so that the two failures differ: an unusable rectangle gives one
    // transparent pixel, while a frame missing after this point means the image could not be
    // allocated and gives a null image.
    if (!target_for(render_rect)) {
        QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
        blank.fill(TRANSPARENT_WHITE);
        return blank;
    }
    std::optional<ThumbnailFrame> frame = slide_thumbnail_frame(render_rect, fit);
    if (!frame)
        return {};
    QPainter painter;
    if (!painter.begin(&frame->image)) {
        logger.error(QStringLiteral("CanvasRenderer.render_slide_thumbnail: Painter failed to start."));
        return frame->image;
    }
    begin_thumbnail_painter(painter, frame->target);
    paint_items(painter, chosen);
    painter.end();
    return frame->image;
}

// Draws the rows from top up to but not including bottom, and leaves the other rows as they were.
// Bands may come in any order, but each row should be drawn once per frame: items blend over what
// is there, so a second pass would darken translucent parts and soft edges.
void CanvasRenderer::render_slide_thumbnail_rows(QGraphicsScene* scene, ThumbnailFrame& frame,
                                                 QGraphicsItem* canvas_item, const IsRegistered& registered, int top,
                                                 int bottom)
{
    // A last band may run past the image's end; it is cut to the rows there are.
    top = std::max(top, 0);
    bottom = std::min(bottom, frame.image.height());
    // The factor is 0 after a fit with a zero side, and the divisions below need it above 0.
    if (!scene || bottom <= top || frame.target.factor <= 0)
        return;
    // The rows' part of the region, grown by two pixels: an item whose
    // antialiased edge reaches the band is drawn too, the clip keeps the rest.
    const double factor = frame.target.factor;
    const QPointF origin = frame.target.region.topLeft();
    // From pixels back to scene units. With a factor of 0.5, the origin at 0 and rows 100 to 150,
    // the search runs from 98 / 0.5 = 196 over a height of 54 / 0.5 = 108, which covers pixel rows
    // 98 to 152.
    const QRectF rows(origin.x() - 2 / factor, origin.y() + (top - 2) / factor, (frame.image.width() + 4) / factor,
                      (bottom - top + 4) / factor);
    // In the stacking order of the whole render, so items of equal depth
    // keep their order within a band.
    QList<QGraphicsItem*> chosen;
    for (QGraphicsItem* item : scene->items(rows, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder))
        if (shows_in_thumbnail(item, canvas_item, registered))
            chosen.append(item);
    // Each item is drawn whole, as the render at once draws it: a clip or a
    // shifted origin would put some edges' pixels a little differently. What
    // it draws outside the band's rows is put back as it was.
    const QImage before = frame.image.copy();
    QPainter painter;
    if (!painter.begin(&frame.image)) {
        logger.error(QStringLiteral("CanvasRenderer.render_slide_thumbnail_rows: Painter failed to start."));
        return;
    }
    begin_thumbnail_painter(painter, frame.target);
    paint_items(painter, chosen);
    // The painter must be finished before the rows are written directly through scanLine.
    painter.end();
    // Holds for both images: the copy has the frame's size and format, so its rows are equally
    // long.
    const auto row_bytes = size_t(frame.image.bytesPerLine());
    for (int y = 0; y < frame.image.height(); ++y)
        if (y < top || y >= bottom)
            std::memcpy(frame.image.scanLine(y), before.constScanLine(y), row_bytes);
}
