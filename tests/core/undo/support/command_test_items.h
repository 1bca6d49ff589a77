#pragma once

#include "core/canvas/canvas_object_item.h"
#include "core/undo/editable_item.h"

class MatrixSlideObjects;

#include <QColor>

// Small real canvas items for the command, selection, renderer and paste
// tests. Built with a registry they are registering items (row written on
// construction, write-back, revival); built from an id alone they are
// detached and the code under test does the registering.
class EditableRect : public CanvasObjectItem, public EditableItem
{
    Q_OBJECT
public:
    // Detached.
    EditableRect(const QString& id, const QRectF& rect, const QString& element = QStringLiteral("Callout"),
                 QGraphicsItem* parent = nullptr, const QColor& fill = Qt::red);
    // Registering with `matrix` (build with make_canvas_item).
    EditableRect(MatrixSlideObjects* matrix, const QString& id, const QRectF& rect,
                 const QString& element = QStringLiteral("Callout"), QGraphicsItem* parent = nullptr,
                 const QColor& fill = Qt::red);

    bool sync_to_registry() override
    {
        ++page_syncs;
        return true;
    }
    bool has_scale() const override { return true; }
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    int page_syncs = 0;
    // m_is_reparenting as it stood at each parent change.
    QList<bool> reparenting_seen;
    QColor fill;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void on_attached() override;

private:
    QRectF given_rect;
};

class EditablePage : public EditableRect
{
    Q_OBJECT
public:
    EditablePage(const QString& id, const QRectF& reference);
    bool is_pdf_page() const override { return true; }
    QRectF norm_reference_rect() const override { return m_reference; }
    void set_reference(const QRectF& reference) { m_reference = reference; }

private:
    QRectF m_reference;
};

class EditableLine : public CanvasObjectItem, public EditableItem
{
    Q_OBJECT
public:
    EditableLine(const QString& id, const QLineF& line, QGraphicsItem* parent = nullptr);
    std::optional<QLineF> item_line() const override { return m_line; }
    std::optional<QRectF> item_rect() const override { return std::nullopt; }
    bool set_line(const QLineF& line) override;

private:
    QLineF m_line;
};
