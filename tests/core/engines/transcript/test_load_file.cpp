/*
 * Checks the way from a zipped load file to a playable position: reading the .svi entry into
 * segments and sync points, resolving segment names inside the video folder, and feeding the
 * timeline and line index. Input comes from fixture files, from archives built in memory, or from
 * XML passed straight to the parser, whichever isolates the rule at hand. Refusals are checked by
 * error code and often by message, so rewording a message can fail a test. Path rules are tested
 * in two stages, first on the text of the name alone and then with real links on disk.
 */
#include "core/engines/transcript/load_file_reader.h"
#include "core/engines/transcript/segment_path.h"
#include "core/engines/transcript/segment_timeline.h"
#include "core/engines/transcript/sync_index.h"

#include "fixture_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <gtest/gtest.h>

using namespace qh::transcript;

namespace {

// Builds an archive in memory, with entries in list order.
QByteArray zip_of(const QList<std::pair<QString, QByteArray>>& entries)
{
    QBuffer buffer;
    {
        // The inner scope ends the archive's life before the buffer is read. The ZIP directory is
        // written on close, so bytes taken earlier would not form a complete archive.
        QuaZip zip(&buffer);
        EXPECT_TRUE(zip.open(QuaZip::mdCreate));
        for (const auto& [name, body] : entries) {
            QuaZipFile file(&zip);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
            file.write(body);
            // An archive being written takes one entry at a time, so this one must be closed
            // before the next is opened.
            file.close();
        }
        zip.close();
    }
    return buffer.data();
}

// A well-formed sync document of exactly `size` bytes.
QByteArray svi_of_size(qint64 size)
{
    // The padding sits in an XML comment, so it adds bytes without adding elements, and a run of
    // 'x' can't form the "--" that comments forbid. The size must be at least the length of both
    // fixed parts, or the result is longer than requested. One valid video element lets the
    // document parse at the limit.
    const QByteArray open = "<svi><video id=\"1\" file=\"a.mpg\" startoffset=\"0\" endoffset=\"1\"/><!--";
    const QByteArray close = "--></svi>";
    return open + QByteArray(size - open.size() - close.size(), 'x') + close;
}

// Passes the name twice, once to find the file and once as the label that error messages quote. A
// missing fixture is recorded as a failure and then read as empty bytes.
LoadFile read_fixture(const char* name)
{
    return read_load_file(fixture_bytes(QString::fromLatin1(name)), QString::fromLatin1(name));
}

} // namespace

TEST(LoadFile, ReadsSegmentsAndSyncPoints)
{
    const LoadFile load = read_fixture("load_basic.sbf");
    // Ordinals sort the segments; the nested <video> is not a segment.
    ASSERT_EQ(load.segments.size(), 2);
    // Fields are ordinal, file name, start on the global clock and duration, with times in
    // milliseconds. The second file starts at 600012, 2 ms before the first one's nominal end, so
    // starts must come from the document and not from adding up durations.
    EXPECT_EQ(load.segments[0], (VideoSegment{1, "Morrow_01.mpg", 0, 600014}));
    EXPECT_EQ(load.segments[1], (VideoSegment{2, "Morrow_02.mpg", 600012, 600488}));
    // Lines at any depth, by time, equal times in document order; -1 skipped.
    EXPECT_EQ(load.sync_points, (QList<SyncPoint>{{1, 1, 5000}, {1, 2, 5000}, {1, 3, 9500}, {2, 1, 601250}}));
    // The second of two .svi entries is ignored.
    EXPECT_EQ(read_fixture("load_two_svi.sbf").segments[1].ordinal, 2);
    // A document type without entities is fine.
    EXPECT_EQ(read_fixture("load_doctype.sbf").segments.size(), 1);
}

