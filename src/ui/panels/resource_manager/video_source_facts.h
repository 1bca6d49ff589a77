#pragma once

#include "core/engines/transcript/sync_status.h"

#include <QPointer>
#include <QString>

#include <optional>

class VideoService;

namespace video_source_facts {

// The stored path of a deposition file made absolute: a relative one is
// taken in the case folder, and one that escapes it counts as missing.
std::optional<QString> resolve_in_case(const QString& stored, const QString& case_folder);

// The video service as the sync-state rule asks it.
class Facts : public qh::transcript::sync_status::SourceFacts
{
public:
    explicit Facts(VideoService* service);
    std::optional<std::pair<QString, QString>> source_paths(const QString& source_id) const override;
    QList<qh::transcript::PageBand> page_bands_for_source(const QString& source_id) const override;

private:
    QPointer<VideoService> m_service;
};

} // namespace video_source_facts
