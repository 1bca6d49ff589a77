#pragma once

#include "core/canvas/canvas_object_item.h"

#include <QByteArray>
#include <QPointer>

class QSvgRenderer;

// A vector picture on the canvas, drawn from its SVG text into its rectangle
// at every paint, so it stays sharp at any zoom. The text is stored in the
// object's `svg` section, from which the hydrator rebuilds it; it is only
// drawn once svg_check passed it (no outside references, bounded).
class SelectableSvgItem : public CanvasObjectItem
{
    Q_OBJECT
    // Read by the clipboard's blob writer.
    Q_PROPERTY(QByteArray svg_data READ svg_data)

public:
    // The largest side a picture takes from its own declared size.
    static constexpr double MAX_DEFAULT_SIDE = 4000;
    static constexpr double FALLBACK_SIDE = 200;

    // `svg` should have passed svg_check; an invalid picture is 200 by 200
    // and draws nothing. Use create() to check and build in one step.
    explicit SelectableSvgItem(const QByteArray& svg, CanvasItemOptions options = svg_options(nullptr),
                               QGraphicsItem* parent = nullptr);
    ~SelectableSvgItem() override;
    // Options for a drawing that registers with `registry`.
    static CanvasItemOptions svg_options(ObjectRegistry* registry = nullptr);

    // Checks the text and builds the item; none, with the reason, when the
    // text is refused or does not draw. `name` goes into the reason.
    static SelectableSvgItem* create(const QByteArray& svg, CanvasItemOptions options, QGraphicsItem* parent,
                                     const QString& name, QString* refusal = nullptr);
    // Reads an SVG file no larger than svg_check::MAX_BYTES and builds it.
    static SelectableSvgItem* from_file(const QString& path, ObjectRegistry* registry, QString* refusal = nullptr);
    // Why the file would be refused; none when it would draw.
    static std::optional<QString> check_file(const QString& path);

    QByteArray svg_data() const { return m_bytes; }
    bool is_valid() const;
    // The shown name, kept in the identity section.
    void set_display_name(const QString& name);

    // A drawing fitted to the stage on placement keeps that scale.
    bool has_scale() const override { return true; }
    void apply_rect_change(const QRectF& rect, QObject* originator = nullptr) override;
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void on_attached() override;

private:
    QByteArray m_bytes;
    QPointer<QSvgRenderer> m_renderer;
    QSizeF m_default_size;
};
