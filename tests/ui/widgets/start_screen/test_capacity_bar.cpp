/*
 * These tests cover the path from byte counts to a painted capacity bar: segment_widths() turns a
 * volume into pixel widths, and CapacityBar paints them once a volume is set. The arithmetic is
 * checked on its own first, including rounding at sizes where floating point would fail. The
 * widget tests then probe single pixels of a 240-pixel bar, so their coordinates follow from those
 * widths. Text formatting, reading a real volume and the caption row are checked separately.
 */
#include "ui/widgets/start_screen/byte_display.h"
#include "ui/widgets/start_screen/capacity_bar.h"
#include "ui/widgets/start_screen/capacity_legend.h"
#include "ui/widgets/start_screen/capacity_segments.h"

#include <QDir>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <limits>

using namespace start_screen;

namespace {

struct SegmentCase
{
    const char* name;
    qint64 total, used, incoming;
    int width;
    // Listed as used, incoming, free and the overflow flag.
    Segments expected;
};

// Sizes the bar before drawing, since the segment widths depend on its width, and paints it into
// an image without showing it.
QImage render(CapacityBar& bar)
{
    bar.resize(240, CapacityBar::HEIGHT);
    QImage image(bar.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    bar.render(&image);
    return image;
}

} // namespace

// Used is rounded first and incoming takes at least 4 pixels, if they remain. With 990 of 1000
// used on 240 pixels, 237.6 becomes 238 and incoming is cut to the last 2. On overflow the minimum
// is taken from used instead: 999 + 2 passes 1000, so 240 gives way to 236 and 4. A bar only 3
// pixels wide goes wholly to incoming.
TEST(CapacitySegments, WidthsFollowTheRoundingAndMinimumRules)
{
    const qint64 tb4 = 4000000000000LL;
    const SegmentCase cases[] = {
        {"half used, nothing incoming", 1000, 500, 0, 240, {120, 0, 120, false}},
        {"tiny incoming gets the minimum", tb4, tb4 * 6 / 10, 66800000000LL, 240, {144, 4, 92, false}},
        {"minimum cut to what remains", 1000, 990, 5, 240, {238, 2, 0, false}},
        {"overflow keeps the minimum", 1000, 999, 2, 240, {236, 4, 0, true}},
        {"used beyond capacity is clamped", 1000, 1200, 0, 240, {240, 0, 0, false}},
        {"used beyond capacity plus incoming overflows", 1000, 1200, 5, 240, {236, 4, 0, true}},
        {"halves round to even", 2, 1, 0, 5, {2, 0, 3, false}},
        {"zero width", 1000, 10, 10, 0, {0, 0, 0, false}},
        {"zero capacity", 0, 10, 10, 240, {0, 0, 0, false}},
        {"negative incoming counts as none", 1000, 500, -50, 240, {120, 0, 120, false}},
        {"narrower than the minimum", 1000, 999, 10, 3, {0, 3, 0, true}},
    };
    for (const SegmentCase& c : cases) {
        const Segments s = segment_widths(c.total, c.used, c.incoming, c.width);
        EXPECT_EQ(s, c.expected) << c.name << ": got " << s.used << "," << s.incoming << "," << s.free << " overflow "
                                 << s.overflows;
        // The three widths must fill the bar exactly, with no gap from rounding. Zero capacity is
        // left out because it yields all zeros even on a 240-pixel bar.
        if (c.width > 0 && c.total > 0) {
            EXPECT_EQ(s.total(), c.width) << c.name;
        }
    }
}

TEST(CapacitySegments, PetabyteVolumesDoNotLoseTheHalf)
{
    // 2^60 bytes: width * used exceeds a double's exact range.
    const qint64 total = qint64(1) << 60;
    // The exact value is 2.5 + 5/2^60. A double near 2.5 cannot hold so small an excess and would
    // round the tie to 2.
    EXPECT_EQ(segment_widths(total, total / 2 + 1, 0, 5).used, 3); // just above the half
    EXPECT_EQ(segment_widths(total, total / 2, 0, 5).used, 2); // exactly 2.5
    // The largest volume on a wide bar: width * used passes 64 bits.
    const qint64 largest = std::numeric_limits<qint64>::max();
    // The largest qint64 is odd, so no byte count falls exactly on 2000.5; the two counts around
    // the middle must land on different sides.
    EXPECT_EQ(segment_widths(largest, largest / 2, 0, 4001).used, 2000); // a hair below 2000.5
    EXPECT_EQ(segment_widths(largest, largest / 2 + 1, 0, 4001).used, 2001); // a hair above
    EXPECT_EQ(segment_widths(largest, largest, 0, 4001).used, 4001);
}

// Ties round to even, so 1536 bytes (1.5 KB) and 2560 bytes (2.5 KB) both read "2 KB". The unit is
// chosen before rounding, which is why 1048575 stays "1024 KB", and 4096 GB does not move to a
// larger unit.
TEST(HumanBytes, PowersOf1024WithOneDecimalOnlyForGigabytes)
{
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 B"},     {1023, "1023 B"},     {1024, "1 KB"},           {1536, "2 KB"},
        {2560, "2 KB"}, {1048575, "1024 KB"}, {5368709120LL, "5.0 GB"}, {4398046511104LL, "4096.0 GB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(human_bytes(bytes), QString::fromLatin1(text)) << bytes;
}

TEST(VolumeTotalUsed, ReadsAnExistingVolumeAndRefusesAMissingPath)
{
    const auto home = volume_total_used(QDir::homePath());
    ASSERT_TRUE(home.has_value());
    // The pair holds the total first and the used bytes second.
    EXPECT_GT(home->first, 0);
    EXPECT_GE(home->second, 0);
    EXPECT_LE(home->second, home->first);
    EXPECT_FALSE(volume_total_used(QDir::homePath() + "/no/such/folder").has_value());
    EXPECT_FALSE(volume_total_used(QString()).has_value());
}

TEST(CapacityBarWidget, UnknownShowsAnEmptyFrameAndKnownPaintsSegments)
{
    CapacityBar bar;
    EXPECT_FALSE(bar.is_known());
    EXPECT_EQ(bar.sizeHint(), QSize(240, 10));
    QImage image = render(bar);
    EXPECT_EQ(image.pixelColor(0, 0), CapacityBar::OUTLINE);
    EXPECT_EQ(image.pixelColor(239, 9), CapacityBar::OUTLINE);
    EXPECT_EQ(image.pixelColor(120, 5), CapacityBar::BG);
    EXPECT_EQ(bar.segments(), Segments{});

    bar.set_volume(1000, 500, 0);
    EXPECT_TRUE(bar.is_known());
    image = render(bar);
    // Half of 240 is 120, so used covers x = 0 to 119 and gives up its last pixel to the
    // separator; free starts at 120.
    EXPECT_EQ(image.pixelColor(10, 5), CapacityBar::USED);
    EXPECT_EQ(image.pixelColor(119, 5), CapacityBar::BG); // the separator
    EXPECT_EQ(image.pixelColor(200, 5), CapacityBar::FREE);

    bar.set_volume(1000, 999, 2);
    image = render(bar);
    EXPECT_TRUE(bar.overflows());
    // The widths are 236 and 4 here, so x = 238 lies in the incoming piece, which takes the
    // warning colour on overflow.
    EXPECT_EQ(image.pixelColor(238, 5), CapacityBar::OVER_CAPACITY);

    bar.set_volume(0, 0, 0); // known, nothing to draw: background only
    image = render(bar);
    EXPECT_EQ(image.pixelColor(0, 0), CapacityBar::BG);

    // The corner pixel tells the two empty states apart: outline when the volume is unknown, plain
    // background when it is known but zero.
    bar.set_unknown();
    EXPECT_FALSE(bar.is_known());
    EXPECT_EQ(render(bar).pixelColor(0, 0), CapacityBar::OUTLINE);
}

TEST(CapacityLegendWidget, CentreCaptionShowsOnlyWithText)
{
    CapacityLegend legend;
    // A child of a hidden parent reports isVisible() as false, so without this call the centre
    // caption would look hidden in both cases.
    legend.show();
    legend.set_texts("1 GB in use", "", "2 GB free");
    EXPECT_FALSE(legend.centre_label()->isVisible());
    EXPECT_EQ(legend.left_label()->text(), "1 GB in use");
    legend.set_texts("1 GB in use", "This import · 5 MB", "2 GB free");
    EXPECT_TRUE(legend.centre_label()->isVisible());
    EXPECT_EQ(legend.right_label()->alignment() & Qt::AlignRight, Qt::AlignRight);
}
