#pragma once

#include "core/canvas/canvas_limits.h"
#include "core/canvas/canvas_object_container.h"
#include "core/canvas/handle_set.h"
#include "core/engines/canvas/line_heads.h"
#include "core/models/metadata_sections.h"
#include "core/models/object_node.h"

#include <QImage>
#include <QBrush>
#include <QColor>
#include <QGraphicsObject>
#include <QLineF>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QPen>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <memory>
#include <type_traits>
#include <utility>
#include <map>
#include <optional>

class ObjectRegistry;
class QVariantAnimation;

// What a registering canvas object is built from.
struct CanvasItemOptions
{
    QString element_name = QStringLiteral("Object");
    bool is_internal = false;
    QString object_id; // empty: the container mints one
    std::shared_ptr<CanvasObjectContainer> container; // none: a new one
    QString pdf_book_id;
    QString pdf_page_id;
    int pdf_page_num = -1;
    // The object registry the item registers with and writes through; none:
    // a detached item.
    ObjectRegistry* registry = nullptr;
    // Where the item starts (an object rebuilt from its row: its stored
    // place). Set before the item reports its moves, so attaching it to its
    // row moves nothing: a move from (0, 0) through every change handler was
    // most of applying the stored state to each object of a large slide.
    std::optional<QPointF> place;
    // The row's metadata as its builder already parsed it (an object rebuilt
    // from its row). The constructors read it instead of the registry: each
    // read there copied the row's map again, several times per object of a
    // large slide. Nothing writes the row before attach(), so it is the
    // stored one.
    std::optional<QVariantMap> row_metadata;
};

// The document the PDF viewer has open when an item is added to the stage.
struct BirthDocument
{
    bool loaded = false;
    int page = -1; // counted from 0
    QString path; // empty when the viewer does not know it
};

// The base of every object on the canvas.
//
// Built from CanvasItemOptions (through make_canvas_item, or the constructor
// followed by attach()), an item registers with the identity registry and the
// object registry (an `ObjectRegistry`, given in the options) once it is fully built, applies the
// registry's broadcasts for its id (ignoring its own writes), writes its
// moves, parent, rotation, rectangle, colours and visibility back through the
// registry, obeys the freeze and focus-mode locks and snaps to the grid. Built
// from an id alone it is a detached item: it registers nowhere and writes
// nothing (the registry's own tests use such items).
//
// The behaviour groups (registry sync, interaction, visuals,
// PDF context) are member groups of this one class; the stateless rules live
// beside it: `transform_service` (applying stored geometry), `CoordinateEngine`
// (page-child commits and jump-free re-parenting) and `hierarchy`.
class CanvasObjectItem : public QGraphicsObject
{
    Q_OBJECT
    Q_PROPERTY(QString object_id READ object_id)

public:
    // A detached item: no registration, no write-back.
    explicit CanvasObjectItem(const QString& object_id = {}, QGraphicsItem* parent = nullptr);
    // A registering item (see the class comment); it registers in attach().
    explicit CanvasObjectItem(CanvasItemOptions options, QGraphicsItem* parent = nullptr);
    ~CanvasObjectItem() override;

    // The second phase of construction, run once the item has its final
    // type: registers, applies the stored row through the final type's
    // overrides (or writes the new row's template from them), then runs
    // on_attached(). Only the first call of a registering item acts.
    void attach();
    // True from attach() until on_attached() has returned. A new row's
    // template takes no size from an item in this state: its rectangle is
    // set up afterwards and written by its own changes.
    bool is_setting_up() const { return setting_up; }

    static constexpr double COORD_SANITY_LIMIT = ::COORD_SANITY_LIMIT;
    static constexpr int SYNC_DEBOUNCE_MS = 150;

    // ---- identity -------------------------------------------------------
    // The durable id of the object this item presents.
    QString object_id() const;
    // Re-identification for a registering item (the old row is deleted, a new
    // one written); a plain assignment for a detached one.
    void set_object_id(const QString& object_id);
    // The id other items read from this item as their parent's; a page item
    // answers its object id here too.
    virtual QString id() const { return object_id(); }

