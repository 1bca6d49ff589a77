// File tool journeys through the real main window: a batch rename from the
// Batch Rename dock (and its undo), a metadata scrub from the File Scrubber,
// and a case purge from the start screen through the shredder; what none of
// them may touch (a file sharing a case file's data, a picture a rewrite
// would cut short) is refused and named. Checked on disk and through a
// second connection to the case file.
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/registries/dock_facade.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "core/storage/database_manager.h"
#include "ui/panels/start_screen/dashboard_action_button.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "core/registries/surface_spec.h"
#include "ui/panels/file_tools/batch_rename_panel.h"
#include "ui/stages/main_stage_window.h"
#include "ui/panels/file_tools/file_op_panel.h"
#include "file_dialog_journey_support.h"
#include "resource_journey_support.h"
#include "ui/panels/file_tools/shred_confirm_dialog.h"
#include "test_files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <unistd.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

using namespace user;

namespace {

QPoint centre_in_window(AppMainWindow* window, QWidget* w) { return w->mapTo(window, w->rect().center()); }

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<gone>");
}

// Answers every modal dialog as a user would: the given button labels are
// pressed in order of appearance (the shred dialog's two stages included).
struct DialogAnswers
{
    QTimer timer;
    QStringList seen;
    explicit DialogAnswers(QStringList presses)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, presses] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen.append(box->text());
                box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)->click() : box->accept();
                return;
            }
            for (const QString& label : presses) {
                if (QAbstractButton* b = button(modal, label); b && b->isVisible()) {
                    seen.append(label);
                    b->click();
                    return;
                }
            }
        });
        timer.start(50);
    }
};

bool run_tool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// An animated PNG made by ffmpeg: six frames, of which a rewrite would keep one.
QString animated_png(const QString& path)
{
    return run_tool(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                     QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=s=48x32:d=0.6:r=10"),
                     QStringLiteral("-plays"), QStringLiteral("0"), QStringLiteral("-f"), QStringLiteral("apng"), path})
        ? path
        : QString();
}

bool hard_link(const QString& existing, const QString& second)
{
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(second).constData()) == 0;
}

// The open case is closed by creating `other` from the start screen; then the
// PURGE page is opened and `victim` picked in its list.
bool pick_for_purge_after_opening(AppMainWindow* w, const QString& victim, const QString& other)
{
    auto to_start_screen = [w] {
        return choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Start Screen")) &&
            wait_for([&] { return !w->is_canvas_surface_visible(); });
    };
    if (!to_start_screen() || !create_case(w, other) || !to_start_screen())
        return false;
    QAbstractButton* purge = w->parts().dashboard ? w->parts().dashboard->button(QStringLiteral("purge")) : nullptr;
    if (!purge || !purge->isVisible())
        return false;
    click(purge);
    return wait_for([&] { return click_row(w, victim); });
}

// The case file keeps `rows` exhibits, each naming a file that is there.
void expect_exhibit_rows_on_disk(const QString& project, const QString& folder, int rows)
{
    const CaseFile file(project);
    EXPECT_EQ(file.count(QStringLiteral("exhibits")), rows);
    for (const QVariantMap& row : file.rows(QStringLiteral("SELECT relative_path FROM exhibits")))
        EXPECT_TRUE(
            QFileInfo::exists(folder + QLatin1Char('/') + row.value(QStringLiteral("relative_path")).toString()));
}

// Ctrl+Z from the keyboard, back on the canvas.
void undo_on_the_canvas(QWidget* w)
{
    QApplication::setActiveWindow(w);
    click(context().canvas->viewport());
    context().canvas->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
}

} // namespace

