/*
 * Checks the disk cache of derived files: how paths and names are formed, when an entry counts as
 * a hit, and what deletion may touch. The store tests share one path: a source file is written in
 * a temporary folder, segments_identity turns its current state into a string, put stores bytes
 * under that identity, and get must be given the same identity to return them. Several tests then
 * alter files behind the store's back and watch what get, check or clear_entries makes of it. Pins
 * and the session root are not tied to a test's folder, so the tests that use them also reset
 * them.
 */
#include "core/cache/cache_layout.h"
#include "core/cache/cache_store.h"
#include "core/cache/case_cache.h"
#include "core/cache/fingerprint.h"
#include "test_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace derived_cache;

namespace {

// A later modification time, as `touch` gives.
void touch(const QString& path, int seconds_later)
{
    // Opening the file for reading and writing leaves its bytes alone, so only the modification
    // time changes and the size stays the same. setFileTime needs the file to be open.
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QFileInfo(path).lastModified().addSecs(seconds_later), QFileDevice::FileModificationTime);
}

const QString VIDEO = QStringLiteral("video");

} // namespace

TEST(DerivedCacheLayout, ShardsAndTheEntryPairTest)
{
    // The shard is the first two characters in lower case, so "A1b2" gives "a1" and "4kraw" gives
    // "4k". An id that is too short, or that starts with something other than ASCII letters or
    // digits, falls into "00", so even an odd id gets a shard folder with a plain name.
    const struct
    {
        const char* id;
        const char* shard;
    } shards[] = {{"A1b2", "a1"}, {"x", "00"}, {"", "00"}, {"-abc", "00"}, {"\xc3\xa9t\xc3\xa9", "00"},
                  {"4kraw", "4k"}};
    for (const auto& c : shards)
        EXPECT_EQ(shard(QString::fromUtf8(c.id)), QString::fromLatin1(c.shard)) << c.id;

    // A folder counts as an entry only when its name maps back to the shard folder it sits in.
    // "ABc" fails under "AB" because its shard is the lower-case "ab". ".." is refused under "00"
    // too, although "00" is where ids without a usable start are put.
    EXPECT_TRUE(is_entry_dirname(QStringLiteral("ab"), QStringLiteral("abc-1")));
    EXPECT_FALSE(is_entry_dirname(QStringLiteral("ab"), QStringLiteral("WeddingRaw"))) << "its own shard is we";
    EXPECT_FALSE(is_entry_dirname(QStringLiteral("AB"), QStringLiteral("ABc")));
    EXPECT_FALSE(is_entry_dirname(QStringLiteral("00"), QStringLiteral("..")));

    // Artifact names must stay inside the entry folder, so separators, drive prefixes and dot
    // names are refused. The sidecar's own name is refused as well, or an artifact could overwrite
    // the record that validates it.
    for (const char* bad : {"", ".", "..", ".meta.json", "a/b", "a\\b", "C:evil", "/abs"})
        EXPECT_FALSE(usable_name(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(usable_name(QStringLiteral("waveform.json")));
    for (const char* bad : {"", ".", "..", "a/b", "D:x", "\\\\server"})
        EXPECT_FALSE(usable_entry_id(QString::fromLatin1(bad))) << bad;

    // A configured folder wins once its surrounding blanks are trimmed. One that is blank
    // throughout counts as not set, and the root falls back to Cache inside the case folder.
    EXPECT_EQ(cache_root(QStringLiteral("/cases/Smith"), QStringLiteral("  /mnt/cache  ")),
              QStringLiteral("/mnt/cache"));
    EXPECT_EQ(cache_root(QStringLiteral("/cases/Smith"), QStringLiteral("   ")), QStringLiteral("/cases/Smith/Cache"));
    // The shard is folded to lower case but the entry folder keeps the id's own spelling: "Ab12"
    // lands in ab/Ab12.
    EXPECT_EQ(entry_dir(QStringLiteral("/r"), VIDEO, QStringLiteral("Ab12")), QStringLiteral("/r/video/ab/Ab12"));
    // A kind the layout does not know throws instead of yielding a path, so a mistyped kind cannot
    // create a stray folder.
    EXPECT_THROW(entry_dir(QStringLiteral("/r"), QStringLiteral("audio"), QStringLiteral("x")), std::invalid_argument);
}

TEST(DerivedCacheStore, AnEntryIsValidUntilItsSourceChanges)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Cache"));
    const QString source = test_files::write_file(dir.filePath(QStringLiteral("clip.mp4")), "frames");
    // The identity describes the source as it is at this moment, so it has to be computed again
    // after each change to the file.
    const QString identity = segments_identity(QStringLiteral("s1"), {source});

    // The first write makes the root and its marker.
    ASSERT_TRUE(put(root, VIDEO, QStringLiteral("s1"), QStringLiteral("waveform.json"), "peaks", source, identity));
    EXPECT_TRUE(is_our_root(root));
    EXPECT_EQ(get(root, VIDEO, QStringLiteral("s1"), QStringLiteral("waveform.json"), source, identity),
              QByteArray("peaks"));
    // No temporary .part file may stay behind after a finished write. Hidden files are listed too,
    // so that one whose name starts with a dot would still be found.
    EXPECT_FALSE(QDir(entry_dir(root, VIDEO, QStringLiteral("s1")))
                     .entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden)
                     .size());

    // A touched source: the identity moves, the entry is stale and goes.
    touch(source, 5);
    const QString after = segments_identity(QStringLiteral("s1"), {source});
    EXPECT_NE(after, identity);
    // The miss also deletes: get finds that the sidecar no longer matches the source and removes
    // the whole entry folder, which the next line checks.
    EXPECT_FALSE(get(root, VIDEO, QStringLiteral("s1"), QStringLiteral("waveform.json"), source, after));
    EXPECT_FALSE(QFileInfo::exists(entry_dir(root, VIDEO, QStringLiteral("s1"))));

    // Names that could leave the entry miss, and writes are refused.
    for (const char* bad : {".meta.json", "a/b", "a\\b", "C:evil"}) {
        // The identity passed here matches the touched source, so the name alone can be the reason
        // for the refusal.
        EXPECT_FALSE(put(root, VIDEO, QStringLiteral("s1"), QString::fromLatin1(bad), "x", source, after)) << bad;
        EXPECT_FALSE(get(root, VIDEO, QStringLiteral("s1"), QString::fromLatin1(bad), source, after)) << bad;
    }
    EXPECT_FALSE(put(root, VIDEO, QStringLiteral(".."), QStringLiteral("w.json"), "x", source, after));
    EXPECT_FALSE(put(root, VIDEO, QStringLiteral("s1"), QStringLiteral("w.json"), "x",
                     dir.filePath(QStringLiteral("missing.mp4")), after))
        << "a source that cannot be stat'ed is not written";
}

