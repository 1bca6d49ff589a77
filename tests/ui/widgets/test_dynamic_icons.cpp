/*
 * These tests check tool icons put together from layers: a coloured swatch, the artwork, an
 * optional letter, a detail layer and a corner badge. Each request goes to a DynamicIconGenerator
 * that reads artwork from a folder and caches what it builds. Results are rendered to 64 x 64
 * images and probed at fixed pixels. The theme manager and the current-colour provider are shared
 * by the whole process, so the fixture clears them after each test. The tinting and contrast
 * helpers are tested last, without the fixture.
 */
#include "core/runtime/app_context.h"
#include "core/settings/theme_manager.h"
#include "ui/widgets/icons/dynamic_icon_generator.h"
#include "ui/widgets/icons/icon_tint.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmapCache>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The macro must expand to a string literal, because it is joined to "/icons" at compile time.
const QString FIXTURES = QStringLiteral(QH_WIDGET_TEST_FIXTURES "/icons");

// Converts to ARGB32, which is not premultiplied, so colours can be compared directly. The pixel
// positions in the tests refer to this 64 x 64 image.
QImage image_of(const QIcon& icon) { return icon.pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32); }

class IconTest : public ::testing::Test
{
protected:
    // Works on a copy of the artwork, so a test can add files without changing the fixtures. A
    // failed assertion here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const QString& name : QDir(FIXTURES).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(FIXTURES).filePath(name), dir.filePath(name)));
        generator = std::make_unique<DynamicIconGenerator>(dir.path());
    }
    // Both values would otherwise leak into the next test. Deleting a null pointer does nothing,
    // so tests that never created a theme manager need no special case.
    void TearDown() override
    {
        DynamicIconGenerator::set_current_color_provider({});
        delete context().theme_manager.data();
    }

    // Declared before the generator and therefore destroyed after it: the folder exists for as
    // long as the generator does.
    QTemporaryDir dir;
    std::unique_ptr<DynamicIconGenerator> generator;
};

} // namespace

TEST_F(IconTest, CacheKeysOnEveryLayer)
{
    const QIcon first = generator->get_tool_icon("block", QColor("#224466"));
    // An equal cacheKey() means the cached icon itself was returned. A colour given as text and
    // the same colour as a QColor must share one entry.
    EXPECT_EQ(generator->get_tool_icon("block", QStringLiteral("#224466")).cacheKey(), first.cacheKey());
    EXPECT_EQ(generator->cache_size(), 1);

    // Each request differs from the first in one respect or layer: one step of blue, a letter, the
    // mode, a badge. With the first icon that makes 1 + 4 = 5 entries. The arguments after the
    // colour are letter, mode, detail, detail colour and badge.
    const QIcon variants[] = {
        generator->get_tool_icon("block", QColor("#224467")),
        generator->get_tool_icon("block", QColor("#224466"), "T"),
        generator->get_tool_icon("block", QColor("#224466"), {}, "FRAME_ONLY"),
        generator->get_tool_icon("block", QColor("#224466"), {}, "CENTER_FILL", {}, {}, "corner"),
    };
    for (const QIcon& variant : variants)
        EXPECT_NE(variant.cacheKey(), first.cacheKey());
    EXPECT_EQ(generator->cache_size(), 5);

    // The artwork mode ignores the colour it is given.
    const QIcon red = generator->get_tool_icon("block", QColor(Qt::red), {}, "ICON_ONLY");
    const QIcon blue = generator->get_tool_icon("block", QColor(Qt::blue), {}, "ICON_ONLY");
    EXPECT_EQ(red.cacheKey(), blue.cacheKey());
}

