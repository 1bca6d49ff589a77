#pragma once

#include <QString>

#include <optional>

class QGraphicsItem;
class QGraphicsScene;
class QGraphicsView;
class QWidget;

// The editable view of a scene and the canvas text editor's input: every
// caller that measures, fits or records undo steps asks here, never the
// first entry of the scene's view list (read-only Stage views come first).
namespace live_view_rules {

QGraphicsView* live_view(const QGraphicsScene* scene);
bool has_live_view(const QGraphicsScene* scene);
QWidget* live_window(const QGraphicsScene* scene);

bool text_edit_has_focus(const QGraphicsScene* scene);

struct LiveTextRange
{
    QGraphicsItem* owner = nullptr;
    int start = 0;
    int length = 0;
};
// The selected characters of the focused inline editor, when its owner
// offers set_range_highlight_undoable.
std::optional<LiveTextRange> text_selection(const QGraphicsScene* scene);
QString why_no_selection(const QGraphicsScene* scene);

} // namespace live_view_rules