TEST(LoadFile, RefusalsNameTheFileAndTheFault)
{
    // Each fixture carries one fault. Messages ending in "..." are compared as prefixes, which
    // leaves their tail free to vary.
    const struct
    {
        const char* file;
        const char* code;
        const char* message; // exact, or a prefix when it ends in "..."
    } cases[] = {
        {"load_no_svi.sbf", "load_file_no_svi", "no .svi entry in load_no_svi.sbf"},
        {"load_missing_file.sbf", "load_file_missing_attribute",
         "malformed .svi in load_missing_file.sbf: <video> missing required attribute 'file'"},
        {"load_zero_offset_no_page.sbf", "load_file_missing_attribute",
         "malformed .svi in load_zero_offset_no_page.sbf: <line> missing required attribute 'page'"},
        {"load_bad_number.sbf", "load_file_bad_number", "could not convert string to float: 'nine'"},
        {"load_entity.sbf", "load_file_entity", "entity declaration 'lol' is not allowed in a load file"},
        {"load_external.sbf", "load_file_entity",
         "external reference 'file:///etc/passwd' is not allowed in a load file"},
        {"load_not_xml.sbf", "load_file_invalid", "invalid load file load_not_xml.sbf: ..."},
        {"load_not_zip.sbf", "load_file_invalid", "invalid load file load_not_zip.sbf: not a ZIP archive..."},
        {"load_damaged.sbf", "load_file_invalid", "invalid load file load_damaged.sbf: damaged .svi entry..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            read_fixture(c.file);
            // Reached when nothing was thrown; without it an accepted bad file would pass
            // silently.
            ADD_FAILURE() << "expected a refusal";
        } catch (const LoadFileError& e) {
            EXPECT_EQ(e.code(), QString::fromLatin1(c.code));
            const QString want = QString::fromLatin1(c.message);
            // Dropping the three dots leaves the prefix to look for.
            if (want.endsWith(QStringLiteral("...")))
                EXPECT_TRUE(e.message().startsWith(want.chopped(3))) << e.what();
            else
                EXPECT_EQ(e.message(), want);
        }
    }
}

TEST(LoadFile, SyncDocumentSizeLimit)
{
    // The limit is inclusive: exactly MAX_SVI_BYTES is read, one byte more is refused. It applies
    // to the unpacked entry, since this padding compresses to an archive far smaller than the
    // limit.
    const LoadFile at_limit = read_load_file(zip_of({{"v.svi", svi_of_size(MAX_SVI_BYTES)}}), "a.sbf");
    EXPECT_EQ(at_limit.segments.size(), 1);
    try {
        read_load_file(zip_of({{"v.svi", svi_of_size(MAX_SVI_BYTES + 1)}}), "big.sbf");
        ADD_FAILURE() << "expected a refusal";
    } catch (const LoadFileError& e) {
        EXPECT_EQ(e.code(), QStringLiteral("load_file_too_large"));
        EXPECT_EQ(e.message(),
                  QStringLiteral(".svi entry in big.sbf exceeds 67108864 bytes (possible decompression bomb)"));
    }
}

