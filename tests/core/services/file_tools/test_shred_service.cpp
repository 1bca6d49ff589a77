#include "core/services/file_tools/shred_service.h"
#include "core/services/file_tools/trash_locations.h"

#include "wait.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstring>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray read_fd(int fd, qint64 size)
{
    QByteArray out(qsizetype(size), '\0');
    EXPECT_EQ(::pread(fd, out.data(), size_t(size), 0), ssize_t(size));
    return out;
}

// 64-bit Mersenne Twister, recovered from its own output: untempering 312
// consecutive words gives its state, and its state gives every later word.
quint64 untemper(quint64 y)
{
    y ^= y >> 43;
    y ^= (y << 37) & 0xFFF7EEE000000000ULL;
    quint64 x = y;
    for (int i = 0; i < 4; ++i)
        x = y ^ ((x << 17) & 0x71D67FFFEDA60000ULL);
    y = x;
    x = y;
    for (int i = 0; i < 3; ++i)
        x = y ^ ((x >> 29) & 0x5555555555555555ULL);
    return x;
}

quint64 temper(quint64 y)
{
    y ^= (y >> 29) & 0x5555555555555555ULL;
    y ^= (y << 17) & 0x71D67FFFEDA60000ULL;
    y ^= (y << 37) & 0xFFF7EEE000000000ULL;
    return y ^ (y >> 43);
}

// How many of the words after the first 312 a Mersenne Twister that wrote
// `bytes` would have predicted.
int twister_predicted_words(const QByteArray& bytes)
{
    const qsizetype count = bytes.size() / 8;
    std::vector<quint64> out(static_cast<size_t>(count));
    std::memcpy(out.data(), bytes.constData(), size_t(count) * 8);
    int hits = 0;
    for (qsizetype k = 0; k + 312 < count; ++k) {
        const quint64 a = untemper(out[size_t(k)]);
        const quint64 b = untemper(out[size_t(k + 1)]);
        const quint64 mid = untemper(out[size_t(k + 156)]);
        const quint64 joined = (a & 0xFFFFFFFF80000000ULL) | (b & 0x7FFFFFFFULL);
        const quint64 next = mid ^ (joined >> 1) ^ ((joined & 1U) != 0 ? 0xB5026F5AA96619E9ULL : 0);
        if (temper(next) == out[size_t(k + 312)])
            ++hits;
    }
    return hits;
}

} // namespace

TEST(ShredService, OverwritesTheOldBlocksBeforeUnlinking)
{
    QTemporaryDir dir;
    const QByteArray secret(3 * 1048576 + 17, 'S');
    const QString path = test_files::write_bytes(dir.filePath(QStringLiteral("secret.bin")), secret);
    // A descriptor kept open still reads the blocks the name pointed at.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ShredService service;
    // After each pass, read what the blocks hold now.
    QList<QByteArray> after_pass;
    QObject::connect(&service, &ShredService::file_progress,
                     [&](const QString&, int) { after_pass.append(read_fd(fd, secret.size())); });
    const auto results = service.shred_files({path}, 1, true, true, true);
    ASSERT_EQ(results.size(), 1);
    ASSERT_EQ(after_pass.size(), 2);
    // Random bytes: about 1 in 256 is an 'S', never the whole secret.
    EXPECT_LT(after_pass[0].count('S'), secret.size() / 100);
    EXPECT_EQ(after_pass[1].count('\0'), secret.size());

    EXPECT_TRUE(results[0].ok) << results[0].error.toStdString();
    EXPECT_TRUE(results[0].verified);
    EXPECT_EQ(results[0].passes, 1);
    EXPECT_FALSE(QFileInfo::exists(path));
    // Truncated to zero before the unlink: nothing of the secret is left.
    struct stat st
    {
    };
    ::fstat(fd, &st);
    EXPECT_EQ(st.st_size, 0);
    ::close(fd);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

// The random pass comes from the kernel's secure generator: no 4 KiB block of
// it repeats anywhere in the file, and no word of it can be foretold from the
// words before it (a seeded Mersenne Twister foretells every one).
TEST(ShredService, TheRandomPassIsUnpredictableOverTheWholeFile)
{
    QTemporaryDir dir;
    const qint64 size = 3 * 1048576 + 4096;
    const QString path = test_files::write_bytes(dir.filePath(QStringLiteral("secret.bin")), QByteArray(size, 'S'));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ShredService service;
    QByteArray written;
    QObject::connect(&service, &ShredService::file_progress, [&](const QString&, int) { written = read_fd(fd, size); });
    const auto results = service.shred_files({path}, 1, false, true);
    ::close(fd);
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].ok) << results[0].error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());

    ASSERT_EQ(written.size(), size);
    std::set<QByteArray> blocks;
    for (qsizetype at = 0; at < written.size(); at += 4096)
        blocks.insert(written.mid(at, 4096));
    EXPECT_EQ(qsizetype(blocks.size()), size / 4096) << "a block of the pass repeats";
    EXPECT_EQ(twister_predicted_words(written), 0);
}

