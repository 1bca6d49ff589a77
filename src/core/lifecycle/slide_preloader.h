#pragma once

#include "core/presentation/slide_model.h"

#include <QObject>
#include <QSet>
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

    bool has_pending() const { return !m_walk.next.isEmpty(); }
    // The slides still to hydrate, in their order.
    QStringList queue() const;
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

    // The walk outward from the current slide, one slide at a time: a
    // queue made whole up front cost a pass and a table of every slide at
    // each slide change, tens of milliseconds in a case of a hundred
    // thousand slides.
    struct Walk
    {
        QStringList ids;
        QString current;
        std::function<bool(const QString&)> is_parked;
        int position = 0;
        int distance = 1;
        bool before = false; // the slide before at this distance is next
        QSet<QString> seen;
        QString next; // the slide the next take answers; empty at the end
        Walk() = default;
        Walk(QStringList slide_ids, const QString& current_id, std::function<bool(const QString&)> parked);
        // Answers `next` and finds the one after it.
        QString take();
        void advance();
    };
    Walk m_walk;
    int m_total = 0;
    int m_taken = 0;
    QTimer* m_timer = nullptr;
};
