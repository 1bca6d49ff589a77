#pragma once

#include "core/engines/canvas/viewport_mapping.h"
#include "core/image_tools/selectable_rect_item.h"

#include <QImage>
#include <QPointer>
#include <QSet>

#include <optional>

// A box that shows an enlarged crop of a region of a page or picture (its
// source), with the source's annotations in that region painted over it at
// the callout's scale, and a dashed leader line back to the region while
// the source is on the same slide. It is a window, not a copy: annotations
// live on the source only and are read again at every paint.
class CalloutItem : public SelectableRectItem
{
    Q_OBJECT

public:
    static inline const QColor FRAME_GREY{40, 40, 40};

    CalloutItem(const QRectF& rect, CanvasItemOptions options = rect_options(QStringLiteral("Callout")),
                const QString& source_id = {}, const viewport_mapping::SourceRegion& region = {},
                QGraphicsItem* parent = nullptr);
    ~CalloutItem() override;

    QString source_id() const { return m_source_id; }
    const viewport_mapping::SourceRegion& region() const { return m_region; }
    void set_source(const QString& source_id, const viewport_mapping::SourceRegion& region);
    QImage content() const { return m_content; }

    QString citation() const { return m_citation; }
    void set_citation(const QString& citation);
    void hide_child(const QString& id);
    void show_child(const QString& id);
    void toggle_child(const QString& id);
    bool is_child_hidden(const QString& id) const { return m_hidden.contains(id); }
    bool annotations_hidden() const { return m_annotations_hidden; }
    // Takes the hidden state a placement on another slide keeps in its row
    // (`instance_data_json`: `hidden_child_ids`, `annotations_hidden`).
    void sync_from_placement(const QVariantMap& placement);
    // A placement's own state and the JSON text its row keeps it as (the
    // hidden ids sorted, then the switch). Read back, a key the text lacks
    // is none: an empty or unreadable text hides nothing.
    struct PlacementState
    {
        std::optional<QStringList> hidden_child_ids;
        std::optional<bool> annotations_hidden;
    };
    static QString placement_data(QStringList hidden_child_ids, bool annotations_hidden);
    static PlacementState placement_state(const QVariant& instance_data);

    // The source object (live, preferably in this scene), or null.
    CanvasObjectItem* find_source_parent() const;
    // The source's annotation children overlapping the region, in child order.
    QList<CanvasObjectItem*> get_portal_annotations() const;
    // The source annotation under a callout-local point, or null.
    CanvasObjectItem* find_annotation_at(const QPointF& local) const;
    // The resize handle of a selected, mirrored annotation under a
    // callout-local point: where a press there resizes that annotation.
    std::optional<ItemHandle> find_handle_at(const QPointF& local) const;
    // The handle of a mirrored rectangle a callout-local point is near,
    // edge by edge, corners first.
    static std::optional<ItemHandle> handle_near(const QRectF& mapped, const QPointF& local);
    static constexpr double HANDLE_NEAR = 8.0;
    // Callout-local point to fractions of the source, and back.
    std::optional<QPointF> callout_to_page(const QPointF& local) const;
    std::optional<QRectF> page_to_callout(const QRectF& relative) const;
    // The callout's scale over the source's local units (1 when unknown).
    double magnification() const;
    // The scene point on `source` under a scene point of this window, or
    // none when the window or its region has no size. Points outside the
    // window extend the mapping, so a gesture may leave it.
    std::optional<QPointF> source_scene_point(const QPointF& scene_pos, const CanvasObjectItem& source) const;
    // The page a drawing tool or brush pressed at this scene point works on
    // instead of the window: the source when it is a PDF page in this
    // callout's scene, else null.
    CanvasObjectItem* drawing_target(const QPointF& scene_pos) const;

    void refresh_crop();

    // What the mirror counts as an annotation of a source.
    static bool is_annotation_child(const CanvasObjectItem* item);
    // The child's rectangle as fractions of the source's reference size.
    static std::optional<QRectF> relative_rect(const CanvasObjectItem& child, const QSizeF& reference);
    // Positive-area intersection (touching edges do not count).
    static bool overlaps(const QRectF& a, const QRectF& b);

    // Takes in the leader line, which runs out of the box to the region.
    QRectF boundingRect() const override;
    void apply_rect_change(const QRectF& rect, QObject* originator = nullptr) override;
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void sync_from_matrix(const QVariantMap& metadata) override;
    void disconnect_signals() override;

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void init_defaults() override;
    void init_from_saved() override;
    void on_attached() override;

private:
    void read_own_state(const QVariantMap& metadata);
    void persist_hidden();
    bool request_own_entry(MetadataSection section, const QString& key, const QVariant& value, const QString& text);
    void connect_registry();
    void paint_source_annotations(QPainter* painter, CanvasObjectItem& source) const;
    void draw_leader_line(QPainter* painter, CanvasObjectItem& source) const;
    void on_metadata_changed(const QString& id, const QVariantMap& data);
    std::optional<QPointF> leader_target() const;

    QString m_source_id;
    viewport_mapping::SourceRegion m_region;
    QImage m_content;
    // The crop scaled to the box once, not at every paint.
    mutable QImage m_scaled;
    QString m_citation;
    bool m_annotations_hidden = false;
    QSet<QString> m_hidden;
    QList<QMetaObject::Connection> m_registry_connections;
    // A resize cursor shown for a mirrored handle, taken back on leaving it.
    bool m_mirror_cursor = false;
};
