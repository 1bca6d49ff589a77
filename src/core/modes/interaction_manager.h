#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class InteractionHost;

// Owns the changes of the per-object interaction mode and of the canvas-wide
// interaction flags (resize lock, drawing mode, handle suppression), whose
// storage stays on the registry, and applies them to every live copy of an
// object. The object registry builds exactly one, forwards its setters here
// and calls on_selection_changed from its selection_changed signal.
class InteractionManager
{
public:
    explicit InteractionManager(InteractionHost* registry);

    // Stores the mode in the "interaction" section (the whole section with its
    // defaults when there is none yet) and updates every copy. No row: nothing.
    void set_interaction_mode(const QString& object_id, const QString& mode);
    void update_object_interaction_state(const QString& object_id);
    // Emit global_interaction_state_changed only on a change.
    void set_in_drawing_mode(bool value);
    void set_handles_suppressed(bool value);
    // Emits on every call: the resize handler relies on the notice.
    void set_resizing(bool value);

    // Brings up to date only the objects whose selection changed.
    void on_selection_changed(const QStringList& selected_ids);

private:
    QString stored_mode(const QString& object_id) const;

    InteractionHost* m_matrix;
    QSet<QString> m_prev_selection_set;
};
