#include "core/services/import/picture_check.h"

#include "core/canvas/canvas_object_item.h"
#include "core/services/canvas/canvas_object_factory.h"

#include <QFileInfo>
#include <QImageReader>

namespace picture_check {

int allocation_limit_mb()
{
    constexpr qint64 bytes = CanvasObjectFactory::MAX_IMAGE_PIXELS * 8;
    return int((bytes + (1 << 20) - 1) >> 20);
}

void apply_allocation_limit() { QImageReader::setAllocationLimit(allocation_limit_mb()); }

Problem problem_of(const QString& path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (suffix.isEmpty() || !QImageReader::supportedImageFormats().contains(suffix))
        return Problem::NotAPicture;
    QImageReader reader(path);
    if (!reader.canRead())
        return Problem::Unreadable;
    const QSize size = reader.size();
    if (size.isValid() &&
        (size.width() > CanvasObjectFactory::MAX_IMAGE_SIDE || size.height() > CanvasObjectFactory::MAX_IMAGE_SIDE ||
         qint64(size.width()) * size.height() > CanvasObjectFactory::MAX_IMAGE_PIXELS))
        return Problem::TooLarge;
    return reader.read().isNull() ? Problem::Unreadable : Problem::None;
}

} // namespace picture_check
