/*
 * Tests the lookups that put badges on a file path. Exhibit numbers are first read from the case
 * database into a map, and a path is then matched against that map through the case folder.
 * Annotation marks are looked up in a map keyed by normalised path and page. With a null database
 * the functions that build these maps give empty ones.
 */
#include "core/services/resources/file_badges.h"

#include "case_on_disk.h"
#include "core/storage/exhibit_store.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace file_badges;

// Exhibit numbers come from the case's exhibits: the alias, else the Bates
// prefix; files outside the case, and rows with neither, have none.
TEST(FileBadges, ExhibitNumbersFromTheCase)
{
    CaseOnDisk disk(QStringLiteral("Elm"));
    ASSERT_TRUE(disk.is_valid());
    ExhibitStore& exhibits = disk.db().exhibits();
    exhibits.add_exhibit(QStringLiteral("Exhibits/a.pdf"), QStringLiteral("PX-1"), QStringLiteral("ABC"), 1);
    exhibits.add_exhibit(QStringLiteral("Exhibits/b.pdf"), QString(), QStringLiteral("PX"), 1);
    exhibits.add_exhibit(QStringLiteral("Exhibits/c.pdf"), QString(), QString(), 1);
    const ExhibitMap map = exhibit_numbers(&disk.db());
    const QString folder = disk.folder();
    struct Case
    {
        QString path;
        std::optional<QString> want;
    };
    // QDir::filePath joins without cleaning, so the dotted paths reach the lookup as written:
    // Exhibits/./sub/../a.pdf has to reduce to Exhibits/a.pdf to find PX-1. The file under
    // /elsewhere ends in the same Exhibits/a.pdf but lies outside the folder, so a matching tail
    // is not enough.
    const Case cases[] = {
        {QDir(folder).filePath("Exhibits/a.pdf"), QString("PX-1")},
        {QDir(folder).filePath("Exhibits/b.pdf"), QString("PX")},
        {QDir(folder).filePath("Exhibits/c.pdf"), std::nullopt},
        {QDir(folder).filePath("Exhibits/./sub/../a.pdf"), QString("PX-1")},
        {QDir(folder).filePath("../Elm/Exhibits/z.pdf"), std::nullopt},
        {QStringLiteral("/elsewhere/Exhibits/a.pdf"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exhibit_number(c.path, folder, map), c.want) << c.path.toStdString();
    EXPECT_FALSE(exhibit_number(QDir(folder).filePath("Exhibits/a.pdf"), QString(), map)) << "no case, no number";
    EXPECT_TRUE(exhibit_numbers(nullptr).isEmpty());
}

// A mark on page 1 marks the file and page 1, not page 2; the page-key form
// of a path counts as its file.
TEST(FileBadges, AnnotationMarksFollowTheMap)
{
    const QString pdf = QStringLiteral("/cases/elm/Exhibits/a.pdf");
    AnnotationMap map;
    map.insert({normalised_path(pdf), 1}, 2);
    // Without a page the question is about the whole file, so the entry for page 1 is enough.
    EXPECT_TRUE(badges_for(pdf, std::nullopt, map, {}, {}).has_annotations);
    EXPECT_TRUE(badges_for(pdf, 1, map, {}, {}).has_annotations);
    EXPECT_FALSE(badges_for(pdf, 2, map, {}, {}).has_annotations);
    EXPECT_TRUE(badges_for(pdf + QStringLiteral("#page=1"), 1, map, {}, {}).has_annotations);
    EXPECT_FALSE(badges_for(QStringLiteral("/cases/elm/Exhibits/b.pdf"), std::nullopt, map, {}, {}).has_annotations);
    // Empty optionals keep "nothing was asked" apart from a count of zero or a file that is not
    // admitted.
    const FileBadges none = badges_for(pdf, std::nullopt, {}, {}, {});
    EXPECT_FALSE(none.bookmark_count.has_value()) << "no bookmark store to ask";
    EXPECT_FALSE(none.admitted.has_value()) << "no admission store to ask";
    EXPECT_TRUE(annotated_pages(nullptr).isEmpty());
    EXPECT_TRUE(bates_by_page(nullptr).isEmpty());
}