TEST(ShredService, ZeroPassIsWhatTheBlocksHoldJustBeforeTheCut)
{
    QTemporaryDir dir;
    const QString path = test_files::write_bytes(dir.filePath(QStringLiteral("a.bin")), QByteArray(5000, 'S'));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ShredService service;
    QByteArray before_cut;
    QObject::connect(&service, &ShredService::file_progress, [&](const QString&, int percent) {
        if (percent == 100)
            before_cut = read_fd(fd, 5000);
    });
    const auto results = service.shred_files({path}, 2, true, true);
    ASSERT_TRUE(results[0].ok) << results[0].error.toStdString();
    EXPECT_EQ(results[0].error, QString());
    EXPECT_EQ(before_cut, QByteArray(5000, '\0'));
    EXPECT_FALSE(QFileInfo::exists(path));
    ::close(fd);
}

// Whatever else shares the file's blocks or takes its name meanwhile keeps
// every byte: the shredder refuses, or stops, and says so.
TEST(ShredService, NeverChangesAByteOfAFileTheUserDidNotConfirm)
{
    enum class Trap { HardLinkOutside, SwappedBeforeOpening, SwappedDuringTheShred };
    const struct
    {
        const char* name;
        Trap trap;
        const char* error; // how the refusal begins
    } cases[] = {
        {"a hard link to a file outside", Trap::HardLinkOutside, "refused: 2 hard links"},
        {"a name swapped before the file is opened", Trap::SwappedBeforeOpening, "refused: changed"},
        {"a name swapped between two passes", Trap::SwappedDuringTheShred, "stopped: changed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QTemporaryDir outside;
        QDir().mkpath(dir.filePath(QStringLiteral("Exhibits")));
        const QString path = test_files::write_bytes(dir.filePath(QStringLiteral("Exhibits/exhibit.pdf")),
                                                     QByteArray(3000, 'E'));
        const QString keep = outside.filePath(QStringLiteral("precious.pdf"));
        const QByteArray precious(4000, 'P');
        ShredService service;
        if (c.trap == Trap::HardLinkOutside) {
            QFile::remove(path);
            test_files::write_bytes(keep, precious);
            ASSERT_EQ(::link(QFile::encodeName(keep).constData(), QFile::encodeName(path).constData()), 0);
        }
        // Another file takes the name: the confirmed one moves away first.
        bool swapped = false;
        auto swap = [&] {
            if (swapped)
                return;
            swapped = true;
            ASSERT_TRUE(QFile::rename(path, outside.filePath(QStringLiteral("moved.pdf"))));
            test_files::write_bytes(path, precious);
        };
        if (c.trap == Trap::SwappedBeforeOpening)
            QObject::connect(&service, &ShredService::file_started, [&](const QString&) { swap(); });
        if (c.trap == Trap::SwappedDuringTheShred)
            QObject::connect(&service, &ShredService::file_progress, [&](const QString&, int) { swap(); });

        const QStringList confirmed{path};
        const auto results = service.shred_files(confirmed, 2, true, true);
        ASSERT_EQ(results.size(), 1);
        EXPECT_FALSE(results[0].ok);
        EXPECT_TRUE(results[0].error.startsWith(QLatin1String(c.error))) << results[0].error.toStdString();
        // The outside file, or the one that took the name, is there whole.
        EXPECT_EQ(test_files::read_all(path), precious);
        if (c.trap == Trap::HardLinkOutside) {
            EXPECT_EQ(test_files::read_all(keep), precious);
        }
        EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Exhibits"))).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("exhibit.pdf")});
    }
}

TEST(ShredService, ProgressPerPass)
{
    struct Case
    {
        int passes;
        bool zero;
        QList<int> expected;
    };
    for (const Case& c : {Case{1, true, {50, 100}}, Case{3, true, {25, 50, 75, 100}}, Case{1, false, {100}}}) {
        QTemporaryDir dir;
        const QString path = test_files::write_bytes(dir.filePath(QStringLiteral("f")), "abc");
        ShredService service;
        QList<int> seen;
        QObject::connect(&service, &ShredService::file_progress, [&](const QString&, int p) { seen.append(p); });
        service.shred_files({path}, c.passes, c.zero, true);
        EXPECT_EQ(seen, c.expected) << c.passes << c.zero;
    }
}

TEST(ShredService, RefusesLinksFoldersAndSpecialFilesAndMendsReadOnly)
{
    QTemporaryDir dir;
    const QString target = test_files::write_bytes(dir.filePath(QStringLiteral("target.txt")), "keep me");
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    QFile::link(target, link);
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString ro = test_files::write_bytes(dir.filePath(QStringLiteral("ro.txt")), "read only");
    QFile::setPermissions(ro, QFileDevice::ReadOwner);

    ShredService service;
    const auto results = service.shred_files({link, dir.path(), fifo, QStringLiteral("/dev/null"), ro}, 1, true, true);
    EXPECT_EQ(results[0].error, QStringLiteral("skipped: symlink"));
    EXPECT_EQ(results[1].error, QStringLiteral("not a file"));
    EXPECT_EQ(results[2].error, QStringLiteral("not a file"));
    EXPECT_EQ(results[3].error, QStringLiteral("not a file"));
    EXPECT_TRUE(results[4].ok) << results[4].error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ro));
    QFile t(target);
    t.open(QIODevice::ReadOnly);
    EXPECT_EQ(t.readAll(), QByteArray("keep me"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(fifo));
}

