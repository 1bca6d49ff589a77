// Videos and transcripts brought in from the Resource Manager's Case Files
// menu, picked in the program's own file picker and the media import window.
#include "deposition_journey_support.h"
#include "file_dialog_journey_support.h"
#include "resource_journey_support.h"
#include "test_files.h"
#include "user_driver.h"
#include "wait.h"

#include "ui/panels/resource_manager/drop_down_button.h"
#include "ui/widgets/ribbon/vertical_nav_menu.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Clicks `entry` of the next popup menu that opens.
void pick_in_next_popup(const QString& entry)
{
    // The timer has to be armed before the click that opens the menu. It then fires from whichever
    // event loop is running, so the pick works even if that click does not return until the menu
    // has closed.
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    // The lambda runs after this function has returned, so it holds its own copies. The timer is
    // also the context object, so deleting it drops the connection.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        // The text must match in full, including the "…" character. A popup without the entry
        // leaves the timer running, so a later popup can still be answered.
        for (QAction* action : menu->actions())
            if (action->text() == entry) {
                // Stopped before the click, because the chosen entry may open a window with its
                // own event loop, where a running timer would tick again. deleteLater is used
                // since the timer is still emitting the signal being handled.
                poll->stop();
                poll->deleteLater();
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
    });
    poll->start();
}

// Fills the media import window as a user does: the video through its
// Browse button and the picker, the transcript typed; then OK.
void answer_media_window(const QString& video, const QString& transcript)
{
    // Armed ahead of the window like pick_in_next_popup, and good for one window. It hands the
    // video to the file picker, which opens on top of this window.
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, video, transcript] {
        QWidget* modal = QApplication::activeModalWidget();
        // The object name tells this window from any other modal one, so a different dialog on top
        // just means another look 20 ms later.
        if (!modal || modal->objectName() != QLatin1String("media_import_dialog") || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        // An empty path skips the Browse step and leaves the video field as the window opened it.
        if (!video.isEmpty()) {
            // The answer is prepared first, because the Browse click on the next line opens the
            // picker and may not return until it is closed.
            answer_file_question(video);
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("mid_video_browse")), Qt::LeftButton);
        }
        auto* field = modal->findChild<QLineEdit*>(QStringLiteral("mid_transcript"));
        field->setFocus();
        QTest::keyClicks(field, transcript);
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("mid_ok")), Qt::LeftButton);
    });
    poll->start();
}

// Returns the path it was given, so a test can create the file and name it in one statement, or an
// empty string if the file cannot be opened for writing. QFile's destructor closes the file, so
// its text is written out before the caller goes on.
QString write_transcript(const QString& path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    for (int line = 1; line <= 12; ++line)
        out.write(QStringLiteral("  %1   Q. Question %1.\n").arg(line).toUtf8());
    return path;
}

// Gives the button that opens the menu, not the menu itself. It is null when the window has no
// panel or the panel has no such button, so the tests assert it before clicking.
QToolButton* case_files_menu(QWidget* window)
{
    UIResourceManager* panel = user::resource_manager(window);
    return panel ? panel->findChild<QToolButton*>(QStringLiteral("RMDropdownBtn")) : nullptr;
}

// The video objects stored in the case, each with the source it plays and its slide.
struct StoredVideo
{
    // Two entries with the same value are one source placed twice.
    QString source;
    QString slide;
};
// Reads the objects again on each call, so the tests can poll its size until an import has been
// stored.
std::vector<StoredVideo> stored_videos(const user::CaseFile& file)
{
    std::vector<StoredVideo> out;
    for (const QVariantMap& row : file.objects()) {
        const QString source = user::section_of(row, "video").value(QStringLiteral("source_id")).toString();
        // An object with no source id in its "video" section is left out, so the size counts
        // placed videos and not everything on the slides.
        if (!source.isEmpty())
            out.push_back({source, row.value(QStringLiteral("slide_id")).toString()});
    }
    return out;
}

