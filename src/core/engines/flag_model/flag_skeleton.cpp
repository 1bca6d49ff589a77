/*
 * Builds, edits, stores and lists the content of one flag as plain data. to_dict() and from_dict()
 * mirror each other key by key, so a field added to one belongs in the other. render_lines() turns
 * the content into the ordered rows to draw, each tagged with the part id that leads back to its
 * source. Body rows are addressed by their index in bodies throughout, in removal, in overrides
 * and in rendering.
 */
#include "core/engines/flag_model/flag_skeleton.h"

#include <QVariant>
#include <QVariantList>

#include <cmath>

namespace {

// An empty optional becomes an invalid QVariant, which text_or_none() and real_or_none() read back
// as none.
QVariant or_null(const std::optional<QString>& value) { return value ? QVariant(*value) : QVariant(); }
QVariant or_null(const std::optional<double>& value) { return value ? QVariant(*value) : QVariant(); }

// A stored text, or none for null, a missing key or a value of another kind.
std::optional<QString> text_or_none(const QVariantMap& record, const QString& key)
{
    const QVariant v = record.value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<double> real_or_none(const QVariantMap& record, const QString& key)
{
    const QVariant v = record.value(key);
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    bool ok = false;
    // More lenient than text_or_none(): anything that converts is taken, so the text "12.5" reads
    // as 12.5. Infinities and NaN read as none.
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QVariantMap row_to_map(const FlagBodyRow& row)
{
    QVariantMap map{
        {QStringLiteral("text"), row.text},
        {QStringLiteral("bg"), or_null(row.bg)},
        {QStringLiteral("hidden"), row.hidden},
    };
    // Written whenever the row has an override set, even an empty one, because equality tells an
    // empty set from no set and a reloaded row should compare equal.
    if (row.fmt)
        map.insert(QStringLiteral("fmt"), row.fmt->to_map());
    return map;
}

FlagBodyRow row_from_map(const QVariantMap& map)
{
    FlagBodyRow row;
    row.text = map.value(QStringLiteral("text")).toString();
    row.bg = text_or_none(map, QStringLiteral("bg"));
    row.hidden = map.value(QStringLiteral("hidden")).toBool();
    // Tests for the key and not for content, so an empty map gives the row an empty set again, as
    // row_to_map() wrote it.
    if (map.contains(QStringLiteral("fmt")))
        row.fmt = FlagFormatOverrides::from_map(map.value(QStringLiteral("fmt")).toMap());
    return row;
}

} // namespace

// Meant for new flags only. from_dict() starts from a plain FlagSkeleton instead, so a stored flag
// without rows or header colour does not gain them on loading.
FlagSkeleton FlagSkeleton::default_skeleton()
{
    FlagSkeleton s;
    s.header_bg = FLAG_DEFAULT_HEADER_BG;
    s.add_body();
    return s;
}

void FlagSkeleton::add_body(const QString& text)
{
    // Filled by position in the order text, bg, hidden, fmt, so a change to the field order of
    // FlagBodyRow must be followed here.
    bodies.append(FlagBodyRow{text, std::nullopt, false, std::nullopt});
}

bool FlagSkeleton::remove_body(int index)
{
    if (index < 0 || index >= bodies.size())
        return false;
    bodies.removeAt(index);
    return true;
}

// The pointer leads into this skeleton, for a row into the storage of bodies. Use it before rows
// are added or removed and before the skeleton is copied: a copied QList shares its storage, so a
// later write through the pointer would show in both.
FlagFormatOverrides* FlagSkeleton::part_fmt(const FlagPartId& part)
{
    if (part.kind == FlagPartKind::Header)
        return &header_fmt;
    if (part.kind != FlagPartKind::Body || part.row < 0 || part.row >= bodies.size())
        return nullptr;
    FlagBodyRow& row = bodies[part.row];
    // The set is created on first access, so merely asking for it changes what is stored and can
    // make the skeleton differ from an earlier copy.
    if (!row.fmt)
        row.fmt = FlagFormatOverrides{};
    return &*row.fmt;
}

QList<FlagRenderLine> FlagSkeleton::render_lines(FlagRenderMode mode) const
{
    const bool edit = mode == FlagRenderMode::Edit;
    QList<FlagRenderLine> lines;
    if (!header_text.isEmpty())
        lines.append({FlagLineRole::Header, FlagPartId::header(), header_text, false});
    else if (edit)
        lines.append({FlagLineRole::Header, FlagPartId::header(), FLAG_PLACEHOLDER_HEADER, true});
    for (int i = 0; i < bodies.size(); ++i) {
        // The part id takes i, the index in bodies, and not the number of lines so far: with row 0
        // hidden, the next row is still "body:1".
        const FlagBodyRow& row = bodies[i];
        if (row.hidden)
            continue;
        if (!row.text.isEmpty())
            lines.append({FlagLineRole::Body, FlagPartId::body(i), row.text, false});
        else if (edit)
            lines.append({FlagLineRole::Body, FlagPartId::body(i), FLAG_PLACEHOLDER_BODY, true});
    }
    // The footer has no placeholder, so an empty one gives no line in edit mode either.
    if (!footer_text.isEmpty())
        lines.append({FlagLineRole::Footer, FlagPartId::footer(), footer_text, false});
    if (show_date)
        lines.append({FlagLineRole::Date, FlagPartId::date(), FLAG_DATE_ROW_TEXT, false});
    return lines;
}

QVariantMap FlagSkeleton::to_dict() const
{
    QVariantList rows;
    rows.reserve(bodies.size());
    for (const FlagBodyRow& row : bodies)
        rows.append(row_to_map(row));
    return {
        {QStringLiteral("flag_type"), flag_type},
        {QStringLiteral("style"), to_string(style)},
        {QStringLiteral("custom_w"), or_null(custom_w)},
        {QStringLiteral("custom_h"), or_null(custom_h)},
        {QStringLiteral("free_dx"), or_null(free_dx)},
        {QStringLiteral("free_dy"), or_null(free_dy)},
        {QStringLiteral("header_fmt"), header_fmt.to_map()},
        {QStringLiteral("header_text"), header_text},
        {QStringLiteral("header_bg"), or_null(header_bg)},
        {QStringLiteral("body_bg"), or_null(body_bg)},
        {QStringLiteral("line_color"), or_null(line_color)},
        {QStringLiteral("bodies"), rows},
        {QStringLiteral("footer_text"), footer_text},
        {QStringLiteral("show_date"), show_date},
        {QStringLiteral("group_id"), or_null(group_id)},
    };
}

FlagSkeleton FlagSkeleton::from_dict(const QVariantMap& record)
{
    FlagSkeleton s;
    // Only a real text replaces the default, so a null or missing type stays "Flag".
    if (const auto type = text_or_none(record, QStringLiteral("flag_type")))
        s.flag_type = *type;
    s.group_id = text_or_none(record, QStringLiteral("group_id"));
    s.style = flag_style_from_string(record.value(QStringLiteral("style")).toString());
    s.custom_w = real_or_none(record, QStringLiteral("custom_w"));
    s.custom_h = real_or_none(record, QStringLiteral("custom_h"));
    s.free_dx = real_or_none(record, QStringLiteral("free_dx"));
    s.free_dy = real_or_none(record, QStringLiteral("free_dy"));
    s.header_fmt = FlagFormatOverrides::from_map(record.value(QStringLiteral("header_fmt")).toMap());
    s.header_text = record.value(QStringLiteral("header_text")).toString();
    s.header_bg = text_or_none(record, QStringLiteral("header_bg"));
    s.body_bg = text_or_none(record, QStringLiteral("body_bg"));
    s.line_color = text_or_none(record, QStringLiteral("line_color"));
    const QVariantList rows = record.value(QStringLiteral("bodies")).toList();
    // An entry that is no map converts to an empty one and becomes an empty visible row, so the
    // rows after it keep their index.
    for (const QVariant& row : rows)
        s.bodies.append(row_from_map(row.toMap()));
    s.footer_text = record.value(QStringLiteral("footer_text")).toString();
    // show_date defaults to true, but toBool() on a missing key would give false, hence the test
    // for the key.
    if (record.contains(QStringLiteral("show_date")))
        s.show_date = record.value(QStringLiteral("show_date")).toBool();
    return s;
}
