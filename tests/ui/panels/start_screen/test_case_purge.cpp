#include "ui/panels/start_screen/case_purge.h"

#include "core/project/project_manager.h"
#include "core/services/file_tools/shred_service.h"
#include "core/storage/database_manager.h"
#include "core/storage/sqlite_connection.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace {

} // namespace

class CasePurgeTest : public ::testing::Test
{
protected:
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
    EXPECT_EQ(case_purge::check_case_folder(project), "");

    // A look-alike without buckets: someone's own folder holding a .qhproj.
    const QString bare = dir.filePath("Photos/Photos.qhproj");
    EXPECT_FALSE(test_files::write_file(bare, "data").isEmpty());
    EXPECT_EQ(case_purge::check_case_folder(bare), "bucket_missing");

    // Every bucket but no case record inside the file.
    const QString fake = dir.filePath("Fake/Fake.qhproj");
    for (const char* b : {"Exhibits", "Videos", "Images", "Transcripts", "Clips", "Reports", "Exports", "Scrap"})
        QDir().mkpath(dir.filePath(QStringLiteral("Fake/%1").arg(QLatin1String(b))));
    {
        SqliteConnection c;
        c.open(fake);
        c.exec("CREATE TABLE other (x)");
    }
    EXPECT_EQ(case_purge::check_case_folder(fake), "no_case_metadata");

    // The home folder itself, seen through a renamed project file.
    const QString renamed = folder + "/Other.qhproj";
    ASSERT_TRUE(QFile::copy(project, renamed));
    EXPECT_EQ(case_purge::check_case_folder(renamed), "name_mismatch");

    EXPECT_EQ(case_purge::check_case_folder(folder + "/Exhibits"), "not_a_project_file");
    EXPECT_EQ(case_purge::check_case_folder(dir.filePath("missing/missing.qhproj")), "not_a_project_file");
}

TEST_F(CasePurgeTest, LinkedCaseFoldersProjectFilesAndBucketsAreRefused)
{
    const QString linked_folder = dir.filePath("cases/Alias");
    ASSERT_TRUE(QFile::link(folder, linked_folder));
    ASSERT_TRUE(QFile::rename(project, folder + "/Alias.qhproj")); // named after the link
    EXPECT_EQ(case_purge::check_case_folder(linked_folder + "/Alias.qhproj"), "linked_path");
    ASSERT_TRUE(QFile::rename(folder + "/Alias.qhproj", project));

    const QString link_file = dir.filePath("Link/Link.qhproj");
    QDir().mkpath(dir.filePath("Link"));
    ASSERT_TRUE(QFile::link(project, link_file));
    EXPECT_EQ(case_purge::check_case_folder(link_file), "linked_path");

    ASSERT_TRUE(QDir(folder + "/Scrap").removeRecursively());
    ASSERT_TRUE(QFile::link(dir.filePath("outside"), folder + "/Scrap"));
    EXPECT_EQ(case_purge::check_case_folder(project), "linked_path");
}

TEST_F(CasePurgeTest, ListingAndRemovalNeverFollowLinks)
{
    const QString outside = dir.filePath("outside");
    EXPECT_FALSE(test_files::write_file(outside + "/precious.pdf", "keep me").isEmpty());
    EXPECT_FALSE(test_files::write_file(folder + "/Exhibits/a.pdf", "data").isEmpty());
    EXPECT_FALSE(test_files::write_file(folder + "/Exhibits/deep/b.pdf", "data").isEmpty());
    ASSERT_TRUE(QFile::link(outside, folder + "/Exhibits/to_outside"));
    ASSERT_TRUE(QFile::link(outside + "/precious.pdf", folder + "/Images/precious.pdf"));

    const QStringList files = case_purge::list_case_files(folder);
    EXPECT_TRUE(files.contains(QFileInfo(project).absoluteFilePath()));
    EXPECT_TRUE(files.contains(folder + "/Exhibits/a.pdf"));
    EXPECT_TRUE(files.contains(folder + "/Exhibits/deep/b.pdf"));
    for (const QString& f : files)
        EXPECT_FALSE(f.contains("precious") || f.contains("to_outside")) << f.toStdString();

    EXPECT_TRUE(case_purge::remove_case_tree(folder));
    EXPECT_FALSE(QFileInfo::exists(folder));
    QFile kept(outside + "/precious.pdf");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me");
    EXPECT_TRUE(case_purge::list_case_files(folder).isEmpty());
}

