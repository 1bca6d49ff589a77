#pragma once

#include "core/image_tools/tools/base_tool.h"

#include <QPointer>

class TextBoxItem;

// The tool of the "text" mode: a click places a 200 by 50 text box on the
// page, picture or stage under the pointer as one undo step and opens it for
// typing; a press on an existing box goes to that box. Keeps the
// text-highlight context in step with the selection.
class TextTool : public BaseTool
{
    Q_OBJECT

public:
    static inline const QRectF DEFAULT_RECT{0, 0, 200, 50};

    TextTool(GlobalStageCanvas* canvas, SelectionManager* selection_manager, UndoManager* undo_manager = nullptr,
             ModeManager* mode_manager = nullptr, QObject* parent = nullptr);

    std::optional<ApplicationMode> get_tool_mode() const override { return ApplicationMode::Text; }
    QString subtype() const override { return m_subtype; }
    void set_subtype(const QString& subtype) override { m_subtype = subtype; }

    bool mouse_press_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_move_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_release_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_double_click_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool cancel_drawing() override;
    QGraphicsItem* current_item() const override;

    static bool derive_text_highlight_available(const QList<CanvasObjectItem*>& items);
    void on_selection_changed(const QList<CanvasObjectItem*>& items);
    // The box under the scene point (or the box an item there belongs to).
    static TextBoxItem* text_box_at(QGraphicsScene* scene, const QPointF& scene_pos);

private:
    QPointer<TextBoxItem> m_current;
    QString m_subtype = QStringLiteral("default");
};
