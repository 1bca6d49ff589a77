#pragma once

// Files the tests write for real: PDFs through QPdfWriter, pictures as PNG.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <utility>

namespace test_files {

inline const QSizeF LETTER_PT(612, 792);

// Pages of the given sizes in points, each with a black block placed lower on
// each page and its page number.
QString write_pdf(const QString& path, const QList<QSizeF>& pages = {LETTER_PT, LETTER_PT});
// `count` Letter pages.
QString write_letter_pdf(const QString& path, int count);
// Born-digital Letter pages with a real text layer: a few lines of text each.
QString write_text_pdf(const QString& path, int count);
// One Letter page with a filled square, made at least `bytes` long by an
// unused stream of filler: a large document that still renders at once.
QString write_heavy_pdf(const QString& path, qint64 bytes);

// A word painted on a scanned page: its text and where it starts, in points
// from the page's top-left; `box` is filled in with the painted ink's box.
struct ScanWord
{
    ScanWord(QString text, QPointF at, double size_pt = 24) : text(std::move(text)), at(at), size_pt(size_pt) {}
    QString text;
    QPointF at; // left end of the baseline, points
    double size_pt = 24;
    QRectF box;
};
// An image-only PDF (no text layer): each page is a 300-dpi picture of its
// words, black on white. The words' boxes are filled in.
QString write_scan_pdf(const QString& path, QList<QList<ScanWord>>& pages, QSizeF page_size = LETTER_PT);

QString write_png(const QString& path, int width, int height, const QColor& colour = Qt::darkGreen);
// A picture of `size` in one flat colour, as PNG bytes (stored thumbnails,
// map tiles, frames).
QByteArray flat_png(QSize size, const QColor& colour, QImage::Format format = QImage::Format_RGB32);

// The bytes as the whole file (a transcript, a card); the path, or empty
// when it cannot be written.
QString write_bytes(const QString& path, const QByteArray& bytes);
// The same in a folder made for it if missing; the clean path, or empty.
QString write_file(const QString& path, const QByteArray& bytes = "x");
// The whole file, or empty when it cannot be read.
QByteArray read_all(const QString& path);

// What an independent reader (ImageMagick's identify) says of a picture's
// alpha: "True"/"Blend", or "False"/"Undefined"; empty when it can't run.
QString identify_alpha(const QString& path);

// A camera's picture stored sideways: `size` of blue with a red block in its
// top-left corner only (so every turn and mirror shows), in the format of
// `path`'s extension (jpg, tif, png, webp, lossless where the format allows),
// tagged EXIF Orientation `orientation`. Made by ImageMagick and exiftool;
// the path, or empty when a tool failed.
QString write_oriented_picture(const QString& path, int orientation, QSize size = QSize(48, 32));
// How ImageMagick shows that picture upright (convert -auto-orient). This
// ImageMagick reads the tag of JPEG and TIFF only, so for a PNG or WebP the
// picture's TIFF twin (same pixels, same tag) is turned. Null on failure.
QImage auto_oriented(const QString& path, int orientation, QSize size = QSize(48, 32));

} // namespace test_files