    // The element name ("Callout", "Line", "PDF", ...); empty when unknown.
    virtual QString element_name() const { return m_element_name; }
    void set_element_name(const QString& name);
    // Case-insensitive, without copying the name: tests run over whole
    // selections ask every item.
    bool element_name_is(QLatin1String name) const { return m_element_name.compare(name, Qt::CaseInsensitive) == 0; }

    // The serialisation container's view: whether there is one, its entity
    // type ("MEDIA", "ANNOTATION", "SHAPE") and its element name.
    virtual bool has_container() const { return m_container != nullptr || m_has_container; }
    void set_has_container(bool has) { m_has_container = has; }
    virtual QString entity_type() const;
    void set_entity_type(const QString& type);
    virtual QString container_element_name() const;
    // Brought up to date with the item's place, size, stacking and colours
    // when read (see mark_container_stale).
    CanvasObjectContainer* container() const;
    // The container without that copy: for code that only writes fields of
    // its own (an outline's points) or reads its kind and ids, where a copy
    // just flagged stale would be taken again by the next reader anyway.
    CanvasObjectContainer* container_as_is() const { return m_container.get(); }
    bool is_attached() const { return m_attached; }
    // The registry given at construction; none for a detached item or once
    // the registry is gone.
    ObjectRegistry* registry() const;

    // Container read-throughs.
    bool is_annotation() const { return entity_type() == QLatin1String("ANNOTATION"); }
    bool is_highlight() const { return m_container && m_container->is_highlight(); }
    bool is_shape() const { return m_container && m_container->is_shape(); }
    bool is_text() const { return m_container && m_container->is_text(); }
    bool is_image() const { return m_container && m_container->is_image(); }
    bool is_background() const { return m_container && m_container->is_background(); }
    bool is_video() const { return m_container && m_container->is_video(); }
    void set_is_video(bool on);
    void set_is_pdf_page(bool on);

    // The display number the container remembers, kept across re-registration
    // (an undone delete keeps its name). Answers false when refused.
    std::optional<int> remembered_display_no() const { return m_display_no; }
    virtual bool remember_display_no(int number);

    // ---- PDF context ----------------------------------------------------
    // A page item itself (the container's kind, else the override flag).
    virtual bool is_pdf_page() const;
    // The rectangle children are normalised against: a page's 72-dpi
    // rectangle; the content rectangle for everything else.
    virtual QRectF norm_reference_rect() const { return bounding_rect(); }
    // The full picture the object shows (a page's render, a picture's
    // pixels), over its reference rectangle; null for other objects.
    virtual QImage original_picture() const { return {}; }
    // The displayed region in page points (pages only; empty elsewhere and
    // before the first render).
    virtual QRectF page_points_rect() const { return {}; }
    virtual QString pdf_book_id() const { return m_pdf_book_id; }
    virtual QString pdf_page_id() const { return m_pdf_page_id; }
    // Counted from 0; -1 when the item shows no page.
    virtual int pdf_page_num() const { return m_pdf_page_num; }
    void set_pdf_book_id(const QString& id);
    void set_pdf_page_id(const QString& id);
    void set_pdf_page_num(int page);
    // Absolute path of the shown document; empty when none.
    virtual QString file_path() const { return {}; }
    // A kind that a copy carries as its own record (flags, timelines,
    // legends, maps, markers): its record type and its domain properties,
    // from which a paste rebuilds it. None for every kind copied otherwise.
    struct ClipboardKind
    {
        QString type;
        QVariantMap properties;
    };
    virtual std::optional<ClipboardKind> clipboard_kind() const { return std::nullopt; }
    // The document a reader object shows (a transcript's), as Qt rich-text
    // HTML, its reader made when missing; none for every other object.
    virtual std::optional<QString> reader_html() { return std::nullopt; }
    // Takes the identity of the page the item now stands on.
    void inherit_pdf_context(CanvasObjectItem* page);
    // Marks an item placed on its own (not on a page, whose context it
    // inherits) as born on the open document's current page. Only the
    // container is stamped; nothing is written to the registry.
    void apply_birth_pdf_context(const BirthDocument& document);
    // Asks the enclosing page to save its annotations (debounced while a
    // gesture runs).
    void sync_parent_pdf();
    void perform_deferred_sync();
    // The debounce of the page save during a gesture.
    void start_sync_timer();
    // A page saves its annotation children; the base has nothing to save.
    virtual bool sync_to_registry() { return false; }
    // A page item brings its annotation children in line with a slide's
    // snapshot (the active slide's without one); others have none.
    virtual bool reload_from_registry(const QString& originator_id = {}, const QString& slide_id = {})
    {
        (void)originator_id;
        (void)slide_id;
        return false;
    }
    // Pages announce their first usable geometry; waiting stored transforms
    // of their children are applied then.
    void notify_page_geometry_ready() { emit page_geometry_ready(); }

