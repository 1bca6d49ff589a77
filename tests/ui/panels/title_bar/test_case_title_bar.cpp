/*
 * Tests the case title bar inside a plain window: its buttons, the case path it shows, the timed
 * "Not Found" notice and the requests it passes on. Cases are opened through the database alone,
 * and the bar has to follow by itself. Choices made on the case button leave the bar as switch
 * requests unless a shared busy guard is held. Notice tests wait on real timers and animations, so
 * they poll with a time limit. The last test checks the eliding label on its own.
 */
#include "ui/panels/title_bar/case_title_bar.h"

#include "core/project/project_manager.h"
#include "core/storage/database_manager.h"
#include "ui/panels/title_bar/case_drop_btn.h"
#include "ui/panels/title_bar/eliding_label.h"
#include "ui/panels/title_bar/preferences_host.h"
#include "ui/widgets/start_screen/case_busy_guard.h"

#include "test_support.h"
#include "wait.h"

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CaseTitleBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(state.isValid());
        db = std::make_unique<DatabaseManager>(state.path());
        projects = std::make_unique<ProjectManager>(db.get());
        window.resize(800, 400);
        // The window is the parent and deletes the bar, so the raw pointer kept here owns nothing.
        bar = new CaseTitleBar(&window, &window, db.get());
        bar->setGeometry(0, 0, 800, CaseTitleBar::HEIGHT);
        // A missing button is left for the placement test to report instead of crashing every test
        // in SetUp.
        if (bar->case_button())
            bar->case_button()->set_database(db.get());
    }

    // The bar is not told directly: what it shows afterwards it has learned through the database.
    QString open_case(const QString& name)
    {
        const QString path = projects->create_project(name, cases.path());
        db->open_project(path);
        return path;
    }

    // The notice's fade-out has begun.
    bool notice_fading() const
    {
        // False both when the label has no opacity effect and when the effect is still fully
        // opaque.
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(bar->path_label()->graphicsEffect());
        return effect && effect->opacity() < 1.0;
    }

    // The notice holds 3.5 s and fades for 0.9 s.
    static constexpr int NOTICE_MS = 6000;

    QTemporaryDir state;
    QTemporaryDir cases;
    std::unique_ptr<DatabaseManager> db;
    std::unique_ptr<ProjectManager> projects;
    // Declared after the database so that it is destroyed first, together with the bar that was
    // given the database pointer.
    QWidget window;
    CaseTitleBar* bar = nullptr;
};

TEST_F(CaseTitleBarTest, PlacesTheCatalogueButtonsWithoutPrint)
{
    ASSERT_NE(bar->case_button(), nullptr);
    for (const char* id : {"titlebar.settings", "titlebar.min", "titlebar.max", "titlebar.close"})
        EXPECT_NE(bar->button(QString::fromLatin1(id)), nullptr) << id;
    // The print button must be absent, and asking for an id that was not placed gives null.
    EXPECT_EQ(bar->button(QStringLiteral("titlebar.print")), nullptr);
    EXPECT_EQ(bar->height(), 32);
    EXPECT_TRUE(bar->path_label()->property("is_drag_area").toBool());
}

namespace {

// A main window that owns a Preferences window, as the shell's does.
class PreferencesWindow : public QWidget, public PreferencesHost
{
    Q_OBJECT
    Q_INTERFACES(PreferencesHost)
public:
    // Counts the calls, so a click that asked twice would show as 2.
    int opened = 0;
    void open_preferences() override { ++opened; }
};

} // namespace

TEST(CaseTitleBarPreferences, TheSettingsButtonAsksTheWindowThatOwnsPreferences)
{
    PreferencesWindow window;
    // No database is passed here: the settings button has to work without one.
    auto* bar = new CaseTitleBar(&window, &window);
    QAbstractButton* settings = bar->button(QStringLiteral("titlebar.settings"));
    ASSERT_NE(settings, nullptr);
    settings->click();
    EXPECT_EQ(window.opened, 1);

    // A window without Preferences: the click does nothing.
    QWidget plain;
    auto* other = new CaseTitleBar(&plain, &plain);
    other->button(QStringLiteral("titlebar.settings"))->click();
    // The count still being 1 also shows that the second bar asked its own window and not the
    // first one.
    EXPECT_EQ(window.opened, 1);
}

TEST_F(CaseTitleBarTest, AnOpenedCaseNamesItselfInTheBar)
{
    const QString path = open_case(QStringLiteral("Smith"));
    // The label carries the whole path, while the button shows only the case name.
    EXPECT_EQ(bar->path_label()->fullText(), path);
    EXPECT_EQ(bar->path_label()->toolTip(), path);
    EXPECT_FALSE(bar->path_label()->error_state());
    EXPECT_EQ(bar->case_button()->text(), QStringLiteral("Smith  ▾"));
}

TEST_F(CaseTitleBarTest, CaseChoicesLeaveAsSwitchRequests)
{
    QSignalSpy requests(bar, &CaseTitleBar::switch_case_requested);
    bar->case_button()->set_open_file_prompt([] { return QStringLiteral("/cases/Doe/Doe.qhproj"); });
    bar->case_button()->open_case();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.at(0).at(0).toString(), QStringLiteral("/cases/Doe/Doe.qhproj"));

    // The shared counter: busy while any holder holds it.
    auto* guard = new start_screen::CaseBusyGuard();
    // The count goes 1, 2, 1: after one release a holder remains and the request total stays at 1.
    // The second release brings it to 0 and the next choice passes.
    bar->set_busy_guard(guard);
    guard->acquire();
    guard->acquire();
    guard->release();
    bar->case_button()->open_case();
    EXPECT_EQ(requests.size(), 1);
    guard->release();
    bar->case_button()->open_case();
    EXPECT_EQ(requests.size(), 2);
    // Held again when it is deleted, so a bar that kept the last busy state would block the next
    // choice and the total would stay at 2.
    guard->acquire();
    delete guard; // a guard that is gone holds nothing
    bar->case_button()->open_case();
    EXPECT_EQ(requests.size(), 3);
}

