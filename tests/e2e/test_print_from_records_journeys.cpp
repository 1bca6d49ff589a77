// Print paints the slide as the case stores it, whatever the canvas has
// drawn before: Print pressed twice on the same slide writes two PDFs that
// pdftoppm renders alike, both with the page's words and the picture, both
// owner-only as the case folder is.
#include "print_journey_support.h"
#include "resource_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/managers/print_manager/print_preview_scene.h"
#include "core/runtime/app_context.h"
#include "core/stamps/bates_text_box_item.h"
#include "core/stamps/exhibit_sticker_item.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "ui/panels/print_panel/print_panel.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"

#include <QApplication>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QAbstractButton>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace user;

namespace {

// The first page of a PDF as pdftoppm renders it, at 40 dpi.
QImage rendered_by_pdftoppm(const QString& pdf, const QString& scratch)
{
    const QString stem = QDir(scratch).filePath(QFileInfo(pdf).completeBaseName());
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf,
             stem});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

double mean_difference(const QImage& a, const QImage& b)
{
    if (a.isNull() || a.size() != b.size())
        return 255.0;
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return total / (3.0 * a.width() * a.height());
}

int count_if(const QImage& image, bool (*test)(QRgb))
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

bool inked(QRgb c) { return qGray(c) < 110; }
bool red(QRgb c) { return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90; }

} // namespace

