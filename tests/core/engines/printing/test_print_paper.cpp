/*
 * Checks the arithmetic behind a printed page: paper sizes and margins, scaling a source into the
 * content box, reading and writing page ranges, and turning pages into a selection. The steps
 * build on each other, as a sheet rectangle less its margins gives the box that a source is fitted
 * to. On the selection side, typed ranges become page numbers, then keys, then a set of excluded
 * keys, and the last test follows that path there and back. Lengths are in points and page numbers
 * start at 1.
 */
#include "core/engines/printing/page_range.h"
#include "core/engines/printing/paper.h"
#include "core/engines/printing/selection.h"

#include <QPageSize>

#include "refusal.h"

#include <gtest/gtest.h>

using namespace qh::printing;
using namespace Qt::StringLiterals;

namespace {

// Looked up once, on first use. The optional is dereferenced unchecked, so the paper table must
// contain Letter.
const PaperSpec& letter()
{
    static const PaperSpec paper = *paper_named(u"Letter"_s);
    return paper;
}

} // namespace

TEST(PrintPaper, EveryNamedPaperIsTheQtPageSizeOfThatName)
{
    ASSERT_EQ(PAPERS().size(), 14);
    EXPECT_EQ(PAPERS().front().name, QString::fromLatin1(DEFAULT_PAPER));
    for (const PaperSpec& paper : PAPERS()) {
        SCOPED_TRACE(paper.name.toStdString());
        const std::optional<QPageSize::PageSizeId> id = page_size_id(paper.name);
        // Has to stop the test here, as the next line dereferences the id.
        ASSERT_TRUE(id);
        const QSizeF qt_size = QPageSize(*id).size(QPageSize::Point);
        // Qt's own point sizes are whole points; the table keeps two decimals.
        EXPECT_NEAR(qt_size.width(), paper.width_pt, 1.0);
        EXPECT_NEAR(qt_size.height(), paper.height_pt, 1.0);
    }
    // Names are matched with their case, and an unknown name gives an empty optional instead of a
    // default paper.
    EXPECT_FALSE(paper_named(u"letter"_s));
    EXPECT_FALSE(page_size_id(u"Folio"_s));
}

TEST(PrintPaper, SheetAndContentBoxes)
{
    EXPECT_EQ(sheet_rect(letter()), QRectF(0, 0, 612, 792));
    EXPECT_EQ(sheet_rect(letter(), Orientation::Landscape), QRectF(0, 0, 792, 612));
    const QRectF page = sheet_rect(letter());
    EXPECT_EQ(content_rect(page, Margins()), QRectF(36, 36, 540, 720));

    // The binding gutter alternates sides from sheet to sheet.
    const Margins bound(36, 36, 36, 36, 18);
    // The gutter of 18 goes to the left on even sheet indexes, 36 + 18 = 54, and to the right on
    // odd ones, where the left edge stays at 36. The width is 540 - 18 = 522 either way.
    EXPECT_EQ(sheet_content_rect(page, bound, 0), QRectF(54, 36, 522, 720));
    EXPECT_EQ(sheet_content_rect(page, bound, 1), QRectF(36, 36, 522, 720));
    EXPECT_EQ(sheet_content_rect(page, bound, 2), QRectF(54, 36, 522, 720));

    // No room is the null box, never one of negative size.
    EXPECT_TRUE(content_rect(page, Margins(400, 36, 300, 36)).isNull());
    // 400 + 392 uses up the 792 exactly, so a height of zero already counts as no room.
    EXPECT_TRUE(content_rect(page, Margins(36, 400, 36, 392)).isNull());
    // A sheet away from the origin keeps its offset.
    EXPECT_EQ(content_rect(QRectF(1000, 50, 612, 792), Margins()), QRectF(1036, 86, 540, 720));
}

TEST(PrintPaper, NegativeMarginsAreRefusedInFieldOrder)
{
    EXPECT_EQ(refusal([] { Margins(-1, 0, 0, 0); }), "margin left must not be negative");
    // Top and right are both negative here, and the first in field order is the one reported.
    EXPECT_EQ(refusal([] { Margins(0, -1, -1, 0); }), "margin top must not be negative");
    EXPECT_EQ(refusal([] { Margins(0, 0, 0, -0.5); }), "margin bottom must not be negative");
    EXPECT_EQ(refusal([] { Margins(0, 0, 0, 0, -18); }), "margin gutter must not be negative");
    // Zero is allowed. An empty message means that nothing was refused.
    EXPECT_EQ(refusal([] { Margins(0, 0, 0, 0, 0); }), "");
}

