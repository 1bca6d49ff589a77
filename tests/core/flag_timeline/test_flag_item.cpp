/*
 * Checks a single flag: its geometry, its part texts, colours and formats, and what it stores.
 * Setters change the flag's skeleton or placement and write the flag section of its row, and the
 * tests read both sides. A spy on CaseDocument::object_changed counts the writes, which shows that
 * refused or empty changes write nothing. Rebuilding from the row after reopen() tells stored
 * state from state that belongs to the layout. The generic brush and pen channels are tested as a
 * second way into the skeleton, muted while stored state is being loaded.
 */
#include "flag_test_fixture.h"

#include "core/focus/focus_color_command.h"
#include "core/managers/hydrator.h"
#include "core/services/canvas/canvas_object_factory.h"

#include <QGraphicsRectItem>
#include <QSignalSpy>

namespace {

// Adds a reader for the stored flag section and a way to rebuild a flag from its row, so that a
// test can compare the live flag, the row and the rebuilt flag.
class FlagItems : public FlagFixture
{
protected:
    QVariantMap flag_section(const QString& id) const { return section(id, QStringLiteral("flag")); }

    // The flag rebuilt from its stored row, as a reopened slide builds it.
    FlagItem* rebuilt(const QString& id, QGraphicsItem* parent = nullptr)
    {
        // Only the row feeds the rebuild, nothing from the earlier item. A flag without a parent
        // must be put into the scene here, while a child comes into its parent's scene by itself.
        // Settling follows last, when the item has its place.
        const QVariantMap stored = row(id);
        const QVariantMap metadata = IDRegistry::metadata_from_json(stored.value("metadata_json")).toMap();
        CanvasObjectItem* item = hydrator.create_item(QStringLiteral("Flag"), metadata, stored,
                                                      dynamic_cast<CanvasObjectItem*>(parent), id, matrix.get());
        if (item && !parent)
            scene.addItem(item);
        if (item)
            item->settle_after_build(metadata);
        return qobject_cast<FlagItem*>(item);
    }
};

} // namespace

// ---- placement, size and storage -------------------------------------------------

TEST_F(FlagItems, ANewFlagWritesItsWholeSectionAtOnce)
{
    struct Case
    {
        const char* name;
        FlagStyle style;
        QVariant end;
        QSizeF box;
    };
    // The bar is the one style here that gets an end without being given one: it starts at 10 and
    // ends at 24, 14 further on. Card and marker have no end.
    for (const Case& c :
         {Case{"card", FlagStyle::Card, QVariant(), {160, 90}}, Case{"bar", FlagStyle::Bar, 24.0, {120, 26}},
          Case{"marker", FlagStyle::Marker, QVariant(), {18, 18}}}) {
        SCOPED_TRACE(c.name);
        FlagItem* f = flag({of_style(c.style), 10.0, false});
        const QVariantMap s = flag_section(f->object_id());
        QStringList keys = s.keys();
        keys.sort();
        // The exact key list is compared, so keys without a value must be present too, and a key
        // added to the section has to be added here.
        EXPECT_EQ(keys,
                  QStringList({"flag_content_x", "flag_end_content_x", "flag_is_anchor", "flag_origin_timeline_id",
                               "flag_pole_position", "flag_side", "flag_skeleton"}));
        EXPECT_EQ(s.value("flag_content_x").toDouble(), 10.0);
        EXPECT_EQ(s.value("flag_end_content_x").isNull(), c.end.isNull());
        if (!c.end.isNull()) {
            EXPECT_EQ(s.value("flag_end_content_x").toDouble(), c.end.toDouble());
        }
        EXPECT_EQ(s.value("flag_side"), QStringLiteral("above"));
        EXPECT_EQ(s.value("flag_pole_position").toInt(), 1);
        EXPECT_EQ(FlagSkeleton::from_dict(s.value("flag_skeleton").toMap()).style, c.style);
        EXPECT_EQ(f->bounding_rect().size(), c.box);
        const QVariantMap transform = section(f->object_id(), QStringLiteral("transform"));
        EXPECT_EQ(transform.value("width").toDouble(), c.box.width()) << "the box is recorded";
        EXPECT_EQ(f->container_as_is()->properties.value("flag_content_x").toDouble(), 10.0) << "mirrored";
    }
}

