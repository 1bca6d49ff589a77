#pragma once

#include "core/kinds/object_kind.h"
#include "core/canvas/canvas_object_item.h"

// The small yellow numbered square that marks a page or a picture as an
// exhibit: a child of the item it marks. The number is free text (P-7, DX-3,
// 12B); it, the fill and the square's size are stored with the object.
class ExhibitStickerItem : public CanvasObjectItem
{
    Q_OBJECT

public:
    static inline const QString ELEMENT_NAME = kinds::stored_type(kinds::ObjectKind::ExhibitSticker);
    // Where the number is kept: the container's property, the stored identity's key.
    static inline const QString NUMBER_PROPERTY = QStringLiteral("exhibit_number");
    static inline const QString NUMBER_IDENTITY_KEY = QStringLiteral("exhibit_no");
    static constexpr double DEFAULT_SIDE = 34;
    static inline const QColor DEFAULT_FILL{0xF5, 0xD9, 0x0A};
    static inline const QColor BORDER{0xC9, 0xB1, 0x00};
    static inline const QColor TEXT{0x1A, 0x1A, 0x1A};

    explicit ExhibitStickerItem(const QString& number = {}, CanvasItemOptions options = sticker_options(),
                                QGraphicsItem* parent = nullptr);
    static CanvasItemOptions sticker_options() { return sticker_options({}, -1); }
    static CanvasItemOptions sticker_options(const QString& object_id) { return sticker_options(object_id, -1); }
    static CanvasItemOptions sticker_options(const QString& object_id, int page_index);

    QString number() const { return m_number; }
    // Keeps the number and stores it as the identity's `exhibit_no`.
    void set_number(const QString& number);
    bool set_exhibit_number(const QString& number) override;
    // A new fill (stored as the object's brush); a transparent colour changes nothing.
    void set_color(const QColor& color);
    // A brush that paints becomes the fill; one without a pattern or fully
    // transparent (a highlight taken off, the registry's default) keeps it.
    using CanvasObjectItem::set_brush;
    void set_brush(const QBrush& brush) override;
    // The fill drawn: the object's brush when it paints, else the yellow.
    QColor fill_color() const;
    QColor drawn_text_color() const;

    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void apply_rect_change(const QRectF& rect, QObject* originator = nullptr) override;
    QRectF geometry_snapshot() const override { return rect(); }

protected:
    void on_attached() override;

private:
    QString m_number;
    QString m_given_number;
    bool m_sticker_visible = true;
};
