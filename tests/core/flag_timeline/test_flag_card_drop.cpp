/*
 * Checks how a flag is copied off a timeline as a flag that stands alone. copy_source_of() turns
 * an object id into a skeleton, dates and origin timeline, and make_standalone_copy() builds a new
 * flag from these around a drop point. The tests compare the live item, its stored row and an item
 * rebuilt after reopen(), so a value that lives only in memory shows up as a difference. Ids are
 * taken as strings before reopen(), because everything after it works by id.
 */
#include "flag_test_fixture.h"

#include "core/flag_timeline/flag_type_drag.h"
#include "core/managers/hydrator.h"

namespace {

// A flag card dropped away from a timeline: the copy's row and what a
// reopened case builds from it.
class FlagCardDrop : public FlagFixture
{
protected:
    // Goes the way of a reopened case: the row's JSON becomes metadata, the hydrator builds the
    // item from it, and settle_after_build() finishes it once it is in the scene. An id that
    // cannot be built gives null, which the caller has to check.
    FlagItem* rebuilt(const QString& id)
    {
        const QVariantMap stored = row(id);
        const QVariantMap metadata = IDRegistry::metadata_from_json(stored.value("metadata_json")).toMap();
        CanvasObjectItem* item = hydrator.create_item(QStringLiteral("Flag"), metadata, stored, nullptr, id,
                                                      matrix.get());
        if (!item)
            return nullptr;
        scene.addItem(item);
        item->settle_after_build(metadata);
        return qobject_cast<FlagItem*>(item);
    }

    // Style, header text and header colour are set apart from the default skeleton, so a copy that
    // fell back to defaults would not compare equal.
    static FlagSkeleton shipment()
    {
        FlagSkeleton s = FlagSkeleton::default_skeleton();
        s.style = FlagStyle::Bar;
        s.header_text = QStringLiteral("Shipment");
        s.header_bg = QStringLiteral("#336699");
        return s;
    }
};

} // namespace

TEST_F(FlagCardDrop, AStandaloneCopyIsStoredWholeAndReopensAsTheSameReference)
{
    FlagTimelineItem* line = timeline(TimelineDateModel(QDate(2020, 1, 1), QDate(2020, 1, 31)));
    FlagItem* source = line->add_flag(20.5, shipment());
    // Gives the bar an end of its own, so that the 30.0 read back later shows the source's end was
    // carried over.
    source->set_end_content_x(30.0);
    const std::optional<flag_type_drag::FlagCopySource> from = flag_type_drag::copy_source_of(source->object_id());
    ASSERT_TRUE(from);

    const QPointF drop(900, 700);
    FlagItem* copy = flag_type_drag::make_standalone_copy(*from, drop);
    // The copy comes back outside any scene; the test adds it, and from then on the scene owns it.
    scene.addItem(copy);
    const QString id = copy->object_id(), line_id = line->object_id();
    EXPECT_NE(id, source->object_id()) << "a fresh id";
    EXPECT_TRUE(copy->is_reference());
    // The drop point is the middle of the box, not the item's origin, so the centre is mapped to
    // the scene before comparing. The same check after the rebuild proves that the stored position
    // and box size still agree.
    EXPECT_EQ(copy->mapToScene(copy->bounding_rect().center()), drop) << "centred on the drop";

    const QVariantMap stored = row(id);
    EXPECT_TRUE(stored.value("parent_id").toString().isEmpty()) << "not on the timeline";
    const QVariantMap s = section(id, QStringLiteral("flag"));
    EXPECT_EQ(FlagSkeleton::from_dict(s.value("flag_skeleton").toMap()), shipment());
    EXPECT_EQ(s.value("flag_content_x").toDouble(), 20.5) << "the source's date";
    EXPECT_EQ(s.value("flag_end_content_x").toDouble(), 30.0);
    EXPECT_EQ(s.value("flag_origin_timeline_id").toString(), line_id);
    // The whole list is compared, so a copy added to the timeline fails here even if the source is
    // still in it.
    EXPECT_EQ(line->flags(), QList<FlagItem*>({source})) << "nothing is added to the source's timeline";
    EXPECT_EQ(source->content_x(), 20.5) << "the source stays";

    reopen();
    FlagItem* back = rebuilt(id);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->is_reference());
    EXPECT_EQ(back->display_name(), QStringLiteral("Shipment"));
    EXPECT_EQ(back->header_bg(), QStringLiteral("#336699"));
    EXPECT_EQ(back->style(), FlagStyle::Bar);
    EXPECT_EQ(back->content_x(), 20.5);
    EXPECT_EQ(back->end_content_x(), 30.0);
    EXPECT_EQ(back->origin_timeline_id(), line_id);
    EXPECT_EQ(back->mapToScene(back->bounding_rect().center()), drop) << "where it was dropped";
}

TEST_F(FlagCardDrop, TheSourceIsTheLiveFlagElseItsStoredRow)
{
    FlagTimelineItem* line = timeline(TimelineDateModel(QDate(2020, 1, 1), QDate(2020, 1, 31)));
    FlagItem* on_line = line->add_flag(9.5, shipment());
    FlagItem* reference = flag({shipment(), 3.0, false});
    // No timeline with this id is made in the test: the origin is handed on as a plain id and need
    // not lead to an object.
    reference->set_origin_timeline_id(QStringLiteral("flagtimeline_elsewhere"));
    FlagItem* loose = flag({shipment(), 1.0, false});
    const QString on_line_id = on_line->object_id(), reference_id = reference->object_id(),
                  loose_id = loose->object_id(), line_id = line->object_id();

    struct Case
    {
        const char* name;
        QString id;
        double content_x;
        std::optional<QString> origin;
    };
    // Runs the same table against live items and then against stored rows, so both ways of finding
    // a source must give equal answers. A failed ASSERT inside the lambda leaves only that phase;
    // the test itself goes on.
    const auto check = [&](const char* phase) {
        for (const Case& c :
             {Case{"on a timeline: that timeline", on_line_id, 9.5, line_id},
              Case{"a reference: its origin", reference_id, 3.0, QStringLiteral("flagtimeline_elsewhere")},
              Case{"loose: none", loose_id, 1.0, std::nullopt}}) {
            SCOPED_TRACE(std::string(phase) + ", " + c.name);
            const std::optional<flag_type_drag::FlagCopySource> source = flag_type_drag::copy_source_of(c.id);
            ASSERT_TRUE(source);
            EXPECT_EQ(source->skeleton.header_text, QStringLiteral("Shipment"));
            EXPECT_EQ(source->content_x, c.content_x);
            EXPECT_EQ(source->origin_timeline_id, c.origin);
        }
    };
    check("live");
    reopen();
    check("stored");
    // Both refusals come after reopen(), so they cover the lookup by stored row: an id with no
    // row, and a row of another type.
    EXPECT_FALSE(flag_type_drag::copy_source_of(QStringLiteral("flag_not_in_case")));
    EXPECT_FALSE(flag_type_drag::copy_source_of(line_id)) << "a timeline is no flag";
}
