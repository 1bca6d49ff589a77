#include "core/storage/part_file.h"
#include "core/storage/storage_error.h"
#include "core/storage/unique_dest_path.h"
#include "file_size_limit.h"
#include "storage_fixture.h"
#include "test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr qint64 BIG = 400LL << 20;
constexpr const char* CHILD_ENV = "QH_TEST_COPY_CHILD";

bool allocate(const QString& path, qint64 size)
{
    QProcess p;
    p.start("fallocate", {"-l", QString::number(size), path});
    if (p.waitForFinished(30000) && p.exitCode() == 0)
        return true;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(1 << 20, 'x');
    for (qint64 n = 0; n < size; n += block.size())
        f.write(block);
    return f.size() == size;
}

QStringList names_in(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

} // namespace

// The child side of the kill test: copies one file into a folder and exits.
TEST(ExhibitCopyChild, CopiesWhenAsked)
{
    const QStringList args = qEnvironmentVariable(CHILD_ENV).split('\n');
    if (args.size() != 2)
        GTEST_SKIP() << "runs only as the kill test's child";
    copy_file_exclusive(args.at(0), args.at(1));
}

// An exhibit copy killed midway leaves no file under the exhibit's name, only
// a hidden part that the next open removes.
TEST(ExhibitCopyCrash, KillingTheCopierNeverLeavesATruncatedExhibit)
{
    StorageFixture f;
    const QString project = f.db().create_case_project("Crash", f.dir());
    f.db().close_project();
    const QString exhibits = QDir(QFileInfo(project).absolutePath()).filePath("Exhibits");
    QDir().mkpath(exhibits);
    const QString source = f.path("medical records.pdf");
    ASSERT_TRUE(allocate(source, BIG));

    bool caught_midway = false;
    for (int attempt = 0; attempt < 6 && !caught_midway; ++attempt) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(CHILD_ENV, exhibits + '\n' + source);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ExhibitCopyChild.*"});
        ASSERT_TRUE(child.waitForStarted(30000));
        // Kill as soon as the copy has begun (its part takes its room first).
        const auto started = [&] {
            for (const QString& name : names_in(exhibits))
                if (QFileInfo(QDir(exhibits).filePath(name)).size() > 0)
                    return true;
            return false;
        };
        if (QTest::qWaitFor([&] { return started() || child.state() != QProcess::Running; }, 60000) && started())
            child.kill();
        child.waitForFinished(30000);
        for (const QString& name : names_in(exhibits)) {
            if (part_file::is_part_name(name))
                caught_midway = true;
            else
                EXPECT_EQ(QFileInfo(QDir(exhibits).filePath(name)).size(), BIG) << "truncated: " << name.toStdString();
        }
        if (!caught_midway)
            for (const QString& name : names_in(exhibits))
                QFile::remove(QDir(exhibits).filePath(name));
    }
    ASSERT_TRUE(caught_midway) << "the copy always finished before the kill";

    f.db().open_project(project);
    EXPECT_EQ(names_in(exhibits), QStringList()) << "the dead copier's part is removed at open";
    const QString copied = copy_file_exclusive(exhibits, source);
    EXPECT_EQ(QFileInfo(copied).fileName(), "medical records.pdf");
    EXPECT_EQ(QFileInfo(copied).size(), BIG);
}

// A copy holds exactly the bytes its source gave, whatever size the source
// claimed: room is reserved by the claimed size (a source that gives less
// leaves no tail of that room behind), a kernel file whose size reads 0 is
// still copied whole, and where the file system can neither clone nor copy in
// the kernel the bytes are read and written.
TEST(PartFiles, ACopyHoldsExactlyTheBytesItsSourceGave)
{
    QTemporaryDir dir;
    QByteArray odd(9 * 1024 * 1024 + 123, Qt::Uninitialized); // across a copy chunk, not block-aligned
    for (qsizetype i = 0; i < odd.size(); ++i)
        odd[i] = char(i * 7 + i / 4096);
    EXPECT_FALSE(test_files::write_file(dir.filePath("odd.pdf"), odd).isEmpty());
    EXPECT_FALSE(test_files::write_file(dir.filePath("empty.pdf"), {}).isEmpty());
    struct Case
    {
        const char* name;
        QString source;
    };
    const Case cases[] = {
        {"a file of an odd size, several chunks long", dir.filePath("odd.pdf")},
        {"an empty file", dir.filePath("empty.pdf")},
        {"a kernel file shorter than its size says", QStringLiteral("/sys/devices/system/cpu/online")},
        {"a kernel file whose size reads 0", QStringLiteral("/proc/version")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile expected_source(c.source);
        if (!expected_source.open(QIODevice::ReadOnly))
            continue; // a kernel file this system lacks
        const QByteArray expected = expected_source.readAll();
        QFile in(c.source);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        QFile out;
        const QString part = part_file::create(dir.filePath(QStringLiteral("copy.pdf")), out);
        part_file::copy_bytes(in, out);
        out.close();
        EXPECT_EQ(QFileInfo(part).size(), expected.size());
        QFile copied(part);
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
        EXPECT_TRUE(copied.readAll() == expected);
        QFile::remove(part);
    }
}

// Writers that sweep the folder they write in, as the snapshot and intake
// workers do, never take each other's part between its creation and its lock.
TEST(PartFiles, WritersSweepingOneFolderAllLandTheirFiles)
{
    QTemporaryDir dir;
    constexpr int WRITERS = 6;
    constexpr int FILES_EACH = 150;
    std::atomic<int> lost{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < WRITERS; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < FILES_EACH; ++i) {
                part_file::remove_stale(dir.path());
                try {
                    part_file::PartWriter part(dir.filePath(QStringLiteral("w%1_%2.png").arg(w).arg(i)));
                    part.file().write("picture");
                    if (!part.commit())
                        ++lost;
                } catch (const StorageError&) {
                    ++lost;
                }
            }
        });
    for (std::thread& t : writers)
        t.join();
    EXPECT_EQ(lost.load(), 0);
    EXPECT_EQ(names_in(dir.path()).size(), WRITERS * FILES_EACH);
}

