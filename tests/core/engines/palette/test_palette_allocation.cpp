/*
 * Describes a host window and its docks as plain values, asks for the size constraints of each
 * dock, and compares them by id. Content is simulated by functions from width to height, so the
 * tests control what a dock measures and can record the width it was measured at. Bars divide the
 * host width within their band, while strips are measured near their own content width. No result
 * is kept between calls, which is why feeding an answer back in must reproduce it.
 */
#include "core/engines/palette/palette_allocation.h"

#include <gtest/gtest.h>

using namespace palette_allocation;

namespace {

// Content whose height shrinks as the dock widens: `area` pixels of tiles.
std::function<int(int)> area_content(int area)
{
    // The lower bound of 1 avoids a division by zero. An area of 45000 is 100 high at width 450
    // and 50 high at 900.
    return [area](int width) { return area / std::max(1, width); };
}

std::function<int(int)> fixed_content(int height)
{
    return [height](int) { return height; };
}

// Bars land in band 0 unless told otherwise, so two bars made without a band share the host width.
DockInput bar(const QString& id, int min_w, std::function<int(int)> hfw, int band = 0)
{
    DockInput d;
    d.id = id;
    d.orientation = BAR;
    d.content_min_w = min_w;
    d.height_for_width = std::move(hfw);
    d.band = band;
    return d;
}

// Without fill the strip is pinned to a fixed width and height; with fill it gets only minimums
// and may grow.
DockInput strip(const QString& id, int min_w, std::function<int(int)> hfw, bool fill = false)
{
    DockInput d;
    d.id = id;
    d.orientation = STRIP;
    d.content_min_w = min_w;
    d.height_for_width = std::move(hfw);
    d.fill_height = fill;
    return d;
}

// Width 900, height 700 and screen height 1080. The caps expected below are 55 percent of the two
// heights: 385 from the host and 594 from the screen.
const HostInput host_900{900, 700, 1080};

} // namespace

TEST(PaletteAllocation, FloatingOrHiddenPalettesSizeFreely)
{
    // Both docks have content 50 high, yet their minimum height stays 0: once floating or hidden,
    // only the content's minimum width still binds.
    DockInput floating = bar("floating", 120, fixed_content(50));
    floating.floating = true;
    // Also set to fill, to show that being hidden takes precedence over the strip rules.
    DockInput hidden = strip("hidden", 80, fixed_content(50), true);
    hidden.visible = false;

    const auto answer = allocate(host_900, {floating, hidden});
    const Constraints free_120{120, UNBOUNDED_SIZE, 0, UNBOUNDED_SIZE};
    const Constraints free_80{80, UNBOUNDED_SIZE, 0, UNBOUNDED_SIZE};
    EXPECT_EQ(answer.value("floating"), free_120);
    EXPECT_EQ(answer.value("hidden"), free_80);
    EXPECT_FALSE(answer.value("hidden").fixed_h());
}

