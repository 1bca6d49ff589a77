/*
 * Tests the purge of a case folder against real files, links and mounts, with one question behind
 * all of it: can anything outside the case be changed? The purge runs in stages that depend on
 * each other: a shape check that answers with a reason or an empty string, a listing that
 * separates ordinary files from links, the shredder working on the confirmed entries of that
 * listing, and a removal that reports what it had to leave. Mounts are imitated with a probe where
 * the system allows no real ones. The race tests start this same test program again as a second
 * process that swaps a folder in mid-walk.
 */
#include "ui/panels/start_screen/case_purge.h"

#include "core/project/project_manager.h"
#include "core/services/file_tools/shred_service.h"
#include "core/storage/database_manager.h"
#include "core/storage/sqlite_connection.h"
#include "test_files.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>

#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <poll.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace {

} // namespace

class CasePurgeTest : public ::testing::Test
{
protected:
    // Members are built in the order they are declared, so dir exists before db puts its state
    // there, and db before manager takes its address. Destruction runs the other way round, and
    // the temporary folder goes last.
    CasePurgeTest() : db(dir.filePath("state")), manager(&db)
    {
        project = manager.create_project("Smith", dir.filePath("cases"));
        folder = QFileInfo(project).absolutePath();
    }
    QTemporaryDir dir;
    DatabaseManager db;
    ProjectManager manager;
    QString project;
    QString folder;
};

TEST_F(CasePurgeTest, OnlyAFolderShapedLikeOurCaseIsAccepted)
{
    // The untouched case must pass first; otherwise the refusals below could come from the fixture
    // and not from the change each one makes.
    EXPECT_EQ(case_purge::check_case_folder(project), "");

    // A look-alike without buckets: someone's own folder holding a .qhproj.
    const QString bare = dir.filePath("Photos/Photos.qhproj");
    EXPECT_FALSE(test_files::write_file(bare, "data").isEmpty());
    EXPECT_EQ(case_purge::check_case_folder(bare), "bucket_missing");

    // Every bucket but no case record inside the file.
    const QString fake = dir.filePath("Fake/Fake.qhproj");
    // The eight buckets and a real SQLite file meet every other condition, so the absent case
    // record is all that can cause the refusal.
    for (const char* b : {"Exhibits", "Videos", "Images", "Transcripts", "Clips", "Reports", "Exports", "Scrap"})
        QDir().mkpath(dir.filePath(QStringLiteral("Fake/%1").arg(QLatin1String(b))));
    {
        // The inner block ends the connection's life before the check looks at the file.
        SqliteConnection c;
        c.open(fake);
        c.exec("CREATE TABLE other (x)");
    }
    EXPECT_EQ(case_purge::check_case_folder(fake), "no_case_metadata");

    // The home folder itself, seen through a renamed project file.
    const QString renamed = folder + "/Other.qhproj";
    // The copy is a genuine case file with the buckets beside it; its name is the only thing that
    // differs from the accepted project.
    ASSERT_TRUE(QFile::copy(project, renamed));
    EXPECT_EQ(case_purge::check_case_folder(renamed), "name_mismatch");

    EXPECT_EQ(case_purge::check_case_folder(folder + "/Exhibits"), "not_a_project_file");
    // A path that does not exist gets the same reason as a folder.
    EXPECT_EQ(case_purge::check_case_folder(dir.filePath("missing/missing.qhproj")), "not_a_project_file");
}

