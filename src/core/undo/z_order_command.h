#pragma once

#include <QPointer>
#include <QStringList>
#include <QUndoCommand>

class MatrixSlideObjects;

// The four arrange steps on the selection of the active slide.
enum class ZOrderStep { BringToFront, BringForward, SendBackward, SendToBack };

// One arrange step as one undo step: the stacking order before and after,
// by object ids. Undo puts the objects back in the order before, in the
// places they hold then; objects not on the active slide are left alone.
class ZOrderCommand : public QUndoCommand
{
public:
    // Runs the step on the registry's selection and pushes it when anything
    // moved. False when nothing moved (and nothing was pushed).
    static bool run(MatrixSlideObjects* matrix, ZOrderStep step);

    ZOrderCommand(MatrixSlideObjects* matrix, ZOrderStep step, QStringList before, QStringList after);

    void redo() override;
    void undo() override;

private:
    QPointer<MatrixSlideObjects> m_matrix;
    QStringList m_before;
    QStringList m_after;
    bool m_applied = true;
};
