#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class CanvasObjectItem;

// The small model record every canvas object carries: id, element name and
// the kind derived from it, a copy of the item's geometry, path points and
// loose properties. It answers the kind questions the program asks of
// objects and turns itself into a plain map and back.
class CanvasObjectContainer
{
public:
    explicit CanvasObjectContainer(const QString& element_name = QStringLiteral("Object"),
                                   const QString& object_id = {}, bool is_internal = false);

    // "MEDIA" for exactly pdf/video/image, "ANNOTATION" for annotation words,
    // else "SHAPE" (compared in lower case).
    static QString derive_entity_type(const QString& element_name);

    QString object_id() const { return m_object_id; }
    void set_object_id(const QString& id) { m_object_id = id; }
    QString element_name() const { return m_element_name; }
    // Answers whether the name changed (listers of objects refresh on it).
    bool set_element_name(const QString& name);
    QString entity_type() const { return m_entity_type; }
    void set_entity_type(const QString& type) { m_entity_type = type; }
    QString subtype() const { return m_subtype; }
    bool is_internal() const { return m_is_internal; }

    bool is_annotation() const;
    bool is_highlight() const;
    bool is_shape() const;
    bool is_text() const;
    bool is_pdf_page() const;
    bool is_video() const;
    bool is_image() const;
    bool is_background() const;

    bool is_pdf_item() const;
    void set_is_pdf_item(bool on);
    int page_number() const;
    void set_page_number(int page);
    bool has_annotations() const;
    void set_has_annotations(bool on);
    bool annotations_visible() const;
    void set_annotations_visible(bool on);
    double layer_info() const;
    QString info() const;

    bool is_visible = true;
    QPointF position;
    QPointF rect_offset;
    double scale = 1.0;
    QSizeF size;
    // Point records: anchor, handle_in, handle_out (pairs), is_smooth, is_move_to.
    QVariantList points;
    // When set, the records come from here when asked for (`points` is then
    // unused): path items hand their outline over without encoding every
    // vertex on each change, which was a large part of opening a case.
    std::function<QVariantList()> points_source;
    QVariantList point_records() const { return points_source ? points_source() : points; }
    bool is_closed = false;
    QVariantMap properties;

    QVariantMap to_dict() const;
    static CanvasObjectContainer from_dict(const QVariantMap& data);

    // Copies a live item's state in, and applies the container's state to it.
    void update_from_item(const CanvasObjectItem& item);
    void apply_to_item(CanvasObjectItem& item) const;

    bool operator==(const CanvasObjectContainer& other) const { return m_object_id == other.m_object_id; }

private:
    struct NameKinds;
    // The colours last written and their texts: an item records itself at
    // every move, and naming a colour is most of that.
    struct NamedColor
    {
        QColor color;
        QString text;
        const QString& of(const QColor& c);
    };
    NamedColor m_brush_text;
    NamedColor m_pen_text;
    QString m_object_id;
    QString m_element_name;
    QString m_entity_type;
    QString m_subtype;
    bool m_is_internal = false;
};

size_t qHash(const CanvasObjectContainer& container, size_t seed = 0);
