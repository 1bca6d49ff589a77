/*
 * Tests where snapshots are filed and how their format, resolution and clipboard settings are
 * kept. The folder is a preference in the case database, while the other settings live in the
 * application settings under "snapshot", so the tests that use those clear them before and after.
 * Folder tests run on a case made on disk and follow the path from judging a folder, through
 * resolving the one in force, to making it, with a fall back to the default when that fails.
 */
#include "core/case/case_layout.h"
#include "core/diagnostics/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings/snapshot_settings.h"
#include "core/storage/database_manager.h"
#include "ui/preferences/snapshot_page.h"

#include "case_on_disk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace snapshot_folder;

namespace {

// Removing the group's name drops the keys below it, such as snapshot/dpi and snapshot/format. The
// folder is not among them, as it is stored in the database.
void clear_snapshot_settings()
{
    auto settings = app_settings();
    settings->remove("snapshot");
    settings->sync();
}

} // namespace

// Snapshots may live with the case and in its Images bucket; other buckets,
// cache folders, the home folder and a drive root are refused.
TEST(SnapshotFolderRules, FoldersAreJudgedForTheirReason)
{
    CaseOnDisk c("Doe");
    ASSERT_TRUE(c.is_valid());
    const QString folder = c.folder();
    QDir().mkpath(c.root_file("loose/cache"));
    // An empty reason means the folder is usable. A path below a bucket is judged like the bucket
    // itself, as Exhibits/shots shows, and blank text is accepted because it stands for the
    // default folder.
    const std::pair<QString, QString> cases[] = {
        {"  ", ""},
        {folder, ""},
        {folder + "/Images", ""},
        {folder + "/Images/Screenshots", ""},
        {folder + "/Exhibits/shots", "inside a case's Exhibits folder"},
        {folder + "/Videos", "inside a case's Videos folder"},
        {folder + "/Cache/shots", "the cache folder"},
        {c.root_file("elsewhere/Cache"), "the cache folder"},
        {c.root_file("loose/cache"), ""},
        {QDir::homePath(), "your home folder"},
        {"/", "root of a drive"},
        {"/proc/qh-nowhere", "cannot write there"},
    };
    for (const auto& [text, reason] : cases) {
        const std::optional<QString> refusal = validate_snapshot_dir(text);
        if (reason.isEmpty())
            EXPECT_EQ(refusal, std::nullopt) << text.toStdString();
        else
            EXPECT_TRUE(refusal && refusal->contains(reason))
                << text.toStdString() << ": " << refusal.value_or("usable").toStdString();
    }
    // The folder was refused, but a check that tried to make it first would have left it behind.
    EXPECT_FALSE(QFileInfo::exists(folder + "/Exhibits/shots")) << "judging creates nothing";
}

// Unknown or unwritable formats read as PNG, stray resolutions as 300, and
// the clipboard copy is on until turned off.
TEST(SnapshotSettings, StoredValuesReadWithTheirFallbacks)
{
    clear_snapshot_settings();
    EXPECT_EQ(snapshot_settings::stored_format().key, "png");
    EXPECT_EQ(snapshot_settings::stored_dpi(), 300);
    EXPECT_TRUE(snapshot_settings::stored_copies_to_clipboard());
    // Blanks and capitals are ignored, but whether "jpeg" is kept depends on the image writers Qt
    // finds on the machine, so the expected key is worked out the same way.
    EXPECT_EQ(snapshot_settings::format_for(" JPEG ").key,
              QImageWriter::supportedImageFormats().contains("jpeg") ? "jpeg" : "png");
    // Qt can read GIF but has no writer for it, so the key falls back.
    EXPECT_EQ(snapshot_settings::format_for("gif").key, "png");
    // 0 is a choice of its own and is kept, while 96 is a sound number that isn't offered and
    // reads as 300. "lots" would convert to 0, so it must be told apart from a stored 0 to end at
    // 300.
    const std::pair<QVariant, int> dpis[] = {{0, 0}, {40, 40}, {72, 72}, {600, 600}, {96, 300}, {"lots", 300}};
    for (const auto& [stored, read] : dpis) {
        app_settings()->setValue("snapshot/dpi", stored);
        EXPECT_EQ(snapshot_settings::stored_dpi(), read) << stored.toString().toStdString();
    }
    clear_snapshot_settings();
}

