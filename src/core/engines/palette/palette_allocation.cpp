/*
 * Computes size constraints for a host's palettes in two passes. The first groups the visible,
 * docked bars by band, because a bar's width share depends on how many others sit beside it. The
 * second gives each dock its answer: hidden or floating ones get just a minimum width, strips are
 * measured at their own width, and bars at their share of the band. Heights come from the docks'
 * callbacks, and nothing is stored between calls.
 */
#include "core/engines/palette/palette_allocation.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace palette_allocation {

namespace {

// Rounds towards negative infinity where C++ division truncates: -7 / 2 gives -4, not -3.
int floor_div(int a, int b)
{
    const int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int floor_fraction(int value) { return static_cast<int>(std::floor(value * MAX_SCREEN_FRACTION)); }

int measure(const DockInput& dock, int width) { return dock.height_for_width ? dock.height_for_width(width) : 0; }

int capped_height(int height, const HostInput& host) { return std::min(height, floor_fraction(host.screen_height)); }

// An even share of the host width, but not below the content's minimum: three bars in 1000 px are
// measured at 333 each, or at 400 if one needs that much.
int bar_width(const DockInput& dock, int peers, const HostInput& host)
{
    return std::max(floor_div(host.width, std::max(1, peers)), dock.content_min_w);
}

bool is_live(const DockInput& dock) { return dock.visible && !dock.floating; }

bool is_strip(const DockInput& dock) { return dock.orientation == QLatin1String(STRIP); }

} // namespace

QMap<QString, Constraints> allocate(const HostInput& host, const QList<DockInput>& docks)
{
    QHash<int, QList<int>> bands; // band key -> indices of the live bars in it
    for (int i = 0; i < docks.size(); ++i) {
        if (is_live(docks[i]) && !is_strip(docks[i]))
            bands[docks[i].band].append(i);
    }

    QMap<QString, Constraints> answer;
    for (int i = 0; i < docks.size(); ++i) {
        const DockInput& dock = docks[i];
        if (!is_live(dock)) {
            answer.insert(dock.id, Constraints{dock.content_min_w, UNBOUNDED_SIZE, 0, UNBOUNDED_SIZE});
            continue;
        }
        if (is_strip(dock)) {
            const int width = std::max(1, dock.content_min_w);
            // A filling strip gets a minimum height and may grow freely. The minimum is capped at
            // 55% of the host height, so a host 800 high asks for at most 440.
            if (dock.fill_height) {
                // A filling strip's ceiling comes from the host, not the screen.
                const int measured = measure(dock, std::max(dock.user_width, width));
                const int ceiling = std::max(1, floor_fraction(host.height));
                answer.insert(dock.id, Constraints{width, UNBOUNDED_SIZE, std::min(measured, ceiling), UNBOUNDED_SIZE});
            } else {
                const int height = capped_height(measure(dock, width), host);
                // Equal minimum and maximum lock the strip in both directions.
                answer.insert(dock.id, Constraints{width, width, height, height});
            }
            continue;
        }
        const QList<int> group = bands.value(dock.band, QList<int>{i});
        const int peers = static_cast<int>(group.size());
        int height = 0;
        // A matching bar takes the tallest height in its band, with each peer measured at its own
        // width: 60, 90 and 70 give 90.
        if (dock.fill_height && dock.band_match) {
            bool first = true;
            for (int j : group) {
                const int h = measure(docks[j], bar_width(docks[j], peers, host));
                height = first ? h : std::max(height, h);
                first = false;
            }
        } else {
            height = measure(dock, bar_width(dock, peers, host));
        }
        // Capped after the maximum is taken, so one very tall peer can't push the bar past the
        // screen share.
        height = capped_height(height, host);
        answer.insert(dock.id, Constraints{dock.content_min_w, UNBOUNDED_SIZE, height, height});
    }
    return answer;
}

} // namespace palette_allocation
