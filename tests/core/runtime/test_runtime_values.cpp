/*
 * Pins down small runtime values: DPI scale factors, version parsing, the validity check for
 * guarded pointers and the slots of the application context. The context test expects slots that
 * nothing has filled before it runs.
 */
#include "core/runtime/app_context.h"
#include "core/runtime/app_version.h"
#include "core/runtime/qt_validity.h"
#include "core/runtime/resolution.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(Resolution, ScaleFactors)
{
    // The default of 2.0 equals 144 / 72; logical_scale(144) below is the inverse, 72 / 144 = 0.5.
    EXPECT_DOUBLE_EQ(resolution::scale_factor(), 2.0);
    EXPECT_NEAR(resolution::scale_factor(300), 300.0 / 72.0, 1e-12);
    EXPECT_DOUBLE_EQ(resolution::logical_scale(144), 0.5);
    EXPECT_EQ(resolution::THUMBNAIL_DPI, 50);
    EXPECT_EQ(resolution::IMPORT_DPI, 300);
}

TEST(Version, ParseValidAndInvalid)
{
    EXPECT_EQ(parse_version(" v1.2.3 "), (VersionTriple{1, 2, 3}));
    EXPECT_EQ(parse_version("vv1.2.3"), (VersionTriple{1, 2, 3}));
    EXPECT_EQ(parse_version(APP_VERSION), (VersionTriple{0, 0, 7}));
    // Parts compare as numbers: 10 is above 9, although "1.10.0" sorts before "1.9.9" as text.
    EXPECT_GT(parse_version("1.10.0"), parse_version("1.9.9"));
    // An uppercase V is refused, while a lowercase v is skipped, even when doubled.
    for (const char* bad : {"1.2", "1.2.3.4", "V1.2.3", ""})
        EXPECT_THROW(parse_version(bad), VersionParseError) << bad;
    try {
        parse_version("1.x.3");
        FAIL() << "expected failure";
    } catch (const VersionParseError& e) {
        EXPECT_STREQ(e.what(), "not MAJOR.MINOR.PATCH: '1.x.3'");
    }
}

TEST(Validity, DeletedObjectsAreInvalid)
{
    EXPECT_FALSE(is_valid(nullptr));
    EXPECT_FALSE(is_valid(QPointer<QWidget>()));
    auto* w = new QWidget;
    QPointer<QWidget> ref(w);
    EXPECT_TRUE(is_valid(ref));
    delete w;
    // QPointer turns null when its object is destroyed.
    EXPECT_FALSE(is_valid(ref));
}

TEST(Context, SlotsStartEmptyAndClearWithTheirService)
{
    AppContext& ctx = context();
    EXPECT_TRUE(ctx.main_window.isNull());
    EXPECT_TRUE(ctx.database_manager.isNull());
    {
        QObject service;
        ctx.usage_tracker = &service;
        EXPECT_EQ(ctx.usage_tracker.data(), &service);
    }
    EXPECT_TRUE(ctx.usage_tracker.isNull());
}
