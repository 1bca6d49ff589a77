#include "core/services/import/picture_versions.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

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
    QTemporaryFile temporary(native.dir().filePath(QStringLiteral(".qh_derivative_XXXXXX.png")));
    if (!temporary.open())
        return fail(QStringLiteral("the folder cannot be written"));
    if (!picture.save(&temporary, "PNG") || !temporary.flush()) {
        return fail(QStringLiteral("the picture could not be written"));
    }
    temporary.close();
    // QFile::rename never replaces an existing file: a name taken since the
    // search (or by a user's own file) moves on to the next one.
    for (int n = 1; n <= MAX_NAME_TRIES; ++n) {
        const QString target = candidate(native_path, page, n);
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        if (temporary.rename(target)) {
            temporary.setAutoRemove(false);
            return target;
        }
    }
    return fail(QStringLiteral("no free name"));
}

} // namespace picture_versions

ChangePictureVersionCommand::ChangePictureVersionCommand(const QString& object_id, SelectableImageItem::Versions before,
                                                         SelectableImageItem::Versions after, const QString& text)
    : QUndoCommand(text), m_id(object_id), m_before(std::move(before)), m_after(std::move(after))
{
}

void ChangePictureVersionCommand::apply(const SelectableImageItem::Versions& versions)
{
    MatrixSlideObjects* objects = context().matrix;
    const CloneList* clones = objects ? objects->get_controller(m_id) : nullptr;
    if (!clones)
        return;
    for (const QPointer<CanvasObjectItem>& live : *clones)
        if (auto* image = qobject_cast<SelectableImageItem*>(live.data()))
            image->apply_versions(versions);
}

void ChangePictureVersionCommand::redo() { apply(m_after); }

void ChangePictureVersionCommand::undo() { apply(m_before); }
