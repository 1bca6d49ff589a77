#include "core/services/import/picture_versions.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/storage/part_file.h"
#include "core/storage/storage_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

Logger& logger = get_logger("core.services.import.picture_versions");

constexpr int MAX_NAME_TRIES = 1000;

QString candidate(const QString& native_path, std::optional<int> page, int n)
{
    const QFileInfo info(native_path);
    QString stem = info.completeBaseName();
    if (stem.endsWith(QLatin1String("_edited")))
        stem.chop(int(qstrlen("_edited")));
    if (page)
        stem += QStringLiteral("_p%1").arg(*page + 1);
    const QString suffix = n <= 1 ? QStringLiteral("_edited.png") : QStringLiteral("_edited_%1.png").arg(n);
    return info.dir().filePath(stem + suffix);
}

} // namespace

namespace picture_versions {

QString derivative_path(const QString& native_path, std::optional<int> page)
{
    for (int n = 1; n <= MAX_NAME_TRIES; ++n) {
        const QString path = candidate(native_path, page, n);
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
    }
    return {};
}

QString write_derivative(const QString& native_path, const QImage& picture, std::optional<int> page, QString* error)
{
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        logger.warning(QStringLiteral("no derivative of %1: %2").arg(redact_path(native_path), reason));
        return QString();
    };
    const QFileInfo native(native_path);
    if (native_path.isEmpty() || !native.isFile() || native.isSymLink())
        return fail(QStringLiteral("the native file is not a regular file"));
    if (picture.isNull())
        return fail(QStringLiteral("no picture"));
    // The case will name the derivative, so its bytes reach the disk before
    // its name does and its name before the row: a power cut leaves a hidden
    // part, never a short picture under a name the case trusts.
    QFile out;
    QString part;
    try {
        part = part_file::create(candidate(native_path, page, 1), out);
        // As private as the temporary file it replaces made it.
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!picture.save(&out, "PNG")) {
            out.close();
            QFile::remove(part);
            return fail(QStringLiteral("the picture could not be written"));
        }
        part_file::sync(out);
        // The open handle keeps the part's lock until it is named. A name taken since the search (or by a user's own
        // file) moves on to the next one; an existing file is never replaced.
        for (int n = 1; n <= MAX_NAME_TRIES; ++n) {
            const QString target = candidate(native_path, page, n);
            if (QFileInfo(target).isSymLink() || !part_file::rename_no_replace(part, target))
                continue;
            part.clear();
            out.close();
            try {
                part_file::sync_folder(native.absolutePath());
            } catch (const StorageError&) {
                // Its name may not outlive a power cut: not handed on.
                QFile::remove(target);
                throw;
            }
            return target;
        }
    } catch (const StorageError& e) {
        out.close();
        if (!part.isEmpty())
            QFile::remove(part);
        return fail(e.message());
    }
    QFile::remove(part);
    return fail(QStringLiteral("no free name"));
}

} // namespace picture_versions

ChangePictureVersionCommand::ChangePictureVersionCommand(const QString& object_id, SelectableImageItem::Versions before,
                                                         SelectableImageItem::Versions after, const QString& text,
                                                         MatrixSlideObjects* registry)
    : QUndoCommand(text), m_id(object_id), m_before(std::move(before)), m_after(std::move(after)), m_registry(registry)
{
}

void ChangePictureVersionCommand::apply(const SelectableImageItem::Versions& versions)
{
    MatrixSlideObjects* objects = m_registry;
    const CloneList* clones = objects ? objects->get_controller(m_id) : nullptr;
    if (!clones)
        return;
    for (const QPointer<CanvasObjectItem>& live : *clones)
        if (auto* image = qobject_cast<SelectableImageItem*>(live.data()))
            image->apply_versions(versions);
}

void ChangePictureVersionCommand::redo() { apply(m_after); }

void ChangePictureVersionCommand::undo() { apply(m_before); }