TEST(DerivedCacheStore, SidecarsThatAreNotWellTypedReadAsStale)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Cache"));
    const QString source = test_files::write_file(dir.filePath(QStringLiteral("clip.mp4")), "frames");
    const QString identity = segments_identity(QStringLiteral("s2"), {source});
    const QString entry = entry_dir(root, VIDEO, QStringLiteral("s2"));
    // The sidecar is built by hand from the same fingerprint the store would compute. The
    // unaltered text must therefore be valid, or the stale results below would prove nothing.
    const auto st = fingerprint_for(source, identity);
    ASSERT_TRUE(st);
    const QByteArray good = QStringLiteral("{\"version\":1,\"size\":%1,\"mtime_ns\":%2,\"identity\":\"%3\","
                                           "\"files\":{\"waveform.json\":{\"size\":5,\"sha1\":\"%4\"}}}")
                                .arg(st->size)
                                .arg(st->mtime_ns)
                                .arg(identity, QString::fromLatin1(sum_of("peaks").sha1_hex))
                                .toUtf8();
    // The source "frames" has 6 bytes and the artifact "peaks" has 5, so replacing "size":5
    // reaches the artifact's sum alone. The "files a list" row also rewrites the closing braces,
    // which keeps the JSON well formed and leaves the type as the only thing wrong.
    const struct
    {
        const char* what;
        QByteArray meta;
        bool valid;
    } cases[] = {
        {"well typed", good, true},
        {"size as a string",
         QByteArray(good).replace("\"size\":", "\"size\":\"").replace(",\"mtime_ns\"", "\",\"mtime_ns\""), false},
        {"version 2", QByteArray(good).replace("\"version\":1", "\"version\":2"), false},
        {"truncated", good.left(20), false},
        {"not an object", "[1,2]", false},
        {"identity a number", QByteArray(good).replace(("\"" + identity + "\"").toUtf8(), "7"), false},
        {"files a list", QByteArray(good).replace("\"files\":{", "\"files\":[{").replace("}}}", "}}]}"), false},
        {"sum size a string", QByteArray(good).replace("\"size\":5", "\"size\":\"5\""), false},
        {"sum not hex", QByteArray(good).replace(sum_of("peaks").sha1_hex, QByteArray(40, 'z')), false},
        {"sum under a name that leaves the entry", QByteArray(good).replace("\"waveform.json\"", "\"../w\""), false},
    };
    for (const auto& c : cases) {
        // Both files are written again in each round, because get deletes the entry folder in the
        // rounds that are stale.
        test_files::write_file(QDir(entry).filePath(QStringLiteral("waveform.json")), "peaks");
        test_files::write_file(meta_path(entry), c.meta);
        // check has to run before get: once get has removed a stale entry there is no sidecar left
        // to judge.
        EXPECT_EQ(check(entry, source, identity) == Verdict::Valid, c.valid) << c.what;
        const auto hit = get(root, VIDEO, QStringLiteral("s2"), QStringLiteral("waveform.json"), source, identity);
        EXPECT_EQ(bool(hit), c.valid) << c.what;
        EXPECT_EQ(QFileInfo::exists(entry), c.valid) << c.what << ": a stale entry is deleted on the way past";
    }
}

