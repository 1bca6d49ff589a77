#include "core/ribbon/ribbon_tabs.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/selectable_line_base_item.h"
#include "core/image_tools/selectable_arc_item.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_line_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/text_box_item.h"

#include <QSet>

namespace ribbon_tabs {

namespace {

bool has_trait(const QObject* item, const char* name) { return item && item->property(name).toBool(); }

// Callouts derive from the rectangle but stay on the canvas page; until
// their class exists they are told by element name.
bool is_callout(const QObject* item)
{
    if (!item)
        return false;
    if (item->inherits("CalloutItem"))
        return true;
    const auto* object = qobject_cast<const CanvasObjectItem*>(item);
    return object && object->element_name().compare(QLatin1String("Callout"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool is_text_item(const QObject* item) { return qobject_cast<const TextBoxItem*>(item) != nullptr; }

bool is_shape_line_item(const QObject* item)
{
    if (!item || qobject_cast<const SelectableHighlightItem*>(item) || is_callout(item))
        return false;
    return qobject_cast<const SelectablePathItem*>(item) || qobject_cast<const SelectableLineBaseItem*>(item) ||
        qobject_cast<const SelectableLineItem*>(item) || qobject_cast<const SelectableArcItem*>(item);
}

bool is_flag(const QObject* item) { return has_trait(item, "is_flag"); }
bool is_map(const QObject* item) { return has_trait(item, "is_map"); }
bool is_transcript(const QObject* item)
{
    return item && (item->inherits("TranscriptControllerItem") || has_trait(item, "is_transcript"));
}
bool is_flag_timeline(const QObject* item) { return item && item->inherits("FlagTimelineItem"); }

QString key_for(const CanvasObjectItem* item)
{
    if (!item)
        return CANVAS;
    if (is_flag(item))
        return FLAG;
    if (is_transcript(item))
        return TRANSCRIPT;
    if (is_text_item(item))
        return TEXT;
    if (item->is_video())
        return VIDEO;
    if (is_shape_line_item(item))
        return SHAPE_LINE;
    if (item->is_image())
        return IMAGE;
    return CANVAS;
}

QString tab_for(const QList<CanvasObjectItem*>& items)
{
    if (items.isEmpty())
        return CANVAS;
    const QString first = key_for(items.first());
    for (qsizetype i = 1; i < items.size(); ++i)
        if (key_for(items.at(i)) != first)
            return CANVAS;
    return first;
}

} // namespace ribbon_tabs
