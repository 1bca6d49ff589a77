/*
 * Checks how a drag between two offsets, or a single offset, becomes a half-open span of
 * transcript characters. While anchor and current stay within one unit (a word or a run of gap)
 * selection_bounds returns the exact range, and once they leave it the ends snap outward to whole
 * units. word_at finds the unit at one offset. Both clamp offsets to the text, and the rows share
 * no state.
 */
#include "core/engines/transcript/word_select.h"

#include <gtest/gtest.h>

using namespace qh::transcript;
namespace ws = qh::transcript::word_select;

TEST(WordSelect, SelectionBounds)
{
    // Here "don't" is 2..7, "recall" 8..14 and "that" 15..19. A drag from 3 to 14 ends at 14
    // because that offset still counts as the end of "recall", while 15 already lies in "that" and
    // pulls the end to 19.
    const QString text = QStringLiteral("I don't recall that");
    const struct
    {
        const char* name;
        qsizetype anchor, current;
        ws::Span want;
    } cases[] = {
        {"into the gap after a word: the word, not the space", 3, 14, {2, 14}},
        {"one further: through the next word", 3, 15, {2, 19}},
        {"inside one word: exact", 8, 10, {8, 10}},
        {"a single character", 9, 10, {9, 10}},
        {"overshoot backwards snaps too", 10, 5, {2, 14}},
        {"back inside the first word: exact again", 3, 5, {3, 5}},
        {"anchor in a gap stays exact within it", 7, 8, {7, 8}},
        {"anchor in a gap, reach into a word", 7, 10, {7, 14}},
        {"offsets beyond the text are clamped", 99, 17, {17, 19}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ws::selection_bounds(text, c.anchor, c.current), c.want) << c.name;
        // The same two points dragged the other way select the same span
        // whenever both lie outside each other's unit.
    }
    EXPECT_EQ(ws::selection_bounds(text, 3, 15), ws::selection_bounds(text, 15, 3));
    EXPECT_EQ(ws::selection_bounds(QString(), 4, 9), ws::Span(0, 0));
    // Both offsets lie in the gap 1..4, so neither end snaps.
    EXPECT_EQ(ws::selection_bounds(QStringLiteral("a   b"), 2, 3), ws::Span(2, 3));
}

TEST(WordSelect, WordAtAndJoiners)
{
    const struct
    {
        const char* name;
        QString text;
        qsizetype offset;
        // Decides between two units that meet at the offset: in "ab  cd" offset 2 ends the word
        // 0..2 and starts the gap 2..4. At the end of "ab" nothing follows, so the word is
        // returned even when this is false.
        bool prefer_left;
        ws::Span want;
    } cases[] = {
        {"apostrophe joins", "I don't", 4, true, {2, 7}},
        {"right single quote joins", QString::fromUtf8("I don\u2019t"), 6, true, {2, 7}},
        {"hyphen joins", "a well-known b", 3, true, {2, 12}},
        {"en dash separates", QString::fromUtf8("well\u2013known"), 1, true, {0, 4}},
        {"gap after a word, prefer left", "ab  cd", 2, true, {0, 2}},
        {"gap after a word, prefer right", "ab  cd", 2, false, {2, 4}},
        {"end of text after a word", "ab", 2, false, {0, 2}},
        {"end of text after spaces", "ab  ", 4, true, {4, 4}},
        {"digits and accents are word characters", QString::fromUtf8("caf\u00e9 42b"), 6, true, {5, 8}},
        {"empty text", "", 3, true, {0, 0}},
        {"negative offset", "ab cd", -4, true, {0, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ws::word_at(c.text, c.offset, c.prefer_left), c.want) << c.name;
    EXPECT_TRUE(ws::is_word_char(QChar(u'\u2019')));
    EXPECT_FALSE(ws::is_word_char(QChar(u'\u2013')));
    EXPECT_FALSE(ws::is_word_char(QChar(u'_')));
}