// Only parts of this program whose writer is gone are removed.
TEST(PartFiles, SweepKeepsLiveCopiesAndOtherFiles)
{
    QTemporaryDir dir;
    const QString live_dest = dir.filePath("live.pdf");
    QFile live;
    const QString live_part = part_file::create(live_dest, live);
    live.write("half");
    {
        QFile dead;
        part_file::create(dir.filePath("dead.pdf"), dead);
    } // closed, as a killed writer's would be
    EXPECT_FALSE(test_files::write_file(dir.filePath(".notes.part"), "someone else's").isEmpty());
    EXPECT_FALSE(test_files::write_file(dir.filePath("exhibit.pdf.0123abcd.part"), "not hidden").isEmpty());
    ASSERT_EQ(names_in(dir.path()).size(), 4);

    EXPECT_EQ(part_file::remove_stale(dir.path()), 1);
    EXPECT_EQ(names_in(dir.path()),
              QStringList({".live.pdf." + live_part.section('.', -2, -2) + ".part", ".notes.part",
                           "exhibit.pdf.0123abcd.part"}));
    live.close();
    EXPECT_TRUE(part_file::rename_no_replace(live_part, live_dest));
    EXPECT_FALSE(test_files::write_file(dir.filePath("other")).isEmpty());
    EXPECT_FALSE(part_file::rename_no_replace(dir.filePath("other"), live_dest)) << "never replaces";
}

// A folder filled under a part name takes its name whole, never over one
// that appeared meanwhile; dropped unfinished it goes. The sweep takes only
// the part folders whose writer is gone, with all in them, and leaves a live
// one, other hidden folders and a link of the part shape alone.
TEST(PartFolders, AFolderTakesItsNameWholeAndOnlyDeadOnesAreSwept)
{
    QTemporaryDir dir;
    {
        part_file::PartFolder copy(dir.filePath("Case Copy"));
        EXPECT_FALSE(test_files::write_file(copy.path() + "/Exhibits/a.pdf", "whole").isEmpty());
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("Case Copy"))) << "no name before the folder is whole";
        ASSERT_TRUE(copy.commit());
    }
    EXPECT_EQ(test_files::read_all(dir.filePath("Case Copy/Exhibits/a.pdf")), "whole");
    {
        part_file::PartFolder late(dir.filePath("Case Copy"));
        EXPECT_FALSE(late.commit()) << "never replaces";
    }
    {
        part_file::PartFolder dropped(dir.filePath("Dropped"));
        EXPECT_FALSE(test_files::write_file(dropped.path() + "/x", "x").isEmpty());
    }

    const auto hidden = [&] {
        QStringList out;
        for (const QString& name : QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            if (name.startsWith('.'))
                out << name;
        out.sort();
        return out;
    };
    EXPECT_EQ(hidden(), QStringList()) << "a copy that failed or was dropped leaves nothing";

    part_file::PartFolder live(dir.filePath("Live"));
    const QString dead = dir.filePath(".Dead.0badc0de.part");
    EXPECT_FALSE(test_files::write_file(dead + "/Exhibits/half.pdf", "half").isEmpty());
    QDir().mkpath(dir.filePath(".settings"));
    const QString elsewhere = dir.filePath("elsewhere");
    EXPECT_FALSE(test_files::write_file(elsewhere + "/keep.txt", "keep").isEmpty());
    ASSERT_TRUE(QFile::link(elsewhere, dir.filePath(".Linked.0badc0de.part")));

    EXPECT_EQ(part_file::remove_stale_folders(dir.path()), 1);
    EXPECT_EQ(hidden(), (QStringList{".Linked.0badc0de.part", QFileInfo(live.path()).fileName(), ".settings"}));
    EXPECT_EQ(test_files::read_all(elsewhere + "/keep.txt"), "keep");
}

