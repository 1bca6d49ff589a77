/*
 * Rearranges the active slide's z-stack and has the new places stored. Single moves change the
 * live stack first and then request the places that differ. Selection moves work out a new order
 * on a copy and pass it to arrange, which asks for one named edit when the registry takes
 * requests. Once the document has stored new places, follow_stored_order sorts the stack by them
 * and updates the items on the stage.
 */
#include "core/managers/z_order_manager.h"
#include "core/models/metadata_sections.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/managers/matrix_slide_objects.h"

#include "core/runtime/translation.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

ZOrderManager::ZOrderManager(MatrixSlideObjects* matrix) : m_matrix(matrix) {}

namespace {

// The selected ids in their current stacking order, back to front.
QStringList selected_in_order(MatrixSlideObjects* matrix)
{
    QStringList out;
    for (const QString& id : matrix->z_stack_ref()) {
        if (matrix->is_selected(id))
            out.append(id);
    }
    return out;
}

} // namespace

void ZOrderManager::bring_to_front(const QString& object_id)
{
    QStringList& stack = m_matrix->z_stack_ref();
    // An id that is not in this stack is ignored; without the check the append below would add it.
    if (!stack.contains(object_id))
        return;
    stack.removeAll(object_id);
    stack.append(object_id);
    sync_z_values();
}

void ZOrderManager::send_to_back(const QString& object_id)
{
    QStringList& stack = m_matrix->z_stack_ref();
    if (!stack.contains(object_id))
        return;
    stack.removeAll(object_id);
    stack.prepend(object_id);
    sync_z_values();
}

namespace z_order {

// Looks for a selected id after an unselected one, starting at the end the move heads for. With
// the stack A B C, moving towards the front, B selected gives true because C was seen first; C
// selected gives false.
bool can_move(const QStringList& stack, const std::function<bool(const QString&)>& selected, bool towards_front)
{
    bool unselected_seen = false;
    // Walked from the end the step moves away from.
    for (qsizetype k = 0; k < stack.size(); ++k) {
        const QString& id = stack.at(towards_front ? stack.size() - 1 - k : k);
        if (!selected(id))
            unselected_seen = true;
        else if (unselected_seen)
            return true;
    }
    return false;
}

} // namespace z_order

void ZOrderManager::bring_selection_to_front()
{
    if (!m_matrix->takes_edit_requests()) {
        // Taken back to front, the selected ids keep their order among themselves: A B C D with A
        // and C selected becomes B C D A, then B D A C.
        for (const QString& id : selected_in_order(m_matrix))
            bring_to_front(id);
        return;
    }
    QStringList stack = m_matrix->get_z_stack();
    for (const QString& id : selected_in_order(m_matrix)) {
        stack.removeAll(id);
        stack.append(id);
    }
    arrange(stack, qh::tr("Bring to Front"));
}

void ZOrderManager::send_selection_to_back()
{
    const QStringList ids = selected_in_order(m_matrix);
    if (!m_matrix->takes_edit_requests()) {
        // Walked in reverse because each id is put before the last: A B C D with B and D selected
        // becomes D A B C, then B D A C.
        for (auto it = ids.crbegin(); it != ids.crend(); ++it)
            send_to_back(*it);
        return;
    }
    QStringList stack = m_matrix->get_z_stack();
    for (auto it = ids.crbegin(); it != ids.crend(); ++it) {
        stack.removeAll(*it);
        stack.prepend(*it);
    }
    arrange(stack, qh::tr("Send to Back"));
}

void ZOrderManager::move_selection_forward()
{
    QStringList stack = m_matrix->get_z_stack();
    // Goes from the top down so that a selected block moves one step together: A B C D with B and
    // C selected becomes A B D C, then A D B C. Going upwards, a single object would be carried
    // all the way to the top.
    for (qsizetype i = stack.size() - 2; i >= 0; --i)
        if (m_matrix->is_selected(stack.at(i)) && !m_matrix->is_selected(stack.at(i + 1)))
            stack.swapItemsAt(i, i + 1);
    arrange(stack, qh::tr("Bring Forward"));
}

