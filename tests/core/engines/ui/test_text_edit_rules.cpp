/*
 * Checks the rules that decide whether a text box is being edited and which characters a format
 * change would cover. live_view_index picks the view to ask, the three FocusFacts functions judge
 * the state of the focus, and range_from_cursor turns a cursor's two ends into a start and a
 * length. They work on plain values, so the test needs no scene or widget.
 */
#include "core/engines/ui/text_edit_rules.h"

#include <gtest/gtest.h>

using namespace text_edit_rules;

TEST(TextEditRules, LiveViewIsTheFirstInteractiveView)
{
    EXPECT_EQ(live_view_index({false, true, true}), 1); // a read-only Stage view came first
    EXPECT_EQ(live_view_index({true}), 0);
    EXPECT_FALSE(live_view_index({false, false}).has_value());
    EXPECT_FALSE(live_view_index({}).has_value());
}

TEST(TextEditRules, ReasonsFollowTheTestOrder)
{
    // Every fact holds here, and most variants below switch off a single one. The reason then has
    // to come from that fact, which fixes the message for each step of the check.
    FocusFacts full{true, true, true, "QGraphicsTextItem", true, true, true, "TextBoxItem"};
    struct Case
    {
        FocusFacts facts;
        QString why;
        bool focus;
        bool range;
    };
    // Left at its defaults, which already read as having no scene, the first reason tested.
    FocusFacts no_scene;
    FocusFacts nothing = full;
    nothing.has_focus_item = false;
    FocusFacts pixmap = full;
    pixmap.focus_is_text_editor = false;
    pixmap.focus_type_name = "SelectablePixmapItem";
    FocusFacts caret = full;
    // From here on the editor does have focus, so focus is true while range stays false: a caret
    // alone is editing, but has nothing to format.
    caret.has_selection = false;
    FocusFacts orphan = full;
    orphan.has_owner = false;
    FocusFacts plain = full;
    plain.owner_has_range_api = false;
    plain.owner_type_name = "QGraphicsRectItem";
    const Case cases[] = {
        {no_scene, "no scene", false, false},
        {nothing, "nothing focused (no box in edit mode, or focus was taken away)", false, false},
        {pixmap, "focused item is SelectablePixmapItem, not a text editor", false, false},
        {caret, "editor focused but nothing selected (caret only)", true, false},
        {orphan, "editor has no owner item", true, false},
        {plain, "owner QGraphicsRectItem has no range API", true, false},
        {full, "selection present", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(why_no_selection(c.facts), c.why);
        EXPECT_EQ(text_edit_has_focus(c.facts), c.focus) << c.why.toStdString();
        EXPECT_EQ(has_text_range(c.facts), c.range) << c.why.toStdString();
    }
}

TEST(TextEditRules, BackwardSelectionGivesStartAndLength)
{
    // The smaller end becomes the start and the distance the length: 9 and 4 give start 4, length
    // 5, in either order.
    EXPECT_EQ(range_from_cursor(9, 4), (TextRange{4, 5}));
    EXPECT_EQ(range_from_cursor(4, 9), (TextRange{4, 5}));
    EXPECT_EQ(range_from_cursor(3, 3), (TextRange{3, 0}));
}
