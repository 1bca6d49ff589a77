#pragma once

#include "core/engines/transcript/sync_index.h"
#include "core/engines/transcript/transcript_model.h"

#include <QString>

#include <memory>

// What the designation and transcript features ask of the owner of the
// deposition sources (the video engine): a source's transcript and sync
// index by source id. Either may be absent; nothing is kept across a re-link.
class DepositionSources
{
public:
    virtual ~DepositionSources() = default;
    virtual std::shared_ptr<const qh::transcript::SyncIndex> sync_index_for_source(const QString& source_id) = 0;
    virtual std::shared_ptr<const qh::transcript::TranscriptModel> model_for_source(const QString& source_id) = 0;
};

// Plays a span of the active source and reports its playhead; the video
// manager implements it. The reel only needs these two.
class ReelPlayer
{
public:
    virtual ~ReelPlayer() = default;
    virtual QString active_source_id() const = 0;
    virtual void activate_source(const QString& source_id) = 0;
    virtual void play_span(qint64 start_ms, qint64 end_ms) = 0;
};
