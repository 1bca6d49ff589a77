/*
 * Gives the tests small concrete canvas items along two construction paths. A detached item has
 * its geometry once its constructor returns, while an item built with a registry keeps its
 * rectangle aside and finishes in on_attached. The overrides also leave traces for a test to read,
 * such as the re-parenting flag at a parent change.
 */
#include "command_test_items.h"

#include "core/managers/matrix_slide_objects.h"

#include <QPainter>

namespace {

CanvasItemOptions options_for(MatrixSlideObjects* matrix, const QString& id, const QString& element)
{
    CanvasItemOptions options;
    options.element_name = element;
    options.object_id = id;
    options.registry = matrix;
    return options;
}

} // namespace

EditableRect::EditableRect(const QString& id, const QRectF& rect, const QString& element, QGraphicsItem* parent,
                           const QColor& fill_color)
    : CanvasObjectItem(id, parent), fill(fill_color)
{
    set_element_name(element);
    set_entity_type(QStringLiteral("ANNOTATION"));
    setFlag(ItemIsSelectable);
    set_rect(rect);
}

// The rectangle is parked in given_rect for on_attached; id, name and registry reach the base
// through the options.
EditableRect::EditableRect(MatrixSlideObjects* matrix, const QString& id, const QRectF& rect, const QString& element,
                           QGraphicsItem* parent, const QColor& fill_color)
    : CanvasObjectItem(options_for(matrix, id, element), parent), fill(fill_color), given_rect(rect)
{
}

// Needs a fully constructed item, since given_rect is initialised after the base class.
void EditableRect::on_attached()
{
    CanvasObjectItem::on_attached();
    setFlag(ItemIsSelectable);
    set_rect(given_rect);
    init_container();
}

void EditableRect::paint_item(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->fillRect(rect(), fill);
}

QVariant EditableRect::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Qt sends this change once the new parent is in place, so the flag is sampled mid-step,
    // before the base reacts.
    if (change == ItemParentHasChanged)
        reparenting_seen.append(m_is_reparenting);
    return CanvasObjectItem::itemChange(change, value);
}

EditablePage::EditablePage(const QString& id, const QRectF& reference)
    : EditableRect(id, reference, QStringLiteral("PDF"), nullptr, Qt::white), m_reference(reference)
{
    set_entity_type(QStringLiteral("MEDIA"));
}

EditableLine::EditableLine(const QString& id, const QLineF& line, QGraphicsItem* parent)
    : CanvasObjectItem(id, parent), m_line(line)
{
    set_element_name(QStringLiteral("Line"));
    set_entity_type(QStringLiteral("ANNOTATION"));
}

bool EditableLine::set_line(const QLineF& line)
{
    // Qt requires this call before the bounds change, or the scene's index goes stale.
    prepareGeometryChange();
    m_line = line;
    return true;
}
