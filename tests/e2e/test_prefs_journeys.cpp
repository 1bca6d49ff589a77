// The Preferences window's pages driven as a user drives them: each change
// is in the global database (read through a second connection) or the
// settings store at once, kept when the window is opened again, and felt
// where the window uses it: the next snapshot's folder, format and size, a
// rebound snapshot key, the video rate, the new-case form's defaults.
#include "shown_widgets.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "config/config.h"
#include "core/input/keybinding_registry.h"
#include "core/runtime/app_context.h"
#include "core/settings/app_settings.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_database.h"
#include "core/video/video_manager.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/menu_bar/top_bar_buttons.h"
#include "ui/preferences/app_pages.h"
#include "ui/preferences/app_preference_settings.h"
#include "ui/preferences/keyboard_page.h"
#include "ui/preferences/project_pages.h"
#include "ui/preferences/snapshot_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QImageReader>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdio>

using namespace user;

namespace {

// The window's button, then the main window active again, as the user's
// next click on it makes it.
bool close_with(AppPreferenceSettings* window, const QString& label)
{
    click(button(window, label));
    if (!wait_for([&] { return !window->isVisible(); }))
        return false;
    QWidget* main = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (main)
        main->activateWindow();
    return !main || wait_for([&] { return QApplication::activeWindow() == main; });
}

// A click on a check box's own box.
void tick(QCheckBox* box)
{
    click_at(box,
             QPoint(box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) / 2 + 1, box->height() / 2));
}

// Editing a field ends as the user ends it, by leaving it.
void leave_field(QWidget* window) { key(window, Qt::Key_Tab); }

// A click on a page's row in the tree; the page shown, or null.
template <typename Page>
Page* show_page(AppPreferenceSettings* window, const QString& label)
{
    const QList<QTreeWidgetItem*> found = window->tree()->findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return nullptr;
    window->tree()->scrollToItem(found.first());
    QTest::mouseClick(window->tree()->viewport(), Qt::LeftButton, {},
                      window->tree()->visualItemRect(found.first()).center());
    QCoreApplication::processEvents();
    return qobject_cast<Page*>(window->stack()->currentWidget());
}

// One step along a closed combo's entries, as the arrow keys do.
void step(QWidget* control, Qt::Key direction)
{
    control->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control, direction);
    QCoreApplication::processEvents();
}

// A preference as the global database holds it, through its own connection.
std::optional<QString> global_preference(const QString& key)
{
    const CaseFile global(QDir(config::STATE_DIR()).filePath(QLatin1String(ProjectDatabase::GLOBAL_DB_NAME)));
    const std::vector<QVariantMap> rows = global.rows(
        QStringLiteral("SELECT value FROM app_preferences WHERE key = '%1'").arg(key));
    if (rows.empty())
        return std::nullopt;
    return rows.front().value(QStringLiteral("value")).toString();
}

QVariant stored_setting(const QString& key) { return app_settings()->value(key); }

// Answers the next message box with its default button, keeping its text.
std::shared_ptr<QString> answer_next_box()
{
    auto text = std::make_shared<QString>();
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *text = box->text();
            box->accept();
            timer->deleteLater();
        }
    });
    timer->start(50);
    return text;
}

QStringList files_in(const QString& folder, const QString& pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files);
}

} // namespace

