/*
 * Works out the kind of a canvas object from its element name and carries its geometry, colours
 * and loose properties between a live item and a plain map. The constructor derives the kind once;
 * the kind questions then combine that stored kind with words in the current name, and a few read
 * the property map. update_from_item and apply_to_item are the two directions to and from the
 * scene, to_dict and from_dict those to and from stored data. Small per-thread caches of names and
 * colour texts are shared by the containers made or updated on one thread.
 */
#include "core/canvas/canvas_object_container.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_manager.h"

#include <QColor>
#include <QHash>

#include <algorithm>
#include <array>

namespace {

const QString IS_PDF_ITEM = QStringLiteral("is_pdf_item");
const QString PAGE_NUMBER = QStringLiteral("page_number");
const QString HAS_ANNOTATIONS = QStringLiteral("has_annotations");
const QString ANNOTATIONS_VISIBLE = QStringLiteral("annotations_visible");
const QString LAYER_INFO = QStringLiteral("layer_info");

QVariantMap default_properties()
{
    // Shared until a container changes its own: thousands are made per slide.
    static const QVariantMap defaults{
        {IS_PDF_ITEM, false},        {PAGE_NUMBER, -1}, {HAS_ANNOTATIONS, false},
        {ANNOTATIONS_VISIBLE, true}, {LAYER_INFO, 0},   {QStringLiteral("info"), QString()},
    };
    return defaults;
}

// Every move and z change of an item records it here: an unchanged value is
// not written again (a write copies a map still shared).
void put(QVariantMap& map, const QString& key, const QVariant& value)
{
    // The type is compared as well because QVariant can call an int 0 and a double 0.0 equal: the
    // default layer is an int, and the first z value must still replace it with a double.
    // constFind does not detach the shared map.
    const auto it = map.constFind(key);
    if (it == map.cend() || it->typeId() != value.typeId() || *it != value)
        map.insert(key, value);
}

QVariantList pair(double a, double b) { return {a, b}; }

// Fewer than two entries give (0, 0); entries after the second are ignored.
QPointF point_of(const QVariant& value)
{
    const QVariantList list = value.toList();
    return list.size() >= 2 ? QPointF(list[0].toDouble(), list[1].toDouble()) : QPointF();
}

bool contains_ci(const QString& text, const char* word)
{
    return text.contains(QLatin1String(word), Qt::CaseInsensitive);
}

} // namespace

// The kind and subtype of the element name last seen on this thread: a
// slide's objects mostly share one name, and deriving them was a large part
// of making a container.
struct CanvasObjectContainer::NameKinds
{
    QString element_name;
    QString entity_type;
    QString subtype;

    static const NameKinds& of(const QString& element_name)
    {
        // One cache per thread needs no lock. The null subtype marks it as unfilled: without that
        // test an empty name would equal the initial empty one and get an empty kind. The
        // reference is good until the next call on the thread, so the constructor copies from it
        // at once.
        thread_local NameKinds last;
        if (last.subtype.isNull() || last.element_name != element_name)
            last = {element_name, derive_entity_type(element_name), element_name.toUpper()};
        return last;
    }
};

// Without an id a new one is made from the lower-case name, so a container starts with an id of
// its own or the one given.
CanvasObjectContainer::CanvasObjectContainer(const QString& element_name, const QString& object_id, bool is_internal)
    : m_object_id(object_id.isEmpty() ? IDManager::new_id(element_name.toLower()) : object_id),
      m_element_name(element_name),
      m_is_internal(is_internal)
{
    const NameKinds& kinds = NameKinds::of(element_name);
    m_entity_type = kinds.entity_type;
    m_subtype = kinds.subtype;
    properties = default_properties();
}

// Media names must match whole, the annotation words may stand anywhere: "Video" is MEDIA,
// "video_frame" is SHAPE, and "Rectangle" is ANNOTATION through "rect".
QString CanvasObjectContainer::derive_entity_type(const QString& element_name)
{
    const QString name = element_name.toLower();
    if (name == QLatin1String("pdf") || name == QLatin1String("video") || name == QLatin1String("image"))
        return QStringLiteral("MEDIA");
    static const char* const words[] = {"pen",  "highlight", "path",    "box",   "text",   "shape",
                                        "rect", "triangle",  "polygon", "arrow", "circle", "ellipse"};
    for (const char* word : words) {
        if (name.contains(QLatin1String(word)))
            return QStringLiteral("ANNOTATION");
    }
    return QStringLiteral("SHAPE");
}

