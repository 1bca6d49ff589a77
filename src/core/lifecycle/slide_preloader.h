#pragma once

#include "core/presentation/slide_model.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QTimer;

// Hydrates the active slide's neighbours one at a time after each settled
// slide change (next, previous, second next, ...), so that a later switch
// finds a cached scene and a parked registry. Yields while the user is busy.
class SlidePreloader : public QObject
{
    Q_OBJECT

public:
    static constexpr int PRELOAD_GAP_MS = 60;
    static constexpr int BUSY_RETRY_MS = 150;
    static constexpr int FIRST_DELAY_MS = 150;

    explicit SlidePreloader(QObject* parent = nullptr);

    // Busy answers of collaborators that may be absent (slide switch, drag).
    std::function<bool()> is_switching_slide;
    std::function<bool()> is_dragging;

    bool has_pending() const { return !m_queue.isEmpty(); }
    QStringList queue() const { return m_queue; }
    void on_slide_changed(const SlidePtr& slide);
    void stop();

    // One slide now (the timer's work); public so a caller can drain.
    void hydrate_next();

    static QStringList build_queue(const QStringList& slide_ids, const QString& current_id,
                                   const std::function<bool(const QString&)>& is_parked);

private:
    bool busy() const;
    void report();
    void clear_progress();

    QStringList m_queue;
    int m_total = 0;
    QTimer* m_timer = nullptr;
};
