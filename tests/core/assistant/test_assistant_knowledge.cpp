/*
 * Checks how Markdown files under given roots are indexed, searched and fetched by id. Most tests
 * write files into a temporary folder, build the index over them and then look at ids, scores,
 * excerpts or errors. The files must exist before the index is built, since the roots are walked
 * at construction, while a document's text is read later, when it is searched or fetched. The last
 * test uses the default roots and the program's own user guide.
 */
#include "core/assistant/knowledge.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Returns the message of the runtime_error that the call throws, or an empty string when it throws
// nothing. Tests therefore read a non-empty result as a refusal.
QString throws_text(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

class KnowledgeTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString at(const QString& relative) const { return dir.filePath(relative); }

    QTemporaryDir dir;
};

} // namespace

struct SlugCase
{
    const char* name;
    const char* id;
};

class SlugTest : public ::testing::TestWithParam<SlugCase>
{
};

TEST_P(SlugTest, FileNamesBecomeIds)
{
    // The names go through UTF-8 because one of them holds accented letters.
    EXPECT_EQ(OnDiskKnowledge::slug(QString::fromUtf8(GetParam().name)), QString::fromUtf8(GetParam().id));
}

// Letters are lowered, each run of other characters becomes one hyphen, and hyphens at the ends
// go: the closing bracket of "(v2)" leaves no trace. Accented letters count as other characters,
// so "Été" keeps only its "t". A name with nothing left becomes "doc".
INSTANTIATE_TEST_SUITE_P(Names, SlugTest,
                         ::testing::Values(SlugCase{"Design Notes (v2)", "design-notes-v2"}, SlugCase{"---", "doc"},
                                           SlugCase{"README", "readme"},
                                           SlugCase{"dock_panel--Guide", "dock-panel-guide"}, SlugCase{"Été", "t"}));

TEST_F(KnowledgeTest, SameNamedDocumentsGetTheirFolderAndThenACounter)
{
    EXPECT_FALSE(test_files::write_file(at("README.md"), "root").isEmpty());
    EXPECT_FALSE(test_files::write_file(at("specs/README.md"), "one").isEmpty());
    EXPECT_FALSE(test_files::write_file(at("other/specs/README.md"), "two").isEmpty());
    EXPECT_FALSE(test_files::write_file(at("specs/notes.txt"), "not markdown").isEmpty());
    EXPECT_FALSE(test_files::write_file(at("specs/UPPER.MD"), "not lower-case markdown").isEmpty());
    // A single-file root first, then a folder walked whole, then another.
    const OnDiskKnowledge knowledge({at("README.md"), at("specs"), at("other"), at("missing")});
    // The root file takes "readme", so the one in specs adds its folder's name. The one in
    // other/specs finds "specs-readme" taken as well and gets a counter starting at 2. The text
    // file, the upper-case extension and the missing root add nothing and raise no error.
    EXPECT_EQ(
        knowledge.doc_ids(),
        QStringList({QStringLiteral("readme"), QStringLiteral("specs-readme"), QStringLiteral("specs-readme-2")}));
    // The counter must lead back to the right file: "two" was written to other/specs.
    EXPECT_EQ(knowledge.get(QStringLiteral("specs-readme-2")), QStringLiteral("two"));
}

TEST_F(KnowledgeTest, ScoresCountTermsInTheTextAndThreeTimesInTheId)
{
    EXPECT_FALSE(test_files::write_file(at("docs/dock.md"), "The dock holds a panel. Another Panel here.").isEmpty());
    EXPECT_FALSE(test_files::write_file(at("docs/other.md"), "panel").isEmpty());
    EXPECT_FALSE(test_files::write_file(at("docs/nothing.md"), "no match at all").isEmpty());
    const OnDiskKnowledge knowledge({at("docs")});
    // Mixed case and a double space: the query still splits into two terms, matched whatever their
    // case.
    const QList<KnowledgeSnippet> hits = knowledge.search(QStringLiteral("Dock  PANEL"));
    ASSERT_EQ(hits.size(), 2);
    // "dock" once in the text and once in the id, "panel" twice.
    EXPECT_EQ(hits[0].doc_id, QStringLiteral("dock"));
    EXPECT_EQ(hits[0].title, QStringLiteral("dock"));
    // One for "dock" in the text, three for it in the id and two for "panel" make 6. The file
    // without either term scores 0 and is left out.
    EXPECT_EQ(hits[0].score, 1 + 3 + 2);
    EXPECT_EQ(hits[1].doc_id, QStringLiteral("other"));
    EXPECT_EQ(hits[1].score, 1);
    // A query of nothing but white space has no terms and finds nothing, instead of matching every
    // document.
    EXPECT_TRUE(knowledge.search(QStringLiteral("   \t")).isEmpty());
    EXPECT_TRUE(knowledge.search(QString()).isEmpty());
}

TEST_F(KnowledgeTest, EqualScoresKeepIndexOrderAndTheCountIsCapped)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(test_files::write_file(at(QStringLiteral("docs/d%1.md").arg(i)), "term").isEmpty());
    // Each file is a root of its own, which fixes the index order whatever order a folder would be
    // listed in. The 3 caps the number of hits, so of four equal scores the last indexed one drops
    // out.
    const OnDiskKnowledge knowledge({at("docs/d0.md"), at("docs/d1.md"), at("docs/d2.md"), at("docs/d3.md")}, 3);
    const QList<KnowledgeSnippet> hits = knowledge.search(QStringLiteral("term"));
    ASSERT_EQ(hits.size(), 3);
    EXPECT_EQ(hits[0].doc_id, QStringLiteral("d0"));
    EXPECT_EQ(hits[2].doc_id, QStringLiteral("d2"));
}