TEST(PrintPaper, FitTransformCentresAndScales)
{
    struct Case
    {
        const char* name;
        QRectF source;
        ScaleMode mode;
        double percent;
        double scale;
        QPointF origin; // where the source's top-left corner lands
    };
    const QRectF box(36, 36, 540, 720);
    // Fit takes the smaller ratio: 540 / 1920 = 0.28125 makes the canvas 303.75 high, so its top
    // is 36 + (720 - 303.75) / 2 = 244.125. Actual works the same way but never enlarges. Custom
    // ignores the box size: 300 * 4 = 1200 wide, so the left edge is 36 + (540 - 1200) / 2 = -294.
    for (const Case& c : {
             Case{"canvas fit", {0, 0, 1920, 1080}, ScaleMode::Fit, 100, 0.28125, {36, 244.125}},
             Case{"canvas actual shrinks", {0, 0, 1920, 1080}, ScaleMode::Actual, 100, 0.28125, {36, 244.125}},
             Case{"small actual keeps size", {0, 0, 300, 200}, ScaleMode::Actual, 100, 1.0, {156, 296}},
             Case{"small fit grows", {0, 0, 300, 200}, ScaleMode::Fit, 100, 1.8, {36, 216}},
             Case{"offset source", {100, 50, 300, 200}, ScaleMode::Actual, 100, 1.0, {156, 296}},
             Case{"custom overflows centred", {0, 0, 300, 200}, ScaleMode::Custom, 400, 4.0, {-294, -4}},
         }) {
        SCOPED_TRACE(c.name);
        const QTransform t = fit_transform(c.source, box, c.mode, c.percent);
        EXPECT_DOUBLE_EQ(t.m11(), c.scale);
        EXPECT_DOUBLE_EQ(t.m22(), c.scale);
        // Maps the corner instead of reading the translation, because a source that does not start
        // at the origin has its offset included there.
        const QPointF origin = t.map(c.source.topLeft());
        EXPECT_NEAR(origin.x(), c.origin.x(), 1e-9);
        EXPECT_NEAR(origin.y(), c.origin.y(), 1e-9);
        // Centred on the box, whatever the scale.
        EXPECT_NEAR(t.mapRect(c.source).center().x(), box.center().x(), 1e-9);
        EXPECT_NEAR(t.mapRect(c.source).center().y(), box.center().y(), 1e-9);
    }
    // Without a source or a box there is no ratio to work out, so the transform leaves everything
    // unchanged.
    EXPECT_TRUE(fit_transform(QRectF(), box).isIdentity());
    EXPECT_TRUE(fit_transform(QRectF(0, 0, 10, 10), QRectF()).isIdentity());
    EXPECT_EQ(refusal([&] { fit_transform(QRectF(0, 0, 1, 1), box, ScaleMode::Custom, 0); }),
              "custom scale must be greater than 0%");
    // Comparisons with NaN are false, so a check written as "percent <= 0" would let it through.
    EXPECT_EQ(refusal([&] { fit_transform(QRectF(0, 0, 1, 1), box, ScaleMode::Custom, std::nan("")); }),
              "custom scale must be greater than 0%");
}

TEST(PrintPaper, AutoRotateOnlyWhenTurningPrintsLarger)
{
    const QRectF portrait_box(0, 0, 540, 720);
    // Upright the scale is 540 / 1920 = 0.28125. Turned it is the smaller of 540 / 1080 and 720 /
    // 1920, which is 0.375, so turning wins.
    EXPECT_TRUE(auto_rotate(QRectF(0, 0, 1920, 1080), portrait_box));
    EXPECT_FALSE(auto_rotate(QRectF(0, 0, 1080, 1920), portrait_box));
    EXPECT_FALSE(auto_rotate(QRectF(0, 0, 100, 100), portrait_box)); // equal is not larger
    EXPECT_FALSE(auto_rotate(QRectF(), portrait_box));
}

