// Lenient page:line parsing and the three written styles.
#include "core/engines/designation/designation_error.h"
#include "core/engines/designation/page_line.h"

#include <gtest/gtest.h>

using namespace qh::designation;

// The parser works from the numbers in the text and ignores what stands between them, so dashes,
// blanks and the "P. 35 L: 1" wording lead to the same range.
TEST(PageLine, ParsesRangesFromWhateverWasTyped)
{
    // The count of numbers decides the reading. Two give a single position used as both ends,
    // three take the third as a line on the start page (35:1-3 ends at 35:3), and four give both
    // positions. Anything after the fourth is ignored, as with "see also 99".
    const struct
    {
        QString text;
        Range range;
    } cases[] = {
        {"35:1-3", {{35, 1}, {35, 3}}},
        {"35:1 - 36:2", {{35, 1}, {36, 2}}},
        {QString::fromUtf8("35:1–36:2"), {{35, 1}, {36, 2}}}, // en dash
        {QString::fromUtf8("35:1—36:2"), {{35, 1}, {36, 2}}}, // em dash
        {QString::fromUtf8("35:1−36:2"), {{35, 1}, {36, 2}}}, // minus sign
        {QString::fromUtf8("35:1‑36:2"), {{35, 1}, {36, 2}}}, // non-breaking hyphen
        {"35:1", {{35, 1}, {35, 1}}},
        {"12 4 13 2", {{12, 4}, {13, 2}}},
        {"12:4-13:2 see also 99", {{12, 4}, {13, 2}}},
        {"P. 35 L: 1 - P. 36 L: 2", {{35, 1}, {36, 2}}},
        {"0:0", {{0, 0}, {0, 0}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(page_line::parse_range(c.text), c.range) << c.text.toStdString();
}

// Code and message are both checked, and the message quotes the input as typed.
TEST(PageLine, RefusesWhatCannotBeARange)
{
    const struct
    {
        QString text;
        QString code;
        // Order is judged after the short form is expanded: 35:5-3 becomes 35:5 to 35:3 and is
        // reversed. Pages count before lines, so 36:1 - 35:20 is reversed too. A null string has
        // its own code, apart from "", and 99999999999 is beyond a 32-bit integer.
        QString message;
    } cases[] = {
        {"35:5-3", "reversed_range", "reversed range: '35:5-3'"},
        {"36:1 - 35:20", "reversed_range", "reversed range: '36:1 - 35:20'"},
        {"", "unparsable_range", "cannot parse page:line range: ''"},
        {"page 7", "unparsable_range", "cannot parse page:line range: 'page 7'"},
        {QString(), "empty_range", "empty range"},
        {"99999999999:1", "number_too_large", "page:line number too large: '99999999999:1'"},
    };
    for (const auto& c : cases) {
        try {
            page_line::parse_range(c.text);
            ADD_FAILURE() << "accepted " << c.text.toStdString();
        } catch (const PageLineError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // Unused numbers beyond the fourth may be anything.
    EXPECT_EQ(page_line::parse_range("1:2-3:4 99999999999999"), (Range{{1, 2}, {3, 4}}));
}

// Covers single positions, the three written styles and the type of error each misuse raises.
TEST(PageLine, PositionsAndStyles)
{
    EXPECT_EQ(page_line::parse_pos("7:12:99"), (Pos{7, 12}));
    EXPECT_THROW(page_line::parse_pos("p. 7"), PageLineError);
    // PageLineError derives from std::invalid_argument, so callers that catch the standard type
    // also see parse errors.
    EXPECT_THROW(page_line::parse_pos("p. 7"), std::invalid_argument); // a value error

    const Range r{{35, 1}, {36, 2}};
    EXPECT_EQ(page_line::format_pos({35, 1}), "35:1");
    EXPECT_EQ(page_line::format_range(r), "35:1-36:2");
    EXPECT_EQ(page_line::format_range(r, "dash"), "35:1 - 36:2");
    EXPECT_EQ(page_line::format_range(r, "verbose"), "P. 35 L: 1 - P. 36 L: 2");
    EXPECT_EQ(page_line::format_range({{35, 1}, {35, 1}}), "35:1-35:1");
    // Whatever style is written must parse back to the same range, including a single position,
    // whose two ends are both written out, and the lowest position 0:0.
    for (const Range& x : {r, Range{{35, 1}, {35, 1}}, Range{{0, 0}, {400, 25}}}) {
        for (const char* style : {"compact", "dash", "verbose"})
            EXPECT_EQ(page_line::parse_range(page_line::format_range(x, style)), x) << style;
    }
    // The derived PageLineError handler has to stand before the std::invalid_argument one; in the
    // other order it would never be reached, and the two kinds of error could not be told apart.
    try {
        page_line::format_range(r, "fancy");
        ADD_FAILURE();
    } catch (const PageLineError&) {
        ADD_FAILURE() << "a programming error is not a page:line error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "unknown style: 'fancy'");
    }
}
