/*
 * Converts flag enums, part ids and text-format overrides to and from the texts and maps they are
 * stored as. Styles, sides and render modes fall back to a default on unknown text, while part ids
 * and alignments give nullopt, so a caller can tell bad text from a real value. Overrides keep
 * "unset" apart from "set": an unset choice is a missing key in the map and the role's own value
 * in over().
 */
#include "core/engines/flag_model/flag_part.h"

#include <QVariant>

#include <array>
#include <cmath>
#include <utility>

namespace {

// Both style conversions walk this table. A style without a row here would be written as "card"
// and so read back as a card.
constexpr std::array<std::pair<FlagStyle, const char*>, 9> STYLE_NAMES = {{
    {FlagStyle::Card, "card"},
    {FlagStyle::Marker, "marker"},
    {FlagStyle::Text, "text"},
    {FlagStyle::Banner, "banner"},
    {FlagStyle::Shape, "shape"},
    {FlagStyle::Bar, "bar"},
    {FlagStyle::Band, "band"},
    {FlagStyle::Lane, "lane"},
    {FlagStyle::Brace, "brace"},
}};

// Shared by parse() and to_string(), so the written and the accepted form stay in step.
const QString BODY_PREFIX = QStringLiteral("body:");

} // namespace

QString to_string(FlagRenderMode mode)
{
    return mode == FlagRenderMode::Edit ? QStringLiteral("edit") : QStringLiteral("view");
}

FlagRenderMode flag_render_mode_from_string(QStringView text)
{
    return text == QLatin1String("edit") ? FlagRenderMode::Edit : FlagRenderMode::View;
}

QString to_string(FlagStyle style)
{
    for (const auto& [s, name] : STYLE_NAMES)
        if (s == style)
            return QLatin1String(name);
    return QStringLiteral("card");
}

FlagStyle flag_style_from_string(QStringView text)
{
    for (const auto& [s, name] : STYLE_NAMES)
        if (text == QLatin1String(name))
            return s;
    return FlagStyle::Card;
}

// An explicit list: a new style counts as unranged until it is added here.
bool is_ranged_style(FlagStyle style)
{
    return style == FlagStyle::Bar || style == FlagStyle::Band || style == FlagStyle::Lane || style == FlagStyle::Brace;
}

QString to_string(FlagSide side) { return side == FlagSide::Below ? QStringLiteral("below") : QStringLiteral("above"); }

FlagSide flag_side_from_string(QStringView text)
{
    return text == QLatin1String("below") ? FlagSide::Below : FlagSide::Above;
}

std::optional<FlagPartId> FlagPartId::parse(QStringView text)
{
    if (text == QLatin1String("header"))
        return header();
    if (text == QLatin1String("footer"))
        return footer();
    if (text == QLatin1String("date"))
        return date();
    if (!text.startsWith(BODY_PREFIX))
        return std::nullopt;
    bool ok = false;
    // "body:3" gives row 3. toInt() also accepts a sign, so "body:-1" parses to row -1; the row is
    // not checked against a skeleton here, and FlagSkeleton::part_fmt() does its own range check.
    const int row = text.mid(BODY_PREFIX.size()).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return body(row);
}

QString FlagPartId::to_string() const
{
    switch (kind) {
    case FlagPartKind::Header:
        return QStringLiteral("header");
    case FlagPartKind::Body:
        return BODY_PREFIX + QString::number(row);
    case FlagPartKind::Footer:
        return QStringLiteral("footer");
    case FlagPartKind::Date:
        return QStringLiteral("date");
    }
    // Reached only by a kind outside the enumerators.
    return QStringLiteral("header");
}

Qt::Alignment qt_alignment(FlagTextAlign align)
{
    switch (align) {
    case FlagTextAlign::Center:
        return Qt::AlignHCenter;
    case FlagTextAlign::Right:
        return Qt::AlignRight;
    case FlagTextAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

QString to_string(FlagTextAlign align)
{
    switch (align) {
    case FlagTextAlign::Left:
        return QStringLiteral("left");
    case FlagTextAlign::Center:
        return QStringLiteral("center");
    case FlagTextAlign::Right:
        return QStringLiteral("right");
    }
    return QStringLiteral("left");
}

std::optional<FlagTextAlign> flag_text_align_from_string(QStringView text)
{
    if (text == QLatin1String("left"))
        return FlagTextAlign::Left;
    if (text == QLatin1String("center"))
        return FlagTextAlign::Center;
    if (text == QLatin1String("right"))
        return FlagTextAlign::Right;
    return std::nullopt;
}

// Works on a copy of the role's format and replaces just the fields that are set. A set value wins
// even if it equals the field's default: bold set to false turns off a bold role, and size 0
// replaces a role's 12.
FlagTextFormat FlagFormatOverrides::over(FlagTextFormat role_default) const
{
    FlagTextFormat f = role_default;
    if (bold)
        f.bold = *bold;
    if (italic)
        f.italic = *italic;
    if (size)
        f.size = *size;
    if (align)
        f.align = *align;
    return f;
}

QVariantMap FlagFormatOverrides::to_map() const
{
    QVariantMap map;
    if (bold)
        map.insert(QStringLiteral("bold"), *bold);
    if (italic)
        map.insert(QStringLiteral("italic"), *italic);
    if (size)
        map.insert(QStringLiteral("size"), *size);
    if (align)
        map.insert(QStringLiteral("align"), to_string(*align));
    return map;
}

FlagFormatOverrides FlagFormatOverrides::from_map(const QVariantMap& map)
{
    FlagFormatOverrides o;
    // Only a real bool counts. A missing key gives an invalid QVariant, so it leaves the choice
    // unset, and so does a text such as "true".
    const auto flag = [&map](const char* key) -> std::optional<bool> {
        const QVariant v = map.value(QLatin1String(key));
        if (v.typeId() == QMetaType::Bool)
            return v.toBool();
        return std::nullopt;
    };
    o.bold = flag("bold");
    o.italic = flag("italic");
    bool ok = false;
    // A missing key or a text that is no number clears ok and leaves the size unset. The range is
    // tested before the cast, since converting a double that does not fit an int is undefined; the
    // cast drops the fraction, so 10.7 is kept as 10.
    const double size = map.value(QStringLiteral("size")).toDouble(&ok);
    // A point size beyond any font is no choice the user made.
    if (ok && std::isfinite(size) && size >= 0 && size <= 1000)
        o.size = int(size);
    // A missing key reads as an empty text, which matches no alignment and leaves the choice
    // unset.
    o.align = flag_text_align_from_string(map.value(QStringLiteral("align")).toString());
    return o;
}
