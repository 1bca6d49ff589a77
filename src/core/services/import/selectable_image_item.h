#pragma once

#include "core/canvas/canvas_object_item.h"
#include "core/services/canvas/canvas_object_factory.h"

#include <QPixmap>

// A still picture on the canvas, drawn into its rectangle. The file it shows
// is stored in the `source` section (a document reference, so a moved case
// finds it), which is how a reopened case gets the picture back.
class SelectableImageItem : public CanvasObjectItem
{
    Q_OBJECT

public:
    // The largest picture decoded from a file (checked from its header
    // first): the same bounds as a pasted picture.
    static constexpr int MAX_SIDE = CanvasObjectFactory::MAX_IMAGE_SIDE;
    static constexpr qint64 MAX_PIXELS = CanvasObjectFactory::MAX_IMAGE_PIXELS;

    explicit SelectableImageItem(const QPixmap& pixmap, CanvasItemOptions options = image_options(),
                                 QGraphicsItem* parent = nullptr);
    static CanvasItemOptions image_options();

    // Decodes a picture file within the limits above; null when it is not
    // a readable picture or too large. Never throws.
    static QPixmap load_picture(const QString& path);

    QPixmap pixmap() const { return m_pixmap; }
    QString file_path() const override { return m_file_path; }
    // Writes `source` and the identity's file reference.
    void set_file_path(const QString& path);
    // The shown name, kept in the identity section.
    void set_display_name(const QString& name);
    void set_info_text(const QString& text);
    bool has_scale() const override { return true; }

    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void on_attached() override;

private:
    QPixmap m_pixmap;
    QString m_file_path;
};
