// An export killed without warning at random points of its work: every name
// in the export folder holds a whole file or nothing, the marker says no more
// than what is there, and the next export of the case completes.
#include "core/case/case_export/export_run.h"

#include "core/storage/part_file.h"
#include "killed_child.h"
#include "syscall_trace.h"
#include "test_files.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using namespace case_export;

namespace {

constexpr const char* CHILD_ENV = "QH_TEST_EXPORT_CHILD";

// A case of a few large files (one batch, the kill lands mid-copy) or of many
// small ones (several batches, one named while the next is copied).
struct Shape
{
    const char* name;
    int files;
    qint64 file_bytes;
};
constexpr Shape SHAPES[] = {{"few large", 6, 12LL << 20}, {"many small", 150, 96LL << 10}};

// Files of random bytes under Exhibits; the export-relative name of each and
// the digest of its bytes.
QMap<QString, QByteArray> make_case(const QString& case_dir, const Shape& shape)
{
    QMap<QString, QByteArray> digests;
    for (int i = 1; i <= shape.files; ++i) {
        QByteArray bytes(shape.file_bytes, Qt::Uninitialized);
        QRandomGenerator(quint32(i)).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        const QString name = QStringLiteral("record %1.pdf").arg(i, 3, 10, QLatin1Char('0'));
        if (test_files::write_file(case_dir + QStringLiteral("/Exhibits/") + name, bytes).isEmpty())
            return {};
        digests.insert(QStringLiteral("Exhibits/") + name, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    }
    return digests;
}

CaseSnapshot snapshot_of(const QString& case_dir)
{
    CaseSnapshot snapshot;
    snapshot.case_dir = case_dir;
    snapshot.case_name = QStringLiteral("Marsh");
    const QDir exhibits(case_dir + QStringLiteral("/Exhibits"));
    for (const QString& name : exhibits.entryList(QDir::Files, QDir::Name))
        snapshot.documents.append({exhibits.filePath(name), ExportClass::EXHIBITS, {}, false});
    return snapshot;
}

ExportPlan plan_into(const QString& case_dir, const QString& destination)
{
    ExportOptions options;
    options.destination_root = destination;
    return plan_export(snapshot_of(case_dir), options);
}

QByteArray sha256_file(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result();
}

// The indented lines of the marker that follow `heading`.
QStringList lines_under(const QStringList& lines, const QString& heading)
{
    QStringList out;
    for (qsizetype at = lines.indexOf(heading) + 1; at > 0 && at < lines.size() && lines.at(at).startsWith("  "); ++at)
        out << lines.at(at).trimmed();
    return out;
}

} // namespace

// The child half: one export of the case, a line as each file begins.
TEST(KilledExportChild, ExportsWhenAsked)
{
    const QStringList orders = qEnvironmentVariable(CHILD_ENV).split('\n');
    if (orders.size() != 2)
        GTEST_SKIP() << "runs only as the kill test's child";
    const ExportResult result = run_export(plan_into(orders.at(0), orders.at(1)), [](int done, int, const QString&) {
        std::printf("copying %d\n", done);
        std::fflush(stdout);
    });
    std::printf("finished %d\n", result.ok() ? 1 : 0);
    std::fflush(stdout);
}

TEST(KilledExport, EveryNameHoldsAWholeFileAndTheMarkerSaysNoMoreThanIsThere)
{
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(shape.name);
        const int FILES = shape.files;
        QTemporaryDir dir;
        const QString case_dir = dir.filePath(QStringLiteral("Marsh"));
        const QMap<QString, QByteArray> digests = make_case(case_dir, shape); // export-relative name → digest
        ASSERT_EQ(digests.size(), FILES);
        const quint32 seed = QRandomGenerator::global()->generate();
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        QRandomGenerator random(seed);

        int caught_midway = 0;
        for (int kill = 0; kill < 12; ++kill) {
            const QString destination = dir.filePath(QStringLiteral("usb%1").arg(kill));
            QDir().mkpath(destination);
            // Anywhere from the first file to the manifest after the last.
            const int after = int(random.bounded(1, FILES + 1));
            const int pause_us = int(random.bounded(0, 60000));
            SCOPED_TRACE(testing::Message() << "killed " << pause_us << " us after file " << after);
            const killed_child::Run run = killed_child::run_and_kill(QStringLiteral("KilledExportChild.*"), CHILD_ENV,
                                                                     case_dir + QLatin1Char('\n') + destination,
                                                                     "copying ", after, pause_us);
            ASSERT_TRUE(run.started);
            caught_midway += run.killed ? 1 : 0;

            const QString root = destination + QStringLiteral("/Marsh");
            int whole = 0;
            QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString path = files.next();
                const QString name = QDir(root).relativeFilePath(path);
                if (QFileInfo(path).fileName().startsWith(QLatin1Char('.')))
                    continue; // a hidden part of an unfinished copy
                if (!digests.contains(name))
                    continue; // the manifest and the marker, read below
                EXPECT_EQ(sha256_file(path), digests.value(name)) << "not whole under its name: " << name.toStdString();
                ++whole;
            }
            const bool manifest = QFileInfo::exists(root + QStringLiteral("/MANIFEST.csv"));
            QFile marker(root + QStringLiteral("/EXPORT-INCOMPLETE.txt"));
            if (!marker.open(QIODevice::ReadOnly)) {
                // No marker: nothing began, or everything finished.
                if (QFileInfo::exists(root) && !QDir(root).isEmpty()) {
                    EXPECT_TRUE(manifest) << "a folder without a marker is a whole export";
                    EXPECT_EQ(whole, FILES);
                }
                continue;
            }
            const QString text = QString::fromUtf8(marker.readAll());
            const QStringList lines = text.split(QLatin1Char('\n'));
            if (text.contains(QStringLiteral("See MANIFEST.csv"))) {
                EXPECT_TRUE(manifest) << "the marker sends the reader to a manifest that is not there";
            }
            if (text.contains(QStringLiteral("No manifest was written"))) {
                EXPECT_FALSE(manifest);
            }
            int told = -1;
            for (const QString& line : lines)
                if (line.startsWith(QStringLiteral("Files exported: ")))
                    told = line.mid(16).trimmed().toInt();
            ASSERT_GE(told, 0) << text.toStdString();
            // The files being named when the marker was written may or may not
            // be there yet; nothing else may differ from the count.
            int in_flight_there = 0;
            for (const QString& name : lines_under(
                     lines, QStringLiteral("These files were being put in place; each is here whole or not at all:")))
                in_flight_there += QFileInfo::exists(root + QLatin1Char('/') + name) ? 1 : 0;
            EXPECT_EQ(whole, told + in_flight_there) << text.toStdString();
        }
        EXPECT_GT(caught_midway, 0) << "every export finished before its kill";

