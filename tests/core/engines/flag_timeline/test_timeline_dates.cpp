/*
 * Tests the chain from calendar dates to pixels. TimelineDateModel turns dates into content x,
 * counted in days from the range's start. TimelineViewport turns those days into local pixels
 * through scale, pan and margin, and timeline_panner uses the viewport to place and drag the thumb
 * on an overview strip. The range length is handed to the viewport and panner as a number of days,
 * so it has to come from the same date model for the results to agree.
 */
#include "core/engines/flag_timeline/timeline_date_model.h"
#include "core/engines/flag_timeline/timeline_panner.h"
#include "core/engines/flag_timeline/timeline_viewport.h"

#include <gtest/gtest.h>

namespace {

QDate d(int y, int m, int day) { return QDate(y, m, day); }

} // namespace

TEST(TimelineDateModel, DefaultRangeSurroundsTheAnchorMoment)
{
    const TimelineDateModel m = TimelineDateModel::default_model();
    EXPECT_EQ(m.start(), d(1985, 10, 20));
    EXPECT_EQ(m.end(), d(1985, 11, 1));
    EXPECT_EQ(m.total_days(), 12);
    // The anchor lies six days and 4800 seconds after the start, that is 26 October 1985 at 01:20.
    EXPECT_NEAR(m.datetime_to_content_x(TimelineDateModel::default_anchor_moment()), 6.0 + 4800.0 / 86400.0, 1e-9);
}

TEST(TimelineDateModel, CountsLeapDaysAndSwapsReversedDates)
{
    const TimelineDateModel m(d(2024, 3, 1), d(2024, 2, 28));
    EXPECT_EQ(m.start(), d(2024, 2, 28)) << "reversed dates are swapped";
    EXPECT_EQ(m.end(), d(2024, 3, 1));
    // Two days rather than one, because 29 February 2024 lies between the dates.
    EXPECT_EQ(m.total_days(), 2);
    EXPECT_EQ(m.content_x_to_date(1), d(2024, 2, 29));
    EXPECT_EQ(m.date_to_content_x(d(2024, 3, 1)), 2.0);
}

TEST(TimelineDateModel, FractionIsTheTimeOfDayAndIsNeverClamped)
{
    const TimelineDateModel m(d(2020, 1, 1), d(2020, 1, 10));
    EXPECT_DOUBLE_EQ(m.datetime_to_content_x(TimelineDateModel::naive(d(2020, 1, 1), QTime(6, 0))), 0.25);
    EXPECT_EQ(m.content_x_to_datetime(2.5), TimelineDateModel::naive(d(2020, 1, 3), QTime(12, 0)));
    EXPECT_EQ(m.content_x_to_date(0.99), d(2020, 1, 1)) << "the fraction is dropped";
    // Negative positions must round down: -0.5 becomes day -1. Cutting the fraction towards zero
    // would give 1 January instead.
    EXPECT_EQ(m.content_x_to_date(-0.5), d(2019, 12, 31)) << "outside the range is representable";
    EXPECT_EQ(m.content_x_to_date(40), d(2020, 2, 10));
    // A non-finite position must not produce an invalid date-time.
    EXPECT_TRUE(m.content_x_to_datetime(std::numeric_limits<double>::quiet_NaN()).isValid());
}

TEST(TimelineDateModel, ClampsDatesAndMomentsToTheRange)
{
    const TimelineDateModel m(d(2020, 1, 1), d(2020, 1, 10));
    EXPECT_EQ(m.clamp_date(d(2019, 5, 5)), d(2020, 1, 1));
    EXPECT_EQ(m.clamp_date(d(2021, 5, 5)), d(2020, 1, 10));
    EXPECT_EQ(m.clamp_date(d(2020, 1, 4)), d(2020, 1, 4));
    // For moments the upper limit is the last date without a time of day, so 08:00 on that date is
    // already past the range and is pulled back.
    EXPECT_EQ(m.clamp_datetime(TimelineDateModel::naive(d(2020, 1, 10), QTime(8, 0))),
              TimelineDateModel::naive(d(2020, 1, 10)));
}

