/*
 * Drives the start screen with real clicks, key presses and drops, then checks the signals it
 * emits, the folders it fills and the rows in the case databases. The fixture builds a database
 * manager, a project manager and a screen, and its connected slots open the chosen case inside the
 * case_selected emission while recording requests, reports and their order. Filing finishes later
 * than the click or drop that starts it, so tests wait for requests or reports to grow before they
 * read results. The helpers chain: a drop on the new-case or merge target leaves files pending on
 * a page, and create_case() or merge_into() then commits them. Tests of the import page are built
 * only with QH_HAVE_CASE_PAGES.
 */
#include "drop_helpers.h"

#include "core/cache/cache_layout.h"
#include "core/case/case_layout.h"
#include "core/project/project_manager.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"
#include "core/storage/exhibit_store.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_statement.h"
#include "ui/panels/start_screen/case_intake_drop_zone.h"
#include "ui/panels/start_screen/case_list_page.h"
#include "ui/panels/start_screen/case_purge.h"
#include "ui/panels/start_screen/choice_split.h"
#include "ui/panels/start_screen/choice_zone.h"
#include "ui/panels/start_screen/dashboard_action_button.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "ui/panels/start_screen/new_case_page.h"
#include "ui/panels/start_screen/welcome_page.h"
#include "ui/widgets/start_screen/case_busy_guard.h"

#ifdef QH_HAVE_CASE_PAGES
#include "ui/panels/case_pages/import_case_page.h"
#include "ui/panels/case_pages/purge_page.h"
#include "file_size_limit.h"
#include "wait.h"
#endif

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfWriter>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include <sys/stat.h>

using namespace start_screen;
using namespace drop_helpers;

namespace {

// The text gives two PDFs different bytes under one file name. The painter is declared after the
// writer, so it is destroyed first and ends the page while its device still exists; the file is
// complete once the function returns.
void write_pdf(const QString& path, const QString& text)
{
    QPdfWriter writer(path);
    QPainter p(&writer);
    p.drawText(100, 100, text);
}

// A failed ASSERT_TRUE leaves only this helper, not the test that called it, and it needs a
// function returning void.
void write_png(const QString& path)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));
}

// A file that cannot be opened gives an empty array instead of failing the test here.
QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Paths are relative to the folder and sorted, because directory iteration promises no order and
// callers compare two snapshots directly. Hidden files are listed too, so a caller that does not
// want them has to filter them out.
QStringList files_below(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Reads the case file through a connection of its own, not through the fixture's manager. The
// marker text keeps a missing row apart from a row whose value is empty. Bound parameters count
// from 1 and columns from 0.
QString meta(const QString& file, const QString& key)
{
    SqliteConnection c;
    c.open(file, SqliteConnection::Mode::ReadOnly);
    auto st = c.prepare("SELECT value FROM project_metadata WHERE key=?");
    st.bind(1, key);
    return st.step() ? st.column(0).toString() : QStringLiteral("<absent>");
}

// A press first: the view takes a double click only on the item it saw pressed.
void double_click(QListWidget* list, QPoint at)
{
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

// A real project manager and database in the private HOME; the "shell"
// below does what the main window does on case_selected.
class DashboardTest : public ::testing::Test
{
protected:
    // Leaves each test with a shown screen, an empty recent list, no scratch canvas and three
    // source files.
    DashboardTest()
        : owned_db(std::make_unique<DatabaseManager>(DatabaseManager::GLOBAL_DB_DIR())),
          db(owned_db.get()),
          manager(db),
          screen(&manager)
    {
        context().database_manager = db; // as the window publishes it
        // Scratch canvases and recent cases lie outside this test's temporary folder, so an
        // earlier test could leave some behind. Without this clearing, a check such as "two recent
        // cases" would count them as well.
        QDir(ProjectManager::scratch_dir()).removeRecursively();
        for (const QVariant& row : db->get_recent_projects())
            db->remove_recent_project(row.toMap().value("path").toString());
        base = dir.filePath("cases");
        QDir().mkpath(base);
        screen.new_case_page()->set_base_dir(base);
        // Title and text are joined as "title: text", which is the form the purge tests match,
        // either whole or by its start.
        screen.set_message_sink([this](const QString& title, const QString& text) { messages << title + ": " + text; });
        connect_shell();
        screen.resize(1000, 700);
        screen.show();
        // Mouse and drag positions are computed from widget geometry, which can be relied on only
        // once the window is up and laid out.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&screen));

        // These paths lie in the "incoming" folder that connect_shell() makes, so that call has to
        // come before the writes below.
        pdf = src("a.pdf");
        png = src("photo.png");
        mp4 = src("clip.mp4");
        write_pdf(pdf, "first");
        write_png(png);
        QFile::copy(QStringLiteral(QH_START_SCREEN_FIXTURES) + "/clip.mp4", mp4);
    }

    // The body runs before the members are destroyed, so the manager is still alive here: the
    // shared pointer is cleared first, then an open project is closed.
    ~DashboardTest() override
    {
        context().database_manager = nullptr;
        if (db->has_project())
            db->close_project();
    }

    QString src(const QString& name) { return dir.filePath("incoming/" + name); }

    void connect_shell()
    {
        QDir().mkpath(dir.filePath("incoming"));
        // The request is recorded before the early return, so a request with an empty path still
        // counts in requests, though it opens nothing.
        QObject::connect(&screen, &DashboardScreen::case_selected, &screen, [this](const CaseOpenRequest& request) {
            events << "case_selected";
            requests << request;
            const QString path = request.path;
            if (path.isEmpty())
                return;
            db->open_project(path); // the switch runs inside the emission
            // A scratch canvas stays out of the recent list; other cases enter it on opening,
            // which is how merge_into() later finds a case made by create_case().
            if (request.case_name != "Quick Canvas")
                db->add_recent_project(path);
            screen.set_current_project(path);
        });
        QObject::connect(&screen, &DashboardScreen::intake_completed, &screen, [this](const IntakeReport& report) {
            events << "intake_completed";
            reports << report;
        });
    }

    // Drops `paths` on the drop zone's target `index` (0 new, 1 blank, 2 merge).
    void drop_on_zone(const QStringList& paths, int index)
    {
        CaseIntakeDropZone* zone = screen.welcome_page()->drop_zone();
        // The zone sits on the welcome page, and an earlier step may have left another page in
        // front.
        screen.stack()->setCurrentIndex(DashboardScreen::PAGE_WELCOME);
        auto mime = file_mime(paths);
        ASSERT_TRUE(drag_enter(zone, mime.get()));
        // The band unfolds after the drag enters. A target's centre is right only at full height,
        // so the position is taken after this wait.
        WAIT_TRUE_WITHIN(zone->band()->max_height() == ChoiceSplit::PANEL_H, 3000);
        ChoiceZone* target = zone->band()->zones().at(index);
        // Drag events are sent to the zone, not to the target, so the target's centre has to be
        // mapped into the zone's coordinates.
        const QPoint at = target->mapTo(zone, target->rect().center());
        drag_move(zone, mime.get(), at);
        ASSERT_TRUE(drop(zone, mime.get(), at));
    }

    // Types the name, clicks Create and waits until one more request arrives than before the
    // click; returns the new project file, or an empty string after ten seconds without one. The
    // other fields are not touched, and files left pending by an earlier drop are filed along with
    // this case.
    QString create_case(const QString& name)
    {
        NewCasePage* page = screen.new_case_page();
        page->name_edit()->clear();
        QTest::keyClicks(page->name_edit(), name);
        const qsizetype before = requests.size();
        QTest::mouseClick(page->create_button(), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return requests.size() > before; }, 10000))
            return {};
        return requests.last().path;
    }

    // Needs the merge page in front, so a drop on target 2 comes first. The project must be among
    // the recent cases, since the refreshed list is searched by the path held in each item's user
    // data.
    void merge_into(const QString& project)
    {
        screen.refresh_recent();
        CaseListPage* merge = screen.merge_page();
        ASSERT_EQ(screen.stack()->currentIndex(), DashboardScreen::MERGE_PAGE);
        for (int i = 0; i < merge->case_list()->count(); ++i) {
            if (merge->case_list()->item(i)->data(Qt::UserRole).toString() == project)
                merge->case_list()->setCurrentRow(i);
        }
        // Counted before the click, because requests may already hold entries from earlier steps
        // of the same test.
        const qsizetype before = requests.size();
        QTest::mouseClick(merge->action_button(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return requests.size() > before; }, 10000));
    }

    // Declaration order matters: db is taken from owned_db, the project manager from db, and the
    // screen from the project manager. Destruction runs in reverse, so the screen goes before the
    // managers it uses and the temporary folder goes last.
    QTemporaryDir dir;
    std::unique_ptr<DatabaseManager> owned_db;
    DatabaseManager* db;
    ProjectManager manager;
    DashboardScreen screen;
    QString base, pdf, png, mp4;
    QStringList events;
    QStringList messages;
    QList<CaseOpenRequest> requests;
    QList<IntakeReport> reports;
};

