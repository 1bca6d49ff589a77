/*
 * Builds export records from native object maps, changes their geometry in place, and tests or
 * encodes images for export. map_to_slide scales positions as well as sizes, so the order matters
 * when it is combined with move_by: a shift made first is scaled too.
 */
#include "core/engines/clipboard/export_record.h"

#include <QBuffer>

namespace clipboard_export {

void map_to_slide(QList<ExportRecord>& records, const QSizeF& source, const QSizeF& slide)
{
    // Leaves the records as they are, since a zero side would be a divisor below.
    if (source.width() == 0 || source.height() == 0)
        return;
    // The axes scale separately: 800 x 600 onto 1600 x 900 gives 2 and 1.5, so proportions can
    // change.
    const double sx = slide.width() / source.width();
    const double sy = slide.height() / source.height();
    for (ExportRecord& r : records)
        r.geometry = QRectF(r.geometry.x() * sx, r.geometry.y() * sy, r.geometry.width() * sx,
                            r.geometry.height() * sy);
}

void move_by(QList<ExportRecord>& records, const QPointF& delta)
{
    for (ExportRecord& r : records)
        r.geometry.translate(delta);
}

bool is_pixmap_opaque(const QImage& image)
{
    if (image.isNull())
        return false;
    if (!image.hasAlphaChannel())
        return true;
    // Sampling bounds the work to 1024 pixels at any image size, so the answer is an estimate from
    // those samples.
    QImage small = image.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The loop reads each pixel as a QRgb, which needs this 32-bit layout with plain alpha.
    if (small.format() != QImage::Format_ARGB32)
        small = small.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < small.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(small.constScanLine(y));
        for (int x = 0; x < small.width(); ++x)
            if (qAlpha(line[x]) < 255)
                return false;
    }
    return true;
}

QString png_base64(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return QString::fromLatin1(png.toBase64());
}

ExportRecord from_native(const QVariantMap& record)
{
    // Missing keys read as 0 or empty text. A type matching none of the branches keeps the default
    // kind, with only its name, geometry and brush colour filled in.
    ExportRecord r;
    const QString type = record.value(QStringLiteral("type")).toString();
    r.element_name = type;
    const QVariantMap g = record.value(QStringLiteral("geometry")).toMap();
    r.geometry = QRectF(g.value(QStringLiteral("x")).toDouble(), g.value(QStringLiteral("y")).toDouble(),
                        g.value(QStringLiteral("w")).toDouble(), g.value(QStringLiteral("h")).toDouble());
    r.brush_color = record.value(QStringLiteral("brush_color")).toString();
    if (type == QLatin1String("Text")) {
        r.kind = ExportKind::Text;
        r.text_html = record.value(QStringLiteral("text_html")).toString();
    } else if (type == QLatin1String("Highlight")) {
        r.kind = ExportKind::Highlight;
        r.color = record.value(QStringLiteral("color")).toString();
    } else if (type == QLatin1String("Image")) {
        r.kind = ExportKind::Image;
        r.image_data = record.value(QStringLiteral("image_data")).toString();
    } else if (type == QLatin1String("SVG")) {
        r.kind = ExportKind::Svg;
        r.svg_data = record.value(QStringLiteral("svg_data")).toString();
    }
    return r;
}

} // namespace clipboard_export
