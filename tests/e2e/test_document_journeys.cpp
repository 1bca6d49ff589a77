// The case document's paths through the real main window: a slide picked on
// the timeline while the courtroom shows reaches the canvas and the
// projector alike; a page dropped on the canvas is written once.
#include "test_files.h"
#include "courtroom_picture_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"

#include "core/presentation_projector/frame_fader.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_projector/projector_render.h"
#include "core/presentation_projector/projector_window.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace user;

namespace {

using courtroom_view::expected_picture;
using courtroom_view::mean_difference;

// Looked up in the context at each call and may be null, so the wait after F5 tests the pointer
// before asking is_showing().
ProjectorManager* projector() { return context().projector_manager; }

QImage courtroom_picture() { return courtroom_view::settled_picture(projector()); }

// A flat picture made by ImageMagick.
QString make_png(const QString& path, const char* colour)
{
    // Yields the path only when convert ends within 30 seconds with exit code 0. A missing
    // program, a timeout or an error gives an empty string, which the tests assert on before they
    // start a case.
    QProcess convert;
    convert.start(QStringLiteral("convert"),
                  {QStringLiteral("-size"), QStringLiteral("600x400"), QStringLiteral("xc:%1").arg(colour), path});
    return convert.waitForFinished(30000) && convert.exitCode() == 0 ? path : QString();
}

// Runs `sql` on the case file through a connection of the test's own.
bool execute(const QString& project, const char* sql)
{
    sqlite3* db = nullptr;
    // Opened without the create flag, so a wrong path fails here instead of leaving a new empty
    // database behind.
    bool ok = sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        // Another connection may hold a lock on the case file, so the statement retries for up to
        // 5 seconds before it fails as busy.
        sqlite3_busy_timeout(db, 5000);
        ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Runs after a failed open too, because SQLite can hand back a handle that still has to be
    // released; closing null does nothing.
    sqlite3_close(db);
    return ok;
}

// Every insert or update of an object row, logged beside the rows.
constexpr const char* COUNT_WRITES = R"(
    CREATE TABLE journey_writes (object_id TEXT, op TEXT);
    CREATE TRIGGER journey_insert AFTER INSERT ON canvas_objects
        BEGIN INSERT INTO journey_writes VALUES (NEW.object_id, 'insert'); END;
    CREATE TRIGGER journey_update AFTER UPDATE ON canvas_objects
        BEGIN INSERT INTO journey_writes VALUES (NEW.object_id, 'update'); END;
)";

QVariantMap identity_of(const QVariantMap& row)
{
    // Missing or malformed JSON parses to an empty object and so ends as an empty map. The
    // caller's id checks then fail as plain expectations.
    const QJsonObject metadata =
        QJsonDocument::fromJson(row.value(QStringLiteral("metadata_json")).toByteArray()).object();
    return metadata.value(QStringLiteral("identity")).toObject().toVariantMap();
}

} // namespace

