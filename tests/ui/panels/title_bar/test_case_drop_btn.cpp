/*
 * Drives the title bar's case button against a real database and project manager in temporary
 * folders. The tests rebuild its menu or call its new and open actions directly, then watch
 * case_selected, the signal that carries the chosen project path. Prompts and the busy check are
 * replaced by lambdas, so no dialog waits for a user. One further test covers the function that
 * turns stored rows into the recent entries.
 */
#include "ui/panels/title_bar/case_drop_btn.h"

#include "core/storage/case_bucket.h"
#include "core/project/project_manager.h"
#include "core/storage/database_manager.h"
#include "ui/panels/title_bar/recent_case_entries.h"

#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Separators become "---", so one list comparison checks the order and the grouping of the menu.
QStringList action_texts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return texts;
}

// Closes the next modal box (a refusal message) so the test goes on.
void close_next_modal()
{
    // Call this before the code that opens the box: a modal box blocks its caller, but its own
    // event loop still runs the queued timer. With no modal window open, the timer does nothing.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
}

class CaseDropBtnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // missing folder.
        ASSERT_TRUE(state.isValid());
        ASSERT_TRUE(cases.isValid());
        db = std::make_unique<DatabaseManager>(state.path());
        // The new-case prompt is later handed this folder as its base.
        db->set_base_cases_dir(cases.path());
        projects = std::make_unique<ProjectManager>(db.get());
        button.set_database(db.get());
        button.set_project_manager(projects.get());
    }

    QString make_case(const QString& name) { return projects->create_project(name, cases.path()); }

    // Members are destroyed in reverse order: the button goes first, then the manager and the
    // database it was given as raw pointers, and the folders last.
    QTemporaryDir state;
    QTemporaryDir cases;
    std::unique_ptr<DatabaseManager> db;
    std::unique_ptr<ProjectManager> projects;
    CaseDropBtn button;
};

TEST_F(CaseDropBtnTest, MenuOffersSaveOnlyWithACaseOpen)
{
    button.rebuild_menu();
    // Only the leading entries are compared, so recent cases further down cannot disturb the
    // check.
    EXPECT_EQ(action_texts(button.case_menu()).mid(0, 2),
              (QStringList{QStringLiteral("New Case…"), QStringLiteral("Open Case…")}));

    const QString path = make_case(QStringLiteral("Smith"));
    db->open_project(path);
    button.rebuild_menu();
    // With a case open, Save and a separator go ahead of the two entries that were first before.
    EXPECT_EQ(action_texts(button.case_menu()).mid(0, 4),
              (QStringList{QStringLiteral("Save Case Project"), QStringLiteral("---"), QStringLiteral("New Case…"),
                           QStringLiteral("Open Case…")}));
}

TEST_F(CaseDropBtnTest, RecentCasesAreCappedAtTenAndEmitTheStoredPath)
{
    // Eleven cases are one more than the menu may list.
    for (int i = 1; i <= 11; ++i)
        db->add_recent_project(make_case(QStringLiteral("Case %1").arg(i)));
    button.rebuild_menu();
    const QList<QAction*> actions = button.case_menu()->actions();
    // New, Open, separator, then the entries.
    ASSERT_EQ(actions.size(), 3 + 10);
    // The visible text is the file name, while the tooltip holds the full path, which is also what
    // the signal must carry.
    QAction* first = actions.at(3);
    EXPECT_TRUE(first->text().endsWith(QStringLiteral(".qhproj")));
    EXPECT_TRUE(QFileInfo(first->toolTip()).isAbsolute());

    QSignalSpy chosen(&button, &CaseDropBtn::case_selected);
    first->trigger();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), first->toolTip());
}

TEST(RecentCaseEntries, RowsThatNormaliseAlikeShowOnce)
{
    const auto row = [](const QString& path) { return QVariant(QVariantMap{{QStringLiteral("path"), path}}); };
    // The second path reduces to the first once "./" and the double slash are gone, and the empty
    // one is skipped, so four rows leave two entries.
    const QVariantList rows{row(QStringLiteral("/cases/A/A.qhproj")), row(QStringLiteral("/cases/./A//A.qhproj")),
                            row(QString()), row(QStringLiteral("/cases/B/B.qhproj"))};
    const QList<RecentCaseEntry> entries = recent_case_entries::from_rows(rows);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0), (RecentCaseEntry{QStringLiteral("A.qhproj"), QStringLiteral("/cases/A/A.qhproj")}));
    EXPECT_EQ(entries.at(1).label, QStringLiteral("B.qhproj"));
}

