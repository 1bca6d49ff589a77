/*
 * Drives the manager for drags and drops with hand-made Qt events, over a real view and real
 * picture and PDF files. A drop is only examined inside handle_drop; the resulting signals and
 * handler calls come from the event loop afterwards, so a test has to process events before it
 * counts anything. Drag enter and move work on a preview item in the scene, which leave, cleanup
 * or the end of the scene takes away again. The last test paints that preview on its own.
 */
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/drops/drag_drop_manager.h"
#include "core/canvas/drops/drag_wireframe.h"
#include "core/canvas/drops/drop_payload.h"
#include "test_files.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A plain object with a fixed rectangle in its own coordinates, reported both as its bounds and as
// the rectangle a replacement would fill.
class BoxItem : public CanvasObjectItem
{
public:
    BoxItem(const QString& id, const QRectF& rect) : CanvasObjectItem(id), m_rect(rect) {}
    QRectF boundingRect() const override { return m_rect; }
    std::optional<QRectF> item_rect() const override { return m_rect; }

private:
    QRectF m_rect;
};

class DropsTest : public ::testing::Test
{
protected:
    DropsTest()
    {
        // A fixed scene rectangle keeps mapToScene steady. Without it the scene would grow with
        // each added item, and view points could map to other places halfway through a test.
        scene.setSceneRect(0, 0, 1920, 1080);
        view.setScene(&scene);
        view.resize(800, 600);
        manager = new DragDropManager(&view);

        pdf = dir.filePath("exhibit 1.pdf");
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        painter.drawText(100, 100, "Exhibit 1");
        // Ending the painter completes the PDF on disk, so tests can open it at once.
        painter.end();
        png = dir.filePath("photo.png");
        QImage(640, 480, QImage::Format_RGB32).save(png);
        // This picture is larger than the stage in both directions, which the scaling test needs.
        jpeg = dir.filePath("scan.jpg");
        QImage(4000, 3000, QImage::Format_RGB32).save(jpeg);
    }

    void drop(QMimeData* data, const QPoint& at)
    {
        QDropEvent event(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        manager->handle_drop(&event);
        // The data is gone before the deferred actions run, so handle_drop must already have taken
        // from it whatever they need.
        delete data;
        // Every drop action runs on the next event-loop turn.
        QCoreApplication::processEvents();
        // The second turn picks up work that the first one posted.
        QCoreApplication::processEvents();
    }

    // Strings that start with "https:" stay remote URLs and the rest become local file URLs. The
    // caller owns the result: drop deletes it, while tests that build their own events delete it
    // themselves.
    static QMimeData* files(const QStringList& paths)
    {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls.append(p.startsWith("https:") ? QUrl(p) : QUrl::fromLocalFile(p));
        data->setUrls(urls);
        return data;
    }

    QTemporaryDir dir;
    QGraphicsScene scene;
    QGraphicsView view;
    DragDropManager* manager = nullptr;
    QString pdf, png, jpeg;
};

} // namespace

TEST_F(DropsTest, FilesOnEmptyStageAreAnnouncedAtStaggeredOffsets)
{
    QSignalSpy placed(manager, &DragDropManager::path_dropped);
    QSignalSpy replaced(manager, &DragDropManager::replacement_dropped);
    const QPoint at(100, 100);
    const QPointF origin = view.mapToScene(at);

    drop(files({pdf, png, jpeg}), at);
    ASSERT_EQ(placed.count(), 3);
    EXPECT_EQ(replaced.count(), 0);
    const QStringList expected_paths{pdf, png, jpeg};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(placed.at(i).at(0).toString(), expected_paths.at(i));
        // Each file moves 20 units right and down from the one before it, so the third lands at
        // +40, +40.
        EXPECT_EQ(placed.at(i).at(1).toPointF(), origin + QPointF(20 * i, 20 * i));
    }

    // A URL that is not a local file is skipped but keeps its place.
    placed.clear();
    drop(files({png, "https://example.com/a.png", jpeg}), at);
    ASSERT_EQ(placed.count(), 2);
    EXPECT_EQ(placed.at(1).at(0).toString(), jpeg);
    // The JPEG is the second one announced but the third in the list, so its offset is 2 * 20 =
    // 40.
    EXPECT_EQ(placed.at(1).at(1).toPointF(), origin + QPointF(40, 40));
}

