#pragma once

#include <QEasingCurve>

#include <functional>

class QObject;
class QPropertyAnimation;
class QWidget;

// One-call effects: each builds a property animation, registers it with
// AnimationManager and starts it. Targets are widgets (faded through a fresh
// QGraphicsOpacityEffect) or objects with their own "opacity" property
// (graphics objects).
class UIEffects
{
public:
    using Callback = std::function<void()>;

    static QPropertyAnimation* fade(QObject* target, double start, double end, int duration_ms = 300,
                                    const QEasingCurve& easing = QEasingCurve::InOutQuad,
                                    const Callback& callback = {});
    // Widgets start fully transparent; graphics objects from their opacity.
    static QPropertyAnimation* fade_in(QObject* target, int duration_ms = 250, const Callback& callback = {});
    // Widgets start fully opaque; graphics objects from their opacity.
    static QPropertyAnimation* fade_out(QObject* target, int duration_ms = 200, const Callback& callback = {});

    // Cross-dissolve: snapshots the widget, runs `change`, then fades the
    // snapshot out on top of the new look.
    static QPropertyAnimation* crossfade(QWidget* widget, const Callback& change, int duration_ms = 200,
                                         const QEasingCurve& easing = QEasingCurve::InOutQuad);
    static void cancel_crossfade(QWidget* widget);

    // The snapshot label of a running dissolve, or null.
    static QWidget* crossfade_overlay(QWidget* widget);

    UIEffects() = delete;
};