TEST(FileToolsJourney, BatchRenameOfTwoExhibitFilesRenamesOnDiskAndUndoBringsThemBack)
{
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(w);
    ASSERT_TRUE(create_case(w, QStringLiteral("Renames")));
    const QString folder = QFileInfo(s.project()).absolutePath();
    const QString a = test_files::write_bytes(folder + QStringLiteral("/Exhibits/EXHIBIT_A.pdf"), "a");
    const QString b = test_files::write_bytes(folder + QStringLiteral("/Exhibits/EXHIBIT_B.pdf"), "b");
    const int rows_before = CaseFile(s.project()).count(QStringLiteral("exhibits"));

    // Window Tools opens Batch Rename as a tab of the strip above the canvas.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Batch Rename")));
    auto* panel = qobject_cast<UIBatchRename*>(w->parts().main_stage->utility_page(surface_ids::BATCH_RENAME));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(wait_for([&] { return panel->isVisible(); })) << "the Batch Rename tab is in front";
    ASSERT_TRUE(drop_files(w, centre_in_window(w, panel->preview_table()), {a, b}));
    ASSERT_TRUE(wait_for([&] { return panel->target_files().size() == 2; }));

    // The action list answers typing like any list: "C" picks Case.
    auto* types = panel->findChild<QComboBox*>();
    ASSERT_TRUE(types);
    types->setFocus();
    QTest::keyClicks(types, QStringLiteral("C"));
    ASSERT_EQ(types->currentText(), QStringLiteral("Case"));
    click(button(panel, QStringLiteral("+ ADD")));
    ASSERT_TRUE(wait_for([&] { return panel->preview_table()->rowCount() == 2; }));
    EXPECT_EQ(panel->preview_table()->item(0, 1)->text(), QStringLiteral("exhibit_a.pdf"));

    click(panel->rename_button());
    const QString a2 = folder + QStringLiteral("/Exhibits/exhibit_a.pdf");
    const QString b2 = folder + QStringLiteral("/Exhibits/exhibit_b.pdf");
    ASSERT_TRUE(wait_for([&] { return QFileInfo::exists(a2) && QFileInfo::exists(b2); }));
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(read(a2), QByteArray("a"));
    EXPECT_EQ(read(b2), QByteArray("b"));
    EXPECT_EQ(panel->target_files(), (QStringList{a2, b2}));
    // The case file is not left pointing at a name that went away.
    expect_exhibit_rows_on_disk(s.project(), folder, rows_before);

    // Undo from the keyboard, back on the canvas, restores every original name.
    ASSERT_TRUE(context().canvas);
    undo_on_the_canvas(w);
    ASSERT_TRUE(wait_for([&] { return QFileInfo::exists(a) && QFileInfo::exists(b); }))
        << context().undo_manager->stack()->count() << " " << context().undo_manager->stack()->index() << " "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    EXPECT_FALSE(QFileInfo::exists(a2));
    EXPECT_EQ(panel->target_files(), (QStringList{a, b}));
}

// Batch Rename works on what is picked in the Case Files tree, follows each
// new pick, and the tree lists the new names as soon as the rename is done.
TEST(FileToolsJourney, BatchRenameFollowsTheCaseFilesSelectionAndTheTreeShowsTheNewNames)
{
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(w);
    ASSERT_TRUE(create_case(w, QStringLiteral("Follows")));
    // Loose notes in the case folder itself, the tree's first level.
    const QString folder = QFileInfo(s.project()).absolutePath();
    const QString a = test_files::write_bytes(folder + QStringLiteral("/MEMO_A.txt"), "a");
    const QString b = test_files::write_bytes(folder + QStringLiteral("/MEMO_B.txt"), "b");
    const QString c = test_files::write_bytes(folder + QStringLiteral("/MEMO_C.txt"), "c");
    const int rows_before = CaseFile(s.project()).count(QStringLiteral("exhibits"));

    // Shown again, the panel lists the files copied in behind its back.
    ASSERT_TRUE(reopen_resource_manager(w));
    ResourceFileExplorer* tree = case_files_tree(w);
    ASSERT_TRUE(tree);
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("MEMO_C.txt")); }));
    ASSERT_TRUE(click_tree_row(tree, QStringLiteral("MEMO_A.txt")));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      point_of(tree, row_named(tree, QStringLiteral("MEMO_B.txt"))));
    ASSERT_TRUE(wait_for([&] { return tree->get_selected_files().size() == 2; }));

    // Opened from Window Tools, the tab starts with the tree's selection.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Batch Rename")));
    auto* panel = qobject_cast<UIBatchRename*>(w->parts().main_stage->built_page(surface_ids::BATCH_RENAME));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(wait_for([&] { return panel->isVisible(); }));
    EXPECT_EQ(panel->target_files(), (QStringList{a, b}));

    // A third pick in the tree reaches the open tab.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      point_of(tree, row_named(tree, QStringLiteral("MEMO_C.txt"))));
    ASSERT_TRUE(wait_for([&] { return panel->target_files().size() == 3; })) << panel->target_files().size();
    EXPECT_EQ(panel->target_files(), (QStringList{a, b, c}));

    auto* types = panel->findChild<QComboBox*>();
    ASSERT_TRUE(types);
    types->setCurrentText(QStringLiteral("Case"));
    click(button(panel, QStringLiteral("+ ADD")));
    ASSERT_TRUE(wait_for([&] { return panel->preview_table()->rowCount() == 3; }));
    click(panel->rename_button());
    const QString a2 = folder + QStringLiteral("/memo_a.txt");
    const QString c2 = folder + QStringLiteral("/memo_c.txt");
    ASSERT_TRUE(QFileInfo::exists(a2) && QFileInfo::exists(c2));
    // The rename itself lists the tree again: no folder watch needs to catch up.
    EXPECT_TRUE(row_named(tree, QStringLiteral("memo_a.txt")) && row_named(tree, QStringLiteral("memo_c.txt")))
        << "the tree lists the new names when the rename is done";
    EXPECT_FALSE(row_named(tree, QStringLiteral("MEMO_A.txt")));
    EXPECT_EQ(panel->target_files(), (QStringList{a2, folder + QStringLiteral("/memo_b.txt"), c2}));
    // The case file holds no path that went away.
    expect_exhibit_rows_on_disk(s.project(), folder, rows_before);

    // Undo brings the old names back on disk and in the tree.
    ASSERT_TRUE(context().canvas);
    undo_on_the_canvas(w);
    ASSERT_TRUE(QFileInfo::exists(a) && QFileInfo::exists(c));
    EXPECT_FALSE(QFileInfo::exists(a2));
    EXPECT_TRUE(row_named(tree, QStringLiteral("MEMO_A.txt"))) << "the tree lists the old names after the undo";
    EXPECT_EQ(panel->target_files(), (QStringList{a, b, c}));
}