TEST_F(CaseTitleBarTest, NotFoundShowsInRedThenClears)
{
    bar->show_not_found(QStringLiteral("/cases/Gone/Gone.qhproj"));
    EXPECT_EQ(bar->path_label()->fullText(), QStringLiteral("Not Found: /cases/Gone/Gone.qhproj"));
    EXPECT_TRUE(bar->path_label()->error_state());
    // Waiting for the fade puts the second notice in the middle of the first one's animation, not
    // merely after its text.
    WAIT_TRUE_WITHIN(notice_fading(), NOTICE_MS);
    // A second failure while the first is still showing.
    bar->show_not_found(QStringLiteral("/cases/Lost/Lost.qhproj"));
    WAIT_TRUE_WITHIN(bar->path_label()->fullText().isEmpty(), NOTICE_MS);
    // The red state must go with the text, or the next path shown would look like an error.
    EXPECT_FALSE(bar->path_label()->error_state());
}

// A long path under the notice shortens from the left; the words "Not Found"
// and the file name stay readable at the window's usual widths.
TEST_F(CaseTitleBarTest, NotFoundKeepsItsWordsWhenThePathIsLong)
{
    const QString path = QStringLiteral(
        "/home/paralegal/Documents/QuillHarbor/Alder v. Northwind Shipping 2026/Alder v. Northwind.qhproj");
    // From wide to narrow; the notice is raised again at each width, and the text is measured
    // against the label's real width.
    for (int width : {1310, 1024, 800}) {
        SCOPED_TRACE(width);
        window.resize(width, 400);
        bar->setGeometry(0, 0, width, CaseTitleBar::HEIGHT);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        bar->show_not_found(path);
        ElidingLabel* label = bar->path_label();
        // The layout may settle only after the resize, and an early width would give a meaningless
        // elision.
        WAIT_TRUE(label->width() > 100);
        const QString shown = label->elided_text(label->width());
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Not Found: "))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("Alder v. Northwind.qhproj"))) << shown.toStdString();
        // Without this check the two above would also pass on a text that was never shortened.
        EXPECT_LT(shown.size(), QStringLiteral("Not Found: ").size() + path.size()); // the path was shortened
    }
    // An opened case's path still shortens from the left as a whole.
    const QString opened = open_case(QStringLiteral("Smith"));
    // At 100000 pixels nothing needs shortening, so the path comes back whole and without the
    // notice's prefix.
    EXPECT_EQ(bar->path_label()->elided_text(100000), opened);
}

TEST_F(CaseTitleBarTest, ACaseOpenedDuringANoticeKeepsItsPath)
{
    bar->show_not_found(QStringLiteral("/cases/Gone/Gone.qhproj"));
    // The case is opened while the fade is running, when steps that would clear the label are
    // still to come.
    WAIT_TRUE_WITHIN(notice_fading(), NOTICE_MS);
    const QString path = open_case(QStringLiteral("Smith"));
    // Time for the abandoned fade to run out; it must not touch the path.
    QTest::qWait(CaseTitleBar::NOT_FOUND_FADE_OUT_MS + CaseTitleBar::NOT_FOUND_FADE_IN_MS + 300);
    EXPECT_EQ(bar->path_label()->fullText(), path);
    EXPECT_FALSE(bar->path_label()->error_state());
    // Not left faded out.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(bar->path_label()->graphicsEffect());
    // Either the effect has been removed or the label is practically opaque; the margin allows for
    // rounding in the animation.
    EXPECT_TRUE(!effect || effect->opacity() > 0.99);
}

TEST_F(CaseTitleBarTest, MaximiseTogglesItsGlyphAndCloseClosesTheWindow)
{
    window.show();
    QAbstractButton* max = bar->button(QStringLiteral("titlebar.max"));
    max->click();
    // The glyph is checked right after the click, but the window state is waited for, since the
    // window system may apply it later.
    EXPECT_EQ(max->text(), QString(QChar(0x2750)));
    WAIT_TRUE(window.isMaximized());
    max->click();
    EXPECT_EQ(max->text(), QString(QChar(0x25A1)));
    bar->button(QStringLiteral("titlebar.close"))->click();
    EXPECT_FALSE(window.isVisible());
}

TEST(ElidingLabel, ALongPathKeepsItsFileName)
{
    ElidingLabel label;
    label.resize(160, 20);
    const QString path = QStringLiteral("/very/long/folder/name/that/goes/on/and/on/for/ever/Smith v Jones.qhproj");
    label.setFullText(path);
    const QString shown = label.elided_text(label.width());
    // At 160 pixels the path cannot fit, so the start is cut, the end of the file name stays, and
    // the tooltip still gives the full path.
    EXPECT_NE(shown, path);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("Jones.qhproj"))) << shown.toStdString();
    EXPECT_EQ(label.toolTip(), path);
}

} // namespace

#include "test_case_title_bar.moc"
