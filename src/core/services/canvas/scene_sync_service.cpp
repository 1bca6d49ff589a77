/*
 * Judges whether a canvas item is at rest and asks for the final placement of page children. The
 * stability test runs from cheap state flags to time windows and ends with the bounds; the first
 * check that fails decides. Both entry points find the page through the same helper and share the
 * registry given to initialize, without which the final sync does nothing.
 */
#include "core/services/canvas/scene_sync_service.h"

#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/selection/selection_manager.h"
#include "core/undo/editable_item.h"
#include "core/undo/item_command_steps.h"

#include <QDateTime>
#include <QGraphicsScene>
#include <QGraphicsView>

#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("core.services.canvas.scene_sync_service"));

// Looks at the direct parent only; an item nested deeper inside a page's child gets null.
const CanvasObjectItem* pdf_page_parent(const QGraphicsItem* item)
{
    const QGraphicsItem* parent = item->parentItem();
    if (!parent)
        return nullptr;
    const auto* page = qobject_cast<const CanvasObjectItem*>(const_cast<QGraphicsItem*>(parent)->toGraphicsObject());
    return page && page->is_pdf_page() ? page : nullptr;
}

} // namespace

SceneSyncService::SceneSyncService(QObject* parent) : QObject(parent) {}

void SceneSyncService::initialize(QGraphicsView* canvas_view, SelectionManager* selection_manager,
                                  MatrixSlideObjects* registry)
{
    m_view = canvas_view;
    m_selection = selection_manager;
    m_registry = registry;
}

double SceneSyncService::now() const
{
    if (m_clock)
        return m_clock();
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// 0 stands for an unknown time: no registry, an empty id, no stored row, or a value that is not a
// number.
double SceneSyncService::stored_creation_time(const QString& object_id) const
{
    if (!m_registry || object_id.isEmpty())
        return 0;
    const auto metadata = m_registry->get_metadata(object_id);
    if (!metadata)
        return 0;
    bool ok = false;
    const double value = metadata->value(QStringLiteral("creation_time")).toDouble(&ok);
    return ok ? value : 0;
}

bool SceneSyncService::is_item_stable(const QGraphicsItem* item) const
{
    if (!item)
        return false;
    if (!item->isVisible())
        return false;
    // Either cast may give null, and the checks that need it are then passed over. A plain
    // graphics item is judged by its visibility, mouse grab, page and bounds alone.
    const auto* editable = dynamic_cast<const EditableItem*>(item);
    const auto* canvas = qobject_cast<const CanvasObjectItem*>(const_cast<QGraphicsItem*>(item)->toGraphicsObject());
    if (editable && (editable->is_under_construction() || editable->is_rebuilding()))
        return false;
    if (canvas && canvas->is_draft())
        return false;
    if (canvas && (canvas->is_moving() || canvas->is_interacting()))
        return false;
    if (m_view && m_view->scene() && m_view->scene()->mouseGrabberItem() == item)
        return false;
    if (const CanvasObjectItem* page = pdf_page_parent(item)) {
        const QRectF ref = page->norm_reference_rect();
        if (ref.width() < MIN_PAGE_SIDE || ref.height() < MIN_PAGE_SIDE)
            return false;
    }
    const double t = now();
    double created = canvas ? canvas->creation_time() : 0;
    if (created <= 0 && canvas)
        created = stored_creation_time(canvas->object_id());
    // An item created at 100.0 is unstable at 100.3, as 0.3 is below the window of 0.5, and passes
    // at 100.5. An unknown time, 0, skips the test.
    if (created > 0 && t - created < CREATION_WINDOW_S)
        return false;
    const double touched = canvas ? canvas->last_interaction_time() : 0;
    if (touched > 0 && t - touched < INTERACTION_WINDOW_S)
        return false;
    const QRectF bounds = canvas ? (canvas->item_rect() ? *canvas->item_rect() : canvas->boundingRect())
                                 : item->boundingRect();
    return bounds.width() >= 1 && bounds.height() >= 1;
}

void SceneSyncService::request_final_sync(QGraphicsItem* item)
{
    if (!m_registry || !item)
        return;
    auto* canvas = qobject_cast<CanvasObjectItem*>(item->toGraphicsObject());
    if (!canvas || (canvas->object_id().isEmpty() && canvas->id().isEmpty()))
        return;
    const CanvasObjectItem* page = pdf_page_parent(item);
    if (!page)
        return;
    const QRectF ref = page->norm_reference_rect();
    if (ref.width() <= MIN_PAGE_SIDE || ref.height() <= MIN_PAGE_SIDE)
        return;
    try {
        // A standard exception is logged and goes no further, so the caller cannot tell a failed
        // sync from a finished one.
        item_command_steps::ask_places({canvas}, m_registry.data());
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("final sync of %1 failed: %2")
                           .arg(canvas->object_id(), redact_text(QString::fromUtf8(e.what()))));
    }
}
