/*
 * Turns a list of export records into the HTML, SVG and picture flavours of one clipboard copy.
 * Each text builder walks the records, formats the geometry through box_of, picks markup by kind
 * and joins the pieces into one string; the build_mime methods then collect those strings, with an
 * optional merged picture, in a new QMimeData owned by the caller. The PowerPoint builders first
 * regroup the records by stacking, while the layer builders work from the list order. Nothing is
 * shared between calls except constant strings, so the builders can be called in any order.
 */
#include "core/engines/clipboard/office_copies.h"

#include "core/engines/clipboard/clipboard_sanitize.h"

#include <QBuffer>

namespace office_copies {

using clipboard_export::Blend;
using clipboard_export::ExportKind;
using clipboard_sanitize::number_text;

namespace {

const QString SVG_NS = QStringLiteral("http://www.w3.org/2000/svg");
// A root element that holds an xlink:href must declare this prefix, or an XML parser rejects the
// fragment. The small highlight SVG in build_html contains no picture and so declares only SVG_NS.
const QString XLINK_NS = QStringLiteral("http://www.w3.org/1999/xlink");

// Holds the geometry as finished text, because the QString::arg overload that takes several values
// at once accepts strings only. That overload fills all markers in a single pass, so a percent
// sign inside one value is never taken for the marker of the next.
struct Box
{
    QString x, y, w, h;
};

// The position falls back to 0, while the caller picks the fallback for the size: 1 in the
// PowerPoint builders, 100 in the layered ones and 0 in the Illustrator one.
Box box_of(const ExportRecord& r, double size_default)
{
    const QRectF& g = r.geometry;
    return {number_text(clipboard_sanitize::num(g.x(), 0)), number_text(clipboard_sanitize::num(g.y(), 0)),
            number_text(clipboard_sanitize::num(g.width(), size_default)),
            number_text(clipboard_sanitize::num(g.height(), size_default))};
}

// Joins image_data on as it stands, so an empty one would give an address without a picture.
// Callers test image_data for emptiness before they get here.
QString picture_ref(const ExportRecord& r) { return QStringLiteral("data:image/png;base64,") + r.image_data; }

// Width and height each appear twice, as the size and as the viewBox, so one user unit equals one
// pixel until the receiver resizes the drawing. With stretch set, a resize may then scale the two
// axes independently; without it the aspect is kept.
QString svg_root_open(int width, int height, bool stretch)
{
    return QStringLiteral("<svg xmlns=\"%1\" xmlns:xlink=\"%2\" width=\"%3\" height=\"%4\" viewBox=\"0 0 %3 %4\"%5>")
        .arg(SVG_NS, XLINK_NS, QString::number(width), QString::number(height),
             stretch ? QStringLiteral(" preserveAspectRatio=\"none\"") : QString());
}

QString image_element(const Box& b, const ExportRecord& r)
{
    return QStringLiteral("<image x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" xlink:href=\"%5\"/>")
        .arg(b.x, b.y, b.w, b.h, picture_ref(r));
}

// Highlights behind their page first, then everything else, then those on top.
Records in_stacking_groups(const Records& records)
{
    // Appending keeps the input order inside each group. For example, page, top highlight, back
    // highlight comes out as back highlight, page, top highlight. Both HTML and SVG paint later
    // elements over earlier ones, so this order alone decides what covers what.
    Records behind, middle, top;
    for (const ExportRecord& r : records) {
        if (r.kind != ExportKind::Highlight)
            middle.append(r);
        else if (r.on_top)
            top.append(r);
        else
            behind.append(r);
    }
    return behind + middle + top;
}

// The first non-empty one of color, brush_color and yellow wins. The alpha pair is cut off before
// safe_color sees the text, since transparency is written separately by fill_opacity.
QString highlight_colour(const ExportRecord& r)
{
    QString colour = !r.color.isEmpty() ? r.color : !r.brush_color.isEmpty() ? r.brush_color : QStringLiteral("yellow");
    return clipboard_sanitize::safe_color(CopyToPowerPointService::clean_color(colour));
}

// A highlight above the page is half transparent so that the page shows through it; one behind the
// page can be solid because the page is painted over it.
QString fill_opacity(const ExportRecord& r) { return r.on_top ? QStringLiteral("0.5") : QStringLiteral("1"); }

} // namespace

QString CopyToPowerPointService::clean_color(const QString& color)
{
    // Nine characters means a hash and four pairs, so "#80ffee00" becomes "#ffee00". The seven
    // characters of "#ffee00" fail the test and pass unchanged, as does a colour name.
    if (color.size() == 9 && color.startsWith(QLatin1Char('#')))
        return QLatin1Char('#') + color.right(6);
    return color;
}

// Gives each usable record its own absolutely placed div. The switch only fills content and extra;
// the shared code after it adds the position, so a new kind needs no placement code of its own.
QString CopyToPowerPointService::build_html(const Records& records, int canvas_width, int canvas_height)
{
    QString body;
    for (const ExportRecord& r : in_stacking_groups(records)) {
        const Box b = box_of(r, 1);
        QString content;
        QString extra;
        switch (r.kind) {
        case ExportKind::Highlight:
            // The rect starts at 0,0 because the surrounding div already carries the record's
            // position; repeating x and y here would shift the highlight twice. The blend mode
            // also goes to that div, through extra.
            content = QStringLiteral("<svg xmlns=\"%1\" width=\"%2\" height=\"%3\" viewBox=\"0 0 %2 %3\">"
                                     "<rect x=\"0\" y=\"0\" width=\"%2\" height=\"%3\" "
                                     "style=\"fill:%4;stroke:none;fill-opacity:%5;\"/></svg>")
                          .arg(SVG_NS, b.w, b.h, highlight_colour(r), fill_opacity(r));
            if (r.blend == Blend::Multiply)
                extra = QStringLiteral("mix-blend-mode:multiply;");
            break;
        case ExportKind::Svg:
            content = clipboard_sanitize::sanitize_svg(r.svg_data);
            break;
        case ExportKind::Text: {
            // The body's own style moves to the div, since the body element is not copied along
            // with its inner HTML. Text without a complete body gives empty content and is dropped
            // below.
            const auto [style, inner] = rich_text_fragment(r.text_html);
            content = inner;
            extra = style;
            break;
        }
        case ExportKind::Image:
        case ExportKind::Transcript:
            if (!r.image_data.isEmpty())
                content = QStringLiteral("<svg xmlns=\"%1\" xmlns:xlink=\"%2\" width=\"%3\" height=\"%4\" "
                                         "viewBox=\"0 0 %3 %4\">")
                              .arg(SVG_NS, XLINK_NS, b.w, b.h) +
                    QStringLiteral("<image x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" xlink:href=\"%3\"/></svg>")
                        .arg(b.w, b.h, picture_ref(r));
            break;
        case ExportKind::Other:
            break;
        }
        // Catches the kind Other, pictures without data and text with nothing inside, so that no
        // empty box reaches the receiving program.
        if (content.isEmpty())
            continue;
        // The content is joined on after arg() has run. Placed in the template, a percent sign
        // followed by a digit in a text or drawing would be read as a marker.
        body += QStringLiteral("<div style=\"position:absolute;left:%1px;top:%2px;width:%3px;height:%4px;%5\">")
                    .arg(b.x, b.y, b.w, b.h, extra) +
            content + QStringLiteral("</div>");
    }
    // position:relative makes the body the origin for the absolutely placed divs. The two numbers
    // can go through chained arg() calls because digits cannot introduce new markers.
    return QStringLiteral("<!DOCTYPE html><html><body style=\"margin:0;padding:0;width:%1px;height:%2px;"
                          "position:relative;\">")
               .arg(canvas_width)
               .arg(canvas_height) +
        body + QStringLiteral("</body></html>");
}

// Draws highlights and pictures only. Svg and Text records appear in the build_html flavour but
// add nothing here, and a picture without data is left out too.
QString CopyToPowerPointService::build_combined_svg(const Records& records, int canvas_width, int canvas_height)
{
    QString svg = svg_root_open(canvas_width, canvas_height, false);
    for (const ExportRecord& r : in_stacking_groups(records)) {
        const Box b = box_of(r, 1);
        if (r.kind == ExportKind::Highlight) {
            svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                                  "style=\"fill:%5;fill-opacity:%6;%7\"/>")
                       .arg(b.x, b.y, b.w, b.h, highlight_colour(r), fill_opacity(r),
                            r.blend == Blend::Multiply ? QStringLiteral("mix-blend-mode:multiply;") : QString());
        } else if ((r.kind == ExportKind::Image || r.kind == ExportKind::Transcript) && !r.image_data.isEmpty()) {
            svg += image_element(b, r);
        }
    }
    return svg + QStringLiteral("</svg>");
}

