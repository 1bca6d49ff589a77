#pragma once

#include "core/engines/dock/panel_drop.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>

#include <memory>
#include <optional>

class DockPreviewOverlay;
#include "ui/docks/panel_group.h"
class PanelTabBar;
class QMainWindow;

// Turns the drags panel groups relay into floating, merging and docking
// inside the host window, with the blue preview on the way. The decision is
// panel_drop::resolve_panel_drop; this measures and carries it out. It also
// keeps the one active group.
class PanelDockController : public QObject
{
    Q_OBJECT
public:
    static constexpr QPoint FOLLOW_OFFSET{60, 12};
    static constexpr QSize FLOAT_SIZE{300, 240};

    explicit PanelDockController(QMainWindow* host);
    ~PanelDockController() override;

    void add_group(PanelGroup* group);
    void set_active(PanelGroup* group);
    PanelGroup* active_group() const { return m_active; }
    // Registered groups still alive, home groups first, then torn-off ones.
    QList<PanelGroup*> groups() const;
    bool is_dragging() const { return m_drag.has_value(); }
    DockPreviewOverlay* preview() const { return m_preview.get(); }

    // The decision for a cursor now (every other visible group with tabs).
    // During a drag the other groups stand still, so their rectangles are
    // measured once at its start, not on every move.
    panel_drop::Decision decide(const QPoint& global, const PanelGroup* dragged) const;
    static QRect global_rect(const QWidget* widget);
    // Brings the window back inside its screen's free area when a change of
    // its docks grew it past; false when its docks' minimum cannot fit.
    static bool keep_on_screen(QMainWindow* window);

    // A panel came back or went away under the manager; drops stale state.
    void forget_group(PanelGroup* group);

protected:
    // While a drag lasts: a release anywhere, or a move with the button up
    // (the release went elsewhere), ends it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Drag
    {
        QPointer<PanelGroup> group;
        std::optional<QString> key;
        QPointer<PanelGroup> source;
        bool temporary = false;
    };

    void start_tear_off(PanelGroup* source, const QString& key, const QPoint& global);
    void start_group_move(PanelGroup* group, const QPoint& global);
    void drag_move(const QPoint& global);
    void release(const QPoint& global);
    void float_at(PanelGroup* group, const QPoint& global);
    PanelGroup* find(const QString& id) const;
    PanelGroup* outermost(Qt::DockWidgetArea area, const PanelGroup* dragged) const;
    void insert_beside(PanelGroup* dragged, PanelGroup* target, panel_drop::Side side);
    void retire(PanelGroup* group, bool temporary);
    // Docks as `decision` says; a drop that would push the window past its
    // screen leaves the group floating instead.
    void dock(PanelGroup* dragged, const panel_drop::Decision& decision, const QPoint& global);
    void on_focus_changed(QWidget* now);

    QPointer<QMainWindow> m_host;
    QList<QPointer<PanelGroup>> m_groups;
    QPointer<PanelGroup> m_active;
    std::unique_ptr<DockPreviewOverlay> m_preview;
    QPointer<PanelTabBar> m_grabbed;
    std::optional<Drag> m_drag;
    QPoint m_last_move;
    struct Measured
    {
        const PanelGroup* dragged = nullptr;
        QList<panel_drop::Candidate> candidates;
        QRect host;
    };
    QList<panel_drop::Candidate> measure(const PanelGroup* dragged) const;
    mutable std::optional<Measured> m_measured;
    int m_torn_counter = 0;
};
