/*
 * Exercises the flag editing controls and the flag page against a flag item on a timeline, reading
 * each change back from the item and, in one case, from its stored section. SetUp makes one flag
 * with a known header and first body row. A case selects a part on that flag and then binds the
 * controls or populates the page, which show the part selected at that moment. The last case
 * checks the pixels of the move cursor and that its drawing is shared.
 */
#include "flag_test_fixture.h"

#include "core/flag_timeline/flag_move_cursor.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"
#include "ui/widgets/flag_timeline/flag_page.h"
#include "ui/widgets/flag_timeline/flag_part_controls.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

class FlagWidgetsTest : public FlagFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the timeline and the flag below are made with the
        // fixture's helpers.
        FlagFixture::SetUp();
        line = timeline();
        FlagSkeleton s = FlagSkeleton::default_skeleton();
        s.header_text = QStringLiteral("Arrival");
        // Relies on the default skeleton having at least one body row, since the index is not
        // checked.
        s.bodies[0].text = QStringLiteral("by car");
        card = flag({s, 2.0, false}, line);
    }

    FlagTimelineItem* line = nullptr;
    FlagItem* card = nullptr;
};

} // namespace

TEST_F(FlagWidgetsTest, TheDateRowLeavesThePartControlsDisabledWithAHint)
{
    FlagPartControls controls;
    card->set_selected_part(FlagPartId::date());
    controls.bind(card);
    EXPECT_FALSE(controls.isEnabled());
    EXPECT_EQ(controls.part_label()->text(), QStringLiteral("Click a flag row to edit it"));
    // Binding null is allowed and leaves the controls disabled.
    controls.bind(nullptr);
    EXPECT_FALSE(controls.isEnabled());
}

TEST_F(FlagWidgetsTest, ABodyRowShowsItsFormatAndRightAlignsFromR)
{
    FlagFormatOverrides bold_italic;
    // Bold, italic and size are set but the alignment is not, so the controls have to fall back to
    // left for it.
    bold_italic.bold = true;
    bold_italic.italic = true;
    bold_italic.size = 14;
    card->set_part_format(FlagPartId::body(0), bold_italic);
    card->set_selected_part(FlagPartId::body(0));
    FlagPartControls controls;
    controls.bind(card);
    ASSERT_TRUE(controls.isEnabled());
    EXPECT_EQ(controls.part_label()->text(), QStringLiteral("Editing: body:0"));
    EXPECT_TRUE(controls.bold_button()->isChecked());
    EXPECT_TRUE(controls.italic_button()->isChecked());
    EXPECT_EQ(controls.size_field()->value(), 14);
    EXPECT_TRUE(controls.align_buttons()[0]->isChecked()) << "left when unset";
    // Showing the values wrote nothing back.
    EXPECT_EQ(card->part_format(FlagPartId::body(0)).align, FlagTextAlign::Left);

    // Button 0 is left and button 2 is right. They exclude each other, so checking one has to
    // release the other.
    controls.align_buttons()[2]->click();
    EXPECT_EQ(card->part_format(FlagPartId::body(0)).align, FlagTextAlign::Right);
    EXPECT_TRUE(controls.align_buttons()[2]->isChecked());
    EXPECT_FALSE(controls.align_buttons()[0]->isChecked());
    // Bold was on from the overrides above, so a single click turns it off.
    controls.bold_button()->click();
    EXPECT_FALSE(card->part_format(FlagPartId::body(0)).bold);
    // The stored section holds the row's choices.
    const QVariantMap stored = section(card->object_id(), QStringLiteral("flag"));
    // The way down is flag_skeleton, bodies, row 0, fmt. A step that is absent gives an empty map
    // or list, so the comparison at the end fails cleanly instead of reading out of range.
    const QVariantMap fmt = stored.value(QStringLiteral("flag_skeleton"))
                                .toMap()
                                .value(QStringLiteral("bodies"))
                                .toList()
                                .value(0)
                                .toMap()
                                .value(QStringLiteral("fmt"))
                                .toMap();
    EXPECT_EQ(fmt.value(QStringLiteral("align")), QStringLiteral("right"));
}

