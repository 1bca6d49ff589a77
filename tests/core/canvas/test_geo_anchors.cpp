/*
 * Exercises geographic anchors of canvas items: an anchor holds longitude, latitude, a kind and a
 * reference zoom z0, and is kept both in the item's container properties and in its stored "geo"
 * section. Tests go in two directions: reproject turns an anchor plus a viewport into position,
 * scale and visibility, while anchor_from_pos turns a dragged position back into an anchor. The
 * map is a plain box whose frame matches the viewport in size, so expected positions are the
 * viewport's local point plus the frame's top-left. reopen and section look at what was stored
 * rather than at the live item.
 */
#include "canvas_item_fixture.h"

#include "core/canvas/canvas_object_container.h"
#include "core/canvas/geo_anchors.h"

#include <cmath>

using namespace geo_anchors;
using maps::AnchorKind;
using maps::GeoAnchor;
using maps::MapViewport;

namespace {

const QString GEO = QStringLiteral("geo");

class GeoAnchorsTest : public CanvasItemFixture
{
protected:
    // A map stand-in: children are placed inside its frame, whose top-left
    // is deliberately not the origin.
    const QRectF frame{-20, 10, 640, 460};

    // Parenting to the map makes the child's pos relative to the map item, the coordinate system
    // in which frame is also given.
    BoxItem* child_of(BoxItem* map, const QRectF& rect = QRectF(0, 0, 60, 40))
    {
        auto* item = box(QStringLiteral("Box"), {}, rect);
        item->setParentItem(map);
        return item;
    }
};

} // namespace

TEST_F(GeoAnchorsTest, WrittenToBothPlacesAndClearedForGoodAfterReopening)
{
    BoxItem* child = box();
    const QString id = child->object_id();
    const GeoAnchor anchor = maps::make_anchor(12.5, 41.9, AnchorKind::Screen, 9);
    write_anchor(child, anchor);
    EXPECT_EQ(child->container_as_is()->properties.value(GEO).toMap(), anchor.to_record());
    EXPECT_EQ(section(id, GEO), anchor.to_record());
    EXPECT_EQ(read_anchor(child), anchor);

    // From here on only stored data can answer, so the next read proves that the section alone is
    // enough to rebuild the anchor.
    reopen();
    // A rebuilt item reads the stored section, its properties hold none yet.
    BoxItem* again = box(QStringLiteral("Box"), id);
    EXPECT_EQ(read_anchor(again), anchor);

    clear_anchor(again);
    EXPECT_FALSE(read_anchor(again));
    EXPECT_FALSE(again->container_as_is()->properties.contains(GEO));
    // Null as a whole: a merge would have left lon and lat behind.
    EXPECT_TRUE(section(id, GEO).isEmpty());
    // A second reopen shows that the clearing was stored too and not just applied to the live
    // properties.
    reopen();
    EXPECT_FALSE(read_anchor(box(QStringLiteral("Box"), id)));
}

TEST_F(GeoAnchorsTest, AnInvalidPropertyFallsThroughToTheStoredSection)
{
    BoxItem* child = box();
    const GeoAnchor stored = maps::make_anchor(-3, 50, AnchorKind::Ground, 4);
    write_anchor(child, stored);
    // Put straight into the properties, not through write_anchor, so the stored section stays
    // intact. The record has lon but no lat, hence it is no anchor and read_anchor goes on to the
    // section.
    child->container_as_is()->properties.insert(GEO, QVariantMap{{QStringLiteral("lon"), 1}});
    EXPECT_EQ(read_anchor(child), stored);
}

TEST_F(GeoAnchorsTest, DefaultKindIsScreenForMarkersAndText)
{
    BoxItem* shape = box();
    EXPECT_EQ(default_anchor_kind(shape), AnchorKind::Ground);
    BoxItem* marker = box(QStringLiteral("MapMarker"));
    // The dynamic property is what makes this item a marker for default_anchor_kind; a box without
    // it gets Ground, as the first case shows.
    marker->setProperty("is_marker", true);
    EXPECT_EQ(default_anchor_kind(marker), AnchorKind::Screen);
    BoxItem* text = box(QStringLiteral("TextBox"));
    text->container_as_is()->set_entity_type(QStringLiteral("ANNOTATION"));
    // Stops the test if the set-up did not yield a text item, since the next check would then say
    // nothing about text.
    ASSERT_TRUE(text->is_text());
    EXPECT_EQ(default_anchor_kind(text), AnchorKind::Screen);
}

