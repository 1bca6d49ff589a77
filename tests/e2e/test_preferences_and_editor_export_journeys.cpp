// The Preferences window through the real menu (its first page, its groups,
// the page kept across Cancel), the General page clearing the open case's
// derived-file cache, and clip exports started by the video editor's Export
// button: one that lands, and one whose case closes under it.
#include "video_journey_support.h"

#include "core/cache/cache_layout.h"
#include "core/cache/case_cache.h"
#include "core/runtime/app_context.h"
#include "core/video/export_manager.h"
#include "core/video/process_runner.h"
#include "ui/widgets/dialogs/file_dialogs.h"
#include "ui/panels/video_editor/ruler_scrubber.h"
#include "ui/preferences/app_preference_settings.h"
#include "ui/preferences/general_page.h"
#include "processes.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace video_journey;

namespace {

// Returns the window once it is visible. A menu entry that can't be chosen, a missing window and
// one that stays hidden past the wait all give null, so callers need a single null check. Since
// the pointer comes from the main window itself, callers can compare two results to see whether
// the same window was reused.
AppPreferenceSettings* open_from_menu(AppMainWindow* w)
{
    if (!choose_menu(w, QStringLiteral("Settings"), QStringLiteral("Preferences…")))
        return nullptr;
    AppPreferenceSettings* window = w->preferences_window();
    return window && wait_for([&] { return window->isVisible(); }) ? window : nullptr;
}

QString page_title(AppPreferenceSettings* window)
{
    // A missing page or title label gives an empty string, so a comparison with the expected title
    // fails as a normal test failure instead of crashing on a null pointer.
    QWidget* page = window->stack()->currentWidget();
    auto* title = page ? page->findChild<QLabel*>(QStringLiteral("preferences_page_title")) : nullptr;
    return title ? title->text() : QString();
}

// A click on a row of the Preferences tree, groups and pages alike.
bool click_tree_row(QTreeWidget* tree, const QString& text)
{
    // Pages sit as children under the group rows, so without the recursive flag the search would
    // find top-level groups alone. If two rows share a text, the first one found is clicked.
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    // The click position comes from the row's rectangle in viewport coordinates, so the row has to
    // be scrolled into view first and the click sent to the viewport, not to the tree.
    tree->scrollToItem(found.first());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
    QCoreApplication::processEvents();
    return true;
}

// Answers the next question box with Yes.
void answer_yes_soon()
{
    // Call this before the click that raises the question: a modal box may hold that click in its
    // own event loop, where timers still fire. The timer polls every 50 ms until a message box is
    // the active modal widget, presses Yes once and deletes itself. The box must have a Yes
    // button.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->button(QMessageBox::Yes)->click();
            timer->deleteLater();
        }
    });
    timer->start(50);
}

QStringList files_below(const QString& folder)
{
    QStringList out;
    // Hidden files are included so that leftovers with a dot name are counted too. Each path
    // starts with the folder as it was passed in, which lets callers compare against folder + "/"
    // + name. A folder that doesn't exist gives an empty list.
    QDirIterator walk(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext())
        out << walk.next();
    return out;
}

double seconds_of(const QString& path)
{
    QProcess p;
    // These options make ffprobe print the bare duration, so output such as "3.000000" followed by
    // a newline is trimmed and read as 3.0. A missing tool or unreadable file leaves nothing to
    // parse and yields 0, which fails a comparison with a real length.
    p.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
    p.waitForFinished(30000);
    return p.readAllStandardOutput().trimmed().toDouble();
}

// Razor marks at two times on the ruler, then the editor's Export button
// with the file dialog answered for a target of that label.
void export_span(VideoTimelineWidget* t, qint64 from, qint64 to, const QString& out, const QString& label)
{
    razor_span(t, from, to);
    // The provider has to be in place before Export is clicked. It captures the path and label by
    // value because it stays installed after this function returns, until another provider
    // replaces it.
    file_dialogs::set_provider(
        [out, label](QWidget*, const file_dialogs::Question& q) -> std::optional<file_dialogs::Answer> {
            // The answer carries the index of the filter as well as the path, so the format is
            // picked by its label and not by its position in the list. A prefix match tolerates
            // further text after the label.
            for (int i = 0; i < q.filters.size(); ++i)
                if (q.filters.at(i).startsWith(label))
                    return file_dialogs::Answer{out, i};
            return std::nullopt;
        });
    click(t->export_btn);
}

} // namespace

