// Files dragged in from another program onto the canvas of the real window
// land on the current slide and in the case file.
#include "app/app_main_window.h"
#include "open_case.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/drops/drag_drop_manager.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/presentation/presentation_manager.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/database_manager.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_statement.h"
#include "core/stage/global_stage_canvas.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGraphicsScene>
#include <QImage>
#include <QMimeData>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "test_files.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The point is in viewport coordinates. sendEvent delivers each event before it returns, so the
// mime data on this stack frame outlives all three; posting the events instead would leave them
// with a dangling pointer.
void drop_urls(QWidget* viewport, const QStringList& files, const QPoint& at)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& f : files)
        urls << QUrl::fromLocalFile(f);
    mime.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
}

// Gathers top-level canvas objects only: the background and anything parented to another item are
// left out. Without a canvas or a scene the list is empty, so a caller can poll it at any time.
QList<CanvasObjectItem*> placed_objects()
{
    QList<CanvasObjectItem*> out;
    if (QGraphicsScene* scene = context().canvas ? context().canvas->scene() : nullptr)
        for (QGraphicsItem* item : scene->items())
            if (auto* c = dynamic_cast<CanvasObjectItem*>(item); c && !c->is_background() && !c->parentItem())
                out << c;
    return out;
}

} // namespace

TEST(MainWindowDrops, APdfAndAPictureDroppedOnTheCanvasLandOnTheCurrentSlideAndInTheCaseFile)
{
    AppMainWindow window;
    window.resize(1500, 1000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    DatabaseManager* db = context().database_manager;
    // Two separate folders, so a file found under the case folder at the end cannot be the dropped
    // source itself.
    QTemporaryDir cases;
    QTemporaryDir desk;
    const QString project = db->create_case_project("Dropped On", cases.path());
    ASSERT_TRUE(window_cases::open_case(window, project));
    const QString pdf = test_files::write_pdf(desk.filePath("Contract.pdf"), {QSizeF(500, 700)});
    const QString png = desk.filePath("Site photo.png");
    QImage photo(320, 200, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    ASSERT_TRUE(photo.save(png));

    GlobalStageCanvas* view = window.parts().pdf_canvas;
    ASSERT_NE(view, nullptr);
    // A page path dragged inside the program previews at its page size.
    EXPECT_EQ(view->drag_drop_manager()->preview_rect_for(pdf + "#page=1"), QRectF(0, 0, 1000, 1400));

    // Taken before the drop, as the reference for both the current slide afterwards and the
    // slide_id stored with each object.
    const QString slide = context().presentation_manager->current_slide_id();
    ASSERT_FALSE(slide.isEmpty());
    const QPoint at = view->mapFromScene(QPointF(900, 520));
    // mapFromScene rounds to a whole pixel, so the drop may land a fraction away from (900, 520).
    // Mapping the pixel back gives the exact scene point the centres are compared with.
    const QPointF scene_at = view->mapToScene(at);
    drop_urls(view->viewport(), {pdf, png}, at);

    SelectablePDFItem* page = nullptr;
    CanvasObjectItem* picture = nullptr;
    // Placement may finish only after the event loop has run, so the scene is polled. Both
    // pointers are reset on each pass so that none survives from an earlier scan. Whatever is not
    // a PDF page counts as the picture, which holds only while the drop is the sole source of
    // objects on the slide.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        page = nullptr;
        picture = nullptr;
        for (CanvasObjectItem* item : placed_objects()) {
            if (auto* p = qobject_cast<SelectablePDFItem*>(item))
                page = p;
            else
                picture = item;
        }
        return page && picture && !page->is_dormant();
    }));
    EXPECT_EQ(context().presentation_manager->current_slide_id(), slide) << "no fresh slide for a drop";
    EXPECT_EQ(page->mapRectToScene(page->bounding_rect()).center(), scene_at);
    EXPECT_EQ(page->bounding_rect().size(), QSizeF(500, 700));
    // The second file in the list is shifted by 20 both ways: with the first centred on (900,
    // 520), the picture is centred on (920, 540).
    EXPECT_EQ(picture->mapRectToScene(picture->bounding_rect()).center(), scene_at + QPointF(20, 20));
    EXPECT_TRUE(context().status_snackbar->history().join('\n').contains("Site photo.png"));

    // What the case file holds, read through a connection of its own.
    db->save_now();
    SqliteConnection c;
    // A separate connection sees only committed data, so the save has to come before these reads.
    c.open(project, SqliteConnection::Mode::ReadOnly);
    std::map<QString, std::pair<QString, QString>> rows;
    auto st = c.prepare("SELECT object_id, object_type, slide_id FROM canvas_objects");
    while (st.step())
        rows[st.column(0).toString()] = {st.column(1).toString(), st.column(2).toString()};
    // The map holds one entry per id, so this proves presence, not that the table has a single
    // row. It must be fatal, because at() below throws on a missing key.
    ASSERT_EQ(rows.count(page->object_id()), 1u);
    ASSERT_EQ(rows.count(picture->object_id()), 1u);
    EXPECT_EQ(rows.at(page->object_id()), std::make_pair(QString("PDF"), slide));
    EXPECT_EQ(rows.at(picture->object_id()), std::make_pair(QString("Image"), slide));
    auto ex = c.prepare("SELECT relative_path, page_count FROM exhibits");
    ASSERT_TRUE(ex.step()) << "the dropped PDF is an exhibit of the case";
    EXPECT_EQ(QDir::fromNativeSeparators(ex.column(0).toString()), "Exhibits/Contract.pdf");
    EXPECT_EQ(ex.column(1).toInt(), 1);
    const QString case_folder = QFileInfo(project).absolutePath();
    EXPECT_TRUE(QFileInfo::exists(case_folder + "/Scrap/Site photo.png"));
    // Locals are destroyed in reverse order, so the temporary folders go before the window does.
    // The databases are closed here, while their files still exist.
    db->close_all();
}