TEST_F(DropsTest, DropOnAnImageReplacesItOnceAndPlacesTheRest)
{
    auto* image = new BoxItem("img-1", QRectF(0, 0, 400, 300));
    scene.addItem(image);
    // The image covers the drop point: it starts at view point (50, 50) and is 400 by 300, and the
    // drop comes at (120, 120).
    image->setPos(view.mapToScene(QPoint(50, 50)));
    QSignalSpy placed(manager, &DragDropManager::path_dropped);
    QSignalSpy replaced(manager, &DragDropManager::replacement_dropped);
    const QPoint at(120, 120);

    drop(files({png, jpeg, pdf}), at);
    ASSERT_EQ(replaced.count(), 1);
    // The target travels as a QObject pointer inside the variant; the type name is printed because
    // a wrong type would merely cast to null.
    EXPECT_EQ(qvariant_cast<QObject*>(replaced.at(0).at(0)), image) << replaced.at(0).at(0).typeName();
    EXPECT_EQ(replaced.at(0).at(1).toString(), png);
    EXPECT_EQ(replaced.at(0).at(2).toPointF(), view.mapToScene(at));
    ASSERT_EQ(placed.count(), 2);
    EXPECT_EQ(placed.at(0).at(0).toString(), jpeg);
    // The PNG used up position 0 by replacing the image, so the JPEG keeps position 1 and its
    // offset of 20.
    EXPECT_EQ(placed.at(0).at(1).toPointF(), view.mapToScene(at) + QPointF(20, 20));
}

TEST_F(DropsTest, DropOnAMapOrUnderItIsAPlainPlacement)
{
    auto* below = new BoxItem("img-under", QRectF(0, 0, 400, 300));
    auto* map = new BoxItem("map-1", QRectF(0, 0, 600, 400));
    // The map is above the image at the same place. It cannot be replaced itself, and the search
    // must not look through it and pick the image underneath.
    map->setProperty("is_map", true);
    map->setZValue(5);
    scene.addItem(below);
    scene.addItem(map);
    below->setPos(view.mapToScene(QPoint(0, 0)));
    map->setPos(view.mapToScene(QPoint(0, 0)));
    QSignalSpy placed(manager, &DragDropManager::path_dropped);
    QSignalSpy replaced(manager, &DragDropManager::replacement_dropped);

    drop(files({png}), QPoint(100, 100));
    EXPECT_EQ(replaced.count(), 0);
    EXPECT_EQ(placed.count(), 1);
}