// More complete parts than are held open at once, synced in batches: each
// outcome stays with its own part, in the order they were held, a name that
// cannot be given fails only its own file (and removes its part), and no part
// is left behind.
TEST(PartFiles, ADurableSetNamesEachPartInOrderAndFailsOnlyItsOwn)
{
    QTemporaryDir dir;
    const int count = part_file::DurableSet::WINDOW + 44;
    const int refused = 7;
    const int taken = part_file::DurableSet::WINDOW + 3; // lands in the second batch
    QStringList parts;
    QList<part_file::DurableSet::Outcome> outcomes;
    {
        part_file::DurableSet durable;
        for (int i = 0; i < count; ++i) {
            const QString dest = dir.filePath(QStringLiteral("page%1.pdf").arg(i));
            QFile out;
            const QString part = part_file::create(dest, out);
            out.write(QByteArray::number(i));
            parts << part;
            durable.hold(out, part, [=](const QString& synced) -> part_file::DurableSet::Landing {
                if (i == refused)
                    throw StorageError(QStringLiteral("io"), QStringLiteral("No space left on device"));
                if (i == taken) {
                    QFile::remove(synced);
                    return {dest, true};
                }
                if (!part_file::rename_no_replace(synced, dest))
                    throw StorageError(QStringLiteral("io"), QStringLiteral("File exists"));
                return {dest, false};
            });
            out.close();
        }
        outcomes = durable.finish();
    }
    ASSERT_EQ(outcomes.size(), count);
    for (int i = 0; i < count; ++i) {
        const auto& outcome = outcomes.at(i);
        const QString dest = dir.filePath(QStringLiteral("page%1.pdf").arg(i));
        EXPECT_EQ(outcome.part, parts.at(i)) << i;
        EXPECT_FALSE(QFileInfo::exists(parts.at(i))) << i;
        if (i == refused) {
            EXPECT_EQ(outcome.failure, "No space left on device");
            EXPECT_FALSE(QFileInfo::exists(dest));
            continue;
        }
        EXPECT_TRUE(outcome.failure.isEmpty()) << i << ": " << outcome.failure.toStdString();
        EXPECT_EQ(outcome.landing.path, dest) << i;
        EXPECT_EQ(outcome.landing.already_there, i == taken) << i;
        if (i == taken)
            continue;
        QFile landed(dest);
        ASSERT_TRUE(landed.open(QIODevice::ReadOnly)) << i;
        EXPECT_EQ(landed.readAll(), QByteArray::number(i));
    }
    EXPECT_EQ(names_in(dir.path()).size(), count - 2);
}

// A copy that cannot fit fails before its first byte: the room for the whole
// source is asked for first, and its refusal (here a file size limit, on a
// full disk "No space left on device") ends the copy with the system's text.
// Through the exhibit door the hidden part goes too, no file takes the name
// and the source is left as it was.
TEST(PartFiles, ACopyThatCannotFitFailsBeforeItsFirstByte)
{
    constexpr qint64 LIMIT = 64 * 1024;
    QTemporaryDir dir;
    if (!FileSizeLimit::can_reserve_in(dir.path()))
        GTEST_SKIP() << "this file system cannot reserve room ahead of the bytes";
    QByteArray bytes(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 13 + i / 511);
    const QString source = test_files::write_file(dir.filePath("desk/records.pdf"), bytes);
    ASSERT_FALSE(source.isEmpty());
    const QString exhibits = dir.filePath("Exhibits");
    ASSERT_TRUE(QDir().mkpath(exhibits));
    const QString too_large = QString::fromStdString(std::generic_category().message(EFBIG));
    {
        const FileSizeLimit limit(LIMIT);
        ASSERT_TRUE(limit.is_set());

        QFile in(source);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        QFile out;
        const QString part = part_file::create(QDir(exhibits).filePath("records.pdf"), out);
        try {
            part_file::copy_bytes(in, out);
            ADD_FAILURE() << "a copy past the limit reported success";
        } catch (const StorageError& e) {
            EXPECT_EQ(e.message(), too_large);
        }
        out.close();
        EXPECT_EQ(QFileInfo(part).size(), 0) << "bytes were copied after the room was refused";
        QFile::remove(part);

        const QString dest = QDir(exhibits).filePath("records.pdf");
        try {
            const QString landed = copy_file_exclusive(exhibits, source);
            ADD_FAILURE() << "copied to " << landed.toStdString();
        } catch (const StorageError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Could not copy to %1: %2").arg(dest, too_large));
        }
    }
    EXPECT_EQ(names_in(exhibits), QStringList()) << "no part and no file under the exhibit's name";
    EXPECT_EQ(QFileInfo(source).size(), bytes.size());
    EXPECT_TRUE(test_files::read_all(source) == bytes);
}
