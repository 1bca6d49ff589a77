#include "core/managers/z_order_manager.h"
#include "core/models/metadata_sections.h"

#include "core/canvas/identity/id_registry.h"
#include "core/managers/matrix_slide_objects.h"

#include <QStringList>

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
    for (const QString& id : selected_in_order(m_matrix))
        bring_to_front(id);
}

void ZOrderManager::send_selection_to_back()
{
    const QStringList ids = selected_in_order(m_matrix);
    for (auto it = ids.crbegin(); it != ids.crend(); ++it)
        send_to_back(*it);
}

void ZOrderManager::move_selection_forward()
{
    QStringList& stack = m_matrix->z_stack_ref();
    bool moved = false;
    for (qsizetype i = stack.size() - 2; i >= 0; --i) {
        if (m_matrix->is_selected(stack.at(i)) && !m_matrix->is_selected(stack.at(i + 1))) {
            stack.swapItemsAt(i, i + 1);
            moved = true;
        }
    }
    if (moved)
        sync_z_values();
}

void ZOrderManager::move_selection_backward()
{
    QStringList& stack = m_matrix->z_stack_ref();
    bool moved = false;
    for (qsizetype i = 1; i < stack.size(); ++i) {
        if (m_matrix->is_selected(stack.at(i)) && !m_matrix->is_selected(stack.at(i - 1))) {
            stack.swapItemsAt(i, i - 1);
            moved = true;
        }
    }
    if (moved)
        sync_z_values();
}

bool ZOrderManager::sync_z_values()
{
    bool ok = true;
    const QStringList stack = m_matrix->z_stack_ref();
    for (qsizetype i = 0; i < stack.size(); ++i) {
        const QString& id = stack.at(i);
        const NodePtr node = m_matrix->ids().get_model(id);
        if (!node || node->z_index == i)
            continue;
        if (!m_matrix->ids().update_node(id, {{QStringLiteral("z_index"), int(i)}})) {
            ok = false;
            continue;
        }
        ok = m_matrix->update_metadata(id, MetadataSection::Hierarchy,
                                       QVariantMap{{QStringLiteral("z_index"), int(i)}}) &&
            ok;
    }
    m_matrix->emit_z_stack_changed(stack);
    return ok;
}
