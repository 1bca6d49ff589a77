#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class MatrixSlideObjects;

// Whether an arrange step would move anything: a selected object of the
// active slide's stack (back first) has an unselected one above it (towards
// the front) or below it (towards the back).
namespace z_order {
bool can_move(const QStringList& stack, const std::function<bool(const QString&)>& selected, bool towards_front);
} // namespace z_order

// Every re-ordering of the active slide's z-stack (back first), written to
// the rows' z_index and hierarchy sections so every clone follows. Built by
// the registry, which forwards its arrange operations here.
class ZOrderManager
{
public:
    explicit ZOrderManager(MatrixSlideObjects* matrix);

    void bring_to_front(const QString& object_id);
    void send_to_back(const QString& object_id);
    void bring_selection_to_front();
    void send_selection_to_back();
    void move_selection_forward();
    void move_selection_backward();

    // Asks the case document to store each moved object's place (no undo
    // step); false when it was refused or nobody takes the request.
    bool sync_z_values();
    // Orders the stack by the stored places and stacks the stage's items so
    // (the case document announced a change of them).
    void follow_stored_order();

private:
    // A new order of the stack, asked of the case document as one step
    // named `text` when the registry takes requests, else stored without one.
    void arrange(const QStringList& order, const QString& text);

    MatrixSlideObjects* m_matrix;
};
