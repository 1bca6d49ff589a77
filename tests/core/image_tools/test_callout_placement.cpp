/*
 * Checks how a callout is shown on slides other than its home through placement rows.
 * place_instance either refuses and stores nothing, or stores one row per callout and slide and
 * returns an item under the same object id. hydrate_canvas later rebuilds the item from that row,
 * with the fixture's slide set to the slide being rebuilt beforehand. Moves and hidden annotations
 * of such an item go to its placement row, leaving the home callout as it was. Hiding also passes
 * through the undo history, which needs the document's collaborators to be set first.
 */
#include "image_tools_fixture.h"

#include "core/image_tools/callout_item.h"
#include "core/image_tools/callout_placement.h"
#include "core/document/case_document.h"
#include "core/undo/undo_manager.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <gtest/gtest.h>

#include <memory>

using callout_placement::Outcome;

namespace {

class CalloutPlacementTest : public ImageToolsFixture
{
protected:
    // Puts a new home callout on the fixture's scene without saving its position. Its row
    // therefore holds no size, which the test of the stored placement relies on.
    CalloutItem* callout()
    {
        auto* item = make_canvas_item<CalloutItem>(QRectF(0, 0, 600, 300), options(QStringLiteral("Callout")));
        scene.addItem(item);
        return item;
    }
};

} // namespace

// Only a callout of the open case, dropped on a slide other than its home,
// gives a placement; every refusal stores nothing.
TEST_F(CalloutPlacementTest, RefusalsStoreNothing)
{
    const QString id = callout()->object_id();
    const QString rectangle = box(QStringLiteral("Rectangle"))->object_id();
    // The home slide case below means something only if the callout really belongs to slide_a.
    ASSERT_EQ(row(id).value("slide_id").toString(), QStringLiteral("slide_a"));
    // Each row spoils one thing and leaves the rest valid, so the outcome names that very reason:
    // no id, an id with no object, an object of another kind, no slide, and the callout's own
    // slide.
    const struct
    {
        QString id;
        QString slide;
        Outcome outcome;
    } cases[] = {
        {QString(), QStringLiteral("slide_b"), Outcome::UnknownObject},
        {QStringLiteral("callout_0123456789ab"), QStringLiteral("slide_b"), Outcome::UnknownObject},
        {rectangle, QStringLiteral("slide_b"), Outcome::NotCallout},
        {id, QString(), Outcome::NoSlide},
        {id, QStringLiteral("slide_a"), Outcome::HomeSlide},
    };
    for (const auto& c : cases) {
        const callout_placement::Result result = callout_placement::place_instance(c.id, QPointF(500, 400), c.slide);
        EXPECT_EQ(result.outcome, c.outcome) << c.id.toStdString() << " on " << c.slide.toStdString();
        EXPECT_EQ(result.item, nullptr);
    }
    EXPECT_TRUE(rows->get_placements_for_object(id).isEmpty());
    EXPECT_TRUE(rows->get_placements_for_object(rectangle).isEmpty());

    // Without a store the same id and slide give NoCase, ahead of the other outcomes. The check
    // after it is an EXPECT, so the store is put back even when it fails.
    matrix->ids().set_store(nullptr);
    EXPECT_EQ(callout_placement::place_instance(id, QPointF(), QStringLiteral("slide_b")).outcome, Outcome::NoCase);
    matrix->ids().set_store(rows.get());
}

