/*
 * Passes calls both ways between the object registry and the interaction manager it owns. A setter
 * called on the registry arrives here through the delegate interface and goes to the manager; the
 * manager reads and stores state through the host interface, which goes back to the registry.
 */
#include "core/managers/registry_interaction_bridge.h"

#include "core/canvas/canvas_object_item.h"
#include "core/managers/matrix_slide_objects.h"

// The matrix reference is declared before the manager and so is bound first; the manager is given
// this host while the bridge is still being built.
RegistryInteractionBridge::RegistryInteractionBridge(MatrixSlideObjects& matrix, QObject* parent)
    : QObject(parent), m_matrix(matrix), m_manager(this)
{
    // Qt calls directly connected slots in the order they were connected, so the bridge must be
    // built before other listeners connect if the manager is to hear of a selection first.
    connect(&matrix, &MatrixSlideObjects::selection_changed, this,
            [this](const QStringList& ids) { m_manager.on_selection_changed(ids); });
    matrix.set_interaction_manager(this, this);
}

bool RegistryInteractionBridge::is_batch_updating() const { return m_matrix.is_batch_updating(); }
void RegistryInteractionBridge::set_audit_frozen(bool frozen) { m_matrix.set_audit_frozen(frozen); }

std::optional<QVariantMap> RegistryInteractionBridge::get_metadata(const QString& object_id) const
{
    return m_matrix.get_metadata(object_id);
}

bool RegistryInteractionBridge::request_interaction(const QString& object_id, const QVariantMap& entries)
{
    return m_matrix.request_interaction(object_id, entries);
}

QList<QPointer<QObject>> RegistryInteractionBridge::clones(const QString& object_id) const
{
    QList<QPointer<QObject>> out;
    // An unknown object gives an empty list, and clones already deleted are left out. The
    // conversion to QObject needs the full item type, hence its include.
    if (const CloneList* list = m_matrix.get_controller(object_id))
        for (const auto& item : *list)
            if (item)
                out << QPointer<QObject>(item.data());
    return out;
}

QSet<QString> RegistryInteractionBridge::selected_ids() const { return m_matrix.selection_set(); }
bool RegistryInteractionBridge::is_in_drawing_mode() const { return m_matrix.is_in_drawing_mode(); }
bool RegistryInteractionBridge::handles_suppressed() const { return m_matrix.handles_suppressed(); }
bool RegistryInteractionBridge::interactive_lock_active() const { return m_matrix.interactive_lock_active(); }
// The store methods must not call the registry's set_in_drawing_mode and its like, as those
// forward to this delegate and the call would go round in a circle.
void RegistryInteractionBridge::store_drawing_mode(bool on) { m_matrix.store_drawing_mode(on); }
void RegistryInteractionBridge::store_handles_suppressed(bool on) { m_matrix.store_handles_suppressed(on); }
void RegistryInteractionBridge::store_interactive_lock(bool on) { m_matrix.store_interactive_lock(on); }
void RegistryInteractionBridge::emit_global_interaction_state_changed()
{
    m_matrix.emit_global_interaction_state_changed();
}

void RegistryInteractionBridge::emit_metadata_changed(const QString& object_id, const QVariantMap& values)
{
    emit m_matrix.metadata_changed(object_id, values);
}

void RegistryInteractionBridge::set_interaction_mode(const QString& object_id, const QString& mode)
{
    m_manager.set_interaction_mode(object_id, mode);
}
void RegistryInteractionBridge::set_in_drawing_mode(bool on) { m_manager.set_in_drawing_mode(on); }
void RegistryInteractionBridge::set_handles_suppressed(bool on) { m_manager.set_handles_suppressed(on); }
void RegistryInteractionBridge::set_resizing(bool on) { m_manager.set_resizing(on); }
