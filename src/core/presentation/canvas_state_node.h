#pragma once

#include <QJsonObject>
#include <QPointF>
#include <QVariantList>
#include <QVariantMap>

// A slide's viewport: zoom, centre, page size and stage mode. Its JSON keys
// are the stored form in slides.state_json.
struct CanvasStateNode
{
    double zoom = 0.0; // 0 or less: fit the page height
    QPointF center{960, 540};
    int page_number = 0;
    bool canvas_visible = true;
    int canvas_width = 1920;
    int canvas_height = 1080;
    QVariantList objects{};
    QVariantMap metadata{};

    QJsonObject to_json() const;
    // Missing or mistyped keys take their defaults.
    static CanvasStateNode from_json(const QJsonObject& json);
    // From the stored text; empty or damaged text gives the default state.
    static CanvasStateNode from_json_text(const QString& text);
    QString to_json_text() const;

    bool operator==(const CanvasStateNode& other) const = default;
};