    // ---- geometry -------------------------------------------------------
    // The item's rectangle in its own coordinates, when it has one.
    virtual std::optional<QRectF> item_rect() const;
    // The item's line in its own coordinates, when it is a line.
    virtual std::optional<QLineF> item_line() const { return std::nullopt; }
    // Whether the item keeps a scale of its own worth storing.
    virtual bool has_scale() const { return false; }
    // The content rectangle (never widened by handles).
    virtual QRectF bounding_rect() const;
    QRectF rect() const;
    void set_rect(const QRectF& rect, QObject* originator = nullptr) { apply_rect_change(rect, originator); }
    void set_rect(double x, double y, double w, double h, QObject* originator = nullptr)
    {
        apply_rect_change(QRectF(x, y, w, h), originator);
    }
    void resize_to(const QRectF& rect, QObject* originator = nullptr) { apply_rect_change(rect, originator); }
    // The one path by which the content rectangle changes; subclasses extend it.
    virtual void apply_rect_change(const QRectF& rect, QObject* originator = nullptr);
    virtual QRectF get_focus_fit_rect() const { return sceneBoundingRect(); }
    virtual QRectF geometry_snapshot() const { return boundingRect(); }
    virtual QRectF get_full_item_rect() const { return boundingRect(); }
    QRectF get_full_scene_rect() const { return mapRectToScene(get_full_item_rect()); }
    // Re-parents without a visible jump; writes no parent change itself.
    void set_parent_stable(QGraphicsItem* new_parent);

    // The id of the parent canvas item (its `id`), empty without one.
    QString parent_item_id() const;
    // The parent's object id, else its id; empty without a parent.
    QString parent_object_id() const;
    CanvasObjectItem* parent_canvas_item() const;

    // ---- handles --------------------------------------------------------
    void create_handles(const std::optional<QList<ItemHandle>>& handles = std::nullopt);
    void update_handles();
    // As update_handles, laying the handles out only while they show (showing
    // them lays them out): a geometry change of one of thousands of items
    // being built need not place handles no one sees.
    void refresh_handles();
    void show_handles();
    void hide_handles();
    std::optional<ItemHandle> get_handle_at(const QPointF& point) const;
    double handle_screen_scale() const;
    bool handles_visible() const { return m_handles_visible; }
    const HandleSet& handles() const { return m_handles; }
    static Qt::CursorShape cursor_for_handle(const std::optional<ItemHandle>& handle);

