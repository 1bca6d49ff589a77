#pragma once

#include "core/engines/transcript/line_key.h"
#include "core/engines/transcript/transcript_model.h"

#include <QList>
#include <QString>

namespace qh::transcript {

// (page, line) of every line whose own text holds the query, ignoring case,
// in the model's line order. A null model or a blank query finds nothing.
QList<LineKey> search_transcript(const TranscriptModel* model, const QString& query);

} // namespace qh::transcript
