/*
 * Checks when SceneSyncService treats an item as settled and when its final sync writes an item's
 * position to the registry. The service reads time from a fixed clock, so ages such as 0.4 s are
 * exact and no test has to wait. The stability cases change one condition at a time on an
 * otherwise settled item, and the sync cases compare the stored x before and after a request.
 */
#include "case_fixture.h"

#include "core/services/canvas/scene_sync_service.h"

#include <QGraphicsView>

namespace {
// In seconds, and far above zero, so that a time of 0 lies long before both time windows.
constexpr double NOW = 1'000'000.0;
}

class SceneSyncTest : public CaseFixture
{
protected:
    void SetUp() override
    {
        CaseFixture::SetUp();
        service.set_clock([] { return NOW; });
    }
    SceneSyncService service;
};

TEST_F(SceneSyncTest, StabilityFollowsTheFlagsAndTheTimeWindows)
{
    EditablePage* page = add_page(QStringLiteral("pdf_1"));
    struct Case
    {
        const char* name;
        std::function<void(EditableRect*)> setup;
        bool stable;
    };
    // The pairs close in on the bounds: an age of 0.4 s is too young and 0.6 s is old enough, a
    // page 9.5 wide is too narrow and one 10 wide will do. The page is shared by the cases, so
    // each of the last two sets its width before it takes the item in.
    const QList<Case> cases = {
        {"settled", [](EditableRect*) {}, true},
        {"hidden", [](EditableRect* r) { r->setVisible(false); }, false},
        {"under construction", [](EditableRect* r) { r->set_under_construction(true); }, false},
        {"rebuilding", [](EditableRect* r) { r->set_rebuilding(true); }, false},
        {"moving", [](EditableRect* r) { r->set_moving(true); }, false},
        {"interacting", [](EditableRect* r) { r->set_interacting(true); }, false},
        {"created 0.4 s ago", [](EditableRect* r) { r->set_creation_time(NOW - 0.4); }, false},
        {"created 0.6 s ago", [](EditableRect* r) { r->set_creation_time(NOW - 0.6); }, true},
        {"touched 0.2 s ago", [](EditableRect* r) { r->set_last_interaction_time(NOW - 0.2); }, false},
        {"never touched", [](EditableRect* r) { r->set_last_interaction_time(0); }, true},
        {"too thin", [](EditableRect* r) { r->set_rect(QRectF(0, 0, 0.5, 20)); }, false},
        {"page 9.5 wide",
         [page](EditableRect* r) {
             page->set_reference(QRectF(0, 0, 9.5, 800));
             r->setParentItem(page);
         },
         false},
        {"page 10 wide",
         [page](EditableRect* r) {
             page->set_reference(QRectF(0, 0, 10, 800));
             r->setParentItem(page);
         },
         true},
    };
    for (const Case& c : cases) {
        auto* item = new EditableRect(QStringLiteral("x_1"), QRectF(0, 0, 20, 20));
        scene.addItem(item);
        // Zero puts the item outside both time windows, so the change made by setup is the only
        // thing that can make it unstable.
        item->set_creation_time(0);
        item->set_last_interaction_time(0);
        c.setup(item);
        EXPECT_EQ(service.is_item_stable(item), c.stable) << c.name;
        // Deleting the item also takes it off the scene and off the page, so the next case starts
        // without it.
        delete item;
    }
}

TEST_F(SceneSyncTest, TheMouseGrabberIsUnstableOnlyOnceTheViewIsKnown)
{
    EditableRect* box = add_rect(QStringLiteral("box_1"));
    box->set_creation_time(0);
    box->set_last_interaction_time(0);
    box->setFlag(QGraphicsItem::ItemIsMovable);
    box->grabMouse();
    ASSERT_EQ(scene.mouseGrabberItem(), box);
    // The grabber is looked up only when a view is known. The same item, still holding the mouse,
    // turns unstable after initialize.
    EXPECT_TRUE(service.is_item_stable(box)) << "before initialize the grabber test is skipped";
    QGraphicsView view(&scene);
    service.initialize(&view, selection.get(), matrix.get());
    EXPECT_FALSE(service.is_item_stable(box));
    box->ungrabMouse();
}

TEST_F(SceneSyncTest, FinalSyncCommitsOnlyChildrenOfUsablePages)
{
    struct Case
    {
        double page_width;
        bool initialized;
        bool commits;
    };
    // A page 10 wide counts as stable in the table above but commits nothing here, so the two
    // checks treat that width differently.
    const QList<Case> cases = {{600, true, true}, {10, true, false}, {600, false, false}};
    for (const Case& c : cases) {
        // A new service for each case; one shared by the loop would still be initialized when the
        // third case needs it not to be.
        SceneSyncService fresh;
        EditablePage* page = add_page(QStringLiteral("pdf_9"), QRectF(0, 0, c.page_width, 800));
        EditableRect* note = add_rect(QStringLiteral("note_9"), QRectF(0, 0, 5, 5), page);
        // Stores -1 first, so that a stored 33 can only come from the sync. Were setPos to write
        // by itself, the two cases that must not commit would fail.
        matrix->update_metadata(QStringLiteral("note_9"), MetadataSection::Transform, QVariantMap{{"x", -1.0}});
        note->setPos(33, 44);
        if (c.initialized)
            fresh.initialize(nullptr, selection.get(), matrix.get());
        fresh.request_final_sync(note);
        const double stored =
            stored_section(QStringLiteral("note_9"), QStringLiteral("transform")).value("x").toDouble();
        EXPECT_EQ(stored == 33.0, c.commits) << c.page_width << " " << c.initialized;
        // Both ids are used again in the next pass. The note's row goes first, and deleting the
        // page then deletes the note with it, as Qt items own their children.
        matrix->unregister_object(QStringLiteral("note_9"), note);
        matrix->unregister_object(QStringLiteral("pdf_9"), page);
        delete page;
    }
}