TEST(Video2Journey, PreferencesOpensOnScreenshotsAndKeepsItsPageAcrossCancel)
{
    Session s;
    AppMainWindow* w = s.window.get();
    AppPreferenceSettings* window = open_from_menu(w);
    ASSERT_NE(window, nullptr) << "Settings ▸ Preferences… opens the window";
    EXPECT_EQ(window->windowTitle(), "Preferences");
    ASSERT_NE(window->tree()->currentItem(), nullptr);
    EXPECT_EQ(window->tree()->currentItem()->text(0), "Screenshots");
    EXPECT_EQ(window->tree()->currentItem()->parent()->text(0), "App Settings");
    EXPECT_EQ(page_title(window), "Screenshots");
    EXPECT_FALSE(window->styleSheet().isEmpty()) << "the dark theme is the default";

    // A group row shows nothing of its own and is not highlighted.
    for (const QString& group : {QStringLiteral("App Settings"), QStringLiteral("Project Settings")}) {
        ASSERT_TRUE(click_tree_row(window->tree(), group));
        EXPECT_EQ(page_title(window), "Screenshots") << qPrintable(group);
        for (QTreeWidgetItem* selected : window->tree()->selectedItems())
            EXPECT_NE(selected->text(0), group) << "a group row is never highlighted";
    }

    ASSERT_TRUE(click_tree_row(window->tree(), "Keyboard"));
    EXPECT_EQ(window->stack()->currentWidget()->objectName(), "keyboard_page");
    click(button(window, "Cancel"));
    ASSERT_TRUE(wait_for([&] { return !window->isVisible(); }));
    // Comparing pointers shows that Cancel hid the window rather than destroying it, which is how
    // the Keyboard row can still be current below.
    ASSERT_EQ(open_from_menu(w), window) << "one window per main window";
    EXPECT_EQ(window->tree()->currentItem()->text(0), "Keyboard") << "the page last shown, not the first one";

    ASSERT_TRUE(click_tree_row(window->tree(), "Projector Captions"));
    EXPECT_EQ(window->stack()->currentWidget()->objectName(), "captions_page");
    ASSERT_TRUE(click_tree_row(window->tree(), "General"));
    auto* general = qobject_cast<GeneralPage*>(window->stack()->currentWidget());
    ASSERT_NE(general, nullptr);
    EXPECT_TRUE(general->status_label->text().startsWith("No case is open yet"))
        << qPrintable(general->status_label->text());
    click(button(window, "OK"));
    EXPECT_TRUE(wait_for([&] { return !window->isVisible(); }));
}

TEST(Video2Journey, TheGeneralPagesClearEmptiesTheOpenCasesCache)
{
    Dropped d;
    ASSERT_TRUE(drop_video(d));
    ASSERT_NE(click_video(d), nullptr);
    const QString root = QFileInfo(d.project).absolutePath() + "/Cache";
    const QString entry = derived_cache::entry_dir(root, "video", d.source);
    // The waveform arrives some time after the video is clicked, hence the long wait. Clearing
    // before it exists would prove nothing, as there would be no entry to remove.
    ASSERT_TRUE(wait_for([&] { return QFileInfo::exists(entry + "/waveform.json"); }, 60000))
        << "the bound video's waveform is kept in the case's cache: " << files_below(root).join(", ").toStdString()
        << " session root " << derived_cache::session_root().toStdString();

    AppPreferenceSettings* window = open_from_menu(d.w);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(click_tree_row(window->tree(), "General"));
    auto* general = qobject_cast<GeneralPage*>(window->stack()->currentWidget());
    ASSERT_NE(general, nullptr);
    EXPECT_TRUE(general->status_label->text().startsWith("Using " + root)) << qPrintable(general->status_label->text());
    EXPECT_EQ(general->root_edit->text(), "") << "never pre-filled";
    EXPECT_EQ(general->root_edit->placeholderText(), root);
    // The marker file survives a clear, so an emptied cache still shows the marker's size and not
    // zero.
    const qint64 marker = QFileInfo(root + "/" + QLatin1String(derived_cache::ROOT_MARKER)).size();
    // Waits for a finished total that differs from the marker's size alone. Otherwise the same
    // label check after the clear could pass on a value that was there all along.
    ASSERT_TRUE(wait_for([&] {
        const QString text = general->size_label->text();
        return text != "Calculating…" && text != cache_folder::format_bytes(marker);
    }));

    answer_yes_soon();
    click(button(window, "Clear cache"));
    ASSERT_TRUE(wait_for([&] { return !QFileInfo::exists(entry); }));
    EXPECT_EQ(files_below(root), QStringList{root + "/" + QLatin1String(derived_cache::ROOT_MARKER)})
        << "only the marker stays: " << files_below(root).join(", ").toStdString();
    EXPECT_TRUE(wait_for([&] { return general->size_label->text() == cache_folder::format_bytes(marker); }));
    EXPECT_TRUE(QFileInfo::exists(d.project)) << "clearing costs time, never data";
}

