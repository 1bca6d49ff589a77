// Opening files from the start screen that are no whole case, a case from an
// early build, and a case whose slides are damaged: each is opened whole,
// opened read-only, or refused, and a file refused or held read-only is byte
// for byte what it was. The case files are read through their own
// connection and the sqlite3 program.

#include "case_rows.h"
#include "file_dialog_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"
#include "ui/panels/start_screen/case_list_page.h"
#include "ui/panels/title_bar/case_title_bar.h"
#include "ui/panels/title_bar/eliding_label.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace user;

namespace {

// sqlite3 run on `file`: its output lines, or nullopt when it failed.
std::optional<QStringList> sqlite3_run(const QString& file, const QString& sql)
{
    // The exit code is read once the program has finished within 30 seconds; a program that cannot
    // start or runs over time ends the check at the wait and gives nullopt, as an SQL error does
    // through its nonzero code.
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return std::nullopt;
    // Dropping empty parts removes the piece after the last newline, so "3\n" becomes the
    // one-entry list {"3"}. A statement that prints nothing gives an empty list, which is still a
    // value: callers that assert on the result test for success, not for output.
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Start screen, OPEN, the folder button beside the search, and the file
// typed into the dialog that opens, as a user picks a file not listed.
bool open_from_start_screen(AppMainWindow* w, const QString& file)
{
    if (!go_to_start_screen(w))
        return false;
    QAbstractButton* open = button(w, QStringLiteral("OPEN"));
    if (!open)
        return false;
    click(open);
    // The condition stores the button as it polls, so the pointer is set by the time the wait
    // succeeds.
    QAbstractButton* browse = nullptr;
    if (!wait_for([&] { return (browse = button(w, QStringLiteral("Browse for a .qhproj file"))) != nullptr; }))
        return false;
    // The answer is arranged ahead of the click that brings up the dialog. True means the steps
    // were carried out, not that the case opened, so each caller waits for its own outcome: a
    // notice, or the canvas with the expected project.
    answer_file_question(file);
    click(browse);
    return true;
}

// Reads the label's full text, since the label may show a shortened one. Without a title bar the
// result is an empty string.
QString title_bar_text(AppMainWindow* w)
{
    return w->parts().title_bar ? w->parts().title_bar->path_label()->fullText() : QString();
}

// A case made from the start screen, closed by making another: its bytes.
QByteArray closed_case_bytes(Session& s, const QString& name, QString* path)
{
    // Any step that fails gives an empty array, which the caller's size check catches. On return
    // the open case is the second one, named with " II", and `path` holds the file of the first.
    AppMainWindow* w = s.window.get();
    if (!create_case(w, name))
        return {};
    *path = s.project();
    // Three slides on top of the one a new case starts with make the four counted when this case
    // is opened again at the end of the test.
    for (int i = 0; i < 3; ++i)
        if (add_slide(w, CaseFile(*path)).isEmpty())
            return {};
    if (!go_to_start_screen(w) || !create_case(w, name + QStringLiteral(" II")))
        return {};
    // Its journal is folded into the file once it is closed.
    if (!wait_for([&] { return !QFileInfo::exists(*path + QStringLiteral("-wal")); }))
        return {};
    // Read after the wait above, because pages still in the journal would be missing from these
    // bytes.
    QFile f(*path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The two tables of a case from an early build: exhibits keyed by integers
// and without bates_prefix.
const char* const OLD_CASE = "CREATE TABLE canvas_objects (object_id TEXT PRIMARY KEY, object_type TEXT,"
                             " slide_id TEXT, parent_id TEXT, rel_x REAL DEFAULT 0.0, rel_y REAL DEFAULT 0.0,"
                             " rel_w REAL DEFAULT 0.0, rel_h REAL DEFAULT 0.0, z_index INTEGER DEFAULT 0,"
                             " metadata_json TEXT DEFAULT NULL);"
                             "INSERT INTO canvas_objects (object_id, object_type, slide_id, rel_x, rel_y, rel_w,"
                             " rel_h, metadata_json) VALUES ('old_box', 'Rectangle', 'slide_old', 40, 40, 200, 120,"
                             " '{}');"
                             "CREATE TABLE exhibits (id INTEGER PRIMARY KEY, relative_path TEXT, alias TEXT,"
                             " page_count INTEGER);"
                             "INSERT INTO exhibits (relative_path, alias, page_count)"
                             " VALUES ('Exhibits/lease.pdf', 'Lease', 4);";

} // namespace

// One window goes through all the files in turn, so a refusal also has to leave the start screen
// fit for the next attempt. The sound case is made first because one of the bad files is cut from
// its bytes.
TEST(WholeCaseJourney, FilesThatAreNoWholeCaseAreRefusedWithTheirNameAndLeftAsTheyWere)
{
    QTemporaryDir files;
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    QString real_path;
    const QByteArray real = closed_case_bytes(s, QStringLiteral("Alder v. Birch"), &real_path);
    // More than 32768 bytes, so the half keeps over 16384: its SQLite header is intact and its
    // later pages are gone. Looking at the first bytes alone would not tell it from a whole case.
    ASSERT_GT(real.size(), 8 * 4096) << "a case of many pages";
    QByteArray noise(32 * 1024, '\0');
    // A fixed seed gives the same noise on each run. The 32768 bytes are filled as 8192 values of
    // four bytes, so the size has to stay a multiple of four.
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);

    // How a row's file comes about: Bytes writes the row's `bytes` as they are, with none giving a
    // file of length zero; Sqlite has the sqlite3 program build a sound database that holds no
    // case tables, and ignores `bytes`.
    enum class Made { Bytes, Sqlite };
    const struct
    {
        const char* name;
        QByteArray bytes;
        QString notice;
        Made made = Made::Bytes;
    } cases[] = {
        {"Random Bytes.qhproj", noise, "'Random Bytes.qhproj' is not a readable case file and was left unchanged"},
        {"Half Of Alder.qhproj", real.left(real.size() / 2),
         "'Half Of Alder.qhproj' is not a readable case file and was left unchanged"},
        {"Zero Page.qhproj", QByteArray(4096, '\0'),
         "'Zero Page.qhproj' is not a readable case file and was left unchanged"},
        {"Household Accounts.qhproj", {}, "This file is not a QuillHarbor case", Made::Sqlite},
        {"Empty Matter.qhproj", {}, "'Empty Matter.qhproj' is empty: it holds no case and was left unchanged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = files.filePath(QString::fromLatin1(c.name));
        if (c.made == Made::Sqlite) {
            ASSERT_TRUE(sqlite3_run(path, "CREATE TABLE ledger (entry TEXT); INSERT INTO ledger VALUES ('rent');"));
        } else {
            // Opening for writing creates the file even when there is nothing to write, as for the
            // empty matter. Leaving the block closes it, so the bytes are on disk before the hash
            // is taken.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        const QByteArray before = sha256_of(path);

        ASSERT_TRUE(open_from_start_screen(w, path));
        EXPECT_TRUE(wait_for([&] { return notice_shown(c.notice); })) << "the refusal names the file";
        // The notice may come while the switch is still under way; the state below is judged once
        // it has ended.
        ASSERT_TRUE(wait_for([&] { return !w->is_switching_case(); }));
        EXPECT_TRUE(s.project().isEmpty()) << "no case is open";
        EXPECT_FALSE(w->is_canvas_surface_visible()) << "the start screen stays";
        EXPECT_FALSE(notice_shown(QStringLiteral("Not Found")));
        EXPECT_FALSE(title_bar_text(w).startsWith(QStringLiteral("Not Found"))) << title_bar_text(w).toStdString();
        EXPECT_EQ(sha256_of(path), before) << "the file is byte-identical";
        // The ledger database is left out: its row has no bytes, though its file is not empty.
        if (c.made == Made::Bytes) {
            EXPECT_EQ(QFileInfo(path).size(), c.bytes.size()) << "and of its length, none for an empty one";
        }
        // SQLite keeps its write-ahead log, shared memory and rollback journal beside the
        // database, so one of these left behind would show that the refused file had been worked
        // on even where its own bytes are the same.
        for (const char* companion : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(QFileInfo::exists(path + companion)) << companion;
    }
    // The ledger table has no key and so no index of its own: it is the single row of the schema,
    // and a table added by the attempt would make it two.
    EXPECT_EQ(CaseFile(files.filePath("Household Accounts.qhproj")).count("sqlite_master"), 1) << "no table added";

    // The case the half was cut from still opens whole.
    ASSERT_TRUE(open_from_start_screen(w, real_path));
    EXPECT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && s.project() == real_path; }));
    EXPECT_EQ(CaseFile(real_path).count("slides"), 4);
}

TEST(WholeCaseJourney, ACaseFromAnEarlyBuildOpensAndAnUpgradeThatCannotFinishLeavesItAsItWas)
{
    QTemporaryDir files;
    const QString old_case = files.filePath("Lindqvist Lease.qhproj");
    ASSERT_TRUE(sqlite3_run(old_case, QString::fromLatin1(OLD_CASE)));
    // The same, with a table an interrupted reshaping of its exhibits left.
    const QString blocked = files.filePath("Lindqvist Blocked.qhproj");
    ASSERT_TRUE(sqlite3_run(blocked, QString::fromLatin1(OLD_CASE) + "CREATE TABLE _exhibits_legacy (id INTEGER);"));
    // Taken after the third table is in place, so the comparison covers the file exactly as the
    // window meets it.
    const QByteArray blocked_before = sha256_of(blocked);

    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    // A case is opened first, so the empty project after the failed open also shows that the
    // earlier case is not still the current one.
    ASSERT_TRUE(create_case(w, QStringLiteral("Ives Wharf")));

    ASSERT_TRUE(open_from_start_screen(w, blocked));
    EXPECT_TRUE(
        wait_for([&] { return notice_shown(QStringLiteral("'Lindqvist Blocked.qhproj' could not be opened")); }));
    ASSERT_TRUE(wait_for([&] { return !w->is_switching_case(); }));
    EXPECT_TRUE(s.project().isEmpty());
    EXPECT_EQ(sha256_of(blocked), blocked_before) << "nothing of the upgrade was kept";
    // The three are canvas_objects, exhibits and _exhibits_legacy. The filter on type matters: the
    // text primary key of canvas_objects gives it an automatic index, which has its own row in
    // sqlite_master.
    EXPECT_EQ(sqlite3_run(blocked, "SELECT count(*) FROM sqlite_master WHERE type='table'"), QStringList{"3"});

    // Opened in the same window right after the failure, so this also shows that a failed upgrade
    // does not stand in the way of the next open.
    ASSERT_TRUE(open_from_start_screen(w, old_case));
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && s.project() == old_case; }));
    EXPECT_TRUE(wait_for([&] { return find_object(s.view(), QStringLiteral("old_box")) != nullptr; }))
        << "its rectangle shows";
    const CaseFile file(old_case);
    const auto exhibits = file.rows(QStringLiteral("SELECT alias, page_count, bates_prefix FROM exhibits"));
    ASSERT_EQ(exhibits.size(), 1u);
    EXPECT_EQ(exhibits.front().value("alias").toString(), QStringLiteral("Lease"));
    EXPECT_EQ(exhibits.front().value("page_count").toInt(), 4);
    // What matters is that the column is there; the old row had no value for it, and none is
    // demanded here.
    EXPECT_TRUE(exhibits.front().contains("bates_prefix")) << "the column was added";
    EXPECT_EQ(file.count("canvas_objects", "object_id = 'old_box'"), 1);
}