TEST_F(FlagItems, PoleSlotsAreClampedAndTheLayoutSlotIsTransient)
{
    FlagItem* f = flag();
    // Slots run from 1 to 9: 0 is raised to 1, 12 is lowered to 9, and the clamped number is also
    // the one stored.
    for (const auto& [given, kept] : {std::pair{0, 1}, {12, 9}, {4, 4}}) {
        f->set_pole_position(given);
        EXPECT_EQ(f->pole_position(), kept);
        EXPECT_EQ(flag_section(f->object_id()).value("flag_pole_position").toInt(), kept);
    }
    // The layout's slot lies over the flag's own position, which is 4 at this point, without
    // replacing it.
    f->set_effective_slot(7);
    EXPECT_EQ(f->effective_slot(), 7);
    f->set_pole_position(3);
    EXPECT_EQ(f->effective_slot(), 3) << "a new pole position drops the layout's slot";
    // Slot 1 has a pole of 16 and each further slot adds 24: slot 3 gives 16 + 2 * 24 = 64, slot 9
    // gives 208, and 40 is treated as 9.
    EXPECT_EQ(f->pole_length(), 64.0);
    EXPECT_EQ(FlagItem::pole_length_for(1), 16.0);
    EXPECT_EQ(FlagItem::pole_length_for(9), 208.0);
    EXPECT_EQ(FlagItem::pole_length_for(40), 208.0);
    f->set_side(FlagSide::Below);
    EXPECT_EQ(flag_section(f->object_id()).value("flag_side"), QStringLiteral("below"));
}

TEST_F(FlagItems, FreeOffsetKeepsThePoleOnTheBox)
{
    FlagItem* f = flag(); // 160 x 90 above the axis: the foot at (-dx, -dy)
    struct Case
    {
        const char* name;
        FlagSide side;
        QPointF asked;
        QPointF kept;
    };
    // The foot has to meet the box's width, so dx is kept from -160 to 0: 30 becomes 0 and -200
    // becomes -160. Above the axis the whole box must clear the foot, so dy is at most -90 and -40
    // becomes -90. Below the axis dy is at least 0, so the same -40 becomes 0.
    for (const Case& c : {Case{"foot left of the box", FlagSide::Above, {30, -120}, {0, -120}},
                          Case{"foot right of the box", FlagSide::Above, {-200, -100}, {-160, -100}},
                          Case{"foot inside the box above", FlagSide::Above, {-80, -40}, {-80, -90}},
                          Case{"foot inside the box below", FlagSide::Below, {-80, -40}, {-80, 0}},
                          Case{"foot above a flag below", FlagSide::Below, {-10, 30}, {-10, 30}}}) {
        SCOPED_TRACE(c.name);
        f->set_side(c.side);
        EXPECT_EQ(f->clamp_free_offset(c.asked.x(), c.asked.y()), c.kept);
    }
    f->set_side(FlagSide::Above);
    // The setter clamps as clamp_free_offset() does, and the clamped value is the one stored, here
    // a free_dx of 0 for the 30 asked.
    f->set_free_offset(30, -120);
    ASSERT_TRUE(f->free_offset());
    EXPECT_EQ(*f->free_offset(), QPointF(0, -120));
    EXPECT_EQ(flag_section(f->object_id()).value("flag_skeleton").toMap().value("free_dx").toDouble(), 0.0);
    EXPECT_EQ(f->content_x(), 0.0) << "the date stays";

    f->clear_free_offset();
    EXPECT_FALSE(f->free_offset());
    // The spy starts after the first clear, which had an offset to remove, so it counts the second
    // call alone.
    QSignalSpy writes(&document, &CaseDocument::object_changed);
    f->clear_free_offset();
    EXPECT_EQ(writes.count(), 0) << "nothing to clear writes nothing";
}

TEST_F(FlagItems, FindsItsTimelineThroughOtherParentsAndStandsAloneWithout)
{
    FlagTimelineItem* line = timeline();
    // A plain Qt item between flag and timeline: the search must climb past parents that are no
    // timeline, not just look at the direct one.
    auto* group = new QGraphicsRectItem(line);
    FlagItem* nested = flag({}, group);
    EXPECT_EQ(nested->owning_timeline(), line);
    EXPECT_FALSE(nested->is_reference());
    FlagItem* alone = flag();
    EXPECT_EQ(alone->owning_timeline(), nullptr);
    // Having no timeline above it is what makes a flag a reference; no origin has been set yet.
    EXPECT_TRUE(alone->is_reference());
    alone->set_origin_timeline_id(line->object_id());
    EXPECT_EQ(flag_section(alone->object_id()).value("flag_origin_timeline_id"), line->object_id());
    // An empty optional clears the origin, and the row then holds null rather than an empty
    // string.
    alone->set_origin_timeline_id({});
    EXPECT_TRUE(flag_section(alone->object_id()).value("flag_origin_timeline_id").isNull());
}

