#pragma once

#include <QList>
#include <QString>

#include <memory>

// The pure decisions behind the case files tree: thumbnail bounds, view
// modes, badge and tile sizes, and which entries of a folder nest under a
// sibling as its edited derivative.
namespace file_listing {

inline constexpr int THUMB_MIN = 48;
inline constexpr int THUMB_MAX = 240;
inline constexpr int THUMB_DEFAULT = 84;
inline constexpr double THUMB_ASPECT = 19.0 / 14.0;
inline constexpr const char* VIEW_LIST = "list";
inline constexpr const char* VIEW_TILE = "tile";

struct TileMetrics
{
    int width = 0;
    int height = 0;
    int badge_px = 0;
    int indent = 0;
    bool operator==(const TileMetrics&) const = default;
};

struct ListingEntry
{
    QString name;
    bool is_dir = false;
    bool is_pdf = false;
    bool is_file = false; // a regular file
};

struct ListingRow
{
    QString name;
    QString full_path;
    bool is_dir = false;
    bool has_indicator = false;
    qsizetype entry = -1; // its place in the entries listed
    std::shared_ptr<const ListingRow> nested_edited;
};

int clamp_thumb(double width);
QString normalize_view_mode(const QString& stored);
int badge_px_for(int thumb_width);
TileMetrics tile_metrics(int thumb_width, const QString& view_mode);
// The derivative name of a file: photo.jpg gives photo_edited.jpg.
QString edited_name_for(const QString& name);
// Rows in the entries' order. A derivative nests under its base only when
// both are regular files; every other entry is a row of its own (a lone
// derivative and a folder named "*_edited" included).
// Rows without `full_path` when the caller keeps the paths itself (by `entry`).
enum class RowPaths { Joined, Omitted };
QList<ListingRow> listing_for_dir(const QList<ListingEntry>& entries, const QString& folder,
                                  RowPaths paths = RowPaths::Joined);

} // namespace file_listing
