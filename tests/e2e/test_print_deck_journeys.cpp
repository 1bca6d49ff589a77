// Printing through the real main window: the user presses the top bar's
// Print button, the Print tab lays the job out, the user picks the PDF
// destination and presses Print; the PDF in the case's Exports folder is
// read back on its own.
#include "print_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "file_size_limit.h"
#include "test_files.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "ui/panels/print_panel/print_panel.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/main_stage_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPdfDocument>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace user;

namespace {

// Share of a rendered page's pixels that are clearly red.
double red_share(const QImage& page)
{
    int red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                ++red;
        }
    return double(red) / (page.width() * page.height());
}

} // namespace

TEST(Print2Journey, TheTopBarsPrintButtonPrintsTheDeckToAPdfInTheCasesExports)
{
    StartedCase started(QStringLiteral("Alder v. Birch"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QTemporaryDir scratch;
    const QString red = test_files::write_png(scratch.filePath(QStringLiteral("red.png")), 400, 300, Qt::red);
    ASSERT_FALSE(drop_picture(w, view, file, red).isEmpty()) << "a picture on the first slide";
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());

    // The canvas shows the second slide: Print lays out that slide.
    QAbstractButton* print = button(w, QStringLiteral("Print what is on the canvas"));
    ASSERT_NE(print, nullptr);
    click(print);
    PrintPanel* panel = nullptr;
    ASSERT_TRUE(wait_for([&] { return (panel = visible_print_panel(w)) != nullptr; })) << "the Print tab shows";
    EXPECT_EQ(w->parts().main_stage->tab_bar->current(), QStringLiteral("__print__"));
    EXPECT_EQ(panel->sheet_count_label()->text(), QStringLiteral("1 sheet(s)"));

    // Pressed again while the Print tab is in front, it lays out the deck.
    click(print);
    ASSERT_TRUE(wait_for([&] { return panel->sheet_count_label()->text() == QStringLiteral("2 sheet(s)"); }));
    ASSERT_TRUE(pick_entry(panel->destination_picker(), QStringLiteral("Print to PDF")));
    EXPECT_TRUE(panel->folder_label()->isVisible());
    EXPECT_EQ(panel->folder_label()->text(), QStringLiteral("Not set"));

    const QDir exports(QDir(QFileInfo(project).absolutePath()).filePath(QStringLiteral("Exports")));
    ASSERT_TRUE(printed_pdfs(exports).isEmpty());
    QAbstractButton* go = button(panel, QStringLiteral("Print"));
    ASSERT_NE(go, nullptr);
    click(go);
    ASSERT_TRUE(wait_for([&] { return printed_pdfs(exports).size() == 1; })) << "one PDF in Exports";
    EXPECT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Printed 2 sheet(s)")); }));

    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(exports.filePath(printed_pdfs(exports).first())), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 2) << "one page per slide";
    for (int page = 0; page < 2; ++page) {
        const QSizeF size = pdf.pagePointSize(page);
        EXPECT_NEAR(size.width(), 612.0, 1.0);
        EXPECT_NEAR(size.height(), 792.0, 1.0);
    }
    // The picture of the first slide is on the first page only.
    EXPECT_GT(red_share(pdf.render(0, QSize(306, 396))), 0.01);
    EXPECT_EQ(red_share(pdf.render(1, QSize(306, 396))), 0.0);
    EXPECT_EQ(pdf.metaData(QPdfDocument::MetaDataField::Creator).toString(), QStringLiteral("QuillHarbor"));
    pdf.close();

    // Another case: the Print tab goes, and nothing of this job stays laid out.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Elm v. Fir")));
    EXPECT_FALSE(w->parts().main_stage->tab_bar->ids().contains(QStringLiteral("__print__")));
    EXPECT_TRUE(panel->scene()->sheets().isEmpty());
    EXPECT_EQ(panel->sheet_count_label()->text(), QStringLiteral("0 sheet(s)"));
}

