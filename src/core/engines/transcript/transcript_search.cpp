/*
 * Finds the transcript lines that contain a query by comparing lower-cased text line by line.
 */
#include "core/engines/transcript/transcript_search.h"

#include "core/engines/transcript/transcript_text.h"

namespace qh::transcript {

QList<LineKey> search_transcript(const TranscriptModel* model, const QString& query)
{
    QList<LineKey> hits;
    const QString needle = transcript_text::strip(query).toLower();
    // An empty needle is contained in any text and would otherwise hit every line.
    if (needle.isEmpty() || !model)
        return hits;
    for (const TranscriptLine& line : model->lines())
        if (line.text.toLower().contains(needle))
            hits.append(LineKey{line.page, line.line});
    return hits;
}

} // namespace qh::transcript