// Text from another program is a path or nothing: a file it names, or a PDF
// page path, is placed; texts shaped like the panels' payloads do nothing,
// only the panels' private formats do.
TEST_F(DropsTest, OutsideTextIsAPathOrNothingOnlyPrivateFormatsAct)
{
    QStringList clips;
    manager->set_designation_clip_handler([&](const QString& s, const QString& d) { clips << s + "|" + d; });
    QStringList callouts;
    manager->set_callout_handler([&](const QString& id, const QPointF&) { callouts << id; });
    QSignalSpy placed(manager, &DragDropManager::path_dropped);

    // Of these six texts only two lead to a file that exists: the PNG path, and the PDF path once
    // its "#page=3" suffix is set aside. The missing PNG is well formed but names nothing.
    for (const QString& text : {QString("designation_clip:src-1:des-2"), QString("callout_obj:c-1"), png,
                                QString(pdf + "#page=3"), QString("flag_obj:f-1"), dir.filePath("missing.png")}) {
        auto* data = new QMimeData;
        data->setText(text);
        drop(data, QPoint(10, 10));
    }
    ASSERT_EQ(placed.count(), 2) << "the existing file and the page path";
    EXPECT_EQ(placed.at(0).at(0).toString(), png);
    EXPECT_EQ(placed.at(1).at(0).toString(), pdf + "#page=3");
    EXPECT_TRUE(clips.isEmpty());
    EXPECT_TRUE(callouts.isEmpty());
    placed.clear();

    // The same requests now come in the panels' private formats, so the handlers do run. A case
    // path is still checked for existence, which is why the missing PNG adds no third kind of
    // result and placed stays at 1.
    drop(drop_payload::designation_clip("src-1", "des-2"), QPoint(10, 10));
    drop(drop_payload::callout("c-1"), QPoint(10, 10));
    drop(drop_payload::case_path(pdf + "#page=3"), QPoint(10, 10));
    drop(drop_payload::case_path(dir.filePath("missing.png")), QPoint(10, 10));
    EXPECT_EQ(clips, QStringList{"src-1|des-2"});
    EXPECT_EQ(callouts, QStringList{"c-1"});
    ASSERT_EQ(placed.count(), 1);
    EXPECT_EQ(placed.at(0).at(0).toString(), pdf + "#page=3"); // announced unchanged
}

TEST_F(DropsTest, AFailingHandlerIsLoggedAndTheLoopGoesOn)
{
    manager->set_flag_handler([](const QString&, const QPointF&) { throw std::runtime_error("no skeleton"); });
    // The handler runs inside the processEvents calls of drop, so this also proves that the
    // exception does not escape through the event loop.
    EXPECT_NO_THROW(drop(drop_payload::flag("f-1"), QPoint(10, 10)));
}

TEST_F(DropsTest, ATargetDeletedBeforeTheDeferredReplacementIsSkipped)
{
    auto* image = new BoxItem("img-2", QRectF(0, 0, 400, 300));
    scene.addItem(image);
    image->setPos(view.mapToScene(QPoint(0, 0)));
    QSignalSpy replaced(manager, &DragDropManager::replacement_dropped);
    // The drop helper is not used here because it would process events at once, and the image has
    // to be deleted between the drop and the deferred action.
    QDropEvent event(QPointF(50, 50), Qt::CopyAction, files({png}), Qt::LeftButton, Qt::NoModifier);
    manager->handle_drop(&event);
    delete event.mimeData();
    delete image;
    QCoreApplication::processEvents();
    EXPECT_EQ(replaced.count(), 0);
}

TEST_F(DropsTest, ImageDataWithoutFilesIsMarkedOnlyOnEmptyStage)
{
    QSignalSpy placed(manager, &DragDropManager::path_dropped);
    auto* data = new QMimeData;
    data->setImageData(QImage(10, 10, QImage::Format_RGB32));
    drop(data, QPoint(10, 10));
    ASSERT_EQ(placed.count(), 1);
    // Raw image data has no path, so a fixed marker string is sent in its place; a receiver must
    // compare for it before treating the argument as a file.
    EXPECT_EQ(placed.at(0).at(0).toString(), "image_data_dropped");
}

