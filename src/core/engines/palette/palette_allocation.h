#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

// Width and height constraints for every tool palette of one host, decided in
// one pass from the described content and the host alone. The answer never
// depends on sizes handed out before, so applying it and describing the host
// again gives the same answer.
namespace palette_allocation {

// Qt's unbounded widget size (QWIDGETSIZE_MAX, a macro in QtWidgets).
inline constexpr int UNBOUNDED_SIZE = 16777215;
inline constexpr double MAX_SCREEN_FRACTION = 0.55;
// A palette above or below the canvas.
inline constexpr const char* BAR = "h";
// A palette left or right of the canvas.
inline constexpr const char* STRIP = "v";

// One palette as the engine sees it.
struct DockInput
{
    QString id; // the palette's object name, key of the answer
    QString orientation; // BAR or STRIP
    bool floating = false;
    bool visible = true;
    bool fill_height = false;
    bool band_match = false;
    int content_min_w = 0;
    // Content height at a dock width; must not change anything.
    std::function<int(int)> height_for_width;
    int user_width = 0; // present dock width, 0 before the first layout
    int band = 0; // key of the horizontal band shared with other bars
};

struct HostInput
{
    int width = 0;
    int height = 0;
    int screen_height = 0; // available height of the host's screen
};

struct Constraints
{
    int min_w = 0;
    int max_w = UNBOUNDED_SIZE;
    int min_h = 0;
    int max_h = UNBOUNDED_SIZE;

    bool fixed_w() const { return min_w == max_w; }
    bool fixed_h() const { return min_h == max_h; }
    friend bool operator==(const Constraints&, const Constraints&) = default;
};

// One entry per dock id; for repeated ids the later dock wins.
QMap<QString, Constraints> allocate(const HostInput& host, const QList<DockInput>& docks);

} // namespace palette_allocation
