// Paging a real case through the real main window: two slides of 500
// rectangles and a PDF page slide, opened from Recent Cases. A switch shows
// the slide's own items, a switch back to a slide already built with nothing
// changed writes nothing to the case (no slide row, no thumbnail: a second
// connection sees no commit), and the PDF page arrives sharp.
#include "case_rows.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/presentation_service/thumbnail_pipeline.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "commit_watch.h"
#include "test_files.h"
#include "ui/panels/presentation_timeline/timeline_list_view.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace user;

namespace {

constexpr int SHAPES = 500;

using case_rows::exec;

// Two more slides in the deck of `first`, 500 rectangles on each of the
// first two and one PDF page on the third, written straight into the closed
// case file.
bool write_slides(const QString& project, const QString& deck, const QStringList& slides, const QString& pdf)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    bool ok = exec(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    ok = ok &&
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO slides (slide_id, deck_id, slide_order) VALUES (?, ?, ?)", -1,
                           &st, nullptr) == SQLITE_OK;
    for (int i = 0; ok && i < slides.size(); ++i) {
        const QByteArray id = slides.at(i).toUtf8();
        const QByteArray d = deck.toUtf8();
        sqlite3_bind_text(st, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, d.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, i);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ok = ok &&
        sqlite3_prepare_v2(db,
                           "INSERT INTO canvas_objects (object_id, object_type, slide_id, rel_x, rel_y, rel_w, rel_h,"
                           " z_index, metadata_json) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &st, nullptr) == SQLITE_OK;
    const auto row = [&](const QString& id, const char* type, const QString& slide, double x, double y, double w,
                         double h, int z, const QString& meta) {
        const QByteArray i = id.toUtf8(), s = slide.toUtf8(), m = meta.toUtf8();
        sqlite3_bind_text(st, 1, i.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, type, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, s.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 4, x);
        sqlite3_bind_double(st, 5, y);
        sqlite3_bind_double(st, 6, w);
        sqlite3_bind_double(st, 7, h);
        sqlite3_bind_int(st, 8, z);
        sqlite3_bind_text(st, 9, m.constData(), -1, SQLITE_TRANSIENT);
        const bool done = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
        return done;
    };
    for (int s = 0; ok && s < 2; ++s)
        for (int i = 0; ok && i < SHAPES; ++i)
            ok = row(QStringLiteral("%1_%2").arg(QChar('a' + s)).arg(i), "Rectangle", slides.at(s),
                     20.0 + (i % 25) * 70, 20.0 + (i / 25 % 20) * 50, 60, 40, i, QStringLiteral("{}"));
    ok = ok &&
        row(QStringLiteral("page_1"), "PDF", slides.at(2), 100, 50, 0, 0, 0,
            QStringLiteral(R"({"identity":{"file_path":"%1","page_num":0}})").arg(pdf));
    sqlite3_finalize(st);
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

// The slide on the canvas holds exactly its own 500 rectangles.
bool shows_slide(GlobalStageCanvas* view, QChar prefix)
{
    int own = 0;
    for (CanvasObjectItem* item : canvas_objects(view)) {
        if (!item->object_id().startsWith(QString(prefix) + QLatin1Char('_')))
            return false;
        ++own;
    }
    return own == SHAPES;
}

} // namespace

TEST(SwitchJourney, PagingBetweenBuiltSlidesWritesNothingAndThePdfPageArrivesSharp)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_pdf(QDir(files.path()).filePath(QStringLiteral("deposition.pdf")));
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString name = QStringLiteral("Hawthorne v. Pell");
    const std::optional<NewCase> made = new_case(s, name);
    ASSERT_TRUE(made);
    const QString project = made->project, first = made->first_slide, deck = made->deck;
    CaseFile file(project);
    const QStringList slides{first, QStringLiteral("slide_second00001"), QStringLiteral("slide_pdfpage0001")};

    // Written while another case is open, then opened from Recent Cases.
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Ashgrove Mills"), project,
                       [&] { return write_slides(project, deck, slides, pdf); }));
    GlobalStageCanvas* view = s.view();
    const auto shows_a = [&] { return shows_slide(view, 'a'); };
    const auto shows_b = [&] { return shows_slide(view, 'b'); };
    ASSERT_TRUE(shown_slide(first, shows_a, 30000));

    // The second slide from its timeline tile, then back: both built now.
    ASSERT_TRUE(click_tile(w, slides.at(1)));
    ASSERT_TRUE(shown_slide(slides.at(1), shows_b, 30000));
    ASSERT_TRUE(click_tile(w, first));
    ASSERT_TRUE(shown_slide(first, shows_a));
    // Settled: the neighbour PDF slide built ahead (its page catalogued in
    // the case, a write of its own), the shown slide's thumbnail stored, no
    // capture waiting and none still encoded on the worker (its bytes are
    // written when they come back, on a busy machine well after the capture).
    ASSERT_TRUE(wait_for([&] { return file.count(QStringLiteral("pdf_pages")) == 1; }, 30000));
    PresentationService* service = context().presentation_service;
    ASSERT_TRUE(wait_for([&] {
        return file.count(QStringLiteral("slide_thumbnails"), QStringLiteral("slide_id = '%1'").arg(first)) == 1 &&
            !service->thumbnail_update_timer->isActive() && !service->thumbnails().is_encoding() &&
            !service->thumbnails().is_drawing_tile();
    }));

    // Paging with the keys in the timeline between the built slides: the
    // right items each time, and nothing written to the case.
    TimelineListView* list = nullptr;
    for (TimelineListView* l : w->findChildren<TimelineListView*>())
        if (l->isVisible())
            list = l;
    ASSERT_NE(list, nullptr);
    const CommitWatch watch(project);
    const qint64 before = watch.version();
    const std::vector<QVariantMap> thumbs_before = file.rows(
        QStringLiteral("SELECT slide_id, image_data FROM slide_thumbnails ORDER BY slide_id"));
    for (int round = 0; round < 3; ++round) {
        list->setFocus(Qt::OtherFocusReason);
        key(w, Qt::Key_Right);
        ASSERT_TRUE(shown_slide(slides.at(1), shows_b)) << "round " << round;
        list->setFocus(Qt::OtherFocusReason);
        key(w, Qt::Key_Left);
        ASSERT_TRUE(shown_slide(first, shows_a)) << "round " << round;
    }
    // Past the quiet period after the last switch, when a changed slide would be captured.
    ASSERT_TRUE(wait_for([&] { return !service->thumbnail_update_timer->isActive(); }));
    QTimer settle;
    settle.setSingleShot(true);
    settle.start(service->thumbnail_update_timer->interval());
    ASSERT_TRUE(wait_for([&] { return !settle.isActive(); }));
    EXPECT_EQ(watch.version(), before) << "a switch with nothing changed wrote to the case";
    const std::vector<QVariantMap> thumbs_after = file.rows(
        QStringLiteral("SELECT slide_id, image_data FROM slide_thumbnails ORDER BY slide_id"));
    EXPECT_EQ(thumbs_after, thumbs_before) << "no thumbnail was written";

    // On to the PDF page slide, never shown: its page arrives sharp.
    list->setFocus(Qt::OtherFocusReason);
    key(w, Qt::Key_Right);
    ASSERT_TRUE(shown_slide(slides.at(1)));
    list->setFocus(Qt::OtherFocusReason);
    key(w, Qt::Key_Right);
    ASSERT_TRUE(shown_slide(slides.at(2)));
    CanvasObjectItem* page = nullptr;
    ASSERT_TRUE(wait_for([&] { return (page = rendered_page(view)) != nullptr; }, 30000)) << "the sharp page";
    EXPECT_EQ(page->object_id(), QStringLiteral("page_1"));
    // The page's picture is the render at the page's own size (Letter at the
    // render resolution), not a stand-in.
    EXPECT_GT(page->original_picture().width(), 600);
    for (CanvasObjectItem* item : canvas_objects(view))
        EXPECT_FALSE(item->object_id().startsWith(QLatin1String("a_")) ||
                     item->object_id().startsWith(QLatin1String("b_")))
            << "a rectangle of another slide shows: " << item->object_id().toStdString();
}
