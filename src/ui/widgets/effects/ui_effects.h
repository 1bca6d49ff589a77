#pragma once

#include <QEasingCurve>

#include <functional>

class QObject;
class QPropertyAnimation;
class QWidget;

class AnimationManager;

// One-call effects: each builds a property animation, registers it with the
// given AnimationManager (none: it runs unregistered, owned by its target)
// and starts it. Targets are widgets (faded through a fresh
// QGraphicsOpacityEffect) or objects with their own "opacity" property
// (graphics objects).
class UIEffects
{
public:
    using Callback = std::function<void()>;

    static QPropertyAnimation* fade(AnimationManager* animations, QObject* target, double start, double end,
                                    int duration_ms = 300, const QEasingCurve& easing = QEasingCurve::InOutQuad,
                                    const Callback& callback = {});
    // Widgets start fully transparent; graphics objects from their opacity.
    static QPropertyAnimation* fade_in(AnimationManager* animations, QObject* target, int duration_ms = 250,
                                       const Callback& callback = {});
    // Widgets start fully opaque; graphics objects from their opacity.
    static QPropertyAnimation* fade_out(AnimationManager* animations, QObject* target, int duration_ms = 200,
                                        const Callback& callback = {});

    // Cross-dissolve: snapshots the widget, runs `change`, then fades the
    // snapshot out on top of the new look.
    static QPropertyAnimation* crossfade(AnimationManager* animations, QWidget* widget, const Callback& change,
                                         int duration_ms = 200, const QEasingCurve& easing = QEasingCurve::InOutQuad);
    static void cancel_crossfade(AnimationManager* animations, QWidget* widget);

    // The snapshot label of a running dissolve, or null.
    static QWidget* crossfade_overlay(QWidget* widget);

    UIEffects() = delete;
};