TEST(WholeCaseJourney, ACaseWithADamagedSlideOpensReadOnlySaysSoAndAnEditLeavesItAsItWas)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString name = QStringLiteral("Damson v. Reeve");
    ASSERT_TRUE(create_case(w, name));
    const QString project = s.project();
    const CaseFile file(project);
    // Kept because this is the slide to be damaged. With the first slide and the one added next,
    // the case has three, the number expected at the end.
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_FALSE(add_slide(w, file).isEmpty());
    ASSERT_TRUE(go_to_start_screen(w));
    // Making another case closes this one. The outside edit below has to wait for that and for the
    // journal to be gone, or the window could still be writing to the same file.
    ASSERT_TRUE(create_case(w, QStringLiteral("Quarry Lane")));
    ASSERT_TRUE(wait_for([&] { return !QFileInfo::exists(project + QStringLiteral("-wal")); }));
    // The stored text breaks off after the colon, `{"zoom": `, so it is not valid JSON. The
    // database itself stays sound: the damage is in one slide's value, not in the pages of the
    // file.
    ASSERT_TRUE(sqlite3_run(
        project, QStringLiteral("UPDATE slides SET state_json = '{\"zoom\": ' WHERE slide_id = '%1'").arg(second)));
    const QByteArray before = sha256_of(project);

    ASSERT_TRUE(go_to_start_screen(w));
    // The complete base name cuts at the last dot and gives "Damson v. Reeve"; the plain base name
    // would cut at the first and give "Damson v".
    ASSERT_TRUE(double_click_list_row(w, QFileInfo(project).completeBaseName())) << "the case is in Recent Cases";
    ASSERT_TRUE(
        wait_for([&] { return w->is_canvas_surface_visible() && s.project() == project && !w->is_switching_case(); }));
    EXPECT_TRUE(notice_shown(QStringLiteral("Case opened incompletely")));
    EXPECT_TRUE(notice_shown(
        QStringLiteral("Some slides of this case could not be read: it is open read-only, changes will not be saved")));
    EXPECT_TRUE(title_bar_text(w).startsWith(QStringLiteral("Read-only: "))) << title_bar_text(w).toStdString();

    // The user goes on as in any case: a slide added, then another case.
    QAbstractButton* add = button(w, QStringLiteral("Add slide"));
    ASSERT_NE(add, nullptr);
    const QString shown = current_slide();
    click(add);
    // The edit has to take effect in the window first, otherwise an unchanged file would prove
    // nothing.
    ASSERT_TRUE(wait_for([&] { return !current_slide().isEmpty() && current_slide() != shown; }))
        << "the new slide shows";
    EXPECT_EQ(sha256_of(project), before) << "the edit did not reach the file";
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(double_click_list_row(w, QStringLiteral("Quarry Lane")));
    ASSERT_TRUE(wait_for([&] { return s.project() != project && !w->is_switching_case(); }));
    // Leaving the case is a second chance for it to be written, so the hash is compared again
    // after the switch and with no journal left.
    ASSERT_TRUE(wait_for([&] { return !QFileInfo::exists(project + QStringLiteral("-wal")); }));
    EXPECT_EQ(sha256_of(project), before) << "the damaged case is byte-identical";
    // Still the three from before the damage: the slide added while read-only is not among them.
    EXPECT_EQ(file.count("slides"), 3);
    EXPECT_FALSE(title_bar_text(w).startsWith(QStringLiteral("Read-only"))) << "the next case takes edits";
}

