#pragma once

#include "core/engines/canvas/line_heads.h"
#include "core/engines/drawing/path_point.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUndoCommand>

#include <optional>
#include <utility>

class CanvasObjectItem;
class MatrixSlideObjects;

// The undoable restyles of strokes and outlines: width, line style, arrow
// ends, shape type, fill and line colour, and an outline swap. Commands hold
// object ids, never items: each step finds the live object again and does
// nothing for one that has gone. Every setter stores what it changes, so the
// restyle comes back when the case is reopened.
namespace stroke_commands {

// The live object of an id (the registry given, else the `matrix` slot).
CanvasObjectItem* find_item(const QString& object_id, MatrixSlideObjects* registry = nullptr);

void set_item_pen_width(CanvasObjectItem& item, int width);
void set_item_pen_style(CanvasObjectItem& item, Qt::PenStyle style);
void set_item_heads(CanvasObjectItem& item, std::optional<ArrowHead> start, std::optional<ArrowHead> end);
// `kind` "fill" sets the fill, anything else the line colour.
void set_item_color(CanvasObjectItem& item, const QColor& color, const QString& kind);

// An outline with its closed flag and element name (empty: leave the name).
struct Outline
{
    QList<PathPoint> points;
    bool closed = true;
    QString element_name;
};
// False when the object is not a path item.
bool apply_outline(CanvasObjectItem& item, const Outline& outline);
std::optional<Outline> outline_of(const CanvasObjectItem& item);

} // namespace stroke_commands

class ChangeStrokeWidthCommand : public QUndoCommand
{
public:
    ChangeStrokeWidthCommand(const QList<CanvasObjectItem*>& items, int new_width, const QString& text = {},
                             MatrixSlideObjects* registry = nullptr);
    void redo() override;
    void undo() override;

private:
    QStringList m_ids;
    QList<std::optional<double>> m_old;
    int m_new;
    MatrixSlideObjects* m_registry;
};

class ChangeLineStyleCommand : public QUndoCommand
{
public:
    ChangeLineStyleCommand(const QList<CanvasObjectItem*>& items, Qt::PenStyle new_style, const QString& text = {},
                           MatrixSlideObjects* registry = nullptr);
    void redo() override;
    void undo() override;

private:
    QStringList m_ids;
    QList<std::optional<Qt::PenStyle>> m_old;
    Qt::PenStyle m_new;
    MatrixSlideObjects* m_registry;
};

class ChangeArrowHeadsCommand : public QUndoCommand
{
public:
    ChangeArrowHeadsCommand(const QList<CanvasObjectItem*>& items, ArrowHead new_start, ArrowHead new_end,
                            const QString& text = {}, MatrixSlideObjects* registry = nullptr);
    void redo() override;
    void undo() override;

private:
    QStringList m_ids;
    QList<std::optional<std::pair<ArrowHead, ArrowHead>>> m_old;
    ArrowHead m_start;
    ArrowHead m_end;
    MatrixSlideObjects* m_registry;
};

// Swaps one object's outline (the shape type, or a pen edit of an existing
// path); the outline and element name are stored with the object.
class ChangeOutlineCommand : public QUndoCommand
{
public:
    ChangeOutlineCommand(const QString& object_id, stroke_commands::Outline before, stroke_commands::Outline after,
                         const QString& text = {}, MatrixSlideObjects* registry = nullptr);
    void redo() override;
    void undo() override;

private:
    QString m_id;
    stroke_commands::Outline m_before;
    stroke_commands::Outline m_after;
    MatrixSlideObjects* m_registry;
};

// The shape type of a closed shape: the catalogue's outline over the item's
// rectangle and its element name. Null when the item is not a path item.
ChangeOutlineCommand* make_shape_type_command(CanvasObjectItem& item, const QString& subtype_id,
                                              const QString& text = {}, MatrixSlideObjects* registry = nullptr);
// The same shape type asked of the case document for every closed shape of
// `items` that takes it: one write of each row (its outline, and its kind's
// name where people read it) and one undo step named `text`. False, with
// nothing changed, when nobody takes requests or none of them changes.
bool request_shape_type(const QList<CanvasObjectItem*>& items, const QString& subtype_id, const QString& text);

class ChangeColorCommand : public QUndoCommand
{
public:
    static constexpr int ID = 786695;

    ChangeColorCommand(const QList<CanvasObjectItem*>& items, const QColor& new_color, const QString& kind,
                       const QString& text = {}, MatrixSlideObjects* registry = nullptr);
    void redo() override;
    void undo() override;
    int id() const override { return ID; }
    // A later pick of the same kind for the same objects in the same order
    // joins this step: one undo restores the colours from before the first.
    bool mergeWith(const QUndoCommand* other) override;

private:
    QStringList m_ids;
    QList<std::optional<QColor>> m_old;
    QColor m_new;
    QString m_kind;
    MatrixSlideObjects* m_registry;
};
