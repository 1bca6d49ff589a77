/*
 * Fills a page's bar and legend from a single reading of the volume, so both tell the same
 * figures.
 */
#include "ui/widgets/start_screen/volume_readout.h"

#include "core/runtime/translation.h"
#include "ui/widgets/start_screen/byte_display.h"
#include "ui/widgets/start_screen/capacity_bar.h"
#include "ui/widgets/start_screen/capacity_legend.h"

#include <algorithm>

namespace start_screen {

void show_volume(CapacityBar* bar, CapacityLegend* legend, const QString& folder, qint64 incoming,
                 const QString& incoming_caption)
{
    // An empty folder skips the query and is treated like a failed one.
    const auto volume = folder.isEmpty() ? std::nullopt : volume_total_used(folder);
    if (!volume) {
        bar->set_unknown();
        legend->set_texts({}, {}, {});
        return;
    }
    const auto [total, used] = *volume;
    bar->set_volume(total, used, incoming);
    // Incoming bytes are not taken off the free figure. Should used exceed total, free reads as
    // zero instead of a negative size.
    legend->set_texts(qh::tr("{size} in use", {{QStringLiteral("size"), human_bytes(used)}}),
                      incoming > 0 ? incoming_caption : QString(),
                      qh::tr("{size} free",
                             {{QStringLiteral("size"), human_bytes(std::max<qint64>(0, total - used))}}));
}

} // namespace start_screen
