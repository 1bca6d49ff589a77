#pragma once

// One source's layer stack to and from `video_layers` and `layer_clips`. The
// four projection layers are rebuilt from their owners at every read (the
// source's length, its designations, its media overlays); only their
// metadata is stored. Annotation layers own their clips. GUI thread, on the
// case's one connection; with no case open reads give the projection and
// writes do nothing.

#include "core/engines/video_editor/layer_model.h"

#include <optional>

class ProjectDatabase;

namespace layer_store {

using qh::video_editor::LayerStack;

// The default projection layers: Video and Audio (one band over the full
// length each, none without a length), Transcript (one band per designation)
// and Media (only with overlays). Writes nothing.
LayerStack adapt_legacy(ProjectDatabase& db, const QString& source_id, std::optional<qint64> full_ms = {});
// The editor's read: the projection with the stored metadata, then the
// stored annotation layers with their bands. Damaged rows are skipped.
LayerStack build_layer_stack(ProjectDatabase& db, const QString& source_id, std::optional<qint64> full_ms = {});
// The editor's write, in one transaction: every layer's row, the bands of
// annotation layers (a band without an id gets one, here and in memory),
// and the removal of rows no longer in the stack. A layer or band that
// cannot be stored (unknown kind, no id, negative or inverted times) is
// skipped with a warning and its stored row left alone. Storage errors
// propagate; the transaction is then rolled back whole.
void persist_layer_edits(ProjectDatabase& db, const QString& source_id, LayerStack& stack);

} // namespace layer_store
