// What a live item stores of its own state reaches the case file through
// the case document: one write of its record, announced to the views, with
// no undo step, and announced while the item is known as the one that
// asked, so the stage leaves it as it is (it shows the record already).
#include "canvas_item_fixture.h"

#include "core/canvas/canvas_object_container.h"
#include "core/canvas/geo_anchors.h"
#include "core/canvas/slide_link.h"
#include "core/document/case_document.h"
#include "core/undo/undo_manager.h"

#include <QUndoStack>

#include <functional>
#include <vector>

namespace {

// Gives each test a case document wired to the fixture's registry and to an undo manager of its
// own. The member document declared here hides the fixture's member of that name, so the tests
// below reach this one. Because the document is handed raw pointers, the order in which things are
// built and torn down matters.
class ItemStateRequests : public CanvasItemFixture
{
protected:
    void registry_started() override
    {
        document = std::make_unique<CaseDocument>();
        // Two collaborators stay null; passing &history is what lets the tests compare the undo
        // stack before and after a change.
        document->set_collaborators({db, matrix.get(), nullptr, nullptr, &history});
    }

    void TearDown() override
    {
        // The document goes before the fixture's own teardown starts, so it cannot outlive the
        // registry pointer it was handed.
        document.reset();
        CanvasItemFixture::TearDown();
    }

    // Declared before document, and so destroyed after it: members go in reverse order, and the
    // document was given this address.
    UndoManager history;
    std::unique_ptr<CaseDocument> document;
};

} // namespace