TEST(DerivedCacheStore, ATornArtifactIsDroppedAndRebuiltNotRead)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Cache"));
    const QString source = test_files::write_file(dir.filePath(QStringLiteral("clip.mp4")), "frames");
    const QString id = QStringLiteral("s5");
    const QString identity = segments_identity(id, {source});
    const QString wave = QStringLiteral("waveform.json");
    const QString strip = QStringLiteral("filmstrip.json");
    // This text is 27 bytes long. The short case keeps 10 of them, so its length gives it away,
    // while the zero-filled case and the one with 1 turned into 9 keep all 27, and only the SHA-1
    // can tell them apart from the real thing.
    const QByteArray peaks = "{\"peaks\":[1,2,3,4,5,6,7,8]}";
    const QString artifact = QDir(entry_dir(root, VIDEO, id)).filePath(wave);
    // What a power cut can leave behind an unsynced rename, and a sidecar
    // written by a build that kept no sums.
    const struct
    {
        const char* what;
        QByteArray on_disk;
        bool drop_sums;
    } cases[] = {
        {"zero-filled, full length", QByteArray(peaks.size(), '\0'), false},
        {"cut short", peaks.left(10), false},
        {"empty", QByteArray(), false},
        {"same length, other bytes", QByteArray(peaks).replace('1', '9'), false},
        {"sidecar with no sums", peaks, true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(put(root, VIDEO, id, wave, peaks, source, identity)) << c.what;
        // A second artifact in the same entry shows whether the damage to one file costs only that
        // file or the whole entry.
        ASSERT_TRUE(put(root, VIDEO, id, strip, "strip", source, identity)) << c.what;
        // The bytes are replaced without going through put, so the sidecar still holds the sum of
        // the original ones.
        test_files::write_file(artifact, c.on_disk);
        if (c.drop_sums) {
            QFile meta(meta_path(entry_dir(root, VIDEO, id)));
            ASSERT_TRUE(meta.open(QIODevice::ReadOnly));
            const QByteArray json = meta.readAll();
            meta.close();
            ASSERT_TRUE(json.contains(",\"files\":"));
            // Everything from "files" onwards is cut and the object is closed again. What
            // read_meta needs must therefore stand before that key in the sidecar.
            test_files::write_file(meta.fileName(), json.left(json.indexOf(",\"files\":")) + "}");
            ASSERT_TRUE(read_meta(entry_dir(root, VIDEO, id))) << "an older sidecar still reads";
        }
        // The source has not changed, so the entry as a whole is still valid; the miss comes from
        // the artifact failing its own check.
        EXPECT_FALSE(get(root, VIDEO, id, wave, source, identity)) << c.what;
        EXPECT_FALSE(QFileInfo::exists(artifact)) << c.what << ": a torn artifact is deleted";
        // Without sums the strip cannot be verified either, so the row that drops them promises no
        // hit for it.
        if (!c.drop_sums) {
            EXPECT_EQ(get(root, VIDEO, id, strip, source, identity), QByteArray("strip"))
                << c.what << ": the sound artifact beside it stays a hit";
        }
        // The caller derives it again and the next read is a hit.
        ASSERT_TRUE(put(root, VIDEO, id, wave, peaks, source, identity)) << c.what;
        EXPECT_EQ(get(root, VIDEO, id, wave, source, identity), peaks) << c.what;
    }
}