    // ---- registry sync --------------------------------------------------
    // Applies stored metadata from the registry. The item skips writes it made
    // itself (the registry names the originator while it announces).
    virtual void sync_from_matrix(const QVariantMap& metadata);
    // Draws its record as the case document now holds it (a change asked of
    // the document, its undo or redo): as sync_from_matrix, but the record
    // is the truth, so a recent touch of the item (its selection) does not
    // keep its colours back; only its place waits while it is dragged.
    void draw_record(const QVariantMap& metadata);
    bool is_drawing_record() const { return m_drawing_record; }
    // The z this item takes at stored place `place` of its slide's stack:
    // siblings stack in the stored order, so an object dropped later lands
    // over those before it, whatever their kinds; an annotation on a page
    // stands over the page's own parts.
    double stacked_z(int place) const { return place + (parentItem() && is_annotation() ? 10.0 : 0.0); }
    // The stored state once more after a builder placed the item from its
    // row: the whole of it here, as a type's own sync may need.
    virtual void settle_after_build(const QVariantMap& metadata) { sync_from_matrix(metadata); }
    // The light settle of a type whose sync is the base's: the stored
    // transform again when registration applied the rest.
    void settle_transform(const QVariantMap& metadata);
    // True for a type whose on_attached sets its pen and fill from the stored
    // colours and whose settle_after_build is settle_transform: registering a
    // rebuilt item of it applies the row once, leaving the place to the
    // settle and the pen and fill to on_attached.
    virtual bool finishes_rebuild_on_attach() const { return false; }
    // While a rebuilt item of such a type registers (see above).
    bool is_registering_rebuilt() const;
    void apply_matrix_metadata(const QVariantMap& metadata, QObject* originator);
    void update_from_node(const ObjectNode& node);
    // Drops the item's connections to the registry's signals.
    virtual void disconnect_signals();
    void reconnect_matrix_signals();
    // Revives an item whose object was deleted (undo of a delete).
    virtual bool restore_after_delete();
    // Re-writes the object's own sections after a revival; base: `geometry`.
    virtual void persist_state();
    void restore_domain_metadata();
    bool is_being_deleted() const { return m_is_deleting; }

    // Geometry a type keeps beyond the rectangle (path points, stroke width,
    // crops, subtype...), stored whole in the `geometry` section so that a
    // reopened case gets it back. The base stores the container's points.
    virtual QVariantMap own_geometry() const;
    // Sections beyond the geometry that hold the item's outline as it now
    // stands (a painted stroke's), written with its place.
    virtual std::map<MetadataSection, QVariantMap> outline_sections() const { return {}; }
    virtual void apply_own_geometry(const QVariantMap& geometry);
    bool persist_geometry();

    // ---- interaction ----------------------------------------------------
    // Locks or unlocks the object's child content against the mouse;
    // annotation children always stay clickable.
    Q_INVOKABLE void set_interactive(bool interactive);
    void set_selection_frozen(bool frozen);
    bool is_selection_frozen() const { return m_selection_frozen; }
    bool is_draft() const { return m_is_draft; }
    void set_is_draft(bool draft);
    // The pointer is over the item (between its hover move and leave).
    bool is_hovered() const { return m_is_hovered; }

    // ---- visuals --------------------------------------------------------
    // Colours chosen for this object; none means the defaults.
    virtual std::optional<QColor> custom_pen_color() const { return m_custom_pen_color; }
    virtual std::optional<QColor> custom_brush_color() const { return m_custom_brush_color; }
    // Virtual: a type whose colours mirror a model of its own (a flag) takes
    // them there.
    virtual void set_custom_pen_color(const std::optional<QColor>& color);
    virtual void set_custom_brush_color(const std::optional<QColor>& color);
    void set_pen(const QPen& pen);
    void set_pen(const QColor& color) { set_pen(QPen(color)); }
    virtual void set_brush(const QBrush& brush);
    void set_brush(const QColor& color) { set_brush(QBrush(color)); }
    QPen pen() const { return m_pen; }
    QBrush brush() const { return m_brush; }
    double custom_pen_width() const { return m_custom_pen_width; }
    std::optional<Qt::PenStyle> custom_pen_style() const { return m_custom_pen_style; }
    // The stroke's style, stored as `visuals.pen_style`.
    void set_custom_pen_style(Qt::PenStyle style);
    ArrowHead start_head_style() const { return m_start_head; }
    ArrowHead end_head_style() const { return m_end_head; }
    // The line's ends (an empty side stays as it is), stored as
    // `visuals.start_head`/`end_head` together; only items with a line
    // draw them.
    void set_arrow_heads(std::optional<ArrowHead> start, std::optional<ArrowHead> end);
    // Visibility with write-back; Qt's setVisible stays the plain setter.
    void set_visible(bool visible);
    virtual void update_handles_visibility(std::optional<bool> forced = std::nullopt);
    virtual void set_focus_mode(bool enabled, bool skip_position_restore = false);
    void set_drop_target_highlight(bool active);
    double drop_target_opacity() const { return m_drop_target_opacity; }
    double progress_value() const { return m_progress_value; }
    bool progress_done() const { return m_progress_done; }
    void on_task_progress(const QString& task_id, double value, const QString& name);
    void clear_progress_band();
    virtual void update_pen() {}

