#include "core/pictures/picture_reader.h"

#include "core/pictures/image_metadata.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QSysInfo>
#include <QTransform>

#include <webp/decode.h>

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

// A WebP whose header says it has no alpha while its ALPH chunk carries
// one: Qt's reader believes the header and shows the transparent pixels
// black, libwebp decodes the alpha. The pixels are then libwebp's.
QImage webp_alpha(QIODevice* device, const QString& path, const QImage& decoded)
{
    if (decoded.hasAlphaChannel())
        return decoded;
    QByteArray bytes;
    if (device && device->isOpen() && device->seek(0)) {
        bytes = device->readAll();
    } else {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    WebPBitstreamFeatures features;
    if (bytes.isEmpty() || WebPGetFeatures(data, size_t(bytes.size()), &features) != VP8_STATUS_OK ||
        !features.has_alpha || features.has_animation)
        return decoded;
    QImage out(features.width, features.height, QImage::Format_ARGB32);
    if (out.isNull() || out.size() != decoded.size())
        return decoded;
    // Format_ARGB32 holds each pixel as one 32-bit word: B, G, R, A in
    // memory on a little-endian machine, A, R, G, B on a big-endian one.
    const bool little = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    uint8_t* got = little
        ? WebPDecodeBGRAInto(data, size_t(bytes.size()), out.bits(), size_t(out.sizeInBytes()), int(out.bytesPerLine()))
        : WebPDecodeARGBInto(data, size_t(bytes.size()), out.bits(), size_t(out.sizeInBytes()),
                             int(out.bytesPerLine()));
    return got ? out : decoded;
}

bool reader_for_suffix(const QString& path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    return !suffix.isEmpty() && QImageReader::supportedImageFormats().contains(suffix);
}

// What the header alone tells against decoding; `size`, when given, gets
// the size the header states.
Failure header_failure(QImageReader& reader, const QString& path, QSize* stated = nullptr)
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
    if (stated)
        *stated = size;
    if (size.isValid() && too_large(size))
        return Failure::TooLarge;
    return Failure::None;
}

Picture decode(QImageReader& reader, const QString& path, Orientation orientation = Orientation::Applied)
{
    Picture picture;
    reader.setAutoTransform(orientation == Orientation::Applied);
    QSize stated;
    picture.failure = header_failure(reader, path, &stated);
    picture.format = reader.format();
    if (picture.failure == Failure::TooLarge)
        picture.size = stated;
    if (picture.failure != Failure::None)
        return picture;
    const QImageIOHandler::Transformations turn = orientation == Orientation::Applied &&
            orientation_outside_reader(reader)
        ? turn_of(reader, path)
        : QImageIOHandler::TransformationNone;
    QImage image = reader.read();
    if (!image.isNull() && picture.format == "webp")
        image = webp_alpha(reader.device(), path, image);
    if (image.isNull()) {
        picture.failure = Failure::Unreadable;
        picture.error = reader.errorString();
        return picture;
    }
    // A header without a size is measured now.
    if (too_large(image.size())) {
        picture.failure = Failure::TooLarge;
        picture.size = image.size();
        return picture;
    }
    picture.image = turned(image, turn);
    return picture;
}

} // namespace

Picture read(const QString& path, Orientation orientation)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        Picture missing;
        missing.failure = Failure::Missing;
        return missing;
    }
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