TEST_F(CaseDropBtnTest, NewCaseMakesTheTreeAndEmitsItsProjectFile)
{
    // The answer has outer spaces and an inner full stop. The spaces are trimmed from the recorded
    // name, "Doe v. Roe", while the folder and file names lose the full stop as well: "Doe v Roe".
    button.set_new_case_prompt([this](const QString& base) {
        EXPECT_EQ(base, cases.path());
        return std::optional<CaseDropBtn::NewCaseAnswer>({QStringLiteral("  Doe v. Roe "), cases.path()});
    });
    QSignalSpy chosen(&button, &CaseDropBtn::case_selected);
    button.new_case();
    ASSERT_EQ(chosen.size(), 1);
    const QString path = chosen.at(0).at(0).toString();
    EXPECT_EQ(path, QDir(cases.path()).filePath(QStringLiteral("Doe v Roe/Doe v Roe.qhproj")));
    EXPECT_TRUE(QFileInfo(path).isFile());
    // Besides the project file, each standard subfolder must exist as soon as the case is
    // announced.
    for (const QString& bucket : case_subdir_names())
        EXPECT_TRUE(QFileInfo(QFileInfo(path).dir().filePath(bucket)).isDir()) << bucket.toStdString();
    // The case records its name, as cases made anywhere else do.
    db->open_project(path);
    EXPECT_EQ(db->get_project_meta(QStringLiteral("case_name")), QStringLiteral("Doe v. Roe"));
}

TEST_F(CaseDropBtnTest, NewCaseNeverReusesAnotherCaseOfTheSameSafeName)
{
    const QString existing = make_case(QStringLiteral("Doe v Roe"));
    const QDateTime before = QFileInfo(existing).lastModified();
    button.set_new_case_prompt([this](const QString&) {
        // Typed before the other case appeared: the dialog let it through.
        return std::optional<CaseDropBtn::NewCaseAnswer>({QStringLiteral("Doe v Roe."), cases.path()});
    });
    QSignalSpy chosen(&button, &CaseDropBtn::case_selected);
    // Queued before new_case(), which would otherwise wait on the refusal box.
    close_next_modal();
    button.new_case();
    // "Doe v Roe." reduces to the existing "Doe v Roe", so no case is announced, and the unchanged
    // file time shows the other case was not written to.
    EXPECT_EQ(chosen.size(), 0);
    EXPECT_EQ(QFileInfo(existing).lastModified(), before);
}

TEST_F(CaseDropBtnTest, AnEmptyAnswerChangesNothing)
{
    // An empty optional and an empty path are how the two prompts report a cancel.
    button.set_new_case_prompt([](const QString&) { return std::optional<CaseDropBtn::NewCaseAnswer>(); });
    button.set_open_file_prompt([] { return QString(); });
    QSignalSpy chosen(&button, &CaseDropBtn::case_selected);
    button.new_case();
    button.open_case();
    EXPECT_EQ(chosen.size(), 0);
    // A cancelled new case must not leave a folder behind either.
    EXPECT_TRUE(QDir(cases.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(CaseDropBtnTest, WhileBusyNoEntrySwitchesCases)
{
    db->add_recent_project(make_case(QStringLiteral("Smith")));
    bool busy = true;
    // The flag is captured by reference, so clearing it further down takes effect without setting
    // the check again.
    button.set_busy_check([&busy] { return busy; });
    button.set_open_file_prompt([] { return QStringLiteral("/cases/Other/Other.qhproj"); });
    button.rebuild_menu();
    QSignalSpy chosen(&button, &CaseDropBtn::case_selected);
    for (QAction* action : button.case_menu()->actions()) {
        if (action->isSeparator())
            continue;
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        action->trigger(); // a menu opened before the copy began
    }
    // The direct call bypasses the menu, so the busy check has to hold here too and not only in
    // the disabled entries.
    button.open_case();
    EXPECT_EQ(chosen.size(), 0);

    busy = false;
    button.open_case();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("/cases/Other/Other.qhproj"));
}

// Press, move and release decide between two outcomes that exclude each other: the menu opens, or
// the window system is asked to move the window.
TEST_F(CaseDropBtnTest, ASmallMoveOpensTheMenuALargerOneMovesTheWindow)
{
    QWidget window;
    window.resize(300, 60);
    button.setParent(&window);
    button.setGeometry(10, 10, 120, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QPoint start(20, 15);
    struct Move
    {
        QPoint offset;
        bool menu;
    };
    // The two offsets lie on either side of the limit: (3, 3) is 6 pixels of travel along the axes
    // and about 4.2 in a straight line, (4, 3) is 7 and 5.
    for (const Move move : {Move{QPoint(3, 3), true}, Move{QPoint(4, 3), false}}) {
        button.case_menu()->hide();
        // The counter keeps running across passes, so each pass compares the difference.
        const int moves_before = button.system_moves_requested();
        QTest::mousePress(&button, Qt::LeftButton, {}, start);
        EXPECT_FALSE(button.case_menu()->isVisible()); // never on press
        QTest::mouseMove(&button, start + move.offset);
        QTest::mouseRelease(&button, Qt::LeftButton, {}, start + move.offset);
        EXPECT_EQ(button.case_menu()->isVisible(), move.menu);
        EXPECT_EQ(button.system_moves_requested() - moves_before, move.menu ? 0 : 1);
    }
    button.case_menu()->hide();
    // A QWidget deletes its children when destroyed, and the button is a fixture member, not a
    // heap object, so it is detached before the window goes out of scope.
    button.setParent(nullptr);
}

TEST_F(CaseDropBtnTest, CaseNameCarriesTheArrow)
{
    // Before any name is set the button shows a prompt text, with the same two spaces and arrow
    // after it.
    EXPECT_EQ(button.text(), QStringLiteral("Open Case  ▾"));
    button.set_case_name(QStringLiteral("Smith"));
    EXPECT_EQ(button.text(), QStringLiteral("Smith  ▾"));
}

} // namespace