// Files one set three ways into one case: as new files, as the same files again, and as a
// different file under a name already taken.
TEST_F(DashboardTest, ADropFilesIntoANewCaseOnTheWorkerAndNothingIsCopiedTwice)
{
    // Attached before the click, since progress signals sent earlier than the spy would be lost.
    QSignalSpy progress(&screen, &DashboardScreen::filing_progressed);
    drop_on_zone({pdf, png, mp4}, 0);
    EXPECT_EQ(screen.stack()->currentIndex(), DashboardScreen::PAGE_NEW);
    EXPECT_EQ(screen.selected_key(), "new");
    // The drop pre-fills the name from a file: a.pdf, the first path, gives "a". The test clears
    // it before typing its own.
    EXPECT_EQ(screen.new_case_page()->name_edit()->text(), "a");

    NewCasePage* page = screen.new_case_page();
    page->name_edit()->clear();
    QTest::keyClicks(page->name_edit(), "Smith v Jones");
    QTest::mouseClick(page->create_button(), Qt::LeftButton);
    // Filing is not done inside the click: the worker reports later.
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(screen.is_case_busy());
    EXPECT_FALSE(screen.button("open")->isEnabled());
    WAIT_EQ_WITHIN(requests.size(), 1, 10000);
    EXPECT_FALSE(screen.is_case_busy());
    EXPECT_TRUE(screen.button("open")->isEnabled());
    EXPECT_GT(progress.count(), 0);

    const QString project = requests.first().path;
    EXPECT_EQ(requests.first().case_name, "Smith v Jones");
    const QString folder = QFileInfo(project).absolutePath();
    EXPECT_EQ(QFileInfo(folder).fileName(), "Smith v Jones");
    EXPECT_TRUE(QFileInfo(project).isFile());
    // The case gets its full set of folders, including the ones that receive nothing from this
    // drop.
    for (const char* b : {"Exhibits", "Videos", "Images", "Transcripts", "Clips", "Reports", "Exports", "Scrap"})
        EXPECT_TRUE(QFileInfo(folder + "/" + b).isDir()) << b;

    // Filed before the case opens; nothing placed on the canvas.
    EXPECT_EQ(events, QStringList({"intake_completed", "case_selected"}));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(intake::intake_mode_key(reports[0].mode), "auto_sort");
    EXPECT_EQ(reports[0].project_dir, folder);
    EXPECT_TRUE(reports[0].open_on_canvas.isEmpty());
    EXPECT_TRUE(reports[0].failed.isEmpty());
    // Each file goes to the folder for its kind, and the report keeps the order of the drop: pdf,
    // png, mp4.
    const QStringList landed{"Exhibits/a.pdf", "Images/photo.png", "Videos/clip.mp4"};
    QStringList expected;
    for (const QString& l : landed)
        expected << folder + "/" + l;
    EXPECT_EQ(reports[0].paths, expected);
    // The digests show that the bytes arrived unchanged, and reading the source as well shows that
    // filing copied it and did not move it.
    for (const QString& l : landed)
        EXPECT_EQ(digest(folder + "/" + l), digest(src(QFileInfo(l).fileName()))) << l.toStdString();
    const QStringList after_first = files_below(folder);

    // The same files again: present already, nothing copied.
    drop_on_zone({pdf, png, mp4}, 2);
    merge_into(project);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[1].paths, expected);
    EXPECT_TRUE(requests.last().case_name.isEmpty()) << "a merge names no case";
    QStringList now = files_below(folder);
    // Dot files and SQLite's -wal and -shm companions come and go with open connections, so both
    // listings drop them before being compared.
    now.removeIf([](const QString& f) { return f.startsWith(".") || f.contains("-wal") || f.contains("-shm"); });
    QStringList before = after_first;
    before.removeIf([](const QString& f) { return f.startsWith(".") || f.contains("-wal") || f.contains("-shm"); });
    EXPECT_EQ(now, before);

    // A different file of the same name: a new name, the first untouched.
    const QByteArray first = digest(folder + "/Exhibits/a.pdf");
    // A second folder is needed because the new file must also be called a.pdf. As its bytes
    // differ, it lands as "a (2).pdf" instead of being taken for a file already present.
    QDir().mkpath(dir.filePath("other"));
    const QString other = dir.filePath("other/a.pdf");
    write_pdf(other, "second, different");
    drop_on_zone({other}, 2);
    merge_into(project);
    ASSERT_EQ(reports.size(), 3);
    const QStringList paths = reports[2].paths;
    ASSERT_EQ(paths.size(), 1);
    EXPECT_EQ(QFileInfo(paths[0]).fileName(), "a (2).pdf");
    EXPECT_EQ(digest(paths[0]), digest(other));
    EXPECT_EQ(digest(folder + "/Exhibits/a.pdf"), first);
}

