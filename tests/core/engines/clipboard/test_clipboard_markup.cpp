/*
 * Checks the text and clipboard data built for other programs: first the guards that filter
 * colours, numbers and SVG, then the HTML and SVG builders, and last the QMimeData objects that
 * carry them. Export records go in, from test_payload or built by hand, and the tests look for
 * exact pieces of markup in the result. For the single-page writers they parse the SVG back and
 * decode its embedded picture, so the output must be readable and not only look right.
 */
#include "core/engines/clipboard/clipboard_sanitize.h"
#include "core/engines/clipboard/office_copies.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <functional>

#include <gtest/gtest.h>

using namespace clipboard_sanitize;
using namespace office_copies;
using clipboard_export::Blend;
using clipboard_export::ExportKind;
using clipboard_export::ExportRecord;

TEST(ClipboardGuards, SafeColourKeepsOnlyHexAndNames)
{
    // A refused value becomes yellow as a whole; no part of it is kept, not even the leading red.
    // The last row matters because $ in a regular expression also matches before a final line
    // break, so a pattern ended that way would let it pass.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("#ffee00"), QStringLiteral("#ffee00")},
        {QStringLiteral("red"), QStringLiteral("red")},
        {QStringLiteral("#ff"), QStringLiteral("yellow")},
        {QStringLiteral("rgb(1,2,3)"), QStringLiteral("yellow")},
        {QStringLiteral("red;background:url(x)"), QStringLiteral("yellow")},
        {QStringLiteral("red\"/><script>"), QStringLiteral("yellow")},
        {QStringLiteral("#ffee00\n"), QStringLiteral("yellow")},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(safe_color(in), out) << in.toStdString();
}

TEST(ClipboardGuards, NumTakesNumbersOnly)
{
    // The second argument is the fallback. "12px" gives 7 and not 12, so a number followed by
    // other text is not read in part, and NaN falls back too although it is a double.
    EXPECT_DOUBLE_EQ(num(QStringLiteral("12")), 12.0);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("12px"), 7), 7.0);
    EXPECT_DOUBLE_EQ(num(QVariant(), 3), 3.0);
    EXPECT_DOUBLE_EQ(num(std::numeric_limits<double>::quiet_NaN(), 1), 1.0);
    // Whole numbers keep one decimal, the form that the markup expected further down shows as
    // 20.0px.
    EXPECT_EQ(number_text(100), QStringLiteral("100.0"));
    EXPECT_EQ(number_text(12.5), QStringLiteral("12.5"));
}

TEST(ClipboardGuards, SanitizeSvgRemovesScriptAndLeavesTheRest)
{
    // The sample mixes letter cases, both quote styles, a space before the closing bracket and one
    // before the colon, and a script body over several lines. The script element goes with its
    // content, the event attributes go with the space before them, and of the link only the scheme
    // is cut, which leaves go().
    const QString svg = QStringLiteral("<svg onload='alert(1)'><SCRIPT type=\"x\">\nbad()\n</Script >"
                                       "<a href=\"JavaScript :go()\"><rect width=\"3\" onclick=\"x()\"/></a></svg>");
    EXPECT_EQ(sanitize_svg(svg), QStringLiteral("<svg><a href=\"go()\"><rect width=\"3\"/></a></svg>"));
    EXPECT_EQ(sanitize_svg(QString()), QString());
    const QString clean = QStringLiteral("<svg><rect x=\"1\" style=\"fill:red\"/></svg>");
    EXPECT_EQ(sanitize_svg(clean), clean);
}

namespace {

ExportRecord highlight(QRectF at, QString colour, bool on_top, Blend blend)
{
    ExportRecord r;
    r.kind = ExportKind::Highlight;
    r.geometry = at;
    r.color = std::move(colour);
    r.on_top = on_top;
    r.blend = blend;
    return r;
}

} // namespace

