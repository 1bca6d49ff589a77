// What an ordinary copy and each special copy put on the clipboard, read
// back through the system clipboard of the offscreen platform.
#include "image_tools_fixture.h"

#include "core/clipboard/clipboard_manager.h"
#include "core/diagnostics/logger.h"
#include "core/clipboard/clipboard_platform_services.h"
#include "core/clipboard/mime_controller.h"
#include "core/clipboard/scene_serializer.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/services/canvas/canvas_object_factory.h"
#include "canvas_test_items.h"

#include <QByteArrayList>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

namespace {

// A reader object: a box that shows a document, as a transcript does.
class ReaderBox : public BoxItem
{
public:
    using BoxItem::BoxItem;
    // A value here, rather than an empty optional, is what marks the box as showing a document.
    // The transcript test looks for this question in the exported record's text.
    std::optional<QString> reader_html() override { return QStringLiteral("<p>Q. Where were you?</p>"); }
};

// Stands in for the canvas's renderer: a grey picture of the area asked
// for (or of the items' painted union).
QImage grey_picture(const QList<QGraphicsItem*>& items, const QRectF& area)
{
    // An empty area is replaced by the union of the items' scene rectangles. The picture gets one
    // pixel per scene unit, so a test can tell from its size which area was asked for.
    QRectF cover = area;
    if (cover.isEmpty())
        for (QGraphicsItem* item : items)
            cover = cover.united(item->sceneBoundingRect());
    // Sizes are cut to whole pixels and kept at 1 or more, because a QImage with a zero side is a
    // null image and could not be encoded as PNG.
    QImage image(std::max(1, int(cover.width())), std::max(1, int(cover.height())), QImage::Format_ARGB32);
    image.fill(Qt::gray);
    return image;
}

// A placed picture: its source pixels, and the file they came from.
class PictureBox : public BoxItem
{
public:
    // The box is 80 by 60 whatever the source measures. The test that reads the file back uses a
    // 64 by 48 source, so a result taken from the item's size instead of its source would show.
    PictureBox(CanvasItemOptions options, QImage source, QString path)
        : BoxItem(std::move(options), QRectF(0, 0, 80, 60)), m_source(std::move(source)), m_path(std::move(path))
    {
    }
    QImage original_picture() const override { return m_source; }
    // May be empty, which stands for a picture that came from no file.
    QString file_path() const override { return m_path; }

private:
    QImage m_source;
    QString m_path;
};

} // namespace

// Each check builds a fresh ClipboardManager on the shared provider, so whatever a later manager
// reads can only have come through the clipboard. Items added to the scene belong to it, and the
// tests delete one by hand only after taking it out again.
class ClipboardManagerTest : public ImageToolsFixture
{
protected:
    void SetUp() override
    {
        ImageToolsFixture::SetUp();
        provider = get_platform_clipboard(QGuiApplication::clipboard());
        // The system clipboard outlives a single test, so it is emptied here; otherwise content
        // left by an earlier test could satisfy or break the checks of the next.
        QGuiApplication::clipboard()->clear();
    }
    // The rectangle starts at the item's own origin and is moved by setPos, so its scene rectangle
    // is the given point and size: {300, 200} with {50, 50} covers x 300 to 350 and y 200 to 250.
    CanvasObjectItem* rect_at(QPointF at, QSizeF size)
    {
        auto* r = make_canvas_item<SelectableRectItem>(QRectF(QPointF(0, 0), size), options("Rectangle"));
        scene.addItem(r);
        r->setPos(at);
        return r;
    }
    // The clipboard owns the returned data and replaces it on the next write, so the tests call
    // this again after each copy instead of keeping the pointer.
    const QMimeData* now() const { return QGuiApplication::clipboard()->mimeData(); }
    std::unique_ptr<BaseClipboardProvider> provider;
};

