/*
 * Turns the stored interaction mode, the selection and the resize lock into one on/off state for
 * the content of an object's live copies. Setters write through the registry first and then
 * recompute from what it reports, so the registry stays the source of truth. The only state kept
 * here is the last selection, used to find which objects need recomputing.
 */
#include "core/modes/interaction_manager.h"
#include "core/models/metadata_sections.h"

#include "core/diagnostics/logger.h"
#include "core/modes/interaction_host.h"
#include "core/modes/interaction_mode.h"

#include <QGraphicsObject>
#include <QMetaObject>
#include <QWidget>

namespace {

Logger& logger()
{
    static Logger& instance = get_logger(QStringLiteral("core.modes.interaction_manager"));
    return instance;
}

} // namespace

namespace {

const QString SECTION = metadata_sections::key(MetadataSection::Interaction);
const QString MODE_KEY = QStringLiteral("interaction_mode");

const char* flag_text(bool value) { return value ? "True" : "False"; }

} // namespace

InteractionManager::InteractionManager(InteractionHost* registry) : m_matrix(registry) {}

// Every gap on the way falls back to STATIC: no registry, no row, no section, or no mode in it. A
// stored text is returned as it is, without a check against the known modes.
QString InteractionManager::stored_mode(const QString& object_id) const
{
    if (!m_matrix)
        return QLatin1String(InteractionMode::STATIC);
    const auto metadata = m_matrix->get_metadata(object_id);
    if (!metadata)
        return QLatin1String(InteractionMode::STATIC);
    const QVariantMap section = metadata->value(SECTION).toMap();
    const QVariant mode = section.value(MODE_KEY);
    if (!mode.isValid() || mode.isNull())
        return QLatin1String(InteractionMode::STATIC);
    return mode.toString();
}

void InteractionManager::set_interaction_mode(const QString& object_id, const QString& mode)
{
    if (!m_matrix)
        return;
    const auto metadata = m_matrix->get_metadata(object_id);
    if (!metadata)
        return;
    QVariantMap values{{MODE_KEY, mode}};
    // An object that already has the section gets only the mode entry, so these defaults never
    // replace its own visibility and lock values.
    if (!metadata->contains(SECTION)) {
        values.insert(QStringLiteral("is_visible"), true);
        values.insert(QStringLiteral("is_locked"), false);
        values.insert(QStringLiteral("annotations_visible"), true);
    }
    if (!m_matrix->request_interaction(object_id, values))
        logger().warning(QStringLiteral("could not store the interaction mode of %1").arg(object_id));
    // Runs after a refused write too: the mode is read back from the registry, so the copies
    // follow what is stored and not what was asked for.
    update_object_interaction_state(object_id);
}

void InteractionManager::update_object_interaction_state(const QString& object_id)
{
    if (!m_matrix)
        return;
    const QList<QPointer<QObject>> clones = m_matrix->clones(object_id);
    if (clones.isEmpty())
        return;
    const bool selected = m_matrix->selected_ids().contains(object_id);
    QString mode = stored_mode(object_id);
    // The lock overrides the mode for selected objects without touching the stored one. An object
    // stored as "Edit" counts as "Static" while a resize runs, and the first update after the lock
    // is released reads "Edit" again.
    if (m_matrix->interactive_lock_active() && selected)
        mode = QLatin1String(InteractionMode::STATIC);
    const bool content_enabled = mode == QLatin1String(InteractionMode::EDIT);

    // The entries are guarded pointers, so a copy deleted while an earlier one is handled reads as
    // null here.
    for (const QPointer<QObject>& clone : clones) {
        if (clone.isNull())
            continue;
        const QMetaObject* meta = clone->metaObject();
        // The lookup needs the normalized signature, and finds the method only when it is a slot
        // or invokable. Copies without it are just repainted. The direct connection runs the
        // handler before the next line, which is why the pointer is tested again.
        if (meta->indexOfMethod("set_interactive(bool)") >= 0)
            QMetaObject::invokeMethod(clone.data(), "set_interactive", Qt::DirectConnection,
                                      Q_ARG(bool, content_enabled));
        if (clone.isNull())
            continue; // deleted by its own handler
        if (auto* item = qobject_cast<QGraphicsObject*>(clone.data()))
            item->update();
        else if (auto* widget = qobject_cast<QWidget*>(clone.data()))
            widget->update();
    }
}

void InteractionManager::set_in_drawing_mode(bool value)
{
    if (!m_matrix || value == m_matrix->is_in_drawing_mode())
        return;
    m_matrix->store_drawing_mode(value);
    logger().debug(QStringLiteral("Drawing mode active = %1").arg(QLatin1String(flag_text(value))));
    m_matrix->emit_global_interaction_state_changed();
}

void InteractionManager::set_handles_suppressed(bool value)
{
    if (!m_matrix || value == m_matrix->handles_suppressed())
        return;
    m_matrix->store_handles_suppressed(value);
    logger().debug(QStringLiteral("Handles suppressed = %1").arg(QLatin1String(flag_text(value))));
    m_matrix->emit_global_interaction_state_changed();
}

void InteractionManager::set_resizing(bool value)
{
    if (!m_matrix)
        return;
    // The lock must be stored before the loop, because update_object_interaction_state reads it
    // back for each selected object.
    m_matrix->store_interactive_lock(value);
    for (const QString& id : m_matrix->selected_ids())
        update_object_interaction_state(id);
    m_matrix->emit_global_interaction_state_changed();
    m_matrix->emit_metadata_changed(QStringLiteral("GLOBAL"), {{QStringLiteral("interactive_lock"), value}});
}

void InteractionManager::on_selection_changed(const QStringList& selected_ids)
{
    const QSet<QString> now(selected_ids.cbegin(), selected_ids.cend());
    // Leaves the ids that are in exactly one of the two selections. With {a, b} before and {b, c}
    // now, the union {a, b, c} loses the shared b, and a and c are updated.
    QSet<QString> changed = now;
    changed.unite(m_prev_selection_set);
    changed.subtract(now & m_prev_selection_set);
    // Replaced before the updates, so a selection change set off by one of them is compared with
    // the new selection.
    m_prev_selection_set = now;
    for (const QString& id : changed)
        update_object_interaction_state(id);
}
