#pragma once

#include "core/lifecycle/preload_service.h"

class FilmstripService;

namespace video_preload {

// The preload service's video verbs on a filmstrip service: a source whose
// segments are loaded resolves to its filmstrip's slot count (the segment
// list is read, the file never probed); a slot is one frame extracted at
// its place on the source's clock and banked with the filmstrip, which
// publishes the strip once every slot is in. A source with no segments, a
// frame that cannot be read, or a service gone, fails the unit.
// The document verbs stay empty (the service's defaults).
PreloadService::Verbs verbs(FilmstripService* filmstrips);

} // namespace video_preload
