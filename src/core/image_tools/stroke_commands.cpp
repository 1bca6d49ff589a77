/*
 * Restyles canvas objects and makes the restyles undoable. The functions in stroke_commands change
 * one live item; redo() and undo() look the items up again by id and call them with the new or the
 * old value. Commands that take a list of items read the old values in their constructors, so
 * build them before the change is applied. They keep ids and old values in parallel lists that
 * must stay in step. request_shape_type() takes another path: it leaves the items alone and hands
 * a registry edits carrying both the new values and the ones to go back to.
 */
#include "core/image_tools/stroke_commands.h"
#include "core/canvas/object_registry.h"

#include "core/canvas/canvas_object_item.h"
#include "core/engines/drawing/shape_subtypes.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"

namespace stroke_commands {

// An id can have several clones; the first that still exists and is not being deleted stands for
// the object. Null comes back for an empty or unknown id, when there is no registry at all, and
// when no clone is left, so callers must test the result.
CanvasObjectItem* find_item(const QString& object_id, MatrixSlideObjects* registry)
{
    MatrixSlideObjects* objects = registry ? registry : context().matrix.data();
    if (!objects || object_id.isEmpty())
        return nullptr;
    const CloneList* clones = objects->get_controller(object_id);
    if (!clones)
        return nullptr;
    for (const QPointer<CanvasObjectItem>& live : *clones)
        if (live && !live->is_being_deleted())
            return live.data();
    return nullptr;
}

// Zero and negative widths are ignored and leave the item as it was.
void set_item_pen_width(CanvasObjectItem& item, int width)
{
    if (width <= 0)
        return;
    // Starting from a copy of the current pen keeps its dash pattern, cap and join while the width
    // changes.
    QPen pen = item.pen();
    pen.setWidth(width);
    // The items rebuild their pen from the custom width, so it goes first.
    if (auto* path = qobject_cast<SelectablePathItem*>(&item))
        path->set_stroke_width(width);
    // A custom colour replaces the one in the copied pen, so set_pen() receives the width and the
    // colour together.
    if (item.custom_pen_color())
        pen.setColor(*item.custom_pen_color());
    item.set_pen(pen);
    item.update_pen();
    item.update();
}

void set_item_pen_style(CanvasObjectItem& item, Qt::PenStyle style) { item.set_custom_pen_style(style); }

void set_item_heads(CanvasObjectItem& item, std::optional<ArrowHead> start, std::optional<ArrowHead> end)
{
    item.set_arrow_heads(start, end);
}

void set_item_color(CanvasObjectItem& item, const QColor& color, const QString& kind)
{
    // A fill needs both the custom colour and the brush set here, and QBrush(color) is a solid
    // brush whatever pattern was there before. For a line only the custom colour is set, and
    // update_pen() is left to bring it to the pen.
    if (kind == QLatin1String("fill")) {
        item.set_custom_brush_color(color);
        item.set_brush(QBrush(color));
    } else {
        item.set_custom_pen_color(color);
        item.update_pen();
    }
    item.update();
    item.update_handles_visibility();
}

// An empty result means the item is not a path item. Both shape type functions below use it as
// their test for whether an object can take a new outline.
std::optional<Outline> outline_of(const CanvasObjectItem& item)
{
    const auto* path = qobject_cast<const SelectablePathItem*>(&item);
    if (!path)
        return std::nullopt;
    return Outline{path->points(), path->is_closed(), item.container_element_name()};
}

// The closed flag and the points are both set before persist_geometry(), so the geometry is not
// persisted with only one of them changed. The cast is checked first, so an item that is not a
// path keeps its name too.
bool apply_outline(CanvasObjectItem& item, const Outline& outline)
{
    auto* path = qobject_cast<SelectablePathItem*>(&item);
    if (!path)
        return false;
    // The name goes with the outline (the geometry section keeps it).
    if (!outline.element_name.isEmpty() && outline.element_name != item.container_element_name())
        item.set_element_name(outline.element_name);
    path->set_closed(outline.closed);
    path->set_points(outline.points);
    path->persist_geometry();
    path->update();
    return true;
}

} // namespace stroke_commands

using namespace stroke_commands;

namespace {

// Drops null items and empty ids exactly as the loop in ChangeColorCommand's constructor does.
// Change both filters together, or m_ids and m_old no longer line up.
QStringList ids_of(const QList<CanvasObjectItem*>& items)
{
    QStringList ids;
    for (CanvasObjectItem* item : items)
        if (item && !item->object_id().isEmpty())
            ids.append(item->object_id());
    return ids;
}

// Passes the position in `ids`, not a count of the items found, so undo reads the right old value
// even after an object has gone. With ids a, b, c and b missing, `apply` runs with 0 and 2.
template <class F>
void for_each_live(const QStringList& ids, MatrixSlideObjects* registry, F apply)
{
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (CanvasObjectItem* item = find_item(ids.at(i), registry))
            apply(*item, i);
}

} // namespace