void ZOrderManager::move_selection_backward()
{
    QStringList stack = m_matrix->get_z_stack();
    // The mirror of the forward step, so it goes from the bottom up; a selected object already at
    // the back has no neighbour below and stays.
    for (qsizetype i = 1; i < stack.size(); ++i)
        if (m_matrix->is_selected(stack.at(i)) && !m_matrix->is_selected(stack.at(i - 1)))
            stack.swapItemsAt(i, i - 1);
    arrange(stack, qh::tr("Send Backward"));
}

void ZOrderManager::arrange(const QStringList& order, const QString& text)
{
    if (order == m_matrix->get_z_stack())
        return;
    if (!m_matrix->takes_edit_requests()) {
        m_matrix->z_stack_ref() = order;
        sync_z_values();
        return;
    }
    // Each object whose place changes, as one request of the case document;
    // the stack follows the stored places when the document announces them.
    QList<ObjectEdit> edits;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const NodePtr node = m_matrix->ids().get_model(order.at(i));
        // Objects without a model, or already stored at this place, need no edit.
        if (!node || node->z_index == i)
            continue;
        ObjectEdit edit;
        edit.object_id = order.at(i);
        // The place is written twice, in the z field and in the hierarchy section, and the two
        // must agree.
        edit.z = int(i);
        edit.section_entries[MetadataSection::Hierarchy] = {{QStringLiteral("z_index"), int(i)}};
        edits.append(edit);
    }
    if (edits.isEmpty() || !m_matrix->request_edits(edits, text)) {
        // Stored as the new order already (or without a case): only the
        // stack moves.
        m_matrix->z_stack_ref() = order;
        m_matrix->emit_z_stack_changed(order);
    }
}

void ZOrderManager::follow_stored_order()
{
    QStringList stack = m_matrix->get_z_stack();
    QHash<QString, int> stored;
    for (qsizetype i = 0; i < stack.size(); ++i) {
        const NodePtr node = m_matrix->ids().get_model(stack.at(i));
        // An object without a model counts with its present position, so it still has a key to
        // sort by.
        stored.insert(stack.at(i), node ? node->z_index : int(i));
    }
    // The sort is stable, so objects with equal stored places keep their present order.
    std::stable_sort(stack.begin(), stack.end(),
                     [&](const QString& a, const QString& b) { return stored.value(a) < stored.value(b); });
    if (stack != m_matrix->get_z_stack())
        m_matrix->z_stack_ref() = stack;
    // Each copy takes the z of its stored place.
    for (const QString& id : std::as_const(stack))
        if (const CloneList* clones = m_matrix->get_controller(id))
            for (const QPointer<CanvasObjectItem>& item : *clones)
                if (item) {
                    // Uses the stored place and not the index in the list, so gaps between stored
                    // places carry over to the items.
                    const double z = item->stacked_z(stored.value(id));
                    if (item->zValue() != z)
                        item->setZValue(z);
                }
    m_matrix->emit_z_stack_changed(stack);
}

bool ZOrderManager::sync_z_values()
{
    // The places of the objects that moved, stored by the case document as
    // one request (no step of its own: a drawn callout brought to the front
    // is part of its drawing).
    const QStringList stack = m_matrix->z_stack_ref();
    QList<ObjectEdit> edits;
    // Bringing B to the front of A B C D gives A C D B: C, D and B get places 1, 2 and 3, and A
    // needs no edit.
    for (qsizetype i = 0; i < stack.size(); ++i) {
        const QString& id = stack.at(i);
        const NodePtr node = m_matrix->ids().get_model(id);
        if (!node || node->z_index == i)
            continue;
        ObjectEdit edit;
        edit.object_id = id;
        edit.z = int(i);
        edit.section_entries[MetadataSection::Hierarchy] = {{QStringLiteral("z_index"), int(i)}};
        edits.append(edit);
    }
    // Nothing to store counts as success. The stack's order is announced even when the request is
    // refused.
    const bool ok = edits.isEmpty() || m_matrix->request_places(edits);
    m_matrix->emit_z_stack_changed(stack);
    return ok;
}
