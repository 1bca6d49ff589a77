#pragma once

#include "core/canvas/canvas_object_item.h"
#include "core/engines/drawing/path_point.h"

#include <QList>
#include <QPainterPath>
#include <QSet>

#include <optional>

// A vector outline drawn vertex by vertex; also the base of the shapes that
// regenerate their outline from their rectangle. The vertices, the closed
// flag and the stroke width are stored in the object's own geometry so a
// reopened case draws exactly what the user drew.
class SelectablePathItem : public CanvasObjectItem
{
    Q_OBJECT

public:
    // Stored outlines larger than this are refused rather than decoded.
    static constexpr int MAX_STORED_POINTS = 100000;
    static inline const QColor MARKER_BLUE{0, 120, 215};

    explicit SelectablePathItem(const QList<PathPoint>& points = {},
                                CanvasItemOptions options = path_options(QStringLiteral("Path")), bool closed = false,
                                QGraphicsItem* parent = nullptr);
    static CanvasItemOptions path_options(const QString& element_name);

    const QList<PathPoint>& points() const { return m_points; }
    bool is_closed() const { return m_closed; }
    QPainterPath path() const { return outline_path(); }
    int active_point() const { return m_active; }
    const QSet<int>& selected_points() const { return m_selected; }

    void set_points(const QList<PathPoint>& points);
    void set_closed(bool closed);
    void add_point(const PathPoint& point);
    void insert_point(int index, const PathPoint& point);
    void remove_point(int index);
    void set_preview_point(const std::optional<PathPoint>& point);
    void set_active_point(int index, bool additive = false);
    void move_point(int index, const QPointF& scene_pos, bool move_handles = true);
    void move_handle(int index, const QString& kind, const QPointF& scene_pos,
                     std::optional<Qt::KeyboardModifiers> modifiers = std::nullopt);
    // Stroke width in screen pixels; stored with the object's visuals.
    void set_stroke_width(double width);
    virtual void update_path();
    // Called during drags: an outline dragged wholly off its PDF page is
    // handed to the stage. True when it was ejected.
    bool check_parent_bounds();
    void safe_eject_from_pdf();

    // ("anchor" | "control", index, "in" | "out" | "") of the vertex marker
    // under a local position.
    struct UiHit
    {
        QString kind;
        int index = -1;
        QString handle;
    };
    std::optional<UiHit> hit_test_path_ui(const QPointF& local) const;

    std::optional<QRectF> item_rect() const override { return bounding_rect(); }
    QRectF bounding_rect() const override { return m_has_rect ? m_rect : QRectF(); }
    QRectF boundingRect() const override;
    // Clicks hit the stroke (and the fill of a filled outline), never the
    // empty inside of the bounding box.
    QPainterPath shape() const override;
    void apply_rect_change(const QRectF& rect, QObject* originator = nullptr) override;
    QRectF geometry_snapshot() const override { return bounding_rect(); }
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void update_pen() override;
    // An outline that loses the selection also loses its marked vertices.
    void update_handles_visibility(std::optional<bool> forced = std::nullopt) override;
    QVariantMap own_geometry() const override;
    void apply_own_geometry(const QVariantMap& geometry) override;
    void take_outline_records(const QVariantList& records, bool closed) override;

    // The stored outline, or none when absent or refused (wrong shape, too big).
    static std::optional<QList<PathPoint>> decode_points(const QVariant& stored);
    static QVariantList encode_points(const QList<PathPoint>& points);

protected:
    void replace_points(const QList<PathPoint>& points) { m_points = points; }
    // Whether on_attached rebuilds the outline whatever registration applied.
    virtual bool outline_rebuilt_on_attach() const { return false; }
    // Rebuilds the stored geometry unless the change is derived.
    void persist_outline();
    // Whether the object's row already holds an outline (a rebuilt object).
    bool has_stored_outline() const;
    // Whether the object's row held a fill colour before this item
    // registered (registration writes a transparent template for new ones).
    bool row_had_fill() const { return m_row_had_fill; }
    void draw_path_ui(QPainter* painter) const;

    void on_attached() override;

private:
    bool m_row_had_fill = false;
    // The stored outline has been applied (by registration, before on_attached).
    bool m_outline_restored = false;
    QList<PathPoint> m_points;
    bool m_closed = false;
    int m_active = -1;
    QSet<int> m_selected;
    std::optional<PathPoint> m_preview;
    // The outline as a path, built when first asked for: the thousands of
    // plain rectangles of a large slide paint as rectangles, and most are
    // never hit-tested.
    const QPainterPath& outline_path() const;
    mutable QPainterPath m_path;
    // The vertices a pending path is built from (shared, not copied).
    mutable std::optional<QList<PathPoint>> m_path_pending;
    std::optional<QRectF> m_plain_rect;
};
