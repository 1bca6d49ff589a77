#pragma once

#include "core/services/snapshot/snapshot_service.h"

struct WindowParts;

// Builds the one snapshot service with what it captures from and writes to,
// publishes it on the context, and turns its outcomes into notices.
namespace snapshot_wiring {

void wire(WindowParts* parts);
// A request from the Snapshot button, its menu or the File menu's entries:
// the mode is stored and shown on the button's face first; region mode
// opens the region overlay (or brings the open one to the front).
void request(WindowParts* parts, SnapshotMode mode);

} // namespace snapshot_wiring
