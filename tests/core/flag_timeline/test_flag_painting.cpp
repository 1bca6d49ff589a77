/*
 * Renders single flags into a transparent image and checks colours at chosen places, then asks the
 * items directly for date texts, parts under a point, resize and span edges, bounds and pole
 * lines. The painting tests go through painted(), which yields an image, and read it either at one
 * pixel with at() and near() or over an area with count_of(). Points and rectangles are given in
 * item coordinates, whose zero is the top-left of the flag's box; the helpers add ORIGIN before
 * they touch the image. Several tests change one flag step by step, so their later checks depend
 * on the earlier setters.
 */
#include "flag_test_fixture.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTimeZone>

namespace {

// Room to the left of and above the box, so that item points with negative coordinates still fall
// inside the image: item x = -1 is read at pixel x = 99.
constexpr QPoint ORIGIN(100, 100);

class FlagPainting : public FlagFixture
{
protected:
    // This overload hides the base class's flag(), so the call inside must name FlagFixture; an
    // unqualified call would look only here. Without a parent the flag stands alone, with a
    // timeline as parent it is placed on it at content_x.
    FlagItem* flag(FlagSkeleton skeleton, QGraphicsItem* parent = nullptr, double content_x = 0.0)
    {
        return FlagFixture::flag(FlagSpec{std::move(skeleton), content_x, false}, parent);
    }

    // The flag alone, its box's top-left at ORIGIN.
    static QImage painted(FlagItem* f)
    {
        QImage image(500, 400, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels. The checks for alpha 0 and the empty areas rely on
        // this fill.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // paint_item() is called directly and not through the scene, so the painter's only shift
        // is this one.
        painter.translate(ORIGIN);
        QStyleOptionGraphicsItem option;
        f->paint_item(&painter, &option, nullptr);
        // Painting has to end before the image is handed out, as no painter may still be active on
        // it.
        painter.end();
        return image;
    }

    // Maps an item point to its pixel, rounding to the nearest one: {80, 60} reads pixel (180,
    // 160). The point must stay within the 500 x 400 image.
    static QColor at(const QImage& image, QPointF item_point)
    {
        return image.pixelColor((item_point + QPointF(ORIGIN)).toPoint());
    }

    // Pixels of the colour (within a small tolerance) inside the item rectangle.
    // Antialiased thin lines cover a pixel only in part: `min_alpha` says how much counts.
    static int count_of(const QImage& image, const QRectF& item_rect, const QColor& colour, int tolerance = 40,
                        int min_alpha = 100)
    {
        int n = 0;
        // QRect::right() and bottom() are the last pixels inside, hence the <= in both loops.
        // QRectF(-1, 0, 3, 15) covers x 99 to 101 and y 100 to 114, which makes 45 pixels.
        const QRect r = item_rect.translated(QPointF(ORIGIN)).toRect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Alpha is tested apart from the colour because a partly covered pixel on a
                // transparent background keeps its hue and loses only alpha. With the default
                // tolerance Qt::red accepts (220, 30, 30) but not (200, 0, 0).
                if (c.alpha() >= min_alpha && std::abs(c.red() - colour.red()) <= tolerance &&
                    std::abs(c.green() - colour.green()) <= tolerance &&
                    std::abs(c.blue() - colour.blue()) <= tolerance)
                    ++n;
            }
        return n;
    }

    // Unlike count_of(), this compares alpha too, so a translucent fill must have the right
    // strength. The small tolerance absorbs rounding: at a low alpha such as 46, premultiplied
    // blending can shift a channel by a step or two.
    static bool near(const QColor& a, const QColor& b, int tolerance = 3)
    {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
            std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
    }
};

const QColor MAGENTA(255, 0, 255);
const QColor CYAN(0, 255, 255);

} // namespace