// The Screenshots page (where the window opens): a folder typed in, JPEG,
// screen resolution and no clipboard copy; a refused folder shows its
// reason and stores nothing. The next snapshot follows every choice.
TEST(PrefsJourney, TheScreenshotsChoicesShapeTheNextSnapshot)
{
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Harbour Lights")));
    const QString case_folder = context().database_manager->get_project_dir();
    AppPreferenceSettings* window = open_preferences(w);
    ASSERT_NE(window, nullptr);
    auto* page = qobject_cast<SnapshotPage*>(window->stack()->currentWidget());
    ASSERT_NE(page, nullptr) << "the window opens on Screenshots";
    EXPECT_EQ(page->dir_edit->placeholderText(), case_folder + "/Images/Screenshots");

    ASSERT_TRUE(type_into(window, page->dir_edit->placeholderText(), case_folder + "/Exhibits/shots"));
    leave_field(window);
    EXPECT_TRUE(page->message_label->isVisible());
    EXPECT_TRUE(page->message_label->text().contains("inside a case's Exhibits folder"));
    EXPECT_EQ(global_preference("snapshot/dir").value_or(""), "") << "a refused folder is never stored";

    const QString chosen = QDir::homePath() + "/Court Shots";
    ASSERT_TRUE(type_into(window, page->dir_edit->placeholderText(), "  " + chosen + " "));
    leave_field(window);
    EXPECT_TRUE(wait_for([&] { return global_preference("snapshot/dir") == chosen; }))
        << global_preference("snapshot/dir").value_or("(none)").toStdString();
    EXPECT_TRUE(page->message_label->isHidden());

    const bool jpeg = page->format_box->findData("jpeg") >= 0;
    if (jpeg)
        step(page->format_box, Qt::Key_Down);
    EXPECT_EQ(stored_setting("snapshot/format").toString(), jpeg ? "jpeg" : QString());
    for (int i = 0; i < 3; ++i)
        step(page->dpi_box, Qt::Key_Up);
    EXPECT_EQ(page->dpi_box->currentText(), "Screen resolution");
    EXPECT_EQ(stored_setting("snapshot/dpi").toInt(), 0);
    tick(page->clipboard_box);
    EXPECT_EQ(stored_setting("snapshot/clipboard").toBool(), false);
    ASSERT_TRUE(close_with(window, "Cancel")) << "Cancel keeps what the page stored";

    ASSERT_EQ(open_preferences(w), window);
    EXPECT_EQ(page->dir_edit->text(), chosen);
    EXPECT_EQ(page->dpi_box->currentText(), "Screen resolution");
    EXPECT_FALSE(page->clipboard_box->isChecked());
    ASSERT_TRUE(close_with(window, "OK"));

    QApplication::clipboard()->clear();
    SnapshotToolButton* snapshot = w->parts().menu_dock_tabs->snapshot_button();
    ASSERT_NE(snapshot, nullptr);
    s.view()->viewport()->setFocus(Qt::MouseFocusReason);
    click(snapshot->main_button);
    const QString pattern = jpeg ? "*.jpg" : "*.png";
    ASSERT_TRUE(wait_for([&] { return files_in(chosen, pattern).size() == 1; }))
        << "the snapshot lands in the chosen folder";
    QImageReader reader(QDir(chosen).filePath(files_in(chosen, pattern).first()));
    EXPECT_EQ(reader.format(), jpeg ? QByteArray("jpeg") : QByteArray("png"));
    EXPECT_EQ(reader.size(), s.view()->viewport()->size()) << "at screen resolution the canvas keeps its pixels";
    EXPECT_TRUE(files_in(case_folder + "/Images/Screenshots", "*").isEmpty());
    EXPECT_TRUE(QApplication::clipboard()->image().isNull()) << "no clipboard copy was asked for";
}