// The page is written once, whole: its slide, its place on top of the
// picture dropped before it and its size, with the catalogue's ids; leaving
// the slide and coming back writes it no more.
TEST(DocumentJourney, APdfDroppedOnTheCanvasIsWrittenOnceWithItsSlideStackingPlaceAndSize)
{
    // Declared before the case so that it is destroyed after it: the dropped files stay on disk as
    // long as the case is open.
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath(QStringLiteral("Exhibit 9.pdf")), 2);
    const QString red = make_png(files.filePath(QStringLiteral("red.png")), "#dd2222");
    ASSERT_FALSE(pdf.isEmpty() || red.isEmpty());
    StartedCase started(QStringLiteral("Linden v. Sorrel"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString slide = current_slide();
    const QString picture = drop_picture(w, view, file, red, 0.3, 0.3);
    ASSERT_FALSE(picture.isEmpty());
    // Installed after the picture's drop and before the page's, so the log catches the page's row
    // from its first insert. The triggers are stored in the case file itself and therefore fire
    // for writes made through other connections.
    ASSERT_TRUE(execute(project, COUNT_WRITES));

    CanvasObjectItem* page = drop_page(w, view, pdf);
    ASSERT_NE(page, nullptr) << "the page shows";
    // The id is kept because the page is looked up again by it after the slide changes, when this
    // pointer may no longer be valid.
    const QString page_id = page->object_id();
    CanvasObjectItem* under = find_object(view, picture);
    ASSERT_NE(under, nullptr);
    EXPECT_LT(under->zValue(), page->zValue()) << "the page lands on top of the picture";

    const std::vector<QVariantMap> rows = file.objects(QStringLiteral("object_type = 'PDF'"));
    ASSERT_EQ(rows.size(), 1u);
    const QVariantMap& row = rows.front();
    EXPECT_EQ(row.value(QStringLiteral("object_id")).toString(), page_id);
    EXPECT_EQ(row.value(QStringLiteral("slide_id")).toString(), slide);
    // Directly above the picture, with no gap: a picture stored at 4 would need the page at 5.
    EXPECT_EQ(row.value(QStringLiteral("z_index")).toInt(), file.object(picture)->value("z_index").toInt() + 1);
    // US Letter in points, at 72 to the inch: 8.5 x 72 = 612 wide and 11 x 72 = 792 high.
    EXPECT_NEAR(row.value(QStringLiteral("rel_w")).toDouble(), 612.0, 0.5);
    EXPECT_NEAR(row.value(QStringLiteral("rel_h")).toDouble(), 792.0, 0.5);
    const QVariantMap identity = identity_of(row);
    EXPECT_FALSE(identity.value(QStringLiteral("pdf_book_id")).toString().isEmpty());
    EXPECT_FALSE(identity.value(QStringLiteral("pdf_page_id")).toString().isEmpty());

    // Away and back: the slide left keeps the page as it was written.
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(click_tile(w, slide));
    // Waits until the page is found again, so the log is read only after the slide has been
    // rebuilt.
    ASSERT_TRUE(shown_slide(slide, [&] { return find_object(view, page_id) != nullptr; }));
    const std::vector<QVariantMap> writes = file.rows(
        QStringLiteral("SELECT op FROM journey_writes WHERE object_id = '%1'").arg(page_id));
    QStringList ops;
    for (const QVariantMap& write : writes)
        ops << write.value(QStringLiteral("op")).toString();
    // Comparing the joined list checks both count and kind: a rewrite on leaving or returning
    // would read "insert,update" and show up in the failure message.
    EXPECT_EQ(ops.join(QLatin1Char(',')).toStdString(), "insert") << "one write of the page's row";
}

TEST(DocumentJourney, ASlidePickedOnTheTimelineReachesTheCanvasAndTheCourtroom)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    QTemporaryDir files;
    const QString red = make_png(files.filePath(QStringLiteral("red.png")), "#dd2222");
    const QString blue = make_png(files.filePath(QStringLiteral("blue.png")), "#2233dd");
    ASSERT_FALSE(red.isEmpty() || blue.isEmpty());
    StartedCase started(QStringLiteral("Yarrow v. Zinnia"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString first = current_slide();
    ASSERT_FALSE(drop_picture(w, view, file, red).isEmpty());
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_FALSE(drop_picture(w, view, file, blue).isEmpty());

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([&] { return projector() && projector()->is_showing(); })) << "F5 shows the projector";
    // Both pictures are taken anew at each poll, and a mean difference below 2.0 counts as a
    // match.
    ASSERT_TRUE(wait_for([&] { return mean_difference(courtroom_picture(), expected_picture(view)) < 2.0; }))
        << "the courtroom shows the second slide";
    // Taken only once the courtroom matches the second slide, so it is a sound reference for the
    // last check.
    const QImage before = courtroom_picture();

    ASSERT_TRUE(click_tile(w, first)) << "the first slide's tile is on screen";
    ASSERT_TRUE(shown_slide(first)) << "the canvas shows the slide picked";
    // The expected picture follows the canvas, so this match means something only because the
    // canvas was first shown to have changed slide.
    ASSERT_TRUE(wait_for([&] { return mean_difference(courtroom_picture(), expected_picture(view)) < 2.0; }))
        << "the courtroom follows the slide picked";
    // The fills #dd2222 and #2233dd differ by 187, 17 and 187 in red, green and blue, so a real
    // change stands well clear of the 2.0 allowed for a match.
    EXPECT_GT(mean_difference(courtroom_picture(), before), 10.0) << "and no longer shows the second slide";
}
