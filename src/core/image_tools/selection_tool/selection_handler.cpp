/*
 * Runs one press-drag-release gesture that ends in a new selection or a painted stroke.
 * start_selection or start_paintbrush records the press and puts up the overlay, update_selection
 * extends the track and redraws the preview, and finish_selection hands the release to apply
 * before cleanup drops the gesture's state. Rectangle subtypes pick ids through the registry and
 * pass them on to the selection manager; the other selecting subtypes build a path and select what
 * it touches. A painted stroke selects nothing: its outline and target page stay in m_painted past
 * cleanup, and the next start_paintbrush resets it.
 */
#include "core/image_tools/selection_tool/selection_handler.h"

#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/image_tools/selection_tool/selection_hit_test.h"
#include "core/image_tools/callout_item.h"
#include "core/image_tools/paintbrush_controls.h"
#include "core/image_tools/selection_tool/selection_overlay_item.h"
#include "core/runtime/app_context.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineF>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

Logger& logger = get_logger("core.image_tools.selection_tool.selection_handler");

constexpr double GESTURE_OVERLAY_Z = 1000.0;
// Brush size without the paintbrush controls: the preview's and the finish's.
constexpr double BRUSH_PREVIEW_SIZE = 1.5;
constexpr double BRUSH_FINISH_SIZE = 2.0;

// The pointer is rounded to a whole viewport pixel before mapping, so gesture points move in pixel
// steps.
QPointF scene_point(QGraphicsView* view, QMouseEvent* event) { return view->mapToScene(event->position().toPoint()); }

} // namespace

SelectionHandler::SelectionHandler(MatrixSlideObjects* registry, SelectionManager* selection)
    : m_registry(registry), m_selection(selection)
{
}

// A handler destroyed in mid-gesture must still take its overlay out of the scene and the registry
// out of drawing mode.
SelectionHandler::~SelectionHandler() { cleanup(); }

bool SelectionHandler::is_marquee(const QString& subtype)
{
    return subtype == QLatin1String("default") || subtype == QLatin1String("rect");
}

void SelectionHandler::start_selection(QMouseEvent* event, QGraphicsView* view, const QString& subtype)
{
    if (!event || !view || !view->scene())
        return;
    m_is_selecting = true;
    drawing = true;
    m_start_pos = scene_point(view, event);
    m_current_path = QPainterPath(m_start_pos);
    if (m_registry)
        m_registry->set_in_drawing_mode(true);
    m_last_paintbrush_parent = nullptr;
    // An overlay left from an earlier start is reused; cleanup removes and deletes it.
    if (!m_overlay_item) {
        m_overlay_item = new SelectionOverlayItem();
        view->scene()->addItem(m_overlay_item.data());
        m_overlay_item->setZValue(GESTURE_OVERLAY_Z);
    }
    if (!is_marquee(subtype))
        logger.debug(QStringLiteral("selection subtype %1 runs as a plain gesture").arg(subtype));
}

// Read anew on each call, so a size changed during the drag shows in the next preview step and in
// the finished stroke.
double SelectionHandler::brush_size(double fallback)
{
    const PaintbrushControls* controls = context().paintbrush_controls.data();
    return controls ? controls->size() : fallback;
}

QString SelectionHandler::brush_type()
{
    const PaintbrushControls* controls = context().paintbrush_controls.data();
    return controls ? controls->effective_type() : QStringLiteral("hard_round");
}

bool SelectionHandler::start_paintbrush(QMouseEvent* event, QGraphicsView* view)
{
    if (!event || !view || !view->scene())
        return false;
    m_is_selecting = true;
    drawing = true;
    m_painted.reset();
    m_start_pos = scene_point(view, event);
    m_current_path = QPainterPath(m_start_pos);
    m_last_paintbrush_parent = nullptr;
    m_paint_callout = nullptr;
    // Topmost first, so a callout lying over a page decides before that page. A callout with no
    // target at the press point is passed over and the search goes on below it; if nothing is
    // found, the stroke has no parent.
    for (QGraphicsItem* raw : view->scene()->items(m_start_pos)) {
        auto* object = qobject_cast<CanvasObjectItem*>(raw->toGraphicsObject());
        if (!object || !object->isVisible())
            continue;
        if (auto* callout = qobject_cast<CalloutItem*>(object)) {
            // Only a window onto a page of this scene takes the stroke.
            if (CanvasObjectItem* source = callout->drawing_target(m_start_pos)) {
                m_paint_callout = callout;
                m_last_paintbrush_parent = source;
                break;
            }
            continue;
        }
        if (object->is_pdf_page()) {
            m_last_paintbrush_parent = object;
            break;
        }
    }
    if (!m_overlay_item) {
        m_overlay_item = new SelectionOverlayItem();
        view->scene()->addItem(m_overlay_item.data());
    }
    // The preview is at least 1.0 wide, while apply uses the size without this floor: 0.5 previews
    // as 1.0 and finishes as 0.5.
    m_overlay_item->set_paintbrush_path(m_current_path, std::max(1.0, brush_size(BRUSH_PREVIEW_SIZE)), brush_type(),
                                        false);
    m_overlay_item->set_fill_enabled(false);
    return true;
}

