/*
 * Checks how case files are listed, classified and searched. Folder listings and PDF page counts
 * are turned into entries of the same type, and match_entries filters these by text and by kind. A
 * page is addressed by its PDF's path plus "#page=" and a number from 1, the form that
 * parse_page_key takes apart again.
 */
#include "core/engines/resources/case_index.h"

#include <gtest/gtest.h>

using namespace case_index;

namespace {

QString q(const char* text) { return QString::fromUtf8(text); }

// Builds all n pages and keeps the last, which is page n. n must be at least 1, since zero pages
// give an empty list with no last element.
FileEntry page_with_bates(int n, const char* bates)
{
    FileEntry e = entries_for_pdf(q("/c/x.pdf"), n).last();
    e.bates = q(bates);
    return e;
}

QStringList names_of(const QList<FileEntry>& entries)
{
    QStringList out;
    for (const FileEntry& e : entries)
        out.append(e.name);
    return out;
}

} // namespace

TEST(CaseIndex, KindForFollowsTheFormatCatalogue)
{
    struct Case
    {
        const char* path;
        bool is_dir;
        const char* kind;
    };
    // The folder flag beats the extension, and the extension's case is ignored. A name that is
    // just ".pdf" has no extension, a dot in a parent folder does not count, and a page key is not
    // itself a PDF.
    const Case cases[] = {
        {"/c/archive.pdf", true, "folder"},    {"/c/report.PDF", false, "pdf"},
        {"/c/clip.webm", false, "video"},      {"/c/take.m2ts", false, "video"},
        {"/c/notes.rtf", false, "transcript"}, {"/c/captions.vtt", false, "transcript"},
        {"/c/photo.JPeG", false, "image"},     {"/c/song.flac", false, "audio"},
        {"/c/.pdf", false, "other"},           {"/c/README", false, "other"},
        {"/c/a.pdf/b", false, "other"},        {"/c/x.pdf#page=3", false, "other"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kind_for(q(c.path), c.is_dir), q(c.kind)) << c.path;
}

TEST(CaseIndex, ListingPutsFoldersFirstAndSkipsOnlyTheCacheFolder)
{
    const QList<ListedName> names{{q("B.txt"), false}, {q("cache"), true}, {q("a.pdf"), false},
                                  {q("Cache"), true},  {q("z"), true},     {q("A.pdf"), false}};
    // The folder "Cache" is skipped by its exact name, so "cache" stays. Sorting ignores case, and
    // a.pdf keeps its place ahead of A.pdf as in the listing.
    const QList<FileEntry> entries = entries_from_listing(q("/case"), names);
    EXPECT_EQ(names_of(entries), (QStringList{q("cache"), q("z"), q("a.pdf"), q("A.pdf"), q("B.txt")}));
    EXPECT_EQ(entries.front().path, q("/case/cache"));
    EXPECT_EQ(entries.front().kind, q("folder"));
    EXPECT_TRUE(entries_from_listing(q("/gone"), {}).isEmpty());
}

TEST(CaseIndex, PdfPagesAreKeyedFromOne)
{
    // The callback receives page numbers from 1, so the label for page 2 lands at index 1.
    // Returning nothing leaves that page without a Bates number.
    const QList<FileEntry> pages = entries_for_pdf(q("/c/x.pdf"), 3, [](int n) {
        return n == 2 ? std::optional<QString>(q("ABC-0002")) : std::nullopt;
    });
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].path, q("/c/x.pdf#page=1"));
    EXPECT_EQ(pages[2].name, q("Page 3"));
    EXPECT_EQ(pages[1].bates, q("ABC-0002"));
    EXPECT_FALSE(pages[0].bates.has_value());
    EXPECT_TRUE(entries_for_pdf(q("/c/x.pdf"), 0).isEmpty());
}

TEST(CaseIndex, BatesMatchingTable)
{
    struct Case
    {
        const char* query;
        const char* bates;
        bool matches;
    };
    // A query matches as part of the Bates text, ignoring case and outer spaces. Plain numbers
    // also match by value, so "0004" finds "4" and "04". "ABC-4" is not a plain number and does
    // not contain "0004", so it is missed.
    const Case cases[] = {
        {"0004", "4", true},
        {"0004", "04", true},
        {"0004", "0004", true},
        {"0004", "ABC-0004", true},
        {"0004", "ABC-4", false},
        {"4", "0014", true},
        {"4", "ABC-0040", true},
        {"abc-0004", "ABC-0004", true},
        {"abc-0004", "X-ABC-00041", true},
        {"abc-0004", "4", false},
        {"  ABC-0004 ", "abc-0004", true},
        {"0", "000", true},
        {"5", "", false},
    };
    for (const Case& c : cases) {
        // Page 9 is used because no query in the table contains a 9, so a hit cannot come from the
        // page name.
        const QList<FileEntry> hit = match_entries({page_with_bates(9, c.bates)}, q(c.query));
        EXPECT_EQ(!hit.isEmpty(), c.matches) << c.query << " / " << c.bates;
    }
}

TEST(CaseIndex, NamesAreMatchedAsTextOnly)
{
    const QList<FileEntry> pages = entries_for_pdf(q("/c/x.pdf"), 14);
    EXPECT_TRUE(match_entries(pages, q("0004")).isEmpty()) << "no zero stripping on names";
    // Names match on any part of the text, so "4" finds Page 14 as well.
    EXPECT_EQ(names_of(match_entries(pages, q("4"))), (QStringList{q("Page 4"), q("Page 14")}));
}

TEST(CaseIndex, KindsKeepFoldersAndDropOtherKinds)
{
    QList<FileEntry> entries = entries_from_listing(
        q("/c"), {{q("Videos"), true}, {q("a.pdf"), false}, {q("clip.webm"), false}, {q("m.mp4"), false}});
    entries.append(entries_for_pdf(q("/c/a.pdf"), 2));
    // An empty text query lets everything through, so the kind alone decides. Folders stay
    // whatever the kind, while the PDF and its pages are dropped.
    EXPECT_EQ(names_of(match_entries(entries, {}, {q("video")})),
              (QStringList{q("Videos"), q("clip.webm"), q("m.mp4")}));
    EXPECT_EQ(match_entries(entries, {}, {}).size(), entries.size()) << "an empty kind list is no filter";
}

TEST(CaseIndex, PageKeysRefuseBadNumbers)
{
    // Refused are a missing number, zero, a negative, letters, a number too large for an int, and
    // a key without a path.
    for (const char* bad : {"/c/x.pdf#page=", "/c/x.pdf#page=0", "/c/x.pdf#page=-2", "/c/x.pdf#page=abc",
                            "/c/x.pdf#page=99999999999", "#page=3"})
        EXPECT_FALSE(parse_page_key(q(bad)).has_value()) << bad;
    const auto ref = parse_page_key(q("/c/x.pdf#page=7"));
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->path, q("/c/x.pdf"));
    EXPECT_EQ(ref->page, 7);
}