namespace {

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
    ASSERT_EQ(read(folder + "/Exhibits/precious.pdf"), "keep me");

    EXPECT_EQ(case_purge::check_case_folder(project), "other_mount");
    // Even asked directly, the listing and the removal stay off the mount.
    const QStringList files = case_purge::list_case_files(folder);
    EXPECT_TRUE(files.contains(folder + "/Images/a.png"));
    for (const QString& f : files)
        EXPECT_FALSE(f.contains("precious")) << f.toStdString();
    case_purge::remove_case_tree(folder);
    EXPECT_FALSE(QFileInfo::exists(folder + "/Images/a.png"));
#ifdef Q_OS_LINUX
    ::umount2(QFile::encodeName(folder + "/Exhibits").constData(), MNT_DETACH);
#endif
    EXPECT_EQ(read(outside + "/precious.pdf"), "keep me");
}

TEST_F(CasePurgeTest, AnythingOnAnotherDeviceOrMountIsRefusedOrLeftAlone)
{
    EXPECT_FALSE(test_files::write_file(folder + "/Images/a.png", "data").isEmpty());
    EXPECT_FALSE(test_files::write_file(folder + "/Images/mounted.png", "someone else's").isEmpty());
    const struct
    {
        const char* name;
        QString elsewhere; // reported on another device or mount
        const char* reason;
    } cases[] = {
        {"nothing", QString(), ""},
        {"a bucket on another mount", folder + "/Exhibits", "other_mount"},
        {"the project file on another mount", project, "other_mount"},
        {"a file below a bucket", folder + "/Images/mounted.png", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString odd = QFileInfo(c.elsewhere).absoluteFilePath();
        const case_purge::MountProbe probe = [&](const QString& path) -> std::optional<case_purge::MountKey> {
            std::optional<case_purge::MountKey> key = case_purge::mount_of(path);
            if (key && !c.elsewhere.isEmpty() && QFileInfo(path).absoluteFilePath() == odd)
                key->mount += 1000;
            return key;
        };
        EXPECT_EQ(case_purge::check_case_folder_probed(project, probe), c.reason);
        EXPECT_EQ(case_purge::list_case_files(folder, probe).contains(folder + "/Images/mounted.png"),
                  c.elsewhere != folder + "/Images/mounted.png");
    }

    // A device apart: the same for st_dev alone, as on systems without mount ids.
    const case_purge::MountProbe by_device = [&](const QString& path) -> std::optional<case_purge::MountKey> {
        std::optional<case_purge::MountKey> key = case_purge::mount_of(path);
        if (!key)
            return key;
        key->mount = 0;
        if (path.endsWith("/Images/mounted.png"))
            key->device += 1;
        return key;
    };
    EXPECT_EQ(case_purge::check_case_folder_probed(project, by_device), "");
    case_purge::remove_case_tree(folder, by_device);
    EXPECT_EQ(read(folder + "/Images/mounted.png"), "someone else's");
    EXPECT_FALSE(QFileInfo::exists(folder + "/Images/a.png"));
}

// The purge as the start screen runs it (shape check, link refusal, listing,
// the real shredder, tree removal), against every way a case folder can reach
// a file outside it: the outside file never loses a byte.
TEST_F(CasePurgeTest, NoWayOutOfTheCaseLetsThePurgeChangeAnOutsideFile)
{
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
        const QByteArray precious(5000, 'P');
        const QString keep = test_files::write_bytes(outside.filePath("precious.pdf"), precious);
        const QString exhibit = test_files::write_bytes(case_folder + "/Exhibits/a.pdf", QByteArray(3000, 'a'));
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
        case Way::SwappedDuringTheShred:
            break;
        }

        QStringList shredded;
        const bool refused = !case_purge::check_case_folder(case_project).isEmpty() ||
            case_purge::holds_link(case_folder);
        EXPECT_EQ(refused, c.refused);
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
            for (const ShredResult& r : shredder.shred_files(case_purge::list_case_files(case_folder), 1, true, true))
                if (r.ok)
                    shredded << r.path;
            case_purge::remove_case_tree(case_folder);
            EXPECT_FALSE(shredded.contains(exhibit));
        }
#ifdef Q_OS_LINUX
        if (mounted)
            ::umount2(QFile::encodeName(case_folder + "/Transcripts").constData(), MNT_DETACH);
#endif
        EXPECT_EQ(read(keep), precious);
        QFileInfo kept(keep);
        EXPECT_EQ(kept.size(), precious.size());
    }
}