// The placement is centred on the drop point at the callout's stored size
// (600 x 400 while its row holds none: a callout not saved yet) and z 999;
// a second drop on the same slide adds none; rebuilding that slide shows it
// again as a stand-in of the same object whose moves write the placement.
TEST_F(CalloutPlacementTest, PlacementIsStoredOnceAndRebuilt)
{
    CalloutItem* home = callout();
    const QString id = home->object_id();
    // The size comes from the row and not from the item: the callout on the scene is 600 by 300,
    // yet with a stored width of 0 the placement gets the default 600 by 400.
    ASSERT_EQ(row(id).value("rel_w").toDouble(), 0.0);
    const double width = callout_placement::DEFAULT_WIDTH;
    const double height = callout_placement::DEFAULT_HEIGHT;

    const callout_placement::Result result = callout_placement::place_instance(id, QPointF(1000, 500),
                                                                               QStringLiteral("slide_b"));
    ASSERT_EQ(result.outcome, Outcome::Placed);
    ASSERT_NE(result.item, nullptr);
    // The returned item is owned by the test here, and is deleted before the slide is rebuilt, so
    // that what is found later can only come from the stored row.
    std::unique_ptr<CalloutItem> placed(result.item);
    EXPECT_EQ(placed->object_id(), id);
    EXPECT_EQ(placed->placement_slide_id(), QStringLiteral("slide_b"));
    const auto stored = rows->get_placement(id, QStringLiteral("slide_b"));
    ASSERT_TRUE(stored);
    // Centring on the drop point 1000, 500 puts the corner at 1000 - 300 = 700 and 500 - 200 =
    // 300.
    EXPECT_DOUBLE_EQ(stored->value("rel_x").toDouble(), 1000 - width / 2);
    EXPECT_DOUBLE_EQ(stored->value("rel_y").toDouble(), 500 - height / 2);
    EXPECT_DOUBLE_EQ(stored->value("rel_w").toDouble(), width);
    EXPECT_DOUBLE_EQ(stored->value("rel_h").toDouble(), height);
    EXPECT_EQ(stored->value("z_index").toInt(), 999);
    EXPECT_EQ(row(id).value("slide_id").toString(), QStringLiteral("slide_a")) << "the home is unchanged";

    // The second drop is at another point, so it is the pair of callout and slide that counts as
    // already placed, not the position.
    EXPECT_EQ(callout_placement::place_instance(id, QPointF(0, 0), QStringLiteral("slide_b")).outcome,
              Outcome::AlreadyPlaced);
    EXPECT_EQ(rows->get_placements_for_object(id).size(), 1);
    placed.reset();

    slide = QStringLiteral("slide_b");
    hydrator->hydrate_canvas(QStringLiteral("slide_b"), &other_scene, matrix.get());
    CalloutItem* shown = nullptr;
    for (QGraphicsItem* item : other_scene.items())
        if (auto* c = dynamic_cast<CalloutItem*>(item); c && c->object_id() == id)
            shown = c;
    ASSERT_NE(shown, nullptr) << "the rebuilt slide shows the placement";
    EXPECT_EQ(shown->placement_slide_id(), QStringLiteral("slide_b"));
    EXPECT_DOUBLE_EQ(shown->pos().x(), 1000 - width / 2);
    EXPECT_DOUBLE_EQ(shown->zValue(), 999);

    shown->setPos(40, 30);
    // The id is shared with the home callout, so it cannot tell by itself which row is to be
    // written. The checks below make sure that the placement moved and the home did not.
    ASSERT_TRUE(matrix->save_item_position(id, shown)) << "as at the end of a drag";
    const auto moved = rows->get_placement(id, QStringLiteral("slide_b"));
    ASSERT_TRUE(moved);
    EXPECT_DOUBLE_EQ(moved->value("rel_x").toDouble(), 40);
    EXPECT_DOUBLE_EQ(moved->value("rel_y").toDouble(), 30);
    EXPECT_EQ(row(id).value("slide_id").toString(), QStringLiteral("slide_a"));
}

