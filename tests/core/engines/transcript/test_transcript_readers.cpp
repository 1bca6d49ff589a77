/*
 * Tests the step that picks a reader for a transcript and either returns a model or throws a
 * TranscriptFormatError with a code, a format and a message. The content of the head is looked at
 * first and the extension serves as the fallback; then the chosen reader parses the bytes or its
 * refusal is thrown. The same path is run from bytes in memory and from files on disk. Separate
 * tests cover the format table, the content checks, the paging of the ptf reader and reading from
 * several threads.
 */
#include "core/engines/transcript/ptf_reader.h"
#include "core/engines/transcript/transcript_error.h"
#include "core/engines/transcript/transcript_readers.h"

#include "fixture_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <thread>
#include <vector>

using namespace qh::transcript;
namespace readers = qh::transcript::transcript_readers;

namespace {

const char* const NOT_BUILT = "Support for this format is not built yet.";

} // namespace

TEST(TranscriptReaders, ReadsEveryParseableFixture)
{
    const struct
    {
        // The expected format is checked twice over: sniff names it from the head, then
        // read_transcript must parse the full bytes to the given number of lines. A blank file is
        // a valid transcript with 0 lines, not a refusal.
        const char* file;
        const char* fmt;
        qsizetype lines;
    } cases[] = {
        {"pageline_basic.txt", "ascii_pageline", 12},
        {"pageline_bom_utf8.txt", "ascii_pageline", 12},
        {"pageline_utf16le_bom.txt", "ascii_pageline", 12},
        {"pageline_as_rtf.rtf", "ascii_pageline", 12}, // content wins over extension
        {"ptf_basic.ptf", "ptf", 5},
        {"ptf_in_txt.txt", "ptf", 5},
        {"ptf_truncated.ptf", "ptf", 5},
        {"ptf_no_type.ptf", "ptf", 5}, // not sniffed; claimed by its extension
        {"pageline_blank.txt", "ascii_pageline", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = QString::fromLatin1(c.file);
        const QByteArray bytes = fixture_bytes(name);
        // The sniffer gets no more than HEAD_SIZE bytes, so whatever identifies a format must lie
        // within them.
        EXPECT_EQ(readers::sniff(name, bytes.left(readers::HEAD_SIZE)), QString::fromLatin1(c.fmt));
        const TranscriptRead read = readers::read_transcript(name, bytes);
        EXPECT_EQ(read.model.lines().size(), c.lines);
        EXPECT_EQ(read.model.path(), name);
        EXPECT_EQ(read.pagination, QStringLiteral("native"));
        EXPECT_TRUE(read.sync_points.isEmpty());
    }
}

TEST(TranscriptReaders, RefusalsCarryTheirFormatAndMessage)
{
    const struct
    {
        const char* file;
        // The code separates the cases: unrecognised_format has no format to report and leaves fmt
        // empty, refused_format knows the format but has no parser for it, and no_lines means that
        // a parser ran and found nothing in input that was not blank.
        const char* code;
        const char* fmt;
        const char* message;
    } cases[] = {
        {"designation_list.txt", "designation_list", "ascii_pageline",
         "this is a designation list, not a transcript \u2014 import it from the clip-list importer instead"},
        {"designation_list.lst", "unrecognised_format", "", "unrecognised transcript format: .lst"},
        {"letter", "unrecognised_format", "", "unrecognised transcript format: no extension"},
        {"chart.csv", "refused_format", "csv_lines", NOT_BUILT},
        {"captions.srt", "refused_format", "srt", NOT_BUILT},
        {"encrypted.ptx", "refused_format", "ptx",
         "E-Transcript (.ptx) is encrypted and cannot be read. Ask the court reporter for the ASCII (.txt) or .ptf "
         "export."},
        {"not_a_transcript.txt", "no_lines", "ascii_pageline",
         "parsed as Page/line ASCII transcript but produced no transcript lines \u2014 this is probably not that format"},
        // UTF-16 without a byte order mark cannot be told from ISO-8859-1.
        {"pageline_utf16le_nobom.txt", "no_lines", "ascii_pageline",
         "parsed as Page/line ASCII transcript but produced no transcript lines \u2014 this is probably not that format"},
        {"ptf_no_text.ptf", "ptf_no_text", "ptf",
         "this .ptf has no Text section \u2014 the transcript body is missing"},
        {"ptf_caps.ptf", "ptf_no_text", "ptf", "this .ptf has no Text section \u2014 the transcript body is missing"},
        {"ptf_no_pagenames.ptf", "ptf_no_pagenames", "ptf",
         "this .ptf declares no pagenames \u2014 page numbers cannot be resolved"},
        {"ptf_mismatch.ptf", "ptf_inconsistent", "ptf",
         "this .ptf is inconsistent: 6 numbered Text entries against 3 linenames \u2014 they are positional and must "
         "match. Formatting directives such as `fmt=pb` are excluded from the count, so this is a real mismatch "
         "rather than a page break."},
        {"ptf_bad_pages.ptf", "no_lines", "ptf",
         "parsed as Paper Transcript Format but produced no transcript lines \u2014 this is probably not that format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = QString::fromLatin1(c.file);
        try {
            readers::read_transcript(name, fixture_bytes(name));
            ADD_FAILURE() << "expected a refusal";
        } catch (const TranscriptUnreadable&) {
            ADD_FAILURE() << "not an unreadable file";
        } catch (const TranscriptFormatError& e) {
            EXPECT_EQ(e.code(), QString::fromLatin1(c.code));
            EXPECT_EQ(e.fmt(), QString::fromLatin1(c.fmt));
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            // The text from what() must equal message() in UTF-8, including the dash.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(TranscriptReaders, UnreadableIsAFormatErrorOfItsOwn)
{
    const TranscriptUnreadable e(QStringLiteral("No such file or directory"));
    // Read through the base, the way a handler for TranscriptFormatError sees it. The constructor
    // takes just the reason and adds the fixed opening words; there is no format because nothing
    // was read.
    const TranscriptFormatError& base = e;
    EXPECT_EQ(base.message(), QStringLiteral("could not read the transcript: No such file or directory"));
    EXPECT_EQ(base.code(), QStringLiteral("unreadable"));
    EXPECT_TRUE(base.fmt().isEmpty());
}

// Read from its path, the file's head decides: a refused format is refused
// from its head, an unreadable path says so in the reader's words, and a
// file whose head is blank is read whole before it counts as empty.
TEST(TranscriptReaders, ReadingAPathRefusesFromTheHeadAndSaysWhyItCannotRead)
{
    // The folder and the files in it are removed when this goes out of scope, so it has to outlive
    // the reads below.
    QTemporaryDir dir;
    // The file is closed when the lambda returns, so its bytes are on disk before a reader opens
    // the returned path. The open is checked with EXPECT because a fatal assertion cannot be used
    // in a function that returns a value.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString pageline = write("Morrow.txt", fixture_bytes(QStringLiteral("pageline_basic.txt")));
    const TranscriptRead read = readers::read_transcript(pageline);
    EXPECT_EQ(read.model.lines().size(), 12);
    EXPECT_EQ(read.model.path(), QStringLiteral("Morrow.txt")) << "messages and models name no folder";

    const struct
    {
        // The entries that call write create their files while this table is built, before the
        // loop starts. missing.txt is not created, and the folder itself serves as the path that
        // is no regular file.
        QString path;
        const char* code;
        const char* message;
    } refusals[] = {
        {dir.filePath("missing.txt"), "unreadable", "could not read the transcript: No such file or directory"},
        {dir.path(), "unreadable", "could not read the transcript: not a regular file"},
        {write("sealed.ptx", QByteArray(3 * readers::HEAD_SIZE, 'x')), "refused_format",
         "E-Transcript (.ptx) is encrypted and cannot be read. Ask the court reporter for the ASCII (.txt) or .ptf "
         "export."},
        {write("blank.txt", QByteArray(readers::HEAD_SIZE, ' ') + "milk and bread\n"), "no_lines",
         "parsed as Page/line ASCII transcript but produced no transcript lines \u2014 this is probably not that "
         "format"},
        {write("notes.lst", "[ID=1]\n"), "unrecognised_format", "unrecognised transcript format: .lst"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            readers::read_transcript_model(c.path);
            ADD_FAILURE() << "expected a refusal";
        } catch (const TranscriptFormatError& e) {
            EXPECT_EQ(e.code(), QLatin1String(c.code));
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            // The cast succeeds exactly for the two unreadable paths, so callers can tell a failed
            // read from a bad format by type as well as by code.
            EXPECT_EQ(dynamic_cast<const TranscriptUnreadable*>(&e) != nullptr, QLatin1String(c.code) == "unreadable");
        }
    }
    // The counterpart to blank.txt: spaces fill the head and form feeds follow, so the whole file
    // is blank and gives an empty model without an exception.
    const QString spaces = write("pages.txt", QByteArray(readers::HEAD_SIZE, ' ') + QByteArray(300, '\f'));
    EXPECT_TRUE(readers::read_transcript_model(spaces).empty()) << "a file of blanks is an empty transcript";
}

TEST(TranscriptReaders, DeclarationTable)
{
    // The order of the table is fixed as well as its content, so a new format has to be added here
    // in its place.
    QStringList fmts;
    for (const TranscriptReader& r : readers::all_readers())
        fmts << r.fmt;
    EXPECT_EQ(fmts, (QStringList{"ascii_pageline", "ptf", "ptx", "trn", "xmptf", "srt", "vtt", "rtf", "csv_lines"}));
    // Sorted by name, not in table order, where the .txt format comes first. Formats that are
    // known but refused are left out.
    EXPECT_EQ(readers::parseable_extensions(), (QStringList{".ptf", ".txt"}));
    for (const TranscriptReader& r : readers::all_readers()) {
        EXPECT_FALSE(r.has_native_timing);
        // A reader has either a parser or a refusal text, not both and not neither.
        EXPECT_EQ(r.parseable(), r.refusal.isEmpty()) << r.fmt.toStdString();
    }
    // Repeated calls return the same table, so a reference to an entry does not point into a
    // temporary copy.
    EXPECT_EQ(&readers::all_readers(), &readers::all_readers());
}

TEST(TranscriptReaders, ContentTestNeedsHeaderAndNumberedLine)
{
    // The name has no extension, so an empty result means that the content alone was not enough.
    // The header may come after other lines, as in "x\n00012". This check is stricter than
    // is_page_header, which accepts blanks after the five digits.
    const struct
    {
        const char* head;
        const char* fmt;
    } cases[] = {
        {"00001\r\n  1   Q.  Yes.\r\n", "ascii_pageline"},
        {"00001\n", ""}, // header alone
        {"  1   Q.  Yes.\n", ""}, // numbered line alone
        {"00001 \n  1   Q.\n", ""}, // a trailing space is no header here
        {"12345,abc\n 1  x\n", ""},
        {"x\n00012\n 9  x\n", "ascii_pageline"},
        {"begin=Head\ntype=PTF\n", "ptf"}, // detection ignores case
        {"begin=Head\nversion=1\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readers::sniff(QStringLiteral("noext"), QByteArray(c.head)), QString::fromLatin1(c.fmt)) << c.head;
    // "type=ptf" beyond the first 512 bytes is not seen.
    EXPECT_EQ(readers::sniff(QString(), "begin=Head\n" + QByteArray(600, ' ') + "type=ptf\n"), QString());
}

TEST(TranscriptReaders, DesignationListsAndCharts)
{
    // The check returns a string, and a non-empty one means yes. Blank space may come before the
    // first bracket but other text may not, and after [Case] it takes a [Transcript= entry to
    // decide.
    EXPECT_FALSE(readers::is_designation_list("  \r\n[ID=1]").isEmpty());
    EXPECT_FALSE(readers::is_designation_list("[Case]\n[Transcript=x]").isEmpty());
    EXPECT_TRUE(readers::is_designation_list("[Case]\n[Other=x]").isEmpty());
    EXPECT_TRUE(readers::is_designation_list("x [ID=1]").isEmpty());

    // Just the first line counts, so "witness,party" on the second does not make a chart. Names
    // are compared without regard to case, quotes or surrounding blanks. Witness needs Party
    // beside it; with Notes alone it is not enough.
    const struct
    {
        const char* head;
        bool chart;
    } cases[] = {
        {" \"Start_Page\" ,end_page\n", true},
        {"Witness,Party,Notes\r\n", true},
        {"Witness,Notes\n", false},
        {"page,line,text\nwitness,party\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readers::looks_like_chart(c.head), c.chart) << c.head;
}

TEST(PtfReader, PagesFollowFallingLineNumbers)
{
    const TranscriptRead read = PtfReader::parse(fixture_bytes(QStringLiteral("ptf_basic.ptf")),
                                                 QStringLiteral("x.ptf"));
    const QList<TranscriptLine>& lines = read.model.lines();
    ASSERT_EQ(lines.size(), 5);
    // The line number falls from 3 to 1 after the third record, which moves on to the next page
    // name, 8. The by-line from page 7 still names the questioner at 8:2, after the colloquy by
    // MS. HALE.
    const struct
    {
        int page, line;
        const char* text;
        const char* speaker;
        const char* marker;
    } want[] = {
        {7, 1, "BY MR. STONE:", "MR. STONE", "BY"},
        {7, 2, "Q.  Where were you? continued question text", "MR. STONE", "Q"},
        {7, 3, "A.  At home.", "A", "A"},
        {8, 1, "MS. HALE:  Objection.", "MS. HALE", "COLLOQUY"},
        {8, 2, "Q.  Why?", "MR. STONE", "Q"},
    };
    // Safe to index up to 5 because the fatal size check above ends the test on any other count.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].page, want[i].page);
        EXPECT_EQ(lines[i].line, want[i].line);
        EXPECT_EQ(lines[i].text, QString::fromLatin1(want[i].text));
        EXPECT_EQ(lines[i].speaker, QString::fromLatin1(want[i].speaker));
        EXPECT_EQ(lines[i].marker, QString::fromLatin1(want[i].marker));
    }
}

TEST(PtfReader, PagingEdgeCases)
{
    // Builds a small ptf file with text rows numbered from 1. Line names belong to rows by
    // position, so rows has to equal the number of entries in linenames, empty ones included;
    // otherwise the reader refuses the file as inconsistent.
    auto ptf = [](const QByteArray& pagenames, const QByteArray& linenames, int rows) {
        QByteArray out = "begin=Head\r\ntype=ptf\r\nend=Head\r\nbegin=TranscriptInfo\r\npagenames=" + pagenames +
            "\r\nlinenames=" + linenames + "\r\nend=TranscriptInfo\r\nbegin=Text\r\n";
        for (int i = 1; i <= rows; ++i)
            out += QByteArray::number(i) + "=row " + QByteArray::number(i) + "\r\n";
        return out + "end=Text\r\n";
    };
    // Reduces a model to its page and line pairs, so the cases below compare paging without the
    // text.
    auto keys = [](const TranscriptModel& m) {
        QList<LineKey> out;
        for (const TranscriptLine& l : m.lines())
            out << LineKey{l.page, l.line};
        return out;
    };
    // 25 numbered rows and a continuation, then numbering restarts.
    QByteArray names;
    for (int i = 1; i <= 25; ++i)
        names += QByteArray::number(i) + ",";
    // The loop leaves a comma at the end and this adds another, which makes an empty entry between
    // 25 and 1. The empty entry marks row 26 as a continuation. Together that is 25 + 1 + 2 = 28
    // entries for 28 rows.
    names += ",1,2";
    const TranscriptModel long_page = PtfReader::parse(ptf("1,2", names, 28), QString()).model;
    // The continuation adds no record of its own, so 28 rows give 27 lines.
    ASSERT_EQ(long_page.lines().size(), 27);
    EXPECT_EQ(long_page.lines()[24].text, QStringLiteral("row 25 row 26"));
    // The empty entry does not count as a falling number; the page changes at the 1 after it.
    EXPECT_EQ(keys(long_page).mid(25), (QList<LineKey>{{2, 1}, {2, 2}}));

    // One row per page, all numbered 1: the number never falls.
    EXPECT_EQ(keys(PtfReader::parse(ptf("1,2,3", "1,1,1", 3), QString()).model),
              (QList<LineKey>{{1, 1}, {1, 1}, {1, 1}}));
    // More pages than names: the rows past the last name are dropped.
    EXPECT_EQ(keys(PtfReader::parse(ptf("4", "1,2,1,2", 4), QString()).model), (QList<LineKey>{{4, 1}, {4, 2}}));
    // A page entry that is no integer names no page: its rows are dropped.
    EXPECT_EQ(keys(PtfReader::parse(ptf("x,5", "1,1,2,1", 4), QString()).model), (QList<LineKey>{{5, 1}}));
    EXPECT_EQ(keys(PtfReader::parse(ptf(" 5 ,6", "2,1, 2 ", 3), QString()).model),
              (QList<LineKey>{{5, 2}, {6, 1}, {6, 2}}));
}

TEST(TranscriptReaders, ReadersShareNoStateAcrossThreads)
{
    // Link threads read while the GUI thread loads a source; the first use of
    // the table may happen on any of them.
    const QByteArray pageline = fixture_bytes(QStringLiteral("pageline_basic.txt"));
    const QByteArray ptf = fixture_bytes(QStringLiteral("ptf_basic.ptf"));
    // Read on one thread before the others start, as the reference for their results.
    const QList<TranscriptLine> want_pageline = readers::read_transcript_model("a.txt", pageline).lines();
    const QList<TranscriptLine> want_ptf = readers::read_transcript_model("a.ptf", ptf).lines();
    // One slot per thread, allocated in advance, so the threads count without a lock and without
    // touching each other's element.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is copied because the loop variable changes while the thread runs. The
        // rest is captured by reference and stays alive until the joins below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                // Threads with neighbouring numbers read different formats at the same step, so
                // both readers are likely to run at once.
                const bool odd = (i + t) % 2;
                const auto lines = odd ? readers::read_transcript_model("a.ptf", ptf).lines()
                                       : readers::read_transcript_model("a.txt", pageline).lines();
                if (lines != (odd ? want_ptf : want_pageline))
                    ++mismatches[size_t(t)];
            }
        });
    }
    // Joining comes before the counts are read, and a std::thread destroyed while still joinable
    // would end the program.
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}
