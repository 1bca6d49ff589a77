#pragma once

#include "core/image_tools/tools/base_tool.h"

#include <QPointF>
#include <QPointer>

class SelectableHighlightItem;

// The tool of the "highlight" mode: a drag draws a highlight box on a page,
// an image or the stage, stored at once and undoable as one step. A press on
// a selected text-bearing object toggles its text highlight instead; a
// double click deletes the highlight box under the pointer. A press that
// never becomes a drag stores nothing; a committed box is never removed by a
// reset or a mode change, only by a delete or an undo.
class HighlightTool : public BaseTool
{
    Q_OBJECT

public:
    HighlightTool(GlobalStageCanvas* canvas, SelectionManager* selection_manager, UndoManager* undo_manager = nullptr,
                  ModeManager* mode_manager = nullptr, QObject* parent = nullptr);

    std::optional<ApplicationMode> get_tool_mode() const override { return ApplicationMode::Highlight; }
    bool mouse_press_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_move_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_release_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_double_click_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool cancel_drawing() override;
    QGraphicsItem* current_item() const override;

    void on_item_position_changed(CanvasObjectItem* item, double x, double y);

    QPointer<SelectableHighlightItem> current_highlight_box;
    QPointF start_pos;

private:
    QPointer<CanvasObjectItem> m_deferred_pdf_parent;

public:
private:
    bool toggle_text_highlight(const QList<QGraphicsItem*>& items);
    SectionEntries adopt_deferred_page(SelectableHighlightItem* box);
    void forget_box();

    QMetaObject::Connection m_position_connection;
    // The drag has spanned at least the item's minimum size (1 unit); a box
    // that never did is a click, and nothing is stored for it.
    bool box_sized = false;
    // The box has been committed; from here on only a delete or an undo
    // removes it.
    bool box_committed = false;
};
