#pragma once

#include <QString>
#include <QtGlobal>

namespace start_screen {

class CapacityBar;
class CapacityLegend;

// Shows the volume holding `folder` on a page's bar and legend: in use,
// `incoming` bytes of the page's operation under `incoming_caption` (shown
// only when there are any), and free. Without a folder, or when its volume
// cannot be queried, both go blank: a full bar would say "no room" where
// nothing can be told.
void show_volume(CapacityBar* bar, CapacityLegend* legend, const QString& folder, qint64 incoming,
                 const QString& incoming_caption);

} // namespace start_screen
