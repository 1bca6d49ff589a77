#include "core/canvas/canvas_object_item.h"

#include "core/models/object_kinds.h"

CanvasObjectItem::CanvasObjectItem(const QString& object_id, QGraphicsItem* parent)
    : QGraphicsObject(parent), _object_id(object_id)
{
}

CanvasObjectItem::~CanvasObjectItem()
{
    _disconnect_signals();
}

bool CanvasObjectItem::remember_display_no(int number)
{
    if (!has_container())
        return false;
    _display_no = number;
    return true;
}

CanvasObjectItem* CanvasObjectItem::parent_canvas_item() const
{
    QGraphicsItem* parent = parentItem();
    if (!parent)
        return nullptr;
    return qobject_cast<CanvasObjectItem*>(parent->toGraphicsObject());
}

QString CanvasObjectItem::parent_item_id() const
{
    const CanvasObjectItem* parent = parent_canvas_item();
    return parent ? parent->id() : QString();
}

QString CanvasObjectItem::parent_object_id() const
{
    const CanvasObjectItem* parent = parent_canvas_item();
    if (!parent)
        return {};
    return !parent->object_id().isEmpty() ? parent->object_id() : parent->id();
}

void CanvasObjectItem::sync_from_matrix(const QVariantMap& metadata)
{
    const QVariantMap interaction = metadata.value(QStringLiteral("interaction")).toMap();
    if (interaction.contains(QStringLiteral("is_visible")))
        setVisible(interaction.value(QStringLiteral("is_visible")).toBool());
}

void CanvasObjectItem::_disconnect_signals()
{
    for (const QMetaObject::Connection& connection : std::as_const(_registry_connections))
        QObject::disconnect(connection);
    _registry_connections.clear();
}

void CanvasObjectItem::add_registry_connection(const QMetaObject::Connection& connection)
{
    _registry_connections.append(connection);
}

QRectF CanvasObjectItem::boundingRect() const
{
    if (const auto rect = item_rect())
        return *rect;
    if (const auto line = item_line())
        return QRectF(line->p1(), line->p2()).normalized();
    return {};
}

void CanvasObjectItem::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*)
{
}

std::optional<QString> type_of(const CanvasObjectItem* item)
{
    if (!item)
        return std::nullopt;
    return type_of(QString(), item->element_name(), QString(),
                   item->has_container() ? item->container_element_name() : QString());
}