// A rebound snapshot key is stored at once, takes effect in the window
// without a restart, and a key shared with another shortcut is marked on
// both rows; Restore All Defaults empties the stored overrides.
TEST(PrefsJourney, ARebindingIsStoredMarkedAndTakesEffect)
{
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Key Street")));
    const QString shots = context().database_manager->get_project_dir() + "/Images/Screenshots";
    AppPreferenceSettings* window = open_preferences(w);
    ASSERT_NE(window, nullptr);
    auto* page = show_page<KeyboardPage>(window, "Keyboard");
    ASSERT_NE(page, nullptr);

    QKeySequenceEdit* editor = page->row("snapshot.window").editor;
    ASSERT_NE(editor, nullptr);
    click(editor);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([] {
        return global_preference("keybindings").value_or("").contains("\"snapshot.window\":\"Ctrl+Shift+K\"");
    })) << global_preference("keybindings").value_or("(none)").toStdString();
    EXPECT_FALSE(page->row("snapshot.window").warning->isVisible());

    ASSERT_TRUE(close_with(window, "OK"));
    s.view()->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(wait_for([&] { return files_in(shots, "*.png").size() == 1; })) << "the new key takes the snapshot";

    ASSERT_EQ(open_preferences(w), window);
    EXPECT_EQ(window->stack()->currentWidget(), page) << "the page last shown";
    EXPECT_EQ(editor->keySequence().toString(QKeySequence::PortableText), "Ctrl+Shift+K");
    QKeySequenceEdit* copy = page->row("edit.copy").editor;
    click(copy);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return page->row("edit.copy").warning->isVisible(); }));
    EXPECT_TRUE(page->row("edit.paste").warning->isVisible());
    EXPECT_EQ(page->row("edit.paste").warning->toolTip(), "Duplicate shortcut — also used by: Copy");

    click(page->restore_button);
    EXPECT_TRUE(wait_for([] { return global_preference("keybindings") == "{}"; }))
        << global_preference("keybindings").value_or("(none)").toStdString();
    EXPECT_FALSE(page->row("edit.copy").warning->isVisible());
    EXPECT_EQ(editor->keySequence(), QKeySequence(QStringLiteral("Shift+2"))) << "back to the catalogue's key";
    ASSERT_TRUE(close_with(window, "OK"));
}

constexpr char DUPLICATE_RESTART_ENV[] = "QH_E2E_PREFS_DUPLICATE_RESTART";

// The second start of the journey below: what the Keyboard page and the
// canvas keys hold for Deselect All and Select All, printed for the first.
TEST(PrefsJourney, DuplicateKeyChild)
{
    if (qEnvironmentVariable(DUPLICATE_RESTART_ENV).isEmpty())
        GTEST_SKIP() << "runs only as the second start of the journey";
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    AppPreferenceSettings* window = open_preferences(w);
    ASSERT_NE(window, nullptr);
    auto* page = show_page<KeyboardPage>(window, "Keyboard");
    ASSERT_NE(page, nullptr);
    for (const char* id : {"edit.deselect_all", "edit.select_all"}) {
        const auto& row = page->row(QString::fromLatin1(id));
        std::printf("%s %s %s\n", id, qPrintable(row.editor->keySequence().toString(QKeySequence::PortableText)),
                    row.warning->isVisible() ? "marked" : "unmarked");
    }
    std::printf("canvas Ctrl+A %s\n", qPrintable(context().keybinding_registry->canvas_key_map().value("Ctrl+A")));
    std::fflush(stdout);
    ASSERT_TRUE(close_with(window, "OK"));
}

