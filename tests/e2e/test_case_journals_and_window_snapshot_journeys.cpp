// Faults seen in use, through the real window: the centre column under
// Light Mode, the case database's journals in the Resource Manager, a
// window snapshot at 300 DPI, and a refused field in Preferences.
#include "resource_journey_support.h"
#include "shown_widgets.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "test_files.h"
#include "ui/panels/file_tools/file_op_panel.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/menu_bar/top_bar_buttons.h"
#include "ui/preferences/app_preference_settings.h"
#include "ui/preferences/general_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace user;

// Light Mode turns the centre column light (the case title bar, the tool
// palettes' grips, the timeline round its tiles) and Dark Mode dark again.
TEST(Seen8Journey, LightModeTurnsTheCentreColumnLight)
{
    StartedCase started(QStringLiteral("Alder v. Fenwick"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    struct Part
    {
        const char* what;
        QWidget* widget;
    };
    std::vector<Part> parts;
    for (const char* name : {"case_title_bar", "palette_grip", "PanelHeader", "RowsContainer", "TimelineHeader"}) {
        QWidget* widget = shown_child(w, name);
        ASSERT_NE(widget, nullptr) << name << " is on screen";
        parts.push_back({name, widget});
    }
    for (const char* theme : {"Light Mode", "Dark Mode", "Light Mode"}) {
        ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Window Tools"), QLatin1String(theme)})) << theme;
        const bool light = QLatin1String(theme) == QLatin1String("Light Mode");
        for (const Part& part : parts)
            EXPECT_TRUE(wait_for(
                [&] { return light ? face_on_screen(part.widget) > 180 : face_on_screen(part.widget) < 80; }, 3000))
                << theme << ": " << part.what << " shows grey " << face_on_screen(part.widget);
    }
    // The choice is the case's window's, not the case's: nothing of it is stored in the case file.
    EXPECT_EQ(file.count(QStringLiteral("slides")), 1);
}

// The case folder's listing never shows the journals SQLite keeps beside the
// open case file, not even to a search, and no file tool takes them: dropped
// on the File Shredder with a real exhibit, only the exhibit is listed.
TEST(Seen8Journey, TheCaseDatabasesJournalsAreNeitherListedNorTakenByATool)
{
    StartedCase started(QStringLiteral("Birch v. Garrow"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString wal = project + QStringLiteral("-wal");
    const QString shm = project + QStringLiteral("-shm");
    ASSERT_TRUE(QFileInfo::exists(wal) && QFileInfo::exists(shm)) << "the open case keeps its journals";
    const QString exhibit = test_files::write_png(
        QDir(exhibits_folder(project)).filePath(QStringLiteral("harbour.png")), 40, 30);
    ResourceFileExplorer* tree = case_files_tree(w);
    ASSERT_NE(tree, nullptr);
    tree->refresh();
    const QString name = QFileInfo(project).fileName();
    ASSERT_TRUE(wait_for([&] { return row_named(tree, name) != nullptr; })) << "the case file is listed";
    EXPECT_EQ(row_named(tree, name + QStringLiteral("-wal")), nullptr);
    EXPECT_EQ(row_named(tree, name + QStringLiteral("-shm")), nullptr);

    ASSERT_TRUE(type_into(w, QStringLiteral("Search Keywords"), QStringLiteral("qhproj")));
    ASSERT_TRUE(wait_for([&] { return row_named(tree, name) != nullptr; })) << "the search finds the case file";
    for (const case_index::FileEntry& entry : tree->all_entries())
        EXPECT_FALSE(entry.path == wal || entry.path == shm) << entry.path.toStdString() << " is searchable";
    EXPECT_EQ(row_named(tree, name + QStringLiteral("-wal")), nullptr) << "a search shows the journal";

    auto* shredder = qobject_cast<FileOpPanel*>(show_panel(w, QStringLiteral("File Shredder")));
    ASSERT_NE(shredder, nullptr);
    ASSERT_TRUE(wait_for([&] { return shredder->isVisible(); }));
    const QPoint middle = shredder->mapTo(w, shredder->rect().center());
    ASSERT_TRUE(drop_files(w, middle, {wal, shm, project, exhibit}));
    EXPECT_EQ(shredder->target_files(), QStringList{QFileInfo(exhibit).absoluteFilePath()});
    EXPECT_EQ(shredder->table()->rowCount(), 1);
    EXPECT_TRUE(notice_shown(QStringLiteral("The open case's own database files were left out.")));
    // The case's database is whole and still answers through its own file.
    EXPECT_TRUE(QFileInfo::exists(wal));
    EXPECT_EQ(file.count(QStringLiteral("slides")), 1);
}

// A window snapshot at the stored 300 DPI is drawn while the window keeps
// turning, with progress on the status bar, and lands as before: the
// window's size at 300 DPI, marked 300 DPI, in the case's screenshots.
TEST(Seen8Journey, AWindowSnapshotAt300DpiIsDrawnWithoutHoldingTheWindow)
{
    StartedCase started(QStringLiteral("Cedar v. Holm"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QDir shots(QDir(QFileInfo(project).absolutePath()).filePath(QStringLiteral("Images/Screenshots")));
    auto pngs = [&] { return shots.entryList({QStringLiteral("*.png")}, QDir::Files); };
    ASSERT_TRUE(pngs().isEmpty());
    StatusSnackbar* status = context().status_snackbar;
    ASSERT_NE(status, nullptr);

    // Turns of the event loop while the picture is drawn: the status bar
    // shows a share below 100 % between them.
    int turns = 0;
    bool progress_seen = false;
    QTimer counter;
    QObject::connect(&counter, &QTimer::timeout, [&] {
        const QString text = status->current_text();
        if (!text.startsWith(QStringLiteral("Snapshot: ")) || !text.endsWith(QLatin1Char('%')))
            return;
        const int share = text.mid(10, text.size() - 11).toInt();
        if (share < 100) {
            ++turns;
            progress_seen = true;
        }
    });
    counter.start(0);
    SnapshotToolButton* snapshot = w->parts().menu_dock_tabs->snapshot_button();
    ASSERT_NE(snapshot, nullptr);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    click(snapshot->main_button);
    EXPECT_TRUE(pngs().isEmpty()) << "the click returned with the snapshot drawn and written";
    ASSERT_TRUE(wait_for([&] { return pngs().size() == 1; }, 60000)) << "one snapshot in the case's folder";
    counter.stop();
    EXPECT_TRUE(progress_seen) << "no progress was shown while the picture was drawn";
    // The window keeps to its screen now, so at 300 DPI it is drawn in two
    // bands or more: the loop turned at least once between them.
    EXPECT_GE(turns, 1) << "the window did not turn while the snapshot was drawn";
    EXPECT_TRUE(wait_for([&] { return notice_shown(QStringLiteral("Snapshot saved: ") + pngs().first()); }));

    const QImage picture(shots.filePath(pngs().first()));
    ASSERT_FALSE(picture.isNull());
    const qreal scale = 300.0 / w->screen()->logicalDotsPerInch();
    EXPECT_EQ(picture.size(), view->viewport()->size() * scale) << "the canvas alone, not the window";
    EXPECT_EQ(picture.dotsPerMeterX(), qRound(300 / 0.0254));
    // The slide as drawn: the canvas's white stage shows at its place.
    const QPoint stage = view->mapFromScene(view->canvas_rect().center());
    EXPECT_EQ(picture.pixelColor((QPointF(stage) * scale).toPoint()), QColor(Qt::white));
    EXPECT_EQ(file.count(QStringLiteral("slides")), 1);
}

// Enter on a refused cache folder keeps Preferences open with its reason,
// stores nothing; a good folder then closes the window with Enter and is
// stored in the global database.
TEST(Seen8Journey, EnterOnARefusedCacheFolderKeepsPreferencesOpen)
{
    StartedCase started(QStringLiteral("Dunlin v. Ross"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Settings"), QStringLiteral("Preferences…")));
    AppPreferenceSettings* window = w->preferences_window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(wait_for([&] { return window->isVisible(); }));
    const QList<QTreeWidgetItem*> rows = window->tree()->findItems(QStringLiteral("General"),
                                                                   Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(rows.size(), 1);
    QTest::mouseClick(window->tree()->viewport(), Qt::LeftButton, {},
                      window->tree()->visualItemRect(rows.first()).center());
    auto* page = qobject_cast<GeneralPage*>(window->stack()->currentWidget());
    ASSERT_NE(page, nullptr);
    DatabaseManager* db = context().database_manager;
    const auto before = db->get_preference(QStringLiteral("cache/root"));

    // Inside the open case's folder: refused.
    page->root_edit->setFocus(Qt::MouseFocusReason);
    page->root_edit->selectAll();
    QTest::keyClicks(page->root_edit, QFileInfo(project).absolutePath() + QStringLiteral("/Exhibits"));
    QTest::keyClick(page->root_edit, Qt::Key_Return);
    EXPECT_TRUE(window->isVisible()) << "Enter on a refused folder closed Preferences";
    EXPECT_TRUE(wait_for([&] { return page->message_label->isVisible(); })) << "no reason is shown";
    EXPECT_EQ(db->get_preference(QStringLiteral("cache/root")), before) << "a refused folder was stored";

    QTemporaryDir elsewhere;
    page->root_edit->selectAll();
    QTest::keyClicks(page->root_edit, elsewhere.filePath(QStringLiteral("derived")));
    QTest::keyClick(page->root_edit, Qt::Key_Return);
    EXPECT_TRUE(wait_for([&] { return !window->isVisible(); })) << "Enter on a good folder keeps Preferences open";
    EXPECT_EQ(db->get_preference(QStringLiteral("cache/root")), elsewhere.filePath(QStringLiteral("derived")));
}