    // Text highlight (text-bearing items set `is_highlightable`).
    bool is_highlightable = false;
    bool supports_text_highlight() const { return is_highlightable; }
    bool is_text_highlighted() const;
    bool set_text_highlight(const QColor& color);
    bool clear_text_highlight();
    bool apply_text_highlight(const QColor& color);

    // ---- hooks ----------------------------------------------------------
    virtual void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget);
    // The white squares of the handles while they show, laid out for the zoom;
    // for items that paint their own selection frame.
    void paint_handles(QPainter* painter);
    virtual void on_resize_finished() {}
    virtual void on_rect_scaled(double, double) {}
    // Takes an outline kept in a container record (point records and the
    // closed flag); items without vertices of their own ignore it.
    virtual void take_outline_records(const QVariantList&, bool) {}
    // Scales a text's font when its host scales it; false for items
    // without one.
    virtual bool scale_font(double) { return false; }
    // The application is in pen mode.
    bool pen_mode_active() const;
    // Receives the identity section's Bates and exhibit numbers.
    virtual bool set_bates_text(const QString&) { return false; }
    virtual bool set_exhibit_number(const QString&) { return false; }

    // ---- state ------------------------------------------------------------
    // Set on an item that stands for a placement on another slide.
    std::optional<QString> placement_slide_id() const { return m_placement_slide_id; }
    void set_placement_slide_id(const std::optional<QString>& value) { m_placement_slide_id = value; }

protected:
    std::optional<QString> m_placement_slide_id;

public:
    bool is_interacting() const { return m_is_interacting; }
    void set_interacting(bool value) { m_is_interacting = value; }

protected:
    bool m_is_interacting = false;

public:
    bool is_moving() const { return m_is_moving; }
    void set_moving(bool value) { m_is_moving = value; }

protected:
    bool m_is_moving = false;

public:
    bool resizing = false;
    std::optional<ItemHandle> active_handle;
    bool is_focused = false;
    bool bypass_focus_lock() const { return m_bypass_focus_lock; }
    void set_bypass_focus_lock(bool value) { m_bypass_focus_lock = value; }

protected:
    bool m_bypass_focus_lock = false;

public:
    bool is_reparenting() const { return m_is_reparenting; }
    void set_reparenting(bool value) { m_is_reparenting = value; }

protected:
    bool m_is_reparenting = false;

public:
    bool is_deleting() const { return m_is_deleting; }

protected:
    bool m_is_deleting = false;
    bool m_is_renaming = false;

public:
    bool is_ejecting() const { return m_is_ejecting; }
    void set_ejecting(bool value) { m_is_ejecting = value; }

protected:
    bool m_is_ejecting = false;

public:
    bool is_loading_registry() const { return m_is_loading_registry; }
    void set_loading_registry(bool value) { m_is_loading_registry = value; }

protected:
    bool m_is_loading_registry = false;
    bool m_is_syncing_from_node = false;

public:
    bool is_syncing_visibility() const { return m_is_syncing_visibility; }
    void set_syncing_visibility(bool value) { m_is_syncing_visibility = value; }

protected:
    bool m_is_syncing_visibility = false;

public:
    bool in_global_scale() const { return m_in_global_scale; }
    void set_in_global_scale(bool value) { m_in_global_scale = value; }

protected:
    bool m_in_global_scale = false;

public:
    double creation_time() const { return m_creation_time; }
    void set_creation_time(double value) { m_creation_time = value; }

protected:
    double m_creation_time = 0;

public:
    double last_interaction_time() const { return m_last_interaction_time; }
    void set_last_interaction_time(double value) { m_last_interaction_time = value; }

protected:
    double m_last_interaction_time = 0;

