// A case whose rows name files that are no longer on disk (a slide's PDF,
// an exhibit, a picture, a deposition video and its transcript), opened from
// Recent Cases: one notice, where the user reads the window's notices,
// names each of them, and says it once.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace user;

namespace {

// Runs the sqlite3 command line tool, which must be on the PATH, as a separate process. False if
// it cannot start, takes over 30 seconds or exits with an error.
bool sqlite3_exec(const QString& file, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

// Counts history lines, so a line that holds the text twice still adds one.
int notices_containing(const QString& text)
{
    int n = 0;
    for (const QString& line : context().status_snackbar->history())
        n += line.contains(text);
    return n;
}

} // namespace

TEST(MissingFilesJourney, ACaseNamingFilesThatAreGoneSaysWhichOnceWhenItOpens)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Bad")));
    const QString project = s.project();
    const QString slide = current_slide();
    ASSERT_FALSE(slide.isEmpty());
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Good")));
    // SQLite removes the -wal file when the last connection closes cleanly. Waiting for that means
    // the edit below meets a case the program has let go of.
    ASSERT_TRUE(wait_for([&] { return !QFileInfo::exists(project + QStringLiteral("-wal")); }));
    // Four statements name five files, because the video source has both a video and a transcript.
    // The slide's id fills %1 in two places: the slide's PDF and the picture.
    ASSERT_TRUE(sqlite3_exec(
        project,
        QStringLiteral(
            "UPDATE slides SET pdf_path = 'Exhibits/lease.pdf' WHERE slide_id = '%1';"
            "INSERT INTO exhibits (exhibit_id, relative_path, alias, import_state)"
            " VALUES ('ex_1', 'Exhibits/contract.pdf', 'Contract', 'landed');"
            "INSERT INTO canvas_objects (object_id, object_type, slide_id, rel_w, rel_h, metadata_json)"
            " VALUES ('pic_1', 'Image', '%1', 100, 80, '{\"source\": {\"file_path\": \"Images/scene.png\"}}');"
            "INSERT INTO video_sources (source_id, display_name, video_path, transcript_path)"
            " VALUES ('vs_1', 'Deposition', 'Videos/depo.mp4', 'Transcripts/depo.txt');")
            .arg(slide)));

    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(double_click_list_row(w, QStringLiteral("Bad")));
    // The project path alone could change before the switch is over, so both are waited for.
    ASSERT_TRUE(wait_for([&] { return s.project() == project && !w->is_switching_case(); }));
    EXPECT_TRUE(notice_shown(QStringLiteral("Loaded 'Bad'")));
    const QString said = QStringLiteral("5 files of this case are missing");
    ASSERT_TRUE(wait_for([&] { return notices_containing(said) > 0; }))
        << context().status_snackbar->history().join(QLatin1Char('\n')).toStdString();
    QString line;
    for (const QString& entry : context().status_snackbar->history())
        if (entry.contains(said))
            line = entry;
    // The notice shows paths with the platform's separators, so "Images/scene.png" is looked for
    // as "Images\scene.png" on Windows.
    for (const char* name :
         {"Exhibits/lease.pdf", "Exhibits/contract.pdf", "Images/scene.png", "Videos/depo.mp4", "Transcripts/depo.txt"})
        EXPECT_TRUE(line.contains(QDir::toNativeSeparators(QString::fromLatin1(name)))) << name;

    // Going on in the case tells nothing more about it.
    ASSERT_FALSE(add_slide(w, CaseFile(project)).isEmpty());
    EXPECT_EQ(notices_containing(said), 1) << "said once";
}
