/*
 * Checks that a file written two levels below a case folder takes its privacy from that folder.
 * Each round builds a temporary tree, sets every mode explicitly, opens a part file as readable by
 * all, and compares the result of the match and the file's final mode with what the case expects.
 */
#include "core/storage/owner_only.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr QFileDevice::Permissions OWNER = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions OPEN_FOLDER = OWNER | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
    QFileDevice::ReadOther | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions SHARED_FILE = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
    QFileDevice::ReadGroup | QFileDevice::ReadOther;

// A case folder (owner-only or not) with an Exports bucket that is open.
TEST(OwnerOnly, AFileLandingInsideAnOwnerOnlyFolderIsOwnerOnlyAndElsewhereKeepsItsMode)
{
    struct Case
    {
        const char* name;
        QFileDevice::Permissions case_folder;
        bool private_file;
    };
    for (const Case& c : {Case{"owner-only case", OWNER, true}, Case{"shared case", OPEN_FOLDER, false}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString folder = root.filePath(QStringLiteral("Linden v. Sorrel"));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Exports")));
        // QTemporaryDir creates its root owner-only, so it is opened here; otherwise the shared
        // case would also sit beneath a private folder.
        ASSERT_TRUE(QFile::setPermissions(root.path(), OPEN_FOLDER));
        ASSERT_TRUE(QFile::setPermissions(folder, c.case_folder));
        // Exports is open in both rounds, leaving the case folder's mode as the only difference.
        ASSERT_TRUE(QFile::setPermissions(folder + QStringLiteral("/Exports"), OPEN_FOLDER));
        const QString dest = folder + QStringLiteral("/Exports/print.pdf");
        QFile file(dest + QStringLiteral(".part"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.setPermissions(SHARED_FILE));
        EXPECT_EQ(owner_only::match_folder(file, dest), c.private_file);
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther;
        // Only the group and other read bits count: 0644 leaves 044, while 0600 leaves nothing.
        EXPECT_EQ((file.permissions() & others) == QFileDevice::Permissions{}, c.private_file);
        EXPECT_TRUE(file.permissions().testFlag(QFileDevice::WriteOwner)) << "its owner still writes it";
    }
}

} // namespace
