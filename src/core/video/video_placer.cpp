/*
 * Turns imported videos, deposition folders and clips into video objects on the canvas. An import
 * has the video service take in the media, then asks the import service to place an object made by
 * a builder callback; if the service throws, the user gets a notice and the caller null. Two
 * results arrive later by signal: a poster read on a worker thread, and the path of the media's
 * copy, which replaces the original on the objects waiting for it. Items are held by QPointer
 * meanwhile, since they may be deleted first.
 */
#include "core/video/video_placer.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/document/case_document.h"
#include "core/runtime/translation.h"
#include "core/services/import/import_service.h"
#include "core/snackbar_events/snackbar_event_type.h"
#include "core/video/libav_reader.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_service.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

namespace {

Logger& logger = get_logger("core.video.video_placer");

// Carries one poster back to the GUI thread, where it lives.
class PosterCarrier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void ready(const QImage& image);
};

} // namespace

VideoPlacer::VideoPlacer(ImportService& import_service, VideoService& video_service, QObject* parent)
    : QObject(parent), poster_pool(new QThreadPool(this)), import(&import_service), videos(&video_service)
{
    // One thread, so posters are read one after another: placing ten videos opens one file at a
    // time for this.
    poster_pool->setMaxThreadCount(1);
    connect(&video_service, &VideoService::media_copied, this, &VideoPlacer::on_media_copied);
}

void VideoPlacer::on_media_copied(const QString& source_id, const QString& copy, bool success)
{
    // take() removes the entry on failure as well, so no items stay waiting for a copy that has
    // ended.
    const QList<QPointer<VideoControllerItem>> items = m_awaiting_copy.take(source_id);
    if (!success)
        return; // the objects keep naming the original, which still plays
    for (const QPointer<VideoControllerItem>& item : items)
        if (item && item->source_id() == source_id)
            item->set_video_path(copy);
}

// The jobs emit through carriers that are children of this object and are destroyed after this
// body. Waiting keeps each carrier alive until its job is over, so destruction can block while
// posters are still being read.
VideoPlacer::~VideoPlacer() { poster_pool->waitForDone(); }

CanvasObjectItem* VideoPlacer::handle_media_import(const QString& video_path, bool on_current_slide)
{
    return handle_media_import(video_path, QString(), on_current_slide);
}

