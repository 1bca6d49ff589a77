/*
 * Gives tests canvas items whose geometry, pen and page identity are plain stored values. Each
 * class overrides the CanvasObjectItem queries that fit its shape and answers them from its own
 * members or from constants.
 */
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

    std::optional<QRectF> item_rect() const override { return m_rect; }
    void set_rect(const QRectF& rect)
    {
        // Qt requires this call before the geometry changes, or the scene index keeps the old
        // bounds.
        prepareGeometryChange();
        m_rect = rect;
    }
    // Empty until set_pen() is called, so a test can cover an item with no colour of its own.
    std::optional<QColor> custom_pen_color() const override { return m_pen; }
    void set_pen(const QColor& color) { m_pen = color; }
    bool has_scale() const override { return true; }
    void sync_from_matrix(const QVariantMap& metadata) override;

    int sync_count = 0;
    QVariantMap last_synced;

private:
    QRectF m_rect;
    std::optional<QColor> m_pen;
};

class TestLineItem : public CanvasObjectItem
{
    Q_OBJECT
public:
    TestLineItem(const QString& id, const QLineF& line, QGraphicsItem* parent = nullptr);
    std::optional<QLineF> item_line() const override { return m_line; }

private:
    QLineF m_line;
};

// One rectangle answers both item_rect() and norm_reference_rect(), so the two cannot differ. The
// book id, page id and page number are fixed, so two of these items differ only in object id,
// rectangle and file path.
class TestPageItem : public CanvasObjectItem
{
    Q_OBJECT
public:
    TestPageItem(const QString& id, const QRectF& reference, QGraphicsItem* parent = nullptr);
    bool is_pdf_page() const override { return true; }
    QRectF norm_reference_rect() const override { return m_reference; }
    std::optional<QRectF> item_rect() const override { return m_reference; }
    QString pdf_book_id() const override { return QStringLiteral("pdf_book_1"); }
    QString pdf_page_id() const override { return QStringLiteral("pdf_page_1"); }
    int pdf_page_num() const override { return 1; }
    QString file_path() const override { return m_file; }
    void set_file_path(const QString& path) { m_file = path; }

private:
    QRectF m_reference;
    QString m_file;
};