// A read that lands between a rewrite's rename and its sidecar sees new bytes
// beside the old sum: it must neither trust them unchecked nor delete them.
TEST(DerivedCacheStore, ReadsDuringRewritesAreWholeHits)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Cache"));
    const QString source = test_files::write_file(dir.filePath(QStringLiteral("clip.mp4")), "frames");
    const QString id = QStringLiteral("s6");
    const QString identity = segments_identity(id, {source});
    const QString wave = QStringLiteral("waveform.json");
    // The two versions differ in length and in every byte, so a cut or mixed read can equal
    // neither of them.
    const QByteArray versions[] = {QByteArray(3000, 'a'), QByteArray(5000, 'b')};
    // The entry exists before the writer starts, so there is no moment at which a miss would be
    // legitimate.
    ASSERT_TRUE(put(root, VIDEO, id, wave, versions[0], source, identity));
    std::atomic_bool done{false};
    std::thread writer([&] {
        for (int i = 0; i < 300; ++i)
            put(root, VIDEO, id, wave, versions[i % 2], source, identity);
        done = true;
    });
    int misses = 0;
    int wrong = 0;
    int reads = 0;
    // The second condition forces at least one read even if the writer has finished before this
    // loop begins; otherwise the test could pass without having read anything.
    while (!done || reads == 0) {
        const std::optional<QByteArray> hit = get(root, VIDEO, id, wave, source, identity);
        ++reads;
        if (!hit)
            ++misses;
        else if (*hit != versions[0] && *hit != versions[1])
            ++wrong;
    }
    // The thread must be joined before it goes out of scope, since destroying a joinable
    // std::thread ends the program.
    writer.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(misses, 0) << "of " << reads << " reads";
}

TEST(DerivedCacheStore, AnOfflineSegmentIsUnverifiableAndKeepsTheEntry)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Cache"));
    const QString a = test_files::write_file(dir.filePath(QStringLiteral("a.mp4")), "aaaa");
    const QString b = test_files::write_file(dir.filePath(QStringLiteral("b.mp4")), "bbbb");
    const QString both = segments_identity(QStringLiteral("s3"), {a, b});
    ASSERT_TRUE(put(root, VIDEO, QStringLiteral("s3"), QStringLiteral("filmstrip.json"), "strip", a, both));
    // Renaming the file away plays the part of a drive that is not connected: the path is the same
    // but nothing can be read there.
    ASSERT_TRUE(QFile::rename(b, b + QStringLiteral(".away")));
    const QString offline = segments_identity(QStringLiteral("s3"), {a, b});
    // A segment that cannot be stat'ed appears as "?" instead of its size and time, which lets the
    // store tell "unknown" apart from "changed".
    EXPECT_TRUE(offline.endsWith(QStringLiteral("|b.mp4:?")));
    EXPECT_FALSE(get(root, VIDEO, QStringLiteral("s3"), QStringLiteral("filmstrip.json"), a, offline));
    EXPECT_TRUE(QFileInfo::exists(entry_dir(root, VIDEO, QStringLiteral("s3")))) << "kept while unverifiable";
    ASSERT_TRUE(QFile::rename(b + QStringLiteral(".away"), b));
    // Renaming back leaves size and modification time as they were, so the first identity holds
    // again and the kept entry is a hit.
    EXPECT_EQ(get(root, VIDEO, QStringLiteral("s3"), QStringLiteral("filmstrip.json"), a, both), QByteArray("strip"));
}

