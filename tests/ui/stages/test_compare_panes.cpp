/*
 * Drives the compare panes through a controller wired to a real slide deck. Deck builds the
 * slides, makes slide_a current and records each id the controller asks to switch to, so the tests
 * can tell opening a pane from activating one. The last test uses a pane alone, without deck or
 * controller.
 */
#include "core/presentation/presentation_manager.h"
#include "ui/stages/compare_panes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

struct Deck
{
    PresentationManager deck;
    QWidget owner;
    QStringList switched;
    // Declared last and so destroyed first, as it is given pointers to deck and owner and a
    // callback that writes to switched.
    std::unique_ptr<CanvasCompareController> compare;

    explicit Deck(int slides)
    {
        QList<SlidePtr> list;
        for (int i = 0; i < slides; ++i)
            list << std::make_shared<SlideModel>(i + 1, QByteArray(), CanvasStateNode{}, QString(),
                                                 QStringLiteral("slide_%1").arg(QChar(u'a' + i)));
        deck.set_slides(list);
        if (slides > 0)
            deck.switch_to_slide(QStringLiteral("slide_a"));
        compare = std::make_unique<CanvasCompareController>(
            [this](const QString& id) {
                switched << id;
                deck.switch_to_slide(id);
            },
            &deck, nullptr, &owner);
    }
    ~Deck() { compare->close_all(); }
};

TEST(ComparePanes, EachAdditionOpensTheNextSlideNotYetOpen)
{
    Deck d(3);
    ComparePane* b = d.compare->add_compare_view();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->slide_id(), QStringLiteral("slide_b"));
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Compare \u2014 Slide 2"));
    ComparePane* c = d.compare->add_compare_view();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->slide_id(), QStringLiteral("slide_c"));
    // slide_a is in the docked canvas and slide_b and slide_c have panes, so no slide is left to
    // open.
    EXPECT_EQ(d.compare->add_compare_view(), nullptr);
    EXPECT_EQ(d.compare->coordinator->active_pane(), d.compare->primary_pane) << "the docked canvas stays active";
    EXPECT_TRUE(d.switched.isEmpty());
    b->close();
    ComparePane* again = d.compare->add_compare_view();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->slide_id(), QStringLiteral("slide_b")) << "a closed pane's slide can be compared again";
}

TEST(ComparePanes, AFocusedPaneSwitchesTheDeckAndTakesTheAccent)
{
    Deck d(3);
    ComparePane* b = d.compare->add_compare_view();
    ComparePane* c = d.compare->add_compare_view();
    QTest::mouseClick(c, Qt::LeftButton);
    EXPECT_EQ(d.switched, QStringList{QStringLiteral("slide_c")});
    EXPECT_EQ(d.deck.current_slide_id(), QStringLiteral("slide_c"));
    EXPECT_TRUE(c->is_active());
    EXPECT_FALSE(b->is_active());
    QTest::mouseClick(c, Qt::LeftButton);
    EXPECT_EQ(d.switched.size(), 1) << "clicking the active pane does nothing";
    QPointer<ComparePane> guard(c);
    c->close();
    // Closing the active pane hands activity back to the docked canvas, not to b, the other open
    // pane.
    EXPECT_EQ(d.compare->coordinator->active_pane(), d.compare->primary_pane);
    EXPECT_EQ(d.deck.current_slide_id(), QStringLiteral("slide_c")) << "the canvas stays on the slide it shows";
    EXPECT_FALSE(b->is_active());
}

TEST(ComparePanes, ASingleSlideDeckOpensNothing)
{
    Deck d(1);
    EXPECT_EQ(d.compare->add_compare_view(), nullptr);
}

TEST(ComparePanes, APaneRefitsFromItsFullSizePicture)
{
    ComparePane pane(QStringLiteral("slide_a"), QStringLiteral("A"));
    pane.set_snapshot(QPixmap());
    pane.resize(300, 200);
    QPixmap big(1600, 900);
    big.fill(Qt::red);
    pane.set_snapshot(big);
    // The size shrinks and then grows. A hidden widget gets its resize event only when shown, so
    // show() comes between the two sizes; otherwise the small one would never be applied.
    pane.resize(200, 150);
    pane.show();
    pane.resize(640, 480);
    QCoreApplication::processEvents();
    EXPECT_GT(pane.snapshot_label->pixmap().width(), 400) << "grown again from the source, not the small copy";
}

} // namespace