TEST_F(DashboardTest, RecentCasesShowOnceAndReopen)
{
    const QString a = manager.create_project("Alpha", base);
    const QString b = manager.create_project("Beta", base);
    db->add_recent_project(a);
    db->add_recent_project(b);
    screen.hide();
    screen.show(); // the list is refreshed one turn after each show
    QListWidget* list = screen.welcome_page()->recent_list();
    WAIT_EQ_WITHIN(list->count(), 2, 3000);
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toString(), b); // newest first
    // The row's text is drawn by a widget set on the item, so the name is read from that widget's
    // label, found by object name.
    auto* name = list->itemWidget(list->item(1))->findChild<QLabel*>("case_row_name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Alpha");
    EXPECT_EQ(screen.open_page()->case_list()->count(), 2);
    EXPECT_EQ(screen.export_page()->case_list()->count(), 2);

    list->scrollToItem(list->item(1));
    // Scrolling and layout may still be settling. A click outside the viewport would hit no row,
    // so the test waits until the row's centre is inside.
    WAIT_TRUE_WITHIN(list->viewport()->rect().contains(list->visualItemRect(list->item(1)).center()), 3000);
    const QRect row = list->visualItemRect(list->item(1));
    double_click(list, row.center());
    ASSERT_EQ(requests.size(), 1);
    // Reopening a case passes its path with an empty name; a name is sent for a new case or a
    // scratch canvas.
    EXPECT_EQ(requests[0], (CaseOpenRequest{a, {}}));
    EXPECT_EQ(screen.current_project(), a);

    QSignalSpy exported(&screen, &DashboardScreen::export_case_requested);
    // Row 0 is expected to be Beta still, although the shell has just recorded Alpha again while
    // opening it. Re-sorting this list when a case opens would change which case is exported here.
    screen.export_page()->case_list()->setCurrentRow(0);
    QTest::mouseClick(screen.button("export"), Qt::LeftButton);
    QTest::mouseClick(screen.export_page()->action_button(), Qt::LeftButton);
    ASSERT_EQ(exported.count(), 1);
    EXPECT_EQ(exported.at(0).at(0).toString(), b);
    EXPECT_EQ(requests.size(), 1); // exporting opens nothing
}

// "Smith?" differs from "Smith" as typed but leads to the same folder name, so the second create
// has to stop before it writes into the first case.
TEST_F(DashboardTest, ANewCaseWhoseSafeNameIsTakenIsRefused)
{
    screen.new_case_page()->number_edit()->setText("CV-1");
    const QString first = create_case("Smith");
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(meta(first, "case_number"), "CV-1");

    screen.new_case_page()->number_edit()->setText("CV-2");
    // Puts the file on the page directly, without a drag, so the refusal can be checked with files
    // waiting.
    screen.new_case_page()->prefill_from_drop({pdf});
    NewCasePage* page = screen.new_case_page();
    page->name_edit()->clear();
    QTest::keyClicks(page->name_edit(), "Smith?"); // the same safe name
    QTest::mouseClick(page->create_button(), Qt::LeftButton);
    QTest::qWait(50); // time for a request that must not come
    // The one request is from the first case. The case number is still CV-1 and a.pdf is absent
    // from Exhibits, so the refused create changed neither the database nor the folder.
    EXPECT_EQ(requests.size(), 1);
    EXPECT_TRUE(page->error_text().contains("already exists")) << page->error_text().toStdString();
    EXPECT_EQ(meta(first, "case_number"), "CV-1");
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(first).absolutePath() + "/Exhibits/a.pdf"));
    EXPECT_EQ(page->pending_paths(), QStringList{pdf}); // kept for another try
    // Editing the name is enough to clear the error; no second click on Create is needed.
    page->name_edit()->setText("Smith 2");
    EXPECT_TRUE(page->error_text().isEmpty());
}

