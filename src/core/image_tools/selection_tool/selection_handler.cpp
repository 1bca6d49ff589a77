#include "core/image_tools/selection_tool/selection_handler.h"

#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/image_tools/selection_tool/selection_hit_test.h"
#include "core/image_tools/selection_tool/selection_overlay_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/selection/selection_manager.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>

namespace {

Logger& logger = get_logger("core.image_tools.selection_tool.selection_handler");

constexpr double GESTURE_OVERLAY_Z = 1000.0;

QPointF scene_point(QGraphicsView* view, QMouseEvent* event) { return view->mapToScene(event->position().toPoint()); }

} // namespace

SelectionHandler::SelectionHandler(MatrixSlideObjects* registry, SelectionManager* selection)
    : m_registry(registry), m_selection(selection)
{
}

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
    if (!m_overlay_item) {
        m_overlay_item = new SelectionOverlayItem();
        view->scene()->addItem(m_overlay_item.data());
        m_overlay_item->setZValue(GESTURE_OVERLAY_Z);
    }
    if (!is_marquee(subtype))
        logger.debug(QStringLiteral("selection subtype %1 runs as a plain gesture").arg(subtype));
}

bool SelectionHandler::start_paintbrush(QMouseEvent*, QGraphicsView*) { return false; }

void SelectionHandler::update_selection(QGraphicsView* view, QMouseEvent* event, const QString& subtype)
{
    if (!m_is_selecting || !view || !event)
        return;
    const QPointF pos = scene_point(view, event);
    m_current_path.lineTo(pos);
    if (!m_overlay_item || !is_marquee(subtype))
        return;
    const QRectF rect = QRectF(m_start_pos, pos).normalized();
    m_overlay_item->set_rect(rect);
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
    if (!is_marquee(subtype) || !m_registry)
        return;
    const QRectF rect = QRectF(m_start_pos, scene_point(view, event)).normalized();
    QStringList ids = selection_hit_test::select_in_rect(view->scene(), rect, m_registry.data());
    if (event->modifiers().testFlag(Qt::ShiftModifier)) {
        for (const QString& id : m_registry->get_selection())
            if (!ids.contains(id))
                ids.prepend(id);
    }
    m_registry->set_selection(ids);
    if (m_selection)
        m_selection->sync_from_matrix(ids);
}

void SelectionHandler::cleanup()
{
    const bool was_selecting = m_is_selecting;
    m_is_selecting = false;
    drawing = false;
    clear_hover();
    if (was_selecting && m_registry)
        m_registry->set_in_drawing_mode(false);
    if (m_overlay_item) {
        if (QGraphicsScene* scene = m_overlay_item->scene())
            scene->removeItem(m_overlay_item.data());
        delete m_overlay_item.data();
        m_overlay_item = nullptr;
    }
    m_current_path = QPainterPath();
}
