/*
 * Fills QMimeData objects by hand and checks what classify() and html_picture() make of them, so
 * the system clipboard plays no part. The priority test is a table: each row's function fills a
 * new QMimeData, and one loop compares the resulting kind, office part and picture. The tests
 * after it look at the payload itself: the SVG cut out of html, the list of file paths and the
 * picture decoded from an html data address. red() and png_of() supply the pictures, both as
 * images and as encoded bytes.
 */
#include "core/engines/clipboard/clipboard_content.h"

#include <QBuffer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace clipboard_content;

namespace {

// Qt on Windows uses this mime form for a native clipboard format it has no standard name for; the
// native name sits in the quoted value.
const QString OFFICE = QStringLiteral("application/x-qt-windows-mime;value=\"PowerPoint 12.0 Slides\"");
const QByteArray SVG = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>";

// The fill is opaque and uniform, so any pixel can stand for the whole image in a check.
QImage red(int side = 3)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

// The buffer writes straight into bytes, so the array holds the complete PNG as soon as save()
// returns.
QByteArray png_of(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// The fixed priority over what other programs leave: each row puts a mix of
// flavours on the clipboard and names what wins.
TEST(ClipboardReader, PriorityOverFlavourMixes)
{
    // An empty kind means classify() must return nothing. Rows that leave out part still check it:
    // the default None has to come back, so a non-office result may not report an office part.
    struct Case
    {
        const char* name;
        std::function<void(QMimeData&)> fill;
        std::optional<ContentKind> kind;
        OfficePart part = OfficePart::None;
    };
    const QList<Case> cases{
        {"svg beats picture and html",
         [](QMimeData& m) {
             m.setImageData(red());
             m.setHtml(QStringLiteral("<p>x</p>"));
             m.setData(QStringLiteral("image/svg+xml"), SVG);
         },
         ContentKind::Svg},
        {"office object with svg",
         [](QMimeData& m) {
             // The office bytes are a dummy. The format's name marks the object, and part then
             // tells which readable flavour beside it was picked.
             m.setData(OFFICE, "x");
             m.setData(QStringLiteral("image/svg+xml"), SVG);
         },
         ContentKind::PowerPointObject, OfficePart::Svg},
        {"office object with only a picture",
         [](QMimeData& m) {
             m.setData(OFFICE, "x");
             m.setImageData(red());
         },
         ContentKind::PowerPointObject, OfficePart::Image},
        {"office object with plain html",
         [](QMimeData& m) {
             // Html wins over the picture inside an office object too, in line with the order used
             // without one.
             m.setData(OFFICE, "x");
             m.setHtml(QStringLiteral("<b>slide</b>"));
             m.setImageData(red());
         },
         ContentKind::PowerPointObject, OfficePart::Html},
        {"office object with nothing readable falls through to text",
         [](QMimeData& m) {
             // With no svg, html or picture beside it, the office format gives no result of its
             // own, so the text is taken and part stays None.
             m.setData(OFFICE, "x");
             m.setText(QStringLiteral("words"));
         },
         ContentKind::Text},
        {"a format named like an office program counts",
         [](QMimeData& m) {
             // The bare format name, without the Windows mime wrapper, is enough to mark an office
             // object.
             m.setData(QStringLiteral("PowerPoint Shapes"), "x");
             m.setImageData(red());
         },
         ContentKind::PowerPointObject, OfficePart::Image},
        {"other svg format names", [](QMimeData& m) { m.setData(QStringLiteral("image/svg+xml;charset=utf-8"), SVG); },
         ContentKind::Svg},
        {"empty svg bytes are skipped",
         [](QMimeData& m) {
             // The format is set but holds no bytes, so testing for its presence alone would pick
             // Svg here and leave nothing to paste.
             m.setData(QStringLiteral("image/svg+xml"), QByteArray());
             m.setImageData(red());
         },
         ContentKind::Image},
        {"html embedding svg", [](QMimeData& m) { m.setHtml(QStringLiteral("<div><svg></svg></div>")); },
         ContentKind::Svg},
        {"html beats picture",
         [](QMimeData& m) {
             // The img tag does not turn the html into a picture: the kind stays Html although a
             // real picture is on offer.
             m.setHtml(QStringLiteral("<img src=\"x\">"));
             m.setImageData(red());
         },
         ContentKind::Html},
        {"png bytes alone", [](QMimeData& m) { m.setData(QStringLiteral("image/png"), png_of(red())); },
         ContentKind::Image},
        {"undecodable png bytes fall through to text",
         [](QMimeData& m) {
             // A png format alone does not settle the kind. The bytes have to decode, otherwise
             // the search goes on to the text.
             m.setData(QStringLiteral("image/png"), "not a picture");
             m.setText(QStringLiteral("t"));
         },
         ContentKind::Text},
        {"picture beats files",
         [](QMimeData& m) {
             m.setImageData(red());
             m.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});
         },
         ContentKind::Image},
        {"local files beat text",
         [](QMimeData& m) {
             // The text repeats the path, yet the result must be the path list and not Text.
             m.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf"))});
             m.setText(QStringLiteral("/tmp/a.pdf"));
         },
         ContentKind::FilePaths},
        {"only remote addresses is nothing",
         [](QMimeData& m) { m.setUrls({QUrl(QStringLiteral("https://example.org/a.png"))}); }, std::nullopt},
        {"text holding svg", [](QMimeData& m) { m.setText(QStringLiteral("a <svg></svg> b")); }, ContentKind::Svg},
        {"plain text", [](QMimeData& m) { m.setText(QStringLiteral("hello")); }, ContentKind::Text},
        {"nothing", [](QMimeData&) {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // A new object for each row keeps the flavours of one row from leaking into the next.
        QMimeData mime;
        c.fill(mime);
        const std::optional<ClipboardContent> got = classify(mime);
        // This has to stop the test on a mismatch, because the lines below dereference both
        // optionals. The later checks only record a failure, so the remaining rows still run.
        ASSERT_EQ(got.has_value(), c.kind.has_value()) << c.name;
        if (!got)
            continue;
        EXPECT_EQ(got->kind, *c.kind) << c.name;
        EXPECT_EQ(got->part, c.part) << c.name;
        // A correct kind with a null image would pass the checks above, so the decoded picture is
        // checked separately.
        if (got->kind == ContentKind::Image || got->part == OfficePart::Image) {
            EXPECT_FALSE(got->image.isNull()) << c.name;
        }
    }
}

// With two svg elements the cut keeps what lies between them, here the i element, and drops only
// the paragraphs outside. Stopping at the first closing tag would lose the second drawing.
TEST(ClipboardReader, EmbeddedSvgIsCutFromFirstOpenToLastClose)
{
    QMimeData mime;
    mime.setHtml(QStringLiteral("<p>a</p><svg id=\"1\"><g/></svg><i>mid</i><svg id=\"2\"></svg><p>z</p>"));
    const auto got = classify(mime);
    ASSERT_TRUE(got);
    EXPECT_EQ(QString::fromUtf8(got->svg), QStringLiteral("<svg id=\"1\"><g/></svg><i>mid</i><svg id=\"2\"></svg>"));
}

// The paths are given as b before a, so a sorted result would fail; the remote address between
// them must vanish without leaving a gap.
TEST(ClipboardReader, FilePathsKeepClipboardOrderAndDropRemoteOnes)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/cases/b.pdf")), QUrl(QStringLiteral("https://x.org/y")),
                  QUrl::fromLocalFile(QStringLiteral("/cases/a.jpg"))});
    const auto got = classify(mime);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->paths, (QStringList{QStringLiteral("/cases/b.pdf"), QStringLiteral("/cases/a.jpg")}));
}