// Opening the page writes nothing; each control then stores at once, and a
// refused folder never reaches the store nor stays in the box.
TEST(SnapshotPage, ControlsStoreAsTheyChangeAndRefusalsRestore)
{
    clear_snapshot_settings();
    CaseOnDisk c("Roe");
    ASSERT_TRUE(c.is_valid());
    SnapshotPage page(&c.db());
    // Filling the boxes with the fallbacks must not count as a change, or opening the page would
    // fix today's defaults in storage.
    EXPECT_FALSE(app_settings()->contains("snapshot/format"));
    EXPECT_FALSE(app_settings()->contains("snapshot/dpi"));
    EXPECT_FALSE(c.db().get_preference("snapshot/dir").has_value());
    EXPECT_EQ(page.dir_edit->placeholderText(), c.folder() + "/Images/Screenshots");
    EXPECT_EQ(page.dpi_box->count(), 5);
    EXPECT_EQ(page.dpi_box->itemText(0), "Screen resolution");
    EXPECT_EQ(page.dpi_box->currentText(), "300 DPI");
    EXPECT_EQ(page.format_box->itemText(0), "PNG");
    EXPECT_EQ(page.format_note->text(), "Lossless. The safe default for screen content and text.");

    // The entry is found by its value, so the test doesn't depend on its place in the list.
    page.dpi_box->setCurrentIndex(page.dpi_box->findData(72));
    EXPECT_EQ(app_settings()->value("snapshot/dpi").toInt(), 72);
    page.clipboard_box->setChecked(false);
    EXPECT_FALSE(snapshot_settings::stored_copies_to_clipboard());
    // findData gives -1 when JPEG isn't offered, and this part is then skipped.
    if (const int jpeg = page.format_box->findData("jpeg"); jpeg >= 0) {
        page.format_box->setCurrentIndex(jpeg);
        EXPECT_EQ(app_settings()->value("snapshot/format").toString(), "jpeg");
        EXPECT_TRUE(page.format_note->text().startsWith("Much smaller"));
    }

    const QString mine = c.root_file("shots");
    EXPECT_TRUE(page.apply_dir("  " + mine + " "));
    EXPECT_EQ(c.db().get_preference("snapshot/dir"), mine);
    EXPECT_EQ(resolve_dir(&c.db()), mine);
    EXPECT_FALSE(QFileInfo::exists(mine)) << "the folder is made when a capture is written";
    // A bucket other than Images is refused after a good folder was stored, so the box has an
    // earlier value to go back to.
    EXPECT_FALSE(page.apply_dir(c.folder() + "/Exhibits"));
    EXPECT_EQ(page.dir_edit->text(), mine);
    EXPECT_EQ(c.db().get_preference("snapshot/dir"), mine);
    EXPECT_FALSE(page.message_label->isHidden());
    // Empty text takes the stored folder away, so the case's own folder is in force again and the
    // earlier message goes.
    EXPECT_TRUE(page.apply_dir(""));
    EXPECT_TRUE(page.message_label->isHidden());
    EXPECT_EQ(resolve_dir(&c.db()), c.folder() + "/Images/Screenshots");

    // With no project open the default moves from the case to the folder that holds the cases; the
    // placeholder is brought up to date by the call below.
    c.db().close_project();
    page.refresh_placeholder();
    EXPECT_EQ(page.dir_edit->placeholderText(), c.db().get_base_cases_dir() + "/Images/Screenshots");
    clear_snapshot_settings();
}

// A configured folder that cannot be made falls through to the case's own.
TEST(SnapshotFolder, EnsureFallsThroughToTheCasesFolder)
{
    CaseOnDisk c("Poe");
    ASSERT_TRUE(c.is_valid());
    // Stored directly, not through the page, which would refuse it. /proc takes no new folders
    // even from root, so making it fails whoever runs the test.
    set_stored_snapshot_dir("/proc/qh-nowhere/shots", &c.db());
    EXPECT_EQ(ensure_dir(&c.db()), c.folder() + "/Images/Screenshots");
    EXPECT_TRUE(QFileInfo(c.folder() + "/Images/Screenshots").isDir());
}

// A blank-slate canvas is not a case to file snapshots in: they go to the
// cases folder and the scratch folder gains nothing.
TEST(SnapshotFolder, ABlankSlateCanvasFilesSnapshotsWithTheCasesFolder)
{
    // The case is made but not opened, since the blank slate is to be the open project.
    CaseOnDisk c("Holder", CaseOnDisk::Open::No);
    ASSERT_TRUE(c.is_valid());
    ASSERT_TRUE(QDir().mkpath(case_layout::scratch_dir()));
    const QString scratch = c.db().create_case_project(QStringLiteral("Untitled"), case_layout::scratch_dir());
    c.db().open_project(scratch);
    const QString scratch_folder = QFileInfo(scratch).absolutePath();
    ASSERT_TRUE(case_layout::is_scratch(scratch_folder));
    // Removed while its project is still open, so that if a call below made a folder there, the
    // last check would find it.
    QDir(scratch_folder).removeRecursively();
    const QString cases = c.db().get_base_cases_dir() + "/Images/Screenshots";
    // The default, the folder in force and the folder made must all agree, so a blank slate
    // recognised in only one of them would show.
    EXPECT_EQ(default_dir_for(current_project_dir(&c.db()), &c.db()), cases);
    EXPECT_EQ(resolve_dir(&c.db()), cases);
    EXPECT_EQ(ensure_dir(&c.db()), cases);
    EXPECT_FALSE(QFileInfo::exists(scratch_folder)) << "nothing is made in the blank slate's folder";
}

// A folder that cannot be made is logged by its redacted name: the chain
// of folders names the matter.
TEST(SnapshotFolder, AFolderThatCannotBeMadeIsLoggedRedacted)
{
    // Static, so the sink can reach it without a capture. It keeps its contents between runs in
    // one process and is therefore emptied first.
    static QByteArrayList lines;
    lines.clear();
    set_log_sink_for_tests([](const QByteArray& line) { lines.append(line); });
    CaseOnDisk c("Poe");
    ASSERT_TRUE(c.is_valid());
    set_stored_snapshot_dir("/proc/qh-Dunmore-estate/shots", &c.db());
    EXPECT_EQ(ensure_dir(&c.db()), c.folder() + "/Images/Screenshots");
    // The sink is taken out before the checks, so later logging no longer lands in this list.
    set_log_sink_for_tests(nullptr);
    const QByteArray all = lines.join('\n');
    // The message has to be there first: in an empty log the missing name below would prove
    // nothing.
    EXPECT_TRUE(all.contains("cannot write screenshots there: ")) << all.toStdString();
    EXPECT_FALSE(all.contains("Dunmore")) << all.toStdString();
}
