/*
 * Answers questions about an object's type text, leaving the child-only rule to the kind table.
 */
#include "core/models/object_kinds.h"

#include "core/kinds/object_kind.h"
#include "core/models/object_node.h"

bool is_child_only(const QString& object_type) { return kinds::is_child_only(object_type); }

std::optional<QString> type_of(const QString& object_type, const QString& element_name,
                               const QString& container_object_type, const QString& container_element_name)
{
    // The order sets the priority: an element name counts only when object_type is empty, and the
    // container's texts come last.
    for (const QString* candidate : {&object_type, &element_name, &container_object_type, &container_element_name}) {
        if (!candidate->isEmpty())
            return *candidate;
    }
    return std::nullopt;
}

std::optional<QString> type_of(const ObjectNode* node)
{
    if (!node)
        return std::nullopt;
    return type_of(node->object_type, QString());
}