// The entity type and subtype keep what the constructor derived. An "Object" renamed to
// "Highlight" stays a SHAPE, and is_highlight stays false until set_entity_type is called.
bool CanvasObjectContainer::set_element_name(const QString& name)
{
    if (name == m_element_name)
        return false;
    m_element_name = name;
    return true;
}

bool CanvasObjectContainer::is_annotation() const { return m_entity_type == QLatin1String("ANNOTATION"); }
bool CanvasObjectContainer::is_highlight() const { return is_annotation() && contains_ci(m_element_name, "highlight"); }
// Annotations count only with "shape" in the name, so one named "Rectangle" answers false here.
bool CanvasObjectContainer::is_shape() const
{
    return m_entity_type == QLatin1String("SHAPE") || (is_annotation() && contains_ci(m_element_name, "shape"));
}
bool CanvasObjectContainer::is_text() const { return is_annotation() && contains_ci(m_element_name, "text"); }
bool CanvasObjectContainer::is_pdf_page() const
{
    return m_entity_type == QLatin1String("MEDIA") && contains_ci(m_element_name, "pdf");
}
// A stored is_video property decides alone, whether true or false; the name is asked only when the
// property is absent.
bool CanvasObjectContainer::is_video() const
{
    // One lookup: the ribbon asks this of every selected item.
    if (const auto found = properties.constFind(QStringLiteral("is_video")); found != properties.cend())
        return found->toBool();
    return m_entity_type == QLatin1String("MEDIA") && contains_ci(m_element_name, "video");
}
// Decided by exclusion: MEDIA whose name holds neither "pdf" nor "video", whatever else it is
// called.
bool CanvasObjectContainer::is_image() const
{
    return m_entity_type == QLatin1String("MEDIA") && !contains_ci(m_element_name, "pdf") &&
        !contains_ci(m_element_name, "video");
}
bool CanvasObjectContainer::is_background() const { return properties.value(QStringLiteral("is_background")).toBool(); }

bool CanvasObjectContainer::is_pdf_item() const { return properties.value(IS_PDF_ITEM, false).toBool(); }
void CanvasObjectContainer::set_is_pdf_item(bool on) { properties.insert(IS_PDF_ITEM, on); }
int CanvasObjectContainer::page_number() const { return properties.value(PAGE_NUMBER, -1).toInt(); }
void CanvasObjectContainer::set_page_number(int page) { properties.insert(PAGE_NUMBER, page); }
bool CanvasObjectContainer::has_annotations() const { return properties.value(HAS_ANNOTATIONS, false).toBool(); }
void CanvasObjectContainer::set_has_annotations(bool on) { properties.insert(HAS_ANNOTATIONS, on); }
bool CanvasObjectContainer::annotations_visible() const { return properties.value(ANNOTATIONS_VISIBLE, true).toBool(); }
void CanvasObjectContainer::set_annotations_visible(bool on) { properties.insert(ANNOTATIONS_VISIBLE, on); }
double CanvasObjectContainer::layer_info() const { return properties.value(LAYER_INFO, 0).toDouble(); }
QString CanvasObjectContainer::info() const { return properties.value(QStringLiteral("info")).toString(); }

// The entity type, subtype and internal flag are not written. from_dict derives the first two
// again from the name, so a type set by hand does not travel in the map. Points go through
// point_records, which is where a points_source is asked to encode its outline.
QVariantMap CanvasObjectContainer::to_dict() const
{
    return {
        {QStringLiteral("object_id"), m_object_id},
        {QStringLiteral("element_name"), m_element_name},
        {QStringLiteral("position"), pair(position.x(), position.y())},
        {QStringLiteral("rect_offset"), pair(rect_offset.x(), rect_offset.y())},
        {QStringLiteral("scale"), scale},
        {QStringLiteral("size"), pair(size.width(), size.height())},
        {QStringLiteral("is_visible"), is_visible},
        {QStringLiteral("points"), point_records()},
        {QStringLiteral("is_closed"), is_closed},
        {QStringLiteral("properties"), properties},
    };
}

