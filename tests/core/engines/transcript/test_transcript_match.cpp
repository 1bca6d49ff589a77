/*
 * Checks how a video is paired with a transcript by file name, and how the state of such a pairing
 * is derived. The name tests build on each other: a path is reduced to a stem, two stems are
 * compared by characters and by words, and the similarity is weighed with two flags to rank
 * candidates. The last test feeds sync_state from an in-memory source of facts whose lookups can
 * be made to throw.
 */
#include "core/engines/transcript/sequence_matcher.h"
#include "core/engines/transcript/sync_status.h"
#include "core/engines/transcript/transcript_match.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qh::transcript;
namespace tmatch = qh::transcript::transcript_match;

TEST(TranscriptMatch, NormalizedStem)
{
    // Just the last extension goes, so archive.tar.gz keeps "tar", and both slash styles end a
    // folder. A version suffix is cut even when glued to a name (DoeJanev2 gives doejane). "2 of
    // 3" goes as a unit, while the "of" before Jane stays.
    const struct
    {
        const char* path;
        const char* stem;
    } cases[] = {
        {"FINAL Doe, Jane 05-28-15 Confidential ASCII.txt", "doe jane"},
        {"C:\\depos\\DoeJanev2.mpg", "doejane"},
        {"/depos/smithv3 depo.txt", "smith"},
        {"Vol 2 Deposition of Jane Doe 2 of 3.txt", "of jane doe"},
        {"12-01-2020 Smith.TXT", "smith"},
        {"Doe_Jane_1of3.mpg", "doe jane"},
        {"final.txt", ""},
        {"Rough Draft 07/04/21 Copy 3.txt", ""},
        {"archive.tar.gz", "archive tar"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tmatch::normalized_stem(QString::fromLatin1(c.path)), QString::fromLatin1(c.stem)) << c.path;
}

// The ratio is 2 * M / T, with M the matched characters and T both lengths added up: "doe jane
// day" against "doe jane" gives 2 * 8 / 20 = 0.8.
TEST(TranscriptMatch, SimilarityRatioFollowsRatcliffObershelp)
{
    // Reference values, including the junk rule for second strings of 200+.
    const struct
    {
        QString a;
        // In a long second string a very frequent character cannot start a match, but it can
        // extend one. So "aaaaa" still matches from the start of 250 a's (2 * 5 / 255), while a
        // leading q leaves nothing to extend and gives 0. The arguments are therefore not
        // interchangeable.
        QString b;
        // Matched blocks keep their order. Once "morrow" is matched, "alex" lies before it in one
        // string and after it in the other, so the result is 2 * 6 / 22.
        double ratio;
    } cases[] = {
        {"doe jane day", "doe jane", 0.8},
        {"smith john", "smyth jon", 0.842105263158},
        {"abxcd", "abcd", 0.888888888889},
        {"", "abc", 0.0},
        {"", "", 1.0},
        {"aaaaa", QString(250, 'a'), 0.039215686275},
        {"q" + QString(5, 'a'), QString(250, 'a'), 0.0},
        {QString("wxyz").repeated(60) + "hello", "hello world" + QString("wxyz").repeated(60), 0.020161290323},
        {"morrow alex", "alex morrow", 0.545454545455},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(similarity_ratio(c.a, c.b), c.ratio, 1e-9) << c.a.left(20).toStdString();
}

TEST(TranscriptMatch, NameSimilarity)
{
    const struct
    {
        const char* video;
        const char* transcript;
        // Values are rounded to four places. Two shared words of three fit 0.5 + 0.5 * 2/3 =
        // 0.8333, which beats the character ratio of 0.8. Smith John and Smyth Jon share no word
        // and get their ratio, 16/19.
        double similarity;
    } cases[] = {
        {"Doe Jane Day.mpg", "doe jane.txt", 0.8333}, // two shared words of three
        {"Jane Doe.mpg", "FINAL Doe, Jane 05-28-15.txt", 1.0},
        {"Doe Jane.mpg", "doe_jane.txt", 1.0},
        {"final.mpg", "final.txt", 0.0}, // empty stems match nothing, not even each other
        {"Smith John.mpg", "Smyth Jon.txt", 0.8421},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(tmatch::name_similarity(QString::fromLatin1(c.video), QString::fromLatin1(c.transcript)),
                         c.similarity)
            << c.transcript;
}

TEST(TranscriptMatch, RankAndBest)
{
    const QString video = QStringLiteral("/v/Morrow Alex.mpg");
    EXPECT_EQ(tmatch::best(video, {}), std::nullopt);

    // Sync outweighs a better name; folder alone is still proposed.
    const QList<tmatch::Candidate> candidates{
        {"/t/Morrow Alex.txt", false, false},
        {"/v/final.txt", false, true},
        {"/v/x/final.txt", true, false},
    };
    // The "final" stems are empty and add nothing for the name, so each score shows one weight
    // alone: 0.4 for a perfect name, 0.35 for sync, 0.25 for the folder. The folder flag counts,
    // not the path: /v/final.txt lies beside the video but has the flag unset and gets no 0.25.
    const QList<tmatch::Match> ranked = tmatch::rank(video, candidates);
    ASSERT_EQ(ranked.size(), 3);
    EXPECT_EQ(ranked[0].path, QStringLiteral("/t/Morrow Alex.txt"));
    EXPECT_DOUBLE_EQ(ranked[0].score, 0.4);
    EXPECT_EQ(ranked[1].path, QStringLiteral("/v/final.txt"));
    EXPECT_DOUBLE_EQ(ranked[1].score, 0.35);
    EXPECT_TRUE(ranked[1].has_sync);
    EXPECT_DOUBLE_EQ(ranked[2].score, 0.25);
    EXPECT_TRUE(ranked[2].is_confident());

    // Ties: shorter path, then character order.
    const QList<tmatch::Candidate> ties{
        {"/a/bb/final.txt", false, true}, {"/a/x/final.txt", false, true}, {"/a/w/final.txt", false, true}};
    // /a/bb sorts first by characters but is one longer, so it comes last. The input has x before
    // w, so keeping the input order would fail here.
    QStringList order;
    for (const tmatch::Match& m : tmatch::rank(video, ties))
        order << m.path;
    EXPECT_EQ(order, (QStringList{"/a/w/final.txt", "/a/x/final.txt", "/a/bb/final.txt"}));

    // Exactly the threshold is confident: one shared word of ten gives 0.55.
    const QString wide = QStringLiteral("/v/alpha b c d e f g h i j.mpg");
    // 0.5 + 0.5 * 1/10 = 0.55, and 0.4 * 0.55 = 0.22. With neither flag set, the name has to carry
    // the proposal by itself; omega shares no word and gets none.
    const auto at_threshold = tmatch::best(wide, {{"/t/alpha.txt", false, false}});
    ASSERT_TRUE(at_threshold.has_value());
    EXPECT_DOUBLE_EQ(at_threshold->score, 0.22);
    EXPECT_EQ(tmatch::best(wide, {{"/t/omega.txt", false, false}}), std::nullopt);
}

namespace {

// The two facts of a video service, as plain values.
class Facts : public sync_status::SourceFacts
{
public:
    std::optional<std::pair<QString, QString>> paths;
    QList<PageBand> bands;
    // A set flag wins over the stored value, so a case can hold good data and still fail its
    // lookup.
    bool paths_fail = false;
    bool bands_fail = false;

    // The source id is ignored; what a test stores in the fields is what comes back for any id.
    std::optional<std::pair<QString, QString>> source_paths(const QString&) const override
    {
        if (paths_fail)
            throw std::runtime_error("database closed");
        return paths;
    }
    QList<PageBand> page_bands_for_source(const QString&) const override
    {
        if (bands_fail)
            throw std::runtime_error("not loaded");
        return bands;
    }
};

} // namespace

TEST(SyncStatus, DerivedFromPairingAndBands)
{
    const std::pair<QString, QString> linked{"/v/a.mpg", "/t/a.txt"};
    const QList<PageBand> one_band{{1, 0, 1000, 1, 1000}};
    const struct
    {
        // An empty transcript path counts as no link even when bands exist. A lookup that throws
        // must not escape sync_state: a failed path lookup reads as no link, a failed band lookup
        // as a link without sync.
        const char* name;
        std::optional<std::pair<QString, QString>> paths;
        QList<PageBand> bands;
        bool paths_fail, bands_fail;
        const char* want;
    } cases[] = {
        {"nothing attached", std::nullopt, {}, false, false, "not_linked"},
        {"video only", std::pair<QString, QString>{"/v/a.mpg", ""}, one_band, false, false, "not_linked"},
        {"question failed", linked, one_band, true, false, "not_linked"},
        {"linked, no bands", linked, {}, false, false, "linked_no_sync"},
        {"linked, bands failed", linked, one_band, false, true, "linked_no_sync"},
        {"synced", linked, one_band, false, false, "synced"},
    };
    for (const auto& c : cases) {
        Facts facts;
        facts.paths = c.paths;
        facts.bands = c.bands;
        facts.paths_fail = c.paths_fail;
        facts.bands_fail = c.bands_fail;
        EXPECT_EQ(sync_status::sync_state(QStringLiteral("src-1"), &facts), QString::fromLatin1(c.want)) << c.name;
    }
    Facts synced;
    synced.paths = linked;
    synced.bands = one_band;
    // The facts here would give "synced", so the result comes from the empty id, and on the next
    // line from the null pointer.
    EXPECT_EQ(sync_status::sync_state(QString(), &synced), QStringLiteral("not_linked"));
    EXPECT_EQ(sync_status::sync_state(QStringLiteral("src-1"), nullptr), QStringLiteral("not_linked"));
    EXPECT_TRUE(sync_status::is_actionable(QStringLiteral("linked_no_sync")));
    EXPECT_FALSE(sync_status::is_actionable(QStringLiteral("synced")));
}
