#pragma once

#include "core/engines/snapshot/region.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

// The desktop frozen for a region snapshot: the covered screens' composite
// in device pixels, its logical bounds and ratio, and the covered screens.
struct FrozenDesktop
{
    QPixmap picture;
    qh::snapshot::Rect bounds;
    double ratio = 1.0;
    std::vector<qh::snapshot::Rect> screens;
};

// Takes the screens to leave out (absent entries ignored).
using DesktopCapture = std::function<FrozenDesktop(const std::vector<std::optional<qh::snapshot::Rect>>& excluded)>;

// Grabs every screen not overlapping an excluded one into one picture;
// areas no kept screen covers stay black.
FrozenDesktop default_capture(const std::vector<std::optional<qh::snapshot::Rect>>& excluded);

// Region mode: freezes the desktop, lets the user drag a rectangle over the
// frozen picture, and hands back that part of it. Opaque and painted from
// the grab, so it never captures itself, and a playing video is taken as it
// was when the overlay opened. The projector's screen, when it is showing,
// is left out and masked off so the jury display stays live. Single use;
// exactly one of regionSelected, cancelled or failed is emitted.
class SnapshotRegionOverlay : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        DesktopCapture capture; // empty means default_capture
        // The screen the projector is showing on, asked at start.
        std::function<std::optional<qh::snapshot::Rect>()> projector_screen;
    };

    static constexpr QRgb SCRIM = qRgba(0, 0, 0, 115);
    static constexpr QRgb READOUT_BACKGROUND = qRgba(0, 0, 0, 190);

    explicit SnapshotRegionOverlay(Options options = {}, QWidget* parent = nullptr);

    // False (after `failed`) when the desktop could not be frozen; the
    // overlay is then never shown.
    bool start();
    // Desktop coordinates, clamped to the screen the drag began on.
    qh::snapshot::Rect selection() const;
    QPixmap crop(const qh::snapshot::Rect& rect) const;

signals:
    void regionSelected(const QPixmap& picture);
    void cancelled();
    void failed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fail();
    void cancel();
    void finish();
    qh::snapshot::Point origin_point() const { return {m_frozen.bounds.x, m_frozen.bounds.y}; }

    Options m_options;
    FrozenDesktop m_frozen;
    std::optional<qh::snapshot::Point> m_origin;
    std::optional<qh::snapshot::Point> m_cursor;
    std::optional<qh::snapshot::Rect> m_drag_screen;
    bool m_pressed = false;
    bool m_done = false;
};
