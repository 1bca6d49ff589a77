/*
 * Checks the file browser's display rules: limits for thumbnail size and view mode, tile
 * measurements, and folding an edited copy into the row of its original. The listing test feeds
 * directory entries through listing_for_dir and compares each resulting row.
 */
#include "core/engines/resources/file_listing.h"

#include <gtest/gtest.h>

using namespace file_listing;

namespace {

QString q(const char* text) { return QString::fromUtf8(text); }

// The last two values flag a PDF and a regular file. The PDF flag comes from the name, as the
// listing relies on the flag for its arrow.
ListingEntry file(const char* name) { return {q(name), false, q(name).endsWith(q(".pdf")), true}; }
ListingEntry folder(const char* name) { return {q(name), true, false, false}; }

} // namespace

TEST(FileListing, ThumbnailBoundsAndViewModes)
{
    EXPECT_EQ(clamp_thumb(10), 48);
    EXPECT_EQ(clamp_thumb(500), 240);
    // Fractions are cut off, not rounded. NaN, checked next, fails every comparison and so needs
    // its own path to the default.
    EXPECT_EQ(clamp_thumb(100.9), 100);
    EXPECT_EQ(clamp_thumb(std::numeric_limits<double>::quiet_NaN()), THUMB_DEFAULT);
    EXPECT_EQ(normalize_view_mode(q("grid")), q("list"));
    EXPECT_EQ(normalize_view_mode({}), q("list"));
    EXPECT_EQ(normalize_view_mode(q("tile")), q("tile"));
}

TEST(FileListing, TileMetricsTable)
{
    struct Case
    {
        int thumb;
        TileMetrics list;
        TileMetrics tile;
    };
    // Tile mode enlarges the thumbnail, 48 to 64 for example, but stops at 240. That is why 192
    // and 240 give the same first two values there.
    const Case cases[] = {
        {48, {48, 65, 12, 20}, {64, 86, 12, 8}},      {64, {64, 86, 12, 20}, {86, 116, 12, 8}},
        {84, {84, 114, 14, 20}, {113, 153, 14, 8}},   {128, {128, 173, 21, 20}, {172, 233, 21, 8}},
        {192, {192, 260, 24, 20}, {240, 325, 24, 8}}, {240, {240, 325, 24, 20}, {240, 325, 24, 8}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tile_metrics(c.thumb, q("list")), c.list) << c.thumb;
        EXPECT_EQ(tile_metrics(c.thumb, q("tile")), c.tile) << c.thumb;
    }
}

TEST(FileListing, DerivativesNestOnlyUnderAnExistingBase)
{
    // An empty nested name means that no derivative is expected under the row.
    struct Row
    {
        const char* name;
        bool arrow;
        const char* nested;
    };
    struct Case
    {
        const char* what;
        QList<ListingEntry> entries;
        QList<Row> rows;
    };
    // "_edited" goes before the last extension, and the rest of the name must match exactly. A
    // nested copy loses its own row, so a pair gives one row. The arrow appears for folders, PDFs
    // and rows with a nested copy, which is why a lone edited PDF has one.
    const QList<Case> cases{
        {"base and derivative",
         {file("photo.jpg"), file("photo_edited.jpg")},
         {{"photo.jpg", true, "photo_edited.jpg"}}},
        {"a lone derivative stays listed", {file("scan_edited.pdf")}, {{"scan_edited.pdf", true, ""}}},
        {"letter case must agree",
         {file("photo.JPG"), file("photo_edited.jpg")},
         {{"photo.JPG", false, ""}, {"photo_edited.jpg", false, ""}}},
        {"last extension only",
         {file("archive.tar.gz"), file("archive.tar_edited.gz")},
         {{"archive.tar.gz", true, "archive.tar_edited.gz"}}},
        {"folders never nest or vanish",
         {folder("Scans"), folder("Scans_edited")},
         {{"Scans", true, ""}, {"Scans_edited", true, ""}}},
        {"a derivative that is no regular file",
         {file("a.txt"), {q("a_edited.txt"), false, false, false}},
         {{"a.txt", false, ""}, {"a_edited.txt", false, ""}}},
        {"a PDF with a derivative",
         {file("brief.pdf"), file("brief_edited.pdf")},
         {{"brief.pdf", true, "brief_edited.pdf"}}},
    };
    for (const Case& c : cases) {
        const QList<ListingRow> rows = listing_for_dir(c.entries, q("/case/Exhibits"));
        // Row counts must agree before the loop below indexes both lists.
        ASSERT_EQ(rows.size(), c.rows.size()) << c.what;
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].name, q(c.rows[i].name)) << c.what;
            EXPECT_EQ(rows[i].has_indicator, c.rows[i].arrow) << c.what;
            // A null and an empty QString compare equal, so rows without a derivative match the
            // empty text in the table.
            EXPECT_EQ(rows[i].nested_edited ? rows[i].nested_edited->name : QString(), q(c.rows[i].nested)) << c.what;
            EXPECT_EQ(rows[i].full_path, q("/case/Exhibits/") + q(c.rows[i].name)) << c.what;
        }
    }
}
