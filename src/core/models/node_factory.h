#pragma once

#include "core/models/object_node.h"

// The named fields of a node; create_node picks ObjectNode or PDFNode.
struct NodeFields
{
    QString object_id;
    QString object_type;
    std::optional<QString> parent_id;
    double x = 0.0;
    double y = 0.0;
    int z_index = 0;
    QVariant metadata = QVariantMap{};
    bool is_locked = false;
};

// `fallback_type` is used only when fields.object_type is empty.
std::shared_ptr<ObjectNode> create_node(const QString& fallback_type, const NodeFields& fields);
