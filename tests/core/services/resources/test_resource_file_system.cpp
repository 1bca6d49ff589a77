/*
 * Tests the file system helpers against real temporary folders, with symbolic links, a pipe and
 * odd names in them. Path checks resolve links before deciding whether a path lies in the base
 * folder, and listings follow links to tell folders from files but keep the link's own name and
 * path. The desktop lookup depends on a locator shared by the whole process, so the test that sets
 * it has to clear it again.
 */
#include "core/case/file_format_registry.h"
#include "core/services/resources/resource_file_system.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace resource_file_system;

namespace {

} // namespace

// The answer is the resolved path, or nothing when it ends outside the base. Files that do not
// exist yet are accepted, so the result can name a file about to be written.
TEST(ResourceFileSystem, SafePathStaysInsideTheBase)
{
    QTemporaryDir root;
    const QString base = QDir(root.path()).filePath("case");
    ASSERT_TRUE(QDir().mkpath(base + "/a"));
    ASSERT_TRUE(QDir().mkpath(root.path() + "/outside"));
    EXPECT_FALSE(test_files::write_bytes(base + "/b.pdf", {}).isEmpty());
    ASSERT_TRUE(QFile::link(root.path() + "/outside", base + "/link"));
    ASSERT_TRUE(QFile::link(base + "/a", base + "/inner"));
    // Expected paths start from the canonical base, because the temporary folder may itself be
    // reached through a link. canonicalPath() gives an empty string for a missing folder, so the
    // folder has to be made first.
    const QString resolved = QDir(base).canonicalPath();

    struct Case
    {
        QString relative;
        std::optional<QString> expected;
    };
    // Links are resolved before ".." is applied: link/../case/b.pdf goes to outside, up to the
    // root and back into case, so it is accepted. The last row ends in case2, whose name begins
    // with "case"; comparing the paths as plain text prefixes would let it through.
    const Case cases[] = {
        {"", resolved},
        {".", resolved},
        {"a/../b.pdf", resolved + "/b.pdf"},
        {"../x.pdf", std::nullopt},
        {root.path() + "/outside/x.pdf", std::nullopt},
        {base + "/a/new.pdf", resolved + "/a/new.pdf"},
        {"link/x.pdf", std::nullopt},
        {"link/../b.pdf", std::nullopt}, // climbs from the link's target, out of the case
        {"link/../case/b.pdf", resolved + "/b.pdf"},
        {"inner/y.pdf", resolved + "/a/y.pdf"},
        {"missing/deeper/z.pdf", resolved + "/missing/deeper/z.pdf"},
        {"a/../../case2/z.pdf", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(get_safe_path(base, c.relative), c.expected) << c.relative.toStdString();
    EXPECT_FALSE(get_safe_path({}, "x.pdf")) << "no base, no path";
}

TEST(ResourceFileSystem, DesktopComesFromTheLocatorOrHome)
{
    EXPECT_EQ(get_desktop_path(), QDir(QDir::homePath()).filePath("Desktop"));
    // The locator outlives this test, so it is cleared below; otherwise later tests in the same
    // process would get the fixture path.
    set_desktop_locator([] { return QStringLiteral("/fixture/Desktop"); });
    EXPECT_EQ(get_desktop_path(), "/fixture/Desktop");
    set_desktop_locator({});
    EXPECT_EQ(get_desktop_path(), QDir(QDir::homePath()).filePath("Desktop"));
}

// Case is ignored and a page fragment is dropped before the extension is compared. The name "pdf"
// has no dot, hence no extension.
TEST(ResourceFileSystem, IsPdfByExtensionOnly)
{
    EXPECT_TRUE(is_pdf("X.PDF"));
    EXPECT_TRUE(is_pdf("/c/x.pdf#page=3"));
    EXPECT_FALSE(is_pdf("x.pdfa"));
    EXPECT_FALSE(is_pdf("/c/pdf"));
}

// The index's kinds are the format catalogue's, so the Video filter keeps
// the program's own WebM exports.
TEST(ResourceFileSystem, KindListsAreTheFormatCatalogues)
{
    const case_index::KindLists& lists = case_index::default_kind_lists();
    // Takes its list by value, so sorting leaves the shared lists untouched, and the comparison is
    // about content and not order.
    auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    EXPECT_EQ(sorted(lists.video), sorted(file_format_registry::extensions_for({FormatKind::VIDEO})));
    EXPECT_EQ(sorted(lists.image), sorted(file_format_registry::extensions_for({FormatKind::IMAGE})));
    EXPECT_EQ(sorted(lists.audio), sorted(file_format_registry::extensions_for({FormatKind::AUDIO})));
    EXPECT_EQ(sorted(lists.pdf), sorted(file_format_registry::extensions_for({FormatKind::DOCUMENT})));
    QStringList transcript = file_format_registry::extensions_for({FormatKind::TRANSCRIPT});
    // The check runs one way: an extension the index treats as a transcript must be in the
    // catalogue, .sbf excepted, but a catalogue extension missing from the index would not fail
    // here.
    for (const QString& ext : lists.transcript)
        EXPECT_TRUE(transcript.contains(ext) || ext == ".sbf") << ext.toStdString();
}

TEST(ResourceFileSystem, ListingNamesOddEntriesWithoutOpeningThem)
{
    QTemporaryDir root;
    const QString dir = root.path();
    ASSERT_TRUE(QDir().mkpath(dir + "/Cache"));
    ASSERT_TRUE(QDir().mkpath(dir + "/Sub"));
    EXPECT_FALSE(test_files::write_bytes(dir + "/b.pdf", {}).isEmpty());
    EXPECT_FALSE(test_files::write_bytes(dir + "/.hidden", {}).isEmpty());
    EXPECT_FALSE(test_files::write_bytes(dir + "/line\nbreak.txt", {}).isEmpty());
    // Opening a pipe for reading blocks until a writer appears, so a listing that opened its
    // entries would hang here.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir + "/pipe").constData(), 0600), 0);
    // A link to itself cannot be resolved, yet the entry still has to be listed by name.
    ASSERT_TRUE(QFile::link(dir + "/loop", dir + "/loop"));
    ASSERT_TRUE(QFile::link(dir + "/Sub", dir + "/SubLink"));

    QStringList names;
    QStringList dirs;
    for (const case_index::FileEntry& e : entries_for_dir(dir)) {
        names.append(e.name);
        if (e.is_dir)
            dirs.append(e.name);
    }
    EXPECT_EQ(dirs, (QStringList{"Sub", "SubLink"})) << "links followed for the folder flag; Cache skipped";
    EXPECT_TRUE(names.contains(".hidden"));
    EXPECT_TRUE(names.contains("pipe"));
    EXPECT_TRUE(names.contains("loop"));
    EXPECT_TRUE(names.contains("line\nbreak.txt"));
    EXPECT_TRUE(entries_for_dir(dir + "/vanished").isEmpty());
}

// The flags describe what a link leads to, while is_link describes the entry itself. A dangling
// link and a pipe are neither folder nor file and get the kind "other".
TEST(ResourceFileSystem, ListingFlagsFollowLinksAndNamesSortOnce)
{
    QTemporaryDir root;
    const QString dir = root.path();
    ASSERT_TRUE(QDir().mkpath(dir + "/zeta"));
    EXPECT_FALSE(test_files::write_bytes(dir + "/b.PDF", {}).isEmpty());
    EXPECT_FALSE(test_files::write_bytes(dir + "/A.pdf", {}).isEmpty());
    EXPECT_FALSE(test_files::write_bytes(dir + "/c.txt", {}).isEmpty());
    ASSERT_EQ(mkfifo(QFile::encodeName(dir + "/pipe").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(dir + "/A.pdf", dir + "/a-link.pdf"));
    ASSERT_TRUE(QFile::link(dir + "/gone", dir + "/dangling"));
    ASSERT_TRUE(QFile::link(dir + "/zeta", dir + "/Alpha"));

    struct Want
    {
        const char* name;
        bool is_dir, is_file, is_link;
        const char* kind;
    };
    // Folders first, then files, each case-insensitively; links followed.
    const Want wanted[] = {
        {"Alpha", true, false, true, "folder"},    {"zeta", true, false, false, "folder"},
        {"a-link.pdf", false, true, true, "pdf"},  {"A.pdf", false, true, false, "pdf"},
        {"b.PDF", false, true, false, "pdf"},      {"c.txt", false, true, false, "transcript"},
        {"dangling", false, false, true, "other"}, {"pipe", false, false, false, "other"},
    };
    // Case-insensitively a-link.pdf comes before A.pdf, since after the shared "a" the hyphen
    // sorts before the dot.
    const QList<case_index::FileEntry> entries = entries_for_dir(dir);
    // Has to stop the test on a mismatch, because the loop uses the same index into the fixed
    // array.
    ASSERT_EQ(entries.size(), qsizetype(std::size(wanted)));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const case_index::FileEntry& e = entries.at(i);
        const Want& w = wanted[i];
        EXPECT_EQ(e.name, QString::fromUtf8(w.name)) << i;
        // The path is built from the link's own name, not from its target.
        EXPECT_EQ(e.path, dir + "/" + QString::fromUtf8(w.name));
        EXPECT_EQ(e.is_dir, w.is_dir) << w.name;
        EXPECT_EQ(e.is_file, w.is_file) << w.name;
        EXPECT_EQ(e.is_link, w.is_link) << w.name;
        EXPECT_EQ(e.kind, QString::fromUtf8(w.kind)) << w.name;
    }
}
