#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// The one way from a picture file to pixels. The slide, the thumbnails, the
// projector, printing, exports and the scrubber all read pictures here, so an
// exhibit shows the same way up everywhere: the orientation its camera wrote
// (EXIF Orientation 1-8) is applied, also for the formats whose Qt reader
// ignores it (PNG's eXIf chunk, WebP's EXIF chunk).
namespace picture_reader {

// The largest picture decoded: 16384 px a side and 40 megapixels.
inline constexpr int MAX_SIDE = 16384;
inline constexpr qint64 MAX_PIXELS = 40LL * 1000 * 1000;

enum class Failure {
    None,
    Missing, // no such regular file
    NoReader, // no installed reader takes the file's format
    Drawing, // an SVG: read as pixels it would follow its outside references
    TooLarge, // over MAX_SIDE or MAX_PIXELS
    Unreadable, // the reader failed on the content
};

// Applied: upright, as the tag says. AsStored: the pixels in their stored
// order, tag ignored; only for a picture laid out before tags were applied,
// whose crop and annotations fit that order.
enum class Orientation { Applied, AsStored };

struct Picture
{
    QImage image; // upright unless read AsStored; null on failure
    QByteArray format; // the reader's name for the content's format ("jpeg", "png")
    Failure failure = Failure::None;
    QString error; // the reader's own words for Unreadable
    QSize size; // as stored, for TooLarge: which limit it is over
    bool ok() const { return !image.isNull(); }
};

Picture read(const QString& path, Orientation orientation = Orientation::Applied);
// Bytes in memory (a pasted picture): turned where the format's reader turns
// it (JPEG, TIFF); a PNG or WebP in memory shows as stored.
Picture read_bytes(const QByteArray& bytes);

// The upright size from the header alone, nothing decoded; invalid when the
// file is no picture a reader takes.
QSize shown_size(const QString& path);

// The picture extensions (".tif") of `accepted` that none of `readers`
// ("tif", as QImageReader::supportedImageFormats lists them) reads.
QStringList missing_readers(const QStringList& accepted, const QList<QByteArray>& readers);

} // namespace picture_reader