void SelectionHandler::update_selection(QGraphicsView* view, QMouseEvent* event, const QString& subtype)
{
    if (!m_is_selecting || !view || !event)
        return;
    const QPointF pos = scene_point(view, event);
    // Extended before the overlay check, since apply builds the lasso and brush shapes from this
    // track even if no preview is drawn.
    m_current_path.lineTo(pos);
    if (!m_overlay_item)
        return;
    if (subtype == QLatin1String("ellipse")) {
        m_overlay_item->set_ellipse(QRectF(m_start_pos, pos).normalized());
        return;
    }
    if (subtype == QLatin1String("lasso")) {
        m_overlay_item->set_lasso_path(m_current_path);
        return;
    }
    if (subtype == QLatin1String("paintbrush_select") || subtype == QLatin1String("paintbrush")) {
        m_overlay_item->set_paintbrush_path(m_current_path, std::max(1.0, brush_size(BRUSH_PREVIEW_SIZE)), brush_type(),
                                            subtype != QLatin1String("paintbrush"));
        return;
    }
    // The one-column and one-row bands show no outline while dragged.
    if (!is_marquee(subtype))
        return;
    const QRectF rect = QRectF(m_start_pos, pos).normalized();
    m_overlay_item->set_rect(rect);
    // With A and B inside before and B and C now, C is switched on, A off, and B is left alone.
    const QStringList inside = selection_hit_test::select_in_rect(view->scene(), rect, m_registry.data());
    const QSet<QString> now(inside.cbegin(), inside.cend());
    // Only the objects whose inside-state changed repaint.
    set_hover(now - m_prev_hover_ids, true);
    set_hover(m_prev_hover_ids - now, false);
    m_prev_hover_ids = now;
}

void SelectionHandler::set_hover(const QSet<QString>& ids, bool on)
{
    if (!m_registry)
        return;
    // One id can stand for several clones, and each gets the mark. The previous set can outlive
    // its objects, so ids the registry does not find and clones already gone are passed over.
    for (const QString& id : ids) {
        const CloneList* clones = m_registry->get_controller(id);
        if (!clones)
            continue;
        for (const QPointer<CanvasObjectItem>& clone : *clones) {
            if (!clone)
                continue;
            clone->setProperty("_is_hovered", on);
            clone->update();
        }
    }
}

void SelectionHandler::clear_hover()
{
    set_hover(m_prev_hover_ids, false);
    m_prev_hover_ids.clear();
}