TEST(Video2Journey, AnExportFromTheEditorsButtonLandsAndOneMidwayRunsOnAcrossACaseSwitch)
{
    Dropped d;
    ASSERT_TRUE(drop_video(d));
    VideoPage* page = click_video(d);
    ASSERT_NE(page, nullptr);
    VideoTimelineWidget* t = page->timeline();
    const QString folder = QFileInfo(d.project).absolutePath();
    auto* exports = page->findChild<ExportManager*>(); // the editor's own
    ASSERT_NE(exports, nullptr);
    QSignalSpy exported(exports, &ExportManager::exported);

    const QString clip = folder + "/Exports/clip.webm";
    QDir(folder).mkpath("Exports");
    // The span from 1000 to 4000 ms should give a clip of 3.0 seconds, which is measured from the
    // written file below.
    export_span(t, 1000, 4000, clip, "WebM (VP9 + Opus)");
    ASSERT_TRUE(t->current_span()) << "the razor marked a span";
    ASSERT_TRUE(wait_for([&] { return exported.count() == 1; }, 120000));
    EXPECT_TRUE(exported.first().at(1).toBool());
    EXPECT_NEAR(seconds_of(clip), 3.0, 0.1);
    EXPECT_TRUE(files_below(folder + "/Exports").filter(".part").isEmpty());

    // The next export's ffmpeg stalls without a word; the user switches case.
    QTemporaryDir tools;
    QFile script(tools.filePath("ffmpeg"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Calls with -progress in their arguments turn into a long sleep, while others pass unchanged
    // to the real ffmpeg. Using exec replaces the shell, so the sleep keeps the process id the
    // program started and ending that process leaves no child behind. The sleep length also serves
    // as the text used to find the process.
    script.write(QStringLiteral("#!/bin/sh\ncase \"$*\" in *-progress*) exec sleep 4848 ;; esac\nexec '%1' \"$@\"\n")
                     .arg(QStandardPaths::findExecutable("ffmpeg"))
                     .toUtf8());
    // Closing flushes the script and releases the write handle; Linux refuses to execute a file
    // that is still open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ffmpeg_locator::set_path_for_tests(script.fileName());
    const QString stalled = folder + "/Exports/stalled.webm";
    export_span(t, 2000, 5000, stalled, "WebM (VP9 + Opus)");
    ASSERT_TRUE(t->current_span());
    // The first export's span began near 1000, so a start near 2000 shows that the new marks
    // replaced it.
    EXPECT_NEAR(t->current_span()->first, 2000, 60);
    // The export must be running before the case is switched, or the later count of one process
    // would say nothing about the switch.
    ASSERT_TRUE(wait_for([] { return processes::running_with("4848") == 1; }, 30000)) << "the export runs";
    // Another case opens, which closes this one: the export is not stopped
    // for it, and no failure is reported.
    ASSERT_TRUE(go_to_start_screen(d.w));
    ASSERT_TRUE(create_case(d.w, QStringLiteral("Orrin v. Pell")));
    // Absence can't be waited for, so a few rounds of event handling give a queued stop or report
    // the chance to show up before the two checks.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(processes::running_with("4848"), 1) << "the switch left the export running";
    // The one signal counted is from the first, finished export.
    EXPECT_EQ(exported.count(), 1) << "and said nothing of it";
    // Quitting ends it: no process, no file, no part file left behind.
    d.session.reset();
    // Five seconds is far shorter than the sleep, so the process can't have disappeared by
    // finishing on its own.
    EXPECT_TRUE(wait_for([] { return processes::running_with("4848") == 0; }, 5000))
        << "no ffmpeg outlives the program";
    EXPECT_FALSE(QFileInfo::exists(stalled));
    EXPECT_TRUE(files_below(folder).filter(".part").isEmpty()) << files_below(folder).join(", ").toStdString();
    // Both overrides outlive this test's objects, and the script is deleted with its temporary
    // folder, so they are reset for tests that run later in the same process.
    file_dialogs::set_provider({});
    ffmpeg_locator::set_path_for_tests({});
}
