/*
 * Exercises FlagGroupSet, an ordered list of groups whose order numbers match their positions.
 * Adding picks a colour from the group count, while removing and reordering renumber what is left.
 * The stored form is read back through from_list, which sorts by the saved order, fills in missing
 * fields and refuses the list if a record can't be read.
 */
#include "core/engines/flag_timeline/flag_groups.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

QStringList colours(const FlagGroupSet& set)
{
    QStringList out;
    for (const FlagGroup& g : set)
        out.append(g.color);
    return out;
}

std::vector<int> orders(const FlagGroupSet& set)
{
    std::vector<int> out;
    for (const FlagGroup& g : set)
        out.push_back(g.order);
    return out;
}

} // namespace

TEST(FlagGroupSet, NewGroupsTakeThePaletteByCountAndWrap)
{
    FlagGroupSet set;
    for (int i = 0; i < 9; ++i)
        set.add(QStringLiteral("g%1").arg(i));
    EXPECT_EQ(colours(set).mid(0, 3),
              (QStringList{QStringLiteral("#E69F00"), QStringLiteral("#56B4E9"), QStringLiteral("#009E73")}));
    // Index 8 is back at the first colour: the palette is indexed by the group count modulo its
    // length, so a ninth group repeats the first one's colour.
    EXPECT_EQ(set.groups()[8].color, QStringLiteral("#E69F00"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^grp_[0-9a-f]{12}$")).match(set.groups()[0].id).hasMatch());
    EXPECT_EQ(set.add(QStringLiteral("x"), QStringLiteral("#123456"), QString()).color, QStringLiteral("#123456"));
    // A null and an empty QString compare equal, so this check catches both.
    EXPECT_NE(set.groups().back().id, QString()) << "an empty id counts as none";
}

TEST(FlagGroupSet, RemoveRenumbersAndTheNextColourFollowsTheCount)
{
    FlagGroupSet set;
    // Keeps a copy of the id, which the later add calls can't disturb.
    const QString first = set.add(QStringLiteral("a")).id;
    set.add(QStringLiteral("b"));
    set.add(QStringLiteral("c"));
    ASSERT_TRUE(set.remove(first));
    EXPECT_EQ(orders(set), (std::vector<int>{0, 1}));
    // Two groups remain after the removal, so the new one takes palette index 2. That is also the
    // colour "c" got as the third group, so colours may repeat after a removal.
    EXPECT_EQ(set.add(QStringLiteral("d")).color, QStringLiteral("#009E73"));
    EXPECT_FALSE(set.remove(QStringLiteral("grp_missing")));
}

TEST(FlagGroupSet, ReorderClampsTheIndex)
{
    FlagGroupSet set;
    const QString a = set.add(QStringLiteral("a")).id;
    const QString b = set.add(QStringLiteral("b")).id;
    const QString c = set.add(QStringLiteral("c")).id;
    // An index past the end means the last place and a negative one the first, so 99 and -5 both
    // succeed. Only an unknown id makes reorder return false.
    ASSERT_TRUE(set.reorder(a, 99));
    EXPECT_EQ(set.ids(), (QStringList{b, c, a}));
    ASSERT_TRUE(set.reorder(a, -5));
    EXPECT_EQ(set.ids(), (QStringList{a, b, c}));
    EXPECT_EQ(orders(set), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(set.reorder(QStringLiteral("nope"), 0));
}

TEST(FlagGroupSet, RenameAndRecolorChangeInPlace)
{
    FlagGroupSet set;
    const QString id = set.add(QStringLiteral("Calls")).id;
    EXPECT_EQ(set.rename(id, QStringLiteral("Phone calls"))->name, QStringLiteral("Phone calls"));
    EXPECT_EQ(set.recolor(id, QStringLiteral("#000000"))->color, QStringLiteral("#000000"));
    // Looks the group up again to prove that the stored group changed, not just the returned one.
    EXPECT_EQ(set.by_id(id)->name, QStringLiteral("Phone calls"));
    EXPECT_FALSE(set.rename(QStringLiteral("nope"), QStringLiteral("x")));
    EXPECT_EQ(set.by_id(QStringLiteral("nope")), nullptr);
}

TEST(FlagGroupSet, StoredListSortsByOrderAndRenumbers)
{
    // The orders are 2, 0.0, 1 and 1. A floating-point order must be accepted, as JSON numbers
    // often arrive as doubles. The tie between grp_b and grp_d keeps their list order, which needs
    // a stable sort; renumbering then moves grp_c from 2 to 3.
    const QVariantList stored{
        QVariantMap{{QStringLiteral("id"), QStringLiteral("grp_c")}, {QStringLiteral("order"), 2}},
        QVariantMap{{QStringLiteral("id"), QStringLiteral("grp_a")}, {QStringLiteral("order"), 0.0}},
        QVariantMap{{QStringLiteral("id"), QStringLiteral("grp_b")}, {QStringLiteral("order"), 1}},
        QVariantMap{{QStringLiteral("id"), QStringLiteral("grp_d")}, {QStringLiteral("order"), 1}},
    };
    const std::optional<FlagGroupSet> set = FlagGroupSet::from_list(stored);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->ids(),
              (QStringList{QStringLiteral("grp_a"), QStringLiteral("grp_b"), QStringLiteral("grp_d"),
                           QStringLiteral("grp_c")}));
    EXPECT_EQ(orders(*set), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(set->groups()[0].color, QStringLiteral("#E69F00")) << "a missing colour is the first palette colour";
    EXPECT_EQ(set->groups()[0].name, QString());
    const std::optional<FlagGroupSet> again = FlagGroupSet::from_list(set->to_list());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->groups(), set->groups());
}

TEST(FlagGroupSet, UnreadableRecordsFailTheWholeList)
{
    EXPECT_FALSE(FlagGroupSet::from_list({QVariantMap{{QStringLiteral("order"), QStringLiteral("first")}}}));
    EXPECT_FALSE(FlagGroupSet::from_list({QStringLiteral("not a record")}));
    // An empty list is valid and gives an empty set, unlike an unreadable record, which gives no
    // set.
    EXPECT_TRUE(FlagGroupSet::from_list({})->empty());
    const std::optional<FlagGroupSet> minted = FlagGroupSet::from_list({QVariantMap{}});
    ASSERT_TRUE(minted);
    EXPECT_TRUE(minted->groups()[0].id.startsWith(QStringLiteral("grp_"))) << "a missing id is minted";
}