TEST(PrintPaper, ParseRange)
{
    struct Case
    {
        const char* name;
        QString text;
        int total;
        QList<int> pages;
    };
    // Blank text means all pages, but text holding just commas names none. Pages beyond the total
    // are dropped without an error, a reversed run is turned round, and a run's end too big for an
    // integer is cut to the total.
    for (const Case& c : {
             Case{"empty means all", QString(), 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
             Case{"blank means all", u"   "_s, 3, {1, 2, 3}},
             Case{"empty of nothing", QString(), 0, {}},
             Case{"list and run, past the end dropped", u"1-3, 8, 12"_s, 10, {1, 2, 3, 8}},
             Case{"en dash, reversed", u"3\u20131"_s, 5, {1, 2, 3}},
             Case{"em dash", u"2\u20144"_s, 5, {2, 3, 4}},
             Case{"duplicates once, sorted", u"4, 2, 2-4"_s, 9, {2, 3, 4}},
             Case{"only commas names nothing", u" , ,"_s, 5, {}},
             Case{"a huge run stays inside", u"2-99999999999999999999999"_s, 4, {2, 3, 4}},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_range(c.text, c.total), c.pages);
    }
}

TEST(PrintPaper, ParseRangeRefusesWholeText)
{
    struct Case
    {
        QString text;
        int total;
        std::string message;
    };
    // One bad part refuses the whole text, even when the others are fine, as in "1, 0". A run is
    // split at its first dash, so "1-2-3" complains about "2-3" and "-3" about the empty text
    // before the dash.
    for (const Case& c : {
             Case{u"8x"_s, 10, "not a page number: '8x'"},
             Case{u"1, 0"_s, 10, "page numbers start at 1"},
             Case{u"1-2-3"_s, 10, "not a page number: '2-3'"},
             Case{u"-3"_s, 10, "not a page number: ''"},
             Case{u"+2"_s, 10, "not a page number: '+2'"},
             Case{u"1"_s, -1, "total must not be negative"},
         }) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(refusal([&] { parse_range(c.text, c.total); }), c.message);
    }
}

TEST(PrintPaper, FormatRangeIsTheInverseOfParse)
{
    // Input may be unsorted and hold repeats. Two neighbouring pages already make a run, as the
    // next check shows.
    EXPECT_EQ(format_range({5, 1, 2, 3, 3}), u"1-3, 5"_s);
    EXPECT_EQ(format_range({4, 5}), u"4-5"_s);
    // No pages give empty text, which parse_range reads as all pages, so the round trip below
    // needs a list that is not empty.
    EXPECT_EQ(format_range({}), QString());
    const QList<int> pages = {1, 2, 3, 4, 5, 8, 11, 12, 13};
    EXPECT_EQ(format_range(pages), u"1-5, 8, 11-13"_s);
    // The total of 20 lies above the highest page, 13, so parsing drops nothing.
    EXPECT_EQ(parse_range(format_range(pages), 20), pages);
}

TEST(PrintPaper, SelectionWorksOnKeysNotPositions)
{
    const QStringList abc = {u"a"_s, u"b"_s, u"c"_s};
    // The result follows the key list, not the order of the pages. The repeated 1 counts once and
    // page 7 does not exist.
    EXPECT_EQ(keys_for_pages(abc, {3, 1, 1, 7}), (QStringList{u"a"_s, u"c"_s}));
    const QStringList aba = {u"a"_s, u"b"_s, u"a"_s};
    // A key that occurs twice stands for both its pages, and excluding it below removes both.
    EXPECT_EQ(pages_for_keys(aba, {u"a"_s}), (QList<int>{1, 3}));
    EXPECT_EQ(included(aba, {u"a"_s}), QStringList{u"b"_s});
    EXPECT_EQ(included(aba), aba);
    // Takes the keys to keep and returns all the others.
    EXPECT_EQ(excluded_from(abc, {u"b"_s}), (QSet<QString>{u"a"_s, u"c"_s}));
    EXPECT_FALSE(is_included(u"a"_s, {u"a"_s}));
    EXPECT_TRUE(is_included(u"a"_s));

    // The Pages field and the tick boxes are two views of one exclusion set.
    const QStringList keys = {u"k1"_s, u"k2"_s, u"k3"_s, u"k4"_s, u"k5"_s};
    // Pages 2, 3 and 5 keep k2, k3 and k5, which leaves k1 and k4 excluded. Going back from that
    // set must give the text that was typed.
    const QStringList kept = keys_for_pages(keys, parse_range(u"2-3, 5"_s, int(keys.size())));
    const QSet<QString> excluded = excluded_from(keys, QSet<QString>(kept.begin(), kept.end()));
    EXPECT_EQ(excluded, (QSet<QString>{u"k1"_s, u"k4"_s}));
    const QStringList back = included(keys, excluded);
    EXPECT_EQ(format_range(pages_for_keys(keys, QSet<QString>(back.begin(), back.end()))), u"2-3, 5"_s);
}
