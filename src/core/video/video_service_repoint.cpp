// Pointing a video object at another file, and copying its file into the
// case, for the inspector's video section.
#include "core/video/video_service.h"

#include "core/case/case_bucket.h"
#include "core/case/case_layout.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/storage/database_manager.h"
#include "core/storage/unique_dest_path.h"
#include "core/video/video_controller_item.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

namespace {

Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("core.video.repoint"));
    return l;
}

QString clean_absolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

} // namespace

bool VideoService::is_in_project(const QString& path) const
{
    DatabaseManager* db = open_case();
    if (!db || path.isEmpty())
        return false;
    const QString videos = clean_absolute(case_layout::bucket_dir(db->get_project_dir(), CaseBucket::Videos));
    const QString file = clean_absolute(path);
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
    const QPointer<VideoService> self(this);
    const QPointer<VideoControllerItem> item(video);
    const quint64 generation = ++m_merge_generation;
    auto swap_to = [self, item, source_id, generation](const QString& copy) {
        if (!self || generation != self->m_merge_generation || copy.isEmpty())
            return;
        if (!self->replace_source_video(source_id, copy))
            return;
        if (item)
            item->set_video_path(copy);
    };
    // An identical file already in the folder is used as it is.
    const QString same_name = QDir(folder).filePath(QFileInfo(path).fileName());
    if (QFileInfo(same_name).isFile() && files_identical(path, same_name)) {
        swap_to(clean_absolute(same_name));
        return true;
    }
    QThreadPool::globalInstance()->start([self, folder, path, swap_to] {
        QString copy;
        try {
            // An exclusive part file, synced, renamed without replacing.
            copy = copy_file_exclusive(folder, path);
        } catch (const std::exception& e) {
            log().warning(QStringLiteral("copying a video into the case failed: %1")
                              .arg(redact_text(QString::fromUtf8(e.what()))));
        }
        if (self)
            QMetaObject::invokeMethod(
                self.data(), [swap_to, copy] { swap_to(copy); }, Qt::QueuedConnection);
    });
    return true;
}