        // The next export of the case, into a folder a killed one left, is whole.
        const ExportResult again = run_export(plan_into(case_dir, dir.filePath(QStringLiteral("usb0"))));
        EXPECT_TRUE(again.ok());
        EXPECT_EQ(again.written.size(), FILES);
        for (const WrittenFile& file : again.written)
            EXPECT_EQ(sha256_file(again.root + QLatin1Char('/') + file.dest), digests.value(file.dest));
    }
}

// Exports killed mid-copy into one destination leave hidden parts in the
// folders they abandoned; the next export there sweeps them and keeps every
// whole file the killed ones had named.
TEST(KilledExport, TheNextExportSweepsThePartsKilledOnesAbandoned)
{
    const Shape& shape = SHAPES[0];
    QTemporaryDir dir;
    const QString case_dir = dir.filePath(QStringLiteral("Marsh"));
    ASSERT_EQ(make_case(case_dir, shape).size(), shape.files);
    const QString destination = dir.filePath(QStringLiteral("usb"));
    QDir().mkpath(destination);
    auto files_below = [&](bool parts) {
        QStringList out;
        QDirIterator files(destination, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (part_file::is_part_name(QFileInfo(path).fileName()) == parts)
                out << path;
        }
        return out;
    };
    for (int kill = 0; kill < 6 && files_below(true).size() < 2; ++kill) {
        const killed_child::Run run = killed_child::run_and_kill(QStringLiteral("KilledExportChild.*"), CHILD_ENV,
                                                                 case_dir + QLatin1Char('\n') + destination, "copying ",
                                                                 2, 20000);
        ASSERT_TRUE(run.started);
    }
    ASSERT_FALSE(files_below(true).isEmpty()) << "no killed export left a part";
    const QStringList whole = files_below(false);

    const ExportResult again = run_export(plan_into(case_dir, destination));
    EXPECT_TRUE(again.ok());
    EXPECT_TRUE(files_below(true).isEmpty()) << files_below(true).join(", ").toStdString();
    for (const QString& path : whole)
        EXPECT_TRUE(QFileInfo::exists(path)) << "a whole file went: " << path.toStdString();
}

