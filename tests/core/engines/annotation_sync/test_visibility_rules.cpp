/*
 * Checks row by row which items are shown for a given item, stage and annotation switch, and how
 * that switch itself is worked out. Small builders make the fact structs, the table test adjusts
 * copies of them and passes each row to resolve, and a second test feeds switch_state and
 * is_annotation directly. No widget or scene is set up, since the rules read plain facts.
 */
#include "core/engines/annotation_sync/visibility_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace visibility_rules;

PdfContext on_page(int page, const char* page_id = "pdf_page_a")
{
    return PdfContext{QStringLiteral("/case/brief.pdf"), page, QStringLiteral("pdf_book_a"),
                      QString::fromLatin1(page_id)};
}

// With no ancestor the annotation lies directly on the canvas. With one, its page is compared with
// the annotation's own, so annotation(2, 1) is hidden on the canvas while annotation(1, 1) and
// annotation(2) are shown.
ItemFacts annotation(int page, std::optional<int> ancestor = std::nullopt)
{
    ItemFacts f;
    f.context = on_page(page);
    f.ancestor_page = ancestor;
    return f;
}

ItemFacts page_item(int page)
{
    ItemFacts f;
    f.is_pdf_page = true;
    f.context = on_page(page);
    return f;
}

// The initialisers here and in canvas are positional, so the member order of StageFacts matters.
// The first flag tells the canvas from the page viewer, the second value is the viewer's current
// page, and the rest say that no focus is active.
StageFacts viewer(int current) { return StageFacts{false, current, false, -1, {}}; }
const StageFacts canvas{true, -1, false, -1, {}};

struct Case
{
    const char* name;
    ItemFacts item;
    StageFacts stage;
    bool annotation_switch;
    bool shown;
};

TEST(VisibilityRules, ResolveTable)
{
    ItemFacts handle;
    handle.is_handle = true;
    ItemFacts tool;
    tool.is_focus_tool = true;
    ItemFacts background;
    background.is_background = true;
    // Stays shown with the switch off, because the switch does not apply to an item whose stable
    // flag is false.
    ItemFacts unstable = annotation(1, 1);
    unstable.stable = false;
    ItemFacts loose; // belongs to no PDF
    loose.own_visible = false;
    ItemFacts hidden_own = annotation(1, 1);
    hidden_own.own_visible = false;
    StageFacts focus = canvas;
    focus.focus_active = true;
    focus.focused_page = 1;
    focus.focused_page_id = QStringLiteral("pdf_page_a");

    ItemFacts focused = page_item(1);
    focused.is_focused = true;
    ItemFacts child_current = annotation(1, 1);
    child_current.is_focus_descendant = true;
    // Differs from the focused page in both number and id; on_page would otherwise give page 2 the
    // same default id as page 1.
    ItemFacts child_other = annotation(2, 1);
    child_other.context.page_id = QStringLiteral("pdf_page_b");
    child_other.is_focus_descendant = true;
    // Has no PDF context, so there is no page to compare with the focused one and the child stays
    // shown.
    ItemFacts child_no_page;
    child_no_page.is_focus_descendant = true;
    ItemFacts holder = page_item(1);
    holder.is_focus_ancestor = true;

    const Case cases[] = {
        {"handle shown in focus mode", handle, focus, false, true},
        {"focus tool hidden outside focus", tool, canvas, true, false},
        {"focus tool shown in focus", tool, focus, true, true},
        {"background hidden in page viewer", background, viewer(0), true, false},
        {"background shown on canvas", background, canvas, true, true},
        {"unstable item shown though switched off", unstable, canvas, false, true},
        {"non-PDF object shown on canvas despite own flag", loose, canvas, true, true},
        {"non-PDF object follows own flag in page viewer", loose, viewer(0), true, false},
        {"annotation on its page item's page", annotation(1, 1), canvas, true, true},
        {"annotation off its page item's page", annotation(2, 1), canvas, true, false},
        {"annotation without page ancestor on canvas", annotation(2), canvas, true, true},
        {"annotation switched off", annotation(1, 1), canvas, false, false},
        {"annotation own flag off", hidden_own, canvas, true, false},
        {"viewer: current page", annotation(3), viewer(3), true, true},
        {"viewer: other page", annotation(3), viewer(4), true, false},
        {"viewer: every page when current is -1", annotation(3), viewer(-1), true, true},
        {"page item on canvas, any page", page_item(4), canvas, false, true},
        {"page item in viewer, other page", page_item(4), viewer(2), true, false},
        {"focused item shown whatever else", focused, focus, false, true},
        {"focus: current-page child follows switch", child_current, focus, true, true},
        {"focus: current-page child switched off", child_current, focus, false, false},
        {"focus: other-page child hidden", child_other, focus, true, false},
        {"focus: child without page context kept", child_no_page, focus, true, true},
        {"focus: unrelated item hidden", annotation(1, 1), focus, true, false},
        {"focus: the page a focused stamp lies on shown", holder, focus, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve(c.item, c.stage, c.annotation_switch), c.shown) << c.name;
}

TEST(VisibilityRules, SwitchState)
{
    using Pair = QPair<bool, bool>;
    // The first flag of book is a value and the second says whether that value counts. {false,
    // true} overrides a page value of true and gives false, while {false, false} is passed over
    // and the page's true wins. An ancestor value of false turns the result off even when book and
    // page are both on.
    struct S
    {
        std::optional<Pair> book;
        bool page;
        std::optional<bool> ancestor;
        bool out;
    };
    for (const S& s : {S{std::nullopt, true, std::nullopt, true}, S{std::nullopt, false, std::nullopt, false},
                       S{Pair{false, true}, true, std::nullopt, false}, S{Pair{true, true}, false, std::nullopt, true},
                       S{Pair{false, false}, true, std::nullopt, true}, S{std::nullopt, true, false, false},
                       S{Pair{true, true}, true, false, false}})
        EXPECT_EQ(switch_state(s.book, s.page, s.ancestor), s.out);
    EXPECT_FALSE(is_annotation(page_item(0)));
    EXPECT_FALSE(is_annotation(ItemFacts{}));
    // Page 0 is a real page, so an annotation on it counts as one.
    EXPECT_TRUE(is_annotation(annotation(0)));
}

} // namespace
