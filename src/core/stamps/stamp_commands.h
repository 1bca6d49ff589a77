#pragma once

#include "core/undo/item_removal.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QUndoCommand>

class QGraphicsScene;
class SelectionManager;

// Stamps placed in one gesture (one Apply, one Batch Apply over every page).
// The stamps are already on their parent when it is pushed, so the first
// redo does nothing; undo takes them off with their rows, redo brings them
// back with their rows. Nothing is selected: focus stays where it was.
class StampPlacementCommand : public QUndoCommand
{
public:
    StampPlacementCommand(const QList<QGraphicsObject*>& stamps, QGraphicsScene* scene, const QString& text);
    ~StampPlacementCommand() override;

    void redo() override;
    void undo() override;
    int count() const { return int(m_entries.size()); }

private:
    ItemRemoval::Entries m_entries;
    QPointer<QGraphicsScene> m_scene;
    ItemRemoval m_removal;
    bool m_first = true;
};

// A fill given to stamps and stickers, by object id, with the fills they had.
class StampFillCommand : public QUndoCommand
{
public:
    StampFillCommand(const QStringList& object_ids, const QColor& color, const QString& text);

    void redo() override;
    void undo() override;

private:
    static void apply(const QString& object_id, const std::optional<QColor>& color);

    QStringList m_ids;
    QColor m_color;
    QHash<QString, std::optional<QColor>> m_before;
};