// Each style is painted three times from the same flag: with its defaults, with a body colour, and
// with a header colour added on top. The body colour stays set in the last step, which is what
// shows the order between the two.
TEST_F(FlagPainting, EachStyleResolvesItsFill)
{
    struct Case
    {
        FlagStyle style;
        QPointF probe; // inside the fill
        QColor fallback; // the style's own colour; transparent: none
        bool header_only; // the fill is the header band colour, never the flag's
    };
    // An untouched pixel reads as exactly this value, so comparing with it proves that nothing was
    // drawn at the probe.
    const QColor none(0, 0, 0, 0);
    const QList<Case> cases = {
        {FlagStyle::Card, {80, 60}, none, false},
        {FlagStyle::Marker, {9, 9}, QColor(60, 110, 200), true},
        {FlagStyle::Banner, {90, 4}, QColor(207, 226, 243), true},
        {FlagStyle::Bar, {60, 13}, QColor(93, 143, 214), false},
        {FlagStyle::Band, {60, 30}, QColor(93, 143, 214, 46), false},
        {FlagStyle::Lane, {60, 7}, QColor(210, 224, 245), false},
        {FlagStyle::Shape, {23, 23}, QColor(230, 236, 245), false},
        {FlagStyle::Text, {60, 12}, none, true},
        {FlagStyle::Brace, {60, 10}, none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(to_string(c.style).toStdString());
        FlagItem* f = flag(plain(c.style));
        const int alpha = c.fallback.alpha();
        // A custom colour takes over the alpha of the style's own fill: magenta on a Band is
        // expected as (255, 0, 255, 46), not opaque. A fully transparent colour is passed through
        // unchanged.
        const auto with_alpha = [alpha](QColor colour) {
            if (colour.alpha() != 0)
                colour.setAlpha(alpha);
            return colour;
        };
        EXPECT_TRUE(near(at(painted(f), c.probe), c.fallback));

        f->set_body_bg(QStringLiteral("#FF00FF"));
        // Card has no colour of its own at the probe but does accept a body colour. That leaves
        // Text and Brace as the styles that stay empty in all three steps.
        const bool has_fill = c.fallback.alpha() != 0 || c.style == FlagStyle::Card;
        // Card must skip with_alpha(): its fallback alpha is 0, which would turn the expected
        // magenta transparent.
        const QColor body_first = c.style == FlagStyle::Card ? MAGENTA : with_alpha(MAGENTA);
        // The condition groups as (header_only || !has_fill). A Marker keeps (60, 110, 200) here,
        // while a Bar turns magenta.
        EXPECT_TRUE(near(at(painted(f), c.probe), c.header_only || !has_fill ? c.fallback : body_first));

        f->set_header_bg(QStringLiteral("#00FFFF"));
        // Marker and Banner now turn cyan, Bar keeps its magenta, and Text stays empty. Card keeps
        // magenta as well, since its probe at y = 60 lies below the header band.
        const QColor expected = !has_fill ? c.fallback : c.header_only ? with_alpha(CYAN) : body_first;
        EXPECT_TRUE(near(at(painted(f), c.probe), expected)) << "the whole flag's fill comes before the header's";
    }
}

TEST_F(FlagPainting, OutlinesAndSidesFollowTheLineColour)
{
    FlagItem* brace = flag(plain(FlagStyle::Brace));
    brace->set_line_color(QStringLiteral("#FF0000"));
    const QImage image = painted(brace);
    // The area straddles x = 0 because a line centred on the box's edge colours pixels on both
    // sides of it. Minimum counts are used instead of exact ones, as antialiasing decides how many
    // pixels reach the needed alpha.
    EXPECT_GT(count_of(image, QRectF(-1, 0, 3, 15), Qt::red), 10) << "the brace's left arm";
    EXPECT_GT(count_of(image, QRectF(55, 16, 10, 7), Qt::red), 3) << "its point at the bottom centre";
    EXPECT_EQ(at(image, {30, 8}).alpha(), 0) << "no fill";

    FlagItem* band = flag(plain(FlagStyle::Band));
    const QImage band_image = painted(band);
    // A min_alpha of 60 separates the side lines from the fill, which has the same colour but only
    // alpha 46. The last check uses the same limit to show that the inside holds no pixel as
    // strong as a line.
    EXPECT_GT(count_of(band_image, QRectF(-1, 0, 2, 60), QColor(93, 143, 214), 15, 60), 50) << "its left side";
    EXPECT_GT(count_of(band_image, QRectF(119, 0, 2, 60), QColor(93, 143, 214), 15, 60), 50) << "its right side";
    EXPECT_EQ(count_of(band_image, QRectF(10, 10, 100, 40), QColor(93, 143, 214), 15, 60), 0) << "a faint inside";
}

TEST_F(FlagPainting, ACardDrawsItsRowsInPlaceAndLeavesTheEditedPartEmpty)
{
    FlagSkeleton s = FlagSkeleton::default_skeleton();
    s.header_text = QStringLiteral("HEADER WORDS");
    s.bodies[0].bg = QStringLiteral("#00FF00");
    s.add_body(); // an empty row: a placeholder in the editor
    FlagItem* f = flag(s);
    f->set_render_mode(FlagRenderMode::Edit);
    const QRectF header_text = *f->part_text_rect(FlagPartId::header());
    // The text is inset by 6 on both sides of the 160 wide card, which leaves 148. Rows are 20
    // high below a top margin of 6, so body row 1 starts at 6 + 20 + 20 = 46.
    EXPECT_EQ(header_text, QRectF(6, 6, 148, 20));
    EXPECT_EQ(*f->part_row_rect(FlagPartId::body(1)), QRectF(0, 46, 160, 20));

    QImage image = painted(f);
    EXPECT_TRUE(near(at(image, {3, 3}), QColor(0xCF, 0xE2, 0xF3))) << "the header band covers the top margin";
    EXPECT_TRUE(near(at(image, {150, 30}), QColor(0, 255, 0))) << "row 0's own colour";
    EXPECT_GT(count_of(image, header_text, QColor(20, 20, 20)), 10) << "the header's words";
    EXPECT_GT(count_of(image, *f->part_text_rect(FlagPartId::body(1)), QColor(170, 170, 170), 20), 10)
        << "the empty row's grey placeholder";

    // The part being edited must not be painted, or its words would show beneath the editor's. The
    // other rows, placeholder included, go on being drawn.
    f->set_editing_part(FlagPartId::header());
    image = painted(f);
    EXPECT_EQ(count_of(image, header_text, QColor(20, 20, 20)), 0) << "only the editor shows the header";
    EXPECT_GT(count_of(image, *f->part_text_rect(FlagPartId::body(1)), QColor(170, 170, 170), 20), 10);

    f->set_editing_part(std::nullopt);
    f->set_selected_part(FlagPartId::body(1));
    image = painted(f);
    // The strip is one pixel high and lies on the top edge of row 1, at y = 46. More than 50 of
    // its 120 pixels must have the outline's colour.
    EXPECT_GT(count_of(image, QRectF(20, 46, 120, 1), QColor(0, 120, 215), 30), 50) << "the selected row's outline";
}

TEST_F(FlagPainting, ATextFlagWithoutANameShowsAPlaceholderOnlyInTheEditor)
{
    FlagItem* f = flag(plain(FlagStyle::Text));
    const QRectF box = f->bounding_rect();
    EXPECT_EQ(count_of(painted(f), box, QColor(170, 170, 170), 20), 0);
    f->set_render_mode(FlagRenderMode::Edit);
    EXPECT_GT(count_of(painted(f), box, QColor(170, 170, 170), 20), 5);
    f->set_display_name(QStringLiteral("Named"));
    // Letter edges do not count as placeholder grey: with no fill behind them they keep the dark
    // text colour and lose only alpha.
    EXPECT_EQ(count_of(painted(f), box, QColor(170, 170, 170), 20), 0);
    EXPECT_GT(count_of(painted(f), box, QColor(20, 20, 20)), 5);
}

TEST_F(FlagPainting, AReferenceFlagDrawsItsOwnPoleAndAFlagOnATimelineDoesNot)
{
    FlagItem* alone = flag(plain(FlagStyle::Marker));
    alone->set_line_color(QStringLiteral("#FF0000"));
    // The strip is 2 x 12 pixels around x = 9. The same strip has to be empty for the second flag,
    // whose only difference is its timeline parent.
    EXPECT_GT(count_of(painted(alone), QRectF(8, 20, 2, 12), Qt::red), 5);
    FlagItem* placed = flag(plain(FlagStyle::Marker), timeline());
    placed->set_line_color(QStringLiteral("#FF0000"));
    EXPECT_EQ(count_of(painted(placed), QRectF(8, 20, 2, 12), Qt::red), 0);
}

TEST_F(FlagPainting, DateTokensTakeTheTimelinesDateOfTheFlag)
{
    // One unit of content x is one day from the first date. So 4.0 is 5 January, and (14 * 60 + 5)
    // / 1440 adds 845 minutes, which is 14:05.
    FlagTimelineItem* line = timeline(TimelineDateModel(QDate(2020, 1, 1), QDate(2020, 1, 31)));
    // 5 January at 14:05.
    FlagItem* placed = flag(FlagSkeleton::default_skeleton(), line, 4.0 + (14 * 60 + 5) / 1440.0);
    // Without a timeline there is no date to insert: tokens become empty text and the words around
    // them stay, so "{date} / {time}" leaves " / ".
    FlagItem* alone = flag(FlagSkeleton::default_skeleton(), nullptr, 4.0 + (14 * 60 + 5) / 1440.0);
    struct Case
    {
        const char* text;
        const char* on_timeline;
        const char* alone;
    };
    for (const Case& c :
         {Case{"Call {time}", "Call 14:05", "Call "}, Case{"no tokens", "no tokens", "no tokens"},
          Case{"{datetime}", "Jan 5, 2020  14:05", ""}, Case{"{date} / {time}", "Jan 5, 2020 / 14:05", " / "}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(placed->resolve_date_tokens(QLatin1String(c.text)), QLatin1String(c.on_timeline));
        EXPECT_EQ(alone->resolve_date_tokens(QLatin1String(c.text)), QLatin1String(c.alone));
    }
    // Tokens are resolved from the current position at each call, so a moved flag gives its new
    // time: 570 of 1440 minutes is 09:30.
    placed->set_content_x(4.0 + (9 * 60 + 30) / 1440.0);
    EXPECT_EQ(placed->resolve_date_tokens(QStringLiteral("{datetime}")), QStringLiteral("Jan 5, 2020  09:30"));
}

TEST_F(FlagPainting, PartsUnderThePointer)
{
    FlagSkeleton s = FlagSkeleton::default_skeleton();
    s.header_text = QStringLiteral("H");
    s.bodies[0].text = QStringLiteral("B");
    FlagItem* card = flag(s); // view mode: header, body:0, date
    struct Case
    {
        QPointF point;
        std::optional<FlagPartId> part;
    };
    // A row owns its top edge but not its bottom edge: y = 25.9 is still the header and y = 26 is
    // already the body. The top margin belongs to the header, while points below the last row or
    // outside the box give no part.
    for (const Case& c : {Case{{10, 3}, FlagPartId::header()}, Case{{10, 25.9}, FlagPartId::header()},
                          Case{{10, 26}, FlagPartId::body(0)}, Case{{10, 50}, FlagPartId::date()},
                          Case{{10, 70}, std::nullopt}, Case{{-1, 3}, std::nullopt}, Case{{160, 90}, std::nullopt}}) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(card->part_at(c.point), c.part);
    }
    FlagItem* banner = flag(plain(FlagStyle::Banner));
    EXPECT_EQ(banner->part_at({170, 20}), FlagPartId::header());
    EXPECT_EQ(banner->part_at({181, 20}), std::nullopt);
}

// The pole leaves the box at the bottom for a flag above the axis and at the top for one below, so
// the resizable edge switches with the side. Left and right work on either side.
TEST_F(FlagPainting, OnlyTheEdgeAwayFromThePoleResizes)
{
    FlagItem* f = flag(FlagSkeleton::default_skeleton()); // 160 x 90
    struct Case
    {
        FlagSide side;
        QPointF point;
        std::optional<FlagResizeEdge> edge;
    };
    // The grip reaches a little outside the box: y = -5 still counts and y = -7 does not. Next to
    // the pole a corner acts as a plain side, so {2, 88} gives Left and not BottomLeft.
    for (const Case& c :
         {Case{FlagSide::Above, {3, 4}, FlagResizeEdge::TopLeft},
          Case{FlagSide::Above, {158, -5}, FlagResizeEdge::TopRight},
          Case{FlagSide::Above, {80, 2}, FlagResizeEdge::Top}, Case{FlagSide::Above, {80, 88}, std::nullopt},
          Case{FlagSide::Above, {2, 88}, FlagResizeEdge::Left}, Case{FlagSide::Above, {165, 40}, FlagResizeEdge::Right},
          Case{FlagSide::Above, {80, 40}, std::nullopt}, Case{FlagSide::Above, {80, -7}, std::nullopt},
          Case{FlagSide::Below, {80, 88}, FlagResizeEdge::Bottom},
          Case{FlagSide::Below, {3, 94}, FlagResizeEdge::BottomLeft}, Case{FlagSide::Below, {80, 2}, std::nullopt}}) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        f->set_side(c.side);
        EXPECT_EQ(f->resize_edge_at(c.point), c.edge);
    }
    EXPECT_EQ(to_string(FlagResizeEdge::BottomRight), QStringLiteral("bottom-right"));
}