TEST(FileToolsJourney, ScrubbingAnImageLeavesNoMetadataTheLibraryCanRead)
{
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(w);
    QTemporaryDir files;
    const QString photo = files.filePath(QStringLiteral("scene.jpg"));
    QImage img(32, 16, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(photo, "JPEG"));
    {
        auto image = Exiv2::ImageFactory::open(std::string(QFile::encodeName(photo).constData()));
        image->readMetadata();
        image->exifData()["Exif.Image.Artist"] = "Ann Counsel";
        image->exifData()["Exif.GPSInfo.GPSLatitudeRef"] = "N";
        image->xmpData()["Xmp.dc.creator"] = "Ann Counsel";
        image->writeMetadata();
    }

    QWidget* dock = show_panel(w, QStringLiteral("File Scrubber"));
    ASSERT_TRUE(dock);
    auto* panel = qobject_cast<UIFileScrubber*>(dock);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(drop_files(w, centre_in_window(w, panel->table()), {photo}));
    ASSERT_TRUE(wait_for([&] { return panel->target_files().size() == 1; }));
    click(button(panel, QStringLiteral("Scrub Metadata")));
    ASSERT_TRUE(wait_for([&] { return panel->summary_label()->text() == QStringLiteral("Scrubbed 1 file"); }));
    EXPECT_EQ(panel->row_status(photo), QStringLiteral("EXIF/metadata"));

    auto image = Exiv2::ImageFactory::open(std::string(QFile::encodeName(photo).constData()));
    image->readMetadata();
    EXPECT_TRUE(image->exifData().empty());
    EXPECT_TRUE(image->xmpData().empty());
    EXPECT_EQ(QImage(photo).size(), QSize(32, 16));
}

TEST(FileToolsJourney, PurgingAClosedCaseShredsItsFolderAndNothingOutside)
{
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(w);
    ASSERT_TRUE(create_case(w, QStringLiteral("Victim")));
    const QString victim = s.project();
    const QString folder = QFileInfo(victim).absolutePath();
    const QString base = QFileInfo(folder).absolutePath();
    test_files::write_bytes(folder + QStringLiteral("/Exhibits/secret.pdf"), "privileged");
    const QString outside = test_files::write_bytes(base + QStringLiteral("/outside.txt"), "outside");
    ASSERT_TRUE(pick_for_purge_after_opening(w, QStringLiteral("Victim"), QStringLiteral("Keeper")));
    const QString keeper = s.project();

    DialogAnswers answers({QStringLiteral("Confirm Shred"), QStringLiteral("Confirm")});
    // The driver reads labels without their '&' escapes.
    QAbstractButton* shred = button(w, QStringLiteral("Shred  Remove Case"));
    ASSERT_TRUE(shred);
    click(shred);
    ASSERT_TRUE(wait_for([&] { return !QFileInfo::exists(folder); }, 20000))
        << answers.seen.join(QLatin1Char('|')).toStdString();
    answers.timer.stop();
    // Both stages of the shred confirmation were passed, in order.
    EXPECT_TRUE(answers.seen.contains(QStringLiteral("Confirm")));
    EXPECT_TRUE(answers.seen.contains(QStringLiteral("Confirm Shred")));
    EXPECT_EQ(read(outside), QByteArray("outside"));
    EXPECT_TRUE(QFileInfo::exists(keeper));
}

