/*
 * Checks the helpers that prepare callout cards for display: fitting a thumbnail into its box,
 * collecting callouts under their source, and choosing the title, citation and notes to show. The
 * text helpers read a nested "identity" map and must cope with it being empty or with no metadata
 * at all.
 */
#include "core/engines/resources/callout_cards.h"

#include <gtest/gtest.h>

using namespace callout_cards;

TEST(CalloutCards, ThumbTargetSizeKeepsTheAspectWithinTheBox)
{
    struct Case
    {
        int box_w, box_h, src_w, src_h;
        QSize want;
    };
    // Sides are rounded down but never below 1: 100 * 70 / 300 gives 23, while 15 * 70 / 1400
    // would give 0 and becomes 1. An unusable box or source yields a size of 0 by 0.
    const Case cases[] = {
        {70, 70, 200, 100, {70, 35}}, // wide: width bound
        {70, 70, 1400, 15, {70, 1}}, // very flat: never 0 high
        {70, 70, 100, 300, {23, 70}}, // tall: height bound, floor division
        {70, 70, 1, 5000, {1, 70}}, // very tall: never 0 wide
        {19, 70, 100, 100, {0, 0}}, // box narrower than the minimum
        {20, 70, 100, 100, {20, 20}}, // exactly the minimum
        {70, 0, 100, 100, {0, 0}}, // no box height
        {70, 70, 0, 100, {0, 0}}, // empty source
        {70, 70, 100, -3, {0, 0}}, // bad source
        {240, 130, 60000, 60000, {130, 130}}, // large values do not overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(thumb_target_size(c.box_w, c.box_h, c.src_w, c.src_h), c.want)
            << c.box_w << "x" << c.box_h << " of " << c.src_w << "x" << c.src_h;
}

TEST(CalloutCards, GroupsKeepFirstSeenOrderAndTheUnlinkedGroup)
{
    const QList<QPair<QString, std::optional<QString>>> pairs{{"c1", QString("pageA")},
                                                              {"c2", std::nullopt},
                                                              {"c3", QString("pageB")},
                                                              {"c4", QString("pageA")},
                                                              {"c5", std::nullopt}};
    // Callouts without a source share one group, which takes its place by first appearance like
    // any other. c2 comes before c3, so that group sits between pageA and pageB.
    const QList<SourceGroup> groups = group_by_source(pairs);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].source_id, QString("pageA"));
    EXPECT_EQ(groups[0].obj_ids, QStringList({"c1", "c4"}));
    EXPECT_FALSE(groups[1].source_id.has_value());
    EXPECT_EQ(groups[1].obj_ids, QStringList({"c2", "c5"}));
    EXPECT_EQ(groups[2].obj_ids, QStringList({"c3"}));
}

TEST(CalloutCards, TitlesAndCitations)
{
    const QVariantMap cited{{"identity", QVariantMap{{"citation", "PX-4 p. 2"}, {"notes", "key line"}}}};
    const QVariantMap bare{{"identity", QVariantMap{}}};
    // Without a source id the fallback title is used, even though the metadata has a citation. An
    // empty id counts as none.
    EXPECT_EQ(source_label(std::nullopt, cited, "Unlinked Callouts"), "Unlinked Callouts");
    EXPECT_EQ(source_label(QString(), cited, "Unlinked Callouts"), "Unlinked Callouts");
    EXPECT_EQ(source_label(QString("pdfpage_0123456789abcdef"), cited, "U"), "PX-4 p. 2");
    // With no citation the title is the first 16 characters of the id.
    EXPECT_EQ(source_label(QString("pdfpage_0123456789abcdef"), bare, "U"), "pdfpage_01234567");
    EXPECT_EQ(source_label(QString("pdfpage_0123456789abcdef"), std::nullopt, "U"), "pdfpage_01234567");
    EXPECT_EQ(citation_line(cited), "PX-4 p. 2");
    EXPECT_EQ(citation_line(bare), QString::fromUtf8("\u2014"));
    EXPECT_EQ(citation_line(std::nullopt), QString::fromUtf8("\u2014"));
    EXPECT_EQ(notes_text(cited), "key line");
    EXPECT_TRUE(notes_text(std::nullopt).isEmpty());
    // The result is empty but not null. In Qt a default-constructed QString is both, so returning
    // one would fail here.
    EXPECT_FALSE(notes_text(std::nullopt).isNull());
}
