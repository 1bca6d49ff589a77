#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <optional>

// What a copy for an outside program carries of one canvas object: a
// picture, a highlight rectangle, an SVG fragment or text, with its content
// rectangle relative to the copy's canvas.
namespace clipboard_export {

enum class ExportKind { Image, Highlight, Svg, Transcript, Text, Other };
enum class Blend { Normal, Multiply };

struct ExportRecord
{
    ExportKind kind = ExportKind::Other;
    // The object's element name for a record without a picture.
    QString element_name;
    QRectF geometry;
    QString image_data; // base64 PNG
    std::optional<bool> opaque;
    QString color; // a highlight's fill, "#rrggbb"
    QString brush_color; // a native record's fill, "#aarrggbb"
    bool on_top = false;
    Blend blend = Blend::Normal;
    QString svg_data;
    QString text_html;
};

// Whole-slide copies are laid out on this canvas.
inline constexpr QSize SLIDE_16x9_PX{1280, 720};

// Scales every geometry from `source` onto `slide` (stretching when the
// aspects differ); nothing when the source has a zero side.
void map_to_slide(QList<ExportRecord>& records, const QSizeF& source, const QSizeF& slide);
// Moves every geometry by `delta`.
void move_by(QList<ExportRecord>& records, const QPointF& delta);
// Fully opaque: no alpha channel, or no pixel below 255 in a 32 by 32
// reduction. A null image is not opaque.
bool is_pixmap_opaque(const QImage& image);
// Standard base64 of the image's PNG bytes; empty when encoding fails.
QString png_base64(const QImage& image);
// The export form of a native object record (Text, Highlight, Image, SVG);
// the kinds other programs cannot take stay Other.
ExportRecord from_native(const QVariantMap& record);

} // namespace clipboard_export
