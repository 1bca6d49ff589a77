#pragma once

#include "core/clipboard/providers/base_provider.h"
#include "core/clipboard/scene_serializer.h"
#include "core/engines/clipboard/clipboard_content.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class CanvasObjectItem;
class QGraphicsItem;
class QGraphicsScene;

// The copies for outside programs, by the tool menu's subtype names.
enum class SpecialCopy { Illustrator, PhotoshopImage, PhotoshopLayers, PowerPoint, Gimp };
std::optional<SpecialCopy> special_copy_from_string(const QString& subtype);
// The subtype a special copy is asked for by ("powerpoint", "gimp", ...).
QString special_copy_name(SpecialCopy kind);

// Between the canvas and the system clipboard: writes ordinary and special
// copies through the platform provider and reads the clipboard back as one
// content record. Keeps nothing between calls.
class ClipboardManager
{
public:
    explicit ClipboardManager(BaseClipboardProvider& provider) : m_provider(provider) {}

    // The native flavour with its companions (SVG, picture, HTML, text).
    // False, and the clipboard left as it was, when no item gave a record.
    bool copy_items(const QList<QGraphicsItem*>& items, std::optional<QRectF> reference = std::nullopt,
                    const QGraphicsItem* leave_out = nullptr, const scene_serializer::Renderer& renderer = {});
    void set_objects(const QList<QVariantMap>& records, const QString& svg = {}, const QImage& picture = {},
                     std::optional<QSize> canvas_size = std::nullopt);
    // True when the clipboard was written. A whole-slide copy is laid out
    // on a 1280 by 720 canvas; otherwise on the union of the objects.
    bool special_copy(SpecialCopy kind, const QList<QGraphicsItem*>& items, const QRectF& reference,
                      const QGraphicsItem* leave_out = nullptr, const scene_serializer::Renderer& renderer = {},
                      bool whole_slide = false);
    // The native objects when there are any, else the foreign content.
    std::optional<clipboard_content::ClipboardContent> get_clipboard_content() const;
    // The clipboard's content placed into `scene` by plain rules, the
    // selection left alone: native objects rebuilt and shifted as a group
    // (paste_placement::plain_shift), a picture, an SVG or the picture of
    // HTML centred on the visible rectangle's centre (the scene's when none
    // is given). Each goes through the scene's canvas view when it has one.
    // Text, file paths and office objects add nothing. `build` makes the
    // object of a native record (empty when it cannot). The items added.
    using ObjectBuilder = std::function<std::unique_ptr<CanvasObjectItem>(const QVariantMap& record)>;
    QList<CanvasObjectItem*> paste_items(QGraphicsScene* scene, const ObjectBuilder& build,
                                         std::optional<QRectF> visible = std::nullopt,
                                         std::optional<QRectF> constraint = std::nullopt) const;

private:
    BaseClipboardProvider& m_provider;
};
