/*
 * Answers which colour channels apply by taking the item's facts and the tool mode separately and
 * joining the two answers channel by channel, so neither part can take away what the other grants.
 */
#include "core/engines/ui/color_support.h"

namespace color_support {

Support for_item(const ItemFacts& item)
{
    if (item.entity_type == QLatin1String("UNKNOWN"))
        return {};
    if (item.is_flag)
        return {true, true};
    Support support;
    support.line = item.entity_type == QLatin1String("MEDIA") || item.entity_type == QLatin1String("ANNOTATION") ||
        item.entity_type == QLatin1String("SHAPE");
    const bool line_class = item.class_name.contains(QLatin1String("Line"));
    // "Line" in the class name costs a shape its fill, but an annotation or a class name with
    // "Arrow" has it regardless.
    support.fill = item.is_annotation || (item.is_shape && !line_class) ||
        item.class_name.contains(QLatin1String("Arrow"));
    return support;
}

Support for_mode(const QString& mode, const QString& subtype)
{
    if (mode == QLatin1String("highlight") || mode == QLatin1String("text"))
        return {true, true};
    if (mode == QLatin1String("paintbrush"))
        return {true, false};
    // The subtype decides the fill, not the mode: mode "line" with any subtype other than "line"
    // takes both channels.
    if (mode == QLatin1String("line") || mode == QLatin1String("shape"))
        return {subtype != QLatin1String("line"), true};
    return {};
}

Support get_color_support(const ItemFacts& item, const QString& mode, const QString& subtype)
{
    const Support a = for_item(item);
    const Support b = for_mode(mode, subtype);
    return {a.fill || b.fill, a.line || b.line};
}

} // namespace color_support
