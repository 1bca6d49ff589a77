// A case exported from the start screen: EXPORT, the case chosen from the
// list, a folder chosen in the folder question, a class unticked, Export.
// The folder holds the copied files with a manifest whose digests match,
// nothing of the unticked class, and the case file is byte for byte as it
// was. A cancelled run says so on disk.
#include "user_driver.h"
#include "file_dialog_journey_support.h"
#include "export_journey_support.h"
#include "folder_watch_support.h"

#include "app/app_main_window.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/database_manager.h"
#include "ui/panels/case_pages/export_case_page.h"
#include "ui/panels/start_screen/case_list_page.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/main_stage_window.h"

#include "test_files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace user;

namespace {

// The project file and its journal companions, by name, with their digests.
QMap<QString, QByteArray> case_file_digests(const QString& project)
{
    QMap<QString, QByteArray> out;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const QString path = project + QLatin1String(suffix);
        if (QFileInfo(path).isFile())
            out.insert(QFileInfo(path).fileName(), sha256_of(path));
    }
    return out;
}

// Every file under `root`, relative to it.
QStringList files_under(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

// The rows of a MANIFEST.csv written without quoted fields.
QList<QStringList> manifest_rows(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> rows;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            rows << QString::fromUtf8(line).trimmed().split(QLatin1Char(','));
    return rows;
}

bool choose_destination(ExportCasePage* page, const QString& folder)
{
    QAbstractButton* save_to = button(page, QStringLiteral("Click to change where the export is saved"));
    if (!save_to)
        return false;
    answer_file_question(folder);
    click(save_to);
    return wait_for([&] { return page->destination() == folder; });
}

} // namespace

