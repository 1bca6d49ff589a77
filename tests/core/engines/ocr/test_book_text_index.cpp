/*
 * Builds small in-memory pages of words, stores them in an index by page number, and checks what a
 * query brings back. The first half looks at matching on one page: folding, punctuation, word
 * order and merged boxes. The second looks at the bookkeeping, where a page counts as read once it
 * has been set, even with no words on it.
 */
#include "core/engines/ocr/book_text_index.h"

#include <gtest/gtest.h>

using namespace ocr;

namespace {

// Leaving x1 negative makes the box 30 wide, so x0 = 5 spans 5 to 35; the expected rectangles
// below rely on that width.
Word w(const QString& text, double x0, double y0 = 10, double x1 = -1, double y1 = 20)
{
    return Word{text, x0, y0, x1 < 0 ? x0 + 30 : x1, y1, 1.0};
}

QList<QRectF> rects_of(const BookTextIndex& index, const QString& query, int page = 0)
{
    const QList<PageHits> hits = index.find(query, page);
    return hits.isEmpty() ? QList<QRectF>() : hits.first().rects;
}

} // namespace

TEST(BookTextIndex, FindsTokensInWordsAsSearchHits)
{
    struct Case
    {
        const char* what;
        Words page;
        QString query;
        QList<QRectF> expected;
    };
    // Query tokens match inside words and in order: "obj rul" spans two neighbours, 0..30 and
    // 40..70, and gives one rectangle 0..70. Both tokens may also sit in one word, so "abxcd"
    // matches "ab cd" while "cdab" does not. Of two boxes differing by at most 0.04, the first is
    // reported.
    const Case cases[] = {
        {"spaces only", {w(QStringLiteral("a"), 0)}, QStringLiteral("   "), {}},
        {"punctuation only", {w(QStringLiteral("a"), 0)}, QStringLiteral("..."), {}},
        {"case and edge punctuation",
         {w(QStringLiteral("EXHIBIT."), 5)},
         QStringLiteral("Exhibit,"),
         {QRectF(QPointF(5, 10), QPointF(35, 20))}},
        {"full case folding",
         {w(QStringLiteral("STRASSE"), 5)},
         QStringLiteral("straße"),
         {QRectF(QPointF(5, 10), QPointF(35, 20))}},
        {"a run of two words",
         {w(QStringLiteral("objection"), 0), w(QStringLiteral("ruling"), 40)},
         QStringLiteral("obj rul"),
         {QRectF(QPointF(0, 10), QPointF(70, 20))}},
        {"run in the other order",
         {w(QStringLiteral("ruling"), 0), w(QStringLiteral("objection"), 40)},
         QStringLiteral("obj rul"),
         {}},
        {"joined word",
         {w(QStringLiteral("abxcd"), 3)},
         QStringLiteral("ab cd"),
         {QRectF(QPointF(3, 10), QPointF(33, 20))}},
        {"joined word, wrong order", {w(QStringLiteral("cdab"), 3)}, QStringLiteral("ab cd"), {}},
        {"inner punctuation kept",
         {w(QStringLiteral("o'clock"), 3)},
         QStringLiteral("o'clock"),
         {QRectF(QPointF(3, 10), QPointF(33, 20))}},
        {"near-equal boxes once",
         {Word{QStringLiteral("dup"), 1.0, 1.0, 9.0, 9.0, 1}, Word{QStringLiteral("dup"), 1.04, 1.01, 9.02, 9.0, 1}},
         QStringLiteral("dup"),
         {QRectF(QPointF(1, 1), QPointF(9, 9))}},
    };
    for (const Case& c : cases) {
        BookTextIndex index(1);
        index.set_page(0, c.page);
        EXPECT_EQ(rects_of(index, c.query), c.expected) << c.what;
    }
}

TEST(BookTextIndex, KnowsWhichPagesItHolds)
{
    BookTextIndex index(3, QStringLiteral("tesseract-eng"));
    EXPECT_TRUE(index.find(QStringLiteral("x")).isEmpty());
    index.set_page(0, {w(QStringLiteral("alpha"), 0)});
    index.set_page(2, {w(QStringLiteral("alpha"), 50)});
    // The count of 2 below shows that this call added nothing.
    index.set_page(3, {w(QStringLiteral("alpha"), 0)}); // beyond the document: ignored
    EXPECT_FALSE(index.complete());
    EXPECT_EQ(index.indexed_page_count(), 2);
    const QList<PageHits> hits = index.find(QStringLiteral("ALPHA"));
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].page, 0);
    EXPECT_EQ(hits[1].page, 2);
    EXPECT_TRUE(index.find(QStringLiteral("alpha"), 1).isEmpty()) << "page 1 is not read yet";
    EXPECT_TRUE(index.find(QStringLiteral("alpha"), 7).isEmpty());
    // An empty page still counts as read, which completes the index.
    index.set_page(1, {});
    EXPECT_TRUE(index.complete());
    EXPECT_FALSE(index.is_empty());

    // Complete and empty are independent: here both pages are read but hold no words.
    BookTextIndex blank(2);
    blank.set_page(0, {});
    blank.set_page(1, {});
    EXPECT_TRUE(blank.complete());
    EXPECT_TRUE(blank.is_empty());
    EXPECT_TRUE(BookTextIndex(0).is_empty());
}
