#include "core/ribbon/ribbon_tabs.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/selectable_line_base_item.h"
#include "core/image_tools/selectable_arc_item.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_line_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/text_box_item.h"

#include <QHash>

namespace ribbon_tabs {

namespace {

// Most items carry no dynamic property at all: skip the name lookup then,
// since a selection of hundreds asks every item.
bool has_trait(const QObject* item, const char* name)
{
    return item && !item->dynamicPropertyNames().isEmpty() && item->property(name).toBool();
}

// What the class of an item says, worked out once per class: a selection of
// hundreds asks every item, and each class test walks the class chain.
struct ClassTraits
{
    bool text = false;
    bool shape_line = false; // before the callout's element-name test
    bool rect_based = false;
    bool transcript = false;
    bool flag_timeline = false;
};

bool class_named(const QMetaObject* meta, const char* name)
{
    for (; meta; meta = meta->superClass())
        if (qstrcmp(meta->className(), name) == 0)
            return true;
    return false;
}

const ClassTraits& traits_of(const QObject* item)
{
    // Allocated once and never destroyed, like the other process-wide tables.
    static auto* const known = new QHash<const QMetaObject*, ClassTraits>;
    const QMetaObject* meta = item->metaObject();
    auto found = known->constFind(meta);
    if (found != known->cend())
        return *found;
    ClassTraits traits;
    traits.text = meta->inherits(&TextBoxItem::staticMetaObject);
    const bool excluded = meta->inherits(&SelectableHighlightItem::staticMetaObject) ||
        class_named(meta, "CalloutItem");
    traits.shape_line = !excluded &&
        (meta->inherits(&SelectablePathItem::staticMetaObject) ||
         meta->inherits(&SelectableLineBaseItem::staticMetaObject) ||
         meta->inherits(&SelectableLineItem::staticMetaObject) || meta->inherits(&SelectableArcItem::staticMetaObject));
    traits.rect_based = meta->inherits(&SelectablePathItem::staticMetaObject);
    traits.transcript = class_named(meta, "TranscriptControllerItem");
    traits.flag_timeline = class_named(meta, "FlagTimelineItem");
    return *known->insert(meta, traits);
}

} // namespace

bool is_text_item(const QObject* item) { return item && traits_of(item).text; }

bool is_shape_line_item(const QObject* item)
{
    if (!item || !traits_of(item).shape_line)
        return false;
    // A callout that is still a plain rectangle class is told by its name.
    const auto* object = qobject_cast<const CanvasObjectItem*>(item);
    return !(traits_of(item).rect_based && object &&
             object->element_name().compare(QLatin1String("Callout"), Qt::CaseInsensitive) == 0);
}

bool is_flag(const QObject* item) { return has_trait(item, "is_flag"); }
bool is_map(const QObject* item) { return has_trait(item, "is_map"); }
bool is_transcript(const QObject* item)
{
    return item && (traits_of(item).transcript || has_trait(item, "is_transcript"));
}
bool is_flag_timeline(const QObject* item) { return item && traits_of(item).flag_timeline; }

namespace {

enum class Kind { Canvas, Flag, Transcript, Text, Video, Pdf, ShapeLine, Image };

// One class lookup and one look at the dynamic properties per item: a
// selection change asks this of every selected item.
Kind kind_of(const CanvasObjectItem* item)
{
    if (!item)
        return Kind::Canvas;
    const ClassTraits& traits = traits_of(item);
    const bool dynamic = !item->dynamicPropertyNames().isEmpty();
    if (dynamic && item->property("is_flag").toBool())
        return Kind::Flag;
    if (traits.transcript || (dynamic && item->property("is_transcript").toBool()))
        return Kind::Transcript;
    if (traits.text)
        return Kind::Text;
    if (item->is_video())
        return Kind::Video;
    // A page gets its own ribbon page through focus only; selected, it is
    // canvas content.
    if (item->is_pdf_page())
        return Kind::Canvas;
    if (traits.shape_line && !(traits.rect_based && item->element_name_is(QLatin1String("Callout"))))
        return Kind::ShapeLine;
    if (item->is_image())
        return Kind::Image;
    return Kind::Canvas;
}

const QString& key_of(Kind kind)
{
    switch (kind) {
    case Kind::Flag:
        return FLAG;
    case Kind::Transcript:
        return TRANSCRIPT;
    case Kind::Text:
        return TEXT;
    case Kind::Video:
        return VIDEO;
    case Kind::Pdf:
        return PDF;
    case Kind::ShapeLine:
        return SHAPE_LINE;
    case Kind::Image:
        return IMAGE;
    case Kind::Canvas:
        break;
    }
    return CANVAS;
}

} // namespace

QString key_for(const CanvasObjectItem* item) { return key_of(kind_of(item)); }

QString tab_for(const QList<CanvasObjectItem*>& items)
{
    if (items.isEmpty())
        return CANVAS;
    const Kind first = kind_of(items.first());
    for (qsizetype i = 1; i < items.size(); ++i)
        if (kind_of(items.at(i)) != first)
            return CANVAS;
    return key_of(first);
}

} // namespace ribbon_tabs
