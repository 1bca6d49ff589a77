#pragma once

#include <QString>

class QAction;
class QMenu;
class QWidget;

// Controls whose feature is not built yet stay visible but cannot be
// pressed, and their tooltip says so; a dead button that looks alive
// teaches the user that the program is broken.
namespace unavailable_control {

// "{feature} is not available yet", translated.
QString tooltip(const QString& feature);
// Disables the control and puts the tooltip on it and on its buttons (a split
// button shows the tooltip of the part under the pointer).
void mark(QWidget* control, const QString& feature);
// A menu shows no tooltip by default and the window has no status bar: the
// entry also says "Not available yet" in its key column (after a tab), and
// its tooltip and status tip give the reason. `reason` replaces the
// "{feature} is not available yet" text where the entry has its own.
void mark(QAction* action, const QString& feature, const QString& reason = {});
// The entry back as it was: enabled, its caption alone, no reason.
void unmark(QAction* action);
// An entry's caption without its key column.
QString caption(const QAction* action);
bool is_marked(const QWidget* control);
bool is_marked(const QAction* action);
// An entry that waits on something (a selection, a file): enabled, or
// disabled with `reason` as its tooltip and status tip, which its menu
// shows on hover. Enabled again, it has no reason left on it.
void set_available(QAction* action, bool available, const QString& reason);
// The same for a button; its own tooltip comes back once it is enabled.
void set_available(QWidget* control, bool available, const QString& reason);
// Whether a disabled control says why: a tooltip or status tip of its own
// beyond its caption.
bool says_why(const QAction* action);
bool says_why(const QWidget* control);
// Menus hide their entries' tooltips: `menu` and its submenus show them
// whenever one of their entries is marked, so the reason reads on hover.
void show_reasons(QMenu* menu);

} // namespace unavailable_control