TEST_F(ClipboardManagerTest, OrdinaryCopyOfTextAndHighlightWritesNativeHtmlAndText)
{
    auto* box = make_canvas_item<TextBoxItem>(QRectF(0, 0, 200, 50), options("Text Box"), nullptr,
                                              QStringLiteral("Exhibit 4"));
    // The highlight has no text. It shows that an item without words still counts as a native
    // object but adds nothing to the plain text.
    auto* mark = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 120, 30), options("Highlight Box"));
    scene.addItem(box);
    scene.addItem(mark);
    ClipboardManager(*provider).copy_items({box, mark}, QRectF(0, 0, 1920, 1080), nullptr, grey_picture);
    ASSERT_NE(now(), nullptr);
    EXPECT_EQ(MimeController::decode_objects(now()).size(), 2);
    EXPECT_TRUE(now()->hasHtml());
    // An ordinary copy's markup takes the size of the whole page rectangle, not that of the two
    // small items. A special copy of a selection is sized by the items instead.
    EXPECT_TRUE(now()->html().contains(QStringLiteral("width:1920px;height:1080px;")));
    EXPECT_TRUE(now()->html().contains(QStringLiteral("Exhibit 4")));
    EXPECT_EQ(now()->text(), QStringLiteral("Exhibit 4"));
    // A renderer was passed, yet no picture flavour may appear: both items have records of their
    // own, so no picture is needed to stand in for them.
    EXPECT_FALSE(now()->hasFormat(QStringLiteral("image/svg+xml")));
    EXPECT_FALSE(now()->hasFormat(QStringLiteral("image/png")));
    EXPECT_FALSE(now()->hasImage());

    const auto content = ClipboardManager(*provider).get_clipboard_content();
    ASSERT_TRUE(content);
    // HTML and plain text are on the clipboard as well; the native records win over them when the
    // content is read.
    EXPECT_EQ(content->kind, clipboard_content::ContentKind::NativeObjects);
}

// An empty native flavour does not hide the other flavours.
TEST_F(ClipboardManagerTest, EmptyNativeFlavourFallsBackToForeignContent)
{
    // The native flavour is written with a list of no objects, next to a real picture. Reading has
    // to look at the decoded list, since the mere presence of the flavour says nothing about its
    // content.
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
    // The two boxes cover (100, 100) to (350, 250) together. That makes the layout 250 by 150,
    // with its corner at (100, 100).
    CanvasObjectItem* a = rect_at({100, 100}, {50, 50});
    CanvasObjectItem* b = rect_at({300, 200}, {50, 50});
    // The last argument is false for a selection copy. The page rectangle is still passed, but it
    // must not shape the result.
    ASSERT_TRUE(ClipboardManager(*provider).special_copy(SpecialCopy::PowerPoint, {a, b}, QRectF(0, 0, 1920, 1080),
                                                         nullptr, grey_picture, false));
    const QString html = now()->html();
    EXPECT_TRUE(html.contains(QStringLiteral("width:250px;height:150px;"))) << html.left(300).toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("left:0.0px;top:0.0px;width:50.0px;height:50.0px;")));
    // The second box is placed relative to the shared corner: 300 - 100 = 200 across and 200 - 100
    // = 100 down.
    EXPECT_TRUE(html.contains(QStringLiteral("left:200.0px;top:100.0px;width:50.0px;height:50.0px;")));
    EXPECT_FALSE(MimeController::has_custom_data(now())) << "a special copy never writes the native flavour";
    // The grey picture is as large as the area asked for, so this size shows that the renderer was
    // given the union of the boxes and not the page.
    EXPECT_EQ(QImage::fromData(now()->data(QStringLiteral("image/png"))).size(), QSize(250, 150));
}

TEST_F(ClipboardManagerTest, WholeSlideCopyMapsMarkupOntoTheSlideButKeepsThePagesPixels)
{
    // The page is 1920 wide and the slide 1280, a scale of 2/3. So 960 becomes 640, 540 becomes
    // 360, and the 300 by 150 box becomes 200 by 100.
    CanvasObjectItem* a = rect_at({960, 540}, {300, 150});
    ASSERT_TRUE(ClipboardManager(*provider).special_copy(SpecialCopy::PowerPoint, {a}, QRectF(0, 0, 1920, 1080),
                                                         nullptr, grey_picture, true));
    const QString html = now()->html();
    EXPECT_TRUE(html.contains(QStringLiteral("width:1280px;height:720px;")));
    EXPECT_TRUE(html.contains(QStringLiteral("left:640.0px;top:360.0px;width:200.0px;height:100.0px;")))
        << html.left(400).toStdString();
    // Only the markup is scaled. The picture is rendered over the full page rectangle at one pixel
    // per unit, so no detail is lost to the slide's size.
    EXPECT_EQ(QImage::fromData(now()->data(QStringLiteral("image/png"))).size(), QSize(1920, 1080));
}