// The shred confirmation answered by pointer: Confirm in the first box,
// then either at once again at the same place (the second half of a double
// click) or on Confirm Shred wherever the second box shows it.
struct ShredClicks
{
    QTimer timer;
    bool double_click = true;
    QString second_box_at_confirm; // what the second box shows where Confirm stood
    QString second_box_at_cancel; // and where Cancel stood
    bool cancelled = false; // the second box was closed by Cancel

    static QAbstractButton* under(QWidget* dialog, QPoint at)
    {
        return qobject_cast<QAbstractButton*>(dialog->childAt(at));
    }
    static void press(QWidget* dialog, QPoint at)
    {
        QWidget* target = dialog->childAt(at);
        if (target)
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(dialog, at));
    }

    ShredClicks()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)->click() : box->accept();
                return;
            }
            auto* dialog = qobject_cast<ShredConfirmDialog*>(modal);
            if (!dialog)
                return;
            if (dialog->stage() != 1) {
                dialog->cancel_button()->click(); // left open: never answered by chance
                return;
            }
            const QPoint confirm_at = dialog->confirm_button()->geometry().center();
            const QPoint cancel_at = dialog->cancel_button()->geometry().center();
            press(dialog, confirm_at);
            QCoreApplication::processEvents();
            const QAbstractButton* at_confirm = under(dialog, confirm_at);
            const QAbstractButton* at_cancel = under(dialog, cancel_at);
            second_box_at_confirm = at_confirm ? at_confirm->text() : QString();
            second_box_at_cancel = at_cancel ? at_cancel->text() : QString();
            const QPoint second = double_click ? confirm_at : dialog->confirm_button()->geometry().center();
            press(dialog, second);
            cancelled = !dialog->isVisible() && dialog->result() == QDialog::Rejected;
        });
        timer.start(50);
    }
};

// The second box swaps its buttons: Cancel stands where Confirm stood, so a
// double click on Confirm shreds nothing; Confirm Shred at its own place
// shreds the case.
TEST(FileToolsJourney, TheShreddersSecondConfirmationSwapsItsButtonsSoADoubleClickCancels)
{
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(w);
    ASSERT_TRUE(create_case(w, QStringLiteral("Larch")));
    const QString folder = QFileInfo(s.project()).absolutePath();
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Start Screen")));
    ASSERT_TRUE(wait_for([&] { return !w->is_canvas_surface_visible(); }));
    ASSERT_TRUE(create_case(w, QStringLiteral("Spruce")));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Start Screen")));
    ASSERT_TRUE(wait_for([&] { return !w->is_canvas_surface_visible(); }));
    QAbstractButton* purge = w->parts().dashboard ? w->parts().dashboard->button(QStringLiteral("purge")) : nullptr;
    ASSERT_TRUE(purge && purge->isVisible());
    click(purge);
    ASSERT_TRUE(wait_for([&] { return click_row(w, QStringLiteral("Larch")); }));
    QAbstractButton* shred = button(w, QStringLiteral("Shred  Remove Case"));
    ASSERT_TRUE(shred);

    {
        ShredClicks clicks;
        click(shred);
        ASSERT_TRUE(wait_for([&] { return clicks.cancelled || !QFileInfo::exists(folder); }, 20000));
        EXPECT_EQ(clicks.second_box_at_confirm, QStringLiteral("Cancel")) << "Cancel where Confirm stood";
        EXPECT_EQ(clicks.second_box_at_cancel, QStringLiteral("Confirm Shred"));
        EXPECT_TRUE(clicks.cancelled) << "a double click answered the second box";
        EXPECT_TRUE(QFileInfo::exists(folder)) << "a double click shredded the case";
    }
    ASSERT_TRUE(wait_for([&] { return click_row(w, QStringLiteral("Larch")); }));
    ShredClicks clicks;
    clicks.double_click = false;
    click(shred);
    EXPECT_TRUE(wait_for([&] { return !QFileInfo::exists(folder); }, 20000)) << "confirmed twice, shredded";
}

