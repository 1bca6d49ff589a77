/*
 * Pins down the arithmetic behind a snapshot: choosing a filename and format, turning drags and
 * monitors into rectangles, and turning a resolution into a pixel size. The tests are independent
 * of one another and share just a fixed time and a formatter for failure messages. Checks run
 * largely from tables whose label is streamed into the failure, so a new rule usually means a new
 * row. Expected rectangles and sizes are literals rather than recomputed, so a change in rounding
 * or in a limit shows up here.
 */
#include "core/engines/snapshot/formats.h"
#include "core/engines/snapshot/naming.h"
#include "core/engines/snapshot/region.h"
#include "core/engines/snapshot/scaling.h"

#include <QSet>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qh::snapshot;

namespace {

// The 250 ms part stays out of ordinary names, which stop at the second; it surfaces as 250000 in
// the microsecond fallback.
const QDateTime WHEN(QDate(2026, 8, 19), QTime(14, 12, 33, 250));

std::string text(const Rect& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
        std::to_string(r.h) + ")";
}

} // namespace

TEST(SnapshotNaming, NamesFollowTheStampAndTheFirstFreeCounter)
{
    struct Case
    {
        const char* what;
        QSet<QString> taken; // every name when it holds "*"
        QString extension;
        QString expected;
    };
    QSet<QString> up_to_five{QStringLiteral("Snapshot_2026-08-19_141233.png")};
    for (int n = 2; n <= 5; ++n)
        up_to_five << QStringLiteral("Snapshot_2026-08-19_141233_%1.png").arg(n);
    const std::vector<Case> cases{
        {"nothing taken", {}, QStringLiteral(".png"), QStringLiteral("Snapshot_2026-08-19_141233.png")},
        {"plain name taken: no counter 1",
         {QStringLiteral("Snapshot_2026-08-19_141233.png")},
         QStringLiteral(".png"),
         QStringLiteral("Snapshot_2026-08-19_141233_2.png")},
        {"plain and 2..5 taken", up_to_five, QStringLiteral(".png"),
         QStringLiteral("Snapshot_2026-08-19_141233_6.png")},
        {"a PNG of that second does not take the JPEG's name",
         {QStringLiteral("Snapshot_2026-08-19_141233.png")},
         QStringLiteral(".jpg"),
         QStringLiteral("Snapshot_2026-08-19_141233.jpg")},
        {"empty extension is PNG's", {}, QString(), QStringLiteral("Snapshot_2026-08-19_141233.png")},
        {"every counter taken: microseconds",
         {QStringLiteral("*")},
         QStringLiteral(".tif"),
         QStringLiteral("Snapshot_2026-08-19_141233_250000.tif")},
    };
    for (const Case& c : cases) {
        int asked = 0;
        // Counts its calls so the length of the search can be checked as well as its result. With
        // "*" every name is taken, which drives the search through all counters.
        const auto taken = [&](const QString& name) {
            ++asked;
            return c.taken.contains(QStringLiteral("*")) || c.taken.contains(name);
        };
        EXPECT_EQ(snapshot_filename(WHEN, taken, c.extension), c.expected) << c.what;
        if (c.taken.contains(QStringLiteral("*"))) {
            // One question for the plain name, then one for each counter from 2 to MAX_SUFFIX. The
            // microsecond name is returned unasked, so the search ends even if the predicate never
            // reports a free name.
            EXPECT_EQ(asked, 1 + (MAX_SUFFIX - 1)) << c.what << ": the last form is not asked about";
        }
    }
    EXPECT_EQ(snapshot_filename(WHEN), QStringLiteral("Snapshot_2026-08-19_141233.png")) << "no predicate";
    // Single digits are padded with zeros, so names sort by time when sorted as text.
    EXPECT_EQ(stamp(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), QStringLiteral("2026-01-02_030405"));
}

