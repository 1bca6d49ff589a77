#include "core/services/file_tools/rewrite_check.h"

#include "core/pictures/image_metadata.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <stdexcept>

namespace rewrite_check {

namespace {

// An APNG announces its frames in an acTL chunk before the first IDAT; the
// PNG reader ignores it and shows only the default picture.
bool png_announces_frames(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(8) != QByteArray("\x89PNG\r\n\x1a\n", 8))
        return false;
    for (;;) {
        const QByteArray head = file.read(8);
        if (head.size() < 8)
            return false;
        const quint32 length = qFromBigEndian<quint32>(head.constData());
        const QByteArray type = head.mid(4, 4);
        if (type == "acTL")
            return true;
        if (type == "IDAT" || type == "IEND" || !file.seek(file.pos() + qint64(length) + 4))
            return false;
    }
}

QString damaged(const QString& why)
{
    return QStringLiteral("refused: damaged picture (%1) — it cannot be written again whole; left as it is").arg(why);
}

} // namespace

QString refusal(const QString& path)
{
    QImageReader reader(path);
    if (!reader.canRead())
        throw std::runtime_error("unreadable image");
    const QByteArray format = reader.format();
    if (reader.supportsAnimation() || (format == "png" && png_announces_frames(path)))
        return QStringLiteral("refused: animated picture — a rewrite would keep only its first frame; left as it is");
    if (reader.imageCount() > 1)
        return QStringLiteral(
            "refused: more than one picture in the file — a rewrite would keep only the first; left as it is");
    // Qt's JPEG reader only logs a cut stream and greys the rest in; libjpeg
    // itself tells, and at an eighth of the size.
    if (format == "jpeg") {
        const QString damage = image_metadata::jpeg_damage(path);
        return damage.isEmpty() ? QString() : damaged(damage);
    }
    if (reader.read().isNull())
        return damaged(reader.errorString());
    return {};
}

} // namespace rewrite_check
