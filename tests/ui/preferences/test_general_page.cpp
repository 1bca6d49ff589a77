/*
 * Tests the cache settings page and the rules behind it: which roots are accepted, how sizes are
 * worded, and what applying a root or clearing the cache does to storage and disk. The pages work
 * on a DatabaseManager in a temporary folder, and results are checked in the labels, in
 * derived_cache's stored values and on disk. Sizes are worked out in the background, so those
 * checks wait for the label or signal instead of reading it at once.
 */
#include "core/cache/cache_layout.h"
#include "core/cache/cache_store.h"
#include "core/cache/case_cache.h"
#include "core/storage/database_manager.h"
#include "ui/preferences/general_page.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace cache_folder;

namespace {

} // namespace

// Each refusal for its own reason, in the order the checks run; a usable
// root is judged without anything being made on disk.
TEST(GeneralPageRules, CacheRootsAreRefusedForTheirReason)
{
    QTemporaryDir dir;
    const QString base = dir.path();
    // The tree sets up near misses: Smith counts as a case by its project file, Doe by two bucket
    // folders, while Lone has just one. busy and marked both hold a file, but the marker makes the
    // second one a cache root.
    test_files::write_file(base + "/Smith/SMITH.QHPROJ");
    QDir().mkpath(base + "/Doe/Exhibits/cache");
    QDir().mkpath(base + "/Doe/Videos");
    QDir().mkpath(base + "/Lone/Exhibits/cache");
    test_files::write_file(base + "/busy/notes.txt");
    QDir().mkpath(base + "/marked");
    test_files::write_file(base + "/marked/" + QLatin1String(derived_cache::ROOT_MARKER));
    struct Case
    {
        QString text;
        QString reason; // a fragment; empty: usable
    } cases[] = {
        {"   ", ""},
        {"/", "root of a drive"},
        {QDir::homePath(), "your home folder"},
        {"~", "your home folder"},
        {base + "/Smith", "a case folder"},
        {base + "/Doe/Exhibits/cache", "inside a case's Exhibits folder"},
        {base + "/Lone/Exhibits/cache", ""}, // one bucket-named entry is not a case
        {base + "/busy", "already contains other files"},
        {base + "/marked", ""},
        {"  " + base + "/not/yet/made  ", ""},
    };
    for (const Case& c : cases) {
        const std::optional<QString> reason = validate_cache_root(c.text);
        if (c.reason.isEmpty())
            EXPECT_EQ(reason, std::nullopt) << c.text.toStdString();
        else
            EXPECT_TRUE(reason && reason->contains(c.reason))
                << c.text.toStdString() << ": " << reason.value_or("usable").toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(base + "/not")) << "judging creates nothing";
    // The probe's name starts with a dot, so without QDir::Hidden the list would be empty even if
    // a probe had been left behind.
    EXPECT_TRUE(QDir(base).entryList({".qh_write_probe_*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST(GeneralPageRules, BytesShowInTheirUnit)
{
    // The unit is picked before rounding: one byte short of a megabyte is still counted in KB and
    // rounds up to "1024.0 KB". No value at all shows a dash, unlike a known size of 0.
    const std::pair<std::optional<qint64>, QString> cases[] = {
        {std::nullopt, "—"},     {0, "0 B"},
        {812, "812 B"},          {1023, "1023 B"},
        {1024, "1.0 KB"},        {1024 * 1024 - 1, "1024.0 KB"},
        {1024 * 1024, "1.0 MB"}, {qint64(1.4 * 1073741824.0), "1.4 GB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(format_bytes(bytes), text);
}

// A root typed in is made at once and stored as typed; a refused one never
// reaches storage and the stored value comes back into the box.
TEST(GeneralPage, AcceptedRootsAreMadeAndStoredRefusedOnesRestored)
{
    // Declared before the database, so it is destroyed after it and the files are removed last.
    QTemporaryDir dir;
    DatabaseManager db(dir.filePath("global"));
    GeneralPage page(&db, QString());
    EXPECT_EQ(page.size_label->text(), "Nothing cached yet");
    EXPECT_TRUE(page.status_label->text().startsWith("No case is open yet")) << page.status_label->text().toStdString();
    EXPECT_EQ(page.root_edit->placeholderText(), "(each case's Cache folder)");

    // Neither shared nor cache exists yet, so applying has to make both levels, and the blanks
    // around the path must be gone from what is stored.
    const QString typed = "  " + dir.filePath("shared/cache") + " ";
    EXPECT_TRUE(page.apply_root(typed));
    EXPECT_TRUE(QFileInfo(dir.filePath("shared/cache")).isDir());
    EXPECT_EQ(derived_cache::stored_cache_root(&db), typed.trimmed());
    // isHidden is asked because the page itself is never shown: isVisible would be false whatever
    // the label's own state.
    EXPECT_TRUE(page.message_label->isHidden());

    test_files::write_file(dir.filePath("mine/letter.txt"));
    EXPECT_FALSE(page.apply_root(dir.filePath("mine")));
    EXPECT_EQ(page.root_edit->text(), typed.trimmed());
    EXPECT_EQ(derived_cache::stored_cache_root(&db), typed.trimmed());
    EXPECT_FALSE(page.message_label->isHidden());
    EXPECT_TRUE(page.message_label->text().contains("already contains other files"));

    // An empty root is a valid choice, not a refusal, so it also takes away the message left by
    // the refused folder.
    EXPECT_TRUE(page.apply_root(""));
    EXPECT_EQ(derived_cache::stored_cache_root(&db), "") << "back to each case's folder";
    EXPECT_TRUE(page.message_label->isHidden());

    page.keep_free_box->setValue(33);
    EXPECT_EQ(derived_cache::stored_keep_free_gb(&db), 33);
    // A second page on the same database shows that the number was read from storage, not kept in
    // the first page.
    GeneralPage again(&db, QString());
    EXPECT_EQ(again.keep_free_gb(), 33);
    derived_cache::invalidate_session_root();
}

// Clearing removes the cache's own entries only; the size shown afterwards
// comes from a fresh walk, and an older walk's answer never lands.
TEST(GeneralPage, ClearingRemovesEntriesOnlyAndTheSizeFollows)
{
    QTemporaryDir dir;
    DatabaseManager db(dir.filePath("global"));
    const QString folder = dir.filePath("Case");
    const QString root = folder + "/Cache";
    const QString entry = derived_cache::ensure_entry_dir(root, "video", "src1");
    test_files::write_file(entry + "/waveform.json", QByteArray(3000, 'w'));
    test_files::write_file(root + "/keep.txt", "user");
    // The marker is part of the walked size, so its length is read from disk and added to the
    // expected sums.
    const qint64 marker = QFileInfo(root + "/" + QLatin1String(derived_cache::ROOT_MARKER)).size();
    GeneralPage page(&db, folder);
    // 3000 bytes of waveform, 4 of "user" and the marker. The retry keeps the event loop running
    // until the walk's answer arrives.
    QTRY_COMPARE(page.size_label->text(), format_bytes(3000 + 4 + marker));
    EXPECT_TRUE(page.status_label->text().startsWith("Using " + root));

    EXPECT_TRUE(page.clear_cache());
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_TRUE(QFileInfo::exists(root + "/keep.txt"));
    EXPECT_TRUE(derived_cache::is_our_root(root));
    // Only the entry's 3000 bytes are gone; the marker has to survive, or the root would no longer
    // be known as the cache's own.
    QTRY_COMPARE(page.size_label->text(), format_bytes(4 + marker));

    // Two walks in a row: only the last one's figure is shown.
    QSignalSpy shown(&page, &GeneralPage::size_shown);
    // This walk starts before more.bin exists and the next one after it, so the figure with the
    // extra 2048 bytes can be relied on only from the second.
    page.refresh_size();
    test_files::write_file(root + "/more.bin", QByteArray(2048, 'm'));
    page.refresh_size();
    QTRY_COMPARE(shown.count(), 1);
    EXPECT_EQ(shown.first().first().toString(), format_bytes(2048 + 4 + marker));
    // After shutdown, events still waiting are delivered, so a late answer from the first walk
    // would raise the count here.
    page.shutdown();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.count(), 1) << "the superseded walk reports nothing";

    // The root is rebuilt without its marker. Clearing then still reports success, but must leave
    // the folder's contents alone.
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    test_files::write_file(root + "/own.txt");
    EXPECT_TRUE(page.clear_cache());
    EXPECT_TRUE(QFileInfo::exists(root + "/own.txt")) << "no marker, nothing deleted";
}
