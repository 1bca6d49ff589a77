// Opening a case whose slide holds thousands of objects: the window keeps
// answering while the slide arrives, and the slide ends whole and unchanged.

#include "user_driver.h"
#include "app/app_main_window.h"
#include "commit_watch.h"
#include "core/canvas/canvas_object_item.h"
#include "core/presentation_service/presentation_service.h"
#include "core/runtime/app_context.h"
#include "core/managers/hydrator.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/object_store.h"
#include "core/storage/project_database.h"

#include <QFileInfo>
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace user;

namespace {

// The rows an earlier session left: `count` rectangles on one slide, written
// in one transaction while the case is closed.
bool write_rectangles(const QString& project, const QString& slide_id, int count)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO canvas_objects (object_id, object_type, slide_id, parent_id, rel_x, rel_y,"
                       " rel_w, rel_h, z_index, metadata_json) VALUES (?, 'Rectangle', ?, '', ?, ?, 60, 40, ?, '{}')",
                       -1, &st, nullptr);
    const QByteArray slide = slide_id.toUtf8();
    bool ok = st != nullptr;
    for (int i = 0; ok && i < count; ++i) {
        const QByteArray id = QStringLiteral("rect_%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_text(st, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, slide.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 3, 20.0 + (i % 25) * 70);
        sqlite3_bind_double(st, 4, 20.0 + (i / 25 % 20) * 50);
        sqlite3_bind_int(st, 5, i);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok;
}

// What the stored objects say, to show the open wrote none of them.
QString fingerprint(const CaseFile& file)
{
    const auto rows = file.rows(QStringLiteral(
        "SELECT count(*) AS n, total(rel_x) AS x, total(rel_y) AS y, total(rel_w) AS w, total(rel_h) AS h,"
        " total(z_index) AS z, total(length(coalesce(metadata_json, ''))) AS m,"
        " total(length(coalesce(parent_id, ''))) AS p FROM canvas_objects"));
    if (rows.empty())
        return {};
    QStringList parts;
    for (auto it = rows.front().begin(); it != rows.front().end(); ++it)
        parts << it.key() + QLatin1Char('=') + it.value().toString();
    return parts.join(QLatin1Char(' '));
}

QSet<QString> shown_ids(GlobalStageCanvas* view)
{
    QSet<QString> ids;
    for (CanvasObjectItem* c : canvas_objects(view))
        ids.insert(c->object_id());
    return ids;
}

// The same kind of rows written through the program's own store, as a
// session of its own would leave them, while the window has the case closed.
bool store_rectangles(const QString& project, const QString& slide_id, int count)
{
    QTemporaryDir state;
    try {
        ProjectDatabase writer(state.path());
        writer.open_project(project);
        bool ok = true;
        writer.run_in_transaction([&] {
            for (int i = 0; i < count && ok; ++i)
                ok = writer.objects().update_object(QStringLiteral("box_%1").arg(i, 5, 10, QLatin1Char('0')),
                                                    {{"object_type", "Rectangle"},
                                                     {"slide_id", slide_id},
                                                     {"rel_x", 20.0 + (i % 25) * 70},
                                                     {"rel_y", 20.0 + (i / 25 % 20) * 50},
                                                     {"rel_w", 60.0},
                                                     {"rel_h", 40.0},
                                                     {"z_index", i},
                                                     {"metadata_json", "{}"}});
        });
        writer.close_all();
        return ok;
    } catch (...) {
        return false;
    }
}

// The longest wait between two turns of the event loop while it lives.
class LongestWait
{
public:
    LongestWait()
    {
        clock.start();
        probe.setInterval(1);
        QObject::connect(&probe, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        probe.start();
    }
    qint64 ms() const { return std::max(longest, clock.elapsed() - last); }

private:
    QElapsedTimer clock;
    QTimer probe;
    qint64 last = 0;
    qint64 longest = 0;
};

} // namespace

TEST(OpenJourney, ALargeCaseOpensFromRecentCasesWithTheWindowAnsweringAndTheFileUntouched)
{
    constexpr int COUNT = 4000;
    const QString case_name = QStringLiteral("Harrow v. Lindqvist Freight");
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, case_name));
    const QString project = s.project();
    ASSERT_TRUE(wait_for([&] { return !current_slide().isEmpty(); }));
    const QString first = current_slide();
    // A second slide, so the slides are stored rows: a case whose slides
    // have none gets them written at its next open.
    QAbstractButton* add = button(w, QStringLiteral("Add slide"));
    ASSERT_NE(add, nullptr);
    click(add);
    CaseFile file(project);
    ASSERT_TRUE(wait_for([&] { return file.count("slides") == 2; }));