TEST_F(ClipboardManagerTest, NothingToCopyLeavesTheClipboardAlone)
{
    // The marker text makes any write visible: a copy that cleared or replaced the clipboard
    // before finding that it had no items would lose it.
    auto marker = std::make_unique<QMimeData>();
    marker->setText(QStringLiteral("kept"));
    provider->set_mime_data(std::move(marker));
    for (SpecialCopy kind :
         {SpecialCopy::PowerPoint, SpecialCopy::PhotoshopLayers, SpecialCopy::Gimp, SpecialCopy::Illustrator}) {
        EXPECT_FALSE(
            ClipboardManager(*provider).special_copy(kind, {}, QRectF(0, 0, 1920, 1080), nullptr, grey_picture, true));
        // Checked inside the loop, so that a kind which overwrites the marker is caught on its own
        // turn.
        EXPECT_EQ(now()->text(), QStringLiteral("kept"));
    }
    // An unknown name gives an empty optional instead of falling back to one of the kinds.
    EXPECT_FALSE(special_copy_from_string(QStringLiteral("word")));
    EXPECT_EQ(special_copy_from_string(QStringLiteral("gimp")), SpecialCopy::Gimp);
    EXPECT_EQ(special_copy_name(SpecialCopy::PhotoshopLayers), QStringLiteral("photoshop_layers"));
}

// The lines live in a function-local static, so the log sink can reach them without capturing
// anything from the test that installs it.
QByteArrayList& logged()
{
    static QByteArrayList lines;
    return lines;
}

// A special copy with nothing to copy says for which program it was asked.
TEST_F(ClipboardManagerTest, NothingToCopyNamesTheProgramInTheLog)
{
    // The list lasts as long as the process, so lines gathered earlier have to be dropped before
    // this capture starts.
    logged().clear();
    set_log_sink_for_tests([](const QByteArray& line) { logged().append(line); });
    ClipboardManager(*provider).special_copy(SpecialCopy::PowerPoint, {}, QRectF(0, 0, 1920, 1080), nullptr,
                                             grey_picture, true);
    // Ends the capture before the check reads what was gathered.
    set_log_sink_for_tests(nullptr);
    // The lines are joined without a separator, so the newline in the expected text must come from
    // the logged line itself. Using contains leaves room for whatever precedes the message.
    EXPECT_TRUE(logged().join().contains("ClipboardManager.special_copy: No items to copy for powerpoint.\n"))
        << logged().join().toStdString();
}

