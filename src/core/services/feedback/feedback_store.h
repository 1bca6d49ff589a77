#pragma once

#include "core/engines/feedback/feedback_draft.h"

#include <QString>

// The feedback draft between visits and restarts: draft.json and one PNG per
// screenshot in the per-user state folder, never in a case folder (which is
// what gets copied and handed on). Nothing here throws: a failure costs the
// stored draft, logs a warning and comes back as a value.
namespace feedback_store {

inline constexpr int SCHEMA_VERSION = 1;

QString draft_dir();
QString draft_path();
// False when the draft did not land. A draft with nothing to submit clears.
bool save(const feedback::FeedbackDraft& draft);
// The stored draft; empty when there is none or it cannot be used.
feedback::FeedbackDraft load();
// True when nothing is left.
bool clear();

} // namespace feedback_store