TEST(LoadFile, TimesRoundHalvesToEven)
{
    const struct
    {
        const char* seconds;
        // 0.0125 s is 12.5 ms and goes down to 12, while 0.0135 s is 13.5 ms and goes up to 14.
        // Surrounding blanks, signs and exponents are accepted.
        qint64 ms;
    } cases[] = {{"0.0125", 12}, {"0.0135", 14}, {" 1.5 ", 1500}, {"-1.000", -1000}, {"1e1", 10000}, {"0", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(seconds_to_ms(QString::fromLatin1(c.seconds)), c.ms) << c.seconds;
    // 1e300 is a valid finite number, but its milliseconds don't fit in a qint64, so it is refused
    // along with text, nan and inf.
    for (const char* bad : {"", "abc", "nan", "inf", "1e300"})
        EXPECT_THROW(seconds_to_ms(QString::fromLatin1(bad)), LoadFileError) << bad;
}

TEST(LoadFile, DocumentRulesInIsolation)
{
    // Negative offsets are skipped without looking further; -0 is zero.
    const LoadFile load = parse_sync_document(
        "<x><line offset=\"-0.5\"/><line offset=\"-0\" page=\"3\" line=\"4\"/><video id=\"5\" file=\"f\" "
        "startoffset=\"10\" endoffset=\"4\"/></x>",
        "p.sbf");
    // The first line element has no page or line attribute, so checking those before the sign of
    // the offset would throw here.
    EXPECT_EQ(load.sync_points, (QList<SyncPoint>{{3, 4, 0}}));
    ASSERT_EQ(load.segments.size(), 1);
    // Duration is end minus start, 4 s - 10 s = -6000 ms. The parser passes it on, and
    // SegmentTimeline clamps such a segment to its start.
    EXPECT_EQ(load.segments[0].duration_ms, -6000); // not checked here
    // Attributes are required in the order id, startoffset, endoffset, file.
    try {
        // Three attributes are missing here, and the message must name the first in that order.
        parse_sync_document("<x><video file=\"f\"/></x>", "p.sbf");
        ADD_FAILURE();
    } catch (const LoadFileError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("malformed .svi in p.sbf: <video> missing required attribute 'id'"));
    }
    EXPECT_THROW(parse_sync_document("<x><line offset=\"1\" page=\"2.5\" line=\"1\"/></x>", "p"), LoadFileError);
    EXPECT_THROW(parse_sync_document("<x>&undeclared;</x>", "p"), LoadFileError);
    // Declaring an entity is enough for refusal; this one is never used.
    EXPECT_THROW(parse_sync_document("<!DOCTYPE x [<!ENTITY % p \"x\">]><x/>", "p"), LoadFileError);
}

TEST(SegmentPath, StaysInsideTheVideoFolder)
{
    const QString folder = QStringLiteral("/cases/doe/video");
    // Backslashes count as separators, and "." and empty parts are dropped. Dots are judged by
    // whole path part, so names that merely contain or begin with ".." are kept.
    const struct
    {
        const char* name;
        const char* resolved;
    } good[] = {
        {"Morrow_01.mpg", "/cases/doe/video/Morrow_01.mpg"},
        {"media\\Morrow_01.mpg", "/cases/doe/video/media/Morrow_01.mpg"},
        {"./media//a.mpg", "/cases/doe/video/media/a.mpg"},
        {"a..b.mpg", "/cases/doe/video/a..b.mpg"},
        {"..tape1.mpg", "/cases/doe/video/..tape1.mpg"},
    };
    for (const auto& c : good)
        EXPECT_EQ(resolve_segment_path(folder, QString::fromLatin1(c.name)), QString::fromLatin1(c.resolved)) << c.name;

    // The code tells which rule fired. Separators are unified first, so "..\x.mpg" counts as
    // climbing. A drive letter is reported as a prefix, like a URL scheme, even when a rooted path
    // follows it. "." climbs nowhere but names the folder itself, not something within it.
    const struct
    {
        const char* name;
        const char* code;
    } bad[] = {
        {"../../etc/passwd", "segment_path_parent"},
        {"media/../../x.mpg", "segment_path_parent"},
        {"..\\x.mpg", "segment_path_parent"},
        {"/etc/passwd", "segment_path_absolute"},
        {"\\\\server\\share\\x.mpg", "segment_path_absolute"},
        {"C:\\video\\x.mpg", "segment_path_prefix"},
        {"c:x.mpg", "segment_path_prefix"},
        {"file:///etc/passwd", "segment_path_prefix"},
        {"http://example.com/x.mpg", "segment_path_prefix"},
        {"concat:a.mpg|b.mpg", "segment_path_prefix"},
        {"", "segment_path_empty"},
        {".", "segment_path_outside"},
        {"a\nb.mpg", "segment_path_control"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        try {
            resolve_segment_path(folder, QString::fromLatin1(c.name));
            ADD_FAILURE() << "expected a refusal";
        } catch (const SegmentPathError& e) {
            EXPECT_EQ(e.code(), QString::fromLatin1(c.code));
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("segment file name '")));
        }
    }

    // Joining adds exactly one slash: none is doubled after "/" or "video/", and an empty folder
    // gives a relative path rather than one at the root.
    EXPECT_EQ(resolve_segment_path(QStringLiteral("/"), QStringLiteral("a.mpg")), QStringLiteral("/a.mpg"));
    EXPECT_EQ(resolve_segment_path(QString(), QStringLiteral("media\\.\\a.mpg")), QStringLiteral("media/a.mpg"));
    EXPECT_EQ(resolve_segment_path(QStringLiteral("video/"), QStringLiteral("a.mpg")), QStringLiteral("video/a.mpg"));

    // The load file with a climbing segment reads, but its path is refused.
    const LoadFile load = read_fixture("load_traversal.sbf");
    // Reading a load file does not vet its segment names, so a name must go through
    // resolve_segment_path before it is used to open anything.
    EXPECT_EQ(resolve_segment_path(folder, load.segments[0].filename), folder + "/Morrow_01.mpg");
    EXPECT_THROW(resolve_segment_path(folder, load.segments[1].filename), SegmentPathError);
}