// A placement keeps its own hidden annotations in its row; the slide it is
// on rebuilds it with those, not with the home callout's.
TEST_F(CalloutPlacementTest, APlacementIsRebuiltWithItsOwnHiddenAnnotations)
{
    CalloutItem* home = callout();
    const QString id = home->object_id();
    home->hide_child(QStringLiteral("highlight_home"));
    const callout_placement::Result result = callout_placement::place_instance(id, QPointF(800, 400),
                                                                               QStringLiteral("slide_b"));
    ASSERT_EQ(result.outcome, Outcome::Placed);
    // This item was built before the state below is written, so it is dropped and the checks use
    // the one made by hydration.
    delete result.item;
    // The placement is given a state unlike the home's in both parts: another hidden child, and
    // annotations_hidden true. Mixing up the two sources in either direction then fails one of the
    // checks.
    ASSERT_TRUE(rows->upsert_placement(
                        id, QStringLiteral("slide_b"),
                        {{QStringLiteral("instance_data_json"),
                          QStringLiteral(R"({"hidden_child_ids": ["highlight_b"], "annotations_hidden": true})")}})
                    .ok());

    slide = QStringLiteral("slide_b");
    hydrator->hydrate_canvas(QStringLiteral("slide_b"), &other_scene, matrix.get());
    CalloutItem* shown = nullptr;
    for (QGraphicsItem* item : other_scene.items())
        if (auto* c = dynamic_cast<CalloutItem*>(item); c && c->object_id() == id)
            shown = c;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->is_child_hidden(QStringLiteral("highlight_b")));
    EXPECT_FALSE(shown->is_child_hidden(QStringLiteral("highlight_home"))) << "the home callout's own";
    EXPECT_TRUE(shown->annotations_hidden());
    EXPECT_TRUE(home->is_child_hidden(QStringLiteral("highlight_home")));
    EXPECT_FALSE(home->is_child_hidden(QStringLiteral("highlight_b")));
    EXPECT_FALSE(home->annotations_hidden());

    // An empty or unreadable state hides nothing.
    for (const QString& stored : {QString(), QStringLiteral("{}"), QStringLiteral("not json")}) {
        // build_instance is called directly with only the state in the placement map, so no
        // placement has to be stored on slide_c.
        std::unique_ptr<CalloutItem> item(callout_placement::build_instance(
            {{QStringLiteral("instance_data_json"), stored}}, row(id), QStringLiteral("slide_c")));
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->annotations_hidden()) << stored.toStdString();
        // The child hidden at home must not come through as a fallback when the placement's state
        // is empty or cannot be read.
        EXPECT_FALSE(item->is_child_hidden(QStringLiteral("highlight_home"))) << stored.toStdString();
    }
}

// What a placement hides is its own: toggled, it is one write of its
// placement row and one undo step, the callout's own row keeps its set, and
// the placement shows it again after the case is reopened.
TEST_F(CalloutPlacementTest, APlacementHidesInItsOwnRowAsOneStep)
{
    // Declared before the document that is given a pointer to it, the history is destroyed after
    // it.
    UndoManager history;
    CaseDocument document;
    document.set_collaborators({db, matrix.get(), nullptr, nullptr, &history});
    CalloutItem* home = callout();
    const QString id = home->object_id();
    ASSERT_EQ(callout_placement::place_instance(id, QPointF(800, 400), QStringLiteral("slide_b")).outcome,
              Outcome::Placed);
    // Rebuilds slide_b from the stored rows and finds the callout on it. Clearing the scene
    // deletes its items, so a pointer from an earlier call is dead afterwards and must be replaced
    // by the new result.
    const auto build = [&] {
        slide = QStringLiteral("slide_b");
        other_scene.clear();
        hydrator->hydrate_canvas(QStringLiteral("slide_b"), &other_scene, matrix.get());
        for (QGraphicsItem* item : other_scene.items())
            if (auto* c = dynamic_cast<CalloutItem*>(item); c && c->object_id() == id)
                return c;
        // The cast gives both returns of the lambda the same type, which a bare nullptr would not.
        return static_cast<CalloutItem*>(nullptr);
    };
    CalloutItem* placed = build();
    ASSERT_NE(placed, nullptr);
    // Reads the row anew on each call, so it can be compared after every step. A missing placement
    // gives an empty string.
    const auto stored = [&] {
        return rows->get_placement(id, QStringLiteral("slide_b"))
            .value_or(QVariantMap())
            .value(QStringLiteral("instance_data_json"))
            .toString();
    };
    const QString home_before = row(id).value(QStringLiteral("metadata_json")).toString();

    placed->toggle_child(QStringLiteral("highlight_b"));
    // The whole text is compared, so the key order and the spaces are part of the stored form, and
    // annotations_hidden is written even when it is false.
    EXPECT_EQ(stored(), QStringLiteral(R"({"hidden_child_ids": ["highlight_b"], "annotations_hidden": false})"));
    EXPECT_TRUE(placed->is_child_hidden(QStringLiteral("highlight_b")));
    EXPECT_FALSE(home->is_child_hidden(QStringLiteral("highlight_b")));
    EXPECT_EQ(row(id).value(QStringLiteral("metadata_json")).toString(), home_before) << "the callout's own row";
    EXPECT_EQ(history.stack()->count(), 1);

    history.undo();
    // Undo must change both the item on the scene and its row; the two are checked apart because
    // either could be left behind.
    EXPECT_FALSE(placed->is_child_hidden(QStringLiteral("highlight_b")));
    EXPECT_FALSE(stored().contains(QLatin1String("highlight_b")));
    history.redo();
    EXPECT_TRUE(placed->is_child_hidden(QStringLiteral("highlight_b")));
    EXPECT_TRUE(stored().contains(QLatin1String("highlight_b")));
    placed->toggle_child(QStringLiteral("highlight_b"));
    placed->toggle_child(QStringLiteral("highlight_b"));
    // Undo and redo left the count at 1, and the two toggles that show and hide again add one step
    // each. They are not merged, and the child ends up hidden, as the check after reopening
    // expects.
    EXPECT_EQ(history.stack()->count(), 3);

    // The document lets go of its collaborators before the case is reopened and is handed the
    // current ones afterwards. The history is kept, so its three steps are still there.
    document.set_collaborators({});
    reopen();
    context().database_manager = db;
    // Taking the larger value means the remembered token never goes back, whatever the new
    // connection reports.
    last_token() = std::max(last_token(), db->core().connection_token());
    document.set_collaborators({db, matrix.get(), nullptr, nullptr, &history});
    placed = build();
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->is_child_hidden(QStringLiteral("highlight_b"))) << "after reopening";

    // A step that outlives its placement (taken away with its slide) brings
    // back no bare row without a place.
    ASSERT_TRUE(rows->delete_placement(id, QStringLiteral("slide_b")).ok());
    // This reverts the last toggle, whose target row has just been deleted. Writing the hidden
    // state with an upsert that creates missing rows would bring the placement back.
    history.undo();
    EXPECT_FALSE(rows->get_placement(id, QStringLiteral("slide_b")).has_value());
}