TEST(PaletteAllocation, BarsShareTheirBand)
{
    // Must outlive the measuring functions, which hold a reference to it and append each width
    // they are asked about.
    QList<int> measured_at;
    auto recording = [&measured_at](int height) {
        return [&measured_at, height](int width) {
            measured_at.append(width);
            return height;
        };
    };

    // The share is the host width divided by the bars in the band, 900 / 2 = 450, raised to the
    // content minimum where that is larger. A bar that needs 500 does not shrink its neighbour's
    // share, which stays at 450.
    const struct
    {
        const char* name;
        QList<DockInput> docks;
        Constraints top;
        Constraints bottom;
        QList<int> widths;
    } cases[] = {
        {"two bars in one band measure at half the host",
         {bar("top", 100, recording(60)), bar("bottom", 100, recording(90))},
         {100, UNBOUNDED_SIZE, 60, 60},
         {100, UNBOUNDED_SIZE, 90, 90},
         {450, 450}},
        {"content minimum wins over the share",
         {bar("top", 500, recording(60)), bar("bottom", 100, recording(90))},
         {500, UNBOUNDED_SIZE, 60, 60},
         {100, UNBOUNDED_SIZE, 90, 90},
         {500, 450}},
        {"a bar alone in its band gets the full width",
         {bar("top", 100, recording(60), 1), bar("bottom", 100, recording(90), 2)},
         {100, UNBOUNDED_SIZE, 60, 60},
         {100, UNBOUNDED_SIZE, 90, 90},
         {900, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share this list, so it is emptied first. Comparing it whole also checks that
        // each bar is measured once, in dock order.
        measured_at.clear();
        const auto answer = allocate(host_900, c.docks);
        EXPECT_EQ(answer.value("top"), c.top);
        EXPECT_EQ(answer.value("bottom"), c.bottom);
        EXPECT_EQ(measured_at, c.widths);
    }
}

TEST(PaletteAllocation, BandMatchGivesEveryBarTheTallestHeight)
{
    DockInput a = bar("a", 100, area_content(45000)); // 100 px at 450
    DockInput b = bar("b", 100, area_content(18000)); // 40 px at 450
    DockInput c = bar("c", 100, fixed_content(300), 7); // another band
    a.fill_height = a.band_match = true;
    b.fill_height = b.band_match = true;
    c.fill_height = c.band_match = true;

    // At 450 wide the contents are 100 and 40 high, and matching lifts b to 100. The bar in band 7
    // is alone and keeps its 300 without raising the others.
    auto answer = allocate(host_900, {a, b, c});
    EXPECT_EQ(answer.value("a").min_h, 100);
    EXPECT_EQ(answer.value("b").min_h, 100);
    EXPECT_EQ(answer.value("c").min_h, 300);

    // Without band_match a filling bar keeps its own height.
    b.band_match = false;
    answer = allocate(host_900, {a, b, c});
    EXPECT_EQ(answer.value("a").min_h, 100);
    EXPECT_EQ(answer.value("b").min_h, 40);

    // A hidden peer is not part of the band.
    DockInput hidden = bar("hidden", 100, fixed_content(500));
    hidden.visible = false;
    // The hidden bar neither takes a share nor lends its height: a is measured at the full 900 and
    // gets 50, not 100 or 500.
    answer = allocate(host_900, {a, hidden});
    EXPECT_EQ(answer.value("a").min_h, 45000 / 900);
}

TEST(PaletteAllocation, StripsAndScreenCaps)
{
    // The present width replaces the content minimum for measuring: 40000 / 200 = 200 fits under
    // the cap, while 40000 / 80 = 500 would be cut to 385.
    DockInput user_sized = strip("fill_user", 80, area_content(40000), true);
    user_sized.user_width = 200;

    // Bars and fixed strips are capped by the screen, filling strips by the host, and a filling
    // strip has no maximum. Results stay at 1 or more where a zero would come out of the width or
    // the cap: content width 0 gives 1, and so does a host 1 high. A missing measuring function
    // counts as height 0.
    const struct
    {
        const char* name;
        HostInput host;
        DockInput dock;
        Constraints expected;
    } cases[] = {
        {"fixed strip", host_900, strip("s", 80, fixed_content(300)), {80, 80, 300, 300}},
        {"fixed strip capped by the screen", host_900, strip("s", 80, fixed_content(2000)), {80, 80, 594, 594}},
        {"fixed strip of zero content width", host_900, strip("s", 0, fixed_content(30)), {1, 1, 30, 30}},
        {"bar capped by the screen", host_900, bar("b", 50, fixed_content(5000)), {50, UNBOUNDED_SIZE, 594, 594}},
        {"filling strip capped by the host",
         host_900,
         strip("f", 80, fixed_content(2000), true),
         {80, UNBOUNDED_SIZE, 385, UNBOUNDED_SIZE}},
        {"filling strip below the cap",
         host_900,
         strip("f", 80, fixed_content(200), true),
         {80, UNBOUNDED_SIZE, 200, UNBOUNDED_SIZE}},
        {"filling strip measured at its content minimum",
         host_900,
         strip("f", 80, area_content(40000), true),
         {80, UNBOUNDED_SIZE, 385, UNBOUNDED_SIZE}},
        {"filling strip measured at its present width",
         host_900,
         user_sized,
         {80, UNBOUNDED_SIZE, 200, UNBOUNDED_SIZE}},
        {"filling strip in a tiny host",
         HostInput{100, 1, 1080},
         strip("f", 80, fixed_content(200), true),
         {80, UNBOUNDED_SIZE, 1, UNBOUNDED_SIZE}},
        {"no measuring function", host_900, strip("s", 80, {}), {80, 80, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = allocate(c.host, {c.dock});
        ASSERT_EQ(answer.size(), 1);
        EXPECT_EQ(answer.first(), c.expected);
    }
}

TEST(PaletteAllocation, AnswerIsStableAndKeyedById)
{
    QList<DockInput> docks{
        bar("top", 100, area_content(45000)),
        bar("bottom", 120, area_content(9000)),
        strip("left", 90, area_content(30000), true),
        strip("right", 70, fixed_content(120)),
    };
    // The left strip measures 30000 / 90 = 333, under the cap. Reporting its minimum of 90 as the
    // present width asks for the same measurement, so the layout settles instead of drifting.
    const auto first = allocate(host_900, docks);
    // Describe the host again as if the answer had been applied.
    docks[2].user_width = first.value("left").min_w;
    const auto second = allocate(host_900, docks);
    EXPECT_EQ(first, second);
    // The keys come back sorted, whatever order the docks were given in.
    EXPECT_EQ(first.keys(), (QList<QString>{"bottom", "left", "right", "top"}));

    // Repeated ids share one entry; the later dock wins.
    const auto repeated = allocate(host_900,
                                   {strip("same", 50, fixed_content(10)), strip("same", 60, fixed_content(20))});
    ASSERT_EQ(repeated.size(), 1);
    EXPECT_EQ(repeated.value("same"), (Constraints{60, 60, 20, 20}));
    EXPECT_TRUE(repeated.value("same").fixed_w());

    EXPECT_TRUE(allocate(host_900, {}).isEmpty());
}
