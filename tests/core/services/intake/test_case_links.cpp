/*
 * Checks how a file is judged to be inside or outside a case, and how promote_to_case copies
 * outside files in. The fixture sets a case tree and a "desk" folder side by side in one temporary
 * folder, so both kinds of path exist for real. A promotion reports its work in two parts: a map
 * from each copied source to its new place, and a list of the files it had no need to copy.
 */
#include "core/case/case_layout.h"
#include "core/services/intake/case_links.h"
#include "intake_test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace case_links;
using intake_test_files::read_all;
using intake_test_files::write_file;

namespace {

class CaseLinksTest : public ::testing::Test
{
protected:
    void SetUp() override { case_folder = case_layout::ensure_case_tree(tmp.filePath("cases/Doe")); }
    QString desk(const QString& name) const { return tmp.filePath("desk/" + name); }
    QString in_case(const QString& rel) const { return QDir(case_folder).filePath(rel); }

    QTemporaryDir tmp;
    QString case_folder;
};

} // namespace

TEST_F(CaseLinksTest, StatusOfFilesInsideOutsideAndMissing)
{
    const QString outside = write_file(desk("a.pdf"), "a");
    const QString scrap = write_file(in_case("Scrap/b.txt"), "b");
    // The link lies outside the case but leads into its Scrap folder. A comparison of the path
    // text alone would call shortcut/b.txt an outside file.
    ASSERT_TRUE(QFile::link(in_case("Scrap"), tmp.filePath("shortcut")));
    const QString deleted = write_file(desk("gone.pdf"), "g");
    QFile::remove(deleted);

    // An empty path, a deleted file and a folder all count as MISSING, so only an existing file
    // can be linked or merged. With no case folder there is nothing to be inside of, which is why
    // scrap is MERGED in one row and LINKED in the last.
    const struct
    {
        QString path;
        QString folder;
        CaseLinkStatus status;
    } cases[] = {
        {QString(), case_folder, CaseLinkStatus::MISSING},
        {deleted, case_folder, CaseLinkStatus::MISSING},
        {tmp.filePath("desk"), case_folder, CaseLinkStatus::MISSING},
        {outside, QString(), CaseLinkStatus::LINKED},
        {outside, case_folder, CaseLinkStatus::LINKED},
        {scrap, case_folder, CaseLinkStatus::MERGED},
        {tmp.filePath("shortcut/b.txt"), case_folder, CaseLinkStatus::MERGED},
        {scrap, QString(), CaseLinkStatus::LINKED},
    };
    for (const auto& c : cases)
        EXPECT_EQ(status_for(c.path, c.folder), c.status) << c.path.toStdString();
    EXPECT_TRUE(is_linked(outside, case_folder));
    EXPECT_FALSE(is_linked(scrap, case_folder));
    EXPECT_EQ(case_link_status_key(CaseLinkStatus::MERGED), "merged");
}

TEST_F(CaseLinksTest, MergingCopiesLinkedFilesAndKeepsTheOriginals)
{
    const QString linked = write_file(desk("report.pdf"), "linked report");
    // The same name and the same bytes as a file already in Images, so there is nothing to copy;
    // clash shares only the name and must be copied beside the other.
    const QString twin = write_file(desk("twin.png"), "same");
    write_file(in_case("Images/twin.png"), "same");
    const QString clash = write_file(desk("clash.png"), "different");
    write_file(in_case("Images/clash.png"), "taken");
    const QString inside = write_file(in_case("Scrap/inside.pdf"), "inside");
    write_file(desk("folder/one.txt"), "1");
    write_file(desk("folder/two.mp3"), "2");

    // The folder stands for the files in it, and the empty path at the end adds no row and no
    // failure.
    const PromotionResult result = promote_to_case({linked, twin, clash, inside, desk("folder"), QString()},
                                                   case_folder);
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(result.changed());
    EXPECT_EQ(result.moved.value(linked), in_case("Exhibits/report.pdf"));
    EXPECT_EQ(result.moved.value(clash), in_case("Images/clash (2).png"));
    // The extension picks the bucket, and the name of the dropped folder is not carried into the
    // case.
    EXPECT_EQ(result.moved.value(desk("folder/one.txt")), in_case("Transcripts/one.txt"));
    EXPECT_EQ(result.moved.value(desk("folder/two.mp3")), in_case("Videos/two.mp3"));
    EXPECT_FALSE(result.moved.contains(twin));
    // The inside file comes before twin although the call names twin first, so the skipped list
    // does not follow the order of the arguments.
    EXPECT_EQ(result.skipped, (QStringList{inside, twin}));
    EXPECT_TRUE(QFileInfo::exists(linked));
    EXPECT_EQ(read_all(in_case("Images/clash.png")), "taken");

    const PromotionResult nothing = promote_to_case({inside}, case_folder);
    EXPECT_FALSE(nothing.changed());
    EXPECT_EQ(nothing.skipped, QStringList{inside});
    // With no case folder there is no destination, and the call changes nothing.
    EXPECT_FALSE(promote_to_case({linked}, QString()).changed());
}