// The entries of the next popup menu that opens, then Escape; a disabled
// entry is marked "~", a separator "|".
void read_next_popup(QStringList* seen, QStringList* tips)
{
    // Both lists are filled from the timer after this function has returned, so they must outlive
    // the popup. The tests keep them as locals and wait for `seen` to fill.
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, seen, tips] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        // A disabled "Add Folder" whose text carries a note after a tab is recorded as "~Add
        // Folder\tNot available yet".
        for (QAction* action : menu->actions()) {
            *seen << (action->isSeparator() ? QStringLiteral("|")
                                            : (action->isEnabled() ? QString() : QStringLiteral("~")) + action->text());
            // `tips` takes disabled entries alone, so its positions do not line up with those in
            // `seen`.
            if (!action->isSeparator() && !action->isEnabled())
                *tips << action->statusTip();
        }
        // Escape closes the menu without triggering an entry, so reading it changes nothing in the
        // case.
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    poll->start();
}

} // namespace

// "Import Video…" puts the video on a fresh slide as a live object bound to
// its source; the same video imported again is a second source on a second
// fresh slide, its file filed once.
TEST(MediaImportJourney, ImportVideoPlacesItOnAFreshSlideAndAgainAsASecondSource)
{
    QTemporaryDir outside;
    const QString video = outside.filePath(QStringLiteral("Ostrow day 2.mp4"));
    ASSERT_TRUE(depo_journey::make_segment(video, "red", 2, 440));
    user::StartedCase started(QStringLiteral("Alder v. Birch"));
    ASSERT_TRUE(started.opened());
    // The names are bound by reference to the members of `started`, which therefore has to live as
    // long as they are used. It is asserted open first.
    auto& [s, w, project, file, view] = started;
    QToolButton* menu = case_files_menu(w);
    ASSERT_TRUE(menu);
    // Counted before the import, so the later checks are about slides added and do not depend on
    // how many a new case starts with.
    const int slides_before = file.count(QStringLiteral("slides"));

    // Both answers are lined up before the click: the first picks the menu entry, the second
    // answers the picker which that entry opens.
    pick_in_next_popup(QStringLiteral("Import Video…"));
    answer_file_question(video);
    user::click(menu);
    // The import may finish after the click has returned, so the stored object is waited for and
    // the checks below read the case once it is there.
    WAIT_TRUE(stored_videos(file).size() == 1);
    ASSERT_TRUE(video_journey::video_on(s.view()));
    EXPECT_EQ(file.count(QStringLiteral("slides")), slides_before + 1) << "a fresh slide";
    // The slide that holds the object is also the one on show, so the import has moved the view to
    // it.
    EXPECT_EQ(stored_videos(file).front().slide, user::current_slide());
    EXPECT_EQ(file.count(QStringLiteral("video_sources")), 1);
    const QString first_source = stored_videos(file).front().source;
    // Looks the object's source id up among the source rows, which a bare row count would not
    // prove.
    EXPECT_EQ(file.count(QStringLiteral("video_sources"), QStringLiteral("source_id = '%1'").arg(first_source)), 1);
    EXPECT_TRUE(user::notice_shown(QStringLiteral("Ostrow day 2.mp4")));

    pick_in_next_popup(QStringLiteral("Import Video…"));
    answer_file_question(video);
    user::click(menu);
    WAIT_TRUE(stored_videos(file).size() == 2);
    // Taken once, so the source and slide comparisons look at the same state.
    const std::vector<StoredVideo> both = stored_videos(file);
    EXPECT_NE(both.at(0).source, both.at(1).source) << "two sources";
    EXPECT_NE(both.at(0).slide, both.at(1).slide) << "each on its own fresh slide";
    EXPECT_EQ(file.count(QStringLiteral("video_sources")), 2);
    EXPECT_EQ(file.count(QStringLiteral("slides")), slides_before + 2);
    const QDir videos(QFileInfo(project).absoluteDir().filePath(QStringLiteral("Videos")));
    WAIT_TRUE(videos.entryList(QDir::Files).contains(QStringLiteral("Ostrow day 2.mp4")));
    // Filtering by part of the name would also catch a second copy filed under a changed name, and
    // QDir::Hidden includes hidden files. The wait above makes sure the first copy has arrived
    // before counting.
    EXPECT_EQ(videos.entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("Ostrow")).size(), 1)
        << "the file is filed once";
}

