#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <QUndoCommand>

class CaseDocument;

// One colour on one channel ("fill" or "line") of several objects, found by
// id at each step. Picks of one gesture (a drag across the colour wheel) on
// the same channel of the same objects merge into one step; every other
// pick (a swatch, a typed value, the next drag) is a step of its own.
class FocusColorCommand : public QUndoCommand
{
public:
    static constexpr int MERGE_ID = 0x4643;

    // `gesture`: the same non-zero number for the picks of one gesture; 0 for a pick alone.
    FocusColorCommand(QStringList object_ids, QList<QColor> old_colors, const QColor& color, QString channel,
                      quint64 gesture = 0);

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
    quint64 m_gesture = 0;
};

// One colour on one channel of stored objects, asked of the case document:
// the `visuals` of each object whose stored colour differs take the pen
// ("line") or fill ("fill") colour, in one write of each record and one
// undo step named `text`; the items draw the records. Picks of one gesture
// (the same non-zero `gesture`) are one step. Answers the ids the case
// does not store (they are coloured on their items instead) and whether
// the document took the request.
namespace focus_colour {

struct Outcome
{
    QStringList unstored;
    bool recorded = false;
};

Outcome recolour(CaseDocument& document, const QStringList& object_ids, const QColor& color, const QString& channel,
                 const QString& text, quint64 gesture = 0);

} // namespace focus_colour
