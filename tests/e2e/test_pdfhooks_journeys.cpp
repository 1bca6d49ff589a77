// A slide switch tells the PDF manager which document the slide shows: a
// case with a PDF page on its first slide and a blank second slide, opened
// again from Recent Cases, shows the document's page total in the Resource
// Manager; switching slides by their tiles leaves every page item showing its
// own page and writes nothing to the case.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/presentation_service/presentation_service.h"
#include "core/runtime/app_context.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "commit_watch.h"
#include "test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <optional>

using namespace user;

namespace {

constexpr int PAGES = 3;

// The Resource Manager's page total as the window shows it.
QString total_pages_text(QWidget* window)
{
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->text().startsWith(QLatin1String("Total Pages")))
            return label->text();
    return {};
}

struct PageShown
{
    int page = -1;
    QImage picture;
};

// Every page item on the canvas: its page and its picture.
std::map<QString, PageShown> pages_shown(GlobalStageCanvas* view)
{
    std::map<QString, PageShown> shown;
    for (CanvasObjectItem* item : canvas_objects(view))
        if (item->is_pdf_page())
            shown[item->object_id()] = {item->pdf_page_num(), item->original_picture()};
    return shown;
}

bool settled(PresentationService* service)
{
    QTimer quiet;
    quiet.setSingleShot(true);
    if (!wait_for([&] { return !service->thumbnail_update_timer->isActive(); }))
        return false;
    quiet.start(service->thumbnail_update_timer->interval() + 200);
    return wait_for([&] { return !quiet.isActive() && !service->thumbnail_update_timer->isActive(); });
}

} // namespace

TEST(PdfHooksJourney, AReopenedCaseShowsItsDocumentsPageTotalAndSwitchesLeaveEveryPageAsItWas)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(QDir(files.path()).filePath(QStringLiteral("exhibit.pdf")), PAGES);
    const QString name = QStringLiteral("Marrow v. Lindqvist");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString first = current_slide();
    ASSERT_FALSE(first.isEmpty());

    ASSERT_NE(drop_page(w, view, pdf), nullptr);
    PDFManager* manager = context().pdf_manager;
    ASSERT_TRUE(wait_for([&] { return manager->get_total_pages() == PAGES; })) << "the dropped PDF is on show";
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    // The first slide's row names the document it showed.
    ASSERT_TRUE(wait_for([&] {
        const auto rows = file.rows(QStringLiteral("SELECT pdf_path FROM slides WHERE slide_id = '%1'").arg(first));
        return rows.size() == 1 && !rows.front().value(QStringLiteral("pdf_path")).toString().isEmpty();
    }));

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Quarry Holdings"), project));
    view = s.view();
    ASSERT_TRUE(shown_slide(
        first, [&] { return rendered_page(view) != nullptr; }, 30000));
    EXPECT_TRUE(wait_for([&] { return total_pages_text(w) == QStringLiteral("Total Pages: %1").arg(PAGES); }))
        << "shown: " << total_pages_text(w).toStdString();
    const std::map<QString, PageShown> before = pages_shown(view);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before.begin()->second.page, 0);
    EXPECT_FALSE(before.begin()->second.picture.isNull());

    PresentationService* service = context().presentation_service;
    ASSERT_TRUE(settled(service));
    const QString slides_sql = QStringLiteral("SELECT * FROM slides ORDER BY slide_id");
    const QString objects_sql = QStringLiteral("SELECT * FROM canvas_objects ORDER BY object_id");
    const std::vector<QVariantMap> slides_before = file.rows(slides_sql);
    const std::vector<QVariantMap> objects_before = file.rows(objects_sql);
    std::optional<CommitWatch> watch;
    qint64 version = -1;

    for (int round = 0; round < 3; ++round) {
        // The blank slide's first visit stores its first thumbnail; from the
        // second round on both slides are built and nothing may be written.
        if (round == 1) {
            ASSERT_TRUE(settled(service));
            watch.emplace(project);
            version = watch->version();
        }
        ASSERT_TRUE(click_tile(w, second));
        ASSERT_TRUE(shown_slide(second, [&] { return pages_shown(view).empty(); })) << round;
        // The blank slide keeps the document on show and its total.
        EXPECT_EQ(total_pages_text(w), QStringLiteral("Total Pages: %1").arg(PAGES)) << round;
        // No page of the document is turned to: the slide shows none.
        EXPECT_EQ(manager->current_page(), -1) << "a page of the document was turned to, round " << round;
        ASSERT_TRUE(click_tile(w, first));
        ASSERT_TRUE(shown_slide(first, [&] { return pages_shown(view).size() == 1; })) << round;
        const std::map<QString, PageShown> after = pages_shown(view);
        ASSERT_EQ(after.begin()->first, before.begin()->first);
        EXPECT_EQ(after.begin()->second.page, before.begin()->second.page) << round;
        EXPECT_EQ(after.begin()->second.picture, before.begin()->second.picture) << "the page kept its picture";
        EXPECT_EQ(manager->current_page(), before.begin()->second.page) << round;
    }
    ASSERT_TRUE(settled(service));
    EXPECT_EQ(file.rows(slides_sql), slides_before) << "a switch rewrote a slide row";
    EXPECT_EQ(file.rows(objects_sql), objects_before) << "a switch rewrote an object row";
    EXPECT_EQ(watch->version(), version) << "a switch between built slides wrote to the case";
}