TEST(TimelineDateModel, YearLabelIsTheStartYear)
{
    EXPECT_EQ(TimelineDateModel(d(2023, 12, 30), d(2024, 1, 5)).year_label(), QStringLiteral("2023"));
}

TEST(TimelineDateModel, StoredFormRoundTripsAndRejectsBadDates)
{
    const TimelineDateModel m(d(2020, 2, 29), d(2021, 3, 1));
    const QVariantMap rec = m.to_dict();
    EXPECT_EQ(rec.value(QStringLiteral("start")).toString(), QStringLiteral("2020-02-29"));
    EXPECT_EQ(rec.value(QStringLiteral("end")).toString(), QStringLiteral("2021-03-01"));
    // from_dict returns an optional, so this comparison also fails when nothing could be read.
    EXPECT_EQ(TimelineDateModel::from_dict(rec), m);

    // One record each for a date that doesn't exist, a missing end, and a number where text is
    // expected. A bad record gives no model instead of a default range.
    const QVariantMap bad[] = {
        {{QStringLiteral("start"), QStringLiteral("2020-02-30")},
         {QStringLiteral("end"), QStringLiteral("2021-03-01")}},
        {{QStringLiteral("start"), QStringLiteral("2020-02-01")}},
        {{QStringLiteral("start"), 5}, {QStringLiteral("end"), QStringLiteral("2021-03-01")}},
    };
    for (const QVariantMap& r : bad)
        EXPECT_FALSE(TimelineDateModel::from_dict(r).has_value());
}

TEST(TimelineViewport, MapsBothWaysThroughMarginPanAndScale)
{
    // The arguments are frame width, pixels per day, pan in days and left margin. Day 3 lies one
    // day past the pan, so it lands at 60 + 1 * 45 = 105.
    const TimelineViewport v(540, 45, 2, 60);
    EXPECT_DOUBLE_EQ(v.content_to_local_x(3), 60 + 45);
    EXPECT_DOUBLE_EQ(v.local_to_content_x(105), 3);
    // The margin isn't taken off the width here: 540 / 45 = 12 days. The callers must therefore
    // pass a width that already excludes it.
    EXPECT_DOUBLE_EQ(v.visible_span_days(), 12);
    EXPECT_DOUBLE_EQ(v.max_pan(20), 8);
    EXPECT_DOUBLE_EQ(v.max_pan(5), 0);
}

TEST(TimelineViewport, ZeroScaleShowsNothingAndMapsEveryXToThePan)
{
    // A scale of 0 would mean a division by zero in the span and in the inverse mapping. The span
    // is 0 instead, which leaves the full 12 days as pan range, and pixels map to the pan itself.
    const TimelineViewport v(540, 0, 1.5, 60);
    EXPECT_EQ(v.visible_span_days(), 0);
    EXPECT_EQ(v.max_pan(12), 12);
    EXPECT_EQ(v.local_to_content_x(0), 1.5);
    EXPECT_EQ(v.local_to_content_x(999), 1.5);
}

TEST(TimelineViewport, FrameNarrowerThanItsMarginShowsNoDays)
{
    // A negative width must not give a negative span, since -20 / 40 would raise the largest pan
    // from 12 to 12.5.
    TimelineViewport v(-20, 40, 3, 60);
    EXPECT_EQ(v.visible_span_days(), 0);
    v.clamp_pan(12);
    EXPECT_EQ(v.pan_offset(), 3) << "the pan stays inside 0..total";
}

TEST(TimelineViewport, ClampPanKeepsThePanInsideThePannableRange)
{
    TimelineViewport v(540, 90, -4, 60); // shows 6 days
    v.clamp_pan(12);
    EXPECT_EQ(v.pan_offset(), 0);
    v.set_pan_offset(10);
    v.clamp_pan(12);
    EXPECT_EQ(v.pan_offset(), 6);
    // Zooming out can make the old pan too large, so clamp_pan has to run after a scale change as
    // well as after a pan.
    v.set_content_scale(10); // shows 54 days of a 12-day range
    v.clamp_pan(12);
    EXPECT_EQ(v.pan_offset(), 0);
}