// Pages of garbage over a case's object table, as a failing disk or a
// cut-short copy leaves them: the case opens from Recent Cases read-only,
// says so, never claims it was saved, and its file is byte for byte what it
// was, also after the user's edit and the switch to another case.
TEST(WholeCaseJourney, ACaseWithGarbageOverItsObjectPagesOpensReadOnlyAndIsNeverWritten)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString name = QStringLiteral("Garbled Wharf");
    ASSERT_TRUE(create_case(w, name));
    const QString project = s.project();
    const QString first = current_slide();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(add_slide(w, CaseFile(project)).isEmpty());
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Quay Street")));
    ASSERT_TRUE(wait_for([&] { return !QFileInfo::exists(project + QStringLiteral("-wal")); }));
    // Done while the case is closed and before the garbage, as the rows have to go into a table
    // that can still be written.
    ASSERT_TRUE(case_rows::write_rectangles(project, first, QStringLiteral("g_"), 800, case_rows::in_rows_of_25));
    // The deck row a sound open would store is not there yet.
    ASSERT_TRUE(sqlite3_run(project, QStringLiteral("DELETE FROM decks")));
    // The schema gives the page where the object table's tree starts. Both this and the page size
    // are asked for now, while the file is still sound.
    const std::optional<QStringList> root = sqlite3_run(
        project, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'canvas_objects'"));
    const std::optional<QStringList> page_size = sqlite3_run(project, QStringLiteral("PRAGMA page_size"));
    ASSERT_TRUE(root && root->size() == 1 && page_size && page_size->size() == 1);
    {
        QFile f(project);
        // Opened for reading as well as writing, since write-only would cut the file to nothing
        // first. The block closes the file before the hash is taken.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray garbage(page_size->first().toInt() * 4, '\0');
        QRandomGenerator(61).fillRange(reinterpret_cast<quint32*>(garbage.data()), garbage.size() / 4);
        // SQLite counts pages from 1, hence the minus one: with pages of 4096 bytes, root page 5
        // starts at byte 16384. The garbage covers that page and the three after it, leaving page
        // 1 with the header and the schema as it was.
        ASSERT_TRUE(f.seek((root->first().toLongLong() - 1) * page_size->first().toLongLong()));
        ASSERT_EQ(f.write(garbage), garbage.size());
    }
    const QByteArray before = sha256_of(project);

    const QString saved = QStringLiteral("Garbled Wharf.qhproj saved");
    // Counts the notices in the history that contain the text. Saves made before the damage may
    // have left some, so the later check compares with this count and not with zero.
    const auto saved_notices = [&] { return int(context().status_snackbar->history().filter(saved).size()); };
    const int saved_before = saved_notices();
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(double_click_list_row(w, name)) << "the case is in Recent Cases";
    ASSERT_TRUE(
        wait_for([&] { return w->is_canvas_surface_visible() && s.project() == project && !w->is_switching_case(); }));
    EXPECT_TRUE(
        notice_shown(QStringLiteral("This case file is damaged: it is open read-only, changes will not be saved")));
    EXPECT_TRUE(title_bar_text(w).startsWith(QStringLiteral("Read-only: "))) << title_bar_text(w).toStdString();

    // The user goes on: a slide added, then another case.
    QAbstractButton* add = button(w, QStringLiteral("Add slide"));
    ASSERT_NE(add, nullptr);
    const QString shown = current_slide();
    click(add);
    ASSERT_TRUE(wait_for([&] { return !current_slide().isEmpty() && current_slide() != shown; }));
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(double_click_list_row(w, QStringLiteral("Quay Street")));
    ASSERT_TRUE(wait_for([&] { return s.project() != project && !w->is_switching_case(); }));
    // Checked after the switch, so a claim made on leaving the case would be counted too.
    EXPECT_EQ(saved_notices(), saved_before) << "no save is claimed";
    EXPECT_EQ(sha256_of(project), before) << "the damaged case is byte-identical";
    // The row was deleted before the damage, so a count of 0 shows that neither the open, the
    // added slide nor the switch put one back.
    EXPECT_EQ(sqlite3_run(project, QStringLiteral("SELECT count(*) FROM decks")), QStringList{"0"})
        << "no deck row was stored";
    for (const char* companion : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFileInfo::exists(project + companion)) << companion;
}