// A power cut keeps only what was synced, so each name may appear only over
// bytes already on the disk, and the export may say it is done only once its
// folders hold the names: watched as the calls are made, for a run of
// several batches, each named while the next is being copied.
TEST(ExportDurability, EachNameFollowsTheSyncOfItsBytesAndEveryFolderIsSyncedBeforeTheEnd)
{
    if (syscall_trace::strace_program().isEmpty())
        GTEST_SKIP() << "needs strace to watch the system calls";
    QTemporaryDir dir;
    const QString case_dir = dir.filePath(QStringLiteral("Marsh"));
    const QMap<QString, QByteArray> digests = make_case(case_dir, SHAPES[1]);
    ASSERT_EQ(digests.size(), SHAPES[1].files);
    const QString destination = dir.filePath(QStringLiteral("usb"));
    QDir().mkpath(destination);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(CHILD_ENV), case_dir + QLatin1Char('\n') + destination);
    const syscall_trace::Trace trace = syscall_trace::run(QCoreApplication::applicationFilePath(),
                                                          {QStringLiteral("--gtest_filter=KilledExportChild.*")},
                                                          QStringLiteral("finished 1"), env);
    if (!trace.ran || (trace.exit_code != 0 && trace.error_text.contains("ptrace")))
        GTEST_SKIP() << "strace could not run here: " << trace.error_text.toStdString();
    ASSERT_EQ(trace.exit_code, 0) << trace.error_text.toStdString();
    ASSERT_TRUE(trace.stopped) << "the export never finished whole";

    const QString root = syscall_trace::real_path(destination + QStringLiteral("/Marsh"));
    QStringList names = digests.keys();
    names << QStringLiteral("MANIFEST.csv") << QStringLiteral("index.html");
    QSet<QString> folders;
    for (const QString& name : std::as_const(names)) {
        const QString dest = root + QLatin1Char('/') + name;
        const qsizetype moved = trace.move_onto(dest);
        ASSERT_GE(moved, 0) << "never named: " << name.toStdString();
        const QString part = trace.steps.at(moved).from;
        const qsizetype synced = trace.first(syscall_trace::Kind::DataSync, part);
        EXPECT_TRUE(synced >= 0 && synced < moved) << "named before its bytes were synced: " << name.toStdString();
        EXPECT_EQ(sha256_file(dest), digests.value(name, sha256_file(dest))) << name.toStdString();
        folders.insert(QFileInfo(dest).path());
    }
    for (const QString& folder : std::as_const(folders)) {
        const qsizetype last = trace.last_move_into(folder);
        EXPECT_GE(trace.first(syscall_trace::Kind::FolderSync, folder, last + 1), 0)
            << "names not synced into " << folder.toStdString() << " before the export ended";
    }
}