TEST_F(FlagItems, SizesSurviveAReopen)
{
    FlagItem* grown = flag({std::nullopt, 3.5, true});
    // A default flag starts with one body row, so two more make three, the body_count() expected
    // after the reopen.
    grown->add_body(QStringLiteral("second"));
    grown->add_body();
    EXPECT_EQ(grown->bounding_rect().height(), 112.0) << "five edit rows";
    FlagItem* sized = flag({of_style(FlagStyle::Banner), 1.0, false});
    sized->set_custom_size(5, 300);
    EXPECT_EQ(sized->bounding_rect().size(), QSizeF(16, 300)) << "at least 16 wide";
    FlagItem* band = flag({of_style(FlagStyle::Band), 2.0, false});
    band->set_span_width(400, 150);
    const QString grown_id = grown->object_id(), sized_id = sized->object_id(), band_id = band->object_id();

    reopen();
    // Set up after reopen() and before the rebuilds, so that a write made while restoring is
    // counted. Otherwise just opening a slide would change the case.
    QSignalSpy writes(&document, &CaseDocument::object_changed);
    FlagItem* grown_back = rebuilt(grown_id);
    FlagItem* sized_back = rebuilt(sized_id);
    FlagItem* band_back = rebuilt(band_id);
    EXPECT_EQ(writes.count(), 0) << "restoring writes nothing";
    ASSERT_TRUE(grown_back && sized_back && band_back);
    EXPECT_EQ(grown_back->bounding_rect().height(), 112.0);
    EXPECT_EQ(grown_back->body_count(), 3);
    EXPECT_TRUE(grown_back->is_anchor());
    EXPECT_EQ(grown_back->content_x(), 3.5);
    EXPECT_EQ(sized_back->bounding_rect().size(), QSizeF(16, 300));
    // The container is what copying reads. It has to be filled during the restore, not at the
    // first later change, or copying an untouched flag would lose its state.
    EXPECT_EQ(FlagSkeleton::from_dict(grown_back->container_as_is()->properties.value("flag_skeleton").toMap()),
              grown_back->skeleton())
        << "a copy made before any change carries the restored state";
    EXPECT_EQ(band_back->bounding_rect().size(), QSizeF(120, 60)) << "a span's width is the layout's, not stored";
    EXPECT_TRUE(band_back->flags() & QGraphicsItem::ItemStacksBehindParent);
}

TEST_F(FlagItems, ADamagedSectionComesBackAsADefaultFlag)
{
    // Marker and 5.0 both differ from the defaults, so the Card at 0.0 below can only come from
    // the fallback.
    FlagItem* f = flag({of_style(FlagStyle::Marker), 5.0, false});
    const QString id = f->object_id();
    // Puts a string where the flag expects a map, written through the registry so that the flag's
    // own setters are not involved.
    matrix->update_metadata(id, MetadataSection::Flag, QStringLiteral("junk"));
    reopen();
    FlagItem* back = rebuilt(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->style(), FlagStyle::Card);
    EXPECT_EQ(back->content_x(), 0.0);
    EXPECT_TRUE(flag_section(id).contains("flag_skeleton")) << "a fresh section is written";
}