// Over a transparent page the highlight goes first at full strength; over an
// opaque one last, half strength, multiplied.
TEST(OfficeCopies, PowerPointHtmlOrdersHighlightsAroundTheirPage)
{
    const QString behind = CopyToPowerPointService::build_html(test_payload(QStringLiteral("highlight_behind")),
                                                               TEST_PAYLOAD_WIDTH, TEST_PAYLOAD_HEIGHT);
    EXPECT_TRUE(behind.startsWith(QStringLiteral("<!DOCTYPE html><html><body style=\"margin:0;padding:0;width:200px;"
                                                 "height:260px;position:relative;\"><div style=\"position:absolute;"
                                                 "left:20.0px;top:30.0px;width:120.0px;height:20.0px;\">")));
    EXPECT_TRUE(behind.contains(QStringLiteral("fill:#ffee00;stroke:none;fill-opacity:1;")));
    EXPECT_FALSE(behind.contains(QStringLiteral("multiply")));

    const QString multiply = CopyToPowerPointService::build_html(test_payload(QStringLiteral("highlight_multiply")),
                                                                 TEST_PAYLOAD_WIDTH, TEST_PAYLOAD_HEIGHT);
    const qsizetype page = multiply.indexOf(QStringLiteral("left:0.0px;top:0.0px;width:200.0px;height:260.0px;"));
    const qsizetype mark = multiply.indexOf(
        QStringLiteral("left:20.0px;top:30.0px;width:120.0px;height:20.0px;mix-blend-mode:multiply;"));
    // indexOf returns -1 for missing text, and -1 would count as coming first, so both finds are
    // asserted before the order is compared.
    ASSERT_GE(page, 0);
    ASSERT_GE(mark, 0);
    EXPECT_LT(page, mark) << "the page first, the highlight on top";
    EXPECT_TRUE(multiply.contains(QStringLiteral("fill-opacity:0.5;")));
    EXPECT_TRUE(multiply.endsWith(QStringLiteral("</div></body></html>")));
}