TEST_F(GeoAnchorsTest, ReprojectPlacesAndScalesForTheView)
{
    BoxItem* map = box(QStringLiteral("Map"), {}, frame);
    BoxItem* ground = child_of(map);
    BoxItem* pin = child_of(map);
    // Sized like the frame, so lonlat_to_local answers in pixels counted from the frame's top-left
    // corner.
    const MapViewport view(10, 45, 8, frame.width(), frame.height());
    write_anchor(ground, maps::make_anchor(10.5, 45.2, AnchorKind::Ground, 6));
    write_anchor(pin, maps::make_anchor(9.5, 44.8, AnchorKind::Screen, 3));

    ASSERT_TRUE(reproject(ground, view, frame));
    ASSERT_TRUE(reproject(pin, view, frame));
    const QPointF local = view.lonlat_to_local(10.5, 45.2);
    EXPECT_NEAR(ground->pos().x(), frame.left() + local.x(), 1e-6);
    EXPECT_NEAR(ground->pos().y(), frame.top() + local.y(), 1e-6);
    // A Ground child scales by two to the power of view zoom minus z0: zoom 8 and z0 6 give 2^2 =
    // 4. The Screen child keeps scale 1 although its z0 is 3.
    EXPECT_DOUBLE_EQ(ground->scale(), 4.0);
    EXPECT_DOUBLE_EQ(pin->scale(), 1.0);
    // The bypass flag is only up while the position is set.
    EXPECT_FALSE(ground->bypass_focus_lock());

    // The anchor, not the stored position, places the child.
    const QPointF placed = pin->pos();
    // Moves the pin without touching its anchor; reproject must bring it back to the same point.
    pin->setPos(0, 0);
    reproject(pin, view, frame);
    EXPECT_EQ(pin->pos(), placed);
}

TEST_F(GeoAnchorsTest, SmallGroundChildrenAreHiddenWithoutStoringIt)
{
    BoxItem* map = box(QStringLiteral("Map"), {}, frame);
    BoxItem* child = child_of(map, QRectF(0, 0, 10, 4));
    const QString id = child->object_id();
    // With z0 10 the scale is 2^(zoom - 10), applied to the longer side of 10 px. Zoom 3 leaves
    // about 0.08 px, zoom 10 the full 10 px.
    write_anchor(child, maps::make_anchor(0, 0, AnchorKind::Ground, 10));

    struct Step
    {
        int zoom;
        bool shown;
    };
    // 10 px at z0 10: 1.25 px at 7, 2.5 px at 8.
    for (const Step s : {Step{7, false}, Step{8, true}, Step{3, false}, Step{10, true}}) {
        SCOPED_TRACE(s.zoom);
        reproject(child, MapViewport(0, 0, s.zoom, frame.width(), frame.height()), frame);
        EXPECT_EQ(child->isVisible(), s.shown);
    }
    // The loop ended with the child visible; hide it again so that the stored flag is examined
    // while the item is culled.
    reproject(child, MapViewport(0, 0, 7, frame.width(), frame.height()), frame);
    EXPECT_FALSE(child->isVisible());
    // Asks only that the flag is not a stored false, so a section that never recorded visibility
    // passes too. A stored false would keep the child hidden for reasons other than the zoom.
    EXPECT_NE(section(id, QStringLiteral("interaction")).value(QStringLiteral("is_visible")), QVariant(false));

    // Screen children are never culled.
    BoxItem* pin = child_of(map, QRectF(0, 0, 1, 1));
    // The most extreme case: z0 19 seen at zoom 0 would shrink a Ground child of 1 px by 2^19, but
    // a Screen child keeps its size and stays visible.
    write_anchor(pin, maps::make_anchor(0, 0, AnchorKind::Screen, 19));
    reproject(pin, MapViewport(0, 0, 0, frame.width(), frame.height()), frame);
    EXPECT_TRUE(pin->isVisible());
}

TEST_F(GeoAnchorsTest, UnanchoredChildIsLeftWhereItIs)
{
    BoxItem* child = box();
    child->setPos(33, 44);
    // Without an anchor reproject returns false and changes neither position nor scale, so callers
    // can run it over children of both sorts.
    EXPECT_FALSE(reproject(child, MapViewport(0, 0, 5, 640, 460), frame));
    EXPECT_EQ(child->pos(), QPointF(33, 44));
    EXPECT_DOUBLE_EQ(child->scale(), 1.0);
}