TEST_F(FlagItems, APasteRecordRestoresTheCopiedFlagAndStoresIt)
{
    FlagSkeleton copied = of_style(FlagStyle::Bar);
    copied.header_text = QStringLiteral("Shipment");
    copied.body_bg = QStringLiteral("#336699");
    // The record has five of the section's seven keys; the anchor mark and the origin are left
    // out, and the flag must still build.
    const QVariantMap properties{{"flag_skeleton", copied.to_dict()},
                                 {"flag_content_x", 4.25},
                                 {"flag_end_content_x", 9.0},
                                 {"flag_side", "below"},
                                 {"flag_pole_position", 2}};
    // brush_color is in Qt's #AARRGGBB form, so #ff336699 is the opaque #336699 that the skeleton
    // also names as its body fill.
    PastedObject pasted = CanvasObjectFactory::create_from_metadata(
        {{"type", "Flag"}, {"properties", properties}, {"brush_color", "#ff336699"}});
    auto* f = qobject_cast<FlagItem*>(pasted.get());
    ASSERT_NE(f, nullptr);
    scene.addItem(f);
    const QString id = f->object_id();
    // The scene deletes its items, so the paste holder has to let go once the flag is added;
    // otherwise the flag would have two owners. Until then the holder keeps it, also when the
    // ASSERT above ends the test early.
    pasted.release();
    EXPECT_EQ(f->display_name(), QStringLiteral("Shipment"));
    EXPECT_EQ(f->content_x(), 4.25);
    EXPECT_EQ(f->end_content_x(), 9.0);
    EXPECT_EQ(f->side(), FlagSide::Below);
    EXPECT_EQ(f->pole_position(), 2);
    EXPECT_EQ(f->body_bg(), QStringLiteral("#336699")) << "the copied fill through the fill channel";
    const QVariantMap stored = flag_section(id);
    EXPECT_EQ(stored.value("flag_content_x").toDouble(), 4.25) << "stored though the row had no section";
    EXPECT_EQ(FlagSkeleton::from_dict(stored.value("flag_skeleton").toMap()).header_text, QStringLiteral("Shipment"));
}

// ---- parts, texts and colours ------------------------------------------------------

TEST_F(FlagItems, TheFillChannelColoursTheSelectedRowOrTheWholeFlag)
{
    FlagItem* f = flag();
    f->add_body(QStringLiteral("row one"));
    f->set_brush(QBrush(QColor(0x11, 0x22, 0x33)));
    EXPECT_EQ(f->body_bg(), QStringLiteral("#112233"));
    EXPECT_EQ(f->custom_brush_color(), QColor(0x11, 0x22, 0x33));

    // With a row selected, the same brush calls read and write that row instead of the flag. Row 1
    // is the one added above; row 0 is the one each new flag has.
    f->set_selected_part(FlagPartId::body(1));
    EXPECT_EQ(f->effective_fill(), std::nullopt) << "the row has no colour of its own yet";
    // No colour is reported as a fully transparent colour, not as an empty optional.
    EXPECT_EQ(f->custom_brush_color()->alpha(), 0);
    f->set_custom_brush_color(QColor(0xAA, 0x00, 0x00, 0x80));
    EXPECT_EQ(f->skeleton().bodies[1].bg, QStringLiteral("#aa0000")) << "the alpha is dropped";
    EXPECT_EQ(f->effective_fill(), QStringLiteral("#aa0000"));
    EXPECT_EQ(f->body_bg(), QStringLiteral("#112233")) << "the whole flag keeps its fill";
    EXPECT_FALSE(f->skeleton().bodies[0].bg);

    // The pen goes to the flag's line even though a row is still selected; only the fill follows
    // the selection.
    f->set_custom_pen_color(QColor(0, 128, 0));
    EXPECT_EQ(f->line_color(), QStringLiteral("#008000"));
    EXPECT_EQ(f->pen().color(), QColor(0, 128, 0));
    f->set_line_color({});
    EXPECT_EQ(f->line_color(), QStringLiteral("#1E3C78"));
    const QVariantMap stored = flag_section(f->object_id()).value("flag_skeleton").toMap();
    // The default line colour is filled in on reading and not written, so the row can still tell a
    // cleared colour from a chosen one.
    EXPECT_TRUE(stored.value("line_color").isNull());
    EXPECT_EQ(stored.value("body_bg"), QStringLiteral("#112233"));
}

TEST_F(FlagItems, UndoingAFillOnAFlagWithoutOneLeavesNoFill)
{
    FlagItem* f = flag();
    ASSERT_FALSE(f->body_bg());
    // The channel returns a colour even for a flag with no fill, and the command stores it as the
    // old value. On undo that same colour must come back as no fill rather than be written as a
    // real one.
    const QColor before = *f->custom_brush_color();
    FocusColorCommand command({f->object_id()}, {before}, QColor(0, 0, 255), QStringLiteral("fill"));
    command.redo();
    EXPECT_EQ(f->body_bg(), QStringLiteral("#0000ff"));
    command.undo();
    EXPECT_FALSE(f->body_bg());
    EXPECT_TRUE(flag_section(f->object_id()).value("flag_skeleton").toMap().value("body_bg").isNull());
}