// A page, a stamp or any kind without a record of its own is copied as the
// picture of itself alone, over its own rectangle, at its own size; without
// a renderer it carries only its name, which nothing rebuilds. A copy that finds nothing to write leaves the clipboard
// alone and says so.
TEST_F(ClipboardManagerTest, KindsWithoutTheirOwnRecordCopyAsTheirPictureAlone)
{
    auto* page = make_canvas_item<PageItem>(options("PDF"), QRectF(0, 0, 306, 396), QRectF(0, 0, 612, 792));
    scene.addItem(page);
    page->setPos(40, 30);
    // The mark is a child of the page, so its position is relative to it: (10, 10) on a page at
    // (40, 30) is (50, 40) in the scene. It is left out of the selection to show that copying a
    // page does not bring its children along as records.
    auto* mark = make_canvas_item<BoxItem>(options("Rectangle"), QRectF(0, 0, 50, 20), page);
    mark->setPos(10, 10);
    auto* sticker = make_canvas_item<BoxItem>(options("ExhibitSticker"), QRectF(0, 0, 120, 48));
    scene.addItem(sticker);
    sticker->setPos(500, 400);

    // These two lists record the arguments of each renderer call in order, so that the calls can
    // be matched with the records further down.
    QList<QList<QGraphicsItem*>> asked;
    QList<QRectF> areas;
    const scene_serializer::Renderer renderer = [&](const QList<QGraphicsItem*>& items, const QRectF& area) {
        asked << items;
        areas << area;
        return grey_picture(items, area);
    };
    // The sticker is raised above the page but named first in the selection. The records are still
    // expected page first, so their order follows the stacking from the bottom up and not the
    // order of selection.
    sticker->setZValue(page->zValue() + 1);
    ASSERT_TRUE(ClipboardManager(*provider).copy_items({sticker, page}, QRectF(0, 0, 1920, 1080), nullptr, renderer));
    const QList<QVariantMap> records = MimeController::decode_objects(now());
    // Has to stop the test on a mismatch, because the loop below indexes the records and the
    // recorded calls by position.
    ASSERT_EQ(records.size(), 2) << "the page's mark is not selected: it stays";
    for (int i = 0; i < 2; ++i) {
        // The cast gives both branches of the conditional one common type. Index 0 is the page,
        // the lower of the two.
        CanvasObjectItem* source = i == 0 ? static_cast<CanvasObjectItem*>(page) : sticker;
        const QVariantMap& record = records[i];
        SCOPED_TRACE(source->element_name().toStdString());
        EXPECT_EQ(record.value("type").toString(), QStringLiteral("Image"));
        // The object's own bounds, shifted into the scene by its position. The renderer must be
        // asked for exactly this area, with no margin and no neighbours.
        const QRectF own = source->mapRectToScene(source->bounding_rect());
        EXPECT_EQ(asked[i], QList<QGraphicsItem*>{source}) << "the object alone";
        EXPECT_EQ(areas[i], own) << "over its own rectangle";
        // The picture travels inside the record as PNG bytes in base64 text, so reading it undoes
        // both steps.
        const QImage picture = QImage::fromData(
            QByteArray::fromBase64(record.value("image_data").toString().toLatin1()), "PNG");
        EXPECT_EQ(picture.size(), own.size().toSize());
        // The stored width and height are the object's own size, so a paste need not work it out
        // from the number of pixels.
        const QVariantMap geometry = record.value("geometry").toMap();
        EXPECT_EQ(QSizeF(geometry.value("w").toDouble(), geometry.value("h").toDouble()),
                  source->bounding_rect().size())
            << "a paste takes the picture at the object's size";
    }
    EXPECT_FALSE(now()->data(QStringLiteral("image/png")).isEmpty()) << "the first picture for other programs";

    // Without a renderer the copy still succeeds, but the record keeps the object's own type name
    // and has no picture. The factory then cannot build an object from it.
    ASSERT_TRUE(ClipboardManager(*provider).copy_items({sticker}, QRectF(0, 0, 1920, 1080)));
    const QList<QVariantMap> unrendered = MimeController::decode_objects(now());
    ASSERT_EQ(unrendered.size(), 1);
    EXPECT_EQ(unrendered[0].value("type").toString(), QStringLiteral("ExhibitSticker"));
    EXPECT_FALSE(unrendered[0].contains("image_data"));
    EXPECT_FALSE(CanvasObjectFactory::create_from_metadata(unrendered[0])) << "a sticker needs a parent";

    auto kept = std::make_unique<QMimeData>();
    kept->setText(QStringLiteral("kept"));
    provider->set_mime_data(std::move(kept));
    // Two ways to end up with nothing: an empty selection, and one whose only item is also passed
    // as the third argument, which leaves that item out. Both return false before the clipboard is
    // touched.
    EXPECT_FALSE(ClipboardManager(*provider).copy_items({}, QRectF(0, 0, 1920, 1080), nullptr, renderer));
    EXPECT_FALSE(ClipboardManager(*provider).copy_items({page}, QRectF(0, 0, 1920, 1080), page, renderer));
    EXPECT_EQ(now()->text(), QStringLiteral("kept"));
    EXPECT_FALSE(MimeController::has_custom_data(now()));
}

// A transcript goes to other programs as a "Transcript" record: its picture
// (opaque when the sheet is) and its text; the office copy places the
// picture.
TEST_F(ClipboardManagerTest, ATranscriptExportsAsItsPictureAndItsText)
{
    auto* sheet = make_canvas_item<ReaderBox>(options("Transcript"), QRectF(0, 0, 300, 500));
    scene.addItem(sheet);
    sheet->setPos(100, 50);
    // The records are built directly here, without the clipboard, so their fields can be checked
    // before any program's format is applied to them.
    const scene_serializer::SceneObjects built = scene_serializer::build_scene_objects({sheet}, nullptr, grey_picture);
    ASSERT_EQ(built.records.size(), 1);
    const clipboard_export::ExportRecord& r = built.records.first();
    EXPECT_EQ(r.kind, clipboard_export::ExportKind::Transcript);
    EXPECT_TRUE(r.text_html.contains(QStringLiteral("Where were you?")));
    EXPECT_FALSE(r.image_data.isEmpty());
    // Compared with a set optional, so an unset value fails just as false would.
    EXPECT_EQ(r.opaque, std::optional<bool>(true));
    // The geometry is in scene coordinates: the box's 300 by 500 rectangle moved to its position
    // (100, 50).
    EXPECT_EQ(r.geometry, QRectF(100, 50, 300, 500));

    ASSERT_TRUE(ClipboardManager(*provider).special_copy(SpecialCopy::PowerPoint, {sheet}, QRectF(0, 0, 1920, 1080),
                                                         nullptr, grey_picture, false));
    // The picture is embedded in the markup itself as a data URI, so the receiving program needs
    // no separate file.
    EXPECT_TRUE(now()->html().contains(QStringLiteral("data:image/png;base64,")))
        << now()->html().left(300).toStdString();
}

