#pragma once

#include "core/kinds/object_kind.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/item_abilities.h"
#include "core/engines/maps/map_query.h"
#include "core/engines/maps/map_viewport.h"
#include "core/engines/maps/marker_rows.h"
#include "core/services/maps/map_tile_services.h"
#include "core/undo/editable_item.h"

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <optional>

class MapMarkerItem;
class SelectionManager;

// A map on the canvas: a frame onto a Web Mercator raster map whose camera
// (centre, whole zoom level) is a maps::MapViewport. One item unit of the
// frame is one map pixel at the current zoom; tiles are always 256 units
// square. The camera, the address and the name live in the `map` section,
// written whole by every committed change and mirrored in the container's
// properties (a paste is seeded from them).
//
// Children of the map (markers, drawn shapes, dropped media) may carry a geo
// anchor; the map re-projects them on every pan, zoom and resize, with its
// reprojecting flag raised so that a child tells the map's moves from the
// user's.
class MapObjectItem : public CanvasObjectItem, public EditableItem, public GeoAnchoringItem
{
    Q_OBJECT
    Q_PROPERTY(bool is_map READ is_map_flag CONSTANT)
    Q_PROPERTY(bool is_map_object READ is_map_flag CONSTANT)
    Q_PROPERTY(bool is_reprojecting READ is_reprojecting)

public:
    static inline const QString ELEMENT_NAME = kinds::stored_type(kinds::ObjectKind::Map);
    static inline const QString SECTION = QStringLiteral("map");
    static inline const QString ATTRIBUTION = QStringLiteral("© OpenStreetMap contributors");
    static constexpr double DEFAULT_MAP_W = 640.0;
    static constexpr double DEFAULT_MAP_H = 460.0;
    static constexpr double DEFAULT_LON = -40.0;
    static constexpr double DEFAULT_LAT = 20.0;
    static constexpr int DEFAULT_MAP_ZOOM = 4;
    static constexpr double FOOTER_H = 22.0;
    static constexpr double DRAW_MARGIN = 12.0;
    // The placement tool's smallest map; a smaller frame shows no controls.
    static constexpr double MIN_MAP_W = 200.0;
    static constexpr double MIN_MAP_H = 150.0;
    static inline const QColor HOVER_COLOR{80, 140, 220, 130};
    static inline const QColor PLACEHOLDER_BG{232, 232, 236};
    static inline const QColor PLACEHOLDER_LINE{208, 208, 214};

    // A press on the map: a drag that lasts until release, or one action done.
    enum class Gesture { Pan, Slider, Tap };

    static CanvasItemOptions map_options(const QString& object_id = {});
    // `rect` is the frame (a paste passes the copied size); none: 640 by 460.
    explicit MapObjectItem(std::optional<QRectF> rect = std::nullopt, CanvasItemOptions options = map_options(),
                           QGraphicsItem* parent = nullptr);
    ~MapObjectItem() override;

    // The tile services it paints from, handed over by whoever builds it;
    // mounts the packs the first time and repaints as fetched tiles land.
    void set_tile_services(const MapTileServices& services);
    const MapTileServices& tile_services() const { return m_tile_services; }

    bool is_map_flag() const { return true; }

    // ---- camera ---------------------------------------------------------
    const maps::MapViewport& viewport() const { return m_viewport; }
    QString address() const { return m_address; }
    QString name() const { return m_name; }
    int zoom() const { return m_viewport.zoom(); }
    bool can_zoom_in() const { return m_viewport.zoom() < m_viewport.max_zoom(); }
    bool can_zoom_out() const { return m_viewport.zoom() > m_viewport.effective_min_zoom(); }
    // What a map without tiles says over its stand-ins.
    QString no_data_hint() const;

    // Trimmed; an unchanged name does nothing.
    void set_name(const QString& name);
    // The hydration step's entry with the stored `map` section.
    void restore_map_meta(const QVariantMap& meta);
    void set_view(double lon, double lat, std::optional<int> zoom = std::nullopt,
                  std::optional<QString> address = std::nullopt);
    int set_zoom_level(int zoom);
    int zoom_in();
    int zoom_out();
    void pan_by_pixels(double dx, double dy);
    // Whole levels about an item-local point; commits even at a limit.
    int zoom_at(double local_x, double local_y, int steps = 1);
    // A coordinate pair (latitude first) recentres the map; a place name
    // only comes back classified.
    std::optional<maps::MapQuery> search(const QString& text);

    // ---- geometry -------------------------------------------------------
    QRectF bounding_rect() const override;
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    QRectF get_full_item_rect() const override { return bounding_rect(); }
    // The authored frame, also while the editor floods it: what is stored.
    std::optional<QRectF> item_rect() const override { return m_fill_saved_rect.value_or(m_rect); }
    void settle_after_build(const QVariantMap& metadata) override;
    void sync_from_matrix(const QVariantMap& metadata) override;
    QRectF geometry_snapshot() const override { return bounding_rect(); }
    void apply_rect_change(const QRectF& rect, QObject* originator = nullptr) override;
    // Entering or leaving focus never moves a map.
    void set_focus_mode(bool enabled, bool skip_position_restore = false) override;
    // The map editor's flood: the frame grows about its centre to the given
    // size for display only (nothing is written), and exit_fill puts the
    // authored frame back.
    void enter_fill(double width, double height);
    void exit_fill();
    bool is_filling() const { return m_fill_saved_rect.has_value(); }

    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void persist_state() override;
    std::optional<ClipboardKind> clipboard_kind() const override
    {
        return ClipboardKind{ELEMENT_NAME, section_record()};
    }

