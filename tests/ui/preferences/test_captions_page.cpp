/*
 * Tests the projector caption preferences from three sides: which sample lines the preview picks,
 * whether changed controls write through to caption_settings, and what the preview paints. The
 * controls are driven from code, and results are read back from the settings, the preview's state
 * or the pixels of a grabbed image. The settings outlive a page, so the tests that build one
 * restore the defaults first.
 */
#include "ui/preferences/captions_page.h"

#include "core/presentation_projector/caption_settings.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QSpinBox>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// A text outside the sample list gives 0, since indexOf returns -1, so a stray line can't pass for
// a real one. With the third text current and the second above it the result is {2, -3}.
QList<int> current_marks(const CaptionState& state)
{
    // Sample line numbers shown (1-based), the current one negative.
    static const QStringList texts = {"And you saw the vehicle enter the intersection?", "Yes.",
                                      "It ran the red light while I was on the sidewalk.", "What did you do next?"};
    QList<int> out;
    for (const CaptionLine& l : state.lines)
        out.append((l.current ? -1 : 1) * int(texts.indexOf(l.text) + 1));
    return out;
}

} // namespace

TEST(CaptionsPage, PreviewWindowsFollowTheCountAndLayout)
{
    const struct
    {
        int lines;
        QList<int> bottom;
        QList<int> centered;
    } cases[] = {
        {1, {-3}, {-3}},
        {2, {2, -3}, {-3, 4}},
        {3, {1, 2, -3}, {2, -3, 4}},
        {4, {1, 2, -3}, {1, 2, -3, 4}},
        {9, {1, 2, -3}, {1, 2, -3, 4}}, // clamped to four
    };
    for (const auto& c : cases) {
        EXPECT_EQ(current_marks(CaptionPreview::sample_state(c.lines, "bottom")), c.bottom) << c.lines;
        EXPECT_EQ(current_marks(CaptionPreview::sample_state(c.lines, "centered")), c.centered) << c.lines;
    }
}

TEST(CaptionsPage, ChangesAreStoredAtOnceAndRestoreDefaultsPutsThemBack)
{
    caption_settings::restore_defaults();
    CaptionsPage page;
    page.lines_box->setValue(2);
    page.layout_box->setCurrentIndex(page.layout_box->findData("centered"));
    page.band_box->setValue(30);
    page.enabled_box->setChecked(false);
    // The chooser answers in place of a colour dialog, so it must be set before the click and
    // taken out again after it.
    CaptionColorButton::set_chooser([](const QString&) { return QStringLiteral("#123456"); });
    page.band_color->click();
    CaptionColorButton::set_chooser({});
    EXPECT_EQ(caption_settings::get_line_count(), 2);
    EXPECT_EQ(caption_settings::get_layout(), "centered");
    EXPECT_EQ(caption_settings::get_band_pct(), 30);
    EXPECT_FALSE(caption_settings::get_enabled());
    EXPECT_EQ(caption_settings::current_style().band_color, QColor("#123456"));
    EXPECT_EQ(page.preview->shown().lines.size(), 2) << "the preview follows";

    page.restore_button->click();
    EXPECT_EQ(caption_settings::get_line_count(), 3);
    EXPECT_EQ(caption_settings::get_layout(), "bottom");
    EXPECT_TRUE(caption_settings::get_enabled());
    EXPECT_TRUE(page.enabled_box->isChecked());
    // The button's text is compared in lower case because the spelling of the hex digits doesn't
    // matter; QColor below ignores it anyway.
    EXPECT_EQ(page.band_color->color().toLower(), "#08080a");
    EXPECT_EQ(caption_settings::current_style().band_color, QColor("#08080A"));
}

// Above the band the preview stands in for the deposition picture: a slate
// area reading "[ witness video ]", as tall as the band leaves it.
TEST(CaptionsPage, ThePreviewShowsAWitnessAreaAboveTheBand)
{
    caption_settings::restore_defaults();
    CaptionsPage page;
    const QColor slate(38, 42, 54);
    const QColor words(150, 155, 170);
    for (const int band_pct : {22, 40}) {
        SCOPED_TRACE(band_pct);
        page.band_box->setValue(band_pct);
        const QImage shot = page.preview->grab().toImage();
        const int w = shot.width();
        const int h = shot.height();
        // Integer division as in whole pixels: a height of 200 at 22 percent gives a band of 44
        // and a band_top of 156.
        const int band_top = h - h * band_pct / 100;
        EXPECT_EQ(QColor(shot.pixel(3, 3)), slate);
        // Sampled three pixels from the right edge, clear of the centred words.
        EXPECT_EQ(QColor(shot.pixel(w - 3, band_top - 1)), slate) << "the area reaches down to the band";
        EXPECT_NE(QColor(shot.pixel(w - 3, band_top + 1)), slate) << "and stops there";
        // Pixels near the text colour are counted by place. A summed channel difference under 12
        // allows slight blending, while plain slate is 341 away and can't be mistaken for
        // lettering.
        int lettered = 0;
        int lettered_outside = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (const QColor c(shot.pixel(x, y)); std::abs(c.red() - words.red()) +
                        std::abs(c.green() - words.green()) + std::abs(c.blue() - words.blue()) <
                    12) {
                    // The middle is that of the area above the band, not of the whole preview, so
                    // the words must move up when the band grows.
                    const bool centred = std::abs(y - band_top / 2) < 15 && std::abs(x - w / 2) < 100;
                    ++(centred ? lettered : lettered_outside);
                }
        EXPECT_GT(lettered, 8) << "the words sit in the middle of the area";
        EXPECT_EQ(lettered_outside, 0);
    }
    caption_settings::restore_defaults();
}
