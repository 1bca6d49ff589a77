// What an ordinary copy and each special copy put on the clipboard, read
// back through the system clipboard of the offscreen platform.
#include "image_tools_fixture.h"

#include "core/clipboard/clipboard_manager.h"
#include "core/clipboard/clipboard_platform_services.h"
#include "core/clipboard/mime_controller.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/image_tools/text_box_item.h"

#include <QGuiApplication>
#include <QMimeData>

namespace {

// Stands in for the canvas's renderer: a grey picture of the area asked
// for (or of the items' painted union).
QImage grey_picture(const QList<QGraphicsItem*>& items, const QRectF& area)
{
    QRectF cover = area;
    if (cover.isEmpty())
        for (QGraphicsItem* item : items)
            cover = cover.united(item->sceneBoundingRect());
    QImage image(std::max(1, int(cover.width())), std::max(1, int(cover.height())), QImage::Format_ARGB32);
    image.fill(Qt::gray);
    return image;
}

} // namespace

class ClipboardManagerTest : public ImageToolsFixture
{
protected:
    void SetUp() override
    {
        ImageToolsFixture::SetUp();
        provider = get_platform_clipboard(QGuiApplication::clipboard());
        QGuiApplication::clipboard()->clear();
    }
    CanvasObjectItem* rect_at(QPointF at, QSizeF size)
    {
        auto* r = make_canvas_item<SelectableRectItem>(QRectF(QPointF(0, 0), size), options("Rectangle"));
        scene.addItem(r);
        r->setPos(at);
        return r;
    }
    const QMimeData* now() const { return QGuiApplication::clipboard()->mimeData(); }
    std::unique_ptr<BaseClipboardProvider> provider;
};

TEST_F(ClipboardManagerTest, OrdinaryCopyOfTextAndHighlightWritesNativeHtmlAndText)
{
    auto* box = make_canvas_item<TextBoxItem>(QRectF(0, 0, 200, 50), options("Text Box"), nullptr,
                                              QStringLiteral("Exhibit 4"));
    auto* mark = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 120, 30), options("Highlight Box"));
    scene.addItem(box);
    scene.addItem(mark);
    ClipboardManager(*provider).copy_items({box, mark}, QRectF(0, 0, 1920, 1080), nullptr, grey_picture);
    ASSERT_NE(now(), nullptr);
    EXPECT_EQ(MimeController::decode_objects(now()).size(), 2);
    EXPECT_TRUE(now()->hasHtml());
    EXPECT_TRUE(now()->html().contains(QStringLiteral("width:1920px;height:1080px;")));
    EXPECT_TRUE(now()->html().contains(QStringLiteral("Exhibit 4")));
    EXPECT_EQ(now()->text(), QStringLiteral("Exhibit 4"));
    EXPECT_FALSE(now()->hasFormat(QStringLiteral("image/svg+xml")));
    EXPECT_FALSE(now()->hasFormat(QStringLiteral("image/png")));
    EXPECT_FALSE(now()->hasImage());

    const auto content = ClipboardManager(*provider).get_clipboard_content();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->kind, clipboard_content::ContentKind::NativeObjects);
}

// An empty native flavour does not hide the other flavours.
TEST_F(ClipboardManagerTest, EmptyNativeFlavourFallsBackToForeignContent)
{
    auto mime = MimeController::encode_objects({});
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    mime->setImageData(red);
    provider->set_mime_data(std::move(mime));
    const auto content = ClipboardManager(*provider).get_clipboard_content();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->kind, clipboard_content::ContentKind::Image);
}

TEST_F(ClipboardManagerTest, SelectionCopyIsLaidOutFromItsOwnCorner)
{
    CanvasObjectItem* a = rect_at({100, 100}, {50, 50});
    CanvasObjectItem* b = rect_at({300, 200}, {50, 50});
    ASSERT_TRUE(ClipboardManager(*provider).special_copy(SpecialCopy::PowerPoint, {a, b}, QRectF(0, 0, 1920, 1080),
                                                         nullptr, grey_picture, false));
    const QString html = now()->html();
    EXPECT_TRUE(html.contains(QStringLiteral("width:250px;height:150px;"))) << html.left(300).toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("left:0.0px;top:0.0px;width:50.0px;height:50.0px;")));
    EXPECT_TRUE(html.contains(QStringLiteral("left:200.0px;top:100.0px;width:50.0px;height:50.0px;")));
    EXPECT_FALSE(MimeController::has_custom_data(now())) << "a special copy never writes the native flavour";
    EXPECT_EQ(QImage::fromData(now()->data(QStringLiteral("image/png"))).size(), QSize(250, 150));
}

TEST_F(ClipboardManagerTest, WholeSlideCopyMapsMarkupOntoTheSlideButKeepsThePagesPixels)
{
    CanvasObjectItem* a = rect_at({960, 540}, {300, 150});
    ASSERT_TRUE(ClipboardManager(*provider).special_copy(SpecialCopy::PowerPoint, {a}, QRectF(0, 0, 1920, 1080),
                                                         nullptr, grey_picture, true));
    const QString html = now()->html();
    EXPECT_TRUE(html.contains(QStringLiteral("width:1280px;height:720px;")));
    EXPECT_TRUE(html.contains(QStringLiteral("left:640.0px;top:360.0px;width:200.0px;height:100.0px;")))
        << html.left(400).toStdString();
    EXPECT_EQ(QImage::fromData(now()->data(QStringLiteral("image/png"))).size(), QSize(1920, 1080));
}

TEST_F(ClipboardManagerTest, NothingToCopyLeavesTheClipboardAlone)
{
    auto marker = std::make_unique<QMimeData>();
    marker->setText(QStringLiteral("kept"));
    provider->set_mime_data(std::move(marker));
    for (SpecialCopy kind :
         {SpecialCopy::PowerPoint, SpecialCopy::PhotoshopLayers, SpecialCopy::Gimp, SpecialCopy::Illustrator}) {
        EXPECT_FALSE(
            ClipboardManager(*provider).special_copy(kind, {}, QRectF(0, 0, 1920, 1080), nullptr, grey_picture, true));
        EXPECT_EQ(now()->text(), QStringLiteral("kept"));
    }
    EXPECT_FALSE(special_copy_from_string(QStringLiteral("word")));
    EXPECT_EQ(special_copy_from_string(QStringLiteral("gimp")), SpecialCopy::Gimp);
}