void SelectionHandler::finish_selection(QMouseEvent* event, QGraphicsView* view, const QString& subtype)
{
    if (view && view->scene() && event && m_is_selecting) {
        // A standard exception from apply is logged, not passed on, so that cleanup still runs;
        // otherwise the overlay would remain and the registry would stay in drawing mode.
        try {
            apply(event, view, subtype);
        } catch (const std::exception& e) {
            logger.error(QStringLiteral("selection gesture failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        }
    }
    cleanup();
    if (view && view->viewport())
        view->viewport()->update();
}

void SelectionHandler::apply(QMouseEvent* event, QGraphicsView* view, const QString& subtype)
{
    clear_hover();
    if (!m_registry)
        return;
    const QPointF end = scene_point(view, event);
    const bool additive = event->modifiers().testFlag(Qt::ShiftModifier);
    const QRectF spanned = QRectF(m_start_pos, end).normalized();
    const QRectF scene_rect = view->sceneRect();
    QPainterPath shape;
    if (subtype == QLatin1String("ellipse")) {
        shape.addEllipse(spanned);
    } else if (subtype == QLatin1String("lasso")) {
        shape = m_current_path;
        // The release point is added and the outline closed back to the press point, so a loop
        // left open by the user still encloses an area.
        shape.lineTo(end);
        shape.closeSubpath();
    } else if (subtype == QLatin1String("column")) {
        // A band two scene units wide around the release, over the full height of the view's scene
        // rectangle: a release at x 100 covers 99 to 101. The press point plays no part.
        shape.addRect(QRectF(end.x() - 1, scene_rect.top(), 2, scene_rect.height()));
    } else if (subtype == QLatin1String("row")) {
        shape.addRect(QRectF(scene_rect.left(), end.y() - 1, scene_rect.width(), 2));
    } else if (subtype == QLatin1String("paintbrush_select") || subtype == QLatin1String("paintbrush")) {
        QPainterPath track = m_current_path;
        track.lineTo(end);
        // A click without a drag still leaves a dot.
        if (track.elementCount() < 3 && QLineF(m_start_pos, end).length() < 0.01)
            track.lineTo(end + QPointF(0.01, 0));
        const bool painting = subtype == QLatin1String("paintbrush");
        double width = brush_size(BRUSH_FINISH_SIZE);
        // The cap applies to selecting strokes alone; a painted one keeps the full size.
        if (!painting)
            width = std::min(width, MAX_BRUSH_SELECT_WIDTH);
        if (painting && m_paint_callout && m_last_paintbrush_parent) {
            // The track on the page under the window; the width shrinks by
            // the magnification, so the stroke looks the same in the window.
            QPainterPath on_page;
            std::optional<QPointF> last;
            for (int i = 0; i < track.elementCount(); ++i) {
                const QPointF point = track.elementAt(i);
                const std::optional<QPointF> mapped = through_callout(point);
                if (!mapped && !last)
                    continue;
                const QPointF p = mapped.value_or(*last);
                if (!last)
                    on_page.moveTo(p);
                else
                    on_page.lineTo(p);
                last = p;
            }
            // A single mapped point would be a bare move with no line to outline, so a 0.01 step
            // turns it into a dot.
            if (on_page.elementCount() < 2 && last)
                on_page.lineTo(*last + QPointF(0.01, 0));
            // A brush of 12 under a magnification of 3 gives a width of 4 on the page. A zero,
            // negative or non-finite magnification leaves the width as it is.
            const double magnification = m_paint_callout->magnification();
            if (magnification > 0 && std::isfinite(magnification))
                width /= magnification;
            track = on_page;
        }
        const QPainterPath outline = SelectionOverlayItem::brush_outline(track, width, brush_type());
        // Painting ends here with the selection untouched; an empty outline records no stroke.
        if (painting) {
            if (!outline.isEmpty())
                m_painted = PaintedStroke{outline, m_last_paintbrush_parent};
            m_last_paintbrush_parent = nullptr;
            m_paint_callout = nullptr;
            return;
        }
        shape = outline;
    }
    // Marquee subtypes build no shape and go on to the rectangle lookup below. Another subtype
    // whose shape came out empty stops at the check there, with the selection unchanged.
    if (!shape.isEmpty()) {
        select_by_path(view, shape, additive);
        return;
    }
    if (!is_marquee(subtype))
        return;
    const QRectF rect = spanned;
    QStringList ids = selection_hit_test::select_in_rect(view->scene(), rect, m_registry.data());
    if (event->modifiers().testFlag(Qt::ShiftModifier)) {
        // Shift keeps the old selection by adding the ids that are missing. Each goes to the
        // front, so an old selection of a, b and a new c gives b, a, c.
        for (const QString& id : m_registry->get_selection())
            if (!ids.contains(id))
                ids.prepend(id);
    }
    m_registry->set_selection(ids);
    if (m_selection)
        m_selection->sync_from_matrix(ids);
}

std::optional<QPointF> SelectionHandler::through_callout(const QPointF& scene_pos) const
{
    CanvasObjectItem* page = m_last_paintbrush_parent.data();
    if (!m_paint_callout || !page)
        return std::nullopt;
    return m_paint_callout->source_scene_point(scene_pos, *page);
}

QList<QGraphicsItem*> SelectionHandler::items_touching(QGraphicsView* view, const QPainterPath& path)
{
    QList<QGraphicsItem*> found;
    if (!view || !view->scene())
        return found;
    QGraphicsItem* background = nullptr;
    if (auto* stage = qobject_cast<GlobalStageCanvas*>(view))
        background = stage->canvas_item();
    // Each hit climbs to the nearest selectable item, itself included, so touching a child part
    // picks the object that owns it, and several parts of one object add it once. Reaching the
    // stage background ends the climb with nothing picked; the background is known only when the
    // view is a GlobalStageCanvas.
    for (QGraphicsItem* item : view->scene()->items(path, Qt::IntersectsItemShape)) {
        for (QGraphicsItem* up = item; up; up = up->parentItem()) {
            if (up == background)
                break;
            if (up->flags().testFlag(QGraphicsItem::ItemIsSelectable)) {
                if (!found.contains(up))
                    found.append(up);
                break;
            }
        }
    }
    return found;
}

void SelectionHandler::select_by_path(QGraphicsView* view, const QPainterPath& path, bool additive)
{
    const QList<QGraphicsItem*> items = items_touching(view, path);
    if (!m_selection)
        return;
    // Without Shift the old selection goes even when the path touched nothing.
    if (!additive)
        m_selection->clear_selection();
    for (QGraphicsItem* item : items)
        if (auto* object = qobject_cast<CanvasObjectItem*>(item->toGraphicsObject());
            object && !object->object_id().isEmpty() && object->object_id() != QLatin1String("stage_canvas"))
            m_selection->select_item(object, false);
}

void SelectionHandler::cleanup()
{
    // Kept before the flag is cleared: the registry is told to leave drawing mode only if a
    // gesture was running, so a further cleanup, such as the destructor's, does not switch off a
    // mode set by others.
    const bool was_selecting = m_is_selecting;
    m_is_selecting = false;
    drawing = false;
    clear_hover();
    if (was_selecting && m_registry)
        m_registry->set_in_drawing_mode(false);
    if (m_overlay_item) {
        // Removal from the scene hands ownership back to the caller, so the delete below is this
        // handler's to do.
        if (QGraphicsScene* scene = m_overlay_item->scene())
            scene->removeItem(m_overlay_item.data());
        delete m_overlay_item.data();
        m_overlay_item = nullptr;
    }
    m_current_path = QPainterPath();
    m_paint_callout = nullptr;
}
