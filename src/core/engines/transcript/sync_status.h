#pragma once

#include "core/engines/transcript/page_band.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace qh::transcript {

// Whether a video source has testimony and whether it has times, derived
// on every question and never stored.
namespace sync_status {

inline constexpr const char* NOT_LINKED = "not_linked";
inline constexpr const char* LINKED_NO_SYNC = "linked_no_sync";
inline constexpr const char* SYNCED = "synced";

// The two facts the video service answers. Either may throw; a throw is
// treated as "could not be established".
class SourceFacts
{
public:
    virtual ~SourceFacts() = default;
    // (video path, transcript path) as persisted, or nothing.
    virtual std::optional<std::pair<QString, QString>> source_paths(const QString& source_id) const = 0;
    virtual QList<PageBand> page_bands_for_source(const QString& source_id) const = 0;
};

// One of the three state strings above.
QString sync_state(const QString& source_id, const SourceFacts* service);
bool is_actionable(const QString& state);

} // namespace sync_status
} // namespace qh::transcript
