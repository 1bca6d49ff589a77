#include "ui/preferences/captions_page.h"

#include "core/presentation_projector/caption_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(page.band_color->color().toLower(), "#08080a");
    EXPECT_EQ(caption_settings::current_style().band_color, QColor("#08080A"));
}