// The page does not clear itself after a create: back on it, the name, the
// number and the court typed for the case just made are still there.
TEST_F(DashboardTest, TheNewCasePageKeepsItsFieldsAfterACreate)
{
    NewCasePage* page = screen.new_case_page();
    page->number_edit()->setText("CV-7");
    page->court_edit()->setText("District Court");
    ASSERT_FALSE(create_case("Marlow").isEmpty());
    EXPECT_EQ(page->name_edit()->text(), "Marlow");
    EXPECT_EQ(page->number_edit()->text(), "CV-7");
    EXPECT_EQ(page->court_edit()->text(), "District Court");
    // create_case() has waited for the request, so the work is over and the button must be usable
    // again.
    EXPECT_TRUE(page->create_button()->isEnabled());
}

// Files held for a merge belong to the merge page alone: opening a case elsewhere must neither
// file them nor drop them.
TEST_F(DashboardTest, HeldMergeFilesGoOnlyIntoTheCaseChosenOnTheMergePage)
{
    const QString other = manager.create_project("Other", base);
    drop_on_zone({pdf}, 2);
    EXPECT_EQ(screen.stack()->currentIndex(), DashboardScreen::MERGE_PAGE);
    // The merge page marks none of the column's buttons, so the selected key is empty.
    EXPECT_TRUE(screen.selected_key().isEmpty());
    EXPECT_EQ(screen.merge_page()->pending_paths(), QStringList{pdf});

    // Opening a case from the OPEN page leaves the held files alone.
    screen.refresh_recent();
    db->add_recent_project(other);
    screen.refresh_recent();
    // The only recent case is at row 0, as the fixture began with an empty list.
    screen.open_page()->case_list()->setCurrentRow(0);
    QTest::mouseClick(screen.button("open"), Qt::LeftButton);
    EXPECT_EQ(screen.stack()->currentIndex(), DashboardScreen::PAGE_OPEN);
    QTest::mouseClick(screen.open_page()->action_button(), Qt::LeftButton);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0], (CaseOpenRequest{other, {}}));
    QTest::qWait(50); // time for an intake that must not start
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(other).absolutePath() + "/Exhibits/a.pdf"));
    EXPECT_EQ(screen.merge_page()->pending_paths(), QStringList{pdf});

    // Back / Cancel releases them.
    screen.stack()->setCurrentIndex(DashboardScreen::MERGE_PAGE);
    QTest::mouseClick(screen.merge_page()->back_button(), Qt::LeftButton);
    EXPECT_TRUE(screen.merge_page()->pending_paths().isEmpty());
    EXPECT_EQ(screen.stack()->currentIndex(), DashboardScreen::PAGE_WELCOME);
}

TEST_F(DashboardTest, TheBusyGuardCountsEveryHolderAndBlocksEverySwitch)
{
    QWidget* left = screen.left_column();
    // Setting the same holder twice counts once. The holders run 1 after both calls, 2 with the
    // import, 1 when the export ends, 0 when the import ends, then 1 and 0 for the direct acquire
    // and release. If the second call had counted, the buttons would still be disabled at the end.
    screen.set_case_busy(true);
    screen.set_case_busy(true); // once
    EXPECT_TRUE(screen.is_panning());
    for (const QString& key : DashboardScreen::button_keys())
        EXPECT_FALSE(screen.button(key)->isEnabled()) << key.toStdString();
    // While the screen is busy the left column slides shut, so its width is waited for and not
    // read at once.
    WAIT_EQ_WITHIN(left->width(), 0, 3000);

    // The import takes its hold before the export lets go, so the screen stays busy throughout the
    // handover.
    screen.set_import_busy(true);
    screen.set_case_busy(false); // the export ends; the import still runs
    EXPECT_TRUE(screen.is_case_busy());
    EXPECT_FALSE(screen.button("new")->isEnabled());

    // The title bar shares the counter: while it holds, nothing switches.
    screen.set_import_busy(false);
    screen.busy_guard()->acquire();
    const QString a = manager.create_project("Alpha", base);
    db->add_recent_project(a);
    screen.refresh_recent();
    QListWidget* list = screen.welcome_page()->recent_list();
    ASSERT_EQ(list->count(), 1);
    WAIT_TRUE_WITHIN(list->viewport()->rect().contains(list->visualItemRect(list->item(0)).center()), 3000);
    double_click(list, list->visualItemRect(list->item(0)).center());
    // The helper asserts that the zone takes the drop even now; what the guard holds back is the
    // switch to a canvas behind it.
    drop_on_zone({pdf}, 1);
    QTest::qWait(50); // time for a switch that must not happen
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(reports.isEmpty());

    screen.busy_guard()->release();
    EXPECT_TRUE(screen.button("new")->isEnabled());
    EXPECT_EQ(left->minimumWidth(), 0); // restored only when the slide ends
    WAIT_EQ_WITHIN(left->minimumWidth(), DashboardScreen::LEFT_MIN_W, 3000);
    EXPECT_FALSE(screen.is_panning());
}

