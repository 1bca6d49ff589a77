// The slides PDF a case export carries, asked for from the export's worker
// thread while the user works in the real main window: one sheet per slide
// of the open deck, in deck order, the live canvas left as it was.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/services/export_slides/export_slides.h"
#include "core/runtime/app_context.h"
#include "core/services/printing/print_service.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace user;

namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdf_field(const QString& pdf, const QString& field)
{
    for (const QString& line : run(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n'))) {
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    }
    return {};
}

// Pixels of one page at 72 dpi that are close to `colour`.
int pixels_like(const QString& pdf, int page, const QColor& colour)
{
    const QString out = pdf + QStringLiteral(".page");
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
         QString::number(page), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, out});
    const QImage image(out + QStringLiteral(".png"));
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                        std::abs(c.blue() - colour.blue()) <
                    60
                ? 1
                : 0;
        }
    }
    return n;
}

} // namespace

TEST(Print1Journey, TheExportsSlidesPdfHoldsOneSheetPerSlideOfTheOpenDeck)
{
    StartedCase started(QStringLiteral("Hazel v. Quarry"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    auto* printer = qobject_cast<PrintService*>(context().print_service.data());
    EXPECT_TRUE(printer && printer->parent() == w) << "the window builds and publishes the print service";

    // A red picture on the first slide, then a second, empty slide.
    QTemporaryDir pictures;
    QImage red(400, 300, QImage::Format_RGB32);
    red.fill(QColor(220, 20, 20));
    const QString png = pictures.filePath(QStringLiteral("exhibit.png"));
    ASSERT_TRUE(red.save(png));
    const QString first = current_slide();
    ASSERT_FALSE(drop_picture(w, view, file, png).isEmpty());
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_EQ(current_slide(), second);

    // The export's worker asks for the deck while the window runs on.
    const QString case_dir = context().database_manager->get_project_dir();
    const QString pdf = QDir(case_dir).filePath(QStringLiteral("Exports/Export 1/Slides/slides.pdf"));
    export_slides::Deck deck;
    deck.database = context().database_manager;
    deck.presentation = context().presentation_manager;
    deck.printer = printer;
    ASSERT_TRUE(export_slides::available(deck, case_dir));
    std::atomic<int> result{-1};
    std::thread worker([&] { result = export_slides::render_slides(deck, pdf, case_dir) ? 1 : 0; });
    const bool answered = wait_for([&] { return result.load() != -1; }, 30000);
    worker.join();
    ASSERT_TRUE(answered);
    ASSERT_EQ(result.load(), 1);

    EXPECT_EQ(pdf_field(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_EQ(pdf_field(pdf, QStringLiteral("Title")), QStringLiteral("Slides"));
    EXPECT_EQ(pdf_field(pdf, QStringLiteral("Creator")), QStringLiteral("QuillHarbor"));
    EXPECT_TRUE(pdf_field(pdf, QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792 pts")));
    EXPECT_GT(pixels_like(pdf, 1, QColor(220, 20, 20)), 1000) << "the first slide's picture is on its sheet";
    EXPECT_EQ(pixels_like(pdf, 2, QColor(220, 20, 20)), 0) << "the second slide is empty";

    // The canvas still shows what the user left there.
    EXPECT_EQ(current_slide(), second);
    EXPECT_NE(first, second);
    // Another case's folder is never rendered through this window's deck.
    EXPECT_FALSE(export_slides::available(deck, pictures.path()));
}
