/*
 * Checks the table of file formats and the lookups built on it: from a path to its kind and case
 * folder, and from a set of kinds to extensions and dialog filters. The listings come out in table
 * order whatever order the kinds are asked in, so positions and counts below are tied to the
 * table. Adding, removing or moving a format or extension means going through these numbers again.
 */
#include "core/case/file_format_registry.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace file_format_registry;

TEST(FileFormatRegistry, LookupsByExtension)
{
    // A trailing "#page=3" is cut off before the lookup, but the "#12" inside a name is not. Only
    // the last extension counts, and a name that is nothing but ".pdf" has none. An unknown format
    // goes to Scrap; a project file goes there too, although its kind is known.
    const struct
    {
        const char* path;
        std::optional<FormatKind> kind;
        CaseBucket bucket;
    } cases[] = {
        {"/x/SCAN.PDF", FormatKind::DOCUMENT, CaseBucket::Exhibits},
        {"scan.pdf#page=3", FormatKind::DOCUMENT, CaseBucket::Exhibits},
        {"Exhibit #12.pdf", FormatKind::DOCUMENT, CaseBucket::Exhibits},
        {"Exhibit #12.pdf#page=3", FormatKind::DOCUMENT, CaseBucket::Exhibits},
        {"photo.JPEG", FormatKind::IMAGE, CaseBucket::Images},
        {"depo.m2ts", FormatKind::VIDEO, CaseBucket::Videos},
        {"call.flac", FormatKind::AUDIO, CaseBucket::Videos},
        {"depo.ptx", FormatKind::TRANSCRIPT, CaseBucket::Transcripts},
        {"depo.sbf", FormatKind::TRANSCRIPT, CaseBucket::Transcripts},
        {"case.qhproj", FormatKind::PROJECT, CaseBucket::Scrap},
        {"README", std::nullopt, CaseBucket::Scrap},
        {".pdf", std::nullopt, CaseBucket::Scrap},
        {"/dir.pdf/.pdf", std::nullopt, CaseBucket::Scrap},
        {"archive.tar.gz", std::nullopt, CaseBucket::Scrap},
        {"", std::nullopt, CaseBucket::Scrap},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(kind_for(path), c.kind) << c.path;
        EXPECT_EQ(is_supported(path), c.kind.has_value()) << c.path;
        EXPECT_EQ(format_for(path).has_value(), c.kind.has_value()) << c.path;
        EXPECT_EQ(bucket_for(path), c.bucket) << c.path;
    }
    EXPECT_TRUE(is_kind("a.mp3", {FormatKind::VIDEO, FormatKind::AUDIO}));
    EXPECT_FALSE(is_kind("a.mp3", {FormatKind::VIDEO}));
    EXPECT_FALSE(is_kind("archive.tar.gz", {FormatKind::DOCUMENT, FormatKind::IMAGE}));
    // An .sbf file is of the transcript kind but has no object type, which is why transcripts take
    // up two rows of the table.
    EXPECT_FALSE(format_for("depo.sbf")->has_object_type());
    EXPECT_EQ(format_for("x.pdf")->object_type, "PDF");
}

TEST(FileFormatRegistry, TableShapeAndListings)
{
    const QList<FileFormat>& rows = FORMATS();
    ASSERT_EQ(rows.size(), 7);
    QSet<QString> seen;
    for (const FileFormat& row : rows) {
        for (const QString& ext : row.extensions) {
            // An extension listed in two rows would make the lookup ambiguous. Lower case with a
            // leading dot is the form the table keeps; paths may be spelled in capitals.
            EXPECT_FALSE(seen.contains(ext)) << ext.toStdString();
            EXPECT_EQ(ext, ext.toLower());
            EXPECT_TRUE(ext.startsWith('.'));
            seen.insert(ext);
        }
    }
    const QStringList transcripts = extensions_for({FormatKind::TRANSCRIPT});
    EXPECT_EQ(transcripts.size(), 10);
    EXPECT_EQ(transcripts.last(), ".sbf");
    QStringList placeable = placeable_extensions_for({FormatKind::TRANSCRIPT});
    // Placeable means having an object type: of the 10 transcript extensions only the last,
    // ".sbf", falls away, leaving the first 9.
    EXPECT_EQ(placeable, transcripts.mid(0, 9));
    EXPECT_TRUE(placeable_extensions_for({FormatKind::PROJECT}).isEmpty());
    EXPECT_TRUE(extensions_for({}).isEmpty());

    // Audio is asked for first but video comes first, as in the table: indexes 0 to 11 are the 12
    // video extensions, 12 to 17 the 6 audio ones.
    const QStringList av = extensions_for({FormatKind::AUDIO, FormatKind::VIDEO});
    ASSERT_EQ(av.size(), 18);
    EXPECT_EQ(av.first(), ".mp4");
    EXPECT_EQ(av.at(11), ".webm");
    EXPECT_EQ(av.at(12), ".mp3");
}

TEST(FileFormatRegistry, DialogFiltersFollowRegistryOrder)
{
    const auto all = dialog_filters();
    ASSERT_EQ(all.size(), 7);
    EXPECT_EQ(all.at(0).first, "PDF Document");
    // The sidecar row is shown under its kind's label.
    EXPECT_EQ(all.at(4).first, "Transcript");
    EXPECT_EQ(all.at(5).first, "Transcript");
    EXPECT_EQ(all.at(5).second, QStringList{".sbf"});
    EXPECT_EQ(all.at(6).first, "QuillHarbor Case");

    const auto images = dialog_filters(QList<FormatKind>{FormatKind::IMAGE});
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images.first().first, "Image");
    EXPECT_EQ(images.first().second.size(), 8);
    // An empty list gives no filters, while leaving the argument out gives all seven.
    EXPECT_TRUE(dialog_filters(QList<FormatKind>{}).isEmpty());
}

TEST(FileFormatRegistry, NotesAreNotPartOfEquality)
{
    FileFormat a = *format_for("x.sbf");
    FileFormat b = a;
    b.notes = "other";
    EXPECT_EQ(a, b);
    // The .sbf row starts without an object type, so setting one makes a real difference, where
    // changing the notes did not.
    b.object_type = "Transcript";
    EXPECT_FALSE(a == b);
    EXPECT_EQ(format_kind_key(FormatKind::TRANSCRIPT), "transcript");
    EXPECT_EQ(format_kind_from_key("project"), FormatKind::PROJECT);
}