TEST_F(CasePurgeTest, LinkedCaseFoldersProjectFilesAndBucketsAreRefused)
{
    const QString linked_folder = dir.filePath("cases/Alias");
    // The alias stands beside the real case folder. The project file is renamed to fit the alias,
    // so a name mismatch cannot be the reason for the refusal.
    ASSERT_TRUE(QFile::link(folder, linked_folder));
    ASSERT_TRUE(QFile::rename(project, folder + "/Alias.qhproj")); // named after the link
    EXPECT_EQ(case_purge::check_case_folder(linked_folder + "/Alias.qhproj"), "linked_path");
    // Restores the project name, which the last check of this test needs.
    ASSERT_TRUE(QFile::rename(folder + "/Alias.qhproj", project));

    const QString link_file = dir.filePath("Link/Link.qhproj");
    QDir().mkpath(dir.filePath("Link"));
    // Here the folder is real and its name fits; only the project file is a link.
    ASSERT_TRUE(QFile::link(project, link_file));
    EXPECT_EQ(case_purge::check_case_folder(link_file), "linked_path");

    ASSERT_TRUE(QDir(folder + "/Scrap").removeRecursively());
    // Nothing was created at the target, so this bucket is a dangling link, and it is refused all
    // the same.
    ASSERT_TRUE(QFile::link(dir.filePath("outside"), folder + "/Scrap"));
    EXPECT_EQ(case_purge::check_case_folder(project), "linked_path");
}

