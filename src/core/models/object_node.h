#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

// What is stored about one canvas object: its canvas_objects row with the
// metadata document decoded. A value: rebuilt from the row on every read, so
// changing a node changes nothing stored.
class ObjectNode
{
public:
    ObjectNode() = default;
    virtual ~ObjectNode() = default;

    QString object_id;
    QString object_type;
    std::optional<QString> parent_id;
    double x = 0.0;
    double y = 0.0;
    int z_index = 0;
    // Usually a map of sections; kept as given when it is not one.
    QVariant metadata = QVariantMap{};
    bool is_locked = false;

    // The metadata as a map (empty when it is not one).
    QVariantMap metadata_map() const;
    // Top-level "is_internal"; internal objects stay out of user-facing lists.
    bool is_internal() const;
    // user_name (trimmed), else the identity's element_name, else the type in title case.
    QString friendly_name() const;
    QVariantMap visuals() const;
    virtual bool is_pdf_page() const { return false; }
    virtual std::shared_ptr<ObjectNode> clone() const { return std::make_shared<ObjectNode>(*this); }
};

using NodePtr = std::shared_ptr<const ObjectNode>;
Q_DECLARE_METATYPE(NodePtr)

// Each word's first letter upper case, the rest lower case.
QString title_case(const QString& text);
