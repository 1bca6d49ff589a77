/*
 * Settles visibility through a chain of early returns in resolve(): kind flags first, then page,
 * own flag and annotation switch, and focus last, which can overrule the answer so far. The
 * functions keep no state, so equal facts give equal answers.
 */
#include "core/engines/annotation_sync/visibility_rules.h"

namespace visibility_rules {

bool is_annotation(const ItemFacts& item) { return !item.is_pdf_page && !item.context.is_empty(); }

bool switch_state(const std::optional<QPair<bool, bool>>& book, bool page_visible,
                  const std::optional<bool>& ancestor_annotations_visible)
{
    // The pair's second flag says whether its first counts: (false, true) hides on a visible page,
    // while (false, false) falls back to page_visible.
    bool state = (book && book->second) ? book->first : page_visible;
    if (ancestor_annotations_visible)
        state = state && *ancestor_annotations_visible;
    return state;
}

namespace {

bool page_filter(const ItemFacts& item, const StageFacts& stage)
{
    const PdfContext& ctx = item.context;
    if (!ctx.has_page())
        return true;
    if (item.is_pdf_page)
        return stage.canvas_mode || ctx.page == stage.current_page || stage.current_page == -1;
    // On the canvas an item is compared with the page it lies on, not the current one: page 3
    // under ancestor page 4 is hidden.
    if (stage.canvas_mode)
        return !item.ancestor_page || ctx.page == *item.ancestor_page;
    return ctx.page == stage.current_page || stage.current_page == -1;
}

} // namespace

bool resolve(const ItemFacts& item, const StageFacts& stage, bool annotation_switch)
{
    if (item.is_handle)
        return true;
    if (item.is_focus_tool)
        return stage.focus_active;
    if (item.is_background)
        return stage.canvas_mode;
    if (!item.stable)
        return true;
    bool answer;
    // Here own_visible is not consulted.
    if (item.context.is_empty() && stage.canvas_mode) {
        answer = true;
    } else {
        answer = page_filter(item, stage) && item.own_visible;
        if (is_annotation(item))
            answer = answer && annotation_switch;
    }
    if (!stage.focus_active)
        return answer;
    // A stamp or mark in focus is drawn on its page: hiding the page would
    // hide it with it.
    if (item.is_focused || item.is_focus_ancestor)
        return true;
    if (!item.is_focus_descendant)
        return false;
    const PdfContext& ctx = item.context;
    if (!ctx.has_page())
        return answer;
    // Ids are compared only when both are filled, as two empty ones would match.
    const bool current = ctx.page == stage.focused_page ||
        (!ctx.page_id.isEmpty() && !stage.focused_page_id.isEmpty() && ctx.page_id == stage.focused_page_id);
    return current && answer;
}

} // namespace visibility_rules