public:
    void set_last_parent_pdf(const QPointer<CanvasObjectItem>& value) { m_last_parent_pdf = value; }

protected:
    QPointer<CanvasObjectItem> m_last_parent_pdf;

public:
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void position_changed(CanvasObjectItem* item, double x, double y);
    void geometry_changed(CanvasObjectItem* item);
    void page_geometry_ready();

protected:
    // Set-up that needs the registered row, run once by attach() with the
    // final type; an override calls its base's first.
    virtual void on_attached() {}

    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

    // Subclasses call it at the end of their constructors.
    void init_container();
    // The stored metadata of this item's row, for its constructors: what the
    // builder handed over, else the registry's. Registering may write the
    // row, so from attach() on it is the registry's.
    std::optional<QVariantMap> row_metadata_while_built() const;

    QRectF m_rect;
    bool m_has_rect = false;
    std::optional<QColor> m_custom_pen_color;
    std::optional<QColor> m_custom_brush_color;
    double m_custom_pen_width = 2.0;
    std::optional<Qt::PenStyle> m_custom_pen_style;
    ArrowHead m_start_head = ArrowHead::None;
    ArrowHead m_end_head = ArrowHead::None;
    QPen m_pen{Qt::NoPen};
    QBrush m_brush{Qt::NoBrush};

private:
    // While a record handed over by the case document is drawn.
    bool m_drawing_record = false;
    friend class NodeUpdateHub;
    QVariant item_change(GraphicsItemChange change, const QVariant& value);
    void on_node_updated(const NodePtr& node);
    void on_matrix_selection_changed(const QStringList& ids);
    void on_matrix_object_removed(const QString& id);
    void update_handle_rects();
    bool is_ghost_paint(QWidget* widget) const;
    bool focus_active() const;
    bool is_focused_item() const;
    bool is_child_of_focused_map() const;
    void write_pdf_identity(const QString& key, const QVariant& value);
    // The container copies the item's geometry when next read, not at each
    // change: an item is moved, sized and restacked several times while it
    // is built, and nothing reads the copy meanwhile.
    void mark_container_stale() { m_container_stale = true; }

    QString m_object_id;
    QString m_element_name;
    QString m_entity_type;
    bool m_has_container = true;
    bool m_attached = false;
    // Whether registration gave the item its stored state.
    bool m_state_applied = false;
    bool m_is_pdf_page_override = false;
    bool m_is_draft = false;
    bool m_selection_frozen = false;
    bool m_is_hovered = false;
    bool m_handles_visible = false;
    std::shared_ptr<CanvasObjectContainer> m_container;
    mutable bool m_container_stale = false;
    ObjectRegistry* m_registry = nullptr;
    QPointer<QObject> m_registry_alive;
    QString m_pdf_book_id;
    QString m_pdf_page_id;
    int m_pdf_page_num = -1;
    HandleSet m_handles;
    bool m_drop_target_active = false;
    double m_drop_target_opacity = 0.0;
    QPointer<QVariantAnimation> m_drop_target_anim;
    double m_progress_value = 0.0;
    bool m_progress_done = false;
    QTimer* m_sync_timer = nullptr;
    std::optional<int> m_display_no;
    QList<QMetaObject::Connection> m_registry_connections;
    // The id this item follows node updates under (see NodeUpdateHub).
    QString m_hub_id;
    // Dropped when attach() registers (see row_metadata_while_built).
    std::optional<QVariantMap> m_row_metadata;
    bool registration_pending = false;
    bool setting_up = false;
    // Registration left the stored place to settle_transform.
    bool m_place_left_to_settle = false;
};

// Builds a registering canvas item in two phases: the constructor, then
// attach() with the final type. Every place that makes items uses it.
template <typename Item, typename... Args>
Item* make_canvas_item(Args&&... args)
{
    static_assert(std::is_base_of_v<CanvasObjectItem, Item>);
    auto* item = new Item(std::forward<Args>(args)...);
    item->attach();
    return item;
}

// The type text of a live item: its element name, else its container's; none
// when both are empty.
std::optional<QString> type_of(const CanvasObjectItem* item);