TEST_F(GeoAnchorsTest, AnchorFromPositionWrapsAndKeepsKindAndZoomOfAMovedChild)
{
    BoxItem* map = box(QStringLiteral("Map"), {}, frame);
    BoxItem* child = child_of(map);
    child->set_pen(QPen(Qt::red, 3));
    // Makes sure the pen starts out non-cosmetic; otherwise the later check could not credit
    // anchor_from_pos with the change.
    ASSERT_FALSE(child->pen().isCosmetic());

    // Five degrees west of a centre on the date line is longitude -185.
    MapViewport view(-180, 0, 4, frame.width(), frame.height());
    const QPointF at = view.lonlat_to_local(-185, 0);
    child->setPos(frame.left() + at.x(), frame.top() + at.y());
    const GeoAnchor first = anchor_from_pos(child, view, frame);
    // The longitude is wrapped by a full turn: -185 + 360 = 175.
    EXPECT_NEAR(first.lon, 175, 1e-9);
    EXPECT_NEAR(first.lat, 0, 1e-9);
    EXPECT_EQ(first.kind, AnchorKind::Ground);
    // The child had no anchor yet, so it takes the default kind of a plain box and the view's
    // current zoom, 4, as z0.
    EXPECT_EQ(first.z0, 4);
    EXPECT_TRUE(child->pen().isCosmetic());
    EXPECT_EQ(section(child->object_id(), GEO), first.to_record());

    // A later drag at another zoom keeps the kind and z0: same size on screen.
    view.zoom_to(7);
    child->setPos(frame.center());
    const GeoAnchor moved = anchor_from_pos(child, view, frame);
    EXPECT_EQ(moved.kind, AnchorKind::Ground);
    EXPECT_EQ(moved.z0, 4);
    // At the frame centre: the centre's longitude, on the date line.
    EXPECT_NEAR(std::abs(maps::floored_mod(moved.lon + 180, 360.0) - 180), 180, 1e-9);
    // Stored longitudes lie in a half-open range: -180 is allowed, 180 is not, so the date line
    // has one spelling.
    EXPECT_GE(moved.lon, -180);
    EXPECT_LT(moved.lon, 180);
}

TEST_F(GeoAnchorsTest, StrokeTurnsCosmeticOnlyWhereThereIsAPen)
{
    BoxItem* none = box();
    EXPECT_FALSE(make_stroke_cosmetic(none)); // no pen built
    BoxItem* stroked = box();
    stroked->set_pen(QPen(Qt::blue, 2));
    EXPECT_TRUE(make_stroke_cosmetic(stroked));
    EXPECT_TRUE(stroked->pen().isCosmetic());
    EXPECT_EQ(stroked->pen().color(), QColor(Qt::blue));
    // Repeating the call on a pen that is already cosmetic still reports true; the result tells
    // whether there is a pen, not whether it changed.
    EXPECT_TRUE(make_stroke_cosmetic(stroked));
}

TEST_F(GeoAnchorsTest, BoxOverAnchoredChildrenOnly)
{
    BoxItem* map = box(QStringLiteral("Map"), {}, frame);
    EXPECT_FALSE(anchored_bbox(map));
    BoxItem* loose = child_of(map);
    loose->setPos(5, 5);
    // A child with a position but no anchor adds nothing, and with no anchors at all there is no
    // box rather than an empty one.
    EXPECT_FALSE(anchored_bbox(map));

    write_anchor(child_of(map), maps::make_anchor(179.5, 10, AnchorKind::Screen, 3));
    BoxItem* hidden = child_of(map);
    write_anchor(hidden, maps::make_anchor(-179.5, -5, AnchorKind::Ground, 3));
    // The qualified call goes directly to Qt's base class to hide the item.
    hidden->QGraphicsItem::setVisible(false); // culled children count
    const auto box_ = anchored_bbox(map);
    ASSERT_TRUE(box_);
    // West is greater than east because the box crosses the date line: from 179.5 to -179.5 it
    // spans one degree, where a plain minimum and maximum would span 359.
    EXPECT_DOUBLE_EQ(box_->west, 179.5);
    EXPECT_DOUBLE_EQ(box_->east, -179.5);
    EXPECT_DOUBLE_EQ(box_->south, -5);
    EXPECT_DOUBLE_EQ(box_->north, 10);
}

TEST_F(GeoAnchorsTest, HydrationMirrorsAStoredSectionAndNormalisesIt)
{
    BoxItem* child = box();
    const QString id = child->object_id();
    const QVariantMap partial{{QStringLiteral("lon"), 12.5}, {QStringLiteral("lat"), 41}};
    // The partial record lacks kind and z0; restore_anchor fills in the defaults of make_anchor
    // and writes the full record to the properties and back to the section.
    restore_anchor(child, partial);
    const QVariantMap full = maps::make_anchor(12.5, 41).to_record();
    EXPECT_EQ(child->container_as_is()->properties.value(GEO).toMap(), full);
    EXPECT_EQ(section(id, GEO), full);

    BoxItem* other = box();
    // Without lon there is no anchor to restore, so neither place receives anything.
    restore_anchor(other, QVariantMap{{QStringLiteral("lat"), 1}});
    EXPECT_FALSE(other->container_as_is()->properties.contains(GEO));
    EXPECT_TRUE(section(other->object_id(), GEO).isEmpty());
}
