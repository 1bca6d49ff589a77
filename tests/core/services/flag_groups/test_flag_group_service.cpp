#include "core/services/flag_groups/flag_group_service.h"

#include "case_on_disk.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSignalSpy>

namespace {

QString meta_key() { return QString::fromLatin1(FlagGroupService::META_KEY); }

// The stored groups as the case file holds them.
QVariantList stored(const CaseOnDisk& c)
{
    const std::optional<QString> text = c.db().get_project_meta(meta_key());
    return text ? QJsonDocument::fromJson(text->toUtf8()).toVariant().toList() : QVariantList{};
}

QStringList names(const FlagGroupSet& set)
{
    QStringList out;
    for (const FlagGroup& g : set)
        out.append(g.name);
    return out;
}

class FlagGroupServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(disk.is_valid()); }
    void TearDown() override { disk.close(); }
    FlagGroupService& service() { return groups; }

    CaseOnDisk disk;
    FlagGroupService groups{&disk.db()};
};

} // namespace

TEST_F(FlagGroupServiceTest, AddedGroupsAreStoredInTheCaseAndAnnounced)
{
    QSignalSpy spy(&service(), &FlagGroupService::changed);
    service().add(QStringLiteral("Calls"));
    service().add(QStringLiteral("Alarms"));
    service().add(QStringLiteral("Texts"));
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).at(0).toString(), QString());

    const QVariantList rows = stored(disk);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Alarms"));
    EXPECT_EQ(rows[1].toMap().value(QStringLiteral("color")).toString(), QStringLiteral("#56B4E9"));
    EXPECT_EQ(rows[2].toMap().value(QStringLiteral("order")).toInt(), 2);
}

TEST_F(FlagGroupServiceTest, RecolorNamesTheGroupOtherChangesDoNot)
{
    const QString id = service().add(QStringLiteral("Calls")).id;
    QSignalSpy spy(&service(), &FlagGroupService::changed);
    ASSERT_TRUE(service().recolor(id, QStringLiteral("#112233")));
    ASSERT_TRUE(service().rename(id, QStringLiteral("Phone calls")));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), id);
    EXPECT_EQ(spy.at(1).at(0).toString(), QString());
    EXPECT_EQ(stored(disk).value(0).toMap().value(QStringLiteral("color")).toString(), QStringLiteral("#112233"));

    // Unknown ids change nothing, store nothing and say nothing.
    const QVariantList before = stored(disk);
    EXPECT_FALSE(service().remove(QStringLiteral("grp_000000000000")));
    EXPECT_FALSE(service().reorder(QStringLiteral("grp_000000000000"), 0));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(stored(disk), before);
}

TEST_F(FlagGroupServiceTest, AnotherCaseShowsItsOwnGroupsThroughTheSameSet)
{
    FlagGroupSet& held = service().groups();
    service().add(QStringLiteral("First case"));
    const QString other = disk.make_case(QStringLiteral("Other"));
    QSignalSpy spy(&service(), &FlagGroupService::changed);
    disk.reopen(other);
    EXPECT_EQ(&held, &service().groups());
    EXPECT_TRUE(held.empty()) << "the other case has no groups";
    EXPECT_GE(spy.count(), 1) << "holders are told after a case opens";
    service().add(QStringLiteral("Second case"));

    disk.reopen();
    EXPECT_EQ(names(held), QStringList{QStringLiteral("First case")});
}

TEST_F(FlagGroupServiceTest, AClosedCaseLendsItsGroupsToNothing)
{
    service().add(QStringLiteral("Calls"));
    disk.db().close_project();
    QSignalSpy spy(&service(), &FlagGroupService::changed);
    const FlagGroup scratch = service().add(QStringLiteral("Scratch"));
    EXPECT_EQ(names(service().groups()), QStringList{QStringLiteral("Scratch")});
    EXPECT_EQ(spy.count(), 1) << "announced, though nothing is stored";
    EXPECT_EQ(scratch.color, QStringLiteral("#E69F00"));

    disk.db().open_project(disk.project());
    EXPECT_EQ(names(service().groups()), QStringList{QStringLiteral("Calls")}) << "the case's groups replace it";
}

TEST_F(FlagGroupServiceTest, MergeAddsOnlyUnknownIdsKeepingThem)
{
    const FlagGroup kept = service().add(QStringLiteral("Calls"));
    QSignalSpy spy(&service(), &FlagGroupService::changed);
    const QVariantList nothing_new{
        QVariantMap{{QStringLiteral("id"), kept.id}, {QStringLiteral("name"), QStringLiteral("Renamed")}},
        QVariantMap{{QStringLiteral("name"), QStringLiteral("No id")}},
    };
    const QVariantList before = stored(disk);
    service().merge_from_list(nothing_new);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(stored(disk), before);

    service().merge_from_list({QVariantMap{{QStringLiteral("id"), QStringLiteral("grp_aaaaaaaaaaaa")},
                                           {QStringLiteral("name"), QStringLiteral("Old")}},
                               QVariantMap{{QStringLiteral("id"), QStringLiteral("grp_aaaaaaaaaaaa")},
                                           {QStringLiteral("name"), QStringLiteral("Twice")}}});
    EXPECT_EQ(spy.count(), 1);
    ASSERT_EQ(service().groups().size(), 2);
    const FlagGroup* merged = service().groups().by_id(QStringLiteral("grp_aaaaaaaaaaaa"));
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->name, QStringLiteral("Old"));
    EXPECT_EQ(merged->color, QStringLiteral("#56B4E9")) << "a missing colour takes the palette";
    EXPECT_EQ(stored(disk).size(), 2);
}

TEST_F(FlagGroupServiceTest, StoredOrderIsReadAndRenumbered)
{
    disk.db().set_project_meta(meta_key(), QStringLiteral(R"([{"id":"grp_c","name":"C","color":"#000000","order":2},
        {"id":"grp_a","name":"A","color":"#000000","order":0},{"id":"grp_b","name":"B","color":"#000000","order":1}])"));
    disk.reopen();
    EXPECT_EQ(names(service().groups()), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
}

TEST_F(FlagGroupServiceTest, AnUnreadableStoredValueIsKeptAsideBeforeItIsReplaced)
{
    const QString damaged = QStringLiteral(R"([{"id":"grp_a","name":"A","order":"first"}])");
    disk.db().set_project_meta(meta_key(), damaged);
    disk.reopen();
    EXPECT_TRUE(service().groups().empty());
    service().add(QStringLiteral("New"));
    EXPECT_EQ(disk.db().get_project_meta(QString::fromLatin1(FlagGroupService::UNREADABLE_KEY)), damaged);
    EXPECT_EQ(stored(disk).size(), 1);
}
