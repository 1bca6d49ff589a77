#pragma once

#include "core/engines/clipboard/export_record.h"

#include <QImage>
#include <QMimeData>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <utility>

// The clipboard flavours each outside program reads, built from export
// records whose geometry is already relative to the copy's canvas. Every
// builder is pure: it returns new MIME data and writes nothing.
namespace office_copies {

using clipboard_export::ExportRecord;
using Records = QList<ExportRecord>;

// Separate positioned shapes for presentation programs.
class CopyToPowerPointService
{
public:
    static QString build_html(const Records& records, int canvas_width, int canvas_height);
    static QString build_combined_svg(const Records& records, int canvas_width, int canvas_height);
    static std::unique_ptr<QMimeData> build_mime(const Records& records, int canvas_width, int canvas_height,
                                                 const QImage& merged = {});
    // "#aarrggbb" loses its alpha pair; anything else is returned as it is.
    static QString clean_color(const QString& color);

    // Single-page writers kept for trials in receiving programs; they only
    // build the flavours, the caller puts them on the clipboard.
    static std::unique_ptr<QMimeData> copy_image_and_svg_to_clipboard(const QString& png_base64, const QString& svg);
    // Boxes are scene rectangles; the offset moves them into the picture.
    static std::unique_ptr<QMimeData> copy_transparent_image_and_shapes_to_clipboard(const QImage& picture,
                                                                                     const QList<QRectF>& boxes,
                                                                                     QPointF offset = {});
    // Yellow boxes behind the page picture, which must be transparent there.
    static QString generate_svg_with_boxes(int width, int height, const QList<QRectF>& boxes, const QString& png_base64,
                                           QPointF offset = {});
};

// One merged transparent picture ("Copy as Image").
class CopyToPhotoshopImageService
{
public:
    static std::unique_ptr<QMimeData> build_mime(const QImage& picture);
};

// One group per object for layer-based image programs.
class CopyToPhotoshopLayersService
{
public:
    static std::unique_ptr<QMimeData> build_mime(const Records& records, int width, int height,
                                                 const QImage& merged = {});
    static QString generate_layered_svg(const Records& records, int width, int height);
    static QString generate_illustrator_svg(const Records& records, int width, int height);
    static QString generate_layered_html(const Records& records, int width, int height);
};

class CopyToGimpService
{
public:
    static std::unique_ptr<QMimeData> build_mime(const Records& records, int width, int height,
                                                 const QImage& merged = {});
};

// The body style and inner HTML of a Qt rich-text document; two empty texts
// when it has no complete body element.
std::pair<QString, QString> rich_text_fragment(const QString& html);

// Puts the picture as Qt image data and, when it encodes, as "image/png".
void add_picture(QMimeData& mime, const QImage& picture);

// The two canned two-record payloads for trials in receiving programs, on
// a 200 by 260 canvas: "highlight_multiply", else "highlight_behind".
Records test_payload(const QString& kind);
inline constexpr int TEST_PAYLOAD_WIDTH = 200;
inline constexpr int TEST_PAYLOAD_HEIGHT = 260;

} // namespace office_copies
