#pragma once

#include "core/image_tools/tools/base_tool.h"

#include <QColor>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <optional>

// The tool of the "line" mode: press, drag and release draw a straight
// line, an arrow or an arc (triangle and polygon through set_subtype) on the
// page, picture or stage under the press, stored and undoable as one step.
// The new item's origin sits at the press point; the drag moves its far end.
class LineTool : public BaseTool
{
    Q_OBJECT

public:
    // The window's current line and fill colours; unset ones are left to
    // the item's defaults.
    struct Colours
    {
        std::optional<QColor> line;
        std::optional<QColor> fill;
    };
    using ColourSource = std::function<Colours()>;

    LineTool(GlobalStageCanvas* canvas, SelectionManager* selection_manager, UndoManager* undo_manager = nullptr,
             ModeManager* mode_manager = nullptr, QObject* parent = nullptr);

    std::optional<ApplicationMode> get_tool_mode() const override { return ApplicationMode::Line; }
    QString subtype() const override { return m_subtype; }
    void set_subtype(const QString& subtype) override;
    void set_colour_source(ColourSource source) { m_colours = std::move(source); }

    bool mouse_press_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_move_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_release_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    QGraphicsItem* current_item() const override;

    void on_item_position_changed(CanvasObjectItem* item, double x, double y);

    // The colours an item of the subtype gets from the window's colours: an
    // arrow treats absent, pure white and transparent as unset and lets each
    // side stand in for the other (black when both are unset).
    static Colours colours_for(const QString& subtype, const Colours& window);

private:
    bool is_line_like() const;

    QPointF m_start_pos;
    QString m_subtype = QStringLiteral("line");
    ColourSource m_colours;
};
