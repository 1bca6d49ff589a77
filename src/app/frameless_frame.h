#pragma once

#include <QPoint>
#include <QSize>
#include <Qt>

#include <optional>

class QWidget;

// The frameless window's own frame on Windows: resize bands along the edges,
// the title bar as caption. The hit test is plain arithmetic so it can be
// checked everywhere; only the message plumbing is Windows-specific.
namespace frameless_frame {

inline constexpr int BORDER = 8;

enum HitCode : int {
    HT_CLIENT = 1,
    HT_CAPTION = 2,
    HT_LEFT = 10,
    HT_RIGHT = 11,
    HT_TOP = 12,
    HT_TOPLEFT = 13,
    HT_TOPRIGHT = 14,
    HT_BOTTOM = 15,
    HT_BOTTOMLEFT = 16,
    HT_BOTTOMRIGHT = 17,
};

// The resize band under `point` (window coordinates), if any.
std::optional<int> edge_hit(const QSize& window_size, const QPoint& point);

// Full hit test: resize bands first, then the title bar (its empty space and
// its path label drag the window).
std::optional<int> ht_test(const QWidget* window, const QWidget* title_bar, const QPoint& point);

// A screen point packed in a message's lParam (signed 16-bit x and y) to window coordinates.
QPoint screen_to_window(qint64 lparam, qreal device_pixel_ratio, const QPoint& window_pos);

// The standard sizing cursor id for a hit-test code, if it has one.
std::optional<int> cursor_for(int code);
// The edges a system resize takes for a hit-test code (none for other codes).
Qt::Edges edges_for(int code);

} // namespace frameless_frame
