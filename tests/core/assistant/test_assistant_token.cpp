/*
 * Runs the token functions on files inside temporary folders, so nearly every test starts from a
 * known disk state and leaves nothing behind. Each test prepares a path that is absent, damaged or
 * blocked, asks for a token, and then judges the returned string and what is on disk. A second
 * call or a separate read shows whether the token was really stored.
 */
#include "core/assistant/token_store.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

bool well_formed(const QString& token)
{
    // An empty string does not match, so this check also catches a call that gave no token.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    return shape.match(token).hasMatch();
}

mode_t mode_of(const QString& path)
{
    struct stat info
    {
    };
    // The mask drops the file type bits, leaving only the permissions. A failed stat gives 0, so a
    // missing file fails the comparison with 0600 instead of passing unnoticed.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

} // namespace

TEST(AssistantToken, ANewTokenIsWrittenOwnerOnlyAndKeptOnTheNextRead)
{
    QTemporaryDir dir;
    // Nothing has created the "state" folder yet, so the call has to make it before it can write.
    const QString path = QDir(dir.filePath(QStringLiteral("state"))).filePath(QStringLiteral("mcp_token.json"));
    const QString token = assistant_token::get_or_create_token(path);
    EXPECT_TRUE(well_formed(token)) << token.toStdString();
    EXPECT_EQ(mode_of(path), mode_t(0600));
    EXPECT_EQ(assistant_token::get_or_create_token(path), token);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".tmp")));
}

TEST(AssistantToken, TwoTokensDiffer) { EXPECT_NE(assistant_token::generate(), assistant_token::generate()); }

class DamagedTokenFile : public ::testing::TestWithParam<const char*>
{
};

TEST_P(DamagedTokenFile, IsReplacedByANewToken)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mcp_token.json"));
    EXPECT_FALSE(test_files::write_bytes(path, QByteArray(GetParam())).isEmpty());
    const QString token = assistant_token::get_or_create_token(path);
    EXPECT_TRUE(well_formed(token));
    // Reading the file again proves that the replacement reached the disk and was not only
    // returned.
    EXPECT_EQ(assistant_token::read_token(path), token);
    EXPECT_EQ(mode_of(path), mode_t(0600));
}

// In order: an empty token, an array as root, broken JSON, an empty file, a number instead of a
// string, and an object without the token key.
INSTANTIATE_TEST_SUITE_P(Contents, DamagedTokenFile,
                         ::testing::Values("{\"token\": \"\"}", "[\"abc\"]", "{not json", "", "{\"token\": 42}",
                                           "{\"other\": \"abc\"}"));

TEST(AssistantToken, ALeftoverTemporaryFileDoesNotBlockTheWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mcp_token.json"));
    // Occupies the name with ".tmp" added, the same one the first test expects to be gone after a
    // write.
    EXPECT_FALSE(test_files::write_bytes(path + QStringLiteral(".tmp"), "left by a crash").isEmpty());
    const QString token = assistant_token::get_or_create_token(path);
    EXPECT_TRUE(well_formed(token));
    EXPECT_EQ(assistant_token::read_token(path), token);
}

TEST(AssistantToken, RegeneratingReplacesAStoredToken)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mcp_token.json"));
    const QString first = assistant_token::get_or_create_token(path);
    const QString second = assistant_token::regenerate_token(path);
    EXPECT_TRUE(well_formed(second));
    EXPECT_NE(first, second);
    // An ordinary request after regeneration must find the second token, so the first is no longer
    // stored.
    EXPECT_EQ(assistant_token::get_or_create_token(path), second);
}

TEST(AssistantToken, AnUnwritableFolderGivesNoToken)
{
    QTemporaryDir dir;
    // A file where the folder should be.
    EXPECT_FALSE(test_files::write_bytes(dir.filePath(QStringLiteral("state")), "file").isEmpty());
    // A regular file named "state" makes the path impossible whatever rights the user has, whereas
    // permission bits would not stop root.
    EXPECT_TRUE(assistant_token::get_or_create_token(dir.filePath(QStringLiteral("state/mcp_token.json"))).isEmpty());
}

TEST(AssistantToken, TheDefaultFileIsInTheStateFolder)
{
    EXPECT_EQ(QFileInfo(assistant_token::default_path()).fileName(), QStringLiteral("mcp_token.json"));
    // Only the file name and its immediate folder are compared, so the test does not depend on
    // where the user's home is.
    EXPECT_EQ(QFileInfo(assistant_token::default_path()).dir().dirName(), QStringLiteral(".quillharbor"));
}
