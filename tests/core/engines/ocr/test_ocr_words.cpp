/*
 * Follows recognized words from raw engine output to their stored form. Pixel boxes become points,
 * odd values are repaired or the word is dropped, and the codec turns a page of words into compact
 * JSON and back. Separate tests cover the decision whether a document needs recognition at all,
 * which samples pages through a fake text source, and the rounding of progress figures. The tests
 * share no state beyond small helpers.
 */
#include "core/engines/ocr/ocr_geometry.h"
#include "core/engines/ocr/recognizer.h"
#include "core/engines/ocr/text_layer.h"
#include "core/engines/ocr/word_codec.h"
#include "core/engines/ocr/word_sanitize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace ocr;

namespace {

// Corners and confidence go through unchecked, so the cases can pass reversed, infinite or NaN
// values on purpose.
Word word(const QString& text, double x0, double y0, double x1, double y1, double c = 1.0)
{
    return Word{text, x0, y0, x1, y1, c};
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(OcrCodec, StoredFormIsCompactRoundedAndReadsBack)
{
    EXPECT_EQ(encode_words({}), QByteArray(R"({"v":1,"w":[]})"));
    EXPECT_TRUE(decode_words(encode_words({})).isEmpty());
    const QByteArray one = encode_words({word(QStringLiteral("Exhibit"), 72, 90.5, 118.25, 102, 0.97)});
    // Whole numbers keep one decimal, so 72 is written as 72.0, and there are no spaces; the size
    // of 53 below pins both.
    EXPECT_EQ(one, QByteArray(R"({"v":1,"w":[["Exhibit",72.0,90.5,118.25,102.0,0.97]]})"));
    EXPECT_EQ(one.size(), 53);
    // Two places: 10.004 -> 10.0, 10.006 -> 10.01; other scripts and quotes as themselves.
    const Words back = decode_words(encode_words({word(QStringLiteral("Straße \"q\"\\"), 10.004, 10.006, 20, 30)}));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].text, QStringLiteral("Straße \"q\"\\"));
    EXPECT_DOUBLE_EQ(back[0].x0, 10.0);
    EXPECT_DOUBLE_EQ(back[0].y0, 10.01);
}

