#pragma once

#include <QList>
#include <QString>

#include <optional>

// Which view of a scene is the editable one, and whether a canvas text editor
// takes the user's input: the decisions, over facts the caller gathers from
// the scene, so they read the same everywhere.
namespace text_edit_rules {

// The index of the first interactive view in the scene's view order; none
// when no view is interactive. Read-only views never stand in.
std::optional<int> live_view_index(const QList<bool>& interactive_in_view_order);

// What the caller found about the scene's focus item.
struct FocusFacts
{
    bool has_scene = false;
    bool has_focus_item = false;
    bool focus_is_text_editor = false;
    QString focus_type_name{};
    bool has_selection = false;
    bool has_owner = false;
    bool owner_has_range_api = false;
    QString owner_type_name{};
};

// True exactly when a text editor holds the scene's focus.
bool text_edit_has_focus(const FocusFacts& facts);
// Whether a highlightable range exists (every test passes).
bool has_text_range(const FocusFacts& facts);
// The first failing test as a fixed phrase, for the log only.
QString why_no_selection(const FocusFacts& facts);

struct TextRange
{
    int start = 0;
    int length = 0;
    bool operator==(const TextRange&) const = default;
};
// A cursor selection from `anchor` to `position`, in either direction.
TextRange range_from_cursor(int anchor, int position);

} // namespace text_edit_rules
