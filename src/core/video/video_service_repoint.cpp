// Pointing a video object at another file, and copying its file into the
// case, for the inspector's video section.
#include "core/video/video_service.h"

#include "core/storage/case_bucket.h"
#include "core/case/case_layout.h"
#include "core/runtime/translation.h"
#include "core/storage/database_manager.h"
#include "core/storage/unique_dest_path.h"
#include "core/video/media_copy_manager.h"
#include "core/video/video_controller_item.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

QString clean_absolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

} // namespace

// Purely a comparison of cleaned paths, so the file need not exist. Both sides go through
// clean_absolute, which resolves "..", or a path could leave the folder and still match.
bool VideoService::is_in_project(const QString& path) const
{
    DatabaseManager* db = open_case();
    if (!db || path.isEmpty())
        return false;
    const QString videos = clean_absolute(case_layout::bucket_dir(db->get_project_dir(), CaseBucket::Videos));
    const QString file = clean_absolute(path);
    // The added slash keeps sibling folders out: with the bucket at /c/v, /c/v/a.mp4 matches but
    // /c/v2/a.mp4 does not.
    return file.startsWith(videos + QLatin1Char('/'));
}

bool VideoService::repoint_video(VideoControllerItem* video, const QString& new_path)
{
    if (!video || video->source_id().isEmpty())
        return false;
    const QFileInfo info(new_path);
    if (!info.isFile())
        return false;
    const QString absolute = clean_absolute(new_path);
    // The stored source changes first and the item follows only on success, so a refusal leaves
    // the item on its old path.
    if (!replace_source_video(video->source_id(), absolute))
        return false;
    video->set_video_path(absolute);
    return true;
}

bool VideoService::merge_video_to_project(VideoControllerItem* video)
{
    DatabaseManager* db = open_case();
    if (!db || !video)
        return false;
    const QString path = video->video_path();
    const QString source_id = video->source_id();
    if (path.isEmpty() || source_id.isEmpty() || !QFileInfo(path).isFile() || is_in_project(path))
        return false;
    const QString folder = case_layout::ensure_bucket(db->get_project_dir(), CaseBucket::Videos);
    if (folder.isEmpty())
        return false;
    // An identical file already in the folder is used as it is.
    const QString same_name = QDir(folder).filePath(QFileInfo(path).fileName());
    if (QFileInfo(same_name).isFile() && files_identical(path, same_name)) {
        if (replace_source_video(source_id, clean_absolute(same_name)))
            video->set_video_path(clean_absolute(same_name));
        return true;
    }
    // In the background with progress; a case change stops it and drops it.
    const QString source = clean_absolute(path);
    // Keyed by the cleaned source path, which finish_merges must be given unchanged to find the
    // waiting entries. The id is kept beside the guarded pointer so the source can still be
    // replaced after the item is deleted.
    m_pending_merges[source] << PendingMerge{source_id, QPointer<VideoControllerItem>(video)};
    // Only the first request for a source starts a copy. Three requests made while it runs bring
    // the list to 1, 2 and 3, and all three are served by that one copy.
    if (m_pending_merges.value(source).size() == 1) {
        const QString name = QFileInfo(path).fileName();
        media_copies().copy_async(source, folder, name,
                                  qh::tr("{name} merged to project", {{QStringLiteral("name"), name}}));
    }
    return true;
}

void VideoService::finish_merges(const QString& source, const QString& destination, bool success)
{
    // Taking the list out before the loop means a merge of the same source requested from a
    // media_copied handler starts a new list and its own copy.
    for (const PendingMerge& merge : m_pending_merges.take(source)) {
        const bool moved = success && replace_source_video(merge.source_id, destination);
        // The item may be gone or may show another source by now; then only the stored source
        // moves.
        if (moved && merge.item && merge.item->source_id() == merge.source_id)
            merge.item->set_video_path(destination);
        // Sent for failures too, with an empty path, so every waiting request gets an answer.
        emit media_copied(merge.source_id, moved ? destination : QString(), moved);
    }
}