TEST_F(DropsTest, PreviewSizesFollowTheDraggedContent)
{
    // File URLs only: the default rectangle.
    QMimeData* urls = files({png});
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, urls, Qt::LeftButton, Qt::NoModifier);
    manager->handle_drag_enter(&enter);
    ASSERT_NE(manager->wireframe(), nullptr);
    EXPECT_EQ(manager->wireframe()->rect(), QRectF(0, 0, 300, 400));
    EXPECT_TRUE(enter.isAccepted());
    manager->cleanup();
    EXPECT_EQ(manager->wireframe(), nullptr);
    delete urls;

    // An image named by a case path: its pixel size; a huge one is fitted to
    // 85 per cent of the stage, never enlarged.
    EXPECT_EQ(manager->preview_rect_for(png), QRectF(0, 0, 640, 480));
    // 85 per cent of the stage is 1632 by 918. A picture of 640 by 480 fits already, so the scale
    // stays at 1.
    EXPECT_DOUBLE_EQ(manager->initial_scale_for(png, QRectF(0, 0, 640, 480)), 1.0);
    // The width allows 1632 / 4000 = 0.408 and the height 918 / 3000 = 0.306; the smaller one
    // wins, so that both sides fit.
    EXPECT_DOUBLE_EQ(manager->initial_scale_for(jpeg, QRectF(0, 0, 4000, 3000)),
                     std::min(1920 * 0.85 / 4000, 1080 * 0.85 / 3000));
    // A page path: the page size in points, twice over (via the provider).
    manager->set_page_size_provider([](const QString&, int index) -> std::optional<QSizeF> {
        // The provider counts pages from 0 while the path counts from 1, so "#page=3" asks for
        // index 2.
        return index == 2 ? std::optional<QSizeF>(QSizeF(612, 792)) : std::nullopt;
    });
    EXPECT_EQ(manager->preview_rect_for(pdf + "#page=3"), QRectF(0, 0, 1224, 1584));
    // Page 9 asks for index 8, for which the provider has no size, so the default rectangle is
    // used.
    EXPECT_EQ(manager->preview_rect_for(pdf + "#page=9"), QRectF(0, 0, 300, 400));
    EXPECT_TRUE(manager->preview_rect_for("designation_clip:a:b").isNull());
    // A photo stored sideways previews standing, as it will be placed.
    for (const char* name : {"phone.jpg", "phone.png"}) {
        // Orientation 6 means a quarter turn for display, so the stored 64 by 40 has to come out
        // as 40 by 64.
        const QString sideways = test_files::write_oriented_picture(dir.filePath(name), 6, QSize(64, 40));
        ASSERT_FALSE(sideways.isEmpty());
        EXPECT_EQ(manager->preview_rect_for(sideways), QRectF(0, 0, 40, 64)) << name;
    }

    // Rows of the slide elements tree carry only their own formats: refused.
    QMimeData rows;
    rows.setData("application/x-quillharbor-drag-token", "1");
    QDragEnterEvent refused(QPoint(10, 10), Qt::MoveAction, &rows, Qt::LeftButton, Qt::NoModifier);
    // The event is accepted beforehand, so the test passes only if the handler itself turns it
    // down.
    refused.accept();
    manager->handle_drag_enter(&refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(DropsTest, DraggingOverAnObjectOutlinesItRotatedLikeIt)
{
    auto* image = new BoxItem("img-3", QRectF(0, 0, 400, 300));
    scene.addItem(image);
    image->setPos(view.mapToScene(QPoint(100, 100)));
    image->setRotation(15);
    QMimeData* data = files({png});
    // The drag enters below the image and only then moves onto it, so the preview has to change
    // from a plain one into a replacement outline.
    QDragEnterEvent enter(QPoint(20, 500), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    manager->handle_drag_enter(&enter);
    QDragMoveEvent over(QPoint(130, 130), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    manager->handle_drag_move(&over);
    ASSERT_NE(manager->wireframe(), nullptr);
    EXPECT_TRUE(manager->wireframe()->is_replacement());
    EXPECT_DOUBLE_EQ(manager->wireframe()->rotation(), 15.0);
    EXPECT_EQ(manager->wireframe()->pos(), image->scenePos());
    // The factor sets the image's width of 400 against the default preview's 300, about 1.33.
    EXPECT_DOUBLE_EQ(manager->wireframe()->scale(), 400.0 / 300.0);

    QDragLeaveEvent leave;
    manager->handle_drag_leave(&leave);
    EXPECT_EQ(manager->wireframe(), nullptr);
    delete data;
}

TEST_F(DropsTest, ASceneDeletedMidDragTakesThePreviewAlong)
{
    auto* slide = new QGraphicsScene(0, 0, 1920, 1080);
    view.setScene(slide);
    QMimeData* data = files({png});
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    manager->handle_drag_enter(&enter);
    ASSERT_NE(manager->wireframe(), nullptr);
    // Deleting the scene deletes the preview item with it. The manager must notice this, or the
    // later move and cleanup would use a dangling pointer.
    delete slide;
    view.setScene(&scene);
    EXPECT_EQ(manager->wireframe(), nullptr);
    QDragMoveEvent move(QPoint(210, 210), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    manager->handle_drag_move(&move);
    manager->cleanup();
    delete data;
}

// A scene change ends any drag: the copy cursor a drag put up goes back to
// what the canvas showed before it; with no drag a cursor a tool set is
// taken down, and a canvas that never had one of its own is left without one.
TEST_F(DropsTest, CleanupPutsBackTheCursorTheCanvasHadBeforeTheDrag)
{
    // An empty after means that the viewport must end up with no cursor of its own, which is not
    // the same as having an arrow set on it.
    struct Case
    {
        const char* name;
        std::optional<Qt::CursorShape> tool_cursor;
        bool dragging;
        std::optional<Qt::CursorShape> after;
    };
    const Case cases[] = {{"no cursor, no drag", std::nullopt, false, std::nullopt},
                          {"no cursor, a drag", std::nullopt, true, Qt::ArrowCursor},
                          {"a tool's cursor, no drag", Qt::CrossCursor, false, std::nullopt},
                          {"a tool's cursor, a drag", Qt::CrossCursor, true, Qt::CrossCursor}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* port = view.viewport();
        // All rows share one view, so both widgets are cleared before each one.
        port->unsetCursor();
        view.unsetCursor();
        if (c.tool_cursor)
            port->setCursor(*c.tool_cursor);
        QMimeData* data = files({png});
        if (c.dragging) {
            QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            manager->handle_drag_enter(&enter);
            ASSERT_TRUE(port->testAttribute(Qt::WA_SetCursor));
            EXPECT_EQ(port->cursor().shape(), Qt::DragCopyCursor);
        }
        manager->cleanup();
        delete data;
        // The attribute says whether a cursor was set on this widget itself. cursor() alone cannot
        // tell, since it also returns an inherited shape.
        EXPECT_EQ(port->testAttribute(Qt::WA_SetCursor), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(port->cursor().shape(), *c.after);
        }
        // Cursors belong on the viewport; one left on the view would show through as soon as the
        // viewport has none.
        EXPECT_FALSE(view.testAttribute(Qt::WA_SetCursor));
    }
}

// Over an object it would replace, the preview is its outline alone, in the
// brighter and thicker pen: nothing is drawn inside it.
TEST(DragWireframePaint, TheReplacementCueIsTheOutlineAlone)
{
    QGraphicsScene scene;
    auto* frame = new DragWireframe(QRectF(0, 0, 300, 200));
    scene.addItem(frame);
    frame->set_replacement_mode(true);
    EXPECT_EQ(frame->pen().width(), 4);
    EXPECT_EQ(frame->pen().color(), QColor(0, 200, 255));
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    // On a transparent ground, a pixel with an alpha above 0 must have been drawn by the preview.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, 300, 200), QRectF(0, 0, 300, 200));
    }
    int inside = 0;
    // A margin of 20 pixels keeps the count well clear of the pen, which reaches 2 pixels inwards
    // from the edge.
    for (int y = 20; y < 180; ++y)
        for (int x = 20; x < 280; ++x)
            inside += qAlpha(image.pixel(x, y)) > 0;
    EXPECT_EQ(inside, 0) << "something is drawn inside the outline";
    // The pen of width 4 is centred on x = 0 and covers the columns 0 and 1 of the image, so this
    // pixel lies on the left edge. It guards against an empty picture passing the check above.
    EXPECT_GT(qAlpha(image.pixel(1, 100)), 0) << "the outline itself is drawn";
}
