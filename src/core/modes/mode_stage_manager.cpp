/*
 * Switches the stage between canvas and page viewer, announces the change at once and passes the
 * hidden state to the registry one event-loop turn later. It also reads the application mode,
 * since the resource manager hides the canvas whatever the stage mode is.
 */
#include "core/modes/mode_stage_manager.h"

#include "core/diagnostics/logger.h"
#include "core/modes/app_mode.h"
#include "core/modes/interaction_host.h"
#include "core/modes/mode_manager.h"
#include "core/modes/stage_mode.h"
#include "core/runtime/app_context.h"

#include <QAbstractGraphicsShapeItem>
#include <QBrush>
#include <QTimer>

namespace {

Logger& logger()
{
    static Logger& instance = get_logger(QStringLiteral("core.modes.mode_stage_manager"));
    return instance;
}

} // namespace

ModeStageManager::ModeStageManager(QObject* parent, StageMode initial_mode)
    : QObject(parent), m_current_mode(initial_mode)
{
}

void ModeStageManager::set_mode(StageMode mode)
{
    if (m_registry && m_registry->is_batch_updating()) {
        logger().debug(QStringLiteral("Interaction active. Mode change postponed."));
        return;
    }
    // Repeats must stop here: the freeze is counted, and a second true would need a second false
    // to undo it.
    if (mode == m_current_mode)
        return;
    m_current_mode = mode;
    emit mode_changed(mode);
    logger().info(QStringLiteral("Stage mode changed to %1").arg(stage_mode::to_string(mode)));

    // Each change delivers its own flag (the freeze is counted), on the next
    // turn, when the listeners of mode_changed have rebuilt the stage.
    const QPointer<ModeManager> modes = context().mode_manager;
    const bool hidden = mode != StageMode::Canvas ||
        (modes && modes->current_mode() == ApplicationMode::ResourceManager);
    // The flag is captured by value, so canvas to page viewer and back within one turn still
    // delivers true, then false. With this as context, the call is dropped if the manager is
    // destroyed first.
    QTimer::singleShot(0, this, [this, hidden] {
        if (m_registry)
            m_registry->set_audit_frozen(hidden);
    });
}

bool ModeStageManager::is_canvas_mode() const { return m_current_mode == StageMode::Canvas; }

bool ModeStageManager::is_page_viewer_mode() const { return m_current_mode == StageMode::PageViewer; }

void ModeStageManager::sync_background(QAbstractGraphicsShapeItem* item) const
{
    if (!item)
        return;
    item->setBrush(is_canvas_mode() ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
}