TEST_F(CasePurgeTest, ListingAndRemovalNeverFollowLinks)
{
    const QString outside = dir.filePath("outside");
    EXPECT_FALSE(test_files::write_file(outside + "/precious.pdf", "keep me").isEmpty());
    EXPECT_FALSE(test_files::write_file(folder + "/Exhibits/a.pdf", "data").isEmpty());
    EXPECT_FALSE(test_files::write_file(folder + "/Exhibits/deep/b.pdf", "data").isEmpty());
    // One link to a folder and one to a file, because a walk could enter the first and delete
    // through the second.
    ASSERT_TRUE(QFile::link(outside, folder + "/Exhibits/to_outside"));
    ASSERT_TRUE(QFile::link(outside + "/precious.pdf", folder + "/Images/precious.pdf"));

    // The same walk seen in two forms: the full listing with its links kept apart, and the plain
    // file paths.
    const tree_walk::Listing listing = case_purge::list_case(folder);
    const QStringList files = case_purge::list_case_files(folder);
    EXPECT_TRUE(files.contains(QFileInfo(project).absoluteFilePath()));
    EXPECT_TRUE(files.contains(folder + "/Exhibits/a.pdf"));
    EXPECT_TRUE(files.contains(folder + "/Exhibits/deep/b.pdf"));
    for (const QString& f : files)
        EXPECT_FALSE(f.contains("precious") || f.contains("to_outside")) << f.toStdString();
    EXPECT_EQ(listing.linked, (QStringList{folder + "/Exhibits/to_outside", folder + "/Images/precious.pdf"}));

    // With every listed file gone, only the links and their folders stay.
    for (const QString& f : files)
        ASSERT_TRUE(QFile::remove(f));
    const tree_walk::Removal removal = case_purge::remove_case_tree(listing);
    EXPECT_FALSE(removal.removed);
    // The listing names links by absolute path, while the removal reports what is left relative to
    // the case folder.
    EXPECT_EQ(removal.left, (QStringList{"Exhibits/to_outside", "Images/precious.pdf"}));
    // Folders that became empty are gone, nested ones and unused buckets alike; Exhibits and
    // Images stay because each still holds a link.
    EXPECT_FALSE(QFileInfo::exists(folder + "/Exhibits/deep"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/Videos"));
    EXPECT_EQ(test_files::read_all(outside + "/precious.pdf"), "keep me");
    // Removing a link deletes the link itself and leaves its target in place.
    ASSERT_TRUE(QFile::remove(folder + "/Exhibits/to_outside") && QFile::remove(folder + "/Images/precious.pdf"));
    // The earlier listing is used again: a removal that stopped at leftovers can be repeated once
    // they are gone.
    EXPECT_TRUE(case_purge::remove_case_tree(listing).removed);
    EXPECT_FALSE(QFileInfo::exists(folder));
    // Listing a folder that no longer exists gives an empty list.
    EXPECT_TRUE(case_purge::list_case_files(folder).isEmpty());
}

namespace {

// An unreadable file yields "<gone>" and not an empty array, so a lost file cannot pass for an
// empty one in a comparison.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<gone>");
}

// Binds `from` over `onto` in a mount namespace of this thread's own, so
// nothing outside the test sees it. False when the system does not allow it.
bool private_bind_mount(const QString& from, const QString& onto)
{
#ifdef Q_OS_LINUX
    // The static makes this run once per process. The order matters: unshare gives the thread its
    // own mount table, and marking the whole tree private then stops later mounts from spreading
    // back to the system's table. Without root the chain ends at the first test and every call
    // returns false.
    static const bool isolated = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return isolated &&
        ::mount(QFile::encodeName(from).constData(), QFile::encodeName(onto).constData(), nullptr, MS_BIND, nullptr) ==
        0;
#else
    (void)from;
    (void)onto;
    return false;
#endif
}

} // namespace

TEST_F(CasePurgeTest, ABucketBoundToAnOutsideFolderIsRefusedAndNeverEmptied)
{
    const QString outside = dir.filePath("outside");
    EXPECT_FALSE(test_files::write_file(outside + "/precious.pdf", "keep me").isEmpty());
    EXPECT_FALSE(test_files::write_file(folder + "/Images/a.png", "data").isEmpty());
    if (!private_bind_mount(outside, folder + "/Exhibits"))
        GTEST_SKIP() << "no bind mount here (needs root and mount namespaces); the probe test below covers the check";
    // Proves that the mount is in place; over an ordinary empty bucket the checks below would show
    // nothing.
    ASSERT_EQ(read(folder + "/Exhibits/precious.pdf"), "keep me");

    EXPECT_EQ(case_purge::check_case_folder(project), "other_mount");
    // Even asked directly, the listing and the removal stay off the mount.
    const tree_walk::Listing listing = case_purge::list_case(folder);
    const QStringList files = case_purge::list_case_files(folder);
    EXPECT_TRUE(files.contains(folder + "/Images/a.png"));
    for (const QString& f : files) {
        EXPECT_FALSE(f.contains("precious")) << f.toStdString();
        // Deletes whatever the listing handed out, so a listing that had entered the mount would
        // cost the outside file here.
        QFile::remove(f);
    }
    // Only the mount point is left, named as a folder; Images held just the listed file and
    // disappears.
    EXPECT_EQ(case_purge::remove_case_tree(listing).left, QStringList{"Exhibits"});
    EXPECT_FALSE(QFileInfo::exists(folder + "/Images"));
#ifdef Q_OS_LINUX
    ::umount2(QFile::encodeName(folder + "/Exhibits").constData(), MNT_DETACH);
#endif
    // Read by its direct path after the mount is lifted, so this is the outside file itself.
    EXPECT_EQ(read(outside + "/precious.pdf"), "keep me");
}

TEST_F(CasePurgeTest, AnythingOnAnotherDeviceOrMountIsRefusedOrLeftAlone)
{
    EXPECT_FALSE(test_files::write_file(folder + "/Images/a.png", "data").isEmpty());
    EXPECT_FALSE(test_files::write_file(folder + "/Images/mounted.png", "someone else's").isEmpty());
    const struct
    {
        // Printed by SCOPED_TRACE when a check in this row fails.
        const char* name;
        QString elsewhere; // reported on another device or mount
        // The reason the shape check must give. It is empty for the file below a bucket, because
        // that check accepts the case and it is the listing that drops the file.
        const char* reason;
    } cases[] = {
        {"nothing", QString(), ""},
        {"a bucket on another mount", folder + "/Exhibits", "other_mount"},
        {"the project file on another mount", project, "other_mount"},
        {"a file below a bucket", folder + "/Images/mounted.png", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are made absolute before they are compared, so the spelling of a path does
        // not decide the match.
        const QString odd = QFileInfo(c.elsewhere).absoluteFilePath();
        const case_purge::MountProbe probe = [&](const QString& path) -> std::optional<case_purge::MountKey> {
            std::optional<case_purge::MountKey> key = case_purge::mount_of(path);
            // Asks the real mount_of and shifts the answer for one path only. That path then seems
            // to lie on another mount while all others keep their true key, and no root rights are
            // needed.
            if (key && !c.elsewhere.isEmpty() && QFileInfo(path).absoluteFilePath() == odd)
                key->mount += 1000;
            return key;
        };
        EXPECT_EQ(case_purge::check_case_folder_probed(project, probe), c.reason);
        // The file is missing from the listing only in the row that puts the file itself
        // elsewhere; a foreign Exhibits or project file does not affect Images.
        EXPECT_EQ(case_purge::list_case_files(folder, probe).contains(folder + "/Images/mounted.png"),
                  c.elsewhere != folder + "/Images/mounted.png");
    }

    // A device apart: the same for st_dev alone, as on systems without mount ids.
    const case_purge::MountProbe by_device = [&](const QString& path) -> std::optional<case_purge::MountKey> {
        std::optional<case_purge::MountKey> key = case_purge::mount_of(path);
        if (!key)
            return key;
        // With the mount number equal everywhere, the device number is all that can tell the file
        // apart.
        key->mount = 0;
        if (path.endsWith("/Images/mounted.png"))
            key->device += 1;
        return key;
    };
    EXPECT_EQ(case_purge::check_case_folder_probed(project, by_device), "");
    const tree_walk::Listing listing = case_purge::list_case(folder, by_device);
    // Deletes the listed files as the shredder would; a.png is among them, mounted.png is not.
    for (const confirmed_file::Confirmed& file : listing.files)
        QFile::remove(file.path);
    // The unlisted file keeps its name and its folder, and the removal reports it.
    EXPECT_EQ(case_purge::remove_case_tree(listing).left, QStringList{"Images/mounted.png"});
    EXPECT_EQ(read(folder + "/Images/mounted.png"), "someone else's");
    EXPECT_FALSE(QFileInfo::exists(folder + "/Images/a.png"));
}

// The purge as the start screen runs it (shape check, link refusal, listing,
// the real shredder, tree removal), against every way a case folder can reach
// a file outside it: the outside file never loses a byte.
TEST_F(CasePurgeTest, NoWayOutOfTheCaseLetsThePurgeChangeAnOutsideFile)
{
    // The numeric value also names the case folder, Case0 to Case4, so no row sees the leftovers
    // of another.
    enum class Way { HardLink, DeepHardLink, SymLink, BindMount, SwappedDuringTheShred };
    const struct
    {
        const char* name;
        Way way;
        bool refused; // before anything is shredded
        const char* listed; // the entry named to the user
    } cases[] = {
        {"a hard link in Exhibits", Way::HardLink, true, "Exhibits/copy.pdf"},
        {"a hard link two folders down", Way::DeepHardLink, true, "Images/2024/march/copy.pdf"},
        {"a symbolic link", Way::SymLink, true, "Images/copy.pdf"},
        {"a bucket bound to an outside folder", Way::BindMount, true, ""},
        {"a case file's name handed to an outside file while shredding", Way::SwappedDuringTheShred, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("Case%1").arg(int(c.way));
        const QString case_project = manager.create_project(name, dir.filePath("cases"));
        const QString case_folder = QFileInfo(case_project).absolutePath();
        QTemporaryDir outside;
        // 5000 bytes of P against 3000 of a in the exhibit: contents and sizes both differ, so a
        // mix-up of the two files would show.
        const QByteArray precious(5000, 'P');
        const QString keep = test_files::write_bytes(outside.filePath("precious.pdf"), precious);
        const QString exhibit = test_files::write_bytes(case_folder + "/Exhibits/a.pdf", QByteArray(3000, 'a'));
        // A hard link works only within one file system; both temporary folders are made under the
        // system's temp path. Missing parent folders are created first, for the deep variant.
        auto hard_link = [&](const QString& at) {
            QDir().mkpath(QFileInfo(at).absolutePath());
            ASSERT_EQ(::link(QFile::encodeName(keep).constData(), QFile::encodeName(at).constData()), 0);
        };
        bool mounted = false;
        switch (c.way) {
        case Way::HardLink:
            hard_link(case_folder + "/Exhibits/copy.pdf");
            break;
        case Way::DeepHardLink:
            hard_link(case_folder + "/Images/2024/march/copy.pdf");
            break;
        case Way::SymLink:
            ASSERT_TRUE(QFile::link(keep, case_folder + "/Images/copy.pdf"));
            break;
        case Way::BindMount:
            mounted = private_bind_mount(outside.path(), case_folder + "/Transcripts");
            if (!mounted)
                continue; // no mount namespace here; the probe test covers the check
            break;
        // Nothing to prepare: this case looks ordinary until the shredder starts.
        case Way::SwappedDuringTheShred:
            break;
        }

        QStringList shredded;
        // Two gates, and either one refuses. The link search runs only when the shape check had no
        // objection.
        const bool refused = !case_purge::check_case_folder(case_project).isEmpty() ||
            case_purge::holds_link(case_folder);
        EXPECT_EQ(refused, c.refused);
        // Asked even when the purge is refused, since these are the entries shown to the user. The
        // bind mount is refused without naming one.
        const QStringList listed = case_purge::linked_entries(case_folder);
        EXPECT_EQ(listed, *c.listed ? QStringList{case_folder + "/" + c.listed} : QStringList{});
        if (!refused) {
            ShredService shredder;
            // Between the listing and the shred, the exhibit's name is given
            // to a hard link of the outside file.
            QObject::connect(&shredder, &ShredService::file_started, [&](const QString& path) {
                if (path == exhibit && c.way == Way::SwappedDuringTheShred) {
                    ASSERT_TRUE(QFile::remove(exhibit));
                    ASSERT_EQ(::link(QFile::encodeName(keep).constData(), QFile::encodeName(exhibit).constData()), 0);
                }
            });
            // Each entry was confirmed while the name still belonged to the exhibit. The shredder
            // receives these entries and not bare paths, so it can notice that the name now leads
            // to another file.
            const tree_walk::Listing listing = case_purge::list_case(case_folder);
            for (const ShredResult& r : shredder.shred_confirmed(listing.files, 1, true, true))
                if (r.ok)
                    shredded << r.path;
            // The refused name stays, with its folder.
            EXPECT_EQ(case_purge::remove_case_tree(listing).left,
                      c.way == Way::SwappedDuringTheShred ? QStringList{"Exhibits/a.pdf"} : QStringList{});
            // The shredder must report the swapped name as not done; success here would mean it
            // had accepted the outside file.
            EXPECT_FALSE(shredded.contains(exhibit));
        }
#ifdef Q_OS_LINUX
        // Lifted before the temporary folders are deleted, because a recursive delete would
        // otherwise reach the outside folder through the mount.
        if (mounted)
            ::umount2(QFile::encodeName(case_folder + "/Transcripts").constData(), MNT_DETACH);
#endif
        // Runs for refused rows too; a deleted file would read as "<gone>" and fail as well.
        EXPECT_EQ(read(keep), precious);
        QFileInfo kept(keep);
        EXPECT_EQ(kept.size(), precious.size());
    }
}

// ---- a folder swapped for a link while the purge walks the case ----------

namespace {

// Its presence turns a run into the child, and its value carries the child's four paths.
constexpr const char* SWAP_CHILD_ENV = "QH_TEST_PURGE_SWAP";

QByteArray sha256_of(const QString& path)
{
    QFile f(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // "<gone>" is shorter than a 32-byte digest, so a missing file can never equal a recorded one.
    return f.open(QIODevice::ReadOnly) && hash.addData(&f) ? hash.result() : QByteArray("<gone>");
}

// Outside files that a walk following the swapped link would reach.
struct Decoys
{
    explicit Decoys(const QString& folder) : folder(folder)
    {
        for (int i = 0; i < 6; ++i) {
            // Six files of 4096 to 4101 bytes, each filled with its own letter, so no two share a
            // digest.
            const QString path = test_files::write_file(QStringLiteral("%1/decoy%2.pdf").arg(folder).arg(i),
                                                        QByteArray(4096 + i, char('a' + i)));
            digests.insert(path, sha256_of(path));
        }
    }
    // The decoys whose bytes are no longer what they were.
    QStringList harmed() const
    {
        // Hashes each file again and compares it with the digest taken right after writing. A
        // deleted decoy counts as harmed.
        QStringList out;
        for (auto it = digests.cbegin(); it != digests.cend(); ++it)
            if (sha256_of(it.key()) != it.value())
                out << it.key();
        return out;
    }
    // The folder the swapped-in link points to.
    QString folder;
    QMap<QString, QByteArray> digests;
};

// The other process: the moment the walk opens `watch`, the folder `swap`
// beside it is moved out of the case and a link to `target` takes its name.
class Swapper
{
public:
    Swapper(const QString& watch, const QString& swap, const QString& parked, const QString& target)
    {
        // The child inherits the whole environment plus one variable. The four paths are joined by
        // line breaks, so none of them may contain one.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(SWAP_CHILD_ENV), QStringList{watch, swap, parked, target}.join('\n'));
        m_child.setProcessEnvironment(env);
        // Starts this same program with a filter that selects only the child test.
        m_child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CasePurgeSwapChild.*")});
    }
    ~Swapper()
    {
        // Reached with a live child when a test stops early. It is killed and waited for, so no
        // process outlives the test and its folders.
        if (m_child.state() != QProcess::NotRunning) {
            m_child.kill();
            m_child.waitForFinished(10000);
        }
    }
    // True once the child watches.
    bool ready() { return wait_for_line("watching"); }
    // True when the child swapped the folder.
    bool swapped()
    {
        // The line is enough to know the swap is done; the wait afterwards lets the child finish,
        // and its result does not change the answer.
        const bool done = wait_for_line("swapped");
        m_child.waitForFinished(20000);
        return done;
    }

private:
    bool wait_for_line(const QByteArray& line)
    {
        // Collects output for up to 20 seconds. The child also prints the test framework's own
        // lines, hence a search in everything received so far; the line break in the search keeps
        // a half-arrived line from matching.
        QElapsedTimer waited;
        waited.start();
        while (!m_output.contains(line + '\n') && waited.elapsed() < 20000) {
            // A child that has ended with nothing left to read will never print the line, so the
            // wait stops early.
            if (m_child.state() == QProcess::NotRunning && !m_child.bytesAvailable())
                break;
            m_child.waitForReadyRead(100);
            m_output += m_child.readAllStandardOutput();
        }
        return m_output.contains(line + '\n');
    }
    QProcess m_child;
    QByteArray m_output;
};

// A case whose Exhibits hold a large folder "A" (the walk takes a while in
// it) and its sibling "B", walked after it.
struct RacedCase
{
    // 3000 small files in A buy the other process time: opening A triggers the swap, and the walk
    // is still busy there when B changes. Three files in B show whether the walk went in.
    explicit RacedCase(const QString& folder)
    {
        a = folder + QStringLiteral("/Exhibits/A");
        b = folder + QStringLiteral("/Exhibits/B");
        for (int i = 0; i < 3000; ++i)
            test_files::write_file(QStringLiteral("%1/page%2.pdf").arg(a).arg(i, 4, 10, QLatin1Char('0')), "a");
        for (int i = 0; i < 3; ++i)
            test_files::write_file(QStringLiteral("%1/own%2.pdf").arg(b).arg(i), "b");
    }
    QString a;
    QString b;
};

} // namespace

// The child half of the race tests.
TEST(CasePurgeSwapChild, SwapsAFolderWhenItsSiblingIsOpened)
{
    // In an ordinary run the variable is unset and the split gives a single empty entry, so the
    // count differs from 4 and the test skips. The order is: watched folder, folder to swap,
    // parking place, link target.
    const QStringList orders = qEnvironmentVariable(SWAP_CHILD_ENV).split('\n');
    if (orders.size() != 4)
        GTEST_SKIP() << "runs only as the race tests' child";
#ifdef Q_OS_LINUX
    const int watcher = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(::inotify_add_watch(watcher, QFile::encodeName(orders.at(0)).constData(), IN_OPEN), 0);
    // Printed only once the watch is active, because the parent starts its walk on this line. The
    // flush is needed since output to a pipe is buffered.
    std::printf("watching\n");
    std::fflush(stdout);
    struct pollfd wait_for
    {
        watcher, POLLIN, 0
    };
    // Returns 1 when the folder is opened and 0 after 20 seconds without an event.
    ASSERT_EQ(::poll(&wait_for, 1, 20000), 1) << "the walk never opened the folder";
    const QByteArray swap = QFile::encodeName(orders.at(1));
    // The rename must come first: symlink fails while the name is still taken. The real folder
    // survives at the parking place.
    ASSERT_EQ(::rename(swap.constData(), QFile::encodeName(orders.at(2)).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(orders.at(3)).constData(), swap.constData()), 0);
    std::printf("swapped\n");
    std::fflush(stdout);
    ::close(watcher);
#endif
}

// The swap happens while the case is being listed, so the listing itself has to notice it.
TEST_F(CasePurgeTest, AFolderSwappedForALinkWhileTheListingWalksLeadsTheShredderNowhereOutside)
{
    // The outcome depends on timing, so the race is run three times, each with a new case.
    for (int trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE(trial);
        const QString name = QStringLiteral("Listed%1").arg(trial);
        const QString case_folder = QFileInfo(manager.create_project(name, dir.filePath("cases"))).absolutePath();
        const RacedCase raced(case_folder);
        QTemporaryDir outside;
        const Decoys decoys(outside.filePath("decoys"));
        // Started after the case is filled, since writing the pages into A would already set off
        // the watch.
        Swapper swapper(raced.a, raced.b, outside.filePath("parked"), decoys.folder);
        ASSERT_TRUE(swapper.ready());

        const tree_walk::Listing listing = case_purge::list_case(case_folder);
        // Without a completed swap the trial would prove nothing, so it stops here.
        ASSERT_TRUE(swapper.swapped());
        ASSERT_TRUE(QFileInfo(raced.b).isSymLink());
        QList<confirmed_file::Confirmed> confirmed;
        for (const confirmed_file::Confirmed& f : listing.files) {
            // Paths under B would now resolve to the decoy folder, so none may appear in the
            // listing.
            EXPECT_FALSE(f.path.startsWith(raced.b + "/")) << "listed through the link: " << f.path.toStdString();
            if (!f.path.startsWith(raced.a + "/"))
                confirmed << f; // the large folder's own files aside, to keep the test short
        }
        // The purge is refused for what the walk met.
        EXPECT_TRUE(listing.linked.contains(raced.b)) << listing.linked.join(", ").toStdString();
        // Even so, what the user would confirm goes to the shredder as the
        // purge sends it.
        ShredService shredder;
        // The results are not looked at; the decoys' digests are the verdict.
        shredder.shred_confirmed(confirmed, 1, true, true);
        EXPECT_TRUE(decoys.harmed().isEmpty()) << decoys.harmed().join(", ").toStdString();
    }
}

TEST_F(CasePurgeTest, AFolderSwappedForALinkWhileTheRemovalWalksKeepsEveryOutsideFile)
{
    for (int trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE(trial);
        const QString name = QStringLiteral("Removed%1").arg(trial);
        const QString case_folder = QFileInfo(manager.create_project(name, dir.filePath("cases"))).absolutePath();
        const RacedCase raced(case_folder);
        QTemporaryDir outside;
        const Decoys decoys(outside.filePath("decoys"));
        // Listed before the swap, as the user confirmed it; every listed
        // file but the large folder's is shredded.
        const tree_walk::Listing listing = case_purge::list_case(case_folder);
        // The pages in A stay on disk, so the removal has a long folder to work through while B is
        // swapped.
        for (const confirmed_file::Confirmed& f : listing.files)
            if (!f.path.startsWith(raced.a + "/"))
                QFile::remove(f.path);
        Swapper swapper(raced.a, raced.b, outside.filePath("parked"), decoys.folder);
        ASSERT_TRUE(swapper.ready());

        const tree_walk::Removal removal = case_purge::remove_case_tree(listing);
        ASSERT_TRUE(swapper.swapped());
        // The link is reported by its name in the case and not followed. The message shows only
        // the first three leftovers, as the pages in A can add thousands.
        EXPECT_TRUE(removal.left.contains("Exhibits/B")) << removal.left.mid(0, 3).join(", ").toStdString();
        EXPECT_TRUE(decoys.harmed().isEmpty()) << decoys.harmed().join(", ").toStdString();
        // Checks the folder itself, which the digests do not cover.
        EXPECT_TRUE(QFileInfo::exists(decoys.folder));
    }
}