// The old widths are read here because QUndoStack::push() calls redo() at once, which overwrites
// them. The registry pointer is not owned and must outlive the command; when it is null, each
// lookup goes to the context's matrix instead.
ChangeStrokeWidthCommand::ChangeStrokeWidthCommand(const QList<CanvasObjectItem*>& items, int new_width,
                                                   const QString& text, MatrixSlideObjects* registry)
    : QUndoCommand(text.isEmpty() ? qh::tr("Stroke width") : text), m_new(new_width), m_registry(registry)
{
    for (CanvasObjectItem* item : items)
        if (item && !item->object_id().isEmpty()) {
            m_ids.append(item->object_id());
            m_old.append(item->custom_pen_width());
        }
}

void ChangeStrokeWidthCommand::redo()
{
    for_each_live(m_ids, m_registry, [&](CanvasObjectItem& item, qsizetype) { set_item_pen_width(item, m_new); });
}

void ChangeStrokeWidthCommand::undo()
{
    for_each_live(m_ids, m_registry, [&](CanvasObjectItem& item, qsizetype i) {
        const std::optional<double> old = m_old.value(i);
        // Widths are set as whole numbers, so the recorded one is rounded to the nearest: 2.4
        // comes back as 2 and 2.5 as 3.
        set_item_pen_width(item, old ? int(std::lround(*old)) : m_new);
    });
}

ChangeLineStyleCommand::ChangeLineStyleCommand(const QList<CanvasObjectItem*>& items, Qt::PenStyle new_style,
                                               const QString& text, MatrixSlideObjects* registry)
    : QUndoCommand(text.isEmpty() ? qh::tr("Line style") : text), m_new(new_style), m_registry(registry)
{
    for (CanvasObjectItem* item : items)
        if (item && !item->object_id().isEmpty()) {
            m_ids.append(item->object_id());
            // An item without a custom style is recorded as solid, so undo gives it an explicit
            // solid line.
            m_old.append(item->custom_pen_style().value_or(Qt::SolidLine));
        }
}

void ChangeLineStyleCommand::redo()
{
    for_each_live(m_ids, m_registry, [&](CanvasObjectItem& item, qsizetype) { set_item_pen_style(item, m_new); });
}

void ChangeLineStyleCommand::undo()
{
    for_each_live(m_ids, m_registry, [&](CanvasObjectItem& item, qsizetype i) {
        set_item_pen_style(item, m_old.value(i).value_or(m_new));
    });
}

ChangeArrowHeadsCommand::ChangeArrowHeadsCommand(const QList<CanvasObjectItem*>& items, ArrowHead new_start,
                                                 ArrowHead new_end, const QString& text, MatrixSlideObjects* registry)
    : QUndoCommand(text.isEmpty() ? qh::tr("Arrow ends") : text),
      m_start(new_start),
      m_end(new_end),
      m_registry(registry)
{
    for (CanvasObjectItem* item : items)
        if (item && !item->object_id().isEmpty()) {
            m_ids.append(item->object_id());
            // Both ends are kept as one pair because set_item_heads() sets them together; undo
            // needs the old value of each even if only one was changed.
            m_old.append(std::pair(item->start_head_style(), item->end_head_style()));
        }
}

void ChangeArrowHeadsCommand::redo()
{
    for_each_live(m_ids, m_registry, [&](CanvasObjectItem& item, qsizetype) { set_item_heads(item, m_start, m_end); });
}

void ChangeArrowHeadsCommand::undo()
{
    for_each_live(m_ids, m_registry, [&](CanvasObjectItem& item, qsizetype i) {
        const auto old = m_old.value(i).value_or(std::pair(m_start, m_end));
        set_item_heads(item, old.first, old.second);
    });
}

// Reads nothing from an item: the caller supplies both outlines, and `before` has to match the
// object as it stands, since undo applies it as given. An empty element name in either one leaves
// the name alone in that direction.
ChangeOutlineCommand::ChangeOutlineCommand(const QString& object_id, Outline before, Outline after, const QString& text,
                                           MatrixSlideObjects* registry)
    : QUndoCommand(text.isEmpty() ? qh::tr("Shape type") : text),
      m_id(object_id),
      m_before(std::move(before)),
      m_after(std::move(after)),
      m_registry(registry)
{
}

void ChangeOutlineCommand::redo()
{
    if (CanvasObjectItem* item = find_item(m_id, m_registry))
        apply_outline(*item, m_after);
}

void ChangeOutlineCommand::undo()
{
    if (CanvasObjectItem* item = find_item(m_id, m_registry))
        apply_outline(*item, m_before);
}