TEST(SnapshotFormats, KeysFallBackToPngAndExtensionsKeepTheirDensityFormats)
{
    struct Case
    {
        std::optional<QString> key;
        QString expected_key;
    };
    // Lookup ignores case and surrounding blanks, so " JPEG " finds jpeg. An unknown or absent key
    // yields PNG instead of an error.
    for (const Case& c : std::vector<Case>{{QStringLiteral(" JPEG "), QStringLiteral("jpeg")},
                                           {QStringLiteral("tiff"), QStringLiteral("tiff")},
                                           {QStringLiteral("webp"), QStringLiteral("png")},
                                           {QString(), QStringLiteral("png")},
                                           {std::nullopt, QStringLiteral("png")}})
        EXPECT_EQ(format_for(c.key).key, c.expected_key) << c.key.value_or(QStringLiteral("(absent)")).toStdString();
    EXPECT_EQ(keys(), (QStringList{"png", "jpeg", "tiff"}));
    // Key and extension differ for two formats (jpeg and .jpg, tiff and .tif), so one can't be
    // built from the other by adding a dot.
    EXPECT_EQ(JPEG().extension, QStringLiteral(".jpg"));
    EXPECT_EQ(JPEG().quality, 92);
    EXPECT_EQ(TIFF().extension, QStringLiteral(".tif"));
    EXPECT_FALSE(PNG().quality.has_value());
}

