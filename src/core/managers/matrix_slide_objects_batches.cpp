/*
 * Runs the edit batches, the canvas-wide interaction flags and the switch of the active slide's
 * registry. A batch raises a flag and an audit freeze count; each way of ending it lowers both,
 * tries to reset the gesture flags and starts the timer for visuals that piled up meanwhile. The
 * flag setters hand over to an interaction delegate when one is set, and otherwise keep the value
 * here and announce it. A slide switch exchanges whole objects: parking stores the shared clone
 * map and z-stack and starts empty ones, and restoring points the registry back at the stored
 * pair.
 */
#include "core/managers/matrix_slide_objects.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_manager.h"
#include "core/canvas/identity/id_registry.h"
#include "core/canvas/node_update_hub.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/display_label_registry.h"
#include "core/managers/registry_interaction_delegate.h"
#include "core/managers/z_order_manager.h"
#include "core/models/metadata_sections.h"
#include "core/models/object_kinds.h"
#include "core/models/object_row_store.h"
#include "core/registries/task_registry.h"

#include <QGraphicsScene>
#include <QGuiApplication>
#include <QScopeGuard>
#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

// The registry's batches, interaction flags, z-order and slide parking: the
// state of a gesture or a slide switch rather than of one object.

static Logger& logger = get_logger(QStringLiteral("core.managers.matrix_slide_objects"));

// ---- batches ---------------------------------------------------------------

void MatrixSlideObjects::begin_batch_update()
{
    // The flag is a plain bool and the freeze a count, so only the freeze nests: after two begins
    // and one end the flag is off and the count is still 1.
    m_is_batch_updating = true;
    ++m_audit_freeze_count;
}

bool MatrixSlideObjects::end_interaction_flags()
{
    // While a mouse button is held the gesture is still running, so both flags stay as they are
    // and false is returned. The callers here ignore that result, so a batch ended in mid-drag
    // leaves the flags to a later call.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return false;
    set_in_drawing_mode(false);
    set_handles_suppressed(false);
    return true;
}

// Closes a batch and stores its result: positions first, then the gesture flags, then the clones
// and the optional metadata section. An empty object_id saves every node's position and skips the
// clone and metadata steps. The result is false when either the save or the metadata update
// failed.
bool MatrixSlideObjects::end_batch_update(const QString& object_id, std::optional<MetadataSection> section,
                                          const QVariant& data, QObject* originator)
{
    m_is_batch_updating = false;
    // Held at 0, because a surplus end would otherwise leave -1 and the next begin would only
    // bring the count back to 0.
    m_audit_freeze_count = std::max(0, m_audit_freeze_count - 1);
    bool ok = save_batch_positions(object_id);
    end_interaction_flags();
    if (!object_id.isEmpty()) {
        if (const CloneList* clones = std::as_const(*m_registry_map).find(object_id)) {
            for (const QPointer<CanvasObjectItem>& clone : *clones) {
                // The list holds QPointers, which turn null when their item is deleted, so a clone
                // that died during the gesture is passed over.
                if (clone.isNull())
                    continue;
                clone->set_interacting(false);
                clone->set_moving(false);
            }
        }
        // The update is the left operand of &&, so it runs even when the position save has failed,
        // and that earlier failure still shows in the result.
        if (section && data.isValid() && !data.isNull())
            ok = update_metadata(object_id, *section, data, originator) && ok;
    }
    // A zero timeout fires on the next pass of the event loop, after the caller has finished. A
    // timer that is already running is left alone and serves these visuals too.
    if (!m_pending_visuals.isEmpty() && !m_visuals_timer.isActive())
        m_visuals_timer.start(0);
    return ok;
}

void MatrixSlideObjects::close_batch()
{
    // Ends the batch without saving positions or touching any clone, unlike end_batch_update; only
    // the flag, the freeze, the gesture flags and the waiting visuals are dealt with.
    m_is_batch_updating = false;
    m_audit_freeze_count = std::max(0, m_audit_freeze_count - 1);
    end_interaction_flags();
    if (!m_pending_visuals.isEmpty() && !m_visuals_timer.isActive())
        m_visuals_timer.start(0);
}

// The whole batch is one commit on the case file: fifty moved objects are
// one fsync, not a hundred. A refused row is logged by the save and the
// others still go in; if the commit itself fails (the database rolled the
// transaction back), the saves run again one write at a time so no object's
// geometry is lost.
bool MatrixSlideObjects::save_batch_positions(const QString& object_id)
{
    // Assigned afresh on each run of the lambda, so when the commit fails and the saves are
    // repeated, the result of the second run replaces that of the first.
    bool ok = true;
    const bool done = save_in_one_commit(
        [&]() { ok = object_id.isEmpty() ? save_all_node_positions() : save_single_node_position(object_id); });
    return done && ok;
}

