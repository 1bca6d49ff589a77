#include "canvas_item_fixture.h"

#include <QSignalSpy>

// Items reach the registry they were given and no other: two registries in
// one process keep their own live objects, broadcasts and rows.
TEST_F(CanvasItemFixture, AnItemRegistersAndWritesOnlyWithTheRegistryItWasGiven)
{
    MatrixSlideObjects other;
    other.ids().set_store(rows.get());
    document.serve_commands(&other);
    QSignalSpy ours(matrix.get(), &MatrixSlideObjects::node_updated);
    QSignalSpy theirs(&other, &MatrixSlideObjects::node_updated);

    CanvasItemOptions o = options(QStringLiteral("Box"));
    o.registry = &other;
    auto* item = make_canvas_item<BoxItem>(o);
    scene.addItem(item);
    const QString id = item->object_id();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(item->registry(), &other);
    EXPECT_EQ(other.ids().find_all_by_id(id), QList<QObject*>{item});
    EXPECT_TRUE(matrix->ids().find_all_by_id(id).isEmpty()) << "the fixture's registry never heard of it";
    EXPECT_FALSE(matrix->get_controller(id));

    theirs.clear();
    item->setPos(40, 30);
    EXPECT_GE(theirs.count(), 1);
    EXPECT_EQ(ours.count(), 0);
    EXPECT_DOUBLE_EQ(row(id).value(QStringLiteral("rel_x")).toDouble(), 40.0) << "the move was stored";
}

// An item may outlive the registry it was given (a scene torn down after its
// case closed): it is detached from then on, and moving or deleting it is safe.
TEST_F(CanvasItemFixture, AnItemOutlivingItsRegistryIsDetached)
{
    auto gone = std::make_unique<MatrixSlideObjects>();
    gone->ids().set_store(rows.get());
    CanvasItemOptions o = options(QStringLiteral("Box"));
    o.registry = gone.get();
    auto* item = make_canvas_item<BoxItem>(o);
    scene.addItem(item);
    const QString id = item->object_id();
    ASSERT_TRUE(item->registry());

    gone.reset();
    EXPECT_EQ(item->registry(), nullptr);
    item->setPos(70, 80);
    item->set_custom_pen_color(QColor(Qt::red));
    EXPECT_DOUBLE_EQ(row(id).value(QStringLiteral("rel_x")).toDouble(), 0.0) << "nothing is written any more";
    delete item;
}

// Without a registry an item is detached: it registers nowhere.
TEST_F(CanvasItemFixture, AnItemWithoutARegistryRegistersNowhere)
{
    CanvasItemOptions o = options(QStringLiteral("Box"), QStringLiteral("box_free"));
    o.registry = nullptr;
    auto* item = make_canvas_item<BoxItem>(o);
    scene.addItem(item);
    EXPECT_FALSE(item->is_attached());
    EXPECT_TRUE(matrix->ids().find_all_by_id(QStringLiteral("box_free")).isEmpty());
    EXPECT_TRUE(row(QStringLiteral("box_free")).isEmpty());
}