TEST_F(FlagItems, ColoursReplayedFromStorageDoNotRewriteTheSkeleton)
{
    FlagItem* f = flag();
    f->set_line_color(QStringLiteral("#123456"));
    // While this mark is set, the colour channels may be called without passing their values on to
    // the skeleton, which already holds the colours the flag goes by.
    f->set_loading_registry(true);
    f->set_custom_pen_color(QColor(255, 0, 0));
    f->set_custom_brush_color(QColor(0, 255, 0));
    f->set_brush(QBrush(QColor(0, 0, 255)));
    f->set_loading_registry(false);
    EXPECT_EQ(f->line_color(), QStringLiteral("#123456"));
    EXPECT_FALSE(f->body_bg());

    // A stored visuals section that disagrees with the skeleton, replayed on reopen.
    const QString id = f->object_id();
    // Written past the flag, so the row now names a red brush while the skeleton has no fill. On
    // the rebuild the skeleton has to win.
    matrix->update_metadata(id, MetadataSection::Visuals, QVariantMap{{"brush_color", "#ffff0000"}});
    reopen();
    FlagItem* back = rebuilt(id);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->body_bg());
    EXPECT_EQ(back->line_color(), QStringLiteral("#123456"));
    EXPECT_EQ(back->custom_pen_color(), QColor(0x12, 0x34, 0x56)) << "the channels mirror the skeleton";
}

TEST_F(FlagItems, PartTextsReportWhetherAnythingChanged)
{
    FlagItem* f = flag();
    f->add_body(QStringLiteral("kept"));
    struct Case
    {
        const char* name;
        FlagPartId part;
        const char* text;
        bool changed;
    };
    // False covers a part that takes no text, a row that does not exist and a text that is already
    // there. The cases share one flag, so later checks see the texts of all the accepted ones.
    for (const Case& c :
         {Case{"the date row", FlagPartId::date(), "x", false},
          Case{"a row out of range", FlagPartId::body(7), "x", false},
          Case{"the same text", FlagPartId::body(1), "kept", false},
          Case{"the header", FlagPartId::header(), "Arrival", true}, Case{"a row", FlagPartId::body(0), "first", true},
          Case{"the footer", FlagPartId::footer(), "Exhibit 3", true}}) {
        SCOPED_TRACE(c.name);
        // A new spy for each case keeps the count to one write for a change and none otherwise.
        QSignalSpy writes(&document, &CaseDocument::object_changed);
        EXPECT_EQ(f->set_part_text(c.part, QLatin1String(c.text)), c.changed);
        EXPECT_EQ(writes.count(), c.changed ? 1 : 0);
    }
    EXPECT_EQ(f->part_text(FlagPartId::header()), QStringLiteral("Arrival"));
    EXPECT_EQ(f->display_name(), QStringLiteral("Arrival"));
    EXPECT_EQ(f->part_text(FlagPartId::date()), QString());
    // Two body rows make a card 92 high; the footer text adds a row of 20.
    EXPECT_EQ(f->bounding_rect().height(), 112.0) << "a filled footer is one more card row";
    const FlagSkeleton stored = FlagSkeleton::from_dict(flag_section(f->object_id()).value("flag_skeleton").toMap());
    EXPECT_EQ(stored.footer_text, QStringLiteral("Exhibit 3"));
    EXPECT_EQ(stored.bodies[0].text, QStringLiteral("first"));
}

TEST_F(FlagItems, PartColoursOnlyForTheHeaderAndRows)
{
    FlagItem* f = flag();
    QSignalSpy writes(&document, &CaseDocument::object_changed);
    f->set_part_color(FlagPartId::footer(), QStringLiteral("#FF0000"));
    // A new flag has the single row 0, so row 3 is out of range and the call is dropped without a
    // write or a new row.
    f->set_part_color(FlagPartId::body(3), QStringLiteral("#FF0000"));
    EXPECT_EQ(writes.count(), 0);
    f->set_part_color(FlagPartId::body(0), QStringLiteral("#00FF00"));
    f->set_part_color(FlagPartId::header(), {});
    EXPECT_EQ(f->part_color(FlagPartId::body(0)), QStringLiteral("#00FF00"));
    EXPECT_FALSE(f->header_bg());
    // One write for each accepted call; clearing the header colour is a change as well.
    EXPECT_EQ(writes.count(), 2);
}

