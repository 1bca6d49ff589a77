/*
 * Turns the stored location of a deposition file into a full path and answers the sync-state rule
 * from the video service, giving empty answers while there is no service.
 */
#include "ui/panels/resource_manager/video_source_facts.h"

#include "core/services/resources/resource_file_system.h"
#include "core/video/video_service.h"

#include <QDir>

namespace video_source_facts {

std::optional<QString> resolve_in_case(const QString& stored, const QString& case_folder)
{
    if (stored.trimmed().isEmpty())
        return std::nullopt;
    // An absolute path needs no case folder, so this test comes before the one for an empty
    // folder.
    if (QDir::isAbsolutePath(stored))
        return QDir::cleanPath(stored);
    if (case_folder.isEmpty())
        return std::nullopt;
    return resource_file_system::get_safe_path(case_folder, stored);
}

Facts::Facts(VideoService* service) : m_service(service) {}

std::optional<std::pair<QString, QString>> Facts::source_paths(const QString& source_id) const
{
    if (!m_service)
        return std::nullopt;
    const QPair<QString, QString> paths = m_service->source_paths(source_id);
    // One path alone is still an answer, with the other half left empty; the source counts as
    // unknown when both are empty.
    if (paths.first.isEmpty() && paths.second.isEmpty())
        return std::nullopt;
    return std::make_pair(paths.first, paths.second);
}

QList<qh::transcript::PageBand> Facts::page_bands_for_source(const QString& source_id) const
{
    return m_service ? m_service->page_bands_for_source(source_id) : QList<qh::transcript::PageBand>{};
}

} // namespace video_source_facts
