#pragma once

#include "ui/widgets/ribbon/ribbon_page.h"

#include <QPointer>

class ArrowEndsControl;
class FocusModeColorPick;
class LineStyleControl;
class ModeManager;
class ShapeTypeControl;
class StrokeWidthControl;
class UndoManager;

// The page of shapes, lines, arrows and arcs: the colour pair, stroke,
// style, ends (lines only) and shape type (swappable shapes only). Every
// pick is one undo step per the table of edits; the page keeps no items.
class ShapeLinePage : public RibbonPage
{
    Q_OBJECT

public:
    ShapeLinePage(ApplyTargetProvider provider, FocusModeColorPick* swatches, StrokeWidthControl* stroke,
                  UndoManager* undo, ModeManager* modes, QWidget* parent = nullptr);

    void populate(const QList<CanvasObjectItem*>& items) override;
    // Its height under `host` before it is built (see RibbonPage::group_height).
    static int declared_height(QWidget* host);

    FocusModeColorPick* swatches() const { return m_swatches; }
    StrokeWidthControl* stroke() const { return m_stroke; }
    LineStyleControl* line_style() const { return m_style; }
    ArrowEndsControl* ends() const { return m_ends; }
    ShapeTypeControl* shape_type() const { return m_shape; }

    // What the page reads of an item.
    static int stroke_width_of(const CanvasObjectItem* item);
    static Qt::PenStyle line_style_of(const CanvasObjectItem* item);
    static bool is_line(const CanvasObjectItem* item);
    static bool is_swappable(const CanvasObjectItem* item);
    static QString subtype_of(const CanvasObjectItem* item);

private:
    void on_width(int width);
    void on_style(int style);
    void on_ends(const QString& start, const QString& end);
    void on_shape_type(const QString& subtype);

    FocusModeColorPick* m_swatches = nullptr;
    StrokeWidthControl* m_stroke = nullptr;
    LineStyleControl* m_style = nullptr;
    ArrowEndsControl* m_ends = nullptr;
    ShapeTypeControl* m_shape = nullptr;
    QPointer<UndoManager> m_undo;
    QPointer<ModeManager> m_modes;
};