TEST(OfficeCopies, HostileRecordValuesCannotInjectMarkup)
{
    // In a style attribute the semicolon would start a new declaration, the quote would end the
    // attribute and the bracket would close the tag. The other two records cover an eight-digit
    // colour and a ready-made SVG.
    ExportRecord bad = highlight({5, 5, 10, 10}, QStringLiteral("red;\"><script>x()</script>"), false, Blend::Normal);
    ExportRecord eight = highlight({0, 0, 4, 4}, QString(), true, Blend::Normal);
    eight.brush_color = QStringLiteral("#80ff0000");
    ExportRecord svg;
    svg.kind = ExportKind::Svg;
    svg.geometry = {1, 2, 3, 4};
    svg.svg_data = QStringLiteral("<svg onload=\"steal()\"><script>evil()</script></svg>");
    const Records records{bad, eight, svg};
    // The same records go through five builders, so a guard left out of one of them shows up here.
    for (const QString& text : {CopyToPowerPointService::build_html(records, 50, 50),
                                CopyToPowerPointService::build_combined_svg(records, 50, 50),
                                CopyToPhotoshopLayersService::generate_layered_svg(records, 50, 50),
                                CopyToPhotoshopLayersService::generate_layered_html(records, 50, 50),
                                CopyToPhotoshopLayersService::generate_illustrator_svg(records, 50, 50)}) {
        EXPECT_FALSE(text.contains(QStringLiteral("script"), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("onload"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("red;"))) << text.toStdString();
    }
    const QString html = CopyToPowerPointService::build_html(records, 50, 50);
    // Qt writes eight digits as #AARRGGBB, so the pair to drop is the first one: #80ff0000 becomes
    // #ff0000.
    EXPECT_TRUE(html.contains(QStringLiteral("fill:#ff0000;stroke:none;fill-opacity:0.5;")))
        << "an eight-digit fill loses its alpha pair";
    // SVG fragments go into the HTML only, not into the combined SVG.
    EXPECT_TRUE(html.contains(QStringLiteral("<svg></svg>")));
    EXPECT_FALSE(CopyToPowerPointService::build_combined_svg(records, 50, 50).contains(QStringLiteral("<svg></svg>")));
}

TEST(OfficeCopies, LayersNumberEveryRecordAndPathsLeaveEmptyGroups)
{
    ExportRecord path;
    path.kind = ExportKind::Other;
    path.element_name = QStringLiteral("Path");
    path.geometry = {0, 0, 5, 5};
    const Records records{test_payload(QStringLiteral("highlight_multiply")).at(0), path,
                          highlight({1, 1, 2, 2}, QStringLiteral("#00ff00"), true, Blend::Multiply)};
    // Layer numbers are record indices. The path leaves an empty layer_1 group, so the highlight
    // stays layer_2 and does not move up.
    const QString svg = CopyToPhotoshopLayersService::generate_layered_svg(records, 200, 260);
    EXPECT_TRUE(svg.contains(QStringLiteral("<g id=\"layer_0\"><image ")));
    EXPECT_TRUE(svg.contains(QStringLiteral("<g id=\"layer_1\"></g>")));
    EXPECT_TRUE(svg.contains(QStringLiteral("<g id=\"layer_2\"><rect x=\"1.0\" y=\"1.0\" width=\"2.0\" height=\"2.0\" "
                                            "style=\"fill:#00ff00;stroke:none;fill-opacity:1;mix-blend-mode:multiply;"
                                            "\"/></g>")));
    EXPECT_TRUE(svg.startsWith(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                              "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"200\" "
                                              "height=\"260\" viewBox=\"0 0 200 260\" preserveAspectRatio=\"none\">")));
    // The HTML drops the path's element but keeps the numbering, so z-index goes from 0 to 2. The
    // highlight has opacity 0.5 here and fill-opacity 1 in the SVG above.
    const QString html = CopyToPhotoshopLayersService::generate_layered_html(records, 200, 260);
    EXPECT_TRUE(html.contains(QStringLiteral("z-index:0;")));
    EXPECT_FALSE(html.contains(QStringLiteral("z-index:1;"))) << "a path gives no layer element";
    EXPECT_TRUE(
        html.contains(QStringLiteral("z-index:2; background-color:#00ff00; opacity:0.5; mix-blend-mode:multiply;")));
    // SVG paints in document order, so the group with the rectangles has to follow the one with
    // the picture for the marks to lie on top.
    const QString art = CopyToPhotoshopLayersService::generate_illustrator_svg(records, 200, 260);
    EXPECT_LT(art.indexOf(QStringLiteral("<g id=\"artwork\"><image")),
              art.indexOf(QStringLiteral("<g id=\"vectors\"><rect")));
}

TEST(OfficeCopies, RichTextFragmentMovesTheBodyStyle)
{
    // Only the body's own style is taken out and trimmed; the head's stylesheet is dropped and the
    // span's style stays where it is. The line break after the opening tag is trimmed from the
    // inner part.
    const auto [style, inner] = rich_text_fragment(
        QStringLiteral("<html><head><style>p{}</style></head><body style=\" font-family:'Sans'; font-size:9pt;\">\n"
                       "<p>Hi <span style=\"background:#ff0\">there</span></p></body></html>"));
    EXPECT_EQ(style, QStringLiteral("font-family:'Sans'; font-size:9pt;"));
    EXPECT_EQ(inner, QStringLiteral("<p>Hi <span style=\"background:#ff0\">there</span></p>"));
    EXPECT_EQ(rich_text_fragment(QStringLiteral("<p>no body</p>")), (std::pair<QString, QString>{}));
    // A body that is never closed counts as no body, and both halves of the pair come back empty.
    EXPECT_EQ(rich_text_fragment(QStringLiteral("<body>open")), (std::pair<QString, QString>{}));
}

