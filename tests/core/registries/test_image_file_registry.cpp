/*
 * Checks that an image path gets one id per case, that the id is stored with the case and that it
 * stays the same when the case is reopened or its folder moves. Without an open case, ids last
 * only until a case opens.
 */
#include "case_fixture.h"

#include "core/registries/image_file_registry.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

namespace {

class ImageFileRegistryTest : public CaseFixture
{
protected:
    void SetUp() override
    {
        CaseFixture::SetUp();
        // Must follow the base SetUp, since db is null before it.
        registry.set_database(db);
    }
    ImageFileRegistry registry;
};

TEST_F(ImageFileRegistryTest, IdsAreMintedOnceAndReadBackAfterReopen)
{
    const QString image = case_file(QStringLiteral("Exhibits/photo.png"));
    const QString id = registry.get_image_file_id(image);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^image_file_[0-9a-f]{12}$")).match(id).hasMatch())
        << id.toStdString();
    EXPECT_EQ(registry.get_image_file_id(image), id);
    // An empty path gives an empty id.
    EXPECT_EQ(registry.get_image_file_id(QString()), QString());
    EXPECT_NE(registry.get_image_file_id(case_file(QStringLiteral("Exhibits/other.png"))), id);

    reopen();
    // A second registry starts with no memory, so a matching id must come from the case file.
    ImageFileRegistry next_run;
    next_run.set_database(db);
    EXPECT_EQ(next_run.get_image_file_id(image), id);
    EXPECT_EQ(registry.get_image_file_id(image), id);

    // Another case with the same relative file gets its own id.
    const QString other = make_case(QStringLiteral("Other"));
    reopen(other);
    EXPECT_NE(registry.get_image_file_id(case_file(QStringLiteral("Exhibits/photo.png"))), id);
}

TEST_F(ImageFileRegistryTest, MovedCaseFolderKeepsItsIds)
{
    const QString id = registry.get_image_file_id(case_file(QStringLiteral("Exhibits/photo.png")));
    const QString old_dir = db->get_project_dir();
    const QString case_name = QFileInfo(case_path).fileName();
    // The case is closed before its folder is renamed, so the database file is not in use during
    // the move.
    db->close_project();
    const QString moved = disk.root_file(QStringLiteral("moved"));
    ASSERT_TRUE(QDir().rename(old_dir, moved));
    db->open_project(moved + QLatin1Char('/') + case_name);
    ASSERT_TRUE(db->has_project());
    // The absolute path changed, but relative to the case folder it is still Exhibits/photo.png.
    EXPECT_EQ(registry.get_image_file_id(moved + QStringLiteral("/Exhibits/photo.png")), id);
}

TEST_F(ImageFileRegistryTest, WithoutCaseIdsAreTemporaryButStableInTheRun)
{
    db->close_project();
    const QString image = disk.root_file(QStringLiteral("loose.png"));
    const QString id = registry.get_image_file_id(image);
    EXPECT_TRUE(id.startsWith(QStringLiteral("image_file_")));
    EXPECT_EQ(registry.get_image_file_id(image), id);
    db->open_project(case_path);
    // An id made without a case is not carried into the case opened later.
    EXPECT_NE(registry.get_image_file_id(image), id);
}

} // namespace
