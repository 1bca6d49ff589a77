#pragma once

// Per-object interaction modes, stored in the "interaction" section under
// "interaction_mode". New objects start as SELECT; an object without a stored
// value counts as STATIC; only EDIT lets the object's content take clicks.
namespace InteractionMode {

inline constexpr char SELECT[] = "Select";
inline constexpr char EDIT[] = "Edit";
inline constexpr char STATIC[] = "Static";

} // namespace InteractionMode
