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
    QImage original_picture() const override;
    // Shows another picture in the same rectangle (a processed version).
    void set_picture(const QImage& image);

    // The picture's versions: the native file as placed and an edited
    // derivative beside it, stored in `source` (`native_path`,
    // `edited_path`, `active_version` "native" or "edited"; `file_path` is
    // the shown one, so a reopened case shows the version in force).
    struct Versions
    {
        QString native_path;
        QString edited_path;
        QString active_version = QStringLiteral("native");
        bool operator==(const Versions&) const = default;
    };
    Versions versions() const;
    // Stores the versions and shows the file of the active one; false when
    // that file cannot be read (nothing changes then).
    bool apply_versions(const Versions& versions);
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
    mutable QImage m_picture; // m_pixmap's pixels, made on first use
    QString m_file_path;
};