// Returns true when the save ran to its end, which does not mean that each row was accepted; the
// callback reports that itself. As the callback may run twice, it must be repeatable. Only the
// fallback run turns an exception into false: without a commit function, an exception from the
// save goes on to the caller.
bool MatrixSlideObjects::save_in_one_commit(const std::function<void()>& save)
{
    if (!m_document_requests.in_one_commit) {
        save();
        return true;
    }
    try {
        m_document_requests.in_one_commit(save);
        return true;
    } catch (const std::exception& e) {
        logger.error(
            QStringLiteral("batch commit failed, saving one by one: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
    try {
        save();
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("could not save the batch: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
    return true;
}

void MatrixSlideObjects::set_is_batch_updating(bool on)
{
    if (on == m_is_batch_updating)
        return;
    m_is_batch_updating = on;
    if (!on) {
        m_audit_freeze_count = std::max(0, m_audit_freeze_count - 1);
        end_interaction_flags();
        if (!m_pending_visuals.isEmpty() && !m_visuals_timer.isActive())
            m_visuals_timer.start(0);
    }
}

void MatrixSlideObjects::set_audit_frozen(bool frozen)
{
    m_audit_freeze_count = frozen ? m_audit_freeze_count + 1 : std::max(0, m_audit_freeze_count - 1);
}

// ---- interaction flags -----------------------------------------------------

void MatrixSlideObjects::set_in_drawing_mode(bool on)
{
    // With a delegate set, the registry's own flag and signal are left alone here; the delegate
    // decides what is stored and announced.
    if (RegistryInteractionDelegate* manager = interaction_manager()) {
        manager->set_in_drawing_mode(on);
        return;
    }
    if (on == m_is_in_drawing_mode)
        return;
    m_is_in_drawing_mode = on;
    logger.debug(QStringLiteral("Drawing mode active = %1").arg(on ? QStringLiteral("True") : QStringLiteral("False")));
    emit_global_interaction_state_changed();
}

void MatrixSlideObjects::set_handles_suppressed(bool on)
{
    if (RegistryInteractionDelegate* manager = interaction_manager()) {
        manager->set_handles_suppressed(on);
        return;
    }
    if (on == m_global_handles_suppressed)
        return;
    m_global_handles_suppressed = on;
    logger.debug(QStringLiteral("Handles suppressed = %1").arg(on ? QStringLiteral("True") : QStringLiteral("False")));
    emit_global_interaction_state_changed();
}

void MatrixSlideObjects::set_interaction_mode(const QString& object_id, const QString& mode)
{
    if (RegistryInteractionDelegate* manager = interaction_manager()) {
        manager->set_interaction_mode(object_id, mode);
        return;
    }
    const auto metadata = get_metadata(object_id);
    if (!metadata)
        return;
    // An existing section gets the mode alone. A missing key yields an invalid QVariant, which is
    // not a map, so that object gets a whole section with the defaults visible and unlocked.
    if (metadata->value(metadata_sections::key(MetadataSection::Interaction)).typeId() == QMetaType::QVariantMap)
        update_metadata(object_id, MetadataSection::Interaction,
                        QVariantMap{{QStringLiteral("interaction_mode"), mode}});
    else
        update_metadata(object_id, MetadataSection::Interaction,
                        QVariantMap{{QStringLiteral("interaction_mode"), mode},
                                    {QStringLiteral("is_visible"), true},
                                    {QStringLiteral("is_locked"), false},
                                    {QStringLiteral("annotations_visible"), true}});
}

void MatrixSlideObjects::set_resizing(bool on)
{
    if (RegistryInteractionDelegate* manager = interaction_manager()) {
        manager->set_resizing(on);
        return;
    }
    // There is no check for an unchanged value, unlike the two flags above, so each call emits
    // both signals. Listeners to metadata_changed must expect "GLOBAL" in the place of an object
    // id.
    m_interactive_lock_active = on;
    emit_global_interaction_state_changed();
    emit metadata_changed(QStringLiteral("GLOBAL"), QVariantMap{{QStringLiteral("interactive_lock"), on}});
}

// ---- z-order ---------------------------------------------------------------

void MatrixSlideObjects::bring_to_front(const QString& object_id) { m_z_order->bring_to_front(object_id); }
void MatrixSlideObjects::bring_selection_to_front() { m_z_order->bring_selection_to_front(); }
void MatrixSlideObjects::send_selection_to_back() { m_z_order->send_selection_to_back(); }
void MatrixSlideObjects::move_selection_forward() { m_z_order->move_selection_forward(); }
void MatrixSlideObjects::move_selection_backward() { m_z_order->move_selection_backward(); }

// ---- slide parking ---------------------------------------------------------

void MatrixSlideObjects::park_slide(const QString& slide_id)
{
    // Both calls come before the exchange of the map, so work still open for this slide is
    // finished against its own registry and not the empty one that follows.
    finish_hydration();
    announce_batched();
    const qsizetype count = slide_id.isEmpty() ? 0 : m_registry_map->size();
    if (!slide_id.isEmpty()) {
        SlideParking::Record record;
        record.registry = m_registry_map;
        record.z_stack = m_z_stack;
        if (ObjectRowReader* rows = m_ids->rows()) {
            record.connection = rows->connection_token();
            record.rows_revision = rows->rows_revision();
        }
        parking.park(slide_id, std::move(record));
    }
    // New objects rather than cleared ones, since the parked record shares the old pair and
    // clearing would empty it as well. With an empty slide_id nothing was parked, and the registry
    // merely lets go of its pair.
    m_registry_map = std::make_shared<CloneRegistry>();
    m_z_stack = std::make_shared<ZStack>();
    m_stack_z.clear();
    selection.reset();
    // Debug, as is the restore, its words made only when written: the switch
    // logs the slide shown once at info, and each line is a flushed write
    // that held the switch longer than its own work on the registry.
    if (logger.is_enabled_for(Logger::Level::Debug))
        logger.debug(QStringLiteral("Parked slide %1 (%2 objects)").arg(slide_id).arg(count));
}

bool MatrixSlideObjects::restore_slide(const QString& slide_id)
{
    announce_batched();
    m_restored_rows_unchanged = false;
    const SlideParking::Record* parked = parking.find(slide_id);
    // Never parked or already forgotten: the current map, stack and selection stay untouched and
    // the caller has to fill the slide another way.
    if (!parked)
        return false;
    m_registry_map = parked->registry;
    m_z_stack = parked->z_stack;
    m_stack_z.clear();
    ObjectRowReader* rows = m_ids->rows();
    const std::optional<quint64> now = rows ? rows->rows_revision() : std::nullopt;
    // True only if both revisions are known and equal and the connection is the same. Parked at
    // revision 41 on connection 2, a slide found at 41 on 2 counts as unchanged; 42, or connection
    // 3, does not. A known revision implies a reader, so rows is not null when it is used.
    m_restored_rows_unchanged = now && parked->rows_revision && *now == *parked->rows_revision &&
        rows->connection_token() == parked->connection;
    selection.reset();
    if (logger.is_enabled_for(Logger::Level::Debug))
        logger.debug(QStringLiteral("Restored slide %1 (%2 objects)").arg(slide_id).arg(m_registry_map->size()));
    return true;
}

bool MatrixSlideObjects::holds_parked(const QString& object_id) const
{
    bool held = false;
    // A restored slide keeps its record in the parking, so its objects count as held even while it
    // is the one shown.
    parking.for_each([&](const SlideParking::Record& record) {
        held = held || (record.registry && record.registry->contains(object_id));
    });
    return held;
}

void MatrixSlideObjects::invalidate_slide_cache(const QString& slide_id)
{
    if (parking.forget(slide_id)) {
        logger.debug(QStringLiteral("Invalidated cache for deleted slide %1").arg(slide_id));
    }
}

void MatrixSlideObjects::nuclear_purge()
{
    announce_batched();
    ++m_purge_generation;
    for (const QString& id : m_registry_map->ids())
        m_registry_map->find(id)->clear();
    // Emptied in place, so a parked record that shares this map and stack after a restore is
    // emptied with them.
    m_registry_map->clear();
    selection.drop_all();
    m_z_stack->clear();
    m_stack_z.clear();
    m_interactive_lock_active = false;
    m_handovers.clear();
    m_pending_visuals.clear();
    logger.debug(QStringLiteral("Registry purged"));
}

void MatrixSlideObjects::hydrate_canvas(const QString& slide_id, QGraphicsScene* scene, HydrationPace pace)
{
    if (!m_hydrator)
        return;
    m_hydration_pace = pace;
    // Puts the pace back to Whole on every way out, an exception from the hydrator included, so a
    // slower pace holds for this one call.
    const auto reset = qScopeGuard([this] { m_hydration_pace = HydrationPace::Whole; });
    m_hydrator(slide_id, scene, this);
}