TEST(OfficeCopies, MergedPictureFlavoursAndNoneForANullPicture)
{
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    const auto mime = CopyToPhotoshopImageService::build_mime(picture);
    EXPECT_TRUE(mime->hasImage());
    EXPECT_EQ(QImage::fromData(mime->data(QStringLiteral("image/png"))).size(), QSize(4, 3));
    // A null picture still gives an object, one without formats, so the result can be
    // dereferenced.
    EXPECT_TRUE(CopyToPhotoshopImageService::build_mime(QImage())->formats().isEmpty());
}

namespace {

// Holds what the tests need to know about an SVG after parsing. image_size stays invalid when no
// picture could be decoded, and image_after_rects starts true so that an SVG without a picture
// passes.
struct ParsedSvg
{
    QString width, height, aspect;
    QList<QRectF> rects;
    QSize image_size;
    bool image_after_rects = true;
};

ParsedSvg parse_svg(const QByteArray& bytes)
{
    ParsedSvg out;
    QXmlStreamReader xml(bytes);
    bool seen_image = false;
    // atEnd also becomes true on malformed XML, so the loop ends either way and the error is
    // checked after it.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == u"svg" && out.width.isEmpty()) {
            out.width = a.value(QLatin1String("width")).toString();
            out.height = a.value(QLatin1String("height")).toString();
            out.aspect = a.value(QLatin1String("preserveAspectRatio")).toString();
            continue;
        }
        if (xml.name() == u"rect") {
            // Turns false for good once a rect follows an image; with the picture last, it is
            // drawn over the boxes.
            out.image_after_rects = out.image_after_rects && !seen_image;
            out.rects.append(QRectF(a.value(QLatin1String("x")).toDouble(), a.value(QLatin1String("y")).toDouble(),
                                    a.value(QLatin1String("width")).toDouble(),
                                    a.value(QLatin1String("height")).toDouble()));
        } else if (xml.name() == u"image") {
            seen_image = true;
            // The attribute is looked up by the xlink namespace and not by its prefix, so the SVG
            // has to declare that namespace properly.
            const QString href =
                a.value(QStringLiteral("http://www.w3.org/1999/xlink"), QLatin1String("href")).toString();
            const QString prefix = QStringLiteral("data:image/png;base64,");
            if (href.startsWith(prefix))
                out.image_size = QImage::fromData(QByteArray::fromBase64(href.mid(prefix.size()).toLatin1())).size();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

QImage transparent_page(int w, int h)
{
    QImage page(w, h, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so the fill is what makes it transparent.
    page.fill(Qt::transparent);
    return page;
}

QString png_base64(const QImage& picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

} // namespace

TEST(PowerPointSinglePage, WritersGiveTheirFlavoursAndAReadableSvg)
{
    const QString boxes_svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"20\">"
                                             "<rect x=\"1\" y=\"2\" width=\"3\" height=\"4\"/></svg>");
    // Describes one writer call and what it must yield. make runs inside the loop, so its lambdas
    // may refer to boxes_svg, which lives until the test ends. An invalid QSize means that the
    // picture must be absent, not that it is left unchecked.
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<QMimeData>()> make;
        QStringList formats;
        QSize image_data_size; // invalid: no Qt image data expected
        QString svg_width, svg_height, aspect;
        QList<QRectF> rects;
        QSize svg_image_size; // invalid: no picture in the SVG
    };
    const QList<Case> cases{
        {"image and given svg",
         [&] {
             return CopyToPowerPointService::copy_image_and_svg_to_clipboard(png_base64(transparent_page(30, 20)),
                                                                             boxes_svg);
         },
         {QStringLiteral("text/html"), QStringLiteral("image/svg+xml"), QStringLiteral("application/x-qt-image")},
         QSize(30, 20),
         QStringLiteral("30"),
         QStringLiteral("20"),
         QString(),
         {QRectF(1, 2, 3, 4)},
         QSize()},
        {"not base64 gives no picture",
         [&] { return CopyToPowerPointService::copy_image_and_svg_to_clipboard(QStringLiteral("\"><x"), boxes_svg); },
         {QStringLiteral("text/html"), QStringLiteral("image/svg+xml")},
         QSize(),
         QStringLiteral("30"),
         QStringLiteral("20"),
         QString(),
         {QRectF(1, 2, 3, 4)},
         QSize()},
        {"transparent page with boxes moved by the offset",
         [] {
             // The offset is taken from both coordinates: 110 - 100 = 10 and 205 - 200 = 5. The
             // box at 100, 200 lands on the origin.
             return CopyToPowerPointService::copy_transparent_image_and_shapes_to_clipboard(
                 transparent_page(40, 25), {QRectF(110, 205, 10, 5), QRectF(100, 200, 40, 2)}, QPointF(100, 200));
         },
         {QStringLiteral("application/x-qt-image"), QStringLiteral("image/png"), QStringLiteral("image/svg+xml"),
          QStringLiteral("text/html")},
         QSize(40, 25),
         QStringLiteral("40"),
         QStringLiteral("25"),
         QStringLiteral("none"),
         {QRectF(10, 5, 10, 5), QRectF(0, 0, 40, 2)},
         QSize(40, 25)},
        {"boxes svg without offset",
         [] {
             // The function called here yields only SVG text, so it is wrapped in a QMimeData to
             // run through the same checks; with no HTML set, the last block of the loop is
             // skipped.
             auto mime = std::make_unique<QMimeData>();
             mime->setData(QStringLiteral("image/svg+xml"),
                           CopyToPowerPointService::generate_svg_with_boxes(8, 6, {QRectF(1.5, 2, 3, 1)},
                                                                            png_base64(transparent_page(8, 6)))
                               .toUtf8());
             return mime;
         },
         {QStringLiteral("image/svg+xml")},
         QSize(),
         QStringLiteral("8"),
         QStringLiteral("6"),
         QStringLiteral("none"),
         {QRectF(1.5, 2, 3, 1)},
         QSize(8, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mime = c.make();
        for (const QString& format : c.formats)
            EXPECT_TRUE(mime->hasFormat(format)) << format.toStdString();
        // hasImage reports Qt's own image format, so an image/svg+xml entry alone does not make it
        // true.
        EXPECT_EQ(mime->hasImage(), c.image_data_size.isValid());
        if (c.image_data_size.isValid()) {
            EXPECT_EQ(qvariant_cast<QImage>(mime->imageData()).size(), c.image_data_size);
        }
        const ParsedSvg svg = parse_svg(mime->data(QStringLiteral("image/svg+xml")));
        EXPECT_EQ(svg.width, c.svg_width);
        EXPECT_EQ(svg.height, c.svg_height);
        EXPECT_EQ(svg.aspect, c.aspect);
        EXPECT_EQ(svg.rects, c.rects);
        EXPECT_EQ(svg.image_size, c.svg_image_size);
        EXPECT_TRUE(svg.image_after_rects);
        if (mime->hasHtml()) {
            const QString html = mime->html();
            EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html><html><body")));
            // The HTML must carry the same SVG as the separate flavour, unescaped, and the row
            // with the broken base64 must not let its text through.
            EXPECT_TRUE(html.contains(QString::fromUtf8(mime->data(QStringLiteral("image/svg+xml")))));
            EXPECT_FALSE(html.contains(QStringLiteral("\"><x")));
        }
    }
}

TEST(PowerPointSinglePage, TransparentWriterGivesNothingForANullPicture)
{
    // The box is valid here, so the null picture alone decides that no flavour is set.
    EXPECT_TRUE(CopyToPowerPointService::copy_transparent_image_and_shapes_to_clipboard(QImage(), {QRectF(0, 0, 1, 1)})
                    ->formats()
                    .isEmpty());
}
