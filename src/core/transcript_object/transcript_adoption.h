#pragma once

#include <QString>

#include <functional>
#include <optional>

class DesignationService;
class MatrixSlideObjects;

// Keeps transcript objects in step with a (re)link: objects bound to the
// linked source reload, objects showing the same transcript file rebind to
// it, and the designations made under their old transcript-only source
// follow when that source has no video of its own.
namespace transcript_adoption {

// Whether two paths name the same transcript: equal absolute paths; else
// the same base name, readable sizes that agree and equal contents. A size
// that cannot be read is no proof: false.
bool same_file(const QString& a, const QString& b);

int refresh_transcript_objects_for_source(MatrixSlideObjects& registry, const QString& source_id);

// What the video engine records for a source (its video and transcript).
struct SourcePaths
{
    QString video_path;
    QString transcript_path;
};
using SourcePathsLookup = std::function<std::optional<SourcePaths>(const QString& source_id)>;

int migrate_designations_on_adopt(const QString& old_source_id, const QString& new_source_id,
                                  const QString& transcript_path, const SourcePathsLookup& paths,
                                  DesignationService* service);

int adopt_transcript_objects_for_source(MatrixSlideObjects& registry, const QString& source_id,
                                        const QString& transcript_path, const SourcePathsLookup& paths,
                                        DesignationService* service);

} // namespace transcript_adoption
