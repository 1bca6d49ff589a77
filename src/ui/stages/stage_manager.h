#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include "core/stage/stage_registry.h"

#include <functional>
#include <optional>

class CanvasRegion;
class CanvasTabBar;
class GlobalStageCanvas;
class GreyPlaceholder;
class MainStageParkedView;
class ReadOnlySlideView;
class MainStageWindow;
class PresentationManager;
class PresentationService;
class StageWindow;
class QGraphicsScene;
class QWidget;

// Creates and closes stage windows, draws every strip from the stage
// registry, and hands the one editable canvas to the stage the user works
// in. The canvas area has one owner at a time: the main canvas region, the
// float window or one stage window; `canvas_owner` says which.
class StageManager : public QObject
{
    Q_OBJECT

public:
    // What the manager reaches of the main window, each possibly absent.
    struct Host
    {
        QPointer<QWidget> owner;
        QPointer<MainStageWindow> main_stage;
        QPointer<CanvasRegion> canvas_region;
        QPointer<QWidget> canvas_container;
        QPointer<GlobalStageCanvas> canvas;
        QPointer<PresentationService> presentation_service;
        QPointer<PresentationManager> presentation_manager;
        std::function<bool()> canvas_floating;
        std::function<void()> want_new_tab;
    };

    explicit StageManager(Host host, StageRegistry* registry = nullptr, QObject* parent = nullptr);
    ~StageManager() override;

    StageRegistry* registry() const { return m_registry; }
    const Host& host() const { return m_host; }
    bool is_rendering() const { return m_rendering; }
    bool is_settling() const { return m_settling; }

    bool render_stage(const QString& stage_id, const QString& current = {});
    void render_all();
    void track_current(const QString& stage_id, CanvasTabBar* bar);
    void track_order(const QString& stage_id, CanvasTabBar* bar);
    QList<StageWindow*> windows() const;
    StageWindow* window_of(const QString& stage_id) const { return m_windows.value(stage_id); }
    QString new_stage_id();
    QObject* drop_tab(const QString& tab_id, const QString& title = {}, std::optional<QPoint> global = std::nullopt);
    void attach_drop_hints(CanvasTabBar* bar);
    void show_drop_hint_at(const QString& tab_id, QPoint global);
    void clear_drop_hints();
    bool dock_tab(const QString& stage_id, const QString& tab_id, const QString& title = {},
                  std::optional<int> index = std::nullopt);
    StageWindow* move_to_new_stage(const QString& tab_id, const QString& title = {},
                                   std::optional<QPoint> global = std::nullopt);
    bool new_canvas_in_stage(const QString& stage_id);
    void drop_slide(const QString& slide_id);
    int close_all_stages();
    bool select_in_stage(const QString& stage_id, const QString& tab_id);
    void close_tab_in_stage(const QString& stage_id, const QString& tab_id);
    bool show_parked(const QString& stage_id, const QString& slide_id);
    void refresh_parked_views();
    bool focus_stage(const QString& stage_id);
    bool ensure_canvas_at(const QString& slide_id);
    bool close_if_empty(const QString& stage_id);
    bool is_surface_tab(const QString& tab_id) const;
    CanvasTabBar* bar_for(const QString& stage_id) const;
    QString title_for(const QString& tab_id, CanvasTabBar* bar = nullptr) const;
    // Raises the stage window hosting a surface page; false when none does.
    bool raise_host_of(const QString& tab_id);

    // "stage_1" (main region), a torn-out stage id, "floating", or empty
    // when the canvas is in none of them (a fault).
    QString canvas_owner() const;
    // Whether a pop-out or dock-back may move the canvas now.
    bool may_float_canvas() const;

    static QPoint placement_for(QPoint release, QSize window_size);

signals:
    void stage_opened(const QString& stage_id);
    void stage_closed(const QString& stage_id);

private:
    struct StripHit
    {
        QString stage_id;
        CanvasTabBar* bar = nullptr;
        int index = 0;
    };
    std::optional<StripHit> strip_at(QPoint global) const;
    bool move_canvas_to(const QString& stage_id);
    QWidget* take_from_region();
    bool give_back_to_region(QWidget* canvas);
    bool park_after_refusal(const QString& stage_id, const QString& slide_id);
    void carry_surface(const QString& source, const QString& target, const QString& tab_id);
    void host_in_stage(StageWindow* window, const QString& tab_id, QWidget* page);
    std::optional<QString> successor(const QString& stage_id, const QStringList& kept) const;
    void repoint(const QString& stage_id, const QString& slide_id);
    void on_window_closing(const QString& stage_id);
    void wire_stage_strip(StageWindow* window);
    QString current_slide() const;
    bool switch_to(const QString& slide_id);

    Host m_host;
    QPointer<StageRegistry> m_registry;
    QHash<QString, QPointer<StageWindow>> m_windows;
    QStringList m_window_order;
    int m_next_number = 2;
    bool m_settling = false;
    bool m_rendering = false;
    QHash<QString, QString> m_title_hints;
    MainStageParkedView main_parked() const;
};