// A placement without a size or a crop corner of its own takes the
// callout's; a 0 counts as none at every step, and without either the
// instance is 600 by 400 cropped at 0, 0.
TEST_F(CalloutPlacementTest, AnInstanceTakesWhatItsPlacementLacksFromTheCallout)
{
    // Builds a row for either side, placement or callout, so one shape of data serves both
    // arguments.
    const auto row_of = [](double w, double h, double x, double y) {
        return QVariantMap{{QStringLiteral("object_id"), QStringLiteral("callout_1")},
                           {QStringLiteral("rel_w"), w},
                           {QStringLiteral("rel_h"), h},
                           {QStringLiteral("rel_rect_x"), x},
                           {QStringLiteral("rel_rect_y"), y}};
    };
    // The fallback is traced with the width: 300 from the placement, 500 from the callout when the
    // placement holds 0, and 600 when both hold 0.
    const struct
    {
        const char* what;
        QVariantMap placement;
        QVariantMap master;
        QRectF rect;
    } cases[] = {
        {"the placement's own", row_of(300, 200, 15, 25), row_of(500, 250, 40, 60), QRectF(15, 25, 300, 200)},
        {"the callout's", row_of(0, 0, 0, 0), row_of(500, 250, 40, 60), QRectF(40, 60, 500, 250)},
        {"neither", row_of(0, 0, 0, 0), row_of(0, 0, 0, 0), QRectF(0, 0, 600, 400)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CalloutItem> item(
            callout_placement::build_instance(c.placement, c.master, QStringLiteral("slide_b")));
        ASSERT_NE(item, nullptr);
        // The rectangle holds the crop corner and the size, not the place on the slide, for which
        // these rows hold no value.
        EXPECT_EQ(item->rect(), c.rect);
    }
}

// The frame is drawn dark grey whatever line colour the callout was given.
TEST_F(CalloutPlacementTest, TheFrameStaysGreyWhateverLineColourItWasGiven)
{
    CalloutItem* item = callout();
    item->set_pen(QPen(QColor(220, 0, 0), 2));
    // The image is 600 by 300 with a margin of 20 on every side, so a frame line lying across the
    // edge is not cut off.
    QImage image(640, 340, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.translate(20, 20);
        QStyleOptionGraphicsItem option;
        item->paint_item(&painter, &option, nullptr);
    }
    // Halfway along the top edge, at 320, 20, the pixel is well away from both corners.
    const QColor edge = image.pixelColor(20 + 300, 20);
    // Both ways to fail are caught: the given line colour has a red of 220, and a frame not drawn
    // at all leaves white with 255. The next check asks for red and green to be close, as in a
    // grey.
    EXPECT_LT(edge.red(), 120) << "the top edge is grey, not the line colour: " << edge.name().toStdString();
    EXPECT_LT(std::abs(edge.red() - edge.green()), 30);
}