TEST(ShredService, CancelLetsTheBegunFileFinishOnTheWorker)
{
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 4; ++i)
        paths.append(test_files::write_bytes(dir.filePath(QStringLiteral("f%1").arg(i)), QByteArray(1024, 'x')));
    ShredService service;
    QStringList started;
    QList<ShredResult> done;
    bool finished = false;
    // Cancelled from the worker's own first start (direct), so the cut is exact.
    QObject::connect(
        &service, &ShredService::file_started, &service,
        [&](const QString& p) {
            started.append(p);
            service.cancel();
        },
        Qt::DirectConnection);
    QObject::connect(&service, &ShredService::all_finished, [&](const QList<ShredResult>& r) {
        done = r;
        finished = true;
    });
    service.shred_files(paths, 1, true, false);
    // A second batch while one runs is refused, not started over the first.
    EXPECT_TRUE(service.shred_files(paths, 1, true, false).isEmpty());
    WAIT_TRUE(finished);
    ASSERT_EQ(done.size(), 4);
    EXPECT_EQ(started, QStringList{paths[0]});
    EXPECT_TRUE(done[0].ok);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(done[i].error, QStringLiteral("cancelled"));
        EXPECT_TRUE(QFileInfo::exists(paths[i]));
    }
}

TEST(SecureTempPath, OwnerOnlyExclusiveUnpredictable)
{
    QTemporaryDir dir;
    const QString a = secure_temp_path(QStringLiteral(".tmp"), QStringLiteral("qh_"), dir.path());
    const QString b = secure_temp_path(QStringLiteral(".tmp"), QStringLiteral("qh_"), dir.path());
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    for (const QString& p : {a, b}) {
        struct stat st
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(p).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_size, 0);
        EXPECT_TRUE(QFileInfo(p).fileName().startsWith(QStringLiteral("qh_")));
        EXPECT_TRUE(p.endsWith(QStringLiteral(".tmp")));
    }
    // 24 random hex digits between prefix and suffix.
    EXPECT_EQ(QFileInfo(a).fileName().size(), 3 + 24 + 4);
}

