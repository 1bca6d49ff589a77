/*
 * Converts a slide's viewport state to JSON and back. The two text functions wrap the two object
 * functions, so the key names are spelt only in to_json and from_json and must agree between them.
 * Reading starts from a default node and overwrites a scalar only when its value has the expected
 * type, so partial input still gives a complete state.
 */
#include "core/presentation/canvas_state_node.h"

#include <QJsonArray>
#include <QJsonDocument>

QJsonObject CanvasStateNode::to_json() const
{
    QJsonObject json;
    json.insert(QStringLiteral("zoom"), zoom);
    json.insert(QStringLiteral("center"), QJsonArray{center.x(), center.y()});
    json.insert(QStringLiteral("page_number"), page_number);
    json.insert(QStringLiteral("canvas_visible"), canvas_visible);
    json.insert(QStringLiteral("canvas_width"), canvas_width);
    json.insert(QStringLiteral("canvas_height"), canvas_height);
    json.insert(QStringLiteral("objects"), QJsonArray::fromVariantList(objects));
    json.insert(QStringLiteral("metadata"), QJsonObject::fromVariantMap(metadata));
    return json;
}

CanvasStateNode CanvasStateNode::from_json(const QJsonObject& json)
{
    CanvasStateNode state;
    if (json.value(QStringLiteral("zoom")).isDouble())
        state.zoom = json.value(QStringLiteral("zoom")).toDouble();
    // A missing or non-array value gives an empty array, which fails the size check and leaves the
    // centre at 960, 540.
    const QJsonArray center = json.value(QStringLiteral("center")).toArray();
    if (center.size() == 2 && center.at(0).isDouble() && center.at(1).isDouble())
        state.center = QPointF(center.at(0).toDouble(), center.at(1).toDouble());
    if (json.value(QStringLiteral("page_number")).isDouble())
        state.page_number = json.value(QStringLiteral("page_number")).toInt();
    if (json.value(QStringLiteral("canvas_visible")).isBool())
        state.canvas_visible = json.value(QStringLiteral("canvas_visible")).toBool();
    // Without the type check a missing width would be read as 0 and replace the default of 1920.
    if (json.value(QStringLiteral("canvas_width")).isDouble())
        state.canvas_width = json.value(QStringLiteral("canvas_width")).toInt();
    if (json.value(QStringLiteral("canvas_height")).isDouble())
        state.canvas_height = json.value(QStringLiteral("canvas_height")).toInt();
    state.objects = json.value(QStringLiteral("objects")).toArray().toVariantList();
    state.metadata = json.value(QStringLiteral("metadata")).toObject().toVariantMap();
    return state;
}

CanvasStateNode CanvasStateNode::from_json_text(const QString& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // Text that does not parse, or holds an array at the top, becomes an empty object and so
    // yields the defaults.
    return from_json(doc.isObject() ? doc.object() : QJsonObject{});
}

QString CanvasStateNode::to_json_text() const
{
    return QString::fromUtf8(QJsonDocument(to_json()).toJson(QJsonDocument::Compact));
}