// Runs without the fixture, since the guard and the buttons work with no project manager. The
// guard is declared before the screen and so outlives it.
TEST(DashboardGuardTest, AGivenGuardIsTheOneTheScreenUses)
{
    CaseBusyGuard guard;
    DashboardScreen screen(nullptr, nullptr, &guard);
    EXPECT_EQ(screen.busy_guard(), &guard);
    guard.acquire();
    EXPECT_TRUE(screen.is_case_busy());
    EXPECT_FALSE(screen.button("canvas")->isEnabled());
    guard.release();
    EXPECT_TRUE(screen.button("canvas")->isEnabled());

    // A screen that goes away gives back what it held of a shared guard.
    {
        // The block ends with the import still marked busy. Only the screen's destructor can give
        // that hold back; otherwise the other screen sharing the guard would stay locked.
        DashboardScreen short_lived(nullptr, nullptr, &guard);
        short_lived.set_import_busy(true);
        EXPECT_TRUE(guard.is_busy());
    }
    EXPECT_FALSE(guard.is_busy());
}

// Compares a large drop with a small one on the blank target. Six files go to Scrap and only the
// first is opened, while two are sorted by kind and both are opened.
TEST_F(DashboardTest, BlankStageDropsFillTheNewestScratchCanvas)
{
    QStringList six;
    for (int i = 0; i < 6; ++i) {
        six << src(QStringLiteral("s%1.pdf").arg(i));
        write_pdf(six.last(), QString::number(i));
    }
    drop_on_zone(six, 1);
    // Waits on reports, not requests: on this route the canvas opens before the files are filed,
    // so the report is the last event.
    WAIT_EQ_WITHIN(reports.size(), 1, 10000);
    EXPECT_EQ(events, QStringList({"case_selected", "intake_completed"})); // open first, then file
    EXPECT_EQ(requests[0].case_name, "Quick Canvas");
    const QString scratch = QFileInfo(requests[0].path).absolutePath();
    EXPECT_TRUE(scratch.startsWith(ProjectManager::scratch_dir()));
    EXPECT_EQ(intake::intake_mode_key(reports[0].mode), "scrap");
    const QStringList paths = reports[0].paths;
    ASSERT_EQ(paths.size(), 6);
    for (const QString& p : paths)
        EXPECT_EQ(QFileInfo(p).absolutePath(), scratch + "/Scrap");
    EXPECT_EQ(reports[0].open_on_canvas, paths.mid(0, 1));

    drop_on_zone({png, pdf}, 1);
    WAIT_EQ_WITHIN(reports.size(), 2, 10000);
    // The second drop lands in the scratch folder made by the first; no further canvas is created.
    EXPECT_EQ(QFileInfo(requests[1].path).absolutePath(), scratch);
    EXPECT_EQ(intake::intake_mode_key(reports[1].mode), "auto_sort");
    EXPECT_EQ(reports[1].open_on_canvas, QStringList({scratch + "/Images/photo.png", scratch + "/Exhibits/a.pdf"}));
}

// Tries a purge on an open case, without file tools, on a lookalike folder, on a case holding a
// link, and finally on a plain closed case, which is the one that goes through.
TEST_F(DashboardTest, PurgeActsOnlyOnAClosedCaseFolderOfOurShape)
{
    const QString open_case = manager.create_project("Open", base);
    const QString victim = manager.create_project("Victim", base);
    db->add_recent_project(victim);
    // The case is open only as far as the screen has been told; the database manager is not asked
    // to open it. The block therefore rests on the screen's own current project.
    screen.set_current_project(open_case);
    const QString victim_folder = QFileInfo(victim).absolutePath();
    QFile keep(dir.filePath("outside.pdf"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("outside");
    keep.close();
    ASSERT_TRUE(QFile::link(dir.filePath("outside.pdf"), victim_folder + "/Exhibits/link.pdf"));

    QStringList shredded;
    int confirmations = 0;
    // Both branches reach the same handler, by the page's signal or by the slot's name. The call
    // completes before it returns, so messages can be read on the next line.
    auto purge = [&](const QString& path) {
#ifdef QH_HAVE_CASE_PAGES
        emit static_cast<PurgePage*>(screen.purge_page())->purge_requested(path);
#else
        QMetaObject::invokeMethod(&screen, "on_purge_case", Q_ARG(QString, path));
#endif
    };

    purge(open_case);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Purge blocked: Close this case before purging it.");

    purge(victim); // no file tools yet
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith("Purge unavailable")) << messages[1].toStdString();
    EXPECT_TRUE(QFileInfo(victim).exists());

    // The first callback stands for the user's consent and the second for the file shredder.
    // Counting the consents shows whether a purge got as far as asking.
    screen.set_shredder(
        [&](const QStringList&) {
            ++confirmations;
            return true;
        },
        [&](const QList<confirmed_file::Confirmed>& files) {
            for (const confirmed_file::Confirmed& f : files) {
                shredded << f.path;
                QFile::remove(f.path);
            }
        });

    // Not a case of ours: a plain folder holding a project-named file.
    QDir().mkpath(dir.filePath("Photos"));
    const QString lookalike = dir.filePath("Photos/Photos.qhproj");
    // The file is a copy of a real project file and its name matches its folder, so neither gives
    // it away; what the folder lacks is the layout of a case.
    QFile::copy(victim, lookalike);
    QFile family(dir.filePath("Photos/family.jpg"));
    ASSERT_TRUE(family.open(QIODevice::WriteOnly));
    family.close();
    purge(lookalike);
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[2].startsWith("Purge refused")) << messages[2].toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Photos/family.jpg")));
    // Still zero, so the refusal comes before the user is asked anything.
    EXPECT_EQ(confirmations, 0);

    // A case holding a link to a file outside it is refused whole.
    purge(victim);
    ASSERT_EQ(messages.size(), 4);
    EXPECT_TRUE(messages[3].startsWith("Purge refused")) << messages[3].toStdString();
    EXPECT_EQ(confirmations, 0);
    EXPECT_TRUE(QFileInfo(victim_folder + "/Exhibits/link.pdf").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(victim));

    // Only the link is taken away before the next try, which shows that it alone stood in the way.
    ASSERT_TRUE(QFile::remove(victim_folder + "/Exhibits/link.pdf"));
    purge(victim);
    EXPECT_EQ(confirmations, 1);
    EXPECT_TRUE(shredded.contains(QFileInfo(victim).absoluteFilePath()));
    for (const QString& f : shredded)
        EXPECT_FALSE(f.endsWith("link.pdf")) << f.toStdString();
    // The shredder above removes files only, so the purge itself must clear away the emptied
    // folders.
    EXPECT_FALSE(QFileInfo::exists(victim_folder));
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
    EXPECT_EQ(keep.readAll(), "outside");
    for (const QVariant& row : db->get_recent_projects())
        EXPECT_NE(row.toMap().value("path").toString(), victim);
}

