#pragma once

#include "core/presentation/slide_model.h"

#include <QObject>

// Which slide is active, told only once a slide switch has settled (scene,
// objects, page and viewport applied). Follow active_slide_changed rather
// than the manager's slide_changed. One per process, never destroyed.
class GlobalStateStore : public QObject
{
    Q_OBJECT
public:
    static GlobalStateStore& get_instance();

    SlidePtr active_slide() const { return m_active; }
    // Empty when no slide is active.
    QString active_slide_id() const { return m_active ? m_active->id : QString(); }
    // Emits on every call, also with the slide already active.
    void set_active_slide(const SlidePtr& slide);

signals:
    void active_slide_changed(const SlidePtr& slide);

private:
    GlobalStateStore() = default;
    SlidePtr m_active;
};

inline GlobalStateStore& state_store() { return GlobalStateStore::get_instance(); }
