#pragma once

#include "core/canvas/canvas_object_item.h"

#include <QColor>
#include <QVariantMap>

// Small real canvas items for the object-model tests.
class TestRectItem : public CanvasObjectItem
{
    Q_OBJECT
public:
    TestRectItem(const QString& id, const QString& element_name, const QRectF& rect, QGraphicsItem* parent = nullptr,
                 const QString& entity_type = QStringLiteral("ANNOTATION"));

    std::optional<QRectF> item_rect() const override { return _rect; }
    void set_rect(const QRectF& rect)
    {
        prepareGeometryChange();
        _rect = rect;
    }
    std::optional<QColor> custom_pen_color() const override { return _pen; }
    void set_pen(const QColor& color) { _pen = color; }
    bool has_scale() const override { return true; }
    void sync_from_matrix(const QVariantMap& metadata) override;

    int sync_count = 0;
    QVariantMap last_synced;

private:
    QRectF _rect;
    std::optional<QColor> _pen;
};

class TestLineItem : public CanvasObjectItem
{
    Q_OBJECT
public:
    TestLineItem(const QString& id, const QLineF& line, QGraphicsItem* parent = nullptr);
    std::optional<QLineF> item_line() const override { return _line; }

private:
    QLineF _line;
};

class TestPageItem : public CanvasObjectItem
{
    Q_OBJECT
public:
    TestPageItem(const QString& id, const QRectF& reference, QGraphicsItem* parent = nullptr);
    bool is_pdf_page() const override { return true; }
    QRectF norm_reference_rect() const override { return _reference; }
    std::optional<QRectF> item_rect() const override { return _reference; }
    QString pdf_book_id() const override { return QStringLiteral("pdf_book_1"); }
    QString pdf_page_id() const override { return QStringLiteral("pdf_page_1"); }
    int pdf_page_num() const override { return 1; }
    QString file_path() const override { return _file; }
    void set_file_path(const QString& path) { _file = path; }

private:
    QRectF _reference;
    QString _file;
};
