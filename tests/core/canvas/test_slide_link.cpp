/*
 * Checks that a slide link is kept in two places, the item's container properties and the stored
 * link section, and that the two agree. Writing fills both and clearing empties both, while
 * reading falls back on the stored section when the properties hold nothing. Several tests reopen
 * the fixture and build a box under the old id, which shows what was really stored.
 */
#include "canvas_item_fixture.h"

#include "core/canvas/canvas_object_container.h"
#include "core/canvas/slide_link.h"

using namespace slide_link;

namespace {

const QString LINK = QStringLiteral("link");

using SlideLinkTest = CanvasItemFixture;

} // namespace

TEST_F(SlideLinkTest, WrittenLinkReadsBackAndSurvivesReopening)
{
    BoxItem* item = box();
    const QString id = item->object_id();
    EXPECT_FALSE(has_link(item));
    write_link(item, QStringLiteral("slide_7f3a"));
    EXPECT_EQ(read_link(item), QStringLiteral("slide_7f3a"));
    EXPECT_TRUE(has_link(item));
    EXPECT_EQ(item->container_as_is()->properties.value(LINK).toMap().value(QStringLiteral("slide_id")),
              QStringLiteral("slide_7f3a"));
    EXPECT_EQ(section(id, LINK).value(QStringLiteral("slide_id")), QStringLiteral("slide_7f3a"));

    reopen();
    BoxItem* again = box(QStringLiteral("Box"), id);
    EXPECT_EQ(read_link(again), QStringLiteral("slide_7f3a"));
}

TEST_F(SlideLinkTest, ANumberIsStoredAsItsText)
{
    // The number 42 must be stored as the text "42"; the type check on the section catches a
    // number that merely converts to the right text on reading.
    BoxItem* item = box();
    write_link(item, 42);
    EXPECT_EQ(read_link(item), QStringLiteral("42"));
    EXPECT_EQ(section(item->object_id(), LINK).value(QStringLiteral("slide_id")).typeId(), QMetaType::QString);
}

TEST_F(SlideLinkTest, ClearingRemovesItForGood)
{
    // A null value and an empty string both count as clearing.
    for (const QVariant& empty : {QVariant(), QVariant(QString())}) {
        BoxItem* item = box();
        const QString id = item->object_id();
        write_link(item, QStringLiteral("slide_b"));
        write_link(item, empty);
        EXPECT_TRUE(read_link(item).isEmpty());
        EXPECT_FALSE(item->container_as_is()->properties.contains(LINK));
        // The stored section is null: a merged record would still hold the id.
        EXPECT_TRUE(section(id, LINK).isEmpty());
        // Reopening drops the live item, so the box built next under the same id can find a link
        // only if the store still holds one.
        reopen();
        EXPECT_FALSE(has_link(box(QStringLiteral("Box"), id)));
    }
}

TEST_F(SlideLinkTest, StoredSectionAnswersWhenThePropertiesHoldNone)
{
    BoxItem* item = box();
    write_link(item, QStringLiteral("slide_c"));
    // Only the item's own copy goes; the stored section still names slide_c.
    item->container_as_is()->properties.remove(LINK);
    EXPECT_EQ(read_link(item), QStringLiteral("slide_c"));
}

TEST_F(SlideLinkTest, ValuesWithoutATargetAreNoLink)
{
    // Only a record whose slide_id is a non-empty plain value is a link; a bare "slide_a" is
    // refused although it looks like an id.
    const std::pair<const char*, QVariant> cases[] = {
        {"empty record", QVariantMap()},
        {"null", QVariant()},
        {"empty id", QVariantMap{{QStringLiteral("slide_id"), QString()}}},
        {"a list", QVariantList{QStringLiteral("slide_a")}},
        {"a bare text", QStringLiteral("slide_a")},
        {"a record as id", QVariantMap{{QStringLiteral("slide_id"), QVariantMap()}}},
    };
    for (const auto& [name, stored] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(target_of(stored).isEmpty());
        BoxItem* item = box();
        // Each bad value is tried both ways: stored as the section, then handed to restore_link,
        // which must not copy it into the properties.
        matrix->update_metadata(item->object_id(), MetadataSection::Link, stored);
        EXPECT_FALSE(has_link(item));
        restore_link(item, stored);
        EXPECT_FALSE(item->container_as_is()->properties.contains(LINK));
    }
}

TEST_F(SlideLinkTest, HydrationMirrorsTheStoredLink)
{
    BoxItem* item = box();
    matrix->update_metadata(item->object_id(), MetadataSection::Link,
                            QVariantMap{{QStringLiteral("slide_id"), QStringLiteral("s9")}});
    restore_link(item, QVariantMap{{QStringLiteral("slide_id"), QStringLiteral("s9")}});
    EXPECT_EQ(item->container_as_is()->properties.value(LINK).toMap().value(QStringLiteral("slide_id")),
              QStringLiteral("s9"));
}
