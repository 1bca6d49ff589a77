#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <QUndoCommand>

// One colour on one channel ("fill" or "line") of several objects, found by
// id at each step. Consecutive picks on the same channel of the same objects
// merge, so a drag across the colour wheel undoes in one step.
class FocusColorCommand : public QUndoCommand
{
public:
    static constexpr int MERGE_ID = 0x4643;

    FocusColorCommand(QStringList object_ids, QList<QColor> old_colors, const QColor& color, QString channel);

    void redo() override;
    void undo() override;
    int id() const override { return MERGE_ID; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    void apply(int index, const QColor& color) const;

    QStringList m_ids;
    QList<QColor> m_old;
    QColor m_new;
    QString m_channel;
};
