/*
 * Pure decisions over facts the caller has already gathered: which view is live, whether a text
 * editor has focus, whether it holds a usable range, and where that range lies. Nothing is stored
 * between calls.
 */
#include "core/engines/ui/text_edit_rules.h"

#include <algorithm>
#include <cstdlib>

namespace text_edit_rules {

std::optional<int> live_view_index(const QList<bool>& interactive_in_view_order)
{
    for (int i = 0; i < interactive_in_view_order.size(); ++i) {
        if (interactive_in_view_order.at(i))
            return i;
    }
    return std::nullopt;
}

bool text_edit_has_focus(const FocusFacts& facts)
{
    return facts.has_scene && facts.has_focus_item && facts.focus_is_text_editor;
}

bool has_text_range(const FocusFacts& facts)
{
    return text_edit_has_focus(facts) && facts.has_selection && facts.has_owner && facts.owner_has_range_api;
}

QString why_no_selection(const FocusFacts& facts)
{
    // The tests run in the order has_text_range applies them, so each phrase can take the earlier
    // facts as true, and the last line is reached exactly when has_text_range is true.
    if (!facts.has_scene)
        return QStringLiteral("no scene");
    if (!facts.has_focus_item)
        return QStringLiteral("nothing focused (no box in edit mode, or focus was taken away)");
    if (!facts.focus_is_text_editor)
        return QStringLiteral("focused item is %1, not a text editor").arg(facts.focus_type_name);
    if (!facts.has_selection)
        return QStringLiteral("editor focused but nothing selected (caret only)");
    if (!facts.has_owner)
        return QStringLiteral("editor has no owner item");
    if (!facts.owner_has_range_api)
        return QStringLiteral("owner %1 has no range API").arg(facts.owner_type_name);
    return QStringLiteral("selection present");
}

TextRange range_from_cursor(int anchor, int position)
{
    // A backward selection from anchor 9 to position 4 gives start 4 and length 5; a bare caret
    // gives length 0.
    return TextRange{std::min(anchor, position), std::abs(position - anchor)};
}

} // namespace text_edit_rules
