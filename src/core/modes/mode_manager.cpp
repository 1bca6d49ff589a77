/*
 * Runs each mode request through its refusals, then records the return point for focus mode,
 * settles the final target, stores it and announces it. Focus mode and the resource manager
 * interact: going to the resource manager keeps the focused item, and coming back with one resumes
 * focus mode. A single-shot timer ends the cooldown that follows leaving focus mode.
 */
#include "core/modes/mode_manager.h"

#include "core/diagnostics/logger.h"
#include "core/modes/app_mode.h"
#include "core/modes/interaction_host.h"
#include "core/modes/mode_stage_manager.h"
#include "core/runtime/app_context.h"

namespace {

Logger& logger()
{
    static Logger& instance = get_logger(QStringLiteral("core.modes.mode_manager"));
    return instance;
}

} // namespace

namespace {

QString shown(const std::optional<QString>& subtype) { return subtype ? *subtype : QStringLiteral("None"); }

} // namespace

ModeManager::ModeManager(QObject* parent, ApplicationMode initial_mode) : QObject(parent), m_current_mode(initial_mode)
{
    m_cooldown_timer.setSingleShot(true);
    m_cooldown_timer.setInterval(FOCUS_EXIT_COOLDOWN_MS);
    connect(&m_cooldown_timer, &QTimer::timeout, this, [this] { m_exit_cooldown_active = false; });
}

std::optional<QString> ModeManager::focused_item_id() const
{
    if (m_focused_item.isNull())
        return std::nullopt;
    const QVariant id = m_focused_item->property("object_id");
    if (!id.isValid())
        return std::nullopt;
    return id.toString();
}

// With no stage manager published, the stage counts as the canvas.
bool ModeManager::stage_is_canvas() const
{
    const QPointer<ModeStageManager> stage = context().mode_stage_manager;
    return stage.isNull() || stage->is_canvas_mode();
}

void ModeManager::set_mode(ApplicationMode mode, const std::optional<QString>& subtype)
{
    if (m_registry && m_registry->is_batch_updating()) {
        logger().debug(QStringLiteral("Movement active. Mode change ignored."));
        return;
    }
    const bool to_focus = mode == ApplicationMode::Focus;
    if (to_focus && m_exit_cooldown_active) {
        logger().debug(QStringLiteral("Focus mode re-entry blocked by cooldown."));
        return;
    }

    ApplicationMode target = mode;
    bool mode_changed_now = target != m_current_mode;
    // A new subtype alone is enough to go on: a request for Shape with another shape id is carried
    // out, though mode_changed stays silent.
    const bool subtype_changed_now = subtype != m_current_subtype;
    if (!mode_changed_now && !subtype_changed_now)
        return;

    logger().info(QStringLiteral("Changing mode from %1(%2) to %3(%4)")
                      .arg(AppMode::to_string(m_current_mode), shown(m_current_subtype), AppMode::to_string(target),
                           shown(subtype)));

    // Sent before m_current_mode is replaced, so a listener asking current_mode() here still gets
    // the old mode.
    emit drawing_state_changed(AppMode::is_drawing(target));

    const bool in_focus = m_current_mode == ApplicationMode::Focus;
    // Recorded only on entry, so a subtype change inside focus mode does not overwrite the mode to
    // return to.
    if (to_focus && !in_focus) {
        m_previous_mode = m_current_mode;
        m_previous_subtype = m_current_subtype;
    }

    // A move from focus mode to the resource manager skips this branch: the item stays set and no
    // cooldown starts, which is what lets the next branch resume.
    if (in_focus && !to_focus && !AppMode::is_non_canvas(target)) {
        // Leaving focus mode; the cooldown keeps the click that ended it
        // from opening it again at once.
        m_exit_cooldown_active = true;
        m_cooldown_timer.start();
        m_focused_item = nullptr;
        emit focus_item_changed(nullptr);
    } else if (!AppMode::is_non_canvas(target) && AppMode::is_non_canvas(m_current_mode) && !m_focused_item.isNull()) {
        // Back from the resource manager with an item still focused: resume
        // focus mode instead of the requested tool.
        target = ApplicationMode::Focus;
        // The target was replaced, so the flag is worked out again. Example: Focus, then
        // ResourceManager, then a request for Pen ends in Focus, with the subtype that came with
        // Pen.
        mode_changed_now = target != m_current_mode;
    }

    // Both fields are set before the signals below, so their listeners see mode and subtype
    // already matching.
    m_current_mode = target;
    m_current_subtype = subtype;

    if (mode_changed_now)
        emit mode_changed(m_current_mode);
    if (subtype_changed_now)
        emit subtype_changed(m_current_subtype.value_or(QString()));
    // Sent on every accepted request, also when the value is the same as last time. Either the
    // resource manager or a stage other than the canvas hides the canvas.
    emit stage_lockdown_changed(AppMode::is_non_canvas(m_current_mode) || !stage_is_canvas());

    logger().info(QStringLiteral("Mode updated to %1 (subtype: %2)")
                      .arg(AppMode::to_string(m_current_mode), shown(m_current_subtype)));
}

void ModeManager::set_focus_item(QObject* item)
{
    if (item == m_focused_item.data())
        return;
    // A guarded pointer, not ownership: when the item is destroyed elsewhere, is_focus_active
    // turns false by itself.
    m_focused_item = item;
    emit focus_item_changed(item);
    logger().debug(QStringLiteral("Focus item changed to %1 (ID: %2)")
                       .arg(item ? QString::fromLatin1(item->metaObject()->className()) : QStringLiteral("None"),
                            focused_item_id().value_or(QStringLiteral("None"))));
}

void ModeManager::remove_all_bates()
{
    emit remove_all_bates_requested();
    logger().info(QStringLiteral("Remove all bates requested"));
}