TEST_F(KnowledgeTest, ExcerptsStartFortyCharactersBeforeTheFirstTerm)
{
    QByteArray near(10, 'x');
    near += "needle";
    near += QByteArray(2000, 'y');
    QByteArray far(1000, 'x');
    far += "needle";
    far += QByteArray(20, 'z');
    EXPECT_FALSE(test_files::write_file(at("near.md"), near).isEmpty());
    EXPECT_FALSE(test_files::write_file(at("far.md"), far).isEmpty());
    // At most 5 hits, with excerpts of up to 800 characters. In near.md the term is at 10, so
    // forty characters back would be before the text and the excerpt starts at 0. In far.md it is
    // at 1000, so the excerpt starts at 960 and has just the 66 characters that remain.
    const OnDiskKnowledge knowledge({at("near.md"), at("far.md")}, 5, 800);
    const QList<KnowledgeSnippet> hits = knowledge.search(QStringLiteral("needle"));
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].text, QString::fromLatin1(near.left(800)));
    // Fewer characters at the end of the text.
    EXPECT_EQ(hits[1].text, QString::fromLatin1(far.mid(960)));
}

TEST_F(KnowledgeTest, AnIdMatchWithoutTheTermInTheTextExcerptsFromTheStart)
{
    EXPECT_FALSE(test_files::write_file(at("budget.md"), "Nothing else here.").isEmpty());
    const OnDiskKnowledge knowledge({at("budget.md")});
    const QList<KnowledgeSnippet> hits = knowledge.search(QStringLiteral("budget"));
    ASSERT_EQ(hits.size(), 1);
    // Only the id matches, which counts three. With no position in the text to start from, the
    // excerpt begins at 0.
    EXPECT_EQ(hits[0].score, 3);
    EXPECT_EQ(hits[0].text, QStringLiteral("Nothing else here."));
}

TEST_F(KnowledgeTest, ADocumentThatIsNotUtf8IsSkipped)
{
    // The bytes 0xFF and 0xFE never occur in UTF-8. The term stands on both sides of them, so a
    // lenient decoder would still find it and fail the test.
    EXPECT_FALSE(test_files::write_file(at("docs/bad.md"), QByteArray("term \xff\xfe term")).isEmpty());
    EXPECT_FALSE(test_files::write_file(at("docs/good.md"), "term").isEmpty());
    const OnDiskKnowledge knowledge({at("docs")});
    const QList<KnowledgeSnippet> hits = knowledge.search(QStringLiteral("term"));
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].doc_id, QStringLiteral("good"));
}

TEST_F(KnowledgeTest, GetReadsOnlyIndexedIdsInsideTheRoots)
{
    EXPECT_FALSE(test_files::write_file(at("outside/secret.md"), "secret term").isEmpty());
    EXPECT_FALSE(test_files::write_file(at("docs/guide.md"), "guide").isEmpty());
    ASSERT_TRUE(QFile::link(at("outside/secret.md"), at("docs/linked.md")));
    const OnDiskKnowledge knowledge({at("docs")});

    EXPECT_EQ(knowledge.get(QStringLiteral("guide")), QStringLiteral("guide"));
    EXPECT_FALSE(throws_text([&] { knowledge.get(QStringLiteral("made-up")); }).isEmpty());
    // This would be a real file if it were joined to the docs folder, and the next line names the
    // same file by its full path. Both fail because ids are looked up in the index and not treated
    // as paths.
    EXPECT_FALSE(throws_text([&] { knowledge.get(QStringLiteral("../outside/secret.md")); }).isEmpty());
    EXPECT_FALSE(throws_text([&] { knowledge.get(at("outside/secret.md")); }).isEmpty());

    // The link is indexed and found, but its target is never handed out.
    const QList<KnowledgeSnippet> hits = knowledge.search(QStringLiteral("secret"));
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].doc_id, QStringLiteral("linked"));
    EXPECT_EQ(throws_text([&] { knowledge.get(QStringLiteral("linked")); }),
              QStringLiteral("resolved path escapes sandboxed roots: 'linked'"));
}

TEST_F(KnowledgeTest, AFileRemovedAfterIndexingFailsToGetAndIsLeftOutOfSearches)
{
    EXPECT_FALSE(test_files::write_file(at("docs/gone.md"), "term").isEmpty());
    const OnDiskKnowledge knowledge({at("docs")});
    ASSERT_TRUE(QFile::remove(at("docs/gone.md")));
    // The index still holds the id, but the text can no longer be read. A search passes over such
    // a document, while asking for it by id is an error.
    EXPECT_TRUE(knowledge.search(QStringLiteral("term")).isEmpty());
    EXPECT_FALSE(throws_text([&] { knowledge.get(QStringLiteral("gone")); }).isEmpty());
}

// The program's own documents are found where it runs: the words an
// assistant asks about most each bring back a snippet of the user guide.
TEST(DefaultKnowledge, TheUserGuideAnswersTheCommonQuestions)
{
    const OnDiskKnowledge knowledge;
    ASSERT_TRUE(knowledge.doc_ids().contains(QStringLiteral("user-guide")));
    for (const char* word : {"projector", "shortcut", "canvas", "undo"}) {
        SCOPED_TRACE(word);
        const QList<KnowledgeSnippet> hits = knowledge.search(QLatin1String(word));
        ASSERT_FALSE(hits.isEmpty());
        // The word must be in the excerpt itself, so a match on a document's id alone is not
        // enough.
        EXPECT_TRUE(hits.front().text.contains(QLatin1String(word), Qt::CaseInsensitive));
    }
}
