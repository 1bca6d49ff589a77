// A long exhibit and a PDF slide through the real main window: the page rows
// of a many-page PDF show their pictures as the user scrolls them into
// sight, a late page double-clicked lands on the canvas as that page, and a
// PDF slide never shown before arrives with its sharp page painted.
#include "resource_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/runtime/app_context.h"
#include "core/services/pdf/pdf_document.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/resource_row_delegate.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace user;

namespace {

constexpr int PAGES = 150;

// What the user sees of the viewport (the window's backing store).
QImage on_screen(QWidget* window, QWidget* widget)
{
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Whether the region of the image holds ink: text of a page on white paper.
bool has_ink(const QImage& image, const QRect& region)
{
    const QRect r = region.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 235)
                return true;
    return false;
}

// The page rows of `pdf_row` on screen now.
QList<QTreeWidgetItem*> rows_in_sight(QTreeWidget* tree, QTreeWidgetItem* pdf_row)
{
    QList<QTreeWidgetItem*> out;
    for (int i = 0; i < pdf_row->childCount(); ++i) {
        const QRect r = tree->visualItemRect(pdf_row->child(i));
        if (r.isValid() && r.bottom() >= 0 && r.top() < tree->viewport()->height())
            out.append(pdf_row->child(i));
    }
    return out;
}

// A turn of the mouse wheel over the tree, towards the end.
void wheel_down(QTreeWidget* tree)
{
    const QPoint at = tree->viewport()->rect().center();
    QWheelEvent wheel(at, tree->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(tree->viewport(), &wheel);
}

SelectablePDFItem* page_showing(GlobalStageCanvas* view, int page)
{
    for (CanvasObjectItem* item : canvas_objects(view))
        if (auto* pdf = qobject_cast<SelectablePDFItem*>(item); pdf && pdf->pdf_page_num() == page)
            return pdf;
    return nullptr;
}

} // namespace

// A case made by the program with a 150-page exhibit: its arrow unfolds it
// into page rows; scrolled down with the wheel, the rows that come into
// sight show their pictures on screen; double-clicking Page 140 puts page
// 140 of this exhibit on the canvas, the very render of that page, and the
// PDF view is on it.
TEST(Unfold2Journey, ScrolledPageRowsShowTheirPicturesAndALatePageLandsOnTheCanvas)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Linden v. Harrow")));
    const QString project = s.project();
    ASSERT_FALSE(project.isEmpty());
    const QString exhibits = QFileInfo(project).absoluteDir().filePath(QStringLiteral("Exhibits"));
    const QString exhibit = test_files::write_text_pdf(QDir(exhibits).filePath("Exhibit 150.pdf"), PAGES);