TEST(FileToolsJourney, PurgingACaseWhoseExhibitSharesAnOutsideFilesDataIsRefusedAndNamesIt)
{
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(w);
    ASSERT_TRUE(create_case(w, QStringLiteral("Shared")));
    const QString shared = s.project();
    const QString folder = QFileInfo(shared).absolutePath();
    const QString base = QFileInfo(folder).absolutePath();
    const QString outside = test_files::write_bytes(base + QStringLiteral("/deposition.pdf"), "the only copy");
    ASSERT_TRUE(hard_link(outside, folder + QStringLiteral("/Exhibits/deposition.pdf")));
    ASSERT_TRUE(pick_for_purge_after_opening(w, QStringLiteral("Shared"), QStringLiteral("Other")));

    DialogAnswers answers({QStringLiteral("Confirm Shred"), QStringLiteral("Confirm")});
    click(button(w, QStringLiteral("Shred  Remove Case")));
    // The purge question, then the refusal naming the entry.
    ASSERT_TRUE(wait_for([&] { return answers.seen.filter(QStringLiteral("Exhibits/deposition.pdf")).size() == 1; }))
        << answers.seen.join(QLatin1Char('|')).toStdString();
    answers.timer.stop();
    EXPECT_FALSE(answers.seen.contains(QStringLiteral("Confirm Shred"))) << "never offered for shredding";
    EXPECT_EQ(read(outside), QByteArray("the only copy"));
    EXPECT_EQ(read(folder + QStringLiteral("/Exhibits/deposition.pdf")), QByteArray("the only copy"));
    const CaseFile file(shared);
    EXPECT_EQ(file.count(QStringLiteral("project_metadata"), QStringLiteral("key = 'case_name'")), 1);
}

// While the shred confirmation is up, another program moves an exhibit aside
// and puts a different file under its name: the shredder refuses that file,
// and the purge removes only what it shredded. Both files stay, with their
// folder, and the user is told which.
TEST(FileToolsJourney, APurgeLeavesAFileTheShredderRefusedWithItsFolderAndNamesIt)
{
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(w);
    ASSERT_TRUE(create_case(w, QStringLiteral("Swapped")));
    const QString victim = s.project();
    const QString folder = QFileInfo(victim).absolutePath();
    const QString exhibit = test_files::write_bytes(folder + QStringLiteral("/Exhibits/memo.pdf"), "the original");
    const QString aside = folder + QStringLiteral("/Exhibits/memo-aside.pdf");
    test_files::write_bytes(folder + QStringLiteral("/Images/photo.png"), "a picture");
    ASSERT_TRUE(pick_for_purge_after_opening(w, QStringLiteral("Swapped"), QStringLiteral("Bystander")));

    QStringList seen;
    bool swapped = false;
    QTimer answers;
    QObject::connect(&answers, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.append(box->windowTitle() + QStringLiteral(": ") + box->text());
            box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)->click() : box->accept();
            return;
        }
        if (!qobject_cast<ShredConfirmDialog*>(modal))
            return;
        if (!swapped) {
            swapped = QFile::rename(exhibit, aside) && !test_files::write_bytes(exhibit, "a stranger").isEmpty();
            return;
        }
        for (const QString& label : {QStringLiteral("Confirm Shred"), QStringLiteral("Confirm")})
            if (QAbstractButton* b = button(modal, label); b && b->isVisible()) {
                b->click();
                return;
            }
    });
    answers.start(50);
    click(button(w, QStringLiteral("Shred  Remove Case")));
    ASSERT_TRUE(wait_for([&] { return !seen.filter(QStringLiteral("Purge incomplete")).isEmpty(); }, 20000))
        << seen.join(QLatin1Char('|')).toStdString();
    answers.stop();
    ASSERT_TRUE(swapped);

    // The shredder said why it left the file; the purge names what stays.
    EXPECT_EQ(seen.filter(QStringLiteral("memo.pdf — refused: changed since it was confirmed")).size(), 1)
        << seen.join(QLatin1Char('|')).toStdString();
    const QString left = seen.filter(QStringLiteral("Purge incomplete")).value(0);
    EXPECT_TRUE(left.contains(QStringLiteral("Exhibits/memo.pdf"))) << left.toStdString();
    EXPECT_TRUE(left.contains(QStringLiteral("Exhibits/memo-aside.pdf"))) << left.toStdString();
    EXPECT_EQ(read(exhibit), QByteArray("a stranger"));
    EXPECT_EQ(read(aside), QByteArray("the original"));
    // What was shredded is gone, and so are the folders it emptied.
    EXPECT_FALSE(QFileInfo::exists(victim));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Images")));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Exhibits")});
    EXPECT_EQ(CaseFile(s.project()).count(QStringLiteral("project_metadata"), QStringLiteral("key = 'case_name'")), 1)
        << "the open case is untouched";
}