// A case's cache under a root configured outside its folder is shredded
// with the case; another case's entries and the root's marker stay.
TEST_F(DashboardTest, APurgeAlsoShredsTheCasesOwnCacheUnderAConfiguredRoot)
{
    // The case is tied to its cache entry by a row in video_sources: the id src-victim names both.
    // The src-other entry has no row in this case and must survive.
    const QString victim = manager.create_project("Cached", base);
    {
        // The inner block closes this connection before the purge needs the file.
        SqliteConnection c;
        c.open(victim, SqliteConnection::Mode::ReadWrite);
        // The table comes with the case's first opening.
        c.exec("CREATE TABLE IF NOT EXISTS video_sources (source_id TEXT PRIMARY KEY)");
        c.exec("INSERT INTO video_sources(source_id) VALUES ('src-victim')");
    }
    const QString root = dir.filePath("SharedCache");
    db->set_preference("cache/root", root);
    const QString mine = derived_cache::ensure_entry_dir(root, "video", "src-victim");
    const QString theirs = derived_cache::ensure_entry_dir(root, "video", "src-other");
    for (const QString& file : {mine + "/waveform.json", theirs + "/waveform.json"}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{}");
    }
    QStringList shredded;
    screen.set_shredder([](const QStringList&) { return true; },
                        [&](const QList<confirmed_file::Confirmed>& files) {
                            for (const confirmed_file::Confirmed& f : files) {
                                shredded << f.path;
                                QFile::remove(f.path);
                            }
                        });
#ifdef QH_HAVE_CASE_PAGES
    emit static_cast<PurgePage*>(screen.purge_page())->purge_requested(victim);
#else
    QMetaObject::invokeMethod(&screen, "on_purge_case", Q_ARG(QString, victim));
#endif
    // Reset before the checks, so a temporary folder is not left configured as the cache root once
    // this test is over.
    db->set_preference("cache/root", "");
    EXPECT_TRUE(shredded.contains(mine + "/waveform.json")) << shredded.join(", ").toStdString();
    // Two entries under the root hold a waveform.json each, and just one of those paths may reach
    // the shredder.
    EXPECT_EQ(shredded.filter("SharedCache").size(), 1) << "only the purged case's entry";
    EXPECT_FALSE(QFileInfo::exists(mine + "/waveform.json"));
    EXPECT_TRUE(QFileInfo::exists(theirs + "/waveform.json"));
    EXPECT_TRUE(derived_cache::is_our_root(root));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(victim).absolutePath()));
}

// One gesture gives different results by button: "new" holds the file on its page, "open" refuses
// it, and "canvas" files it at once without a further click.
TEST_F(DashboardTest, ButtonDropsRouteByTheirKey)
{
    ASSERT_TRUE(drag_and_drop(screen.button("new"), {pdf}, {10, 10}));
    EXPECT_EQ(screen.stack()->currentIndex(), DashboardScreen::PAGE_NEW);
    EXPECT_EQ(screen.selected_key(), "new");
    EXPECT_EQ(screen.new_case_page()->pending_paths(), QStringList{pdf});
    EXPECT_FALSE(drag_and_drop(screen.button("open"), {pdf}, {10, 10}));

    ASSERT_TRUE(drag_and_drop(screen.button("canvas"), {png}, {10, 10}));
    WAIT_EQ_WITHIN(reports.size(), 1, 10000);
    EXPECT_EQ(requests[0].case_name, "Quick Canvas");
    EXPECT_EQ(reports[0].open_on_canvas.size(), 1);
    EXPECT_TRUE(screen.selected_key() == "new"); // NEW CANVAS never takes the mark

#ifdef QH_HAVE_CASE_PAGES
    ASSERT_TRUE(drag_and_drop(screen.button("import"), {mp4}, {10, 10}));
    EXPECT_EQ(screen.stack()->currentIndex(), DashboardScreen::PAGE_IMPORT);
    EXPECT_EQ(static_cast<ImportCasePage*>(screen.import_page())->selection(), QStringList{mp4});
#endif
}