TEST_F(IconTest, SwatchGlyphAndPlaceholder)
{
    const QImage filled = image_of(generator->get_tool_icon("block", QColor(0, 128, 0)));
    EXPECT_EQ(filled.pixelColor(13, 13), QColor(0, 128, 0)); // swatch
    EXPECT_EQ(filled.pixelColor(32, 32), QColor(255, 255, 255)); // glyph as drawn, untinted
    EXPECT_EQ(filled.pixelColor(5, 5).alpha(), 0); // outside the swatch

    const QImage frame = image_of(generator->get_tool_icon("block", QColor(0, 128, 0), {}, "FRAME_ONLY"));
    EXPECT_EQ(frame.pixelColor(13, 13).alpha(), 0);
    EXPECT_EQ(frame.pixelColor(32, 32), QColor(255, 255, 255));

    // A placeholder: construction stripes and the letter, no glyph.
    const QImage placeholder = image_of(generator->get_tool_icon("block", QColor(0, 128, 0), "T"));
    QSet<QRgb> swatch_colours;
    // Scans a band at the swatch's left edge, 6 pixels wide and 40 high. Two or more colours there
    // mean stripes, and the plain green of a normal swatch must not be among them.
    for (int y = 12; y < 52; ++y)
        for (int x = 12; x < 18; ++x)
            swatch_colours.insert(placeholder.pixel(x, y));
    EXPECT_GE(swatch_colours.size(), 2);
    EXPECT_FALSE(swatch_colours.contains(QColor(0, 128, 0).rgba()));
    const QColor corner = placeholder.pixelColor(12, 50);
    // The stripe at this corner is translucent, neither fully clear nor solid.
    EXPECT_GT(corner.alpha(), 50);
    EXPECT_LT(corner.alpha(), 160);
    EXPECT_NE(placeholder.pixelColor(17, 46), QColor(255, 255, 255));
    int black = 0;
    // Counts black over the middle 32 x 32 pixels instead of probing one spot, because the
    // letter's exact shape depends on the font.
    for (int y = 16; y < 48; ++y)
        for (int x = 16; x < 48; ++x)
            black += placeholder.pixelColor(x, y) == QColor(0, 0, 0) ? 1 : 0;
    EXPECT_GT(black, 10);
}

// Placeholders share their striped square: each draws its own letter on
// it, never the one drawn before, whatever the order they are first painted.
TEST_F(IconTest, PlaceholdersDrawOnlyTheirOwnLetter)
{
    // QPixmapCache is shared by the process, so it is emptied to make sure "I" is painted with
    // nothing left over from earlier icons.
    QPixmapCache::clear();
    const QImage alone = image_of(generator->get_tool_icon("block", QColor(0, 128, 0), "I"));
    QPixmapCache::clear();
    // A new generator has an icon cache of its own, so the "I" requested from it below is built
    // again, this time after "W" has been painted.
    DynamicIconGenerator other(dir.path());
    const QImage wide = image_of(other.get_tool_icon("block", QColor(0, 128, 0), "W"));
    const QImage after = image_of(other.get_tool_icon("block", QColor(0, 128, 0), "I"));
    // If "W" and "I" looked the same, the comparison below would prove nothing.
    EXPECT_NE(wide, alone);
    EXPECT_EQ(after, alone) << "the second placeholder carries the first one's letter";
}

