#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// What the clipboard holds, as one record: this program's own objects, or
// another program's content classified by a fixed priority.
namespace clipboard_content {

enum class ContentKind { NativeObjects, PowerPointObject, Svg, Html, Image, FilePaths, Text };
// What an office object carried, for ContentKind::PowerPointObject.
enum class OfficePart { None, Svg, Html, Image };

struct ClipboardContent
{
    ContentKind kind = ContentKind::Text;
    OfficePart part = OfficePart::None;
    QList<QVariantMap> objects; // NativeObjects, never empty
    bool own_copy = false; // NativeObjects this program copied
    QByteArray svg;
    QString html;
    QImage image; // never null for Image
    QStringList paths; // FilePaths, in clipboard order, never empty
    QString text;
};

// The office formats that mark a pasted office object.
const QStringList& office_formats();
// SVG format names tried first, in order.
const QStringList& svg_formats();

// Another program's content, first match wins: office object, SVG, HTML,
// image, local file paths, text. None when nothing usable is there.
std::optional<ClipboardContent> classify(const QMimeData& mime);

// The text from the first "<svg" through the end of the last "</svg>";
// empty when the text does not hold both.
QString embedded_svg(const QString& text);

// The picture an HTML fragment shows: the first `src="data:image/...`
// decoded, or the local file of the first `src="file:...` (read by the
// caller through the file-drop channel). Neither when there is none.
struct HtmlPicture
{
    QImage image;
    QString file_path;
};
HtmlPicture html_picture(const QString& html);

} // namespace clipboard_content