std::unique_ptr<QMimeData> CopyToPowerPointService::build_mime(const Records& records, int canvas_width,
                                                               int canvas_height, const QImage& merged)
{
    auto mime = std::make_unique<QMimeData>();
    // With the default null merged image this adds nothing, and the copy carries just the HTML and
    // SVG flavours.
    add_picture(*mime, merged);
    mime->setHtml(build_html(records, canvas_width, canvas_height));
    mime->setData(QStringLiteral("image/svg+xml"), build_combined_svg(records, canvas_width, canvas_height).toUtf8());
    return mime;
}

namespace {

// Re-encoding keeps the attribute to base64 characters whatever was passed in.
QString png_data_address(const QByteArray& png)
{
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QByteArray decoded_base64(const QString& text)
{
    // Decoding is strict: one character outside the base64 alphabet fails the whole text and
    // yields an empty array instead of partial bytes. Characters beyond Latin-1 become question
    // marks in toLatin1 and so fail as well.
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return result ? *result : QByteArray();
}

} // namespace

std::unique_ptr<QMimeData> CopyToPowerPointService::copy_image_and_svg_to_clipboard(const QString& png_base64,
                                                                                    const QString& svg)
{
    const QByteArray png = decoded_base64(png_base64);
    const QString fill = QStringLiteral("position:absolute;left:0;top:0;width:100%;height:100%;");
    auto mime = std::make_unique<QMimeData>();
    // The same style is used for the img and the div, so both fill the page and the drawing lies
    // over the picture because it comes later.
    mime->setHtml(QStringLiteral("<!DOCTYPE html><html><body><img src=\"%1\" style=\"%2\"/><div style=\"%2\">%3</div>"
                                 "</body></html>")
                      .arg(png_data_address(png), fill, svg));
    // Bytes that do not decode as PNG give a null image. The picture flavour is then left out,
    // while the HTML and SVG flavours are still set.
    const QImage picture = QImage::fromData(png, "PNG");
    if (!picture.isNull())
        mime->setImageData(picture);
    mime->setData(QStringLiteral("image/svg+xml"), svg.toUtf8());
    return mime;
}

std::unique_ptr<QMimeData> CopyToPowerPointService::copy_transparent_image_and_shapes_to_clipboard(
    const QImage& picture, const QList<QRectF>& boxes, QPointF offset)
{
    auto mime = std::make_unique<QMimeData>();
    // A null picture has no size to lay the boxes out on, so the caller gets a valid object
    // without any flavour, not a null pointer.
    if (picture.isNull())
        return mime;
    add_picture(*mime, picture);
    // Reads back the PNG that add_picture has just stored, which saves encoding the picture a
    // second time. The call to add_picture therefore has to come first.
    const QString base64 = QString::fromLatin1(mime->data(QStringLiteral("image/png")).toBase64());
    const QString svg = generate_svg_with_boxes(picture.width(), picture.height(), boxes, base64, offset);
    mime->setData(QStringLiteral("image/svg+xml"), svg.toUtf8());
    mime->setHtml(QStringLiteral("<!DOCTYPE html><html><body style=\"margin:0;padding:0;\">") + svg +
                  QStringLiteral("</body></html>"));
    return mime;
}

QString CopyToPowerPointService::generate_svg_with_boxes(int width, int height, const QList<QRectF>& boxes,
                                                         const QString& png_base64, QPointF offset)
{
    QString svg = svg_root_open(width, height, true);
    for (const QRectF& scene_rect : boxes) {
        // Subtracting the offset turns scene coordinates into picture coordinates: a box at (120,
        // 80) with offset (100, 50) is drawn at (20, 30).
        const QRectF r = scene_rect.translated(-offset);
        svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                              "style=\"fill:yellow;stroke:none;fill-opacity:1;\"/>")
                   .arg(number_text(clipboard_sanitize::num(r.x(), 0)), number_text(clipboard_sanitize::num(r.y(), 0)),
                        number_text(clipboard_sanitize::num(r.width(), 0)),
                        number_text(clipboard_sanitize::num(r.height(), 0)));
    }
    // The picture is appended last and so paints over the boxes. Base64 that fails to decode
    // leaves an empty address here, with the boxes still drawn.
    svg += QStringLiteral("<image x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" xlink:href=\"%3\"/>")
               .arg(QString::number(width), QString::number(height), png_data_address(decoded_base64(png_base64)));
    return svg + QStringLiteral("</svg>");
}

