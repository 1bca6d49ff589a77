/*
 * Performs an arrange step at once and records it afterwards: run compares the stacking order
 * before and after, and pushes a command holding both lists if they differ. The first redo,
 * triggered by that push, changes nothing; later steps restore a stored list through the
 * registry's z-order manager.
 */
#include "core/undo/z_order_command.h"

#include "core/managers/matrix_slide_objects.h"
#include "core/managers/z_order_manager.h"
#include "core/runtime/translation.h"
#include "core/undo/undo_manager.h"

#include <utility>

namespace {

QString text_of(ZOrderStep step)
{
    switch (step) {
    case ZOrderStep::BringToFront:
        return qh::tr("Bring to Front");
    case ZOrderStep::BringForward:
        return qh::tr("Bring Forward");
    case ZOrderStep::SendBackward:
        return qh::tr("Send Backward");
    case ZOrderStep::SendToBack:
        return qh::tr("Send to Back");
    }
    // Reached only by a value outside the four enumerators, which gives the command an empty text.
    return {};
}

void apply_step(MatrixSlideObjects* matrix, ZOrderStep step)
{
    switch (step) {
    case ZOrderStep::BringToFront:
        matrix->bring_selection_to_front();
        break;
    case ZOrderStep::BringForward:
        matrix->move_selection_forward();
        break;
    case ZOrderStep::SendBackward:
        matrix->move_selection_backward();
        break;
    case ZOrderStep::SendToBack:
        matrix->send_selection_to_back();
        break;
    }
}

} // namespace

bool ZOrderCommand::run(MatrixSlideObjects* matrix, ZOrderStep step)
{
    if (!matrix)
        return false;
    QStringList before = matrix->get_z_stack();
    apply_step(matrix, step);
    QStringList after = matrix->get_z_stack();
    // When the step leaves the order [a, b] as [a, b], nothing is pushed, so undo never meets a
    // step without effect and the redo history survives.
    if (before == after)
        return false;
    UndoManager::get_instance().push(new ZOrderCommand(matrix, step, std::move(before), std::move(after)));
    return true;
}

ZOrderCommand::ZOrderCommand(MatrixSlideObjects* matrix, ZOrderStep step, QStringList before, QStringList after)
    : QUndoCommand(text_of(step)), m_matrix(matrix), m_before(std::move(before)), m_after(std::move(after))
{
}

void ZOrderCommand::redo()
{
    // The exchange makes just the first redo a no-op. The QPointer is null once the registry is
    // destroyed, and both directions then do nothing.
    if (!std::exchange(m_applied, false) && m_matrix)
        m_matrix->z_order_manager().restore_order(m_after);
}

void ZOrderCommand::undo()
{
    if (m_matrix)
        m_matrix->z_order_manager().restore_order(m_before);
}
