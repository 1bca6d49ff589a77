/*
 * Sorts the contents of a QMimeData into one ClipboardContent record, and pulls inline pictures
 * out of HTML. classify returns at the first kind that yields something usable; an office
 * clipboard without SVG, HTML or a decodable image falls through to the general checks.
 * embedded_svg serves both HTML branches, and bounded_image decodes raw bytes for image_of and
 * html_picture alike. Nothing is kept between calls except the constant format lists.
 */
#include "core/engines/clipboard/clipboard_content.h"

#include <QUrl>

#include <algorithm>

namespace clipboard_content {

namespace {

// Pictures larger than this are not decoded from pasted data.
constexpr qint64 MAX_PICTURE_PIXELS = 40LL * 1000 * 1000;

// A null image stands for empty, SVG, undecodable or oversized input alike, so callers need only
// test isNull.
QImage bounded_image(const QByteArray& bytes)
{
    QImage image;
    if (bytes.isEmpty())
        return image;
    // Vector formats are handled as SVG, not as pixels.
    if (bytes.left(512).contains("<svg"))
        return image;
    if (!image.loadFromData(bytes))
        return {};
    // Multiplied in 64 bits because the product of two int sides can overflow. 8000 x 5000 is
    // exactly the limit and passes.
    if (qint64(image.width()) * image.height() > MAX_PICTURE_PIXELS)
        return {};
    return image;
}

QImage image_of(const QMimeData& mime)
{
    if (mime.hasImage()) {
        const QImage image = qvariant_cast<QImage>(mime.imageData());
        if (!image.isNull())
            return image;
    }
    // Reached when Qt offers no image or a null one; the raw formats are then tried in the order
    // offered until one decodes.
    for (const QString& format : mime.formats())
        if (format.startsWith(QLatin1String("image/")) && !format.contains(QLatin1String("svg")))
            if (QImage image = bounded_image(mime.data(format)); !image.isNull())
                return image;
    return {};
}

// Looks only at what is offered and decodes nothing, so true does not promise a picture: callers
// still test the result of image_of for null.
bool has_image(const QMimeData& mime)
{
    if (mime.hasImage())
        return true;
    for (const QString& format : mime.formats())
        if (format.startsWith(QLatin1String("image/")) && !format.contains(QLatin1String("svg")))
            return true;
    return false;
}

ClipboardContent svg_content(ContentKind kind, const QByteArray& bytes)
{
    ClipboardContent c;
    c.kind = kind;
    // Plain SVG keeps OfficePart::None, since the part describes office objects only.
    c.part = kind == ContentKind::PowerPointObject ? OfficePart::Svg : OfficePart::None;
    c.svg = bytes;
    return c;
}

} // namespace

const QStringList& office_formats()
{
    // Qt on Windows wraps clipboard formats that have no MIME type in names like these. They are
    // compared whole, so the quotes count.
    static const QStringList formats{
        QStringLiteral("application/x-qt-windows-mime;value=\"PowerPoint 12.0 Slides\""),
        QStringLiteral("application/x-qt-windows-mime;value=\"Object Descriptor\""),
        QStringLiteral("application/x-qt-windows-mime;value=\"Ole Private Data\""),
        QStringLiteral("application/x-qt-windows-mime;value=\"Embed Source\""),
        QStringLiteral("application/x-qt-windows-mime;value=\"Link Source\""),
    };
    return formats;
}

const QStringList& svg_formats()
{
    static const QStringList formats{QStringLiteral("image/svg+xml"), QStringLiteral("image/svg+xml-compressed"),
                                     QStringLiteral("image/x-adobe-svg"), QStringLiteral("SVG")};
    return formats;
}

QString embedded_svg(const QString& text)
{
    const qsizetype start = text.indexOf(QLatin1String("<svg"));
    const qsizetype end = text.lastIndexOf(QLatin1String("</svg>"));
    // A closing tag that stands only before the first "<svg" gives end < start, which would make
    // the length below meaningless.
    if (start < 0 || end < 0 || end < start)
        return {};
    // 6 is the length of "</svg>": in "a<svg></svg>b" start is 1 and end is 6, so 11 characters
    // are taken.
    return text.mid(start, end + 6 - start);
}

std::optional<ClipboardContent> classify(const QMimeData& mime)
{
    const QStringList formats = mime.formats();

    const bool office = std::any_of(formats.begin(), formats.end(), [](const QString& f) {
        return office_formats().contains(f) || f.contains(QLatin1String("PowerPoint"));
    });
    if (office) {
        if (mime.hasFormat(QStringLiteral("image/svg+xml")))
            return svg_content(ContentKind::PowerPointObject, mime.data(QStringLiteral("image/svg+xml")));
        // HTML ends the office search whether or not it holds an SVG, so an image offered beside
        // it is not used.
        if (mime.hasHtml()) {
            const QString html = mime.html();
            if (const QString svg = embedded_svg(html); !svg.isEmpty())
                return svg_content(ContentKind::PowerPointObject, svg.toUtf8());
            ClipboardContent c;
            c.kind = ContentKind::PowerPointObject;
            c.part = OfficePart::Html;
            c.html = html;
            return c;
        }
        if (has_image(mime))
            if (QImage image = image_of(mime); !image.isNull()) {
                ClipboardContent c;
                c.kind = ContentKind::PowerPointObject;
                c.part = OfficePart::Image;
                c.image = image;
                return c;
            }
    }

    // The fixed names keep their priority; other offered names that mention SVG follow without
    // repeats. A format with an empty payload is passed over for the next.
    QStringList candidates = svg_formats();
    for (const QString& f : formats)
        if ((f.contains(QLatin1String("image/svg+xml")) || f.contains(QLatin1String("SVG"))) && !candidates.contains(f))
            candidates.append(f);
    for (const QString& f : std::as_const(candidates))
        if (mime.hasFormat(f))
            if (const QByteArray bytes = mime.data(f); !bytes.isEmpty())
                return svg_content(ContentKind::Svg, bytes);

    if (mime.hasHtml()) {
        const QString html = mime.html();
        // An SVG inside the HTML outranks the HTML itself, and the markup around it is dropped.
        if (const QString svg = embedded_svg(html); !svg.isEmpty())
            return svg_content(ContentKind::Svg, svg.toUtf8());
        ClipboardContent c;
        c.kind = ContentKind::Html;
        c.html = html;
        return c;
    }

    if (has_image(mime))
        if (QImage image = image_of(mime); !image.isNull()) {
            ClipboardContent c;
            c.kind = ContentKind::Image;
            c.image = image;
            return c;
        }

    if (mime.hasUrls()) {
        ClipboardContent c;
        c.kind = ContentKind::FilePaths;
        // Addresses that are not local files are skipped. If none is left, the record is dropped
        // and the text check still gets its turn.
        for (const QUrl& url : mime.urls())
            if (url.isLocalFile())
                c.paths.append(url.toLocalFile());
        if (!c.paths.isEmpty())
            return c;
    }

    // Qt counts addresses as text too; only real text is.
    const bool has_plain = std::any_of(formats.begin(), formats.end(),
                                       [](const QString& f) { return f.startsWith(QLatin1String("text/plain")); });
    if (has_plain) {
        const QString text = mime.text();
        if (text.contains(QLatin1String("<svg")) && text.contains(QLatin1String("</svg>")))
            return svg_content(ContentKind::Svg, text.toUtf8());
        ClipboardContent c;
        c.kind = ContentKind::Text;
        c.text = text;
        return c;
    }
    return std::nullopt;
}

HtmlPicture html_picture(const QString& html)
{
    HtmlPicture found;
    static const QLatin1String src("src=\"");
    const qsizetype at = html.indexOf(src);
    if (at < 0)
        return found;
    const qsizetype start = at + src.size();
    const qsizetype end = html.indexOf(QLatin1Char('"'), start);
    if (end < 0)
        return found;
    const QString value = html.mid(start, end - start);
    if (value.startsWith(QLatin1String("data:image/"))) {
        const qsizetype comma = value.indexOf(QLatin1Char(','));
        if (comma < 0)
            return found;
        // Everything after the comma is read as base64. One illegal character fails the whole
        // decode instead of giving partial bytes, and the image stays null.
        const auto bytes = QByteArray::fromBase64Encoding(value.mid(comma + 1).toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        if (bytes)
            found.image = bounded_image(*bytes);
        return found;
    }
    return found;
}

} // namespace clipboard_content
