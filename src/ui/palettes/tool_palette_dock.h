#pragma once

#include "core/engines/palette/palette_plan.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class DockPreviewOverlay;
class QBoxLayout;
class QLabel;
class ToolPaletteDock;

namespace palette_drag {
struct DropTarget;
struct Memory;
} // namespace palette_drag

// The grip of a palette: a 16 px column (vertical) or a 32 px titled row
// (horizontal), the dock's title bar. It drives the move itself: a drag
// floats the palette under the pointer, a blue preview shows where it
// would dock, and the release docks it there (elsewhere it stays floating).
// A double-click is left to the dock, which floats or docks it.
class GripTitleBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int VERTICAL_W = 16;
    static constexpr int HORIZONTAL_H = 32;
    static constexpr int DOT_COLUMNS = 2;
    static constexpr int DOT_ROWS = 3;
    GripTitleBar(const QString& title, Qt::Orientation orientation, QWidget* parent = nullptr);
    ~GripTitleBar() override;
    Qt::Orientation orientation() const { return m_orientation; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool is_dragging() const { return m_dragging; }
    // The preview while a drag is over a place to dock; null before the first.
    DockPreviewOverlay* preview() const { return m_preview; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    ToolPaletteDock* owner_dock() const;
    void update_preview();

    QString m_title;
    Qt::Orientation m_orientation;
    QLabel* m_label = nullptr;
    bool m_dragging = false;
    bool m_grabbed = false;
    QPoint m_offset;
    std::unique_ptr<palette_drag::DropTarget> m_pending;
    std::unique_ptr<palette_drag::Memory> m_memory;
    DockPreviewOverlay* m_preview = nullptr;
};

// The dock every tool palette is made from: movable and floatable, never
// closable (the Window menu shows and hides palettes), hosting one content
// widget. Bars above or below the canvas keep the height their content
// needs; strips beside it take the content's width.
class ToolPaletteDock : public QDockWidget
{
    Q_OBJECT

public:
    ToolPaletteDock(const QString& title, const QString& object_name, QWidget* parent = nullptr,
                    Qt::Orientation grip = Qt::Horizontal, bool fill_height = false, bool band_match = true);

    void host(QWidget* widget);
    QWidget* hosted() const { return m_hosted; }
    // The parent to make a widget to host in: moved in later, a polished
    // widget is unpolished and polished again with all it holds.
    QWidget* host_parent() const { return m_content; }
    // Latched once: later calls (after a re-dock elsewhere) are ignored.
    void set_home_host(QMainWindow* host);
    QPointer<QMainWindow> palette_home_host;
    void set_density_delegate(QWidget* delegate) { m_density_delegate = delegate; }
    QWidget* density_delegate() const { return m_density_delegate; }
    void begin_placement()
    {
        m_fresh_start = true;
        m_last_plan_w.reset();
    }
    void end_fresh_start() { m_fresh_start = false; }
    bool in_fresh_start() const { return m_fresh_start; }
    void set_managed(bool managed, std::function<void()> notify = {});
    bool is_managed() const { return m_managed; }
    bool fills_height() const { return m_fill_height; }
    bool matches_band() const { return m_band_match; }
    GripTitleBar* grip = nullptr;
    // The host main window: the parent object when that is one.
    QMainWindow* host_window() const { return qobject_cast<QMainWindow*>(parent()); }
    // "h" above or below the centre, "v" beside it.
    QString structural_orientation() const;
    // The content's height at a dock width, at a density level when given
    // (the delegate's arithmetic, else the hosted widget measured).
    int content_height_at(int width, std::optional<int> level = std::nullopt) const;
    // The narrowest the content can be laid out (grip row included): a bar's
    // minimum width, and so part of its window's.
    int content_min_width() const;
    // Marks the widget's geometry dirty and lays out its direct parent again,
    // one level only.
    static void invalidate_upwards(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A planned strip made shorter, or a floating palette resized, plans again.
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply_resize_policy();
    // Bar or strip: geometry against the host's central widget where it can
    // tell, else the dock area; a side decided from geometry is remembered.
    palette_plan::Side orientation() const;
    // The tallest content among the bars of this bar's band.
    int band_content_height() const;
    // A strip beside the canvas, or a floating palette: columns and density
    // planned against the height it has.
    void apply_planned_width(int available_h, int width_limit, bool docked, int cap);
    palette_plan::DensityHost* density_host() const;
    int one_column_width() const;
    // A narrower plan shrinks the dock by capping its maximum for a turn:
    // raising the minimum alone never makes a dock narrower.
    void release_width(int planned_w);
    void on_state_changed();
    void schedule_host_relayout();
    void relayout_host();
    // Bars side by side in one band share its width evenly.
    void balance_horizontal_band();
    QString geometry_line() const;

    QWidget* m_content = nullptr;
    QBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_hosted;
    QPointer<QWidget> m_density_delegate;
    bool m_fill_height = false;
    bool m_band_match = true;
    bool m_fresh_start = true;
    bool m_managed = false;
    bool m_relocking = false;
    std::function<void()> m_notify_layout;
    std::optional<int> m_last_plan_w;
    std::optional<int> m_imposed_w;
    bool m_releasing = false;
    bool m_relaying = false;
    bool m_just_relocated = false;
    bool m_shown_once = false;
    // Only a cache of the last geometric decision, forgotten on placement.
    mutable std::optional<palette_plan::Side> m_settled_orientation;
};