TEST(OcrCodec, DamagedOrForeignValuesReadAsAnEmptyPage)
{
    struct Case
    {
        QByteArray stored;
        int words;
    };
    // One bad entry empties the whole page: a good word followed by a bare 7 gives 0 words, not 1.
    // The sixth element may be left out, but four elements are too few and a non-numeric
    // coordinate is refused.
    const Case cases[] = {
        {R"({"v":1,"w":[["a",1,2,3,4]]})", 1}, // five elements: confidence 1
        {R"({"v":2,"w":[["a",1,2,3,4,1]]})", 0},
        {"not json", 0},
        {"", 0},
        {"[1,2]", 0},
        {R"({"v":1,"w":[["a",1,2,3]]})", 0},
        {R"({"v":1,"w":[["a","x",2,3,4]]})", 0},
        {R"({"v":1,"w":[["a",1,2,3,4,0.5],7]})", 0},
        {R"({"v":1})", 0},
        {QByteArray("{\"v\":1,\"w\":[[\"\xff\",1,2,3,4]]}"), 0}, // bad UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(decode_words(c.stored).size(), c.words) << c.stored.constData();
    EXPECT_DOUBLE_EQ(decode_words(R"({"v":1,"w":[["a",1,2,3,4]]})").at(0).confidence, 1.0);
}

TEST(OcrSanitize, EngineOutputIsCleanedOrDropped)
{
    struct Case
    {
        const char* what;
        Word in;
        double w, h;
        std::optional<Word> out;
    };
    // A page size of 0 by 0 turns the bounds check off, so x0 = -5 survives there but is dropped
    // on a 612 by 792 page, where -3 is pulled in to 0. The width limit applies after that
    // clamping: 611.8..615 shrinks to 611.8..612, only 0.2 wide and under the accepted 0.5. A bad
    // corner drops the word, whereas a bad confidence is replaced: NaN becomes 1.0 and other
    // values are clamped to 0..1.
    const Case cases[] = {
        {"blank text", word(QStringLiteral("  "), 1, 1, 9, 9), 0, 0, std::nullopt},
        {"trimmed", word(QStringLiteral(" ab "), 1, 1, 9, 9), 0, 0, word(QStringLiteral("ab"), 1, 1, 9, 9)},
        {"reversed corners", word(QStringLiteral("a"), 50, 20, 10, 5), 0, 0, word(QStringLiteral("a"), 10, 5, 50, 20)},
        {"0.4 wide", word(QStringLiteral("a"), 10, 1, 10.4, 9), 0, 0, std::nullopt},
        {"0.5 wide", word(QStringLiteral("a"), 10, 1, 10.5, 9), 0, 0, word(QStringLiteral("a"), 10, 1, 10.5, 9)},
        {"NaN corner", word(QStringLiteral("a"), NaN, 1, 9, 9), 0, 0, std::nullopt},
        {"infinite corner", word(QStringLiteral("a"), 1, 1, std::numeric_limits<double>::infinity(), 9), 0, 0,
         std::nullopt},
        {"slightly off the page", word(QStringLiteral("a"), -3, 1, 20, 9), 612, 792,
         word(QStringLiteral("a"), 0, 1, 20, 9)},
        {"far off the page", word(QStringLiteral("a"), -5, 1, 20, 9), 612, 792, std::nullopt},
        {"no page size", word(QStringLiteral("a"), -5, 1, 20, 9), 0, 0, word(QStringLiteral("a"), -5, 1, 20, 9)},
        {"clamped to a sliver", word(QStringLiteral("a"), 611.8, 1, 615, 9), 612, 792, std::nullopt},
        {"NaN confidence", word(QStringLiteral("a"), 1, 1, 9, 9, NaN), 0, 0,
         word(QStringLiteral("a"), 1, 1, 9, 9, 1.0)},
        {"confidence 1.7", word(QStringLiteral("a"), 1, 1, 9, 9, 1.7), 0, 0,
         word(QStringLiteral("a"), 1, 1, 9, 9, 1.0)},
        {"confidence -0.2", word(QStringLiteral("a"), 1, 1, 9, 9, -0.2), 0, 0,
         word(QStringLiteral("a"), 1, 1, 9, 9, 0.0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sanitize_word(c.in, c.w, c.h), c.out) << c.what;

    // The confidence threshold is inclusive: 0.3 passes a limit of 0.3 and 0.29 does not.
    const Words kept = sanitize_words(
        {word(QStringLiteral("low"), 1, 1, 9, 9, 0.29), word(QStringLiteral("ok"), 1, 1, 9, 9, 0.3)}, 0, 0, 0.3);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].text, QStringLiteral("ok"));
    // In a variant list, items that hold no word, here an integer and an invalid variant, are
    // skipped without failing the rest.
    const QVariantList mixed{QVariant::fromValue(word(QStringLiteral("w"), 1, 1, 9, 9)), 3, QVariant()};
    EXPECT_EQ(sanitize_words(mixed).size(), 1);
    // No words means no rectangle to return, so an empty list is an error and callers must check
    // first.
    EXPECT_THROW(union_rect(Words{}), std::invalid_argument);
}

namespace {

// Serves one entry of texts per page: a string is the page's text and nullopt means it has none.
// The special text "throw" makes reading that page fail, which lets a test reach the error path.
class FakePages : public PageTextSource
{
public:
    QList<std::optional<QString>> texts;
    int page_count() const override { return int(texts.size()); }
    std::optional<QString> page_text(int i) const override
    {
        // The optional is tested before it is dereferenced, so pages without text fall through to
        // the return.
        if (texts.at(i) && *texts.at(i) == QLatin1String("throw"))
            throw std::runtime_error("broken page");
        return texts.at(i);
    }
};

} // namespace

TEST(OcrDetection, SamplesSpreadOverTheDocument)
{
    struct Case
    {
        int pages, sample;
        QList<int> expected;
    };
    // Sample k is k * pages / sample rounded down: 20 pages and 8 samples step by 2.5 and give 0,
    // 2, 5, 7 and so on. With 9 pages the last one, index 8, is therefore not sampled. Short
    // documents are taken whole, and a sample size of 0 still looks at page 0.
    const Case cases[] = {
        {20, 8, {0, 2, 5, 7, 10, 12, 15, 17}},
        {100, 8, {0, 12, 25, 37, 50, 62, 75, 87}},
        {9, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
        {5, 8, {0, 1, 2, 3, 4}},
        {0, 8, {}},
        {10, 0, {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sample_indices(c.pages, c.sample), c.expected) << c.pages << "/" << c.sample;
}

TEST(OcrDetection, FewerThanHalfTheSampledPagesWithTextNeedRecognition)
{
    // Twenty letters with 19 spaces between them; the length of 20 checked below shows that spaces
    // are not counted.
    const QString text = QStringLiteral("a b c d e f g h i j k l m n o p q r s t");
    FakePages pages;
    for (int i = 0; i < 8; ++i)
        pages.texts.append(i < 3 ? std::optional<QString>(text) : std::optional<QString>());
    EXPECT_TRUE(document_needs_ocr(pages));
    // Moves the share from 3 of 8 to 4 of 8. Exactly half is enough to skip recognition.
    pages.texts[3] = text;
    EXPECT_FALSE(document_needs_ocr(pages));
    EXPECT_EQ(page_text_length(pages, 0), 20);

    // A single page puts the length limit to the test: 15 characters do not count as text, 16 do.
    FakePages one;
    one.texts = {QString(15, QLatin1Char('x'))};
    EXPECT_TRUE(document_needs_ocr(one));
    one.texts = {QString(16, QLatin1Char('x'))};
    EXPECT_FALSE(document_needs_ocr(one));
    one.texts = {QStringLiteral("throw")};
    EXPECT_EQ(page_text_length(one, 0), 0) << "an unreadable page counts as no text";
    // A document without pages has nothing to recognize.
    EXPECT_FALSE(document_needs_ocr(FakePages{}));
}

TEST(OcrGeometry, PixelsBecomePointsAndProgressNeverShowsZeroOrEarlyHundred)
{
    // Points are pixels * 72 / dpi, so at 300 dpi 300 becomes 72 and 660 becomes 158.4.
    const QRectF pt = pixels_to_points(QRectF(QPointF(300, 600), QPointF(900, 660)), 300);
    EXPECT_NEAR(pt.left(), 72, 1e-9);
    EXPECT_NEAR(pt.top(), 144, 1e-9);
    EXPECT_NEAR(pt.right(), 216, 1e-9);
    EXPECT_NEAR(pt.bottom(), 158.4, 1e-9);
    EXPECT_DOUBLE_EQ(scale_for_dpi(144), 2.0);
    // The corners are swapped on one side, so both orders must give the same word.
    EXPECT_EQ(word_from_pixels(QStringLiteral("w"), 900, 660, 300, 600, 300),
              word_from_pixels(QStringLiteral("w"), 300, 600, 900, 660, 300));
    EXPECT_THROW(scale_for_dpi(0), std::invalid_argument);
    EXPECT_THROW(scale_for_dpi(-1), std::invalid_argument);

    struct Case
    {
        int done, total, percent;
    };
    // Halves round to the even number: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38.
    // Unfinished work is held between 1 and 99, so 199 of 200, 99.5 percent, shows 99. A total of
    // 0 counts as finished.
    const Case cases[] = {{1, 200, 1}, {199, 200, 99}, {1, 8, 12}, {3, 8, 38}, {0, 10, 1}, {5, 0, 100}, {8, 8, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(percent_complete(c.done, c.total), c.percent) << c.done << "/" << c.total;
}

TEST(OcrRecognizer, NullRecognizerFindsNothingAndIsNeverStored)
{
    NullRecognizer none;
    std::atomic<bool> cancel{false};
    EXPECT_TRUE(none.recognize("png", 300, cancel).isEmpty());
    EXPECT_TRUE(is_null_engine(none.engine_id()));
    EXPECT_TRUE(is_null_engine(QString()));
    EXPECT_FALSE(is_null_engine(QStringLiteral("tesseract-eng")));
}
