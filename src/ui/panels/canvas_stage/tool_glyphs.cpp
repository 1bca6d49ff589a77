/*
 * Maps toolbar buttons and their dropdown entries to icon names. Buttons are looked up in a fixed
 * table, while entries use a short table of exceptions and otherwise get a name composed from tool
 * and subtype. Neither function checks that an icon of that name exists.
 */
#include "ui/panels/canvas_stage/tool_glyphs.h"

#include <QHash>

namespace tool_glyphs {

// Keys are case-sensitive and need not match the icon name: "Select" gives the Pointer glyph. A
// key missing from the table, such as "Highlight", yields an empty string, so callers must be
// ready for that.
QString button_glyph(const QString& key)
{
    static const QHash<QString, QString> glyphs{
        {QStringLiteral("Load"), QStringLiteral("svg_icon_Load")},
        {QStringLiteral("SpecialCopy"), QStringLiteral("svg_icon_SpecialCopy")},
        {QStringLiteral("Position1"), QStringLiteral("svg_icon_Position1")},
        {QStringLiteral("Position2"), QStringLiteral("svg_icon_Position2")},
        {QStringLiteral("FullView1"), QStringLiteral("svg_icon_FullView1")},
        {QStringLiteral("FullView2"), QStringLiteral("svg_icon_FullView2")},
        {QStringLiteral("ViewStyle"), QStringLiteral("svg_icon_ViewStyle")},
        {QStringLiteral("Callout"), QStringLiteral("svg_icon_Callout")},
        {QStringLiteral("Redact"), QStringLiteral("svg_icon_Redact")},
        {QStringLiteral("Timeline"), QStringLiteral("svg_icon_Timeline")},
        {QStringLiteral("Map"), QStringLiteral("svg_icon_Map")},
        {QStringLiteral("Move"), QStringLiteral("svg_icon_Move")},
        {QStringLiteral("Select"), QStringLiteral("svg_icon_Pointer")},
        {QStringLiteral("Paintbrush"), QStringLiteral("svg_icon_Paintbrush")},
        {QStringLiteral("Pen"), QStringLiteral("svg_icon_Pen")},
        {QStringLiteral("Line"), QStringLiteral("svg_icon_Line")},
        {QStringLiteral("Shape"), QStringLiteral("svg_icon_Shape")},
        {QStringLiteral("Text"), QStringLiteral("svg_icon_Text")},
        {QStringLiteral("Erase"), QStringLiteral("svg_icon_Erase")},
    };
    return glyphs.value(key);
}

QString entry_glyph(const QString& tool, const QString& subtype)
{
    // An entry that arms a tool as its button does shares the button's glyph.
    static const QHash<QString, QString> shared{
        {QStringLiteral("select/default"), QStringLiteral("svg_icon_Pointer")},
        {QStringLiteral("hand/default"), QStringLiteral("svg_icon_Move")},
        {QStringLiteral("flagtimeline/default"), QStringLiteral("svg_icon_Timeline")},
        {QStringLiteral("map/default"), QStringLiteral("svg_icon_Map")},
        {QStringLiteral("text/default"), QStringLiteral("svg_icon_Text")},
        {QStringLiteral("line/line"), QStringLiteral("svg_icon_Line")},
    };
    // The slash joins both parts into one lookup key, so "line" with "line" finds the button's own
    // svg_icon_Line.
    const QString key = tool + QLatin1Char('/') + subtype;
    const auto found = shared.constFind(key);
    if (found != shared.constEnd())
        return found.value();
    // Anything not shared gets a composed name with its case kept: "line" and "arrow" give
    // svg_icon_line_arrow. Passing both values in one arg call keeps a percent marker inside the
    // tool name from being substituted again.
    return QStringLiteral("svg_icon_%1_%2").arg(tool, subtype);
}

} // namespace tool_glyphs