TEST(LoadFile, FeedsTimelineAndIndexAcrossSegments)
{
    const LoadFile load = read_fixture("load_basic.sbf");
    const SegmentTimeline timeline(load.segments);
    // The timeline comes first because the index needs its total to close the last interval. That
    // total is the last start plus its duration, 600012 + 600488 = 1200500.
    const SyncIndex index(load.sync_points, timeline.total_ms());
    EXPECT_EQ(timeline.total_ms(), 1200500);
    // Page 2 line 1 is spoken in the second file, 1238 ms into it.
    const qint64 ms = *index.ms_at(2, 1);
    // 601250 - 600012 = 1238. The two clock conversions must undo each other, and the index must
    // lead from that time back to the same line.
    EXPECT_EQ(timeline.global_to_local(ms), std::make_pair(2, qint64(1238)));
    EXPECT_EQ(timeline.local_to_global(2, 1238), ms);
    EXPECT_EQ(index.line_at(ms), (LineKey{2, 1}));
    // The last line plays to the media end.
    EXPECT_EQ(index.designation_ms(2, 1, 2, 9), std::make_pair(qint64(601250), qint64(1200500)));
}

// A subfolder of the video folder that is a link to elsewhere passes every
// lexical check; the real locations decide.
TEST(SegmentPath, LinksLeadingOutOfTheVideoFolderAreRefused)
{
    QTemporaryDir tmp;
    const QString video = tmp.filePath("video");
    ASSERT_TRUE(QDir().mkpath(video + "/inner"));
    ASSERT_TRUE(QDir().mkpath(tmp.filePath("outside")));
    // Opening for writing creates an empty file, which the temporary closes at the end of the
    // statement. The content is irrelevant; the file just has to exist.
    QFile(video + "/inner/a.mpg").open(QIODevice::WriteOnly);
    QFile(tmp.filePath("outside/secret.mpg")).open(QIODevice::WriteOnly);
    // The second argument is the link being created, the first is what it points to.
    ASSERT_TRUE(QFile::link(tmp.filePath("outside"), video + "/link"));
    ASSERT_TRUE(QFile::link(video + "/inner", video + "/self"));
    ASSERT_TRUE(QFile::link(video, tmp.filePath("video_alias")));
    // canonicalFilePath follows links but returns an empty string for a path that doesn't exist. A
    // file not there yet therefore has to be judged by the folder that would hold it, which
    // separates "new.mpg" from "link/new.mpg".
    const CanonicalPath on_disk = [](const QString& p) { return QFileInfo(p).canonicalFilePath(); };

    const struct
    {
        QString folder;
        const char* name;
        bool allowed;
    } cases[] = {
        {video, "inner/a.mpg", true},
        {video, "new.mpg", true}, // not there yet
        {video, "self/a.mpg", true}, // a link that stays inside
        {tmp.filePath("video_alias"), "inner/a.mpg", true},
        {video, "link/secret.mpg", false},
        {video, "link/new.mpg", false}, // not there, but its folder is elsewhere
        {video, "link", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the lookup all rows pass, which shows that the refusals below come from the real
        // locations and not from the text of the name.
        EXPECT_NO_THROW(resolve_segment_path(c.folder, QString::fromLatin1(c.name))) << "lexically fine";
        if (c.allowed) {
            // The lookup decides acceptance but doesn't alter the result: the path comes back as
            // joined, with links such as "self" and "video_alias" left in it.
            EXPECT_EQ(resolve_segment_path(c.folder, QString::fromLatin1(c.name), on_disk),
                      c.folder + "/" + QString::fromLatin1(c.name));
            continue;
        }
        try {
            resolve_segment_path(c.folder, QString::fromLatin1(c.name), on_disk);
            ADD_FAILURE() << "expected a refusal";
        } catch (const SegmentPathError& e) {
            EXPECT_EQ(e.code(), QStringLiteral("segment_path_outside"));
        }
    }
}
