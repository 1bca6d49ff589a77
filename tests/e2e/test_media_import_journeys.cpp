// Videos and transcripts brought in from the Resource Manager's Case Files
// menu, picked in the program's own file picker and the media import window.
#include "deposition_journey_support.h"
#include "file_dialog_journey_support.h"
#include "resource_journey_support.h"
#include "test_files.h"
#include "user_driver.h"
#include "wait.h"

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
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        for (QAction* action : menu->actions())
            if (action->text() == entry) {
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
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, video, transcript] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QLatin1String("media_import_dialog") || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        if (!video.isEmpty()) {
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

QString write_transcript(const QString& path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    for (int line = 1; line <= 12; ++line)
        out.write(QStringLiteral("  %1   Q. Question %1.\n").arg(line).toUtf8());
    return path;
}

QToolButton* case_files_menu(QWidget* window)
{
    UIResourceManager* panel = user::resource_manager(window);
    return panel ? panel->findChild<QToolButton*>(QStringLiteral("RMDropdownBtn")) : nullptr;
}

} // namespace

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
    answer_media_window(video, transcript);
    user::click(menu);

    // The transcript is linked once it has been read.
    const auto transcript_of_source = [&file] {
        const auto rows = file.rows(QStringLiteral("SELECT video_path, transcript_path FROM video_sources"));
        return rows.size() == 1 ? rows.front().value(QStringLiteral("transcript_path")).toString() : QString();
    };
    WAIT_TRUE(transcript_of_source().contains(QStringLiteral("Morrow day 1.txt")));
    const QDir folder = QFileInfo(project).absoluteDir();
    // Both are filed into the case; the originals are untouched.
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Videos/Morrow day 1.mp4"))));
    WAIT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Transcripts/Morrow day 1.txt"))));
    EXPECT_TRUE(QFileInfo::exists(video));
    EXPECT_TRUE(user::notice_shown(QStringLiteral("Morrow day 1.mp4")));
}

TEST(MediaImportJourney, ATranscriptAloneIsKeptToPairLaterAndAnEncryptedOneIsRefused)
{
    QTemporaryDir outside;
    const QString transcript = write_transcript(outside.filePath(QStringLiteral("Quill.txt")));
    const QString encrypted = outside.filePath(QStringLiteral("Sealed.ptx"));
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
    EXPECT_EQ(file.count(QStringLiteral("video_sources")), 0);

    // Picked through the folder the picker is typed to: the type box shows
    // transcripts, so the row is there to click.
    pick_in_next_popup(QStringLiteral("Import Transcript…"));
    answer_file_question(transcript);
    user::click(menu);
    const auto only_source = [&file] {
        const auto rows = file.rows(QStringLiteral("SELECT video_path, transcript_path FROM video_sources"));
        return rows.size() == 1 ? rows.front() : QVariantMap();
    };
    // The transcript is linked once it has been read.
    WAIT_TRUE(only_source().value(QStringLiteral("transcript_path")).toString().contains(QStringLiteral("Quill.txt")));
    EXPECT_TRUE(only_source().value(QStringLiteral("video_path")).toString().isEmpty());
    EXPECT_EQ(file.count(QStringLiteral("video_sources")), 1);
}