TEST(FileToolsJourney, TheFileShredderRefusesAFileWhoseDataAnotherNameKeeps)
{
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(w);
    QTemporaryDir files;
    const QString kept = test_files::write_bytes(files.filePath(QStringLiteral("original.pdf")), "keep every byte");
    const QString second = files.filePath(QStringLiteral("second name.pdf"));
    ASSERT_TRUE(hard_link(kept, second));
    const QString plain = test_files::write_bytes(files.filePath(QStringLiteral("draft.txt")), "draft");

    auto* panel = qobject_cast<UIFileShredder*>(show_panel(w, QStringLiteral("File Shredder")));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(drop_files(w, centre_in_window(w, panel->table()), {second, plain}));
    ASSERT_TRUE(wait_for([&] { return panel->target_files().size() == 2; }));
    DialogAnswers answers({QStringLiteral("Confirm Shred"), QStringLiteral("Confirm")});
    click(button(panel, QStringLiteral("Shred  Delete")));
    ASSERT_TRUE(wait_for([&] { return panel->summary_label()->text() == QStringLiteral("Shredded 1 file"); }, 20000))
        << answers.seen.join(QLatin1Char('|')).toStdString();
    answers.timer.stop();
    EXPECT_FALSE(QFileInfo::exists(plain));
    EXPECT_TRUE(panel->row_status(second).startsWith(QStringLiteral("error: refused: 2 hard links")))
        << panel->row_status(second).toStdString();
    EXPECT_EQ(read(kept), QByteArray("keep every byte"));
    EXPECT_EQ(read(second), QByteArray("keep every byte"));
}

TEST(FileToolsJourney, TheFileScrubberRefusesAnAnimatedPictureAndSaysWhy)
{
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(w);
    QTemporaryDir files;
    const QString animated = animated_png(files.filePath(QStringLiteral("sequence.png")));
    ASSERT_FALSE(animated.isEmpty());
    const QByteArray before = read(animated);

    auto* panel = qobject_cast<UIFileScrubber*>(show_panel(w, QStringLiteral("File Scrubber")));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(drop_files(w, centre_in_window(w, panel->table()), {animated}));
    ASSERT_TRUE(wait_for([&] { return panel->target_files().size() == 1; }));
    click(button(panel, QStringLiteral("Scrub Metadata")));
    ASSERT_TRUE(wait_for([&] { return panel->row_status(animated).contains(QStringLiteral("animated picture")); }))
        << panel->row_status(animated).toStdString();
    EXPECT_TRUE(panel->row_status(animated).contains(QStringLiteral("only its first frame")));
    EXPECT_EQ(read(animated), before);
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("sequence.png")});
}

TEST(FileToolsJourney, ScrubbingLooseFilesFromThePurgePageNamesWhatItLeft)
{
    Session s;
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(w);
    QTemporaryDir files;
    const QString animated = animated_png(files.filePath(QStringLiteral("sequence.png")));
    ASSERT_FALSE(animated.isEmpty());
    const QByteArray before = read(animated);
    ASSERT_TRUE(wait_for([&] { return w->parts().dashboard && w->parts().dashboard->isVisible(); }));
    click(w->parts().dashboard->button(QStringLiteral("purge")));
    QAbstractButton* scrub = nullptr;
    ASSERT_TRUE(wait_for([&] { return (scrub = button(w, QStringLiteral("Scrub Files…"))) && scrub->isVisible(); }));

    answer_file_question(animated);
    DialogAnswers answers({});
    click(scrub);
    ASSERT_TRUE(wait_for([&] { return answers.seen.filter(QStringLiteral("animated picture")).size() == 1; }, 20000))
        << answers.seen.join(QLatin1Char('|')).toStdString();
    answers.timer.stop();
    EXPECT_TRUE(answers.seen.filter(QStringLiteral("sequence.png")).size() >= 1);
    EXPECT_EQ(read(animated), before);
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("sequence.png")});
}

#pragma GCC diagnostic pop
