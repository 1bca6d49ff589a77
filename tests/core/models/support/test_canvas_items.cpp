/*
 * Sets the names and entity types of the test items when they are built, and records each metadata
 * sync of a TestRectItem.
 */
#include "test_canvas_items.h"

TestRectItem::TestRectItem(const QString& id, const QString& element_name, const QRectF& rect, QGraphicsItem* parent,
                           const QString& entity_type)
    : CanvasObjectItem(id, parent), m_rect(rect)
{
    set_element_name(element_name);
    set_entity_type(entity_type);
}

// The base class applies the metadata first; the counter and the copy then let a test check how
// often a sync came and with what.
void TestRectItem::sync_from_matrix(const QVariantMap& metadata)
{
    CanvasObjectItem::sync_from_matrix(metadata);
    ++sync_count;
    last_synced = metadata;
}

TestLineItem::TestLineItem(const QString& id, const QLineF& line, QGraphicsItem* parent)
    : CanvasObjectItem(id, parent), m_line(line)
{
    set_element_name(QStringLiteral("Line"));
    set_entity_type(QStringLiteral("ANNOTATION"));
}

TestPageItem::TestPageItem(const QString& id, const QRectF& reference, QGraphicsItem* parent)
    : CanvasObjectItem(id, parent), m_reference(reference)
{
    set_element_name(QStringLiteral("PDF"));
    set_entity_type(QStringLiteral("MEDIA"));
}