TEST(ExportJourney, AnExportCarriesTheCaseFilesWithAManifestAndLeavesTheCaseAsItWas)
{
    StartedCase started(QStringLiteral("Alder v. Birch"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;

    // An exhibit PDF and a picture merged into the case from the start screen.
    QTemporaryDir incoming;
    const QString pdf = test_files::write_pdf(incoming.filePath(QStringLiteral("Deposition Exhibit 4.pdf")));
    const QString png = test_files::write_png(incoming.filePath(QStringLiteral("scene photo.png")), 320, 200);
    ASSERT_TRUE(go_to_start_screen(w));
    QLabel* drag_here = nullptr;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisible() && l->text() == QStringLiteral("Drag Files Here"))
            drag_here = l;
    ASSERT_NE(drag_here, nullptr);
    ASSERT_TRUE(drop_files_on_label(w, drag_here->mapTo(w, drag_here->rect().center()), QStringLiteral("Merge to Case"),
                                    {pdf, png}));
    ASSERT_TRUE(wait_for([&] { return click_row(w->parts().dashboard.data(), QStringLiteral("Alder v Birch")); }));
    QAbstractButton* merge = button(w, QStringLiteral("Merge into Case"));
    ASSERT_NE(merge, nullptr);
    click(merge);
    const QString case_dir = QFileInfo(project).absolutePath();
    const QString exhibit = case_dir + QStringLiteral("/Exhibits/Deposition Exhibit 4.pdf");
    const QString picture = case_dir + QStringLiteral("/Images/scene photo.png");
    ASSERT_TRUE(wait_for([&] {
        return file.count(QStringLiteral("exhibits"), QStringLiteral("import_state='landed'")) >= 1 &&
            QFileInfo(picture).size() == QFileInfo(png).size();
    })) << files_under(case_dir).join(", ").toStdString();
    ASSERT_EQ(QFileInfo(exhibit).size(), QFileInfo(pdf).size());

    // The merged case shows on the canvas; another case is opened, and the
    // exported one is read from the list, closed.
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && !w->is_switching_case(); }));
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Cedar v. Dogwood")));
    const QMap<QString, QByteArray> before = case_file_digests(project);
    ASSERT_FALSE(before.isEmpty());

    ASSERT_TRUE(open_export_for(w, QStringLiteral("Alder v Birch")));
    ExportCasePage* page = export_page(w);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->row(case_export::ExportClass::SLIDES)->tick->isEnabled()) << "only the open case has slides";

    QTemporaryDir usb;
    ASSERT_TRUE(choose_destination(page, usb.path()));
    QAbstractButton* images = button(page, QStringLiteral("Images"));
    ASSERT_NE(images, nullptr);
    click(images);
    ASSERT_FALSE(page->row(case_export::ExportClass::IMAGES)->tick->isChecked());
    ASSERT_TRUE(wait_for([&] { return page->summary_label()->text().contains(QStringLiteral("1 not included")); }))
        << page->summary_label()->text().toStdString();

    QAbstractButton* go = button(page, QStringLiteral("Export"));
    ASSERT_NE(go, nullptr);
    click(go);
    ASSERT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Exported 1 file(s)")); }, 60000));
    ASSERT_TRUE(wait_for([&] { return !page->is_running(); }));
    // The result is the status bar's last word, after the run's progress.
    QTest::qWait(200); // shows that no later line replaces it
    EXPECT_TRUE(context().status_snackbar->current_text().contains(QStringLiteral("Exported 1 file(s)")))
        << context().status_snackbar->current_text().toStdString();

    // The tree: the exhibit, the manifest and its page; no picture.
    const QString root = usb.filePath(QStringLiteral("Alder v Birch"));
    EXPECT_EQ(files_under(root),
              (QStringList{QStringLiteral("Exhibits/Deposition Exhibit 4.pdf"), QStringLiteral("MANIFEST.csv"),
                           QStringLiteral("index.html")}));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Images")));
    EXPECT_EQ(sha256_of(root + QStringLiteral("/Exhibits/Deposition Exhibit 4.pdf")), sha256_of(exhibit));

    const QList<QStringList> rows = manifest_rows(root + QStringLiteral("/MANIFEST.csv"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QStringList{"path", "kind", "exhibit", "bytes", "sha256", "source_name", "link", "state"}));
    EXPECT_EQ(rows[1][0], QStringLiteral("Exhibits/Deposition Exhibit 4.pdf"));
    EXPECT_EQ(rows[1][1], QStringLiteral("exhibits"));
    EXPECT_EQ(rows[1][3], QString::number(QFileInfo(exhibit).size()));
    EXPECT_EQ(rows[1][4].toLatin1(), sha256_of(exhibit).toHex());
    EXPECT_EQ(rows[1][7], QStringLiteral("exported"));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/EXPORT-INCOMPLETE.txt")));

    // The case is evidence: not a byte of its file changed.
    EXPECT_EQ(case_file_digests(project), before);

    // The page plans the next export beside this one.
    EXPECT_EQ(page->destination_note()->text(),
              QStringLiteral("A previous export is already there. This one will be saved as Alder v Birch (2)."));
}