std::unique_ptr<QMimeData> CopyToPhotoshopImageService::build_mime(const QImage& picture)
{
    auto mime = std::make_unique<QMimeData>();
    add_picture(*mime, picture);
    return mime;
}

// Paints the records in list order, without in_stacking_groups, so the caller's order is the layer
// order.
QString CopyToPhotoshopLayersService::generate_layered_svg(const Records& records, int width, int height)
{
    QString svg = svg_root_open(width, height, true);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const ExportRecord& r = records[i];
        const Box b = box_of(r, 100);
        QString inner;
        // Kinds that match no branch, such as Text and Transcript, leave inner empty. An Svg
        // record is moved to its position by the translate, but its width and height are not
        // applied to it.
        if (r.kind == ExportKind::Image && !r.image_data.isEmpty())
            inner = image_element(b, r);
        else if (r.kind == ExportKind::Svg && !r.svg_data.isEmpty())
            inner = QStringLiteral("<g transform=\"translate(%1, %2)\">").arg(b.x, b.y) +
                clipboard_sanitize::sanitize_svg(r.svg_data) + QStringLiteral("</g>");
        else if (r.kind == ExportKind::Highlight)
            inner = QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                                   "style=\"fill:%5;stroke:none;fill-opacity:1;%6\"/>")
                        .arg(b.x, b.y, b.w, b.h,
                             clipboard_sanitize::safe_color(r.color.isEmpty() ? QStringLiteral("yellow") : r.color),
                             r.blend == Blend::Multiply ? QStringLiteral("mix-blend-mode:multiply;") : QString());
        // The group is written even when inner is empty, so the number in the id stays equal to
        // the record's index: a text at index 1 gives an empty layer_1, and the next record is
        // still layer_2.
        svg += QStringLiteral("<g id=\"layer_%1\">").arg(i) + inner + QStringLiteral("</g>");
    }
    return svg + QStringLiteral("</svg>");
}