    // Closed by opening another case; a session of its own fills the slide.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Quarry Lane Estates")));
    ASSERT_TRUE(wait_for([&] { return s.project() != project; }));
    ASSERT_TRUE(store_rectangles(project, first, COUNT));
    const QString stored = fingerprint(file);
    ASSERT_FALSE(stored.isEmpty());
    const CommitWatch commits(project);
    const qint64 version = commits.version();
    ASSERT_GE(version, 0);

    ASSERT_TRUE(go_to_start_screen(w));
    qint64 longest = 0;
    {
        const LongestWait wait;
        ASSERT_TRUE(double_click_list_row(w, QFileInfo(project).completeBaseName())) << "the case is in Recent Cases";
        ASSERT_TRUE(wait_for(
            [&] {
                return s.project() == project && !s.window->hydrator().is_pending() &&
                    canvas_objects(s.view()).size() >= size_t(COUNT);
            },
            60000));
        s.view()->viewport()->repaint();
        longest = wait.ms();
    }
    EXPECT_TRUE(w->is_canvas_surface_visible());
    EXPECT_EQ(current_slide(), first);
    EXPECT_EQ(canvas_objects(s.view()).size(), size_t(COUNT));
    EXPECT_EQ(shown_ids(s.view()).size(), COUNT) << "each stored rectangle once";
    // Generous: the machine running the journeys is shared and loaded (a
    // quiet one waits under 100 ms); reading and building the whole slide in
    // the opening turn, or a repaint of it at every step, goes past it.
    RecordProperty("longest_wait_ms", int(longest));
    EXPECT_LT(longest, 400) << "the window waited " << longest << " ms between two turns";
    EXPECT_EQ(fingerprint(file), stored) << "the rows read are the rows stored";
    EXPECT_EQ(commits.version(), version) << "opening committed nothing to the case file";
}

TEST(OpenJourney, ALargeSlideArrivesInStepsEndsWholeAndWritesNothing)
{
    constexpr int COUNT = 3000;
    const QString case_name = QStringLiteral("Vale v. Ostrander");
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, case_name));
    const QString project = s.project();
    CaseFile file(project);
    ASSERT_TRUE(wait_for([&] { return !current_slide().isEmpty(); }));
    const QString first = current_slide();
    ASSERT_FALSE(add_slide(w, file).isEmpty());
    ASSERT_TRUE(wait_for([&] { return file.count("slides") == 2; }));

    // Another case is opened, and the first one's slide grows while closed.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Birch Holdings")));
    ASSERT_TRUE(wait_for([&] { return s.project() != project; }));
    ASSERT_TRUE(write_rectangles(project, first, COUNT));
    const QString stored = fingerprint(file);
    ASSERT_FALSE(stored.isEmpty());

    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(double_click_list_row(w, QFileInfo(project).completeBaseName())) << "the case is in Recent Cases";
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && s.project() == project; }));

    // The event loop turns while the slide is built: part of it shows first.
    qsizetype seen_first = 0;
    ASSERT_TRUE(wait_for([&] {
        seen_first = canvas_objects(s.view()).size();
        return seen_first > 0;
    }));
    EXPECT_LT(seen_first, COUNT) << "the slide arrives in steps";

    // Paging away while it is still arriving, then back: it is whole, once.
    s.view()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Right);
    ASSERT_TRUE(wait_for([&] { return current_slide() != first && !current_slide().isEmpty(); }));
    s.view()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Left);
    ASSERT_TRUE(wait_for([&] { return current_slide() == first; }));
    ASSERT_TRUE(wait_for([&] { return canvas_objects(s.view()).size() >= COUNT; }, 30000));
    QTest::qWait(200); // any late step would add a second copy now
    EXPECT_EQ(canvas_objects(s.view()).size(), size_t(COUNT));
    EXPECT_EQ(shown_ids(s.view()).size(), COUNT);
    EXPECT_EQ(fingerprint(file), stored) << "opening writes back nothing it read";

    // Another case while this one is still arriving: none of its objects
    // land in the next case.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(double_click_list_row(w, QStringLiteral("Birch Holdings")));
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && s.project() != project; }));
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(double_click_list_row(w, QFileInfo(project).completeBaseName()));
    // Input waits for the switch to settle: the menu is used once it has.
    ASSERT_TRUE(wait_for([&] { return s.project() == project && !w->is_switching_case(); }));
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(double_click_list_row(w, QStringLiteral("Birch Holdings")));
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && s.project() != project; }));
    QTest::qWait(300);
    EXPECT_TRUE(canvas_objects(s.view()).empty()) << "the other case's slide is empty";
}