TEST(TimelineViewport, StoredFormKeepsAllButTheFrameWidthAndDefaultsMissingKeys)
{
    const TimelineViewport v(540, 45, 2.5, 60);
    const QVariantMap rec = v.to_dict();
    // The width belongs to the current window layout, so the caller supplies it again on loading.
    EXPECT_FALSE(rec.contains(QStringLiteral("frame_width")));
    EXPECT_EQ(TimelineViewport::from_dict(rec, 540), v);
    EXPECT_EQ(TimelineViewport::from_dict(rec, 300).frame_width(), 300);

    const TimelineViewport bare = TimelineViewport::from_dict({}, 100);
    EXPECT_EQ(bare.content_scale(), TimelineViewport::DEFAULT_CONTENT_SCALE);
    EXPECT_EQ(bare.pan_offset(), 0);
    EXPECT_EQ(bare.left_margin(), 0) << "not the timeline's 60 px margin";
}

TEST(TimelinePanner, WorkedExampleThumbAndDrag)
{
    // 12 days in 540 px at 90 px per day: 6 days shown, 6 days of pan.
    const TimelineViewport v(540, 90, 3, 60);
    // Half of the 12 days is visible, so the thumb covers 300 of the 600 px. It starts at 3 / 12 *
    // 600 = 150.
    const auto [left, right] = timeline_panner::thumb_x_range(0, 600, v, 12);
    EXPECT_DOUBLE_EQ(left, 150);
    EXPECT_DOUBLE_EQ(right, 450);
    // The result is the new pan, not the change: the thumb can travel 300 px for 6 days, so 30 px
    // adds 0.6 to the current 3.
    EXPECT_NEAR(timeline_panner::pan_from_thumb_delta(30, 600, v, 12), 3.6, 1e-12);
    // The whole travel pans the whole range, whatever the strip's width.
    EXPECT_NEAR(timeline_panner::pan_from_thumb_delta(150, 300, TimelineViewport(540, 90, 0, 60), 12), 6, 1e-12);
}

TEST(TimelinePanner, WholeRangeVisibleFillsTheStripAndDragDoesNothing)
{
    const TimelineViewport v(540, 45, 0, 60);
    // A total of 0 would divide by zero, and at 12 the thumb has no room to travel. Both must give
    // a full strip and a pan of 0.
    for (const double total : {0.0, 12.0}) {
        const auto [left, right] = timeline_panner::thumb_x_range(10, 600, v, total);
        EXPECT_DOUBLE_EQ(left, 10);
        EXPECT_DOUBLE_EQ(right, 610);
        EXPECT_EQ(timeline_panner::pan_from_thumb_delta(80, 600, v, total), 0);
    }
}

TEST(TimelinePanner, HitZoneBoundsAreInclusive)
{
    using timeline_panner::Zone;
    const TimelineViewport v(540, 90, 3, 60); // thumb 150..450 on a 600 px strip at y 318
    struct Case
    {
        const char* name;
        double x, y;
        std::optional<Zone> zone;
    };
    // The strip is 22 px high, from 318 to 340. At x 150 and 450 thumb and track meet, and the
    // thumb has to win.
    const Case cases[] = {
        {"top edge", 300, 318, Zone::Thumb},         {"bottom edge", 300, 340, Zone::Thumb},
        {"below", 300, 340.5, std::nullopt},         {"right edge", 600, 330, Zone::Track},
        {"past right", 600.5, 330, std::nullopt},    {"thumb left edge", 150, 330, Zone::Thumb},
        {"thumb right edge", 450, 330, Zone::Thumb}, {"track", 100, 330, Zone::Track},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeline_panner::hit_zone(c.x, c.y, 0, 318, 600, v, 12), c.zone) << c.name;
}