TEST(DerivedCacheStore, ClearingAndEvictionTouchOnlyEntriesUnderAMarkedRoot)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Cache"));
    const QString source = test_files::write_file(dir.filePath(QStringLiteral("clip.mp4")), "frames");
    const QString identity = segments_identity(QStringLiteral("ab1"), {source});
    ASSERT_TRUE(put(root, VIDEO, QStringLiteral("ab1"), QStringLiteral("w.json"), "x", source, identity));
    ASSERT_TRUE(put(root, VIDEO, QStringLiteral("cd2"), QStringLiteral("w.json"), "y", source, identity));
    // Both user folders sit exactly where entries sit, one of them beside the real entry ab1. What
    // tells them apart is the name: WeddingRaw belongs to shard "we", not to "4k" or "ab".
    test_files::write_file(root + QStringLiteral("/video/4k/WeddingRaw/take.mov"), "mine");
    test_files::write_file(root + QStringLiteral("/video/ab/WeddingRaw/take.mov"), "mine");

    // Everything pinned: nothing goes, however short the disk.
    pin(QStringLiteral("ab1"));
    pin(QStringLiteral("cd2"));
    // A demand of 2^62 bytes free is more than a disk can meet, so eviction never reaches its goal
    // and would take each entry it is allowed to take. With 0 there is nothing to free.
    EXPECT_EQ(evict_to_headroom(root, qint64(1) << 62), 0);
    EXPECT_EQ(evict_to_headroom(root, 0), 0);
    unpin_all();
    pin(QStringLiteral("ab1"));
    EXPECT_GT(evict_to_headroom(root, qint64(1) << 62), 0);
    EXPECT_FALSE(QFileInfo::exists(entry_dir(root, VIDEO, QStringLiteral("cd2"))));
    EXPECT_TRUE(QFileInfo::exists(entry_dir(root, VIDEO, QStringLiteral("ab1"))));
    // Pins are given by id without a root, so they are released here before the later steps and
    // tests.
    unpin_all();

    // One entry is left to clear: ab1, which the pin had spared, since cd2 went in the eviction
    // above.
    EXPECT_EQ(clear_entries(root), 1);
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/video/4k/WeddingRaw/take.mov")));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/video/ab/WeddingRaw/take.mov")));

    // A root that already held a user's file is written into, never swept.
    const QString foreign = dir.filePath(QStringLiteral("Shared"));
    // The user's file must be there before the first put, because that is when a root is either
    // marked or left unmarked.
    test_files::write_file(foreign + QStringLiteral("/notes.txt"), "mine");
    ASSERT_TRUE(put(foreign, VIDEO, QStringLiteral("ef3"), QStringLiteral("w.json"), "z", source, identity));
    EXPECT_FALSE(is_our_root(foreign));
    EXPECT_EQ(clear_entries(foreign), 0);
    EXPECT_EQ(evict_to_headroom(foreign, qint64(1) << 62), 0);
    EXPECT_TRUE(QFileInfo::exists(entry_dir(foreign, VIDEO, QStringLiteral("ef3"))));
}