// The manager's own paste into a scene: native objects keep their layout and
// move as one group by the plain rules, a picture lands centred in view,
// and content with no picture to place adds nothing.
TEST_F(ClipboardManagerTest, PasteItemsPlacesTheClipboardIntoAScene)
{
    // The callback that paste_items uses to turn a record into an item. Releasing the factory's
    // pointer hands the item over to the plain unique_ptr that the callback returns.
    const auto built = [](const QVariantMap& record) {
        return std::unique_ptr<CanvasObjectItem>(CanvasObjectFactory::create_from_metadata(record).release());
    };
    CanvasObjectItem* a = rect_at({100, 100}, {50, 50});
    CanvasObjectItem* b = rect_at({300, 200}, {50, 50});
    ClipboardManager(*provider).copy_items({a, b}, QRectF(0, 0, 1920, 1080));
    // The copied group covers (100, 100) to (350, 250). Centred in the view around (1250, 1150),
    // its corner is 1250 - 125 = 1125 and 1150 - 75 = 1075. With the page limit, the 20 step would
    // put the right edge at 120 + 250 = 370, past 360, so the group moves back 10 to x = 110 while
    // y stays at 120.
    const struct
    {
        const char* what;
        std::optional<QRectF> visible;
        std::optional<QRectF> constraint;
        QPointF first;
    } cases[] = {
        {"where they were, without a view", std::nullopt, std::nullopt, {100, 100}},
        {"in view: 20 right and down", QRectF(0, 0, 800, 600), std::nullopt, {120, 120}},
        {"out of view: centred in it", QRectF(1000, 1000, 500, 300), std::nullopt, {1125, 1075}},
        {"kept on the page", QRectF(0, 0, 800, 600), QRectF(0, 0, 360, 1080), {110, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a scene of its own, which deletes the pasted items when it goes. The
        // clipboard is not used up by a paste, so one copy serves all the cases.
        QGraphicsScene target;
        const QList<CanvasObjectItem*> pasted = ClipboardManager(*provider).paste_items(&target, built, c.visible,
                                                                                        c.constraint);
        ASSERT_EQ(pasted.size(), 2);
        EXPECT_EQ(pasted[0]->scene(), &target);
        EXPECT_EQ(pasted[0]->pos(), c.first);
        // Both items must move by the same amount: (300, 200) - (100, 100) stays (200, 100) even
        // when the view or the page limit shifts the group.
        EXPECT_EQ(pasted[1]->pos() - pasted[0]->pos(), QPointF(200, 100)) << "the layout is kept";
        EXPECT_NE(pasted[0]->object_id(), a->object_id()) << "a paste is a new object";
    }

    // A picture from another program, centred on the visible centre.
    CanvasObjectFactory::register_builder(kinds::ObjectKind::Image, [](const PasteRequest& r) -> CanvasObjectItem* {
        return new BoxItem(CanvasItemOptions{}, QRectF(QPointF(0, 0), r.rect.size()));
    });
    QImage photo(40, 30, QImage::Format_ARGB32);
    photo.fill(Qt::red);
    auto mime = std::make_unique<QMimeData>();
    mime->setImageData(photo);
    provider->set_mime_data(std::move(mime));
    QGraphicsScene target;
    const QList<CanvasObjectItem*> picture = ClipboardManager(*provider).paste_items(&target, built,
                                                                                     QRectF(0, 0, 400, 200));
    ASSERT_EQ(picture.size(), 1);
    // The view is 400 by 200 from the origin, so its centre is (200, 100).
    EXPECT_EQ(picture[0]->sceneBoundingRect().center(), QPointF(200, 100));
    // Builders are registered with the factory as a whole and not with this test, so this one is
    // removed again to keep it from serving other tests.
    CanvasObjectFactory::unregister_builder(kinds::ObjectKind::Image);

    auto words = std::make_unique<QMimeData>();
    words->setText(QStringLiteral("Exhibit 4"));
    provider->set_mime_data(std::move(words));
    // Plain words are valid clipboard content but hold no picture to place, so the result is an
    // empty list. A null scene gives an empty list too.
    EXPECT_TRUE(ClipboardManager(*provider).paste_items(&target, built, QRectF(0, 0, 400, 200)).isEmpty());
    EXPECT_TRUE(ClipboardManager(*provider).paste_items(nullptr, built).isEmpty());
}

// A picture named by its file travels as that name, small; one without a
// file, or a video's frame, carries its pixels. This program's own copy reads
// the named file back wherever it lies; content another program wrote names
// only files inside the open case, and none is open here.
TEST_F(ClipboardManagerTest, APictureWithAFileTravelsByNameAndOnlyOurOwnCopyReadsItFromAnywhere)
{
    // Removes itself and its files at the end of the test. It also lies outside any open case,
    // which the check on foreign content depends on.
    QTemporaryDir dir;
    QImage source(64, 48, QImage::Format_ARGB32);
    source.fill(Qt::blue);
    const QString path = dir.filePath(QStringLiteral("exhibit.png"));
    ASSERT_TRUE(source.save(path));
    const struct
    {
        const char* what;
        QString path;
        bool video;
        // Whether the record is expected to carry the picture's bytes in addition to its path.
        bool pixels;
    } cases[] = {
        {"a picture from its file", path, false, false},
        {"a picture without a file", QString(), false, true},
        {"a video's frame", path, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* picture = make_canvas_item<PictureBox>(options("Image"), source, c.path);
        scene.addItem(picture);
        if (c.video)
            picture->set_is_video(true);
        // No renderer is passed, so any embedded pixels must come from the item's own original
        // picture.
        ASSERT_TRUE(ClipboardManager(*provider).copy_items({picture}, QRectF(0, 0, 1920, 1080)));
        const QList<QVariantMap> records = MimeController::decode_objects(now());
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records[0].value("type").toString(), QStringLiteral("Image"));
        EXPECT_EQ(records[0].value("file_path").toString(), c.path);
        EXPECT_EQ(records[0].contains("image_data"), c.pixels);
        // Taking the item out of the scene gives its ownership back to the test, which then has to
        // delete it.
        scene.removeItem(picture);
        delete picture;
    }

    auto* named = make_canvas_item<PictureBox>(options("Image"), source, path);
    scene.addItem(named);
    ASSERT_TRUE(ClipboardManager(*provider).copy_items({named}, QRectF(0, 0, 1920, 1080)));
    // Held by value until the end of the test, so its record can still be used after the clipboard
    // has been overwritten and the file deleted.
    const std::optional<clipboard_content::ClipboardContent> own = ClipboardManager(*provider).get_clipboard_content();
    ASSERT_TRUE(own);
    ASSERT_EQ(own->kind, clipboard_content::ContentKind::NativeObjects);
    EXPECT_TRUE(own->own_copy);
    const std::optional<QImage> read = CanvasObjectFactory::decode_picture(own->objects[0], NamedFiles::AsCopied);
    ASSERT_TRUE(read);
    // 64 by 48 is the size of the file's picture; the item's 80 by 60 box would mean the file had
    // not been read.
    EXPECT_EQ(read->size(), source.size());

    // The same record written by another program: a file outside the open
    // case is not read.
    auto foreign = std::make_unique<QMimeData>();
    // The native bytes are copied unchanged while the first copy is still on the clipboard.
    // Writing them straight to the system clipboard bypasses the provider, so only the origin
    // differs and own_copy must turn false.
    foreign->setData(MimeController::custom_mime_type(), now()->data(MimeController::custom_mime_type()));
    QGuiApplication::clipboard()->setMimeData(foreign.release());
    const std::optional<clipboard_content::ClipboardContent> theirs =
        ClipboardManager(*provider).get_clipboard_content();
    ASSERT_TRUE(theirs);
    EXPECT_FALSE(theirs->own_copy);
    EXPECT_FALSE(CanvasObjectFactory::decode_picture(theirs->objects[0], NamedFiles::InsideOpenCase));

    // Our own copy of a file removed since yields no picture.
    ASSERT_TRUE(QFile::remove(path));
    // The file is opened when the record is decoded, not when it is copied, so a record that was
    // readable a moment ago now gives an empty result instead of an error.
    EXPECT_FALSE(CanvasObjectFactory::decode_picture(own->objects[0], NamedFiles::AsCopied));
}