bool VideoPlacer::import_transcript(const QString& transcript_path)
{
    if (!import || !videos || transcript_path.isEmpty())
        return false;
    // Checked before the service is called, so the notice can give the actual reason; the catch
    // below can only name the file.
    if (const std::optional<QString> refusal = ImportService::transcript_refusal(transcript_path)) {
        logger.info(QStringLiteral("refused a transcript: %1").arg(redact_text(*refusal)));
        import->show_notice(*refusal, SnackbarEventType::FAILURE);
        return false;
    }
    const QString name = QFileInfo(transcript_path).fileName();
    try {
        videos->import_transcript(transcript_path);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("transcript import failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        import->show_notice(qh::tr("Failed to import: ") + name, SnackbarEventType::FAILURE);
        return false;
    }
    import->show_notice(name, SnackbarEventType::IMPORT);
    return true;
}

CanvasObjectItem* VideoPlacer::handle_media_import(const QString& video_path, const QString& transcript_path,
                                                   bool on_current_slide)
{
    if (!import || !videos || video_path.isEmpty())
        return nullptr;
    const QString name = QFileInfo(video_path).fileName();
    VideoService::Imported imported;
    try {
        imported = transcript_path.isEmpty() ? videos->import_media_in_background(video_path)
                                             : videos->import_pair_in_background(video_path, transcript_path);
    } catch (const MediaUnreadable& e) {
        // Logged as information, since an unreadable file is an ordinary refusal; other exceptions
        // are logged as warnings. The user sees the same notice for both.
        logger.info(QStringLiteral("refused a video: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        import->show_notice(qh::tr("Failed to import: ") + name, SnackbarEventType::FAILURE);
        return nullptr;
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("video import failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        import->show_notice(qh::tr("Failed to import: ") + name, SnackbarEventType::FAILURE);
        return nullptr;
    }
    CanvasObjectItem* placed = place(imported.source_id, imported.video_path, QStringLiteral("Video: ") + name,
                                     on_current_slide, name);
    if (!placed)
        return nullptr;
    // A file already in the project needs no later change of path. Several objects may wait under
    // one source id, so the item is added to a list that on_media_copied() serves whole.
    if (!videos->is_in_project(imported.video_path))
        if (auto* video = dynamic_cast<VideoControllerItem*>(placed))
            m_awaiting_copy[imported.source_id] << QPointer<VideoControllerItem>(video);
    // The object keeps naming the imported file; only its source moves to
    // the working copy once there is one.
    videos->maybe_normalize(imported.source_id, imported.video_path);
    return placed;
}

CanvasObjectItem* VideoPlacer::handle_depo_import(const QString& folder)
{
    if (!import || !videos || folder.isEmpty())
        return nullptr;
    // cleanPath() drops a trailing slash: fileName() of `/data/depo1/` would be empty, while
    // `/data/depo1` gives `depo1`.
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    VideoService::Imported imported;
    try {
        imported = videos->import_depo(folder);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("deposition import refused: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        import->show_notice(qh::tr("Depo import failed: ") + name, SnackbarEventType::FAILURE);
        return nullptr;
    }
    // With an empty path place() sets none on the item, which leaves the poster to the source's
    // first segment file.
    return place(imported.source_id, QString(), QStringLiteral("Depo: ") + name, false, name);
}

QString VideoPlacer::clip_label_time(qint64 ms)
{
    // 3725900 ms is 3725 whole seconds and reads 1:02:05; a negative time reads 0:00:00. Hours are
    // not padded and do not wrap at 24.
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

CanvasObjectItem* VideoPlacer::handle_clip_layer(const QString& source_id, qint64 in_ms, qint64 out_ms,
                                                 const QString& name)
{
    if (!import || !videos || source_id.isEmpty())
        return nullptr;
    // A clip without a name is labelled by its range, so 65000 to 130000 gives 0:01:05 and
    // 0:02:10.
    const QString label = !name.isEmpty()
        ? name
        : qh::tr("Clip {from}–{to}",
                 {{QStringLiteral("from"), clip_label_time(in_ms)}, {QStringLiteral("to"), clip_label_time(out_ms)}});
    VideoControllerItem* video = nullptr;
    // The builder captures locals by reference and fills in `video`, so it has to run before this
    // call returns.
    CanvasObjectItem* placed = import->place_built_object(
        [&]() -> CanvasObjectItem* {
            video = make_canvas_item<VideoControllerItem>();
            // Set inside the builder, so the object already names its source and range when the
            // import service receives it.
            video->set_source_id(source_id);
            video->set_clip_in_ms(in_ms);
            video->set_clip_out_ms(out_ms);
            return video;
        },
        false, label);
    if (!placed || !video)
        return nullptr;
    video->set_rect(QRectF(QPointF(0, 0), VideoControllerItem::DEFAULT_SIZE));
    // Written again now that the object is registered: its section holds them.
    video->set_clip_in_ms(in_ms);
    video->set_clip_out_ms(out_ms);
    // Named once it stands: built as a "Video", its id and kind are a video's.
    const QString element = QStringLiteral("Video: ") + label;
    video->set_element_name(element);
    // The Identity section gets the same name as the item, so the two agree; without a document
    // only the item carries it.
    if (CaseDocument* document = import->collaborators().document)
        document->set_section(video->object_id(), MetadataSection::Identity,
                              {{QStringLiteral("element_name"), element}}, CaseDocument::History::NotRecorded);
    load_poster(video);
    return placed;
}

CanvasObjectItem* VideoPlacer::place(const QString& source_id, const QString& video_path, const QString& info,
                                     bool on_current_slide, const QString& name)
{
    VideoControllerItem* video = nullptr;
    CanvasObjectItem* placed = import->place_built_object(
        [&]() -> CanvasObjectItem* {
            video = make_canvas_item<VideoControllerItem>();
            video->set_source_id(source_id);
            if (!video_path.isEmpty())
                video->set_video_path(video_path);
            // The info text goes straight into the container's properties, and an item without a
            // container is placed without it.
            if (CanvasObjectContainer* c = video->container())
                c->properties.insert(QStringLiteral("info"), info);
            return video;
        },
        on_current_slide, name);
    if (!placed)
        return nullptr;
    // The registry may have re-applied a default geometry while it built.
    video->set_rect(QRectF(QPointF(0, 0), VideoControllerItem::DEFAULT_SIZE));
    load_poster(video);
    return placed;
}

void VideoPlacer::load_poster(VideoControllerItem* item)
{
    // A poster already set, or a read still running for this item, makes the call a no-op, so it
    // may be repeated freely.
    if (!item || !item->poster().isNull() || !videos || m_grabbing.contains(item))
        return;
    QString file = item->video_path();
    // The item's own file is preferred; if it has none, or the file is gone, the source's first
    // segment stands in. With no segments either, `file` stays empty and apply_poster() starts no
    // job.
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        const QList<QPair<QString, qint64>> files = videos->segment_files(item->source_id());
        file = files.isEmpty() ? QString() : files.first().first;
    }
    apply_poster(item, file);
}

void VideoPlacer::apply_poster(VideoControllerItem* item, const QString& file)
{
    if (file.isEmpty())
        return;
    // Clears the entries whose items have been destroyed since.
    m_grabbing.removeAll(nullptr);
    m_grabbing << QPointer<VideoControllerItem>(item);
    auto* carrier = new PosterCarrier(this);
    // The carrier lives on the GUI thread and the signal is emitted on the worker, so Qt queues
    // the call and the lambda runs on the GUI thread, where the item may be touched.
    connect(carrier, &PosterCarrier::ready, this,
            [this, carrier, guard = QPointer<VideoControllerItem>(item)](const QImage& image) {
                carrier->deleteLater();
                // Taken off before the image is checked, so after a failed read a later
                // load_poster() can try again.
                m_grabbing.removeAll(guard);
                m_grabbing.removeAll(nullptr);
                if (!guard || image.isNull())
                    return;
                guard->set_poster(image);
                emit poster_ready(guard.data());
            });
    // The job gets only the carrier and the path, never the item, which belongs to the GUI thread
    // and may be deleted meanwhile.
    poster_pool->start([carrier, file]() {
        const QImage image = LibavReader::frame_image(file, 0);
        // Emitted for a null image too, or the item would stay in `m_grabbing` and the carrier
        // would not be deleted.
        emit carrier->ready(image);
    });
}

#include "video_placer.moc"