TEST(TrashLocations, RootsPerPlatform)
{
    EXPECT_EQ(trash_locations::trash_roots(QStringLiteral("win32"), {},
                                           {QStringLiteral("C:\\"), QStringLiteral("D:\\")}),
              (QStringList{QStringLiteral("C:\\$Recycle.Bin"), QStringLiteral("D:\\$Recycle.Bin")}));
    EXPECT_EQ(trash_locations::trash_roots(QStringLiteral("darwin"), QStringLiteral("/Users/x"),
                                           {QStringLiteral("/Volumes/Ext")}),
              (QStringList{QStringLiteral("/Users/x/.Trash"), QStringLiteral("/Volumes/Ext/.Trashes")}));
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_HOME");
    const QString uid = QString::number(::getuid());
    EXPECT_EQ(trash_locations::trash_roots(QStringLiteral("linux"), QStringLiteral("/home/x"),
                                           {QStringLiteral("/media/usb")}),
              (QStringList{QStringLiteral("/home/x/.local/share/Trash"), QStringLiteral("/media/usb/.Trash-") + uid,
                           QStringLiteral("/media/usb/.Trash/") + uid}));
    qputenv("XDG_DATA_HOME", "/data");
    EXPECT_EQ(trash_locations::trash_roots(QStringLiteral("linux"), QStringLiteral("/home/x")).first(),
              QStringLiteral("/data/Trash"));
    qputenv("XDG_DATA_HOME", saved);
}

TEST(RecycleBin, SecureEmptyShredsFilesAndInfoRecordsLeavingLinkTargets)
{
    QTemporaryDir home;
    QTemporaryDir outside;
    const QString kept = test_files::write_bytes(outside.filePath(QStringLiteral("outside.txt")), "outside");
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    const QString trash = home.filePath(QStringLiteral("Trash"));
    QDir().mkpath(trash + QStringLiteral("/files/folder"));
    QDir().mkpath(trash + QStringLiteral("/info"));
    test_files::write_bytes(trash + QStringLiteral("/files/a.txt"), "aaaa");
    test_files::write_bytes(trash + QStringLiteral("/files/folder/b.txt"), "bb");
    test_files::write_bytes(trash + QStringLiteral("/info/a.txt.trashinfo"), "[Trash Info]\nPath=/x/a.txt\n");
    QFile::link(kept, trash + QStringLiteral("/files/link"));

    RecycleBinService bin;
    const auto items = bin.list_items();
    EXPECT_EQ(items.count, 4);
    EXPECT_EQ(items.bytes, 4 + 2 + QByteArray("[Trash Info]\nPath=/x/a.txt\n").size());
    QSignalSpy done(&bin, &RecycleBinService::finished);
    bin.secure_empty();
    WAIT_EQ(done.count(), 1);
    EXPECT_EQ(done.at(0).at(0).toStringList().size(), 4);
    qputenv("XDG_DATA_HOME", saved);

    EXPECT_FALSE(QFileInfo::exists(trash + QStringLiteral("/files/a.txt")));
    EXPECT_FALSE(QFileInfo::exists(trash + QStringLiteral("/files/folder/b.txt")));
    EXPECT_FALSE(QFileInfo::exists(trash + QStringLiteral("/info/a.txt.trashinfo")));
    EXPECT_TRUE(QFileInfo(trash + QStringLiteral("/files/folder")).isDir());
    // The link is refused as a link; what it points at is untouched.
    EXPECT_TRUE(QFileInfo(trash + QStringLiteral("/files/link")).isSymLink());
    QFile f(kept);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), QByteArray("outside"));
}

TEST(RecycleBin, EmptyTrashStillStartsAndFinishes)
{
    QTemporaryDir home;
    RecycleBinService bin;
    QSignalSpy started(&bin, &RecycleBinService::started);
    QSignalSpy finished(&bin, &RecycleBinService::finished);
    bin.secure_empty(QStringList{home.filePath(QStringLiteral("none"))}, true);
    EXPECT_EQ(started.count(), 1);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toStringList().isEmpty());
}
