#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class ObjectNode;

// True for the kinds that exist only as children of another object
// (statements about the document they sit on), as the kind table says.
// Exact, case-sensitive. Guarded centrally by the object registry.
bool is_child_only(const QString& object_type);

// The type text of whatever a caller holds: its object_type, else its
// element_name, else the same two on its container; none when all are empty.
std::optional<QString> type_of(const QString& object_type, const QString& element_name,
                               const QString& container_object_type = {}, const QString& container_element_name = {});
std::optional<QString> type_of(const ObjectNode* node);