// Only builds the command; the item changes when redo() runs. The caller owns the result until it
// is pushed on an undo stack, which then takes it over.
ChangeOutlineCommand* make_shape_type_command(CanvasObjectItem& item, const QString& subtype_id, const QString& text,
                                              MatrixSlideObjects* registry)
{
    const std::optional<Outline> before = outline_of(item);
    if (!before)
        return nullptr;
    const QRectF rect = item.bounding_rect();
    // The new outline is fitted to the item's rectangle at the time of this call and is marked
    // closed even if the path was open.
    Outline after{shape_subtypes::points_for_subtype(subtype_id, rect), true,
                  shape_subtypes::element_name_for_subtype(subtype_id)};
    Outline old = *before;
    if (old.element_name.isEmpty())
        old.element_name = item.container_element_name();
    return new ChangeOutlineCommand(item.object_id(), old, after, text, registry);
}

bool request_shape_type(const QList<CanvasObjectItem*>& items, const QString& subtype_id, const QString& text)
{
    ObjectRegistry* registry = nullptr;
    QList<ObjectEdit> edits;
    for (CanvasObjectItem* item : items) {
        const std::optional<Outline> before = item ? outline_of(*item) : std::nullopt;
        // Items that are null, not paths, or without an id or registry are passed over, and the
        // rest still go ahead.
        if (!before || item->object_id().isEmpty() || !item->registry())
            continue;
        // The first accepted item's registry receives the whole batch, so the items passed in one
        // call are expected to share it.
        registry = registry ? registry : item->registry();
        const QString name = shape_subtypes::element_name_for_subtype(subtype_id);
        const QString was = item->container_element_name();
        ObjectEdit edit;
        edit.object_id = item->object_id();
        QVariantMap geometry{
            {QStringLiteral("points"),
             SelectablePathItem::encode_points(shape_subtypes::points_for_subtype(subtype_id, item->bounding_rect()))},
            {QStringLiteral("is_closed"), true}};
        // A subtype without an element name changes the outline only: neither the geometry's name
        // nor the identity's kind is written.
        if (!name.isEmpty()) {
            geometry.insert(QStringLiteral("element_name"), name);
            // The name people read follows the kind it now is ("Ellipse 1",
            // not "Rectangle 1"); the stored type that rebuilds it stays.
            edit.section_entries[MetadataSection::Identity] = {{QStringLiteral("shape_kind"), name}};
        }
        edit.section_entries[MetadataSection::Geometry] = geometry;
        // The outline and the name it is drawn with now, for undo: a row
        // whose geometry lacks them would leave the new ones standing.
        edit.section_implied[MetadataSection::Geometry] = {{QStringLiteral("points"),
                                                            SelectablePathItem::encode_points(before->points)},
                                                           {QStringLiteral("is_closed"), before->closed},
                                                           {QStringLiteral("element_name"), was}};
        edits.append(std::move(edit));
    }
    // The order matters: `registry` is still null when no item was accepted, so it is tested
    // before it is used.
    return registry && registry->takes_edit_requests() && !edits.isEmpty() && registry->request_edits(edits, text);
}

// A given text wins. Otherwise the label follows the kind, and anything but "fill" counts as line,
// as it does in set_item_color().
ChangeColorCommand::ChangeColorCommand(const QList<CanvasObjectItem*>& items, const QColor& new_color,
                                       const QString& kind, const QString& text, MatrixSlideObjects* registry)
    : QUndoCommand(!text.isEmpty()                     ? text
                       : kind == QLatin1String("fill") ? qh::tr("Change fill color")
                                                       : qh::tr("Change line color")),
      m_ids(ids_of(items)),
      m_new(new_color),
      m_kind(kind),
      m_registry(registry)
{
    for (CanvasObjectItem* item : items)
        if (item && !item->object_id().isEmpty())
            m_old.append(kind == QLatin1String("fill") ? item->custom_brush_color() : item->custom_pen_color());
}

void ChangeColorCommand::redo()
{
    for_each_live(m_ids, m_registry, [&](CanvasObjectItem& item, qsizetype) { set_item_color(item, m_new, m_kind); });
}

void ChangeColorCommand::undo()
{
    for_each_live(m_ids, m_registry, [&](CanvasObjectItem& item, qsizetype i) {
        if (const std::optional<QColor> old = m_old.value(i))
            set_item_color(item, *old, m_kind);
    });
}

// m_old is left alone and only the new colour is taken over. Picking green and then blue for a red
// object leaves red in m_old and blue in m_new, so undo goes to red and redo straight to blue.
// Returning true tells Qt to drop the newer command.
bool ChangeColorCommand::mergeWith(const QUndoCommand* other)
{
    const auto* newer = dynamic_cast<const ChangeColorCommand*>(other);
    if (!newer || newer->m_kind != m_kind || newer->m_ids != m_ids)
        return false;
    m_new = newer->m_new;
    return true;
}
