/*
 * Moves transcript objects onto a source when the file they show is the transcript being linked,
 * and reloads objects already bound to that source. Adoption walks the registry's transcript
 * controllers, compares files, switches the source id and reloads the model; after that loop it
 * passes the previous source ids on for designation migration and redraws the highlights. A
 * standard exception during migration is logged and counted as nothing moved, so the rebinding
 * stands either way.
 */
#include "core/transcript_object/transcript_adoption.h"

#include "core/transcript_object/transcript_controller_item.h"
#include "core/diagnostics/logger.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/services/designation/designation_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace transcript_adoption {

namespace {

Logger& logger = get_logger("core.canvas.transcript_object.transcript_adoption");

// Weak pointers, so the loops that use this list can skip an object destroyed while an earlier one
// was being reloaded.
QList<QPointer<TranscriptControllerItem>> transcripts_of(MatrixSlideObjects& registry)
{
    QList<QPointer<TranscriptControllerItem>> out;
    for (CanvasObjectItem* item : registry.get_all_controllers())
        if (auto* t = qobject_cast<TranscriptControllerItem*>(item))
            out.append(t);
    return out;
}

bool same_contents(const QString& a, const QString& b)
{
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 CHUNK = 1 << 16;
    // Runs until both files end, so a file that stops early is compared as an empty chunk against
    // the rest of the other. With 65536-byte chunks, two 100000-byte files take two rounds: 65536
    // bytes, then 34464.
    while (!fa.atEnd() || !fb.atEnd()) {
        if (fa.read(CHUNK) != fb.read(CHUNK))
            return false;
    }
    return true;
}

} // namespace

bool same_file(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QDir::cleanPath(QFileInfo(a).absoluteFilePath());
    const QString cb = QDir::cleanPath(QFileInfo(b).absoluteFilePath());
    if (ca == cb)
        return true;
    // Compared before the disk is touched. A renamed copy is therefore a different transcript
    // here, even with identical bytes.
    if (QFileInfo(ca).fileName() != QFileInfo(cb).fileName())
        return false;
    const QFileInfo ia(ca);
    const QFileInfo ib(cb);
    // A file that cannot be read proves nothing: court reporters name their
    // files alike, and a wrong binding persists.
    if (!ia.isFile() || !ib.isFile() || ia.size() != ib.size())
        return false;
    return same_contents(ca, cb);
}

int refresh_transcript_objects_for_source(MatrixSlideObjects& registry, const QString& source_id)
{
    int count = 0;
    for (const QPointer<TranscriptControllerItem>& t : transcripts_of(registry)) {
        if (!t || t->source_id() != source_id)
            continue;
        t->reload_source_model();
        ++count;
    }
    return count;
}

int migrate_designations_on_adopt(const QString& old_source_id, const QString& new_source_id,
                                  const QString& transcript_path, const SourcePathsLookup& paths,
                                  DesignationService* service)
{
    if (old_source_id.isEmpty() || new_source_id.isEmpty() || old_source_id == new_source_id || !paths)
        return 0;
    std::optional<SourcePaths> old_paths;
    // The lookup is supplied by the caller. A throw and an empty result both mean the old source
    // is unknown, and its designations stay where they are.
    try {
        old_paths = paths(old_source_id);
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("source paths lookup failed: %1").arg(QString::fromUtf8(e.what())));
        return 0;
    }
    if (!old_paths)
        return 0;
    if (!old_paths->video_path.isEmpty()) {
        logger.debug(QStringLiteral("old source has its own video; its designations stay"));
        return 0;
    }
    // The adopting caller matched the file its reader had open; this checks the path recorded for
    // the old source, which can be another file.
    if (!same_file(old_paths->transcript_path, transcript_path)) {
        logger.debug(QStringLiteral("old source shows another transcript; its designations stay"));
        return 0;
    }
    if (!service)
        return 0;
    try {
        const int moved = service->migrate_source(old_source_id, new_source_id);
        if (moved > 0)
            logger.info(QStringLiteral("%1 designations moved to the linked source").arg(moved));
        return moved;
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("designation migration failed: %1").arg(QString::fromUtf8(e.what())));
        return 0;
    }
}

int adopt_transcript_objects_for_source(MatrixSlideObjects& registry, const QString& source_id,
                                        const QString& transcript_path, const SourcePathsLookup& paths,
                                        DesignationService* service)
{
    if (source_id.isEmpty() || transcript_path.isEmpty())
        return 0;
    int rebound = 0;
    QStringList previous;
    for (const QPointer<TranscriptControllerItem>& t : transcripts_of(registry)) {
        // Objects already on this source are passed over, so the result counts only real rebinds.
        // The reader model is needed because its path is what gets compared.
        if (!t || t->source_id() == source_id || !t->reader() || !t->reader_model())
            continue;
        if (!same_file(t->reader_model()->path(), transcript_path))
            continue;
        // Must be read before set_source_id() overwrites it; it is the only link back to the
        // designations to migrate.
        const QString old = t->source_id();
        t->set_source_id(source_id);
        if (!old.isEmpty() && !previous.contains(old))
            previous.append(old);
        // Comes after set_source_id(), since the reload finds its model by the current source id.
        t->reload_source_model();
        ++rebound;
    }
    // Runs once for each old source, however many objects shared it: three objects bound to A, A
    // and B give two migrations and a result of 3.
    for (const QString& old : previous)
        migrate_designations_on_adopt(old, source_id, transcript_path, paths, service);
    // The reload in the first loop drew highlights before the designations had moved, so they are
    // drawn again now.
    for (const QPointer<TranscriptControllerItem>& t : transcripts_of(registry))
        if (t && t->source_id() == source_id)
            t->refresh_highlights_from_designations();
    return rebound;
}

} // namespace transcript_adoption
