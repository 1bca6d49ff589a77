#pragma once

#include "core/kinds/object_kind.h"
#include "core/canvas/canvas_object_item.h"

#include <QPainterPath>
#include <QStringList>

class MapObjectItem;

// A location pin of a map: a fixed-size teardrop whose tip is the item's
// origin, which the geo anchor positions, so the tip stands on the anchored
// point at every zoom. Its label, colour, path order and tags live in the
// `marker` section and the container's properties. A pin has no resize
// handle: a press anywhere on it, the tip included, starts a move.
class MapMarkerItem : public CanvasObjectItem
{
    Q_OBJECT
    Q_PROPERTY(bool is_marker READ is_marker_flag CONSTANT)

public:
    static inline const QString ELEMENT_NAME = kinds::stored_type(kinds::ObjectKind::MapMarker);
    static inline const QString SECTION = QStringLiteral("marker");
    static constexpr double PIN_W = 18.0;
    static constexpr double PIN_H = 26.0;
    static inline const QRectF PIN_RECT{-PIN_W / 2, -PIN_H, PIN_W, PIN_H};

    static CanvasItemOptions marker_options(const QString& object_id = {});
    MapMarkerItem(CanvasItemOptions options = marker_options(), QGraphicsItem* parent = nullptr,
                  const QString& label = {}, const QString& color = {}, int order = 0);

    bool is_marker_flag() const { return true; }

    QString label() const { return m_label; }
    void set_label(const QString& label);
    QString color() const { return m_color; }
    // An empty colour keeps the current one; the section is written either way.
    void set_color(const QString& color);
    int order() const { return m_order; }
    void set_order(int order);
    QStringList tags() const { return m_tags; }
    void set_tags(const QVariantList& tags);

    // The hydration step's entry with the stored `marker` section.
    void restore_marker_meta(const QVariantMap& meta);
    void persist_state() override;
    std::optional<ClipboardKind> clipboard_kind() const override;

    void apply_rect_change(const QRectF& rect, QObject* originator = nullptr) override;
    QRectF bounding_rect() const override { return PIN_RECT; }
    QRectF boundingRect() const override { return PIN_RECT.adjusted(-3, -3, 3, 3); }
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The teardrop: a circle of 18 centred at (0, -17) joined to a point at the origin.
    static QPainterPath pin_path();

protected:
    void on_attached() override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    QVariantMap marker_record() const;
    MapObjectItem* parent_map() const;

    QString m_label;
    QString m_color;
    int m_order = 0;
    QStringList m_tags;
};