TEST(DerivedCacheCase, TheSessionRootIsForgottenWhenTheCaseCloses)
{
    // Closing first puts the session root into a known state, whatever ran earlier in the same
    // process.
    on_case_closed();
    EXPECT_TRUE(session_root().isEmpty()) << "no case, no disk tier";
    EXPECT_EQ(effective_root(QString(), QString()), QString());
    EXPECT_EQ(effective_root(QStringLiteral("/cases/A"), QString()), QStringLiteral("/cases/A/Cache"));
    // The folder does not exist, so its disk cannot be measured directly; the result must still
    // not fall below the minimum.
    EXPECT_GE(default_keep_free_gb(QStringLiteral("/no/such/deep/folder")), MIN_KEEP_FREE_GB);
    EXPECT_FALSE(is_reachable(QString()));
    // A folder that has yet to be made counts as reachable when it would lie under one that
    // exists; otherwise a new case could never get its first cache.
    EXPECT_TRUE(is_reachable(QDir::tempPath() + QStringLiteral("/not-yet-made/")));
}

// The purge's list: the case's own entries under a marked root, without a
// link leading out, a hard-linked file or an id that could leave its folder;
// nothing at all under a root that carries no marker.
TEST(DerivedCacheCase, APurgeListsOnlyTheClosedCasesOwnEntryFiles)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Smith"));
    QDir().mkpath(folder);
    const QString project = folder + QStringLiteral("/Smith.qhproj");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(project).constData(), &db), SQLITE_OK);
    // src1 and src2 are ordinary ids. "../up" would lead out of the kind's folder and NULL has no
    // id at all; the listing has to pass over both and still return the rest.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE video_sources(source_id TEXT);"
                           "INSERT INTO video_sources VALUES ('src1'), ('src2'), ('../up'), (NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const QString root = folder + QStringLiteral("/Cache");
    EXPECT_TRUE(case_cache_files(project, nullptr).isEmpty()) << "no root yet";

    const QString mine = ensure_entry_dir(root, QStringLiteral("video"), QStringLiteral("src1"));
    const QString wave = test_files::write_file(mine + QStringLiteral("/waveform.json"), "{}");
    // This file lies one folder deeper, so the listing has to descend into an entry and not just
    // read its top level.
    const QString strip = test_files::write_file(mine + QStringLiteral("/strip/0001.jpg"), "jpg");
    const QString outside = test_files::write_file(dir.filePath(QStringLiteral("outside.txt")), "user");
    QFile::link(outside, mine + QStringLiteral("/link.json"));
    const QString shared = test_files::write_file(
        ensure_entry_dir(root, QStringLiteral("video"), QStringLiteral("src2")) + QStringLiteral("/waveform.json"),
        "{}");
    // The second name raises the file's link count to 2. src2 does belong to this case, so the
    // link count is the only thing that keeps its waveform off the list.
    ASSERT_EQ(::link(QFile::encodeName(shared).constData(), QFile::encodeName(dir.filePath("second")).constData()), 0);
    // zz9 has no row in video_sources, so its entry belongs to some other case that shares the
    // root.
    const QString other = test_files::write_file(
        ensure_entry_dir(root, QStringLiteral("video"), QStringLiteral("zz9")) + QStringLiteral("/waveform.json"),
        "{}");
    ASSERT_TRUE(is_our_root(root));

    QStringList listed = case_cache_files(project, nullptr);
    // The listing promises no order, so both sides are sorted before they are compared.
    listed.sort();
    QStringList wanted{strip, wave};
    wanted.sort();
    EXPECT_EQ(listed, wanted) << "another case's entry, the link out and the hard link stay out";
    EXPECT_FALSE(listed.contains(other));

    // Only the marker goes and the entries stay, so the empty list that follows is due to the
    // missing marker alone.
    QFile::remove(root + QLatin1Char('/') + QLatin1String(ROOT_MARKER));
    EXPECT_TRUE(case_cache_files(project, nullptr).isEmpty()) << "an unmarked root is not ours";
    EXPECT_TRUE(case_cache_files(dir.filePath(QStringLiteral("none/x.qhproj")), nullptr).isEmpty());
}