TEST(ClipboardReader, HtmlPictureOnlyFromAnEmbeddedPicture)
{
    // Side 5 differs from the default 3, so the size check shows that this very picture came back.
    const QImage picture = red(5);
    const QString data = QString::fromLatin1(png_of(picture).toBase64());
    const HtmlPicture embedded = html_picture(
        QStringLiteral("<p><img alt=\"x\" src=\"data:image/png;base64,%1\"></p>").arg(data));
    ASSERT_FALSE(embedded.image.isNull());
    EXPECT_EQ(embedded.image.size(), QSize(5, 5));
    // PNG is lossless, so the centre pixel must be exactly red and not merely close to it.
    EXPECT_EQ(QColor(embedded.image.pixel(2, 2)), QColor(Qt::red));

    // Neither a local file, a remote address, broken base64 nor a first src
    // that is not a picture yields anything.
    for (const QString& html : {QStringLiteral("<img src=\"file:///cases/exhibit%201.png\">"),
                                QStringLiteral("<img src=\"https://x.org/a.png\">"),
                                QStringLiteral("<img src=\"data:image/png;base64,@@@@\">"),
                                QStringLiteral("<img src=\"data:image/png;base64,aGVsbG8=\">"), QString()}) {
        // The last entry is a null string, which must give an empty result like the others.
        const HtmlPicture none = html_picture(html);
        EXPECT_TRUE(none.image.isNull()) << html.toStdString();
    }
}
