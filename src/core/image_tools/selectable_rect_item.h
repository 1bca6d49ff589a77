#pragma once

#include "core/image_tools/selectable_path_item.h"

#include <optional>

// A closed outline regenerated from its rectangle: a rectangle, rounded
// rectangle or any catalogue shape named by the element name. The element
// name (the subtype) is stored with the geometry, so a swapped shape comes
// back as the shape the user chose.
class SelectableRectItem : public SelectablePathItem
{
    Q_OBJECT

public:
    explicit SelectableRectItem(const QRectF& rect,
                                CanvasItemOptions options = rect_options(QStringLiteral("Rectangle")),
                                QGraphicsItem* parent = nullptr);
    static CanvasItemOptions rect_options(const QString& element_name);

    void apply_rect_change(const QRectF& rect, QObject* originator = nullptr) override;
    QVariantMap own_geometry() const override;
    void apply_own_geometry(const QVariantMap& geometry) override;
    void settle_after_build(const QVariantMap& metadata) override;
    bool finishes_rebuild_on_attach() const override;
    // Swaps the outline to another catalogue shape (keeps the rectangle).
    void set_shape_element_name(const QString& element_name);

    // The outline the element name asks for, over the rectangle.
    static QList<PathPoint> outline_for(const QString& element_name, const QRectF& rect);

protected:
    virtual void init_defaults();
    virtual void init_from_saved();
    virtual void sync_highlighter_properties() {}
    void regenerate(const QRectF& rect);
    void on_attached() override;
    bool outline_rebuilt_on_attach() const override;
    bool m_had_saved_fill = false;

private:
    SelectableRectItem(const QRectF& rect, const QRectF& initial, CanvasItemOptions options, QGraphicsItem* parent);
    QRectF given_rect;
    mutable std::optional<bool> m_rebuilds_outline;
};