    UIResourceManager* panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    ResourceFileExplorer* tree = panel->case_files()->file_explorer();
    ASSERT_TRUE(wait_for([&] { return tree->isVisible() && tree->case_root(); }));
    ASSERT_TRUE(double_click_tree_row(tree, QStringLiteral("Exhibits")));
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("Exhibit 150.pdf")) != nullptr; }));
    QTreeWidgetItem* pdf_row = row_named(tree, QStringLiteral("Exhibit 150.pdf"));
    ASSERT_NE(pdf_row, nullptr);

    // A click on the row's arrow, as the user unfolds it.
    const QRect row = tree->visualItemRect(pdf_row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() - tree->indentation() / 2, row.center().y()));
    ASSERT_TRUE(wait_for([&] { return pdf_row->isExpanded() && pdf_row->childCount() == PAGES; }, 30000))
        << pdf_row->childCount();

    // Down with the wheel to the last rows: each stretch in sight shows its
    // pictures on screen.
    QWidget* viewport = tree->viewport();
    int turns = 0;
    while (tree->verticalScrollBar()->value() < tree->verticalScrollBar()->maximum() && turns < 400) {
        for (int i = 0; i < 10; ++i)
            wheel_down(tree);
        turns += 10;
        const QList<QTreeWidgetItem*> shown = rows_in_sight(tree, pdf_row);
        ASSERT_FALSE(shown.isEmpty());
        ASSERT_TRUE(wait_for(
            [&] {
                const QImage screen = on_screen(w, viewport);
                int whole = 0;
                for (QTreeWidgetItem* page : rows_in_sight(tree, pdf_row)) {
                    if (!page->data(0, ResourceRowDelegate::THUMB_ROLE).isValid())
                        return false;
                    const QRect r = tree->visualItemRect(page);
                    const QRect paper = ResourceRowDelegate::thumb_box(
                        r, page->data(0, ResourceRowDelegate::THUMB_BOX_ROLE).toRect());
                    // Inside the grey frame of the box: the paper, and the lines on it. A
                    // row cut by the edge may show only the blank foot of its page, so
                    // the lines are looked for on the rows in sight whole.
                    const QRect box = paper.adjusted(3, 3, -3, -3);
                    if (!viewport->rect().contains(box))
                        continue;
                    if (!has_ink(screen, box))
                        return false;
                    ++whole;
                }
                return whole > 0;
            },
            30000))
            << "the pictures of the rows in sight, from " << shown.first()->text(0).toStdString();
    }
    EXPECT_TRUE(rows_in_sight(tree, pdf_row).contains(pdf_row->child(PAGES - 1))) << "the wheel reached Page 150";

    // A late page double-clicked lands on the canvas as that page.
    ASSERT_TRUE(double_click_tree_row(tree, QStringLiteral("Page 140")));
    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);
    SelectablePDFItem* placed = nullptr;
    ASSERT_TRUE(wait_for(
        [&] {
            placed = page_showing(view, 139);
            return placed && !placed->is_dormant() && placed->original_picture().width() > 600;
        },
        30000))
        << "page 140 arrives on the canvas, sharp";
    const std::shared_ptr<PdfDocument> doc = open_pdf(exhibit);
    ASSERT_TRUE(doc);
    EXPECT_EQ(placed->original_picture(), doc->render_page_qimage(139, placed->dpi(), true))
        << "the picture is page 140 of this exhibit";
    EXPECT_EQ(context().pdf_manager->current_page(), 139) << "the PDF view shows page 140";
}

// A case of two slides, a PDF page on the second, opened again from Recent
// Cases: the page slide's tile switches to it, and the page arrives sharp
// (the render at the page's own size) and painted on the canvas.
TEST(Unfold2Journey, APdfSlideSwitchedToColdShowsTheSharpPage)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_text_pdf(QDir(files.path()).filePath(QStringLiteral("deposition.pdf")), 3);
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString name = QStringLiteral("Rowan v. Calder");
    const std::optional<NewCase> made = new_case(s, name);
    ASSERT_TRUE(made);
    const QString page_slide = QStringLiteral("slide_pdfpage0001");
    const auto write = [&] {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(made->project.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return false;
        const QByteArray sql =
            QStringLiteral("INSERT OR REPLACE INTO slides (slide_id, deck_id, slide_order) VALUES ('%4', '%2', 0),"
                           " ('%1', '%2', 1);"
                           "INSERT INTO canvas_objects (object_id, object_type, slide_id, rel_x, rel_y, rel_w,"
                           " rel_h, z_index, metadata_json) VALUES ('page_1', 'PDF', '%1', 100, 50, 0, 0, 0,"
                           " '{\"identity\":{\"file_path\":\"%3\",\"page_num\":1}}');")
                .arg(page_slide, made->deck, pdf, made->first_slide)
                .toUtf8();
        const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return ok;
    };
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Ashby Works"), made->project, write));
    ASSERT_TRUE(shown_slide(made->first_slide, {}, 30000));

    ASSERT_TRUE(click_tile(w, page_slide));
    ASSERT_TRUE(shown_slide(page_slide, {}, 30000));
    GlobalStageCanvas* view = s.view();
    SelectablePDFItem* page = nullptr;
    ASSERT_TRUE(wait_for(
        [&] {
            page = page_showing(view, 1);
            return page && !page->is_dormant() && page->original_picture().width() > 600;
        },
        30000))
        << "the sharp page";
    const std::shared_ptr<PdfDocument> doc = open_pdf(pdf);
    ASSERT_TRUE(doc);
    EXPECT_EQ(page->original_picture(), doc->render_page_qimage(1, page->dpi(), true)) << "page 2, at its own size";
    // Painted: where the page's text lies, the canvas shows ink.
    const QRect text = view->mapFromScene(page->mapToScene(QRectF(72, 85, 300, 80))).boundingRect();
    EXPECT_TRUE(wait_for([&] { return has_ink(on_screen(w, view->viewport()), text); }))
        << "the page's lines are on screen";
}
