/*
 * Follows the playhead and publishes a caption when it reaches another transcript line. The page
 * and line last built are remembered, so the many positions within one line cost only a lookup.
 * Changing the source, layout or line count forgets that key, and the next position that finds a
 * line rebuilds the caption.
 */
#include "core/presentation_projector/caption_sync.h"

#include "core/engines/transcript/sync_index.h"
#include "core/engines/transcript/transcript_model.h"

#include <algorithm>

CaptionSync::CaptionSync(QObject* parent, int line_count, const QString& layout)
    : QObject(parent), lines(std::max(1, line_count)), window_layout(layout)
{
    // Lets the state travel through queued signal connections.
    qRegisterMetaType<CaptionState>();
}

void CaptionSync::set_line_count(int n)
{
    lines = std::max(1, n);
    last_key.reset();
}

void CaptionSync::set_layout(const QString& layout)
{
    window_layout = layout;
    last_key.reset();
}

void CaptionSync::set_source(Model new_model, Index new_index, std::optional<qint64> clip_in_ms,
                             std::optional<qint64> clip_out_ms)
{
    model = std::move(new_model);
    index = std::move(new_index);
    clip_in = clip_in_ms;
    clip_out = clip_out_ms;
    last_key.reset();
}

void CaptionSync::clear()
{
    model.reset();
    index.reset();
    last_key.reset();
    // With no caption showing, clearing emits nothing.
    if (state.is_empty())
        return;
    state = EMPTY_CAPTION;
    emit caption_changed(state);
}

void CaptionSync::on_position(qint64 global_ms)
{
    if (!model || !index)
        return;
    const std::optional<qh::transcript::LineKey> key = index->line_at(global_ms);
    // Between lines the last caption stays up.
    if (!key)
        return;
    const std::pair<int, int> pair{key->page, key->line};
    if (last_key && *last_key == pair)
        return;
    std::optional<CaptionState> built = caption_window::build(*model, index.get(), key->page, key->line, lines, clip_in,
                                                              clip_out, window_layout);
    if (!built)
        return;
    // Recorded only after a successful build, so a line that failed is tried again at the next
    // position.
    last_key = pair;
    state = *built;
    emit caption_changed(state);
}