TEST_F(FlagPainting, SpanEndsOfARangedFlag)
{
    FlagItem* bar = flag(plain(FlagStyle::Bar));
    bar->set_span_width(20);
    EXPECT_EQ(bar->bounding_rect().width(), 20.0);
    // On a bar only 20 wide the two grips must leave a gap between them, or the span could no
    // longer be moved as a whole.
    EXPECT_EQ(bar->span_edge_at({8, 10}), FlagSpanEdge::Start);
    EXPECT_EQ(bar->span_edge_at({12, 10}), FlagSpanEdge::End);
    EXPECT_EQ(bar->span_edge_at({10, 10}), std::nullopt) << "the middle moves the whole span";
    EXPECT_EQ(bar->span_edge_at({2, 26 + 9}), std::nullopt);
    bar->set_span_width(4);
    EXPECT_EQ(bar->bounding_rect().width(), 20.0) << "never narrower than 20";
    EXPECT_EQ(flag(plain(FlagStyle::Card))->span_edge_at({0, 10}), std::nullopt);
}

TEST_F(FlagPainting, TheBoundsHoldThePole)
{
    FlagItem* f = flag(FlagSkeleton::default_skeleton());
    f->set_pole_position(3);
    // boundingRect() adds the pole and a margin of 12 to the box that bounding_rect() gives. The
    // width is 160 + 2 * 12 = 184, and the height is the box, the 64 long pole and both margins.
    EXPECT_EQ(f->boundingRect(), QRectF(-12, -12, 184, 90 + 12 + 64 + 12));
    EXPECT_EQ(*f->pole_line(), QLineF(80, 90, 80, 154));
    f->set_side(FlagSide::Below);
    // The pole now runs upwards from y = 0 to -64, so the top moves to -64 - 12 = -76 while the
    // total height stays the same.
    EXPECT_EQ(f->boundingRect(), QRectF(-12, -76, 184, 76 + 90 + 12));
    EXPECT_EQ(*f->pole_line(), QLineF(80, 0, 80, -64));
    f->set_side(FlagSide::Above);
    // The offset places the box relative to the pole's foot, so in item coordinates the foot is
    // the negated offset, (30, 150). The pole then stands at the foot's x and not at the box's
    // centre, 80.
    f->set_free_offset(-30, -150);
    EXPECT_EQ(*f->pole_line(), QLineF(30, 90, 30, 150)) << "straight down from the foot";
    // Qt repaints an item only within its boundingRect(), so the rectangle has to grow until it
    // holds the far end of the pole.
    EXPECT_TRUE(f->boundingRect().contains(QPointF(30, 150)));
    EXPECT_FALSE(flag(plain(FlagStyle::Band))->pole_line());
    EXPECT_FALSE(flag(plain(FlagStyle::Lane))->has_pole());
    EXPECT_TRUE(flag(plain(FlagStyle::Shape))->has_pole());
}
