#pragma once

#include "core/managers/registry_interaction_delegate.h"
#include "core/modes/interaction_host.h"
#include "core/modes/interaction_manager.h"

#include <QObject>

class MatrixSlideObjects;

// Joins the object registry and the interaction manager: the registry is the
// manager's host (metadata, clones, the canvas-wide flags) and forwards its
// interaction setters to the manager. The manager listens to the registry's
// selection first, as the interaction state must be settled before anyone
// else reacts to a selection change.
class RegistryInteractionBridge : public QObject, public InteractionHost, public RegistryInteractionDelegate
{
    Q_OBJECT
public:
    explicit RegistryInteractionBridge(MatrixSlideObjects& matrix, QObject* parent = nullptr);

    // InteractionHost
    bool is_batch_updating() const override;
    void set_audit_frozen(bool frozen) override;
    std::optional<QVariantMap> get_metadata(const QString& object_id) const override;
    bool request_interaction(const QString& object_id, const QVariantMap& entries) override;
    QList<QPointer<QObject>> clones(const QString& object_id) const override;
    QSet<QString> selected_ids() const override;
    bool is_in_drawing_mode() const override;
    bool handles_suppressed() const override;
    bool interactive_lock_active() const override;
    void store_drawing_mode(bool on) override;
    void store_handles_suppressed(bool on) override;
    void store_interactive_lock(bool on) override;
    void emit_global_interaction_state_changed() override;
    void emit_metadata_changed(const QString& object_id, const QVariantMap& values) override;

    // RegistryInteractionDelegate
    void set_interaction_mode(const QString& object_id, const QString& mode) override;
    void set_in_drawing_mode(bool on) override;
    void set_handles_suppressed(bool on) override;
    void set_resizing(bool on) override;

    InteractionManager& interaction_manager() { return m_manager; }

private:
    MatrixSlideObjects& m_matrix;
    InteractionManager m_manager;
};
