#pragma once

#include "core/engines/drawing/path_point.h"
#include "core/image_tools/tools/line_tool.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>

// The tool of the "shape" mode: a dragged box gets one of nineteen vector
// shapes fitted into it, on the page, picture or stage under the press,
// stored with its colours and undoable as one step. A click without a drag
// gives a 50 by 50 shape.
class ShapeTool : public BaseTool
{
    Q_OBJECT

public:
    // How a subtype is drawn: its item class, the element name it is stored
    // under and whether its outline is closed.
    enum class ItemClass { Rect, Triangle, Polygon, Path };
    struct Subtype
    {
        ItemClass item_class = ItemClass::Path;
        QString element_name;
        bool closed = true;
    };
    static Subtype subtype_info(const QString& subtype);
    // The outline of the subtype in the rectangle (unknown ids: the rectangle).
    static QList<PathPoint> points_for(const QString& subtype, const QRectF& rect);

    ShapeTool(GlobalStageCanvas* canvas, SelectionManager* selection_manager, UndoManager* undo_manager = nullptr,
              ModeManager* mode_manager = nullptr, QObject* parent = nullptr);

    std::optional<ApplicationMode> get_tool_mode() const override { return ApplicationMode::Shape; }
    QString subtype() const override { return m_subtype; }
    void set_subtype(const QString& subtype) override;
    void set_colour_source(LineTool::ColourSource source) { m_colours = std::move(source); }

    bool mouse_press_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_move_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_release_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    QGraphicsItem* current_item() const override;

    void on_item_position_changed(CanvasObjectItem* item, double x, double y);

private:
    void set_shape_box(CanvasObjectItem* item, const QRectF& local_box);

    QPointF m_start_pos;
    QString m_subtype = QStringLiteral("rect");
    LineTool::ColourSource m_colours;
};