#ifdef QH_HAVE_CASE_PAGES
TEST_F(DashboardTest, AnImportCaseRunCopiesOnTheWorkerWhileTheGuardHolds)
{
    const QString project = manager.create_project("Run", base);
    // The case is opened directly, not through a request, so the screen has to be told about it
    // separately for the import page to learn its folder.
    db->open_project(project);
    screen.set_current_project(project);
    auto* page = static_cast<ImportCasePage*>(screen.import_page());
    EXPECT_EQ(page->project_dir(), QFileInfo(project).absolutePath());

    const QString folder = QFileInfo(project).absolutePath();
    QDir().mkpath(folder + "/Exhibits");
    QFile::copy(pdf, folder + "/Exhibits/a.pdf"); // already in the case
    page->add_paths({pdf, png});
    // The plan is worked out after add_paths() returns, and the button is enabled once there is
    // something to run, so both are waited for before the click.
    WAIT_TRUE_WITHIN(page->has_plan(), 10000);
    WAIT_TRUE_WITHIN(page->import_button()->isEnabled(), 3000);

    QSignalSpy busy(screen.busy_guard(), &CaseBusyGuard::busy_changed);
    QTest::mouseClick(page->import_button(), Qt::LeftButton);
    EXPECT_TRUE(screen.is_case_busy());
    EXPECT_TRUE(page->is_running());
    WAIT_EQ_WITHIN(reports.size(), 1, 10000);
    EXPECT_FALSE(screen.is_case_busy());
    // Two changes, one to busy and one back. A third would mean the guard was let go in the middle
    // of the run.
    EXPECT_EQ(busy.count(), 2);
    EXPECT_EQ(reports[0].project_dir, folder);
    // The report lists the file that was already there beside the one copied, whereas the summary
    // counts them apart: a.pdf as present, photo.png as imported.
    EXPECT_EQ(reports[0].paths, QStringList({folder + "/Exhibits/a.pdf", folder + "/Images/photo.png"}));
    EXPECT_TRUE(reports[0].open_on_canvas.isEmpty());
    EXPECT_TRUE(page->summary_label()->text().contains("Imported 1 files  1 were already in the case"))
        << page->summary_label()->text().toStdString();
    // The catalogue row of the document is landed, not left pending.
    EXPECT_TRUE(db->exhibits().get_exhibit_id_for_path(folder + "/Exhibits/a.pdf").has_value());
    EXPECT_TRUE(db->exhibits().get_pending_documents().isEmpty());

    screen.set_current_project(QString());
    EXPECT_TRUE(page->project_dir().isEmpty());
}

// A file the case's disk cannot take is counted as failed in the summary the
// user reads, named below it with the system's reason, and nothing of it is
// left in the case or its catalogue.
TEST_F(DashboardTest, AnImportCaseFileThatCannotFitIsCountedAsFailedAndLeavesNothing)
{
    const QString project = manager.create_project("Full", base);
    db->open_project(project);
    screen.set_current_project(project);
    auto* page = static_cast<ImportCasePage*>(screen.import_page());
    const QString folder = QFileInfo(project).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder + "/Exhibits"));
    if (!FileSizeLimit::can_reserve_in(folder + "/Exhibits"))
        GTEST_SKIP() << "this file system cannot reserve room ahead of the bytes";
    // Larger than the limit below, which leaves the case's own database room.
    const QString records = src("records.pdf");
    {
        // Resizing gives the file its length without writing 32 MiB of data. It is made before the
        // limit exists, since it is itself larger than the limit.
        QFile f(records);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(32 << 20));
    }
    page->add_paths({records});
    WAIT_TRUE_WITHIN(page->has_plan(), 10000);
    WAIT_TRUE_WITHIN(page->import_button()->isEnabled(), 3000);
    {
        // The limit object lives only across the click and the wait. 32 << 20 is 33,554,432 bytes
        // against a limit of 8 << 20, or 8,388,608, so records.pdf cannot fit while small database
        // writes can.
        const FileSizeLimit limit(8 << 20);
        ASSERT_TRUE(limit.is_set());
        QTest::mouseClick(page->import_button(), Qt::LeftButton);
        WAIT_EQ_WITHIN(reports.size(), 1, 10000);
    }
    EXPECT_TRUE(page->summary_label()->text().contains("Imported 0 files  1 failed"))
        << page->summary_label()->text().toStdString();
    // And why, beside the file's name.
    const QString too_large = QString::fromStdString(std::generic_category().message(EFBIG));
    EXPECT_EQ(page->detail_label()->text(), QStringLiteral("Not imported:\nrecords.pdf — %1").arg(too_large));
    EXPECT_EQ(reports[0].failed, QStringList{records});
    EXPECT_TRUE(reports[0].paths.isEmpty());
    // Hidden files are included, so a partial copy left under a dot name would be noticed too.
    EXPECT_EQ(QDir(folder + "/Exhibits").entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(db->exhibits().get_case_exhibits(true).isEmpty()) << "not even a row still awaited";
    EXPECT_EQ(QFileInfo(records).size(), 32 << 20);
}
#endif

namespace {

// (relative path, import state) of every exhibits row, read on a second connection.
QStringList exhibit_rows(const QString& project)
{
    SqliteConnection c;
    c.open(project, SqliteConnection::Mode::ReadOnly);
    QStringList out;
    // A case database may not have the table yet; that gives an empty list, the same as a table
    // without rows.
    if (!c.table_exists(QStringLiteral("exhibits")))
        return out;
    // Each entry reads "path state", for example "Exhibits/a.pdf landed", with forward slashes
    // whichever separator was stored.
    auto st = c.prepare("SELECT relative_path, import_state FROM exhibits ORDER BY relative_path");
    while (st.step())
        out << QDir::fromNativeSeparators(st.column(0).toString()) + " " + st.column(1).toString();
    return out;
}

} // namespace