TEST(SnapshotRegion, DragsScreensAndDevicePixels)
{
    const Rect left{0, 0, 1920, 1080};
    const Rect right{1920, 0, 1920, 1080};
    struct Case
    {
        const char* what;
        Rect got;
        Rect expected;
    };
    // Rectangles are x, y, width, height. The drag from (10, 10) to (2, 4) takes the smaller
    // corner and the distances 8 and 6. The bounding row spans -1920 to 3840, hence 5760. In
    // device pixels 1.5 becomes 2 but 4.5 becomes 4, and the monitor origin is subtracted before
    // scaling: (-1900 + 1920) * 1.5 = 30.
    const std::vector<Case> cases{
        {"drag up-left", normalise(10, 10, 2, 4), {2, 4, 8, 6}},
        {"drag down-right", normalise(2, 4, 10, 10), {2, 4, 8, 6}},
        {"clamp apart", clamp({0, 0, 10, 10}, {20, 20, 5, 5}), {}},
        {"clamp across screens", clamp({1900, 10, 100, 50}, left), {1900, 10, 20, 50}},
        {"bounding of nothing", bounding_rect({}), {}},
        {"bounding ignores empty",
         bounding_rect({{-1920, 0, 1920, 1080}, {0, 0, 0, 0}, right}),
         {-1920, 0, 5760, 1080}},
        {"to_local left monitor", to_local({-1900, 100, 50, 50}, {-1920, 0}), {20, 100, 50, 50}},
        {"to_device halves to even", to_device({1, 1, 3, 3}, {0, 0}, 1.5), {2, 2, 4, 4}},
        {"to_device left monitor", to_device({-1900, 100, 100, 100}, {-1920, 0}, 1.5), {30, 150, 150, 150}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what << ": " << text(c.got);

    // The right edge is exclusive: column 1920 belongs to the right screen alone, and x = 3840 is
    // already past both.
    EXPECT_FALSE(intersects(left, right)) << "touching along an edge";
    EXPECT_TRUE(intersects(left, {1919, 0, 2, 2}));
    EXPECT_EQ(screen_at({left, right}, 1920, 500), right);
    EXPECT_FALSE(screen_at({left, right}, 3840, 500).has_value());
    // The second list holds areas to keep clear of. An empty rectangle or an absent one excludes
    // nothing.
    EXPECT_EQ(usable_screens({left, right}, {Rect{}}).size(), 2u);
    EXPECT_EQ(usable_screens({left, right}, {std::nullopt, right}), (std::vector<Rect>{left}));
    EXPECT_EQ(usable_screens({left, right}, {Rect{1919, 0, 1, 1}}), (std::vector<Rect>{right}))
        << "a one-pixel overlap drops the screen whole";
    // Eight pixels a side is the smallest usable selection; one side of 7 is enough to fail,
    // however long the other is.
    EXPECT_FALSE(is_usable({0, 0, 7, 100}));
    EXPECT_TRUE(is_usable({0, 0, 8, 8}));
    EXPECT_THROW(to_device({0, 0, 1, 1}, {0, 0}, 0.0), std::invalid_argument);
}

TEST(SnapshotScaling, ResolutionsBecomeScalesWithinTheBudget)
{
    struct Case
    {
        const char* what;
        int width, height;
        double scale;
        int expected_w, expected_h;
        bool reduced;
    };
    // Scale 3.125 is 300 / 96. At 6.25 full HD would be 12000 x 6750, or 81 million pixels, so the
    // scale is cut to about 5.5556. The width 10666.67 is then rounded down, since rounding up
    // could step over the budget again. An image already over budget at scale 1 is never shrunk
    // below life size, but still reports that the requested scale was reduced.
    const std::vector<Case> cases{
        {"300 dpi full HD fits", 1920, 1080, 3.125, 6000, 3375, false},
        {"600 dpi full HD is cut", 1920, 1080, 6.25, 10666, 6000, true},
        {"zero width", 0, 100, 2.0, 0, 0, false},
        {"one pixel never vanishes", 1, 1, 0.4, 1, 1, false},
        {"larger than the budget stays life size", 10000, 7000, 2.0, 10000, 7000, true},
        {"300 dpi of 1000 x 600", 1000, 600, 3.125, 3125, 1875, false},
    };
    for (const Case& c : cases) {
        const ScaledSize got = fit_to_budget(c.width, c.height, c.scale);
        EXPECT_EQ(got.width, c.expected_w) << c.what;
        EXPECT_EQ(got.height, c.expected_h) << c.what;
        EXPECT_EQ(got.reduced, c.reduced) << c.what;
        // The 10000 x 7000 row may exceed the budget, so the bound is the larger of budget and
        // life size. The cast makes the product 64-bit.
        EXPECT_LE(got.pixels(), std::max<long long>(MAX_SNAPSHOT_PIXELS, (long long)c.width * c.height)) << c.what;
    }
    const ScaledSize cut = fit_to_budget(1920, 1080, 6.25);
    // The reported scale is the one applied, not the one asked for: 5.5556 * 96 gives 533.3 dpi.
    EXPECT_NEAR(cut.scale, 5.5556, 1e-4);
    EXPECT_NEAR(cut.effective_dpi(), 533.3, 0.1);
    EXPECT_THROW(fit_to_budget(10, 10, 0.0), std::invalid_argument);

    struct Dpi
    {
        std::optional<double> dpi;
        double scale, resample;
        int per_metre;
    };
    // Absent and 0 both mean no chosen resolution: scale 1 and no density to record. Below 96 dpi
    // the image is resampled down; above it the resample factor stays at 1. Density is dpi /
    // 0.0254 rounded to nearest, so 72 gives 2834.6 and then 2835.
    for (const Dpi& d : std::vector<Dpi>{{std::nullopt, 1.0, 1.0, 0},
                                         {0, 1.0, 1.0, 0},
                                         {40, 40 / 96.0, 40 / 96.0, 1575},
                                         {72, 0.75, 0.75, 2835},
                                         {300, 3.125, 1.0, 11811},
                                         {600, 6.25, 1.0, 23622}}) {
        // The -99 just labels the absent row in messages; it is never passed to the functions,
        // which refuse negatives.
        const std::string what = "dpi " + std::to_string(d.dpi.value_or(-99));
        EXPECT_DOUBLE_EQ(scale_for_dpi(d.dpi), d.scale) << what;
        EXPECT_DOUBLE_EQ(resample_scale(d.dpi), d.resample) << what;
        EXPECT_EQ(dots_per_metre(d.dpi), d.per_metre) << what;
    }
    EXPECT_THROW(scale_for_dpi(-1), std::invalid_argument);
    EXPECT_THROW(dots_per_metre(-1), std::invalid_argument);
}
