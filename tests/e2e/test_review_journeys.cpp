// A case saved by an older build, opened again through the real main window:
// its first slide's row names no document though the slide holds a PDF page,
// and the Resource Manager still counts that document's pages; leaving the
// slide then records the document in its row.
#include "resource_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/runtime/app_context.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace user;

namespace {

constexpr int PAGES = 4;

// The slide row as an older build left it (no document, no view) and one
// page of `pdf` on it, written into the closed case file.
bool write_old_slide(const QString& project, const QString& deck, const QString& slide, const QString& pdf)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    const auto run = [db](const char* sql, const QStringList& values) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            return false;
        std::vector<QByteArray> bytes;
        for (const QString& v : values)
            bytes.push_back(v.toUtf8());
        for (int i = 0; i < int(bytes.size()); ++i)
            sqlite3_bind_text(st, i + 1, bytes[i].constData(), -1, SQLITE_TRANSIENT);
        const bool done = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
        return done;
    };
    const bool ok = run("INSERT OR REPLACE INTO slides (slide_id, deck_id, slide_order) VALUES (?, ?, 0)",
                        {slide, deck}) &&
        run("INSERT INTO canvas_objects (object_id, object_type, slide_id, rel_x, rel_y, rel_w, rel_h, z_index,"
            " metadata_json) VALUES ('page_old1', 'PDF', ?, 100, 50, 0, 0, 0, ?)",
            {slide, QStringLiteral(R"({"identity":{"file_path":"%1","page_num":0}})").arg(pdf)});
    sqlite3_close(db);
    return ok;
}

} // namespace

TEST(ReviewJourney, AnOldCasesFirstSlideShowsItsPageItemsDocumentInTheResourceManager)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(QDir(files.path()).filePath(QStringLiteral("bundle.pdf")), PAGES);
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString name = QStringLiteral("Pellworth v. Ansel");
    const std::optional<NewCase> made = new_case(s, name);
    ASSERT_TRUE(made);
    const QString project = made->project, first = made->first_slide, deck = made->deck;
    CaseFile file(project);

    // Written while another case is open, then opened from Recent Cases.
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Tamsin Holdings"), project,
                       [&] { return write_old_slide(project, deck, first, pdf); }));
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(shown_slide(
        first, [&] { return rendered_page(view) != nullptr; }, 30000));

    UIResourceManager* panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(wait_for([&] { return total_pages_text(panel) == QStringLiteral("Total Pages: %1").arg(PAGES); }))
        << "shown: " << total_pages_text(panel).toStdString();
    EXPECT_EQ(context().pdf_manager->get_total_pages(), PAGES);

    // Left for a new slide, the first slide's row now names its document.
    ASSERT_FALSE(add_slide(w, file).isEmpty());
    EXPECT_TRUE(wait_for([&] {
        const auto rows = file.rows(QStringLiteral("SELECT pdf_path FROM slides WHERE slide_id = '%1'").arg(first));
        return rows.size() == 1 &&
            rows.front().value(QStringLiteral("pdf_path")).toString().endsWith(QStringLiteral("bundle.pdf"));
    }));
}