// A key another shortcut already holds, assigned on the Keyboard page, is
// the user's setting: after a restart the page still shows it, marked as a
// duplicate on both rows, and the canvas key runs it.
TEST(PrefsJourney, ADuplicateKeyAssignedOnTheKeyboardPageIsKeptAcrossARestart)
{
    {
        Session s;
        AppMainWindow* w = s.window.get();
        AppPreferenceSettings* window = open_preferences(w);
        ASSERT_NE(window, nullptr);
        auto* page = show_page<KeyboardPage>(window, "Keyboard");
        ASSERT_NE(page, nullptr);
        click(page->row("edit.deselect_all").editor);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(wait_for([] {
            return global_preference("keybindings").value_or("").contains("\"edit.deselect_all\":\"Ctrl+A\"");
        })) << global_preference("keybindings").value_or("(none)").toStdString();
        EXPECT_TRUE(page->row("edit.select_all").warning->isVisible()) << "the page marks the duplicate";
        ASSERT_TRUE(close_with(window, "OK"));
        s.window->close();
    }

    const ChildRun again = run_child(QStringLiteral("PrefsJourney.DuplicateKeyChild"),
                                     {{QLatin1String(DUPLICATE_RESTART_ENV), QStringLiteral("1")}},
                                     ChildOutput::StdoutOnly);
    ASSERT_TRUE(again.finished);
    const std::string out = again.out.toStdString();
    EXPECT_EQ(again.exit_code, 0) << out;
    EXPECT_TRUE(again.out.contains("edit.deselect_all Ctrl+A marked\n")) << out;
    EXPECT_TRUE(again.out.contains("edit.select_all Ctrl+A marked\n")) << out;
    EXPECT_TRUE(again.out.contains("canvas Ctrl+A deselect_all\n")) << "the later row takes the key: " << out;
    EXPECT_EQ(global_preference("keybindings"), "{\"edit.deselect_all\":\"Ctrl+A\"}") << "the restart kept it";
}

// Case Setup, Performance and Language store as they change and show the
// same values when the window is opened again; the fixed rate reaches the
// running video manager and the new-case form starts from the new default.
// Export Layout waits, disabled, for what it governs; Privacy is live.
TEST(PrefsJourney, CaseSetupPerformanceAndLanguageAreKeptAndTakeEffect)
{
    Session s;
    AppMainWindow* w = s.window.get();
    AppPreferenceSettings* window = open_preferences(w);
    ASSERT_NE(window, nullptr);

    auto* setup = show_page<ProjectSetupPage>(window, "Case Setup");
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(setup->copy_linked_box->isChecked());
    EXPECT_FALSE(setup->reset_button->isEnabled()) << "the default folder is in use";
    tick(setup->copy_linked_box);
    EXPECT_EQ(global_preference("case_default_copy_linked"), "");
    EXPECT_EQ(global_preference("case_default_auto_sort"), "1");
    tick(setup->ocr_box);
    EXPECT_EQ(global_preference("case_default_ocr"), "1");

    auto* performance = show_page<PerformancePage>(window, "Performance");
    ASSERT_NE(performance, nullptr);
    EXPECT_TRUE(performance->gpu_label->text().startsWith("Detected GPU: "));
    step(performance->mode_box, Qt::Key_Down);
    step(performance->mode_box, Qt::Key_Down);
    EXPECT_EQ(stored_setting("performance/canvas_mode").toString(), "30");
    EXPECT_FALSE(performance->adaptive_group->isEnabled());
    ASSERT_NE(context().video_manager, nullptr);
    EXPECT_EQ(context().video_manager->editor_fps(), 30);
    EXPECT_FALSE(context().video_manager->is_immediate());
    step(performance->preview_box, Qt::Key_Up);
    EXPECT_EQ(stored_setting("performance/preview_fps").toInt(), 16);
    EXPECT_EQ(context().video_manager->preview_frame_rate(), 16);
    EXPECT_EQ(stored_setting("performance/adapt_high").toInt(), 85) << "every value is stored with one change";

    auto* language = show_page<LanguagePage>(window, "Language");
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->list->currentItem()->text(), "System default");
    // The page itself says when the choice applies: no box to answer before
    // the window's own OK.
    std::shared_ptr<QString> box = answer_next_box();
    ASSERT_TRUE(click_row(language, "Español"));
    EXPECT_TRUE(wait_for([&] {
        return language->note()->text() == QStringLiteral("QuillHarbor will switch to Español after you restart.");
    })) << language->note()->text().toStdString();
    EXPECT_TRUE(box->isEmpty()) << "a box asked for a second OK: " << box->toStdString();
    EXPECT_EQ(stored_setting("ui/language").toString(), "es");

    auto* privacy = show_page<PrivacyPage>(window, "Privacy");
    ASSERT_NE(privacy, nullptr);
    EXPECT_TRUE(privacy->crash_box->isEnabled());
    EXPECT_TRUE(privacy->usage_box->isEnabled());
    EXPECT_EQ(privacy->crash_box->currentText(), "Ask me before sending (recommended)");
    auto* layout = show_page<ExportLayoutPage>(window, "Export Layout");
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->row("exhibits").box->isEnabled());
    EXPECT_EQ(layout->row("exhibits").name->text(), "Exhibits");
    ASSERT_TRUE(close_with(window, "Cancel"));
    EXPECT_FALSE(global_preference("export_default_folder_exhibits").has_value()) << "Cancel stores no profile";

    ASSERT_EQ(open_preferences(w), window);
    EXPECT_EQ(window->stack()->currentWidget(), layout);
    EXPECT_FALSE(setup->copy_linked_box->isChecked());
    EXPECT_TRUE(setup->ocr_box->isChecked());
    EXPECT_EQ(performance->mode_box->currentText(), "Fixed 30 fps");
    EXPECT_EQ(language->list->currentItem()->text(), "Español");
    ASSERT_TRUE(close_with(window, "OK"));
    EXPECT_EQ(global_preference("export_default_folder_exhibits"), "Exhibits") << "OK stores the profile";
    EXPECT_EQ(global_preference("export_default_enabled_manifest"), "1");

    // The new-case form starts from the stored defaults.
    if (w->is_canvas_surface_visible()) {
        ASSERT_TRUE(go_to_start_screen(w));
    }
    QAbstractButton* create = button(w, "NEW");
    ASSERT_NE(create, nullptr);
    click(create);
    QCheckBox* copy_box = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (QCheckBox* box : w->findChildren<QCheckBox*>())
            if (box->isVisible() && box->text() == "Copy all linked files into Case Folder")
                copy_box = box;
        return copy_box != nullptr;
    })) << "the new-case form shows its copy option";
    EXPECT_FALSE(copy_box->isChecked());
}

