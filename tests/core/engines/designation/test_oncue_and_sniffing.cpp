// OnCue delimited text, clip creation scripts and format sniffing.
#include "core/engines/designation/chart_rows.h"
#include "core/engines/designation/designation_error.h"
#include "core/engines/designation/format_sniffer.h"
#include "core/engines/designation/oncue_text.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qh::designation;
using namespace qh::designation::interchange;

namespace {

// Opening without the text flag leaves carriage returns in place, so the CRLF cases reach the
// reader as stored. A failed open records a non-fatal failure and the function still returns, with
// empty text, so the caller's own checks run as well.
QString fixture(const char* name)
{
    QFile f(QStringLiteral(DESIGNATION_FIXTURES "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return QString::fromUtf8(f.readAll());
}

// Spreads the range over the record's four page and line fields and leaves the other fields at
// their defaults. Whole documents can therefore be compared after a round trip, as long as a test
// sets nothing else.
DesignationRecord rec(const QString& src, Range r, const QString& label = {})
{
    DesignationRecord d;
    d.source_key = src;
    d.start_page = r.start.page;
    d.start_line = r.start.line;
    d.end_page = r.end.page;
    d.end_line = r.end.line;
    d.label = label;
    return d;
}

// The basis for the writer and round-trip tests. Only the second designation has a label, so one
// document shows both what a variant does with a label and what it writes when there is none.
DesignationDoc two_ranges()
{
    DesignationDoc doc;
    doc.sources = {{"abc", "Deponent A", {}, {}, {}, {}}};
    doc.designations = {rec("abc", {{12, 1}, {12, 9}}), rec("abc", {{13, 4}, {14, 2}}, "background")};
    return doc;
}

} // namespace

// Every writer variant gets the same two designations, so the expected strings differ only in how
// a row is laid out and whether the label is written.
TEST(OncueText, WritesHeadersAndDashRanges)
{
    const QString expected = "[ID=abc Deponent A]\n[Transcript=Deponent A]\n12:1 - 12:9\n13:4 - 14:2\n";
    // The default variant leaves out "background" even though the second record carries it. The
    // round-trip test has to clear that label for the same reason.
    EXPECT_EQ(to_oncue_text(two_ranges()), expected);
    EXPECT_EQ(to_ccs(two_ranges()), expected);
    EXPECT_EQ(to_ccs(two_ranges()), fixture("clip_script.ccs"));
    // The label follows a tab, and only on the row that has one: the 12:1 - 12:9 row ends without
    // a trailing tab.
    EXPECT_EQ(to_oncue_text(two_ranges(), "pl_with_text"),
              "[ID=abc Deponent A]\n[Transcript=Deponent A]\n12:1 - 12:9\n13:4 - 14:2\tbackground\n");
    EXPECT_EQ(to_oncue_text(two_ranges(), "tab"),
              "[ID=abc Deponent A]\n[Transcript=Deponent A]\n12\t1\t12\t9\n13\t4\t14\t2\n");
    // A document without sources or designations still produces one newline, not an empty string.
    EXPECT_EQ(to_oncue_text(DesignationDoc{}), "\n");

    // Groups follow the designations, not the source list: "first" is written first because the
    // first record uses it, although "second" heads the sources. The third record joins the
    // existing "first" group instead of opening another header. With no deponent, the ID header
    // ends right after the key and the Transcript line is left out.
    DesignationDoc two;
    two.sources = {{"second", "", {}, {}, {}, {}}, {"first", "W", {}, {}, {}, {}}};
    two.designations = {rec("first", {{1, 1}, {1, 2}}), rec("second", {{2, 1}, {2, 2}}),
                        rec("first", {{3, 1}, {3, 2}})};
    EXPECT_EQ(to_oncue_text(two), "[ID=first W]\n[Transcript=W]\n1:1 - 1:2\n3:1 - 3:2\n[ID=second]\n2:1 - 2:2\n");
}

// Each file must either read into exactly the listed sources and records or be refused with the
// listed message. Flattening both into strings makes a mismatch readable in the test output.
TEST(OncueText, ReaderTableOverFixtures)
{
    const struct
    {
        const char* file;
        QStringList sources; // key=deponent
        // A row that comes before any ID header is kept with an empty source key, giving
        // "|5:1-5:2|", and adds no entry to the sources. Rows after the header take its key.
        QStringList records; // src|range|label
        // Refused messages quote the offending row in full. The tab-separated layout that the
        // writer offers as "tab" is among the refused rows, so that variant can be written but not
        // read back here.
        const char* error; // nullptr: read
    } cases[] = {
        {"oncue_basic.txt", {"abc=Deponent A"}, {"abc|12:1-12:9|", "abc|13:4-13:5|background"}, nullptr},
        {"oncue_bom_crlf.txt", {"abc=Deponent A", "xyz=Second Witness"}, {"abc|12:1-12:9|", "xyz|40:2-41:3|"}, nullptr},
        {"oncue_row_before_header.txt", {"k="}, {"|5:1-5:2|", "k|6:1-6:1|"}, nullptr},
        {"clip_script.ccs", {"abc=Deponent A"}, {"abc|12:1-12:9|", "abc|13:4-14:2|"}, nullptr},
        {"oncue_bad_row.txt", {}, {}, "bad page:line row: 'see attached'"},
        {"oncue_tab_variant.txt", {}, {}, "bad page:line row: '12\t1\t12\t9'"},
        {"oncue_reversed.txt", {}, {}, "bad page:line row: '12:9 - 12:1'"},
    };
    for (const auto& c : cases) {
        try {
            const DesignationDoc doc = from_oncue_text(fixture(c.file));
            // Reached only when nothing was thrown, so a file that should have been refused fails
            // here. A fatal assertion returns from the test, and the later cases do not run.
            ASSERT_EQ(c.error, nullptr) << c.file << " was read";
            QStringList sources;
            for (const SourceRef& s : doc.sources)
                sources << s.source_key + "=" + s.deponent;
            QStringList records;
            for (const DesignationRecord& r : doc.designations)
                records << r.source_key + "|" + page_line::format_range(r.range()) + "|" + r.label;
            EXPECT_EQ(sources, c.sources) << c.file;
            EXPECT_EQ(records, c.records) << c.file;
        } catch (const InterchangeError& e) {
            // Has to precede the message comparison, because the expected error is a null pointer
            // for files that should read.
            ASSERT_NE(c.error, nullptr) << c.file << ": " << e.what();
            EXPECT_EQ(e.code(), "bad_row");
            EXPECT_EQ(e.message(), c.error);
        }
    }
    // A null string and an empty one are different input: QString() is refused, while the non-null
    // "" further down reads as a document without designations.
    try {
        from_oncue_text(QString());
        ADD_FAILURE();
    } catch (const InterchangeError& e) {
        EXPECT_EQ(e.message(), "empty OnCue text");
    }
    EXPECT_TRUE(from_oncue_text("").designations.isEmpty());
}

// Equality compares whole documents, so a round trip holds only if every field that was set is
// also written. dropped_fields names the ones a format would lose.
TEST(OncueText, RoundTripsWhatItCarriesAndNamesTheRest)
{
    DesignationDoc doc = two_ranges();
    doc.designations[1].label.clear(); // the "oncue" variant carries no labels
    EXPECT_EQ(from_oncue_text(to_oncue_text(doc)), doc);
    EXPECT_TRUE(dropped_fields(doc, "oncue").isEmpty());

    // Sets one example of each kind of loss. The added source has blanks in its key, and the ID
    // header separates key and deponent with a blank. It is reported although no designation
    // refers to it.
    DesignationDoc rich = two_ranges();
    rich.designations[0].party = "PLAINTIFF";
    rich.designations[0].start_ms = 1000;
    rich.sources.append({"key with blank", "X", {}, {}, {}, {}});
    // The order of the names is part of the expectation, and "label" is listed because
    // two_ranges() already carries one.
    EXPECT_EQ(dropped_fields(rich, "ccs"), QStringList({"source_key", "party", "start_ms", "label"}));
    // With the labelled variant, labels come back too.
    EXPECT_EQ(from_oncue_text(to_oncue_text(two_ranges(), "pl_with_text")), two_ranges());
}

TEST(FormatSniffing, ContentCanVetoBorrowedExtensionsOnly)
{
    const struct
    {
        const char* name;
        QString head;
        const char* format;
    } cases[] = {
        {"a.qhdesig", "", "qhdesig"},
        {"A.JSON", "{\\rtf1", "qhdesig"}, // own extension wins over content
        {"x.edl", "", "edl"},
        {"x.ccs", "", "ccs"},
        {"x.xlsx", "", "xlsx"},
        {"x.txt", "{\\rtf1\\ansi", ""},
        {"x.txt", "00001\n  1   THE VIDEOGRAPHER: We are on the record.\n", ""},
        {"x.txt", "[ID=abc Deponent A]\n12:1 - 12:9\n", "oncue"},
        {"x.txt", "anything at all", "oncue"},
        {"x.csv", "Page,Line,Speaker,Text\r\n1,1,Q,Hi", ""},
        {"x.csv", "\xef\xbb\xbf\"Page\",\"Line\",\"Text\"", ""},
        {"x.csv", "garbage;;;", "csv"},
        {"x.csv", "", "csv"},
        {"x.csv", "start_page,text,line", "csv"},
        {"x.vtt", "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\n", ""},
        {"x.srt", "1\n00:00:01,000 --> 00:00:02,000\nHello\n", ""},
        {"x.ptf", "BEGIN=HEAD\n", ""},
        {"x.dat", "x\ntype=ptf\n", ""},
        {"", "  {\"format\": \"quillharbor.designations\"}", "qhdesig"},
        {"", "[ID=abc]", "oncue"},
        {"", "witness,party,start_page", "csv"},
        {"", "hello", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sniff_format(c.name, c.head), c.format) << c.name << " / " << c.head.toStdString();
}

// An empty result means no other kind of file was recognised, not that the text is a valid
// designation list. Matching ignores case and, for the RTF mark, leading blanks.
TEST(FormatSniffing, ReasonsNameTheOtherKindOfFile)
{
    EXPECT_EQ(not_a_designation_list("  {\\rtf1"), "this is an RTF transcript, not a designation list");
    EXPECT_EQ(not_a_designation_list("type=PTF"), "this is a .ptf transcript load file, not a designation list");
    EXPECT_EQ(not_a_designation_list("WebVTT"), "this is a caption file, not a designation list");
    EXPECT_EQ(not_a_designation_list("00012\r\n 1  Q. Where?\r\n"),
              "this is a page/line transcript, not a designation list");
    // A page number alone is not enough to call the text a transcript; the case above also has a
    // numbered testimony line after it.
    EXPECT_EQ(not_a_designation_list("00012\n"), "");
    EXPECT_EQ(not_a_designation_list("   "), "");
    // Only the first line is split. Names are trimmed, unquoted and lower-cased, and the trailing
    // comma yields a final empty column.
    EXPECT_EQ(header_columns(" \"Witness\" , PARTY,\n1,2"), QStringList({"witness", "party", ""}));
    EXPECT_EQ(formats().size(), 5);
    // The sniffer still recognises the edl extension, so this table supplies the reason why such a
    // file cannot be imported.
    EXPECT_EQ(not_yet_decoded().value("edl"), "EDL (Edit Decision List) import is not built yet");
    // Pins the position as well as the label: reordering the list breaks this check even when its
    // size stays at five.
    EXPECT_EQ(formats().at(3).label, "OnCue delimited text");
}
