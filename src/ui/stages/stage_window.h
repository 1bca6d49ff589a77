#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

class CanvasRegion;
class CanvasTabBar;
class QGraphicsScene;
class QStackedWidget;
class QVBoxLayout;
class ReadOnlySlideView;
class ToolPaletteDock;

// A torn-out canvas window: its own strip, and one of three pages in front:
// live (it holds the editable canvas inside its palette region), read-only
// (its current slide's parked scene) or a surface page borrowed from the
// main stage. Frameless; its strip is its title bar.
class StageWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RESIZE_MARGIN = 6;
    enum Page {
        LIVE_PAGE = 0,
        READ_ONLY_PAGE = 1,
        SURFACE_PAGE = 2,
    };

    StageWindow(const QString& stage_id, QWidget* owner, int ordinal = 2);

    QString stage_id;
    QPointer<QWidget> owner;
    CanvasTabBar* tab_bar = nullptr;
    ReadOnlySlideView* read_only_view = nullptr;
    CanvasRegion* palette_region = nullptr;

    bool is_live() const;
    // Whether the editable canvas sits in this window, shown or behind a
    // borrowed surface page.
    bool holds_canvas() const;
    // Brings a held canvas back in front of a borrowed page.
    void show_live_page();
    // Brings a borrowed page back in front (its tab chosen again).
    void show_surface_page();
    int current_page() const;
    void host_live_canvas(QWidget* canvas);
    QWidget* release_live_canvas();
    void host_surface(const QString& tab_id, QWidget* page);
    std::optional<std::pair<QString, QWidget*>> release_surface();
    bool is_hosting_surface() const { return m_surface.has_value(); }
    std::optional<QString> hosted_surface_id() const;
    void show_parked_scene(QGraphicsScene* scene, std::optional<QRectF> page_rect = std::nullopt);
    void release_parked_view();
    QList<ToolPaletteDock*> release_palettes();
    void toggle_maximized();
    // The edges of the resize band under a point in window coordinates.
    Qt::Edges edges_at(QPoint point) const;

signals:
    void focus_requested(const QString& stage_id);
    void closing(const QString& stage_id);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QStackedWidget* m_pages = nullptr;
    QWidget* m_canvas_slot = nullptr;
    QVBoxLayout* m_canvas_layout = nullptr;
    QVBoxLayout* m_surface_layout = nullptr;
    std::optional<std::pair<QString, QPointer<QWidget>>> m_surface;
};