    // ---- children and markers -------------------------------------------
    int reproject_children() override;
    bool is_reprojecting() const { return m_reprojecting; }
    // The marker children in path order.
    QList<MapMarkerItem*> markers() const;
    MapMarkerItem* add_marker(double lon, double lat, const QString& label = {}, const QString& color = {});
    // Rows already read (off this thread, see marker_file): added in
    // ascending "order" after the pins there; returns how many.
    int import_rows(QList<maps::MarkerRow> rows, bool replace = false);
    QString export_markers() const;
    bool remove_marker(MapMarkerItem* marker);
    void reorder_markers(const QList<MapMarkerItem*>& markers);
    // The markers in path order, as the GeoJSON exchange takes them.
    QList<maps::MarkerRow> marker_rows() const;
    // The markers, then every other anchored child: id, kind, label,
    // colour, order, tags, lon and lat.
    QList<QVariantMap> contents_rows() const;
    bool has_anchored_children() const;
    bool fit_to_children();
    // Anchors a child from where it sits now and places it; the record.
    QVariantMap anchor_child(QObject* child) override;
    // Repaints (the connector follows the markers) and emits markers_changed.
    void notify_markers_changed();
    void notify_contents_changed();
    // The selection manager of the first view of the map's scene.
    SelectionManager* selection_manager_of() const;
    void select_added_marker(MapMarkerItem* marker);

    // ---- on-map controls and pointer gestures ---------------------------
    struct ControlRects
    {
        QRectF plus, slider, minus, up, left, right, down;
        QRectF bounds;
    };
    ControlRects control_geometry() const;
    QRectF zoom_slider_rect() const;
    bool controls_visible() const;
    bool pan_step(const QString& direction) override;
    std::optional<Gesture> begin_pointer_gesture(const QPointF& local, Qt::MouseButton button,
                                                 Qt::KeyboardModifiers modifiers);
    void drag_pointer_gesture(const QPointF& local);
    void end_pointer_gesture();
    bool marker_armed() const { return m_marker_armed; }
    void set_marker_armed(bool armed) { m_marker_armed = armed; }
    // Whether a press with this button and these keys pans the view.
    bool pan_button_for(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) const;

signals:
    void view_changed(MapObjectItem* map);
    void markers_changed(MapObjectItem* map);
    void contents_changed(MapObjectItem* map);
    void name_changed(const QString& name);

protected:
    void on_attached() override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    friend class MapPlacement;
    QVariantMap section_record() const;
    void commit_view();
    // Takes the camera, address and name of a stored section; true when
    // any of them changed. Stores nothing.
    bool take_map_section(const QVariantMap& meta);
    int set_zoom(int zoom);
    bool is_selected_here() const;
    void paint_hover_feedback(QPainter* painter, const QRectF& rect) const;
    void paint_controls(QPainter* painter) const;
    void paint_connector(QPainter* painter) const;
    QRectF slider_thumb_rect() const;
    void zoom_from_slider_y(double y);
    std::optional<QString> zoom_button_at(const QPointF& p) const;
    std::optional<QString> pan_button_at(const QPointF& p) const;
    void on_child_added(QGraphicsItem* child);
    void on_child_removed(QGraphicsItem* child);

    maps::MapViewport m_viewport;
    bool m_has_viewport = false;
    std::optional<QRectF> m_given_rect;
    QString m_address;
    QString m_name;
    int m_last_tiles_drawn = 0;
    bool m_marker_armed = false;
    bool m_reprojecting = false;
    bool m_removing_marker = false;
    bool m_hovered = false;
    bool m_controls_hovered = false;
    bool m_panning = false;
    std::optional<QPointF> m_last_pan_point;
    bool m_slider_dragging = false;
    std::optional<QRectF> m_fill_saved_rect;
    struct SavedView
    {
        double lon = 0;
        double lat = 0;
        int zoom = 0;
    };
    std::optional<SavedView> m_fill_saved_view;
    MapTileServices m_tile_services;
    QMetaObject::Connection m_tile_ready_link;
};

// Raises a map's reprojecting flag for a placement it makes itself and puts
// the previous value back, also when the placement throws.
class MapPlacement
{
public:
    explicit MapPlacement(MapObjectItem& map) : m_map(map), m_was(map.m_reprojecting) { map.m_reprojecting = true; }
    ~MapPlacement() { m_map.m_reprojecting = m_was; }
    MapPlacement(const MapPlacement&) = delete;
    MapPlacement& operator=(const MapPlacement&) = delete;

private:
    MapObjectItem& m_map;
    bool m_was;
};