TEST_F(DashboardTest, EveryStartScreenFilingCataloguesItsDocumentsInTheCaseItFiled)
{
    QList<QStringList> seeded;
    screen.set_preload_seeder([&](const QStringList& docs) { seeded << docs; });
    QStringList rows_at_open;
    // Connected after the fixture's own slot, and Qt runs slots in the order of connection, so
    // this reads the rows within the same emission, once the shell's slot has returned.
    QObject::connect(&screen, &DashboardScreen::case_selected, &screen,
                     [&](const CaseOpenRequest& request) { rows_at_open = exhibit_rows(request.path); });

    // New case from a drop: filed and catalogued before it opens.
    drop_on_zone({pdf, png}, 0);
    const QString alder = create_case("Alder v. Northwind");
    ASSERT_FALSE(alder.isEmpty());
    // Two files were dropped but there is one row: the image is filed in its folder without an
    // entry in exhibits.
    EXPECT_EQ(rows_at_open, QStringList{"Exhibits/a.pdf landed"});
    EXPECT_TRUE(seeded.isEmpty()); // the open reads the catalogue itself

    // Merge into a case that is not the open one.
    const QString roe = create_case("Roe");
    ASSERT_FALSE(roe.isEmpty());
    const QString second = src("second.pdf");
    write_pdf(second, "second");
    drop_on_zone({second}, 2);
    merge_into(alder);
    EXPECT_EQ(exhibit_rows(alder), QStringList({"Exhibits/a.pdf landed", "Exhibits/second.pdf landed"}));
    EXPECT_TRUE(exhibit_rows(roe).isEmpty());

    // Merge into the case that is open: through its own connection.
    ASSERT_EQ(db->project_path(), alder);
    const QString third = src("third.pdf");
    write_pdf(third, "third");
    drop_on_zone({third}, 2);
    merge_into(alder);
    EXPECT_EQ(exhibit_rows(alder).size(), 3);
    EXPECT_TRUE(db->exhibits().get_exhibit_id_for_path(QFileInfo(alder).absolutePath() + "/Exhibits/third.pdf"));
    // Only third.pdf was seeded. second.pdf went into a case that was closed at the time, so it is
    // not passed to the seeder.
    EXPECT_EQ(seeded, QList<QStringList>{{QFileInfo(alder).absolutePath() + "/Exhibits/third.pdf"}});

    // Blank Stage: the scratch canvas opens first, then is filed and catalogued.
    drop_on_zone({pdf}, 1);
    // The fourth report: Alder's creation, the two merges and this drop give one each, while Roe
    // was created without files and gave none.
    WAIT_EQ_WITHIN(reports.size(), 4, 10000);
    const QString scratch = requests.last().path;
    EXPECT_EQ(exhibit_rows(scratch), QStringList{"Exhibits/a.pdf landed"});
}

TEST_F(DashboardTest, ANewCasesFolderDropsTheDotsOfItsNameAndAnOlderDottedCaseStaysAsItIs)
{
    // A case made before dots were dropped keeps its folder and file.
    const QString older = base + "/Alder v. Northwind/Alder v. Northwind.qhproj";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(older).absolutePath()));
    {
        // Left empty on purpose: a size still at 0 at the end shows that the new case was not
        // written over it.
        QFile file(older);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    NewCasePage* page = screen.new_case_page();
    // The location and the note follow the typing, so they are checked before the case exists.
    // create_case() clears the field and types the same name again.
    QTest::keyClicks(page->name_edit(), "Alder v. Northwind");
    EXPECT_TRUE(page->location_button()->text().endsWith("/Alder v Northwind"))
        << page->location_button()->text().toStdString();
    EXPECT_FALSE(page->name_note_label()->isHidden());
    EXPECT_TRUE(page->name_note_label()->text().contains("\"Alder v Northwind\""))
        << page->name_note_label()->text().toStdString();
    const QString project = create_case("Alder v. Northwind");
    EXPECT_EQ(project, base + "/Alder v Northwind/Alder v Northwind.qhproj");
    // The request keeps the name as typed, with its dot, while the folder, the file and the name
    // read back from the path have lost it.
    EXPECT_EQ(requests.last().case_name, "Alder v. Northwind");
    EXPECT_EQ(case_layout::case_name_from_qhproj(project), "Alder v Northwind");
    EXPECT_EQ(case_purge::check_case_folder(project), "");
    EXPECT_TRUE(QFileInfo(older).isFile());
    EXPECT_EQ(QFileInfo(older).size(), 0);

    // What cannot be kept is said before the case is made.
    page->name_edit()->setText("Smith: v. Jones.");
    // The colon and both dots go, so "Smith: v. Jones." becomes "Smith v Jones".
    EXPECT_FALSE(page->name_note_label()->isHidden());
    EXPECT_TRUE(page->name_note_label()->text().contains("\"Smith v Jones\""))
        << page->name_note_label()->text().toStdString();
}

TEST_F(DashboardTest, ADropHoldingAPipeIsFiledWithoutItAndSaysSo)
{
    QStringList notices;
    screen.set_announcer([&](const QString& text, bool) { notices << text; });
    const QString folder = dir.filePath("incoming/with_pipe");
    QDir().mkpath(folder);
    const QString fifo = folder + "/pipe.pdf";
    // The pipe is named like a document, so its name cannot tell it apart. Opening a pipe for
    // reading normally blocks until a writer appears, so filing has to recognise it by file type
    // first.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::copy(pdf, folder + "/a.pdf"));

    // The folder and a file inside it are dropped together, so a.pdf is reached twice; the report
    // must still list it once.
    drop_on_zone({folder, folder + "/a.pdf"}, 1);
    WAIT_EQ_WITHIN(reports.size(), 1, 10000);
    const QString scratch = QFileInfo(requests.last().path).absolutePath();
    EXPECT_EQ(reports[0].paths, QStringList{scratch + "/Exhibits/a.pdf"});
    // The pipe is listed as failed by its full path, and the user is told once by a count, not by
    // name.
    EXPECT_EQ(reports[0].failed, QStringList{fifo});
    EXPECT_EQ(notices, QStringList{"1 skipped: not regular files (pipes, devices, sockets)"});
}