TEST_F(ItemStateRequests, EachChangeOfAnItemsOwnStateIsOneAnnouncedWriteWithNoStepAndTheItemIsLeftBe)
{
    struct Change
    {
        const char* name;
        std::function<void(BoxItem*)> make;
        // Names the metadata section that is read back from the row and passed to stored.
        const char* section;
        std::function<bool(const QVariantMap&)> stored;
    };
    // Colours are expected in #AARRGGBB form: QColor(200, 10, 20) is opaque, so ff, then c8 for
    // 200, 0a for 10 and 14 for 20.
    const std::vector<Change> changes = {
        {"a pen colour", [](BoxItem* b) { b->set_custom_pen_color(QColor(200, 10, 20)); }, "visuals",
         [](const QVariantMap& s) { return s.value("pen_color").toString() == QStringLiteral("#ffc80a14"); }},
        {"a fill", [](BoxItem* b) { b->set_brush(QBrush(QColor(0, 90, 200))); }, "visuals",
         [](const QVariantMap& s) { return s.value("brush_color").toString() == QStringLiteral("#ff005ac8"); }},
        {"hiding", [](BoxItem* b) { b->set_visible(false); }, "interaction",
         [](const QVariantMap& s) { return s.contains("is_visible") && !s.value("is_visible").toBool(); }},
        {"a turn", [](BoxItem* b) { b->setRotation(30); }, "transform",
         [](const QVariantMap& s) { return s.value("rotation").toDouble() == 30; }},
        {"a map anchor",
         [](BoxItem* b) { geo_anchors::write_anchor(b, maps::make_anchor(12.5, 41.9, maps::AnchorKind::Screen, 9)); },
         "geo", [](const QVariantMap& s) { return s.value("lon").toDouble() == 12.5; }},
        {"a slide link", [](BoxItem* b) { slide_link::write_link(b, QStringLiteral("slide_b")); }, "link",
         [](const QVariantMap& s) { return s.value("slide_id").toString() == QStringLiteral("slide_b"); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // A fresh box for each change, so no value stored by an earlier entry can make a later
        // write a no-op.
        BoxItem* item = box();
        const QString id = item->object_id();
        ASSERT_TRUE(document->object(id)) << "the item's row is stored";
        int announced = 0;
        const QObject* asking = nullptr;
        // Connected only once the box exists and its row is stored, so the writes of its creation
        // are not counted.
        const auto heard = QObject::connect(document.get(), &CaseDocument::object_changed,
                                            [&](const QString& changed, ChangedFlags flags) {
                                                if (changed != id)
                                                    return;
                                                ++announced;
                                                // The flags must be Sections and nothing else, even
                                                // for the turn, which lands in the transform
                                                // section; a move, in the last test, carries
                                                // Transform instead.
                                                EXPECT_EQ(flags, ChangedFlags(ObjectChange::Sections));
                                                // Read inside the slot, since what matters is who
                                                // counts as the originator while the announcement is
                                                // being made.
                                                asking = matrix->last_update_originator();
                                            });
        const int steps = history.stack()->count();
        change.make(item);
        // The lambda captures id, announced and asking of this pass by reference, so the
        // connection has to end before they go out of scope.
        QObject::disconnect(heard);
        EXPECT_EQ(announced, 1) << "one write the document announces";
        EXPECT_EQ(asking, item) << "announced as the item's own";
        EXPECT_EQ(history.stack()->count(), steps) << "no undo step";
        EXPECT_TRUE(change.stored(section(id, QString::fromLatin1(change.section))))
            << "the case file holds it: " << row(id).value("metadata_json").toString().toStdString();
    }
}

TEST_F(ItemStateRequests, AStateTheRecordHoldsAlreadyIsNeitherWrittenNorAnnounced)
{
    BoxItem* item = box();
    const QString id = item->object_id();
    item->set_custom_pen_color(QColor(200, 10, 20));
    int announced = 0;
    // Connected after the first colour was stored, so only the repeat is counted. There is no id
    // filter: an announcement about any object would fail the test.
    QObject::connect(document.get(), &CaseDocument::object_changed, [&] { ++announced; });
    item->set_custom_pen_color(QColor(200, 10, 20));
    EXPECT_EQ(announced, 0);
    // Taking a section away that is not stored is nothing either; one that is, is one write.
    slide_link::write_link(item, QVariant());
    EXPECT_EQ(announced, 0);
    // The count is not reset: storing the link takes it from 0 to 1, and taking it away again to
    // 2.
    slide_link::write_link(item, QStringLiteral("slide_b"));
    slide_link::write_link(item, QVariant());
    EXPECT_EQ(announced, 2);
    EXPECT_TRUE(section(id, QStringLiteral("link")).isEmpty());
}

TEST_F(ItemStateRequests, WhereAnItemStandsAndOnWhatAreStoredOnceItStandsThere)
{
    BoxItem* item = box();
    BoxItem* holder = box();
    const QString id = item->object_id();
    // Both lists grow together in the slot, but only announced is cleared between steps, so asking
    // still holds the originators of the move and the reparenting for the check further down.
    QList<ChangedFlags> announced;
    QList<const QObject*> asking;
    QObject::connect(document.get(), &CaseDocument::object_changed, [&](const QString& changed, ChangedFlags flags) {
        if (changed != id)
            return;
        announced.append(flags);
        asking.append(matrix->last_update_originator());
        // The row is written once the item stands where it says.
        const std::optional<ObjectRecord> record = document->object(id);
        ASSERT_TRUE(record);
        // Checked during the announcement, not afterwards: a row written before the item had moved
        // would differ from pos() here. A failing ASSERT_TRUE above leaves only the lambda, not
        // the test.
        EXPECT_EQ(record->transform.rel_pos, item->pos());
    });
    const int steps = history.stack()->count();
    item->setPos(40, 30);
    // One announcement of the place (its transform section's place with it).
    ASSERT_EQ(announced.size(), 1);
    EXPECT_TRUE(announced.first().testFlag(ObjectChange::Transform));
    // The place is kept twice, in the row's own columns and in the transform section, and both
    // must agree.
    EXPECT_EQ(row(id).value("rel_x").toDouble(), 40);
    EXPECT_EQ(row(id).value("rel_y").toDouble(), 30);
    EXPECT_EQ(section(id, QStringLiteral("transform")).value("x").toDouble(), 40);
    EXPECT_EQ(section(id, QStringLiteral("transform")).value("y").toDouble(), 30);

    announced.clear();
    item->setParentItem(holder);
    // Unlike the move, reparenting is not held to a single announcement; only the first has to
    // carry Parent.
    ASSERT_FALSE(announced.isEmpty());
    EXPECT_TRUE(announced.first().testFlag(ObjectChange::Parent));
    EXPECT_EQ(row(id).value("parent_id").toString(), holder->object_id());
    EXPECT_EQ(section(id, QStringLiteral("hierarchy")).value("parent_id").toString(), holder->object_id());
    EXPECT_FALSE(section(id, QStringLiteral("hierarchy")).value("is_stage_object").toBool());

    for (const QObject* each : std::as_const(asking))
        EXPECT_EQ(each, item) << "announced as the item's own";
    EXPECT_EQ(history.stack()->count(), steps) << "no undo step";

    // A move to where it stands already stores nothing, nor does one the
    // item refuses (held still while it is frozen): the row keeps saying
    // where it stands.
    announced.clear();
    item->setPos(item->pos());
    EXPECT_TRUE(announced.isEmpty());
    const QPointF held = item->pos();
    item->set_selection_frozen(true);
    // Were the refused place stored, the row would be 60 off on both axes from where the item
    // stands.
    item->setPos(held + QPointF(60, 60));
    ASSERT_EQ(item->pos(), held);
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_EQ(QPointF(row(id).value("rel_x").toDouble(), row(id).value("rel_y").toDouble()), held);
}