CanvasObjectContainer CanvasObjectContainer::from_dict(const QVariantMap& data)
{
    // A map without an id passes an empty one on, and the constructor then makes a new id.
    CanvasObjectContainer c(data.value(QStringLiteral("element_name"), QStringLiteral("Object")).toString(),
                            data.value(QStringLiteral("object_id")).toString());
    c.position = point_of(data.value(QStringLiteral("position"), pair(0, 0)));
    c.rect_offset = point_of(data.value(QStringLiteral("rect_offset"), pair(0, 0)));
    c.scale = data.value(QStringLiteral("scale"), 1.0).toDouble();
    const QPointF size = point_of(data.value(QStringLiteral("size"), pair(0, 0)));
    c.size = QSizeF(size.x(), size.y());
    // Laid over the defaults key by key, so a map that lacks a property still ends up with its
    // default.
    const QVariantMap props = data.value(QStringLiteral("properties")).toMap();
    for (auto it = props.cbegin(); it != props.cend(); ++it)
        c.properties.insert(it.key(), it.value());
    c.is_visible = data.value(QStringLiteral("is_visible"), true).toBool();
    c.points = data.value(QStringLiteral("points")).toList();
    c.is_closed = data.value(QStringLiteral("is_closed"), false).toBool();
    return c;
}

// Copies geometry, z, PDF state and colours. Visibility, points and the closed flag are not read
// from the item and keep the container's values.
void CanvasObjectContainer::update_from_item(const CanvasObjectItem& item)
{
    position = item.pos();
    scale = item.scale();
    put(properties, LAYER_INFO, item.zValue());
    const QRectF rect = item.rect();
    rect_offset = rect.topLeft();
    size = rect.size();
    // Sets the flag but does not clear it, and a negative page number leaves the stored one alone.
    if (item.is_pdf_page()) {
        set_is_pdf_item(true);
        if (item.pdf_page_num() >= 0)
            set_page_number(item.pdf_page_num());
    }
    // An item without a valid custom colour leaves the colour saved earlier in place.
    if (const auto brush = item.custom_brush_color(); brush && brush->isValid())
        put(properties, QStringLiteral("saved_brush_color"), m_brush_text.of(*brush));
    if (const auto pen = item.custom_pen_color(); pen && pen->isValid())
        put(properties, QStringLiteral("saved_pen_color"), m_pen_text.of(*pen));
}

const QString& CanvasObjectContainer::NamedColor::of(const QColor& c)
{
    // Looks in three steps: this container's last colour, then the thread's four recent ones, then
    // a new name. The slots are replaced in turn 0, 1, 2, 3, 0, whichever was used last.
    if (text.isEmpty() || c != color) {
        // The objects of a slide mostly share a few colours (a fill and an
        // outline): the last names made on this thread are shared rather
        // than made again.
        thread_local std::array<NamedColor, 4> recent;
        thread_local size_t next = 0;
        // The empty-text test skips slots that were never filled.
        auto known = std::find_if(recent.begin(), recent.end(),
                                  [&c](const NamedColor& n) { return !n.text.isEmpty() && n.color == c; });
        if (known == recent.end()) {
            known = recent.begin() + next;
            next = (next + 1) % recent.size();
            *known = {c, c.name(QColor::HexArgb)};
        }
        color = c;
        text = known->text;
    }
    return text;
}

void CanvasObjectContainer::apply_to_item(CanvasObjectItem& item) const
{
    item.set_visible(is_visible);
    item.setPos(position);
    item.setScale(scale);
    item.setZValue(layer_info());
    // A default QSizeF is (-1, -1), so a container that was never given a size leaves the item's
    // rectangle alone.
    if (size.width() >= 0 && size.height() >= 0)
        item.set_rect(QRectF(rect_offset, size));
    // Marks the colours as loaded, not edited. The earlier value is put back afterwards, so a
    // caller that is itself loading stays so; the position, scale and z above ran under the
    // caller's own flag.
    const bool was_loading = item.is_loading_registry();
    item.set_loading_registry(true);
    // A missing property gives an invalid colour, and the item then keeps the one it has.
    const QColor brush(properties.value(QStringLiteral("saved_brush_color")).toString());
    if (brush.isValid())
        item.set_custom_brush_color(brush);
    const QColor pen(properties.value(QStringLiteral("saved_pen_color")).toString());
    if (pen.isValid())
        item.set_custom_pen_color(pen);
    item.set_loading_registry(was_loading);
    if (const QVariantList records = point_records(); !records.isEmpty())
        item.take_outline_records(records, is_closed);
}

// Hashes the id alone, to agree with operator==. Changing the id of a container that is a key in a
// hash would make it unfindable.
size_t qHash(const CanvasObjectContainer& container, size_t seed) { return qHash(container.object_id(), seed); }
