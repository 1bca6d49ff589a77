/*
 * Checks opacity fades on widgets and graphics items, and crossfades that lay a picture of a
 * widget's old look over its new one. Each animation is started through UIEffects with an
 * AnimationManager, which tracks it while it runs and can stop all of them together. The tests do
 * not wait for time to pass: finish() jumps an animation to its end, and posted deletions are
 * delivered by hand. The manager is declared first in each test, so it outlives the widgets being
 * animated.
 */
#include "core/animations/animation_manager.h"
#include "ui/widgets/effects/ui_effects.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Moving a running animation to its total duration ends it and emits finished before this returns,
// so callbacks have run by the next line.
void finish(QPropertyAnimation* animation) { animation->setCurrentTime(animation->totalDuration()); }

// Returns -1.0 when there is no opacity effect, a value outside 0 to 1, so a missing effect cannot
// pass for a fully transparent one.
double widget_opacity(QWidget* widget)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : -1.0;
}

std::unique_ptr<QLabel> coloured_label(const char* colour)
{
    auto label = std::make_unique<QLabel>();
    label->resize(60, 40);
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral("background-color: %1;").arg(QLatin1String(colour)));
    return label;
}

} // namespace

TEST(UIEffects, FadesStartFromTheRightOpacity)
{
    AnimationManager animations;

    QWidget widget;
    auto* old_effect = new QGraphicsOpacityEffect(&widget);
    old_effect->setOpacity(0.7);
    widget.setGraphicsEffect(old_effect);
    // QPointer turns null when its object is deleted. A widget holds one graphics effect, and
    // setting another deletes the old one, so this shows the replacement.
    const QPointer<QGraphicsOpacityEffect> old_ref(old_effect);

    QPropertyAnimation* in = UIEffects::fade_in(&animations, &widget);
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(old_ref.isNull()); // replaced, not stacked
    EXPECT_EQ(in->targetObject(), widget.graphicsEffect());
    EXPECT_EQ(in->parent(), &widget);
    // Widget fades use fixed ends: the start is 0.0 although the old effect stood at 0.7.
    EXPECT_DOUBLE_EQ(in->startValue().toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(in->endValue().toDouble(), 1.0);
    EXPECT_EQ(in->duration(), 250);
    EXPECT_EQ(in->easingCurve().type(), QEasingCurve::InOutQuad);
    EXPECT_DOUBLE_EQ(widget_opacity(&widget), 0.0);
    EXPECT_TRUE(animations.contains(in));

    QPropertyAnimation* out = UIEffects::fade_out(&animations, &widget);
    // Still 1.0, though the unfinished fade in has left the widget at 0.0; for a widget the
    // current opacity plays no part.
    EXPECT_DOUBLE_EQ(out->startValue().toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(out->endValue().toDouble(), 0.0);
    EXPECT_EQ(out->duration(), 200);

    QGraphicsTextItem item;
    item.setOpacity(0.4);
    QPropertyAnimation* item_in = UIEffects::fade_in(&animations, &item);
    EXPECT_EQ(item_in->targetObject(), &item);
    // Graphics items have an opacity of their own, so no effect is added: the item itself is the
    // target, and the fade starts from its current value, 0.4 here and 0.6 below.
    EXPECT_DOUBLE_EQ(item_in->startValue().toDouble(), 0.4);
    item.setOpacity(0.6);
    QPropertyAnimation* item_out = UIEffects::fade_out(&animations, &item, 120);
    EXPECT_DOUBLE_EQ(item_out->startValue().toDouble(), 0.6);
    EXPECT_EQ(item_out->duration(), 120);
    finish(item_out);
    EXPECT_DOUBLE_EQ(item.opacity(), 0.0);

    EXPECT_EQ(UIEffects::fade_in(&animations, nullptr), nullptr);
    // Stops the fades still running while their targets exist.
    animations.stop_all();
}

TEST(UIEffects, CallbackRunsOnFinishButNotOnStopAll)
{
    AnimationManager animations;
    QWidget finished_widget;
    int finished_calls = 0;
    QPropertyAnimation* done = UIEffects::fade(&animations, &finished_widget, 0.2, 0.9, 300, QEasingCurve::Linear,
                                               [&] { ++finished_calls; });
    // The callback has run once, the end value 0.9 stays on the widget, and the manager no longer
    // lists the animation.
    finish(done);
    EXPECT_EQ(finished_calls, 1);
    EXPECT_DOUBLE_EQ(widget_opacity(&finished_widget), 0.9);
    EXPECT_FALSE(animations.contains(done));

    // A failing callback is logged, never thrown through the event loop.
    QWidget failing_widget;
    QPropertyAnimation* failing = UIEffects::fade_out(&animations, &failing_widget, 200,
                                                      [] { throw std::runtime_error("boom"); });
    // finish() runs the callback within this call, so an exception that got past the fade code
    // would surface right here.
    EXPECT_NO_THROW(finish(failing));

    QWidget stopped_widget;
    int stopped_calls = 0;
    // Five seconds is far longer than the test takes, so the fade cannot end by itself and a call
    // to the callback could only come from stop_all().
    QPropertyAnimation* stopped = UIEffects::fade_out(&animations, &stopped_widget, 5000, [&] { ++stopped_calls; });
    animations.stop_all();
    EXPECT_EQ(stopped->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(stopped_calls, 0);
}

TEST(UIEffects, CrossfadeFadesTheOldLookOverTheNew)
{
    AnimationManager animations;
    auto label = coloured_label("#ff0000");
    label->show();
    bool changed = false;
    // The change runs inside crossfade(), before it returns, and after the old look has been
    // captured; the other way round, the overlay would already show blue.
    QPropertyAnimation* dissolve = UIEffects::crossfade(&animations, label.get(), [&] {
        changed = true;
        label->setStyleSheet(QStringLiteral("background-color: #0000ff;"));
    });
    ASSERT_NE(dissolve, nullptr);
    EXPECT_TRUE(changed);

    auto* overlay = qobject_cast<QLabel*>(UIEffects::crossfade_overlay(label.get()));
    ASSERT_NE(overlay, nullptr);
    // As a child of the label the overlay moves with it and starts at its origin, covering all 60
    // by 40 pixels, while mouse events pass through to the label.
    EXPECT_EQ(overlay->parentWidget(), label.get());
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 60, 40));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The overlay holds the look from before the change.
    const QImage snapshot = overlay->pixmap().toImage();
    // Red at the centre, although the label's style sheet already says blue.
    EXPECT_EQ(snapshot.pixelColor(30, 20), QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(dissolve->startValue().toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(dissolve->endValue().toDouble(), 0.0);
    EXPECT_EQ(dissolve->duration(), 200);

    const QPointer<QLabel> overlay_ref(overlay);
    finish(dissolve);
    EXPECT_EQ(UIEffects::crossfade_overlay(label.get()), nullptr);
    // The lookup forgets the overlay at once, but the object goes by deferred deletion. No event
    // loop is running to carry that out, so the event is delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(overlay_ref.isNull());
}

TEST(UIEffects, RapidCrossfadesNeverStackOverlays)
{
    AnimationManager animations;
    auto label = coloured_label("#00ff00");
    label->show();
    QPropertyAnimation* first = UIEffects::crossfade(&animations, label.get(), [] {});
    const QPointer<QWidget> first_overlay(UIEffects::crossfade_overlay(label.get()));
    // Begun while the first is still running: the old overlay must be hidden and its animation
    // stopped before the new one takes over.
    QPropertyAnimation* second = UIEffects::crossfade(&animations, label.get(), [] {});
    QWidget* second_overlay = UIEffects::crossfade_overlay(label.get());

    // Hidden but not yet deleted at this point; it goes only when the deferred deletion below is
    // delivered.
    ASSERT_TRUE(first_overlay);
    EXPECT_TRUE(first_overlay->isHidden()); // gone at once
    EXPECT_NE(second_overlay, first_overlay.data());
    EXPECT_EQ(first->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(second->state(), QAbstractAnimation::Running);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first_overlay.isNull());
    int visible_overlays = 0;
    // Counts the overlays among the label's children. findChildren() does not include the label
    // itself, so one visible overlay gives exactly 1.
    for (QLabel* child : label->findChildren<QLabel*>())
        visible_overlays += child->isVisible() ? 1 : 0;
    EXPECT_EQ(visible_overlays, 1);

    UIEffects::cancel_crossfade(&animations, label.get());
    EXPECT_EQ(UIEffects::crossfade_overlay(label.get()), nullptr);
    EXPECT_EQ(second->state(), QAbstractAnimation::Stopped);
    // Nothing is left to cancel here, and the next call has no widget at all; both have to pass
    // quietly.
    EXPECT_NO_THROW(UIEffects::cancel_crossfade(&animations, label.get()));
    EXPECT_NO_THROW(UIEffects::cancel_crossfade(&animations, nullptr));
}