TEST_F(FlagItems, BodyRowsOnCardsOnly)
{
    FlagTimelineItem* line = timeline();
    FlagItem* marker = flag({of_style(FlagStyle::Marker), 1.0, false}, line);
    EXPECT_FALSE(marker->add_body());
    EXPECT_EQ(marker->body_count(), 1);

    FlagItem* card = flag({}, line);
    // A card is never lower here than its 90: rows are 20 high, 92 for four and 112 for five, so
    // three would need just 72. That is why the first added row raises the height by 2 and the
    // next by 20.
    EXPECT_EQ(card->bounding_rect().height(), 90.0);
    EXPECT_EQ(card->add_body(), FlagPartId::body(1));
    EXPECT_EQ(card->bounding_rect().height(), 92.0) << "four edit rows";
    EXPECT_EQ(card->add_body(QStringLiteral("x")), FlagPartId::body(2));
    EXPECT_EQ(card->bounding_rect().height(), 112.0);

    card->set_selected_part(FlagPartId::body(2));
    // Connected after the selection was made, so the single signal counted is the one for losing
    // the selected row; the two refused removals send none.
    QSignalSpy selected(card, &FlagItem::part_selected);
    EXPECT_FALSE(card->remove_body(FlagPartId::body(9)));
    EXPECT_FALSE(card->remove_body(FlagPartId::header()));
    EXPECT_TRUE(card->remove_body(FlagPartId::body(2)));
    EXPECT_EQ(selected.count(), 1);
    EXPECT_FALSE(card->selected_part());
    EXPECT_EQ(card->bounding_rect().height(), 92.0);
}

TEST_F(FlagItems, GroupsColourTheHeaderWhileTheyExist)
{
    FlagTimelineItem* line = timeline();
    const QString red = (*group_service).add(QStringLiteral("Plaintiff"), QStringLiteral("#CC0000")).id;
    FlagItem* f = flag({}, line);
    f->set_group_id(red);
    EXPECT_EQ(f->group_color(), QStringLiteral("#CC0000"));
    // Setting the group copies its colour into the header, while group_color() looks the group up
    // each time. This is why the two differ once the group is removed.
    EXPECT_EQ(f->header_bg(), QStringLiteral("#CC0000"));

    (*group_service).remove(red);
    EXPECT_FALSE(f->group_color());
    // An id that no group has any more is still accepted, and it leaves the header colour alone.
    f->set_group_id(red);
    EXPECT_EQ(f->group_id(), red) << "the id is kept for the timeline to reconcile";
    EXPECT_EQ(f->header_bg(), QStringLiteral("#CC0000")) << "the last colour stays";
    f->set_group_id({});
    EXPECT_FALSE(f->group_id());
    EXPECT_EQ(f->header_bg(), QStringLiteral("#CC0000"));
    EXPECT_TRUE(flag_section(f->object_id()).value("flag_skeleton").toMap().value("group_id").isNull());
    EXPECT_FALSE(flag()->group_color()) << "no timeline, no group colour";
}

TEST_F(FlagItems, PartFormatsOverlayTheRoleDefaults)
{
    FlagItem* f = flag();
    // Without overrides the role decides: the header is bold, a body row is not.
    EXPECT_EQ(f->part_format(FlagPartId::header()), (FlagTextFormat{true, false, 0, FlagTextAlign::Left}));
    EXPECT_EQ(f->part_format(FlagPartId::body(0)), (FlagTextFormat{false, false, 0, FlagTextAlign::Left}));
    EXPECT_TRUE(f->skeleton().bodies[0].fmt) << "reading a row's format gives it an override set";
    FlagFormatOverrides change;
    change.italic = true;
    change.align = FlagTextAlign::Right;
    f->set_part_format(FlagPartId::header(), change);
    // Emptied first, so the second call carries the size alone. The result must still be italic
    // and right-aligned: overrides add up, and fields left unset do not reset earlier ones. Bold
    // still comes from the header's role.
    change = {};
    change.size = 14;
    f->set_part_format(FlagPartId::header(), change);
    f->set_part_format(FlagPartId::footer(), change);
    EXPECT_EQ(f->part_format(FlagPartId::header()), (FlagTextFormat{true, true, 14, FlagTextAlign::Right}));
    // The footer was given size 14 above and still reads as the plain format, so overrides do not
    // apply to it.
    EXPECT_EQ(f->part_format(FlagPartId::footer()), FlagTextFormat{});
    const QFont font = f->part_font(FlagPartId::header());
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(font.pointSize(), 14);
    EXPECT_EQ(FlagSkeleton::from_dict(flag_section(f->object_id()).value("flag_skeleton").toMap()).header_fmt.size, 14);
}
