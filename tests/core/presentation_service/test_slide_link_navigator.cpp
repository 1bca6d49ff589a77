/*
 * Drives a SlideLinkNavigator against a real slide manager and presentation service, checking
 * which slide is shown, how deep the way back is and which can_go_back_changed values were sent. A
 * followed link reaches the service through the callback given to the navigator, and the tests
 * read the result back from the service's current slide id. Each test starts on slide A with an
 * empty way back.
 */
#include "slide_switch_fixture.h"

#include "core/presentation_service/slide_capture.h"
#include "core/presentation_service/slide_link_navigator.h"
#include "core/undo/undo_manager.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Three slides A, B, C on a real case; the navigator switches through the
// presentation service as the window wires it.
class SlideLinks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig = std::make_unique<SlideSwitchRig>(dir.path());
        a = rig->service->current_slide_id;
        rig->service->capture().request_new_slide();
        b = rig->service->current_slide_id;
        rig->service->capture().request_new_slide();
        c = rig->service->current_slide_id;
        // Done before the navigator and the spy exist, so the switches made during setup leave no
        // entry and no recorded signal.
        rig->service->request_slide_switch(SlideId(a));
        PresentationService* s = rig->service.get();
        nav = std::make_unique<SlideLinkNavigator>(rig->manager.get(),
                                                   [s](const SlideId& slide) { s->request_slide_switch(slide); });
        changes = std::make_unique<QSignalSpy>(nav.get(), &SlideLinkNavigator::can_go_back_changed);
    }
    void TearDown() override
    {
        // The navigator holds raw pointers to the manager and the service, both reached through
        // the rig, so it must go before the rig.
        changes.reset();
        nav.reset();
        rig.reset();
    }
    QList<bool> announced() const
    {
        QList<bool> out;
        for (const QList<QVariant>& args : *changes)
            out.append(args.at(0).toBool());
        return out;
    }
    QString shown() const { return rig->service->current_slide_id; }
    void delete_slide(const QString& id)
    {
        rig->timeline->select_slide_by_id(id);
        rig->service->request_delete_slide();
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_EQ(rig->manager->get_slide(id), nullptr);
    }

    QTemporaryDir dir;
    std::unique_ptr<SlideSwitchRig> rig;
    std::unique_ptr<SlideLinkNavigator> nav;
    std::unique_ptr<QSignalSpy> changes;
    QString a, b, c;
};

TEST_F(SlideLinks, FollowTwiceThenBackTwice)
{
    ASSERT_EQ(shown(), a);
    EXPECT_FALSE(nav->follow(a)) << "the slide already shown";
    EXPECT_FALSE(nav->follow(QString()));
    EXPECT_EQ(nav->depth(), 0);

    EXPECT_TRUE(nav->follow(b));
    EXPECT_TRUE(nav->follow(c));
    EXPECT_EQ(shown(), c);
    // The stack holds the slides left behind, oldest first, and not the one shown: leaving A
    // pushed A, leaving B pushed B.
    EXPECT_EQ(nav->stack(), (QStringList{a, b}));
    EXPECT_TRUE(nav->back());
    EXPECT_EQ(shown(), b);
    EXPECT_TRUE(nav->can_go_back());
    EXPECT_TRUE(nav->back());
    EXPECT_EQ(shown(), a);
    EXPECT_FALSE(nav->can_go_back());
    EXPECT_FALSE(nav->back());
    // True comes twice in a row, so the signal is not limited to flips of the value. The refused
    // calls at the start add nothing ahead of the first true.
    EXPECT_EQ(announced(), (QList<bool>{true, true, false}));
}

TEST_F(SlideLinks, RefusedSwitchesPushAndPopNothing)
{
    delete_slide(c);
    rig->service->request_slide_switch(SlideId(a));
    // Drops whatever the deletion and the switch to A announced, so the final list covers only the
    // calls below.
    changes->clear();
    EXPECT_FALSE(nav->follow(c)) << "a deleted target";
    EXPECT_EQ(shown(), a);
    EXPECT_EQ(nav->depth(), 0);

    ASSERT_TRUE(nav->follow(b));
    rig->service->set_switching_slide(true); // another switch is running
    EXPECT_FALSE(nav->back());
    rig->service->set_switching_slide(false);
    EXPECT_EQ(nav->depth(), 1) << "the way back is kept";
    EXPECT_TRUE(nav->back());
    EXPECT_EQ(shown(), a);
    EXPECT_EQ(announced(), (QList<bool>{true, false}));
}

TEST_F(SlideLinks, ManualChangesForgetTheWayAndBackSkipsDeletedSlides)
{
    ASSERT_TRUE(nav->follow(b));
    ASSERT_TRUE(nav->follow(c));
    ASSERT_EQ(nav->depth(), 2);

    // A switch the navigator did not make forgets the way back.
    changes->clear();
    rig->timeline->select_slide_by_id(a);
    rig->service->request_slide_switch(SlideId(a));
    EXPECT_EQ(shown(), a);
    EXPECT_EQ(nav->depth(), 0);
    EXPECT_EQ(announced(), (QList<bool>{false}));

    // Back over a deleted entry.
    ASSERT_TRUE(nav->follow(b));
    ASSERT_TRUE(nav->follow(c));
    changes->clear();
    rig->manager->remove_slide(b); // not the slide shown: the stack stays
    EXPECT_EQ(nav->depth(), 2);
    // One call takes the depth from 2 to 0: B is dropped and A is shown.
    EXPECT_TRUE(nav->back());
    EXPECT_EQ(shown(), a) << "the deleted B is skipped";
    EXPECT_EQ(nav->depth(), 0);

    nav->clear();
    // The single false comes from back(); clearing an already empty stack announces nothing.
    EXPECT_EQ(announced(), (QList<bool>{false}));
}

} // namespace
