/*
 * Sends made-up drags of real temporary files to a canvas viewport and reads the outcome from
 * signal spies. A drop on empty stage is expected as path_dropped, one on an image as
 * replacement_dropped, and one on a box marked as a map as path_dropped again. Both tests lend the
 * canvas a scene of their own and hand the startup scene back at the end.
 */
#include "core/canvas/canvas_object_item.h"
#include "core/stage/global_stage_canvas.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QGraphicsScene>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class BoxItem : public CanvasObjectItem
{
public:
    BoxItem(const QString& id, const QRectF& rect) : CanvasObjectItem(id), m_rect(rect) {}
    QRectF boundingRect() const override { return m_rect; }

private:
    QRectF m_rect;
};

struct Files
{
    // Must stay the first member: the path initialisers below call it. Its destructor deletes the
    // folder, so the files last only as long as this object.
    QTemporaryDir dir;
    // The space in the name has to survive the trip through a file URL and back.
    QString pdf = dir.filePath("deposition exhibit.pdf");
    QString png = dir.filePath("photo.png");
    QString jpeg = dir.filePath("scan.jpeg");
    Files()
    {
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.drawText(200, 200, "Page one");
        painter.end();
        QImage(320, 240, QImage::Format_RGB32).save(png);
        QImage(320, 240, QImage::Format_RGB32).save(jpeg);
    }
};

// Both events are sent synchronously, so they can share the mime data on this stack frame. The two
// event passes afterwards also run work that the first pass posted.
void drop_urls(GlobalStageCanvas& canvas, const QStringList& paths, const QPoint& at)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls.append(QUrl::fromLocalFile(p));
    data.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas.viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas.viewport(), &drop);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST(CanvasViewDrops, FilesFromOutsideAreAnnouncedAtTheDropPoint)
{
    Files files;
    GlobalStageCanvas canvas;
    canvas.resize(900, 600);
    canvas.show();
    QGraphicsScene slide;
    canvas.set_scene(&slide);
    QSignalSpy placed(&canvas, &GlobalStageCanvas::path_dropped);
    const QPoint at(100, 100);
    const QPointF origin = canvas.mapToScene(at);

    drop_urls(canvas, {files.pdf, files.png, files.jpeg}, at);
    ASSERT_EQ(placed.count(), 3);
    const QStringList paths{files.pdf, files.png, files.jpeg};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(placed.at(i).at(0).toString(), paths.at(i));
        // Files fan out in scene units: the first lands at the drop point, the third at +40, +40.
        EXPECT_EQ(placed.at(i).at(1).toPointF(), origin + QPointF(20 * i, 20 * i));
    }
    // The slide is declared after the canvas and dies first, so the view lets go of it here.
    canvas.setScene(canvas.startup_scene());
}

TEST(CanvasViewDrops, ADropOnAnImageIsAReplacementOnAMapItIsNot)
{
    Files files;
    GlobalStageCanvas canvas;
    canvas.resize(900, 600);
    canvas.show();
    QGraphicsScene slide;
    canvas.set_scene(&slide);
    auto* image = new BoxItem("image-1", QRectF(0, 0, 300, 200));
    slide.addItem(image);
    // The box's corner sits at viewport (50, 50), so the drop at (80, 80) falls inside it.
    image->setPos(canvas.mapToScene(QPoint(50, 50)));
    auto* map = new BoxItem("map-1", QRectF(0, 0, 300, 200));
    map->setProperty("is_map", true);
    slide.addItem(map);
    map->setPos(canvas.mapToScene(QPoint(500, 300)));
    QSignalSpy placed(&canvas, &GlobalStageCanvas::path_dropped);
    QSignalSpy replaced(&canvas, &GlobalStageCanvas::replacement_dropped);

    drop_urls(canvas, {files.png, files.jpeg}, QPoint(80, 80));
    ASSERT_EQ(replaced.count(), 1); // once, not once per file
    EXPECT_EQ(replaced.at(0).at(1).toString(), files.png);
    EXPECT_EQ(replaced.at(0).at(2).toPointF(), canvas.mapToScene(QPoint(80, 80)));
    // Two files went in: the PNG replaced the image, the JPEG was placed.
    EXPECT_EQ(placed.count(), 1);

    placed.clear();
    drop_urls(canvas, {files.pdf}, QPoint(550, 350));
    // This spy was not cleared, so a count still at 1 means the map drop added no replacement.
    EXPECT_EQ(replaced.count(), 1);
    ASSERT_EQ(placed.count(), 1);
    EXPECT_EQ(placed.at(0).at(0).toString(), files.pdf);
    canvas.setScene(canvas.startup_scene());
}