// Collects pictures and vector shapes in two strings, so all shapes end up above all pictures
// whatever their order in the list. Within each string the list order is kept.
QString CopyToPhotoshopLayersService::generate_illustrator_svg(const Records& records, int width, int height)
{
    QString images;
    QString vectors;
    for (const ExportRecord& r : records) {
        const Box b = box_of(r, 0);
        if (r.kind == ExportKind::Image && !r.image_data.isEmpty())
            images += image_element(b, r);
        else if (r.kind == ExportKind::Highlight)
            vectors += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                                      "style=\"fill:%5;stroke:none%6;\"/>")
                           .arg(b.x, b.y, b.w, b.h,
                                clipboard_sanitize::safe_color(r.color.isEmpty() ? QStringLiteral("yellow") : r.color),
                                r.blend == Blend::Multiply ? QStringLiteral(";mix-blend-mode:multiply") : QString());
        else if (r.kind == ExportKind::Svg && !r.svg_data.isEmpty())
            vectors += QStringLiteral("<g transform=\"translate(%1,%2)\">").arg(b.x, b.y) +
                clipboard_sanitize::sanitize_svg(r.svg_data) + QStringLiteral("</g>");
    }
    // The vectors group is nested inside the artwork group, after the pictures, so moving or
    // hiding the artwork takes the shapes with it.
    return svg_root_open(width, height, true) + QStringLiteral("<g id=\"artwork\">") + images +
        QStringLiteral("<g id=\"vectors\">") + vectors + QStringLiteral("</g></g></svg>");
}

QString CopyToPhotoshopLayersService::generate_layered_html(const Records& records, int width, int height)
{
    QString html = QStringLiteral("<!DOCTYPE html><html><body><div style=\"position:relative; width:%1px; "
                                  "height:%2px;\">")
                       .arg(width)
                       .arg(height);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const ExportRecord& r = records[i];
        const Box b = box_of(r, 100);
        // The z-index is the list index, which states the stacking order explicitly. Records that
        // write no element leave a gap in the numbers, which does not change the order of the
        // others.
        const QString layer = QStringLiteral(
                                  "position:absolute; left:%1px; top:%2px; width:%3px; height:%4px; z-index:%5;")
                                  .arg(b.x, b.y, b.w, b.h, QString::number(i));
        if (r.kind == ExportKind::Image && !r.image_data.isEmpty())
            html += QStringLiteral("<img src=\"%1\" style=\"%2\"/>").arg(picture_ref(r), layer);
        else if (r.kind == ExportKind::Svg && !r.svg_data.isEmpty())
            html += QStringLiteral("<div style=\"%1\">").arg(layer) + clipboard_sanitize::sanitize_svg(r.svg_data) +
                QStringLiteral("</div>");
        else if (r.kind == ExportKind::Highlight)
            html += QStringLiteral("<div style=\"%1 background-color:%2; opacity:0.5;%3\"></div>")
                        .arg(layer,
                             clipboard_sanitize::safe_color(r.color.isEmpty() ? QStringLiteral("yellow") : r.color),
                             r.blend == Blend::Multiply ? QStringLiteral(" mix-blend-mode:multiply;") : QString());
    }
    return html + QStringLiteral("</div></body></html>");
}