TEST(PrintRecordsJourney, PrintPressedTwiceOnTheSameSlideWritesTwoWholeOwnerOnlyPdfsThatRenderAlike)
{
    StartedCase started(QStringLiteral("Alder v. Quince"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QTemporaryDir scratch;
    const QString pdf = test_files::write_text_pdf(scratch.filePath(QStringLiteral("Deposition notes.pdf")), 2);
    const QString picture = test_files::write_png(scratch.filePath(QStringLiteral("red.png")), 300, 200, Qt::red);
    const QString slide = current_slide();
    ASSERT_NE(drop_page(w, view, pdf), nullptr) << "the page shows";
    ASSERT_FALSE(drop_picture(w, view, file, picture, 0.8, 0.8).isEmpty());
    const QString case_folder = QFileInfo(project).absolutePath();
    ASSERT_EQ(QFileInfo(case_folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions{})
        << "the case folder is owner-only";

    click(button(w, QStringLiteral("Print what is on the canvas")));
    PrintPanel* panel = nullptr;
    ASSERT_TRUE(wait_for([&] { return (panel = visible_print_panel(w)) != nullptr; })) << "the Print tab shows";
    ASSERT_TRUE(wait_for([&] { return panel->sheet_count_label()->text() == QStringLiteral("1 sheet(s)"); }));
    ASSERT_TRUE(pick_entry(panel->destination_picker(), QStringLiteral("Print to PDF")));
    const QDir exports(QDir(case_folder).filePath(QStringLiteral("Exports")));
    QAbstractButton* go = button(panel, QStringLiteral("Print"));
    ASSERT_NE(go, nullptr);
    click(go);
    ASSERT_TRUE(wait_for([&] { return printed_pdfs(exports).size() == 1; })) << "the first PDF";
    // Print again from the top bar, the Print tab in front.
    click(button(w, QStringLiteral("Print what is on the canvas")));
    ASSERT_TRUE(wait_for([&] { return (panel = visible_print_panel(w)) != nullptr; })) << "the Print tab shows";
    ASSERT_TRUE(wait_for([&] { return panel->sheet_count_label()->text() == QStringLiteral("1 sheet(s)"); }));
    go = button(panel, QStringLiteral("Print"));
    ASSERT_NE(go, nullptr);
    click(go);
    ASSERT_TRUE(wait_for([&] { return printed_pdfs(exports).size() == 2; })) << "the second PDF";
    EXPECT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Printed 1 sheet(s)")); }));

    const QStringList both = printed_pdfs(exports);
    const QImage first = rendered_by_pdftoppm(exports.filePath(both.at(0)), scratch.path());
    const QImage second = rendered_by_pdftoppm(exports.filePath(both.at(1)), scratch.path());
    ASSERT_FALSE(first.isNull() || second.isNull()) << "pdftoppm reads both";
    EXPECT_GT(count_if(first, inked), 200) << "the first shows the page's words";
    EXPECT_GT(count_if(first, red), 200) << "and the picture";
    EXPECT_LT(mean_difference(first, second), 1.0) << "the second prints what the first did";
    EXPECT_GT(count_if(second, inked), 200) << "the second shows the page's words";
    const qint64 size_first = QFileInfo(exports.filePath(both.at(0))).size();
    const qint64 size_second = QFileInfo(exports.filePath(both.at(1))).size();
    EXPECT_GT(size_second, size_first / 2) << size_first << " against " << size_second;
    for (const QString& name : both)
        EXPECT_EQ(QFileInfo(exports.filePath(name)).permissions() &
                      (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  QFile::Permissions{})
            << name.toStdString() << " is owner-only, as the case folder is";
}

// A PDF picked in the Resource Manager, then the top bar's Print ("Print
// what is on the canvas"): the Print tab lays out the canvas's slide, not
// the file. File > Print still prints what is selected there.
TEST(PrintRecordsJourney, TheTopBarsPrintPrintsTheCanvasSlideWhateverTheResourceManagerHasPicked)
{
    StartedCase started(QStringLiteral("Birch v. Quarry"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QTemporaryDir scratch;
    const QString picture = test_files::write_png(scratch.filePath(QStringLiteral("red.png")), 300, 200, Qt::red);
    ASSERT_FALSE(drop_picture(w, view, file, picture).isEmpty()) << "the canvas shows a picture";
    test_files::write_letter_pdf(QDir(exhibits_folder(project)).filePath(QStringLiteral("Exhibit 12.pdf")), 3);
    UIResourceManager* panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    panel->refresh_views();
    ResourceFileExplorer* tree = panel->case_files()->file_explorer();
    ASSERT_TRUE(wait_for([&] { return tree->isVisible() && tree->case_root(); }));
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("Exhibits")) != nullptr; }));
    ASSERT_TRUE(double_click_tree_row(tree, QStringLiteral("Exhibits")));
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("Exhibit 12.pdf")) != nullptr; }));
    ASSERT_TRUE(click_tree_row(tree, QStringLiteral("Exhibit 12.pdf")));
    ASSERT_TRUE(wait_for([&] { return panel->selected_files().size() == 1; })) << "the PDF is picked";

    click(button(w, QStringLiteral("Print what is on the canvas")));
    PrintPanel* print = nullptr;
    ASSERT_TRUE(wait_for([&] { return (print = visible_print_panel(w)) != nullptr; })) << "the Print tab shows";
    EXPECT_TRUE(wait_for([&] { return print->sheet_count_label()->text() == QStringLiteral("1 sheet(s)"); }))
        << "the canvas's one slide, not the PDF's three pages: " << print->sheet_count_label()->text().toStdString();
    ASSERT_TRUE(pick_entry(print->destination_picker(), QStringLiteral("Print to PDF")));
    const QDir exports(QDir(QFileInfo(project).absolutePath()).filePath(QStringLiteral("Exports")));
    click(button(print, QStringLiteral("Print")));
    ASSERT_TRUE(wait_for([&] { return printed_pdfs(exports).size() == 1; }));
    const QImage sheet = rendered_by_pdftoppm(exports.filePath(printed_pdfs(exports).first()), scratch.path());
    EXPECT_GT(count_if(sheet, red), 200) << "the printed sheet is the slide with its picture";

    ASSERT_TRUE(choose_menu(w, QStringLiteral("File"), QStringLiteral("Print")));
    EXPECT_TRUE(wait_for([&] { return print->sheet_count_label()->text() == QStringLiteral("3 sheet(s)"); }))
        << "File > Print prints what is picked: " << print->sheet_count_label()->text().toStdString();
}