// A single symbol is drawn larger, at 28 points; letters and longer texts get 24. The length has
// to be counted in code points: U+1F525 takes two QChars in UTF-16, yet it is one symbol and gets
// 28, while two of them get 24.
TEST_F(IconTest, OverlayTextSizes)
{
    const struct
    {
        QString text;
        int points;
    } cases[] = {
        {"T", 24},
        {"AB", 24},
        {QString(QChar(0xE9)), 24},
        {QString(QChar(0x2605)), 28},
        {QString::fromUcs4(U"\U0001F525"), 28},
        {QString::fromUcs4(U"\U0001F525\U0001F525"), 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(DynamicIconGenerator::overlay_point_size(c.text), c.points);
    }
}

TEST_F(IconTest, BadgeContrastsWithTheSwatch)
{
    const struct
    {
        QColor swatch;
        QColor badge;
    } cases[] = {
        {QColor(0, 0, 128), QColor(255, 255, 255)},
        {QColor(255, 255, 0), QColor(0, 0, 0)},
        {QColor(0, 0, 255, 60), QColor(255, 255, 255)}, // alpha ignored by the rule
        {QColor(128, 128, 128), QColor(255, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.swatch.name(QColor::HexArgb).toStdString());
        const QImage icon = image_of(
            generator->get_tool_icon("missing", c.swatch, {}, "CENTER_FILL", {}, {}, "corner"));
        // This pixel lies inside the corner badge, and (30, 30) below lies on the swatch outside
        // it.
        EXPECT_EQ(icon.pixelColor(15, 15), c.badge);
        if (c.swatch.alpha() == 255) {
            EXPECT_EQ(icon.pixelColor(30, 30), c.swatch);
        }
    }
    // An unreadable badge is skipped.
    const QImage broken = image_of(
        generator->get_tool_icon("missing", QColor(0, 0, 128), {}, "CENTER_FILL", {}, {}, "broken"));
    // The pixel that would carry the badge shows the bare swatch, so the rest of the icon is still
    // built.
    EXPECT_EQ(broken.pixelColor(15, 15), QColor(0, 0, 128));
}

TEST_F(IconTest, ArtworkFollowsTheTheme)
{
    // No theme manager: the dark colours.
    EXPECT_EQ(current_icon_theme(), QStringLiteral("dark"));
    EXPECT_EQ(image_of(generator->get_tool_icon("block", {}, {}, "ICON_ONLY")).pixelColor(32, 32),
              QColor(230, 230, 230));

    QTemporaryDir root;
    context().theme_manager = new ThemeManager(root.path());
    context().theme_manager->apply_theme(QStringLiteral("light"));
    // The same generator already answered this request under the dark colours. Getting 30 instead
    // of 230 shows that a change of theme is not hidden by the cached icon.
    EXPECT_EQ(image_of(generator->get_tool_icon("block", {}, {}, "ICON_ONLY")).pixelColor(32, 32), QColor(30, 30, 30));

    const struct
    {
        const char* theme;
        QColor icon;
        QColor detail;
    } cases[] = {
        {"dark", {230, 230, 230}, {255, 255, 255}},
        {"light", {30, 30, 30}, {0, 0, 0}},
        // No sheet: the platform's light palette (as here) takes dark glyphs.
        {"default", {30, 30, 30}, {0, 0, 0}},
        {"unknown", {230, 230, 230}, {255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme);
        // These calls name a theme, so the answer does not depend on the light theme applied
        // above. A name that is not recognised gets the dark theme's colours.
        EXPECT_EQ(theme_icon_color(c.theme), c.icon);
        EXPECT_EQ(theme_icon_detail_color(c.theme), c.detail);
    }
    EXPECT_EQ(theme_icon_color(), QColor(30, 30, 30)); // the current theme
}

TEST_F(IconTest, DetailLayerOverAFaintBase)
{
    const QImage plain = image_of(generator->get_tool_icon("block", {}, {}, "ICON_ONLY", "corner"));
    // A readable detail layer makes the base fade to DETAIL_BASE_OPACITY so that the detail stands
    // out; the tolerance of 2 covers rounding to 8-bit alpha.
    EXPECT_NEAR(plain.pixelColor(32, 32).alpha(), 255 * DETAIL_BASE_OPACITY, 2);
    EXPECT_EQ(plain.pixelColor(2, 2), QColor(255, 255, 255)); // the dark theme's detail colour

    const QImage accent = image_of(
        generator->get_tool_icon("block", {}, {}, "ICON_ONLY", "corner", DETAIL_ACCENT_COLOR));
    EXPECT_EQ(accent.pixelColor(2, 2), DETAIL_ACCENT_COLOR);

    // An unreadable detail leaves the base at full strength.
    const QImage broken = image_of(generator->get_tool_icon("block", {}, {}, "ICON_ONLY", "broken"));
    // Full colour and alpha here show that the base fades only when there is a detail to put over
    // it.
    EXPECT_EQ(broken.pixelColor(32, 32), QColor(230, 230, 230));
}

TEST_F(IconTest, MissingArtworkIsRetried)
{
    // A file that does not exist and one that cannot be read both give a null icon, and neither
    // result is cached.
    EXPECT_TRUE(generator->get_tool_icon("later", {}, {}, "ICON_ONLY").isNull());
    EXPECT_TRUE(generator->get_tool_icon("broken", {}, {}, "ICON_ONLY").isNull());
    EXPECT_EQ(generator->cache_size(), 0);

    ASSERT_TRUE(QFile::copy(dir.filePath("block.svg"), dir.filePath("later.svg")));
    // The same generator finds the file now. Had the earlier null icon been cached, artwork added
    // at run time would never appear.
    EXPECT_FALSE(generator->get_tool_icon("later", {}, {}, "ICON_ONLY").isNull());
}

TEST_F(IconTest, MissingColourIsTheCurrentColour)
{
    EXPECT_EQ(image_of(generator->get_tool_icon("none")).pixelColor(30, 30), QColor("#0078D7"));
    // The provider is static and serves every generator. The same request now gives another
    // colour, so the current colour is looked up on each call and not fixed by the first cached
    // icon.
    DynamicIconGenerator::set_current_color_provider([] { return QColor(200, 10, 10); });
    EXPECT_EQ(image_of(generator->get_tool_icon("none")).pixelColor(30, 30), QColor(200, 10, 10));
    // Unparseable colour text falls back to the current colour as well.
    EXPECT_EQ(image_of(generator->get_tool_icon("none", QStringLiteral("not-a-colour"))).pixelColor(30, 30),
              QColor(200, 10, 10));
}

TEST(IconTint, KeepsAlphaSizeAndRatio)
{
    QImage source(4, 3, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    source.setPixelColor(1, 1, QColor(10, 20, 30, 128));
    source.setPixelColor(2, 1, QColor(250, 250, 250, 255));
    QPixmap pixmap = QPixmap::fromImage(source);
    // size() counts device pixels and stays 4 x 3 whatever the ratio. If tinting dropped the
    // ratio, the result would be drawn at twice its intended size.
    pixmap.setDevicePixelRatio(2.0);

    const QPixmap tinted = tint_pixmap(pixmap, QColor(255, 0, 0));
    EXPECT_EQ(tinted.size(), pixmap.size());
    EXPECT_DOUBLE_EQ(tinted.devicePixelRatio(), 2.0);
    const QImage out = tinted.toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor half = out.pixelColor(1, 1);
    // Tinting replaces the colour and keeps the alpha, so (10, 20, 30) at alpha 128 becomes red at
    // alpha 128. The tolerances allow for rounding in premultiplied storage.
    EXPECT_NEAR(half.alpha(), 128, 1);
    EXPECT_NEAR(half.red(), 255, 2);
    EXPECT_EQ(half.green(), 0);
    EXPECT_EQ(out.pixelColor(2, 1), QColor(255, 0, 0));
    EXPECT_EQ(out.pixelColor(0, 0).alpha(), 0);
    // The source is untouched.
    EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_ARGB32).pixelColor(2, 1), QColor(250, 250, 250));

    // A null pixmap comes back null, so callers can pass on artwork that failed to load.
    EXPECT_TRUE(tint_pixmap(QPixmap(), Qt::red).isNull());
}

// Brightness below 128 gets white and anything brighter gets black. Grey 128 sits right at the
// limit, and a single extra step of red is enough to flip the answer.
TEST(IconTint, ContrastColour)
{
    EXPECT_EQ(contrast_color(QColor(0, 0, 255)), QColor(Qt::white));
    EXPECT_EQ(contrast_color(QColor(255, 255, 0)), QColor(Qt::black));
    EXPECT_EQ(contrast_color(QColor(128, 128, 128)), QColor(Qt::white)); // just under 128
    EXPECT_EQ(contrast_color(QColor(129, 128, 128)), QColor(Qt::black));
}