// A machine whose adapter query is slow and names a capable card: the
// query runs once, off the window's thread, while the window builds; its
// verdict lifts the canvas throttle, and the Performance page shows it
// without querying again.
TEST(PrefsJourney, TheStartupGraphicsProbeSetsTheCanvasRateAndThePageOnlyShowsIt)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString runs_log = bin.filePath(QStringLiteral("runs.log"));
    QFile script(bin.filePath(QStringLiteral("lspci")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(
        QStringLiteral("#!/bin/sh\n"
                       "echo run >> '%1'\n"
                       "sleep 1\n"
                       "echo '01:00.0 VGA compatible controller: NVIDIA Corporation GA102 [GeForce RTX 3080]'\n")
            .arg(runs_log)
            .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    const auto runs = [&] {
        QFile log(runs_log);
        return log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : 0;
    };

    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(context().video_manager, nullptr);
    EXPECT_EQ(stored_setting("performance/canvas_mode").toString(), "");
    EXPECT_TRUE(wait_for([&] { return context().video_manager->is_immediate(); }))
        << "a capable adapter leaves canvas video at full rate";
    EXPECT_EQ(runs(), 1);

    AppPreferenceSettings* window = open_preferences(w);
    ASSERT_NE(window, nullptr);
    QElapsedTimer opening;
    opening.start();
    auto* performance = show_page<PerformancePage>(window, "Performance");
    const qint64 took_ms = opening.elapsed();
    ASSERT_NE(performance, nullptr);
    EXPECT_EQ(performance->gpu_label->text(),
              "Detected GPU: 01:00.0 VGA compatible controller: NVIDIA Corporation GA102 [GeForce RTX 3080]  "
              "(capable — full rate available)");
    EXPECT_EQ(runs(), 1) << "the page queried the adapter again on the window's thread";
    EXPECT_LT(took_ms, 900) << "the page held the window while it opened";
    qputenv("PATH", path);
}
