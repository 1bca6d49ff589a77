/*
 * Checks how item geometry in the scene ends up in stored rows and metadata. Items are built
 * through the fixture, registered with the registry, moved or resized, then written by a single,
 * batch or placement save and read back from the store. A box on a page is stored as fractions of
 * that page, while items without a parent keep plain scene units. The last test leaves geometry
 * aside and covers the display number an item brings along at registration.
 */
#include "registry_fixture.h"

#include <QSignalSpy>

TEST_F(RegistryFixture, SavingAnObjectOnAPageStoresFractions)
{
    auto* page = page_item("pdf_p1", QRectF(0, 0, 600, 800));
    matrix->register_clone("pdf_p1", page);
    auto* box = rect_item("box_1", "Highlight Box", QRectF(0, 0, 60, 40), page);
    box->setPos(150, 200);
    matrix->register_clone("box_1", box);

    ASSERT_TRUE(matrix->save_single_node_position("box_1"));
    const QVariantMap r = row("box_1");
    // The position is divided by the page's width and height: 150 / 600 = 0.25 and 200 / 800 =
    // 0.25. The size follows the same rule: 60 / 600 = 0.1 and 40 / 800 = 0.05.
    EXPECT_DOUBLE_EQ(r["rel_x"].toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(r["rel_y"].toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(r["rel_w"].toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(r["rel_h"].toDouble(), 0.05);
    EXPECT_DOUBLE_EQ(r["rel_rect_x"].toDouble(), 0.0);
    EXPECT_EQ(r["parent_id"].toString(), "pdf_p1");
    const QVariantMap transform = stored_metadata("box_1")["transform"].toMap();
    // The transform metadata keeps the size in scene units next to the fractions, so width stays
    // 60 while rel_w is 0.1.
    EXPECT_EQ(transform["width"].toDouble(), 60.0);
    EXPECT_EQ(transform["height"].toDouble(), 40.0);
    EXPECT_DOUBLE_EQ(transform["rel_w"].toDouble(), 0.1);
    EXPECT_EQ(transform["scale"].toDouble(), 1.0);
    EXPECT_EQ(transform["x"].toDouble(), 150.0) << "the creation keys stay";

    // The batch form computes the same fractions from the position.
    box->setPos(300, 400);
    ASSERT_TRUE(matrix->save_all_node_positions());
    EXPECT_DOUBLE_EQ(row("box_1")["rel_x"].toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(row("box_1")["rel_y"].toDouble(), 0.5);
}

TEST_F(RegistryFixture, SavingALineStoresItsBoxAndEndPoints)
{
    // A vertical line has a box of zero width, which must still be saved: rel_w is 0 and rel_h is
    // 50. The transform's width is 50 for the same line, so the two fields are not
    // interchangeable.
    auto* line = new TestLineItem("line_1", QLineF(0, 0, 0, 50));
    scene.addItem(line);
    line->setPos(10, 20);
    matrix->register_clone("line_1", line);
    ASSERT_TRUE(matrix->save_single_node_position("line_1"));
    const QVariantMap r = row("line_1");
    EXPECT_EQ(r["rel_w"].toDouble(), 0.0);
    EXPECT_EQ(r["rel_h"].toDouble(), 50.0);
    EXPECT_EQ(r["rel_x"].toDouble(), 10.0);
    const QVariantMap transform = stored_metadata("line_1")["transform"].toMap();
    EXPECT_EQ(transform["width"].toDouble(), 50.0);
    EXPECT_EQ(transform["height"].toDouble(), 50.0);
    EXPECT_EQ(transform["line_y2"].toDouble(), 50.0);
}

TEST_F(RegistryFixture, CorruptRectanglesAreNeverSaved)
{
    struct Case
    {
        double width;
        bool saved;
    };
    // The limit applies to the magnitude and is inclusive: 100000 is still saved, 100001 is
    // refused with either sign.
    const Case cases[] = {{100001.0, false}, {-100001.0, false}, {100000.0, true}};
    for (const Case& c : cases) {
        const QString id = QStringLiteral("box_%1").arg(c.width);
        auto* box = rect_item(id, "Highlight Box", QRectF(0, 0, c.width, 10));
        box->setPos(5, 5);
        matrix->register_clone(id, box);
        // The save reports success even when the rectangle is refused, so the outcome has to be
        // read from the row.
        ASSERT_TRUE(matrix->save_single_node_position(id));
        EXPECT_EQ(row(id)["rel_x"].toDouble() == 5.0, c.saved) << c.width << " single";
        box->setPos(6, 6);
        ASSERT_TRUE(matrix->save_all_node_positions());
        EXPECT_EQ(row(id)["rel_x"].toDouble() == 6.0, c.saved) << c.width << " all";

        // The refused cases also read this row back, so it has to exist before the save.
        ASSERT_TRUE(store->upsert_placement(id, "slide_b", {}).ok());
        auto* placed = rect_item(id, "Highlight Box", QRectF(0, 0, c.width, 10));
        placed->set_placement_slide_id(QStringLiteral("slide_b"));
        placed->setPos(7, 7);
        ASSERT_TRUE(matrix->save_placement_position(id, "slide_b", placed));
        EXPECT_EQ(store->get_placement(id, "slide_b")->value("rel_x").toDouble() == 7.0, c.saved)
            << c.width << " placement";
    }
}

TEST_F(RegistryFixture, PlacementSavesTouchOnlyTheirRowUnlessTheSizeChanged)
{
    auto* master = rect_item("callout_1", "Callout", QRectF(0, 0, 60, 40));
    matrix->register_clone("callout_1", master);
    ASSERT_TRUE(matrix->save_single_node_position("callout_1"));
    ASSERT_TRUE(store->upsert_placement("callout_1", "slide_b", {{"rel_x", 1.0}}).ok());

    // A placement item that is the only clone on its slide.
    matrix->park_slide("slide_a");
    // Parking slide_a took the master out of the active registry, so the same id now resolves to
    // this item.
    auto* placed = rect_item("callout_1", "Callout", QRectF(0, 0, 60, 40));
    placed->set_placement_slide_id(QStringLiteral("slide_b"));
    matrix->register_clone("callout_1", placed);
    const QVariantMap master_before = row("callout_1");

    QSignalSpy nodes(matrix.get(), &MatrixSlideObjects::node_updated);
    placed->setPos(80, 90);
    // The item carries a slide id and its size is unchanged, so the new position goes to the
    // slide_b row, replacing 1.0 with 80, and the master row stays equal to its snapshot.
    ASSERT_TRUE(matrix->save_single_node_position("callout_1"));
    EXPECT_EQ(store->get_placement("callout_1", "slide_b")->value("rel_x").toDouble(), 80.0);
    EXPECT_EQ(row("callout_1"), master_before);

    // Growing from 60x40 to 120x50 does reach the master row, but only as a size: its rel_x stays
    // what it was. Neither save emits node_updated.
    placed->set_rect(QRectF(0, 0, 120, 50));
    ASSERT_TRUE(matrix->save_single_node_position("callout_1"));
    EXPECT_EQ(row("callout_1")["rel_w"].toDouble(), 120.0);
    EXPECT_EQ(row("callout_1")["rel_h"].toDouble(), 50.0);
    EXPECT_EQ(row("callout_1")["rel_x"].toDouble(), master_before["rel_x"].toDouble());
    EXPECT_EQ(nodes.count(), 0);
}

TEST_F(RegistryFixture, ARegisteredAgainItemKeepsItsRememberedNumber)
{
    auto* item = rect_item("callout_1");
    // The number has to be on the item before registration, because that is when it is written to
    // the identity metadata.
    item->remember_display_no(3);
    matrix->register_clone("callout_1", item);
    EXPECT_EQ(stored_metadata("callout_1")["identity"].toMap()["display_no"].toInt(), 3);
    // The allocator was never asked for the first object, so the next one takes 1.
    auto* next = rect_item("callout_2");
    matrix->register_clone("callout_2", next);
    EXPECT_EQ(stored_metadata("callout_2")["identity"].toMap()["display_no"].toInt(), 1);
}
