#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class MatrixSlideObjects;
class QGraphicsItem;
class QGraphicsView;
class SelectionManager;

// Whether a canvas item has settled enough to be synchronised with its stored
// state, and the final transform commit of a page child once an interaction
// ends. GUI thread only.
class SceneSyncService : public QObject
{
    Q_OBJECT

public:
    static constexpr double CREATION_WINDOW_S = 0.5;
    static constexpr double INTERACTION_WINDOW_S = 0.3;
    static constexpr double MIN_PAGE_SIDE = 10.0;

    explicit SceneSyncService(QObject* parent = nullptr);

    void initialize(QGraphicsView* canvas_view, SelectionManager* selection_manager, MatrixSlideObjects* registry);
    bool is_item_stable(const QGraphicsItem* item) const;
    void request_final_sync(QGraphicsItem* item);

    // Seconds since the epoch; replaceable so the windows can be checked at
    // fixed moments.
    using Clock = std::function<double()>;
    void set_clock(Clock clock) { m_clock = std::move(clock); }

private:
    double now() const;
    double stored_creation_time(const QString& object_id) const;

    QPointer<QGraphicsView> m_view;
    QPointer<SelectionManager> m_selection;
    QPointer<MatrixSlideObjects> m_registry;
    Clock m_clock;
};