// A video and its transcript imported twice are one source, placed twice.
TEST(MediaImportJourney, APairImportedAgainIsPlacedAgainOnItsFirstSource)
{
    QTemporaryDir outside;
    const QString video = outside.filePath(QStringLiteral("Morrow day 3.mp4"));
    ASSERT_TRUE(depo_journey::make_segment(video, "blue", 2, 440));
    const QString transcript = write_transcript(outside.filePath(QStringLiteral("Morrow day 3.txt")));
    user::StartedCase started(QStringLiteral("Alder v. Birch"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QToolButton* menu = case_files_menu(w);
    ASSERT_TRUE(menu);

    // Each prepared answer serves one window, so both are set up anew in each round. Round 2
    // starts after round 1's object has been stored, so the second import finds the first source
    // in place.
    for (int round = 1; round <= 2; ++round) {
        pick_in_next_popup(QStringLiteral("Import Video + Transcript…"));
        answer_media_window(video, transcript);
        user::click(menu);
        WAIT_TRUE(stored_videos(file).size() == size_t(round));
    }
    const std::vector<StoredVideo> both = stored_videos(file);
    // One source and two slides: unlike a video imported alone, the repeated pair adds a placement
    // but no second source row.
    EXPECT_EQ(both.at(0).source, both.at(1).source);
    EXPECT_NE(both.at(0).slide, both.at(1).slide);
    EXPECT_EQ(file.count(QStringLiteral("video_sources")), 1);
    // Counts every listed file in the folder, whatever its name, so a renamed second copy would
    // fail here too.
    EXPECT_EQ(
        QDir(QFileInfo(project).absoluteDir().filePath(QStringLiteral("Transcripts"))).entryList(QDir::Files).size(),
        1);
}

// Videos and transcripts dropped on the panel are imported as media, the
// video placed on a fresh slide, and the panel shows the Videos page; a
// transcript dropped alone shows Transcripts, and dropped again is the same
// source.
TEST(MediaImportJourney, DroppedVideosAndTranscriptsAreImportedAndTheirPageShows)
{
    QTemporaryDir outside;
    const QString video = outside.filePath(QStringLiteral("Pell.mp4"));
    ASSERT_TRUE(depo_journey::make_segment(video, "green", 2, 440));
    const QString transcript = write_transcript(outside.filePath(QStringLiteral("Pell notes.txt")));
    user::StartedCase started(QStringLiteral("Alder v. Birch"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    UIResourceManager* panel = user::resource_manager(w);
    ASSERT_TRUE(panel);
    // The drop is delivered to the window, so a point inside the file explorer is mapped to window
    // coordinates.
    const QPoint on_panel = panel->case_files()->file_explorer()->mapTo(w, QPoint(40, 40));

    ASSERT_TRUE(user::drop_files(w, on_panel, {video, transcript}));
    WAIT_TRUE(stored_videos(file).size() == 1);
    // The drop held both kinds of file, and the video decides which page is shown.
    EXPECT_EQ(panel->active_page(), QStringLiteral("Videos"));
    EXPECT_TRUE(video_journey::video_on(s.view()));
    WAIT_EQ(file.count(QStringLiteral("video_sources")), 2);
    // Two rows from one drop: the video and the transcript were not joined into one source. The
    // unpaired one holds an empty text as its video path; a NULL would not match this condition.
    EXPECT_EQ(file.count(QStringLiteral("video_sources"), QStringLiteral("video_path = ''")), 1)
        << "the transcript waits to be paired";

    // The first drop switched the panel to Videos, so the user goes back to Case Files to have the
    // file explorer on show for the second drop.
    VertNavBtn* case_files_tile = panel->navigation()->tile(QStringLiteral("Case Files"));
    ASSERT_TRUE(case_files_tile);
    user::click(case_files_tile);
    WAIT_EQ(panel->active_page(), QStringLiteral("Case Files"));
    const QPoint again = panel->case_files()->file_explorer()->mapTo(w, QPoint(40, 40));
    ASSERT_TRUE(user::drop_files(w, again, {transcript}));
    // The page change shows that the second drop has been handled, so the unchanged counts below
    // mean reuse and not an import still to come.
    WAIT_EQ(panel->active_page(), QStringLiteral("Transcripts"));
    EXPECT_EQ(file.count(QStringLiteral("video_sources")), 2) << "the transcript's first source is reused";
    EXPECT_EQ(stored_videos(file).size(), 1u) << "a transcript alone is placed nowhere";
}

// A folder that is not a deposition package says so, and nothing is placed.
TEST(MediaImportJourney, AFolderThatIsNoDepositionSaysDepoImportFailed)
{
    QTemporaryDir outside;
    const QString folder = outside.filePath(QStringLiteral("Harrow package"));
    ASSERT_TRUE(QDir().mkpath(folder));
    test_files::write_file(folder + QStringLiteral("/notes.txt"), "not a transcript");
    user::StartedCase started(QStringLiteral("Alder v. Birch"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QToolButton* menu = case_files_menu(w);
    ASSERT_TRUE(menu);
    const int slides_before = file.count(QStringLiteral("slides"));

    pick_in_next_popup(QStringLiteral("Import Deposition…"));
    answer_file_question(folder);
    user::click(menu);
    // The notice is waited for before the counts are read. Zero sources would otherwise also be
    // true of an import that had not run yet. It names the folder by its last part, not its full
    // path.
    WAIT_TRUE(user::notice_shown(QStringLiteral("Depo import failed: Harrow package")));
    EXPECT_EQ(file.count(QStringLiteral("video_sources")), 0);
    EXPECT_EQ(file.count(QStringLiteral("slides")), slides_before);
    EXPECT_FALSE(video_journey::video_on(s.view()));
}

// Both menus list their entries whose feature is not built yet, disabled and
// saying so, in the menu's order.
TEST(MediaImportJourney, TheMenusShowTheirNotYetAvailableEntriesDisabled)
{
    user::StartedCase started(QStringLiteral("Alder v. Birch"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    UIResourceManager* panel = user::resource_manager(w);
    ASSERT_TRUE(panel);
    QToolButton* header = case_files_menu(w);
    ASSERT_TRUE(header);

    QStringList seen;
    QStringList tips;
    read_next_popup(&seen, &tips);
    user::click(header);
    // The timer adds all entries in one go without returning to the event loop, so a list that is
    // no longer empty is complete.
    WAIT_TRUE(!seen.isEmpty());
    EXPECT_EQ(seen,
              QStringList({"~Add Folder\tNot available yet", "~Remove Folder\tNot available yet", "|",
                           "~Import\tNot available yet", "Import Deposition…", "Import Video…", "Import Transcript…",
                           "Import Video + Transcript…", "~Export\tNot available yet", "File Shredder…"}));
    EXPECT_EQ(tips.front(), QStringLiteral("Not yet available."));

    // read_next_popup appends, so the first menu's entries have to be cleared before the second is
    // read.
    seen.clear();
    tips.clear();
    read_next_popup(&seen, &tips);
    // The button has a separate arrow part, and the click goes to that part to open the menu.
    user::click(panel->case_files()->dropdown_btn()->arrow_part());
    WAIT_TRUE(!seen.isEmpty());
    // Batch Rename, Exhibit Sticker and Meta Scrubber are disabled without the "Not available yet"
    // text that the other disabled entries carry.
    EXPECT_EQ(seen,
              QStringList({"~Batch Rename", "~Bates number\tNot available yet", "~Exhibit Sticker",
                           "~Forms\tNot available yet", "~Meta Scrubber", "~Add to Reports\tNot available yet",
                           "~Tag\tNot available yet", "~Export to…\tNot available yet", "|", "List View", "Tile View",
                           "Thumbnail Size"}));
}

TEST(MediaImportJourney, AVideoAndItsTranscriptComeInTogetherThroughThePickerAndTheMediaWindow)
{
    QTemporaryDir outside;
    const QString video = outside.filePath(QStringLiteral("Morrow day 1.mp4"));
    ASSERT_TRUE(depo_journey::make_segment(video, "blue", 2, 440));
    const QString transcript = write_transcript(outside.filePath(QStringLiteral("Morrow day 1.txt")));
    user::StartedCase started(QStringLiteral("Alder v. Birch"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QToolButton* menu = case_files_menu(w);
    ASSERT_TRUE(menu);

    pick_in_next_popup(QStringLiteral("Import Video + Transcript…"));
    // Stays idle until the menu entry has opened the media window, then prepares the picker's
    // answer itself, so three windows are answered in turn from the one click below.
    answer_media_window(video, transcript);
    user::click(menu);

    // The transcript is linked once it has been read.
    const auto transcript_of_source = [&file] {
        // Gives an empty string unless there is exactly one source row, so the wait below also
        // requires that the pair was stored as one source.
        const auto rows = file.rows(QStringLiteral("SELECT video_path, transcript_path FROM video_sources"));
        return rows.size() == 1 ? rows.front().value(QStringLiteral("transcript_path")).toString() : QString();
    };
    WAIT_TRUE(transcript_of_source().contains(QStringLiteral("Morrow day 1.txt")));
    const QDir folder = QFileInfo(project).absoluteDir();
    // Both are filed into the case; the originals are untouched.
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Videos/Morrow day 1.mp4"))));
    // Waited for separately, since the link in the source row does not prove that the copy is
    // already in the folder.
    WAIT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Transcripts/Morrow day 1.txt"))));
    EXPECT_TRUE(QFileInfo::exists(video));
    EXPECT_TRUE(user::notice_shown(QStringLiteral("Morrow day 1.mp4")));
}

TEST(MediaImportJourney, ATranscriptAloneIsKeptToPairLaterAndAnEncryptedOneIsRefused)
{
    QTemporaryDir outside;
    const QString transcript = write_transcript(outside.filePath(QStringLiteral("Quill.txt")));
    const QString encrypted = outside.filePath(QStringLiteral("Sealed.ptx"));
    // The content is plain text, so the refusal tested here does not depend on a real encrypted
    // transcript.
    test_files::write_file(encrypted, "not readable");
    user::StartedCase started(QStringLiteral("Alder v. Birch"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QToolButton* menu = case_files_menu(w);
    ASSERT_TRUE(menu);

    pick_in_next_popup(QStringLiteral("Import Transcript…"));
    answer_file_question(encrypted);
    user::click(menu);
    WAIT_TRUE(user::notice_shown(QStringLiteral("E-Transcript (.ptx) is encrypted")));
    // The refused file leaves no row behind, so the single source checked at the end can come from
    // the second import alone.
    EXPECT_EQ(file.count(QStringLiteral("video_sources")), 0);

    // Picked through the folder the picker is typed to: the type box shows
    // transcripts, so the row is there to click.
    pick_in_next_popup(QStringLiteral("Import Transcript…"));
    answer_file_question(transcript);
    user::click(menu);
    // With no row or several it gives an empty map, whose values read as empty strings, so polling
    // it is fine before the import has landed.
    const auto only_source = [&file] {
        const auto rows = file.rows(QStringLiteral("SELECT video_path, transcript_path FROM video_sources"));
        return rows.size() == 1 ? rows.front() : QVariantMap();
    };
    // The transcript is linked once it has been read.
    WAIT_TRUE(only_source().value(QStringLiteral("transcript_path")).toString().contains(QStringLiteral("Quill.txt")));
    // An empty map would pass this check as well; the count below confirms that there really is
    // one row.
    EXPECT_TRUE(only_source().value(QStringLiteral("video_path")).toString().isEmpty());
    EXPECT_EQ(file.count(QStringLiteral("video_sources")), 1);
}