// A Presentation Timeline tile's own menu prints that slide, not the one on
// the canvas.
TEST(Print2Journey, ATimelineTilesPrintEntryPrintsThatSlide)
{
    StartedCase started(QStringLiteral("Cedar v. Dunmore"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QTemporaryDir scratch;
    const QString red = test_files::write_png(scratch.filePath(QStringLiteral("red.png")), 400, 300, Qt::red);
    const QString first = current_slide();
    ASSERT_FALSE(drop_picture(w, view, file, red).isEmpty());
    ASSERT_FALSE(add_slide(w, file).isEmpty());
    ASSERT_NE(current_slide(), first);

    PresentationSlideWidget* tile = tile_of(w, first);
    ASSERT_NE(tile, nullptr);
    QStringList seen;
    ASSERT_TRUE(choose_from_menu_of(tile, QStringLiteral("Print 1 slide(s)"), &seen)) << seen.join(" | ").toStdString();
    PrintPanel* panel = nullptr;
    ASSERT_TRUE(wait_for([&] { return (panel = visible_print_panel(w)) != nullptr; })) << "the Print tab shows";
    EXPECT_EQ(panel->sheet_count_label()->text(), QStringLiteral("1 sheet(s)"));

    const QDir exports(QDir(QFileInfo(project).absolutePath()).filePath(QStringLiteral("Exports")));
    QAbstractButton* go = button(panel, QStringLiteral("Print"));
    ASSERT_NE(go, nullptr);
    click(go);
    ASSERT_TRUE(wait_for([&] { return printed_pdfs(exports).size() == 1; }));
    EXPECT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Printed 1 sheet(s)")); }));
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(exports.filePath(printed_pdfs(exports).first())), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_GT(red_share(pdf.render(0, QSize(306, 396))), 0.01) << "the tile's slide, with its picture";
}

// Print to PDF onto a disk that cannot take the whole PDF (here a file size
// limit; a full disk alike): the job is refused with a sentence and leaves no
// file in Exports. The next job, with room, leaves one whole PDF, and the
// hidden part a job killed earlier left there is gone.
TEST(Print2Journey, APdfThatCannotBeWrittenWholeLeavesNoFileAndTheNextOneIsWhole)
{
    StartedCase started(QStringLiteral("Cedar v. Dogwood"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    // A picture of noise, made by ImageMagick, that no PDF can squeeze small.
    QTemporaryDir scratch;
    const QString noise = scratch.filePath(QStringLiteral("noise.png"));
    QProcess convert;
    convert.start(QStringLiteral("convert"),
                  {QStringLiteral("-size"), QStringLiteral("900x700"), QStringLiteral("xc:gray"),
                   QStringLiteral("+noise"), QStringLiteral("Random"), noise});
    ASSERT_TRUE(convert.waitForFinished(60000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    const QString picture = drop_picture(w, view, file, noise);
    ASSERT_FALSE(picture.isEmpty());

    const QDir exports(QDir(QFileInfo(project).absolutePath()).filePath(QStringLiteral("Exports")));
    ASSERT_TRUE(exports.mkpath(QStringLiteral(".")));
    const QString killed = exports.filePath(QStringLiteral(".print-20200101-090000.pdf.0badc0de.part"));
    test_files::write_file(killed, "%PDF-1.4 cut short");

    click(button(w, QStringLiteral("Print what is on the canvas")));
    PrintPanel* panel = nullptr;
    ASSERT_TRUE(wait_for([&] { return (panel = visible_print_panel(w)) != nullptr; }));
    ASSERT_TRUE(wait_for([&] { return panel->sheet_count_label()->text() == QStringLiteral("1 sheet(s)"); }));
    ASSERT_TRUE(pick_entry(panel->destination_picker(), QStringLiteral("Print to PDF")));
    QAbstractButton* go = button(panel, QStringLiteral("Print"));
    ASSERT_NE(go, nullptr);
    {
        // Printing is done by the time the click returns.
        const FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.is_set());
        click(go);
    }
    EXPECT_TRUE(wait_for([] { return notice_shown(QStringLiteral("The PDF could not be saved.")); }))
        << context().status_snackbar->current_text().toStdString();
    EXPECT_FALSE(notice_shown(QStringLiteral("Printed 1 sheet(s)")));
    EXPECT_EQ(printed_pdfs(exports).join(", ").toStdString(), "") << "a failed job leaves no PDF";

    click(go);
    ASSERT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Printed 1 sheet(s)")); }));
    ASSERT_EQ(printed_pdfs(exports).size(), 1);
    // Read back by qpdf, on its own: a whole PDF of one page.
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"),
               {QStringLiteral("--show-npages"), exports.filePath(printed_pdfs(exports).first())});
    ASSERT_TRUE(qpdf.waitForFinished(30000));
    EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardError().toStdString();
    EXPECT_EQ(qpdf.readAllStandardOutput().trimmed(), "1");
    EXPECT_EQ(exports.entryList(QDir::Files | QDir::Hidden).join(", ").toStdString(),
              printed_pdfs(exports).join(", ").toStdString())
        << "no part of a job is left, the killed one's neither";
    // The case file still holds the picture the sheet shows.
    EXPECT_EQ(file.objects(QStringLiteral("object_id = '%1'").arg(picture)).size(), 1u);
}