std::unique_ptr<QMimeData> CopyToPhotoshopLayersService::build_mime(const Records& records, int width, int height,
                                                                    const QImage& merged)
{
    auto mime = std::make_unique<QMimeData>();
    // The flavours are set in the reverse order of the PowerPoint builder: SVG first, then HTML,
    // then the picture.
    mime->setData(QStringLiteral("image/svg+xml"), generate_layered_svg(records, width, height).toUtf8());
    mime->setHtml(generate_layered_html(records, width, height));
    add_picture(*mime, merged);
    return mime;
}

std::unique_ptr<QMimeData> CopyToGimpService::build_mime(const Records& records, int width, int height,
                                                         const QImage& merged)
{
    // Delegates entirely, so a change to the Photoshop layer flavours changes this copy as well.
    return CopyToPhotoshopLayersService::build_mime(records, width, height, merged);
}

// Cuts by plain text search, without parsing, and matches lower-case tags only. For <body style="
// color:red;"><p>Hi</p></body> it returns "color:red;" and "<p>Hi</p>".
std::pair<QString, QString> rich_text_fragment(const QString& html)
{
    const qsizetype body = html.indexOf(QLatin1String("<body"));
    if (body < 0)
        return {};
    const qsizetype close_tag = html.indexOf(QLatin1Char('>'), body);
    if (close_tag < 0)
        return {};
    const qsizetype end = html.indexOf(QLatin1String("</body>"), close_tag);
    if (end < 0)
        return {};
    // The 5 is the length of "<body", so attributes holds just what stands between the tag name
    // and its closing bracket.
    const QString attributes = html.mid(body + 5, close_tag - body - 5);
    const QString inner = html.mid(close_tag + 1, end - close_tag - 1).trimmed();
    QString style;
    if (const qsizetype at = attributes.indexOf(QLatin1String("style=")); at >= 0) {
        // The 6 is the length of "style=". After any spaces a quote of either sort must follow,
        // and the value runs to the next quote of the same sort, so the other sort may occur
        // inside it.
        qsizetype i = at + 6;
        while (i < attributes.size() && attributes[i] == QLatin1Char(' '))
            ++i;
        if (i < attributes.size() && (attributes[i] == QLatin1Char('"') || attributes[i] == QLatin1Char('\''))) {
            const QChar quote = attributes[i];
            const qsizetype stop = attributes.indexOf(quote, i + 1);
            // A missing closing quote makes stop -1. The style then stays empty, but the inner
            // HTML is still returned.
            if (stop > i)
                style = attributes.mid(i + 1, stop - i - 1).trimmed();
        }
    }
    return {style, inner};
}

// Leaves the MIME data untouched for a null picture, so callers can pass an optional image without
// testing it.
void add_picture(QMimeData& mime, const QImage& picture)
{
    if (picture.isNull())
        return;
    mime.setImageData(picture);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The buffer writes straight into png, which is complete once save returns. If encoding fails,
    // only the Qt image data set above remains.
    if (picture.save(&buffer, "PNG"))
        mime.setData(QStringLiteral("image/png"), png);
}

Records test_payload(const QString& kind)
{
    // A 1 by 1 transparent PNG stands for the page picture.
    static const QString tiny = QStringLiteral(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==");
    // This one flag sets the page's opacity mark and the highlight's placement and blend together,
    // so the two payloads stay consistent. Any unknown kind gives the behind variant.
    const bool multiply = kind == QLatin1String("highlight_multiply");
    ExportRecord page;
    page.kind = ExportKind::Image;
    page.geometry = QRectF(0, 0, TEST_PAYLOAD_WIDTH, TEST_PAYLOAD_HEIGHT);
    page.image_data = tiny;
    page.opaque = multiply;
    ExportRecord highlight;
    highlight.kind = ExportKind::Highlight;
    highlight.geometry = QRectF(20, 30, 120, 20);
    highlight.color = QStringLiteral("#ffee00");
    highlight.on_top = multiply;
    highlight.blend = multiply ? Blend::Multiply : Blend::Normal;
    return {page, highlight};
}

} // namespace office_copies