TEST(ExportJourney, CancellingARunningExportLeavesTheIncompleteMarker)
{
    StartedCase started(QStringLiteral("Elm v. Fir"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    // Large recordings already filed in the case: long enough to cancel.
    const QString case_dir = QFileInfo(project).absolutePath();
    for (int i = 1; i <= 3; ++i) {
        QFile video(case_dir + QStringLiteral("/Videos/camera %1.mp4").arg(i));
        ASSERT_TRUE(video.open(QIODevice::WriteOnly));
        ASSERT_TRUE(video.resize(qint64(400) << 20));
    }

    ASSERT_TRUE(open_export_for(w, QStringLiteral("Elm v Fir")));
    ExportCasePage* page = export_page(w);
    ASSERT_NE(page, nullptr);
    QTemporaryDir usb;
    ASSERT_TRUE(choose_destination(page, usb.path()));
    QAbstractButton* go = button(page, QStringLiteral("Export"));
    ASSERT_NE(go, nullptr);
    click(go);

    // The button turns into Cancel while the run goes.
    QAbstractButton* cancel = nullptr;
    ASSERT_TRUE(wait_for([&] { return (cancel = button(page, QStringLiteral("Cancel"))) != nullptr; }));
    // While the export owns the case, the start screen switches no case.
    EXPECT_TRUE(w->parts().dashboard->is_case_busy());
    click(cancel);
    ASSERT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Export cancelled.")); }, 60000));
    ASSERT_TRUE(wait_for([&] { return !page->is_running(); }));
    EXPECT_EQ(page->export_button()->text(), QStringLiteral("Export"));
    EXPECT_FALSE(w->parts().dashboard->is_case_busy());

    const QString root = usb.filePath(QStringLiteral("Elm v Fir"));
    QFile marker(root + QStringLiteral("/EXPORT-INCOMPLETE.txt"));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(marker.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("THIS EXPORT IS INCOMPLETE.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Cancelled: yes")));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/MANIFEST.csv")));
    // No partial copy is left: a file is there whole, with its row, or not at all.
    const QList<QStringList> rows = manifest_rows(root + QStringLiteral("/MANIFEST.csv"));
    for (const QString& name : files_under(root + QStringLiteral("/Videos"))) {
        EXPECT_EQ(QFileInfo(root + QStringLiteral("/Videos/") + name).size(), qint64(400) << 20) << name.toStdString();
        EXPECT_TRUE(std::any_of(rows.cbegin(), rows.cend(),
                                [&](const QStringList& r) { return r.value(0) == QStringLiteral("Videos/") + name; }));
    }
    EXPECT_LT(files_under(root + QStringLiteral("/Videos")).size(), 3);
}

TEST(ExportJourney, TheOpenCasesExportCarriesItsSlidesAsAPdf)
{
    StartedCase started(QStringLiteral("Gorse v. Heath"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QTemporaryDir incoming;
    const QString pdf = test_files::write_pdf(incoming.filePath(QStringLiteral("Contract.pdf")));
    ASSERT_NE(drop_page(w, view, pdf), nullptr);

    ASSERT_TRUE(open_export_for(w, QStringLiteral("Gorse v Heath")));
    ExportCasePage* page = export_page(w);
    ASSERT_NE(page, nullptr);
    QTemporaryDir usb;
    ASSERT_TRUE(choose_destination(page, usb.path()));
    QAbstractButton* slides = button(page, QStringLiteral("Slides"));
    ASSERT_NE(slides, nullptr) << "the open case's slides can be ticked";
    click(slides);
    ASSERT_TRUE(wait_for([&] { return page->row(case_export::ExportClass::SLIDES)->detail->text() == "1 file(s)"; }))
        << page->row(case_export::ExportClass::SLIDES)->detail->text().toStdString();
    click(button(page, QStringLiteral("Export")));
    ASSERT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Exported 1 file(s)")); }, 60000));

    const QString root = usb.filePath(QStringLiteral("Gorse v Heath"));
    QFile sheets(root + QStringLiteral("/Slides/slides.pdf"));
    ASSERT_TRUE(sheets.open(QIODevice::ReadOnly)) << files_under(root).join(", ").toStdString();
    EXPECT_TRUE(sheets.read(5) == "%PDF-");
    const QList<QStringList> rows = manifest_rows(root + QStringLiteral("/MANIFEST.csv"));
    EXPECT_TRUE(std::any_of(rows.cbegin(), rows.cend(), [](const QStringList& r) {
        return r.value(0) == QStringLiteral("Slides/slides.pdf") && r.value(7) == QStringLiteral("generated");
    }));
    EXPECT_EQ(sha256_of(root + QStringLiteral("/Exhibits/Contract.pdf")),
              sha256_of(QFileInfo(project).absolutePath() + QStringLiteral("/Exhibits/Contract.pdf")));
}

// A listed case whose project file went away after the list was shown (a
// share unmounted, the folder deleted outside the program) is refused with
// a sentence, and no export page opens on it.
TEST(ExportJourney, ACaseWhoseFileWentAwayIsRefusedWithASentence)
{
    StartedCase started(QStringLiteral("Ivy v. Juniper"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Kale v. Larch")));
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && !w->is_switching_case(); }));
    ASSERT_TRUE(go_to_start_screen(w));
    QAbstractButton* tile = button(w, QStringLiteral("EXPORT"));
    ASSERT_NE(tile, nullptr);
    click(tile);
    QWidget* list_page = w->parts().dashboard->export_page();
    ASSERT_TRUE(wait_for([&] { return list_page->isVisible() && !w->parts().dashboard->is_panning(); }));

    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(project + QLatin1String(suffix));
    ASSERT_FALSE(QFileInfo::exists(project));
    ASSERT_TRUE(double_click_list_row(list_page, QStringLiteral("Ivy v Juniper")));
    EXPECT_TRUE(
        wait_for([] { return notice_shown(QStringLiteral("That case's project file could not be found.")); }, 10000))
        << context().status_snackbar->current_text().toStdString();
    ExportCasePage* page = export_page(w);
    EXPECT_FALSE(page && page->isVisible());
}

// A case file whose exhibit rows name files the case links from outside
// its folder (an absolute path and a ".." climbing out, as a case made
// without copying linked files in holds them) and a link filed in a bucket:
// the linked files are exported byte for byte and listed "linked"; the link
// is not followed, the page and the status bar say so before and after the
// run, the manifest lists it as skipped, and the case file is byte for byte
// as it was.
TEST(ExportJourney, LinkedFilesAreExportedAndListedLinkedWhileALinkInTheCaseIsNotFollowed)
{
    StartedCase started(QStringLiteral("Oak v. Pine"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString case_dir = QFileInfo(project).absolutePath();
    QTemporaryDir elsewhere;
    const QString linked = elsewhere.filePath(QStringLiteral("Deposition Exhibit 9.pdf"));
    test_files::write_pdf(linked);
    const QString notes = test_files::write_file(elsewhere.filePath(QStringLiteral("notes.txt")), "counsel's notes");
    const QString diary = test_files::write_file(elsewhere.filePath(QStringLiteral("diary.txt")), "a diary");
    ASSERT_TRUE(QFile::link(diary, case_dir + QStringLiteral("/Exhibits/diary.txt")));
    test_files::write_pdf(case_dir + QStringLiteral("/Exhibits/Lease.pdf"));
    // Another case opened, so this one's file is closed; its rows are then
    // written by the sqlite3 program, as any other program could.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Quince v. Rowan")));
    const QString climbing = QDir(case_dir).relativeFilePath(notes);
    ASSERT_TRUE(climbing.startsWith(QStringLiteral("../")));
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {project,
                  QStringLiteral("INSERT INTO exhibits(exhibit_id, relative_path) VALUES ('E1', '%1'), "
                                 "('E2', '%2'), ('E3', 'Exhibits/diary.txt');")
                      .arg(linked, climbing)});
    ASSERT_TRUE(sqlite.waitForFinished(30000));
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    const QMap<QString, QByteArray> before = case_file_digests(project);

    ASSERT_TRUE(open_export_for(w, QStringLiteral("Oak v Pine")));
    ExportCasePage* page = export_page(w);
    ASSERT_NE(page, nullptr);
    QTemporaryDir usb;
    ASSERT_TRUE(choose_destination(page, usb.path()));
    ASSERT_TRUE(wait_for([&] {
        const QString summary = page->summary_label()->text();
        return summary.startsWith(QStringLiteral("3 file(s)")) &&
            summary.contains(QStringLiteral("1 not copied: a link or not a regular file"));
    })) << page->summary_label()->text().toStdString();
    click(button(page, QStringLiteral("Export")));
    ASSERT_TRUE(wait_for(
        [] { return notice_shown(QStringLiteral("1 file(s) were not copied: they are links or not regular files.")); },
        60000))
        << context().status_snackbar->current_text().toStdString();

    const QString root = usb.filePath(QStringLiteral("Oak v Pine"));
    EXPECT_EQ(files_under(root),
              (QStringList{QStringLiteral("EXPORT-INCOMPLETE.txt"), QStringLiteral("Exhibits/Deposition Exhibit 9.pdf"),
                           QStringLiteral("Exhibits/Lease.pdf"), QStringLiteral("Exhibits/notes.txt"),
                           QStringLiteral("MANIFEST.csv"), QStringLiteral("index.html")}));
    EXPECT_EQ(sha256_of(root + QStringLiteral("/Exhibits/Deposition Exhibit 9.pdf")), sha256_of(linked));
    EXPECT_EQ(sha256_of(root + QStringLiteral("/Exhibits/notes.txt")), sha256_of(notes));
    QMap<QString, QStringList> by_dest;
    for (const QStringList& row : manifest_rows(root + QStringLiteral("/MANIFEST.csv")))
        by_dest.insert(row.value(0), row);
    const QStringList exhibit = by_dest.value(QStringLiteral("Exhibits/Deposition Exhibit 9.pdf"));
    ASSERT_EQ(exhibit.size(), 8) << "the linked exhibit has its row";
    EXPECT_EQ(exhibit.value(2), QStringLiteral("E1"));
    EXPECT_EQ(exhibit.value(4).toLatin1(), sha256_of(linked).toHex());
    EXPECT_EQ(exhibit.value(6), QStringLiteral("linked"));
    EXPECT_EQ(exhibit.value(7), QStringLiteral("exported"));
    EXPECT_EQ(by_dest.value(QStringLiteral("Exhibits/notes.txt")).value(6), QStringLiteral("linked"));
    EXPECT_EQ(by_dest.value(QStringLiteral("Exhibits/Lease.pdf")).value(6), QStringLiteral("merged"));
    EXPECT_EQ(by_dest.value(QStringLiteral("Exhibits/diary.txt")),
              (QStringList{QStringLiteral("Exhibits/diary.txt"),
                           QStringLiteral("exhibits"),
                           QStringLiteral("E3"),
                           {},
                           {},
                           QStringLiteral("diary.txt"),
                           QStringLiteral("link"),
                           QStringLiteral("skipped")}));
    EXPECT_EQ(case_file_digests(project), before) << "the case is evidence: not a byte of its file changed";
}

// While an export runs, every name in its folder holds a whole file (what a
// crash at that moment would leave), and the marker never sends the reader
// to a manifest that is not there; at the end the folder is whole and no
// part of a copy is left.
TEST(ExportJourney, WhileAnExportRunsEveryNameHoldsAWholeFileAndTheMarkerIsTrue)
{
    StartedCase started(QStringLiteral("Sloe v. Teak"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString case_dir = QFileInfo(project).absolutePath();
    QMap<QString, qint64> sizes; // export-relative name, size of its source
    for (int i = 1; i <= 3; ++i) {
        QFile video(case_dir + QStringLiteral("/Videos/camera %1.mp4").arg(i));
        ASSERT_TRUE(video.open(QIODevice::WriteOnly));
        ASSERT_TRUE(video.resize(qint64(96) << 20));
        sizes.insert(QStringLiteral("Videos/camera %1.mp4").arg(i), video.size());
    }

    ASSERT_TRUE(open_export_for(w, QStringLiteral("Sloe v Teak")));
    ExportCasePage* page = export_page(w);
    ASSERT_NE(page, nullptr);
    QTemporaryDir usb;
    ASSERT_TRUE(choose_destination(page, usb.path()));
    const QString root = usb.filePath(QStringLiteral("Sloe v Teak"));
    FolderWatch watch([&] {
        QStringList problems;
        for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
            const QFileInfo copy(root + QLatin1Char('/') + it.key());
            if (copy.exists() && copy.size() != it.value())
                problems << QStringLiteral("short under its name: ") + it.key();
        }
        QFile marker(root + QStringLiteral("/EXPORT-INCOMPLETE.txt"));
        // The manifest looked for after the marker is read: one written
        // meanwhile is no lie of the marker's.
        if (marker.open(QIODevice::ReadOnly) && marker.readAll().contains("See MANIFEST.csv") &&
            !QFileInfo::exists(root + QStringLiteral("/MANIFEST.csv")))
            problems << QStringLiteral("the marker sends the reader to a manifest that is not there");
        return problems;
    });
    click(button(page, QStringLiteral("Export")));
    ASSERT_TRUE(wait_for([] { return notice_shown(QStringLiteral("Exported 3 file(s)")); }, 120000))
        << context().status_snackbar->current_text().toStdString();
    ASSERT_TRUE(wait_for([&] { return !page->is_running(); }));
    const int looks = watch.looks();
    EXPECT_EQ(watch.stop().join(QStringLiteral("; ")).toStdString(), "");
    EXPECT_GT(looks, 10) << "the run was watched";

    EXPECT_EQ(files_under(root),
              (QStringList{QStringLiteral("MANIFEST.csv"), QStringLiteral("Videos/camera 1.mp4"),
                           QStringLiteral("Videos/camera 2.mp4"), QStringLiteral("Videos/camera 3.mp4"),
                           QStringLiteral("index.html")}))
        << "whole, with its manifest, no marker and no part left";
}
