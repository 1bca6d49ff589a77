#include "core/engines/pdf/document_text_index.h"

#include <gtest/gtest.h>

namespace {

// A word of 10-point-wide characters starting at x on the line at y.
text_index::TextWord word(const QString& text, double x, double y, bool space_after = true)
{
    text_index::TextWord w;
    w.text = text;
    w.box = QRectF(x, y, 10.0 * text.size(), 12);
    for (qsizetype i = 0; i < text.size(); ++i)
        w.right_edges.append(x + 10.0 * (i + 1));
    w.space_after = space_after;
    return w;
}

// Page 0: "The Witness was" / "sworn in." on two lines; page 1 unread;
// page 2: "witnesses" and a word without character edges.
DocumentTextIndex sample()
{
    DocumentTextIndex index(3);
    index.set_page(0,
                   {word("The", 72, 100), word("Witness", 112, 100), word("was", 192, 100, false),
                    word("sworn", 72, 120), word("in.", 132, 120, false)});
    text_index::TextWord rough = word("WITNESS", 300, 200);
    rough.right_edges.clear();
    index.set_page(2, {word("witnesses", 72, 100), rough});
    return index;
}

} // namespace

TEST(DocumentTextIndex, FindsCaseInsensitiveSubstringsLinePerRect)
{
    const DocumentTextIndex index = sample();
    struct Case
    {
        const char* query;
        std::optional<int> page;
        QList<SearchHit> expected;
    };
    const Case cases[] = {
        // whole word, any case; the page without edges gives the whole box
        {"witness",
         std::nullopt,
         {{0, {QRectF(112, 100, 70, 12)}}, {2, {QRectF(72, 100, 70, 12), QRectF(300, 200, 70, 12)}}}},
        // part of a word is cut at its characters' edges
        {"itne", 0, {{0, {QRectF(122, 100, 40, 12)}}}},
        // two words on one line are one rectangle; the space between them is inside it
        {"the  WITNESS", 0, {{0, {QRectF(72, 100, 110, 12)}}}},
        // a phrase over a line break gives one rectangle per line
        {"was sworn", 0, {{0, {QRectF(192, 100, 30, 12), QRectF(72, 120, 50, 12)}}}},
        {"in.", std::nullopt, {{0, {QRectF(132, 120, 30, 12)}}}},
        // nothing to find, nothing held, out of range
        {"   ", std::nullopt, {}},
        {"...", std::nullopt, {}},
        {"witness", 1, {}},
        {"witness", 7, {}},
        {"witness was sworn in. and then a great deal more than any page holds", std::nullopt, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(index.find(QString::fromLatin1(c.query), c.page), c.expected) << c.query;
}

TEST(DocumentTextIndex, KnowsWhichPagesItHolds)
{
    DocumentTextIndex index = sample();
    EXPECT_TRUE(index.has_page(0));
    EXPECT_FALSE(index.has_page(1));
    EXPECT_FALSE(index.has_page(-1));
    EXPECT_EQ(index.missing_pages(), QList<int>{1});
    EXPECT_EQ(index.page_text(0), QStringLiteral("The Witness was sworn in."));
    // Words that touch with no space between are one run of text.
    index.set_page(1, {word("wit", 72, 100, false), word("ness", 102, 100, false)});
    EXPECT_EQ(index.page_text(1), QStringLiteral("witness"));
    EXPECT_EQ(index.find(QStringLiteral("witness"), 1), (QList<SearchHit>{{1, {QRectF(72, 100, 70, 12)}}}));
    EXPECT_TRUE(index.missing_pages().isEmpty());
    // Pages outside the document are ignored.
    index.set_page(9, {word("x", 0, 0)});
    EXPECT_EQ(index.page_count(), 3);
    EXPECT_EQ(index.char_count(), index.page_text(0).size() + index.page_text(1).size() + index.page_text(2).size());
}
