#pragma once

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/item_abilities.h"
#include "core/pictures/picture_reader.h"
#include "core/services/canvas/canvas_object_factory.h"

#include <QPixmap>
#include <QPointer>
#include <QSizeF>
#include <QUndoCommand>

#include <optional>

class MatrixSlideObjects;
class UndoManager;

// A still picture on the canvas, drawn into its rectangle. The file it shows
// is stored in the `source` section (a document reference, so a moved case
// finds it), which is how a reopened case gets the picture back.
//
// It shows a crop of its source (kept in source pixels, stored as
// `geometry.crop_rect`, the key pages use), hosts the annotations drawn on it
// as children that move and scale with it, and knows a native and an edited
// version of its file.
class SelectableImageItem : public CanvasObjectItem, public CroppableItem, public TwoVersionItem
{
    Q_OBJECT
    // Read by the focus bar's Native switch.

public:
    // The largest picture decoded from a file (checked from its header
    // first): the same bounds as a pasted picture.
    static constexpr int MAX_SIDE = CanvasObjectFactory::MAX_IMAGE_SIDE;
    static constexpr qint64 MAX_PIXELS = CanvasObjectFactory::MAX_IMAGE_PIXELS;

    explicit SelectableImageItem(const QPixmap& pixmap, CanvasItemOptions options = image_options(nullptr),
                                 QGraphicsItem* parent = nullptr);
    // Options for a picture that registers with `registry`.
    static CanvasItemOptions image_options(ObjectRegistry* registry = nullptr);
    // Where a crop is kept as one undo step; without one a crop is not undone.
    void set_undo_manager(UndoManager* undo);

    // Decodes a picture file upright (its orientation tag applied) within
    // the limits above; null when it is not a readable picture or too
    // large. Never throws.
    static QPixmap load_picture(const QString& path,
                                picture_reader::Orientation orientation = picture_reader::Orientation::Applied);

    QPixmap pixmap() const { return m_pixmap; }
    QImage original_picture() const override;
    // Shows another picture in the same rectangle (a processed version);
    // the crop is kept where the new picture has room for it.
    void set_picture(const QImage& image);

    // ---- crop ------------------------------------------------------------
    // The shown part of the source, in source pixels (all of it uncropped).
    QRectF crop_rect() const { return m_crop; }
    // Focus mode's crop frame on exit: the picture shows what lies under the
    // scene rectangle, in place, at the same scale; the source is kept, so a
    // later crop can widen it again. Children keep their spot on the picture.
    // Rectangles under one unit or outside the picture change nothing.
    // Each crop is one undo step, found again by object id.
    bool crop(const QRectF& scene_crop) override;

    // What a crop changes: the crop, the content rectangle and the place.
    struct CropState
    {
        QRectF crop;
        QRectF rect;
        QPointF pos;
        bool operator==(const CropState&) const = default;
    };
    CropState crop_state() const;
    // Shows `state` and stores it; the children move by `child_shift` so
    // they keep their spot on the picture.
    void apply_crop_state(const CropState& state, const QPointF& child_shift);
    // The whole uncropped source in item coordinates.
    QRectF get_full_item_rect() const override;
    QRectF bounding_rect() const override;
    QVariantMap own_geometry() const override;
    void apply_own_geometry(const QVariantMap& geometry) override;

    // ---- resizing ----------------------------------------------------------
    // While a handle is dragged the last sharp rendering is stretched; the
    // release renders once at the final size and scales the children.
    void apply_rect_change(const QRectF& rect, QObject* originator = nullptr) override;
    void on_resize_finished() override;
    void on_rect_scaled(double sx, double sy) override;
    // The rendering painted on screen (the crop at the shown size).
    QPixmap display_pixmap() const { return m_display; }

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
    // that file cannot be read (nothing changes then). The crop is kept.
    bool apply_versions(const Versions& versions);
    // True when an edited version is stored and its file exists.
    bool has_edit() const override;
    // "native" or "edited": the version shown.
    QString active_version() const override;
    // Shows the "native" or "edited" version and stores the choice; false
    // (nothing changes) for another value, the version already shown, or a
    // version whose file is missing or unreadable.
    bool set_active_version(const QString& version) override;
    // The file a stored `source` section shows: the edited one when it is
    // active and exists, else the native one, else `file_path`.
    static QString shown_path(const QVariantMap& source);
    // How a stored picture's file is decoded: upright once its `source`
    // says so ("orientation": "applied", written when it was placed); as
    // stored for a picture placed before, whose crop, size and annotations
    // were laid out on the pixels in their stored order.
    static picture_reader::Orientation stored_orientation(const QVariantMap& source);
    QString file_path() const override { return m_file_path; }
    // Writes `source` and the identity's file reference; the first path
    // given is kept as `native_path`.
    void set_file_path(const QString& path);
    // The shown name, kept in the identity section.
    void set_display_name(const QString& name);
    void set_info_text(const QString& text);
    bool has_scale() const override { return true; }

    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void on_attached() override;

private:
    // The crop rendered at `size` device pixels.
    void render_display(const QSize& size);
    // The source changed: the crop stays where it still fits.
    void keep_crop_within_source();
    // Writes the crop, the new size and place and the children's rows.
    void store_crop();
    // A crop asked of the case document (shown at once, put back when
    // refused); false when nobody takes requests.
    bool request_crop(const CropState& before, const CropState& after, const QPointF& shift);

    QPixmap m_pixmap;
    mutable QImage m_picture; // m_pixmap's pixels, made on first use
    QString m_file_path;
    picture_reader::Orientation m_orientation = picture_reader::Orientation::Applied;
    QRectF m_crop;
    QPixmap m_display;
    // The content size when the handle drag began.
    std::optional<QSizeF> m_resize_start;
    QPointer<UndoManager> m_undo;
};

// A picture's crop as an undo step. The first redo is the crop already
// made; later steps find the picture by id and do nothing once it is gone.
class CropPictureCommand : public QUndoCommand
{
public:
    CropPictureCommand(const QString& object_id, SelectableImageItem::CropState before,
                       SelectableImageItem::CropState after, const QPointF& child_shift,
                       MatrixSlideObjects* registry = nullptr);
    ~CropPictureCommand() override;
    void redo() override;
    void undo() override;

private:
    void apply(const SelectableImageItem::CropState& state, const QPointF& child_shift);

    QString m_id;
    SelectableImageItem::CropState m_before;
    SelectableImageItem::CropState m_after;
    QPointF m_shift;
    QPointer<MatrixSlideObjects> m_registry;
    bool m_first = true;
};
