#pragma once

#include "core/models/metadata_sections.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <optional>

// What the mode holders and the interaction flags need of the object
// registry (MatrixSlideObjects), which is built in a later layer and
// implements this. The registry is a process-wide instance that is never
// destroyed, so holders keep a plain pointer to it.
class InteractionHost
{
public:
    virtual ~InteractionHost() = default;

    // A drag or resize batch is open; mode changes are refused meanwhile.
    virtual bool is_batch_updating() const = 0;
    // The counted freeze of the visual lockdown (true adds one, false removes one).
    virtual void set_audit_frozen(bool frozen) = 0;

    // The object's metadata sections rebuilt from its stored row; none when
    // the object has no row (also with no case open).
    virtual std::optional<QVariantMap> get_metadata(const QString& object_id) const = 0;
    // Asks for entries of the object's interaction section (its mode) to
    // be stored: one write of its row, no undo step; the interaction
    // manager applies them to the live copies itself. False when refused.
    virtual bool request_interaction(const QString& object_id, const QVariantMap& entries) = 0;
    // The live copies of the object on the active slide (empty when none).
    virtual QList<QPointer<QObject>> clones(const QString& object_id) const = 0;
    // The registry's selection set of ids.
    virtual QSet<QString> selected_ids() const = 0;

    // The canvas-wide flags live on the registry (it exposes them as its
    // properties); only the interaction manager writes them.
    virtual bool is_in_drawing_mode() const = 0;
    virtual bool handles_suppressed() const = 0;
    virtual bool interactive_lock_active() const = 0;
    virtual void store_drawing_mode(bool on) = 0;
    virtual void store_handles_suppressed(bool on) = 0;
    virtual void store_interactive_lock(bool on) = 0;

    // Emit the registry's own signals global_interaction_state_changed and
    // metadata_changed.
    virtual void emit_global_interaction_state_changed() = 0;
    virtual void emit_metadata_changed(const QString& object_id, const QVariantMap& values) = 0;
};
