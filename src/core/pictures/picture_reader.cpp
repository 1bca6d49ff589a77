#include "core/pictures/picture_reader.h"

#include "core/services/file_tools/image_metadata.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QTransform>

namespace picture_reader {

namespace {

bool too_large(const QSize& size)
{
    return size.width() > MAX_SIDE || size.height() > MAX_SIDE ||
        static_cast<qint64>(size.width()) * size.height() > MAX_PIXELS;
}

// Qt reads the orientation of JPEG and TIFF itself; these formats carry the
// same EXIF block in a chunk of their own that Qt's readers pass over.
bool orientation_outside_reader(const QImageReader& reader)
{
    if (reader.supportsOption(QImageIOHandler::ImageTransformation))
        return false;
    const QByteArray format = reader.format();
    return format == "png" || format == "webp";
}

// EXIF Orientation to Qt's turn, as Qt's JPEG reader maps it.
QImageIOHandler::Transformations turn_of(int orientation)
{
    switch (orientation) {
    case 2:
        return QImageIOHandler::TransformationMirror;
    case 3:
        return QImageIOHandler::TransformationRotate180;
    case 4:
        return QImageIOHandler::TransformationFlip;
    case 5:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case 6:
        return QImageIOHandler::TransformationRotate90;
    case 7:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8:
        return QImageIOHandler::TransformationRotate270;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

QImageIOHandler::Transformations turn_of(QImageReader& reader, const QString& path)
{
    if (orientation_outside_reader(reader))
        return path.isEmpty() ? QImageIOHandler::TransformationNone : turn_of(image_metadata::orientation(path));
    return reader.transformation();
}

// Mirror or flip first, then a quarter turn clockwise: the order the
// orientation tag means.
QImage turned(const QImage& image, QImageIOHandler::Transformations turn)
{
    if (turn == QImageIOHandler::TransformationNone)
        return image;
    if (turn == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    QImage out = image;
    const bool mirror = turn & QImageIOHandler::TransformationMirror;
    const bool flip = turn & QImageIOHandler::TransformationFlip;
    if (mirror || flip)
        out = out.mirrored(mirror, flip);
    if (turn & QImageIOHandler::TransformationRotate90)
        out = out.transformed(QTransform().rotate(90));
    return out;
}

bool reader_for_suffix(const QString& path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    return !suffix.isEmpty() && QImageReader::supportedImageFormats().contains(suffix);
}

// What the header alone tells against decoding.
Failure header_failure(QImageReader& reader, const QString& path)
{
    if (!reader.canRead()) {
        // Content no reader recognises, in a file whose named format has no
        // reader installed: that is the reason, not the content.
        const bool no_reader = !path.isEmpty() && reader.error() == QImageReader::UnsupportedFormatError &&
            !reader_for_suffix(path);
        return no_reader ? Failure::NoReader : Failure::Unreadable;
    }
    if (reader.format().startsWith("svg"))
        return Failure::Drawing;
    const QSize size = reader.size();
    if (size.isValid() && too_large(size))
        return Failure::TooLarge;
    return Failure::None;
}

Picture decode(QImageReader& reader, const QString& path, Orientation orientation = Orientation::Applied)
{
    Picture picture;
    reader.setAutoTransform(orientation == Orientation::Applied);
    picture.failure = header_failure(reader, path);
    picture.format = reader.format();
    if (picture.failure != Failure::None)
        return picture;
    const QImageIOHandler::Transformations turn = orientation == Orientation::Applied &&
            orientation_outside_reader(reader)
        ? turn_of(reader, path)
        : QImageIOHandler::TransformationNone;
    const QImage image = reader.read();
    if (image.isNull()) {
        picture.failure = Failure::Unreadable;
        picture.error = reader.errorString();
        return picture;
    }
    // A header without a size is measured now.
    if (too_large(image.size())) {
        picture.failure = Failure::TooLarge;
        return picture;
    }
    picture.image = turned(image, turn);
    return picture;
}

} // namespace

Picture read(const QString& path, Orientation orientation)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {{}, {}, Failure::Missing, {}};
    QImageReader reader(path);
    return decode(reader, path, orientation);
}

Picture read_bytes(const QByteArray& bytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return decode(reader, {});
}

QSize shown_size(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (header_failure(reader, path) != Failure::None)
        return {};
    const QSize size = reader.size();
    if (!size.isValid())
        return {};
    return turn_of(reader, path) & QImageIOHandler::TransformationRotate90 ? size.transposed() : size;
}

QStringList missing_readers(const QStringList& accepted, const QList<QByteArray>& readers)
{
    QStringList missing;
    for (const QString& ext : accepted) {
        const QString bare = ext.startsWith(QLatin1Char('.')) ? ext.mid(1) : ext;
        if (!bare.isEmpty() && !readers.contains(bare.toLower().toLatin1()) && !missing.contains(ext))
            missing.append(ext);
    }
    return missing;
}

} // namespace picture_reader
