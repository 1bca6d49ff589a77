/*
 * Works out the rows of a file listing and the measures of its thumbnails from plain values,
 * keeping no state between calls. listing_for_dir pairs a file with its edited sibling by looking
 * up the name that edited_name_for builds, then hangs that entry under the base file's row instead
 * of giving it a top-level row. The sizing functions hold widths and badges within fixed limits.
 */
#include "core/engines/resources/file_listing.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace file_listing {

namespace {

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

int clamp_thumb(double width)
{
    // clamp cannot order a NaN, so non-finite widths are sorted out before it.
    if (!std::isfinite(width))
        return THUMB_DEFAULT;
    const double cut = std::trunc(width);
    // Clamped while still a double, because converting a value beyond int's range is undefined.
    return int(std::clamp(cut, double(THUMB_MIN), double(THUMB_MAX)));
}

QString normalize_view_mode(const QString& stored)
{
    if (stored == QLatin1String(VIEW_TILE))
        return QLatin1String(VIEW_TILE);
    return QLatin1String(VIEW_LIST);
}

// Width 60 gives 12 instead of 10, width 100 gives 16, and width 180 gives 24 instead of 30.
int badge_px_for(int thumb_width) { return std::clamp(thumb_width / 6, 12, 24); }

TileMetrics tile_metrics(int thumb_width, const QString& view_mode)
{
    const bool tile = view_mode == QLatin1String(VIEW_TILE);
    int w = thumb_width;
    if (tile)
        w = int(std::trunc(w * 1.35));
    w = std::clamp(w, THUMB_MIN, THUMB_MAX);
    const int h = int(std::trunc(w * THUMB_ASPECT));
    // The badge follows the width passed in, not the widened one: for 100 in tile view the width
    // grows to 135 before its limits apply, while the badge stays at 16.
    return {w, h, badge_px_for(thumb_width), tile ? 8 : 20};
}

QString edited_name_for(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "a.pdf" becomes "a_edited.pdf"; a name whose only dot is in front, such as ".notes", takes
    // the suffix at its end.
    if (dot <= 0)
        return name + QLatin1String("_edited");
    return name.left(dot) + QLatin1String("_edited") + name.mid(dot);
}

QList<ListingRow> listing_for_dir(const QList<ListingEntry>& entries, const QString& folder, RowPaths paths)
{
    // The derivatives that nest: regular files whose regular base file is here.
    // Most folders hold none, and then no name is looked up.
    const bool any_edited = std::any_of(entries.cbegin(), entries.cend(), [](const ListingEntry& e) {
        return e.name.contains(QLatin1String("_edited"));
    });
    QHash<QString, qsizetype> by_name;
    if (any_edited) {
        by_name.reserve(entries.size());
        for (qsizetype i = 0; i < entries.size(); ++i)
            by_name.insert(entries.at(i).name, i);
    }
    QSet<qsizetype> nested;
    QHash<qsizetype, qsizetype> derivative_of;
    for (qsizetype i = 0; any_edited && i < entries.size(); ++i) {
        const ListingEntry& e = entries.at(i);
        if (e.is_dir || !e.is_file)
            continue;
        const QString derived = edited_name_for(e.name);
        if (derived == e.name)
            continue;
        const auto it = by_name.constFind(derived);
        if (it == by_name.constEnd() || entries.at(*it).is_dir || !entries.at(*it).is_file)
            continue;
        // One record keeps the derivative off the top level, the other leads from the base file to
        // it.
        nested.insert(*it);
        derivative_of.insert(i, *it);
    }
    QList<ListingRow> rows;
    rows.reserve(entries.size() - nested.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (nested.contains(i))
            continue;
        const ListingEntry& e = entries.at(i);
        ListingRow row;
        row.name = e.name;
        if (paths == RowPaths::Joined)
            row.full_path = joined(folder, e.name);
        row.is_dir = e.is_dir;
        // Nested entries get no top-level row, so row and entry positions can differ; this index
        // points into the list passed in.
        row.entry = i;
        const auto d = derivative_of.constFind(i);
        if (d != derivative_of.constEnd()) {
            auto child = std::make_shared<ListingRow>();
            child->name = entries.at(*d).name;
            if (paths == RowPaths::Joined)
                child->full_path = joined(folder, child->name);
            child->entry = *d;
            row.nested_edited = std::move(child);
        }
        row.has_indicator = e.is_dir || e.is_pdf || row.nested_edited;
        rows.append(std::move(row));
    }
    return rows;
}

} // namespace file_listing
