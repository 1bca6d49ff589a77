/*
 * Helpers for drawing and storing a stamp's label. The drawing half turns stored text, a point
 * size and a pair of colours into what is painted. The storing half puts the label on the item's
 * container and, when asked, sends it on to the item's record. No state is kept between calls.
 */
#include "core/stamps/stamp_paint.h"

#include "core/canvas/canvas_object_item.h"
#include "core/engines/color/color_math.h"
#include "core/managers/matrix_slide_objects.h"

#include <algorithm>
#include <cmath>

namespace stamp_paint {

QFont scene_font(const QString& family, int points)
{
    QFont font(family);
    // A point is 1/72 inch, so 12 points give 12 * 96 / 72 = 16 pixels. Qt wants a pixel size
    // above zero, hence the floor of 1.
    font.setPixelSize(std::max(1, int(std::lround(points * 96.0 / 72.0))));
    return font;
}

QString drawn_text(const QString& text)
{
    QString out = text.left(MAX_DRAWN_CHARS);
    // Replaced one for one, so the length stays: a CR LF pair becomes two spaces.
    for (QChar& c : out)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return out;
}

bool paints(const QBrush& brush) { return brush.style() != Qt::NoBrush && brush.color().alpha() > 0; }

QColor readable_text_color(const QColor& wanted, const QColor& background)
{
    // An invalid or fully transparent background gives nothing to compare with.
    if (!background.isValid() || background.alpha() == 0)
        return wanted;
    if (qh::color::get_contrast_ratio(wanted, background) >= MIN_CONTRAST)
        return wanted;
    return qh::color::get_contrast_color(background);
}

bool store_entries(CanvasObjectItem& item, MetadataSection section, const QVariantMap& entries)
{
    MatrixSlideObjects* objects = MatrixSlideObjects::of(&item);
    if (!objects || item.is_loading_registry() || !item.is_attached() || item.object_id().isEmpty())
        return false;
    ObjectEdit edit;
    edit.object_id = item.object_id();
    edit.section_entries[section] = entries;
    return objects->request_places({edit});
}

void keep_label(CanvasObjectItem& item, const QString& property, const QString& identity_key, const QString& label,
                LabelWrite write)
{
    // Container and repaint come before the storage checks, so they happen even when nothing is
    // stored.
    if (CanvasObjectContainer* c = item.container())
        c->properties.insert(property, label);
    item.update();
    if (write != LabelWrite::Stored || !item.registry())
        return;
    // A label its record holds already (an item built from its row) is no write.
    const std::optional<QVariantMap> stored = item.registry()->get_metadata(item.object_id());
    if (stored && metadata_sections::read(*stored, MetadataSection::Identity).value(identity_key) == label)
        return;
    store_entries(item, MetadataSection::Identity, {{identity_key, label}});
}

} // namespace stamp_paint
