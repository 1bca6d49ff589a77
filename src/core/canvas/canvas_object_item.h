#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <QLineF>
#include <QList>
#include <QMetaObject>
#include <QRectF>
#include <QVariantMap>

#include <optional>

// The base of every object on the canvas, as far as the object registry and
// the identity registry need it. Subclasses override what they have; the
// defaults describe an item with no rectangle, no line and no PDF context.
class CanvasObjectItem : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit CanvasObjectItem(const QString& object_id = {}, QGraphicsItem* parent = nullptr);
    ~CanvasObjectItem() override;

    // The durable id of the object this item presents.
    QString object_id() const { return _object_id; }
    void set_object_id(const QString& object_id) { _object_id = object_id; }
    // The id other items read from this item as their parent's; a page item
    // answers its object id here too.
    virtual QString id() const { return _object_id; }

    // The element name ("Callout", "Line", "PDF", ...); empty when unknown.
    virtual QString element_name() const { return _element_name; }
    void set_element_name(const QString& name) { _element_name = name; }

    // The serialisation container's view: whether there is one, its entity
    // type ("MEDIA", "ANNOTATION", "SHAPE") and its element name.
    virtual bool has_container() const { return _has_container; }
    void set_has_container(bool has) { _has_container = has; }
    virtual QString entity_type() const { return _entity_type; }
    void set_entity_type(const QString& type) { _entity_type = type; }
    virtual QString container_element_name() const { return _element_name; }

    // The display number the container remembers, kept across re-registration
    // (an undone delete keeps its name). Answers false when refused.
    std::optional<int> remembered_display_no() const { return _display_no; }
    virtual bool remember_display_no(int number);

    // Colours chosen for this object; none means the defaults.
    virtual std::optional<QColor> custom_pen_color() const { return std::nullopt; }
    virtual std::optional<QColor> custom_brush_color() const { return std::nullopt; }

    // PDF page identity: a page item itself, or an object copied onto a page.
    virtual bool is_pdf_page() const { return false; }
    // A page's logical rectangle at 72 dpi; empty for everything else.
    virtual QRectF norm_reference_rect() const { return {}; }
    virtual QString pdf_book_id() const { return {}; }
    virtual QString pdf_page_id() const { return {}; }
    // Counted from 0; -1 when the item shows no page.
    virtual int pdf_page_num() const { return -1; }
    // Absolute path of the shown document; empty when none.
    virtual QString file_path() const { return {}; }

    // The item's rectangle in its own coordinates, when it has one.
    virtual std::optional<QRectF> item_rect() const { return std::nullopt; }
    // The item's line in its own coordinates, when it is a line.
    virtual std::optional<QLineF> item_line() const { return std::nullopt; }
    // Whether the item keeps a scale of its own worth storing.
    virtual bool has_scale() const { return false; }

    // The id of the parent canvas item (its `id`), empty without one.
    QString parent_item_id() const;
    // The parent's object id, else its id; empty without a parent.
    QString parent_object_id() const;
    CanvasObjectItem* parent_canvas_item() const;

    // Applies stored metadata from the registry. The item skips writes it made
    // itself (the registry names the originator while it announces).
    virtual void sync_from_matrix(const QVariantMap& metadata);
    // Drops the item's connections to the registry's signals.
    virtual void _disconnect_signals();
    void add_registry_connection(const QMetaObject::Connection& connection);

    // Set on an item that stands for a placement on another slide.
    std::optional<QString> _placement_slide_id;
    bool _is_interacting = false;
    bool _is_moving = false;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QString _object_id;
    QString _element_name;
    QString _entity_type;
    bool _has_container = true;
    std::optional<int> _display_no;
    QList<QMetaObject::Connection> _registry_connections;
};

// The type text of a live item: its element name, else its container's; none
// when both are empty.
std::optional<QString> type_of(const CanvasObjectItem* item);