TEST_F(FlagWidgetsTest, ChipsColourThePartAndNoneClearsIt)
{
    card->set_selected_part(FlagPartId::header());
    FlagPartControls controls;
    controls.bind(card);
    // An assertion, because the chips are indexed below without a further check.
    ASSERT_EQ(controls.chips().size(), 6);
    EXPECT_EQ(controls.chips()[3]->toolTip(), QStringLiteral("Yellow"));
    // Chip 3 writes its own colour to the header. Chip 0 takes the value away altogether, so the
    // background ends as an empty optional, not as some default colour.
    controls.chips()[3]->click();
    EXPECT_EQ(card->header_bg(), QStringLiteral("#FFF2CC"));
    controls.chips()[0]->click();
    EXPECT_FALSE(card->header_bg().has_value());
}

TEST_F(FlagWidgetsTest, SizeZeroReadsAutoAndStoresTheDefault)
{
    card->set_selected_part(FlagPartId::header());
    FlagPartControls controls;
    controls.bind(card);
    controls.size_field()->setValue(12);
    EXPECT_EQ(card->part_format(FlagPartId::header()).size, 12);
    // 0 is shown as the word auto but stored as the number 0. Going through 12 first makes this a
    // real change: a spin box given the value it already has sends no signal.
    controls.size_field()->setValue(0);
    EXPECT_EQ(controls.size_field()->text(), QStringLiteral("auto"));
    EXPECT_EQ(card->part_format(FlagPartId::header()).size, 0);
}

TEST_F(FlagWidgetsTest, ThePageBindsTheFirstFlagAndShowsItsName)
{
    auto* pair = new FocusModeColorPick;
    FlagPage page({}, pair);
    BoxItem* other = box();
    // A selection without a flag hides the group and leaves the page with no flag.
    page.populate({other});
    EXPECT_TRUE(page.flag_group()->isHidden());
    EXPECT_EQ(page.flag(), nullptr);

    // This flag has no skeleton and its display name is emptied, which leads to the placeholder
    // label further down.
    FlagItem* second = flag({std::nullopt, 4.0, false}, line);
    second->set_display_name(QString());
    card->set_selected_part(FlagPartId::body(0));
    // The box is passed over and the first flag in list order is bound, not the last. The text
    // marker goes with the selected part: card has a body row selected, while nothing was selected
    // on the second flag.
    page.populate({other, card, second});
    EXPECT_EQ(page.flag(), card);
    EXPECT_FALSE(page.flag_group()->isHidden());
    EXPECT_EQ(page.name_label()->text(), QStringLiteral("Arrival"));
    EXPECT_TRUE(pair->text_marker_shown());
    EXPECT_TRUE(page.part_controls()->isEnabled());

    page.populate({second});
    EXPECT_EQ(page.name_label()->text(), QStringLiteral("(unnamed flag)"));
    EXPECT_FALSE(pair->text_marker_shown());
}

TEST_F(FlagWidgetsTest, TheMoveCursorIsDrawnOnceAndEveryFlagShowsIt)
{
    const QPixmap first = make_move_pixmap();
    EXPECT_EQ(first.size(), QSize(FLAG_MOVE_CURSOR_PX, FLAG_MOVE_CURSOR_PX));
    // Pixmaps that share the same data have the same cache key, so equal keys mean the picture was
    // not painted again.
    EXPECT_EQ(make_move_pixmap().cacheKey(), first.cacheKey());
    const QImage image = first.toImage();
    // Alpha above 0 means something was painted there. The same point is the hot spot, so the
    // pointer acts where the arms cross.
    EXPECT_GT(qAlpha(image.pixel(15, 15)), 0) << "the arms cross at the centre";
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0) << "the corners stay clear";
    EXPECT_EQ(make_move_cursor().hotSpot(), QPoint(15, 15));
    EXPECT_EQ(card->cursor().pixmap().cacheKey(), make_move_cursor().pixmap().cacheKey());
}
