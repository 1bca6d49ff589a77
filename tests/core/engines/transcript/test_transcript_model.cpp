/*
 * Pins down how page/line text becomes a TranscriptModel and how that model is queried, shown and
 * searched. The parser tests go from single line shapes (page header, numbered line, continuation)
 * to the speaker and marker that each record receives. Most inputs are short inline strings, while
 * encodings and line ends come from fixture files checked against one shared table. The later
 * tests build models through the same parser, so a parser change can break them too.
 */
#include "core/engines/transcript/page_line_text_parser.h"
#include "core/engines/transcript/transcript_search.h"
#include "core/engines/transcript/transcript_view.h"

#include "fixture_files.h"

#include <gtest/gtest.h>

using namespace qh::transcript;

namespace {

// One expected record. The marker tells how a turn opens and is empty on a line that merely
// continues one; the speaker is carried over to such a line.
struct Expect
{
    int page;
    int line;
    const char* text;
    const char* speaker;
    const char* marker;
    bool turn;
};

// The lines of pageline_basic.txt (and its other encodings and line ends).
const Expect BASIC[] = {
    {1, 1, "VIDEOTAPED DEPOSITION OF ALEX MORROW 2", "", "", false},
    {2, 1, "BY MS. HALE:", "MS. HALE", "BY", true},
    {2, 2, "Q.   Please state your name.", "MS. HALE", "Q", true},
    {2, 3, "A.   Alex Morrow.", "A", "A", true},
    {2, 4, "Q.  And where do you live?", "MS. HALE", "Q", true},
    {2, 5, "A.  In Portland.", "A", "A", true},
    {2, 6, "Continued answer text.", "A", "", false},
    {2, 7, "MR. STONE:  Objection, form.", "MR. STONE", "COLLOQUY", true},
    {2, 8, "THE WITNESS:  Sorry.", "THE WITNESS", "COLLOQUY", true},
    {3, 1, "Q.  Did you sign it?", "MS. HALE", "Q", true},
    {3, 2, "A.  I don't recall that. an unnumbered line folded into line 2", "A", "A", true},
    {3, 3, "ONE TWO THREE FOUR FIVE SIX: not a colloquy", "A", "", false},
};

// Takes the city as a parameter because some fixtures hold an accented name in its place, which is
// what shows that the bytes were decoded correctly.
void expect_basic(const TranscriptModel& model, const QString& portland = QStringLiteral("Portland"))
{
    // Guards the indexing below. A fatal assertion leaves just this helper, so the calling test
    // goes on with its next file.
    ASSERT_EQ(model.lines().size(), qsizetype(std::size(BASIC)));
    for (size_t i = 0; i < std::size(BASIC); ++i) {
        const TranscriptLine& got = model.lines()[qsizetype(i)];
        // The by-line on page 2 names the questioner for later Q lines. It outlasts the colloquy
        // by MR. STONE and the page change, so 3:1 is again MS. HALE. An answer has no name to
        // borrow and keeps "A".
        const Expect& want = BASIC[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(got.page, want.page);
        EXPECT_EQ(got.line, want.line);
        EXPECT_EQ(got.text, QString::fromUtf8(want.text).replace(QStringLiteral("Portland"), portland));
        EXPECT_EQ(got.speaker, QString::fromUtf8(want.speaker));
        EXPECT_EQ(got.marker, QString::fromUtf8(want.marker));
        EXPECT_EQ(got.is_turn_start, want.turn);
    }
}

// Takes text up to the first NUL byte, without a byte order mark in the inputs used here, so it is
// read as ISO-8859-1.
TranscriptModel parse_text(const char* text)
{
    return parse_transcript(QByteArray(text), QStringLiteral("inline.txt"));
}

} // namespace

TEST(PageLineText, SameLinesWhateverTheLineEndsOrEncoding)
{
    const struct
    {
        const char* file;
        const char* portland;
    } cases[] = {
        {"pageline_basic.txt", "Portland"},
        {"pageline_lf.txt", "Portland"},
        {"pageline_cr.txt", "Portland"},
        // A byte order mark names the encoding; without it the text is ISO-8859-1.
        {"pageline_bom_utf8.txt", "Montr\u00e9al"},
        {"pageline_utf16le_bom.txt", "Portland"},
        {"pageline_latin1.txt", "Montr\u00e9al"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const TranscriptModel model = parse_transcript(fixture_bytes(QString::fromLatin1(c.file)),
                                                       QString::fromLatin1(c.file));
        EXPECT_EQ(model.path(), QString::fromLatin1(c.file));
        expect_basic(model, QString::fromUtf8(c.portland));
    }
}

TEST(PageLineText, PageHeaders)
{
    const struct
    {
        // A header is exactly five digits in the first column, with nothing but blanks or tabs
        // after them. Four or six digits, a letter or a leading space rule it out.
        const char* line;
        bool header;
        int page;
    } cases[] = {
        {"00006", true, 6},   {"00006   ", true, 6}, {"00006\t", true, 6}, {" 00006", false, 0},
        {"000006", false, 0}, {"0006", false, 0},    {"0000a", false, 0},
    };
    for (const auto& c : cases) {
        // The page is compared just for real headers; what the function leaves in it after a
        // refusal is not fixed here.
        int page = 0;
        EXPECT_EQ(is_page_header(QString::fromLatin1(c.line), &page), c.header) << c.line;
        if (c.header) {
            EXPECT_EQ(page, c.page) << c.line;
        }
    }
    // A form feed glued to a header still makes it a header.
    const TranscriptModel model = parse_text("\f00006\n  1   Q.  Yes.\n");
    ASSERT_EQ(model.lines().size(), 1);
    EXPECT_EQ(model.lines()[0].page, 6);
    // Six digits or a leading space: a continuation of the previous line.
    const TranscriptModel cont = parse_text("00001\n  1   text\n 00002\n000003\n  2   more\n");
    // The folded pieces are trimmed and joined with one space. Since " 00002" was no header, the
    // line after it still belongs to page 1.
    ASSERT_EQ(cont.lines().size(), 2);
    EXPECT_EQ(cont.lines()[0].text, QStringLiteral("text 00002 000003"));
    EXPECT_EQ(cont.lines()[1].page, 1);
}

TEST(PageLineText, NumberedLinesTakeTextFromTheSeventhColumn)
{
    const struct
    {
        // A numbered line has at most two leading spaces, one or two digits, then at least two
        // spaces. "  7 x" has one space and "  7" has none, so both fail.
        const char* line;
        bool numbered;
        int number;
        // The first six characters are cut whatever they hold: "12  Text" loses "12  Te". Blanks
        // left in front are trimmed, so "  5     Q." still starts at Q.
        const char* text;
    } cases[] = {
        {"  5     Q.  Where?", true, 5, "Q.  Where?"},
        {"12  Text starts early", true, 12, "xt starts early"}, // two characters lost
        {"   1   three leading spaces", false, 0, ""},
        {"  7  ", true, 7, ""},
        {"  7 x", false, 0, ""},
        {"  7", false, 0, ""},
        {"123   three digits", false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        int number = 0;
        EXPECT_EQ(is_numbered_line(QString::fromLatin1(c.line), &number), c.numbered);
        if (!c.numbered)
            continue;
        EXPECT_EQ(number, c.number);
        // The header puts the line on a page, and the input ends without a newline, so the last
        // line has to count without one.
        const TranscriptModel model = parse_transcript(QByteArray("00001\n") + c.line, QString());
        // "  7  " is shorter than the six cut characters and still yields a record, with empty
        // text.
        ASSERT_EQ(model.lines().size(), 1);
        EXPECT_EQ(model.lines()[0].text, QString::fromLatin1(c.text));
    }
}

TEST(PageLineText, LinesBeforeTheFirstHeaderAreOnPageZero)
{
    const TranscriptModel model = parse_transcript(fixture_bytes(QStringLiteral("pageline_no_header.txt")), QString());
    ASSERT_EQ(model.lines().size(), 3);
    EXPECT_EQ(model.lines()[0].page, 0);
    // A Q line takes its speaker from the latest by-line; with none seen, the marker itself stands
    // in.
    EXPECT_EQ(model.lines()[0].speaker, QStringLiteral("Q")); // no by-line yet
    EXPECT_EQ(model.lines()[2].page, 4);
    // Page 0 is listed like a numbered page, so callers must expect it.
    EXPECT_EQ(model.pages(), (QList<int>{0, 4}));
    // Unnumbered text between a header and that page's first line belongs to
    // the previous page's last record.
    const TranscriptModel folded = parse_text("00001\n  1   a\n00002\n      folded\n  1   b\n");
    ASSERT_EQ(folded.lines().size(), 2);
    EXPECT_EQ(folded.lines()[0].text, QStringLiteral("a folded"));
    EXPECT_EQ(folded.lines()[1].page, 2);
}

TEST(PageLineText, BlankInputGivesAnEmptyModel)
{
    // Spaces, tabs, form feeds and line ends alone give no records and no exception.
    for (const char* text : {"", "   \n\t\n", "\f\f\n\r\n"})
        EXPECT_TRUE(parse_text(text).empty()) << text;
    EXPECT_TRUE(parse_transcript(fixture_bytes(QStringLiteral("pageline_blank.txt")), QString()).empty());
}

TEST(PageLineText, ClassificationRules)
{
    // Q and A need a blank after the period, and a tab will do. A name before a colon must be in
    // capitals, have at most five words, and be followed by a blank or the end of the line, which
    // is why "THE TIME:10:15" is ordinary text.
    const struct
    {
        const char* text;
        const char* marker;
        const char* speaker;
    } cases[] = {
        {"Q. Yes", "Q", "Q"},
        {"Q.Yes", "", ""},
        {"A.\tNo", "A", "A"},
        {"BY MR. O. DAY:", "BY", "MR. O. DAY"},
        {"BY mr day:", "", ""},
        {"THE COURT: Go on.", "COLLOQUY", "THE COURT"},
        {"THE COURT:", "COLLOQUY", "THE COURT"},
        {"MS. O'NEIL-SMITH: Yes.", "COLLOQUY", "MS. O'NEIL-SMITH"},
        {"A B C D E: five words", "COLLOQUY", "A B C D E"},
        {"A B C D E F: six words", "", ""},
        {"Mr. Day: mixed case", "", ""},
        {"THE TIME:10:15", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The prefix after the header is six characters long, so the text under test starts in the
        // seventh column and loses nothing.
        const TranscriptModel model = parse_transcript(QByteArray("00001\n  1   ") + c.text, QString());
        ASSERT_EQ(model.lines().size(), 1);
        EXPECT_EQ(model.lines()[0].marker, QString::fromLatin1(c.marker));
        // The speaker is empty for unmarked text because no earlier turn exists to carry one over.
        EXPECT_EQ(model.lines()[0].speaker, QString::fromLatin1(c.speaker));
        // A line starts a turn exactly when it has a marker.
        EXPECT_EQ(model.lines()[0].is_turn_start, *c.marker != '\0');
    }
}

TEST(TranscriptModel, IndexRangesAndRecords)
{
    // Page 2 line 1 appears twice: the index answers the later record.
    const TranscriptModel model = parse_text("00001\n  1   one\n  2   two\n00002\n  1   first\n  1   second\n");
    ASSERT_EQ(model.lines().size(), 4);
    // An unknown key gives a null pointer, so this has to be checked before the next line reads
    // through it.
    ASSERT_NE(model.line_index(2, 1), nullptr);
    EXPECT_EQ(model.line_index(2, 1)->text, QStringLiteral("second"));
    EXPECT_EQ(model.line_index(9, 9), nullptr);
    // Both ends are included, and both records with the key 2:1 are returned, unlike the lookup by
    // key: "two", "first" and "second". A start after the end gives an empty result, not a swapped
    // range.
    EXPECT_EQ(model.lines_in_range(1, 2, 2, 1).size(), 3);
    EXPECT_TRUE(model.lines_in_range(2, 1, 1, 1).isEmpty());
    EXPECT_EQ(model.range_text(1, 1, 1, 2), QStringLiteral("one\ntwo"));
    EXPECT_EQ(model.range_text(1, 1, 2, 1, QStringLiteral(" / ")), QStringLiteral("one / two / first / second"));
    EXPECT_EQ(model.range_text(2, 1, 1, 1), QString());
    const QVariantMap first = model.as_records().first().toMap();
    // QVariantMap keeps its keys sorted, so this fixes the set of names and not the order in which
    // they were inserted.
    EXPECT_EQ(first.keys(), (QStringList{"is_turn_start", "line", "marker", "page", "speaker", "text"}));
    EXPECT_EQ(first.value("text").toString(), QStringLiteral("one"));
}

TEST(TranscriptView, RowFormat)
{
    using transcript_view::format_transcript_line;
    // The page is right-aligned to four characters and the line left-aligned to two, followed by "
    // | ". Larger numbers are not cut; they push the bar to the right, as 1:100 shows.
    const struct
    {
        int page;
        int line;
        const char* speaker;
        const char* want;
    } cases[] = {
        {12, 5, "Q", "  12:5  | Q  text"},
        {3, 14, "", "   3:14 | text"},
        {12345, 1, "", "12345:1  | text"},
        {1, 100, "", "   1:100 | text"},
        {0, 0, "", "   0:0  | text"},
        {-7, -3, "A", "  -7:-3 | A  text"},
        {2147483647, -2147483647 - 1, "", "2147483647:-2147483648 | text"},
    };
    for (const auto& c : cases) {
        const QString row = format_transcript_line(c.page, c.line, QString::fromLatin1(c.speaker),
                                                   QStringLiteral("text"));
        EXPECT_EQ(row, QString::fromLatin1(c.want));
        // The text is four characters long and must be the end of the row, with no padding after
        // it.
        EXPECT_EQ(row.size() - 4, row.indexOf(QStringLiteral("text")));
        // The reader builds its rows by appending; the same characters.
        QString appended = QStringLiteral("x");
        transcript_view::append_transcript_line(
            appended, {c.page, c.line, QStringLiteral("text"), QString::fromLatin1(c.speaker), {}, false});
        EXPECT_EQ(appended, QLatin1Char('x') + row);
    }
    EXPECT_EQ(transcript_view::FOLLOW_HIGHLIGHT.name(), QStringLiteral("#fff3b0"));
    EXPECT_EQ(transcript_view::PAGE_TEXT.name(), QStringLiteral("#1a1a1a"));
}

TEST(TranscriptView, ARowNamesItsSpeakerOnce)
{
    // The tag is left out when the text already opens with the speaker: "A." and a blank, the name
    // and a colon, or "BY", the name and a colon. A shared beginning is not enough: in "MR.
    // HALEY:" the name is followed by Y, not a colon.
    const struct
    {
        const char* speaker;
        const char* text;
        const char* want;
    } cases[] = {
        {"A", "A.  I recall the ship.", "   1:1  | A.  I recall the ship."},
        {"APPEARANCES", "APPEARANCES:", "   1:1  | APPEARANCES:"},
        {"MR. HALE", "MR. HALE:  Objection.", "   1:1  | MR. HALE:  Objection."},
        {"MR. HALE", "BY MR. HALE:", "   1:1  | BY MR. HALE:"},
        // A continuation of the turn, or a word that only starts alike, keeps the tag.
        {"A", "Around noon.", "   1:1  | A  Around noon."},
        {"Q", "Q.Where", "   1:1  | Q  Q.Where"},
        {"MR. HALE", "MR. HALEY: yes", "   1:1  | MR. HALE  MR. HALEY: yes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(transcript_view::format_transcript_line(1, 1, QString::fromLatin1(c.speaker),
                                                          QString::fromLatin1(c.text)),
                  QString::fromLatin1(c.want))
            << c.text;
}

TEST(TranscriptSearch, FindsOwnTextOnlyInModelOrder)
{
    // Page 5 comes before page 2 in the model; hits follow the model.
    const TranscriptModel model = parse_text(
        "00005\n  1   MR. LAKE:  The contract.\n  2   Q.  CONTRACT again, contract.\n00002\n  1   contract\n");
    EXPECT_EQ(search_transcript(&model, QStringLiteral("  Contract ")), (QList<LineKey>{{5, 1}, {5, 2}, {2, 1}}));
    // This name is found because it is part of the line's own text.
    EXPECT_EQ(search_transcript(&model, QStringLiteral("lake")), (QList<LineKey>{{5, 1}}));
    // The whole query has to occur within one line; one word beyond the text of 5:1 matches
    // nothing.
    EXPECT_TRUE(search_transcript(&model, QStringLiteral("mr. lake:  the contract. contract")).isEmpty());
    EXPECT_TRUE(search_transcript(&model, QStringLiteral("   ")).isEmpty());
    EXPECT_TRUE(search_transcript(nullptr, QStringLiteral("contract")).isEmpty());
    // The speaker tag is not searched.
    const TranscriptModel tagged = parse_text("00001\n  1   THE WITNESS:  Yes.\n  2   indeed\n");
    EXPECT_EQ(tagged.lines()[1].speaker, QStringLiteral("THE WITNESS"));
    EXPECT_EQ(search_transcript(&tagged, QStringLiteral("witness")), (QList<LineKey>{{1, 1}}));
}
