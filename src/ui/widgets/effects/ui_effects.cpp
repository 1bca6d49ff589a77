/*
 * Animates the opacity of widgets and graphics objects, and dissolves a widget from its old look
 * into a new one. The fades and crossfade all end in configure, which sets up, registers and
 * starts the animation, then returns it to the caller. A dissolve also leaves a CrossfadeState
 * child on the widget; through it a later crossfade, cancel_crossfade or crossfade_overlay finds
 * the label and animation still in flight. A null target or widget makes each effect do nothing.
 */
#include "ui/widgets/effects/ui_effects.h"

#include "core/animations/animation_manager.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

#include <exception>

namespace {
// One logger per file; a function, since a variable named log would clash with ::log.
Logger& log()
{
    static Logger& logger = get_logger(QStringLiteral("ui.widgets.effects.ui_effects"));
    return logger;
}
} // namespace

namespace {

constexpr const char* XFADE_STATE = "_xfade_state";
constexpr const char* XFADE_OVERLAY = "_xfade_overlay";

// The two fields a widget carries while it is being cross-dissolved.
class CrossfadeState : public QObject
{
public:
    // A child of the widget, so it goes when the widget does. The class has no Q_OBJECT, so
    // findChild can only test for a QObject of this name: no other direct child may bear it.
    explicit CrossfadeState(QWidget* widget) : QObject(widget) { setObjectName(XFADE_STATE); }
    QPointer<QLabel> m_xfade_overlay;
    QPointer<QPropertyAnimation> m_xfade_anim;
};

CrossfadeState* state_of(QWidget* widget, bool create)
{
    // Direct children only: a nested widget may carry a dissolve of its own, which must not be
    // taken for this one's.
    auto* state = widget->findChild<CrossfadeState*>(XFADE_STATE, Qt::FindDirectChildrenOnly);
    if (!state && create)
        state = new CrossfadeState(widget);
    return state;
}

void run_callback(const UIEffects::Callback& callback)
{
    // This runs inside a signal emission, and an exception must not travel back through Qt, so it
    // is logged and dropped.
    try {
        callback();
    } catch (const std::exception& error) {
        log().error(QStringLiteral("effect callback failed: %1").arg(redact_text(QString::fromUtf8(error.what()))));
    } catch (...) {
        log().error(QStringLiteral("effect callback failed"));
    }
}

QPropertyAnimation* configure(AnimationManager* animations, QPropertyAnimation* animation, double start, double end,
                              int duration_ms, const QEasingCurve& easing, const UIEffects::Callback& callback)
{
    animation->setStartValue(start);
    animation->setEndValue(end);
    animation->setDuration(duration_ms);
    animation->setEasingCurve(easing);
    // Connected before start, because an animation of zero duration finishes inside start() and
    // would otherwise miss its callback.
    if (callback)
        QObject::connect(animation, &QAbstractAnimation::finished, animation, [callback] { run_callback(callback); });
    if (animations)
        animations->register_animation(animation);
    animation->start();
    return animation;
}

double current_opacity(QObject* target)
{
    // A target without an "opacity" property gives an invalid variant, which leaves ok false and
    // counts as fully opaque.
    bool ok = false;
    const double value = target->property("opacity").toDouble(&ok);
    return ok ? value : 1.0;
}

} // namespace

QPropertyAnimation* UIEffects::fade(AnimationManager* animations, QObject* target, double start, double end,
                                    int duration_ms, const QEasingCurve& easing, const Callback& callback)
{
    if (!target)
        return nullptr;
    QPropertyAnimation* animation = nullptr;
    if (auto* widget = qobject_cast<QWidget*>(target)) {
        // A plain widget has no opacity to animate, so the effect carries it. A second fade on the
        // same widget deletes the effect the first was driving, and an animation whose target is
        // gone stops.
        auto* effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect); // deletes any previous effect
        animation = new QPropertyAnimation(effect, "opacity", widget);
    } else {
        animation = new QPropertyAnimation(target, "opacity", target);
    }
    return configure(animations, animation, start, end, duration_ms, easing, callback);
}

QPropertyAnimation* UIEffects::fade_in(AnimationManager* animations, QObject* target, int duration_ms,
                                       const Callback& callback)
{
    if (!target)
        return nullptr;
    // The effect made by fade is new, so a widget has no earlier value to go on from. A graphics
    // object caught at 0.4 goes from 0.4 to 1.0, still over the full duration.
    const double start = qobject_cast<QWidget*>(target) ? 0.0 : current_opacity(target);
    return fade(animations, target, start, 1.0, duration_ms, QEasingCurve::InOutQuad, callback);
}

QPropertyAnimation* UIEffects::fade_out(AnimationManager* animations, QObject* target, int duration_ms,
                                        const Callback& callback)
{
    if (!target)
        return nullptr;
    const double start = qobject_cast<QWidget*>(target) ? 1.0 : current_opacity(target);
    return fade(animations, target, start, 0.0, duration_ms, QEasingCurve::InOutQuad, callback);
}

QPropertyAnimation* UIEffects::crossfade(AnimationManager* animations, QWidget* widget, const Callback& change,
                                         int duration_ms, const QEasingCurve& easing)
{
    if (!widget)
        return nullptr;
    // Rapid calls must not stack overlays.
    cancel_crossfade(animations, widget);

    // Grabbed before the change, to hold the old look, and after the cancel, which hides an older
    // overlay so that it does not end up in this picture.
    const QPixmap snapshot = widget->grab();
    if (change)
        change();

    auto* overlay = new QLabel(widget);
    overlay->setObjectName(XFADE_OVERLAY);
    overlay->setPixmap(snapshot);
    // The size is read after the change. If that resized the widget, the label fits the new size
    // while the pixmap keeps its old one, unscaled.
    overlay->setGeometry(0, 0, widget->width(), widget->height());
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->raise();
    overlay->show();

    auto* effect = new QGraphicsOpacityEffect(overlay);
    overlay->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", widget);

    CrossfadeState* state = state_of(widget, true);
    const QPointer<QLabel> overlay_ref(overlay);
    const QPointer<QPropertyAnimation> animation_ref(animation);
    const QPointer<CrossfadeState> state_ref(state);
    QObject::connect(animation, &QAbstractAnimation::finished, widget, [overlay_ref, animation_ref, state_ref] {
        if (overlay_ref)
            overlay_ref->deleteLater();
        // Clears the state only if it still describes this dissolve, so that a late finish cannot
        // wipe the pointers of a newer one. deleteLater has not deleted the label yet, so the
        // comparison still holds.
        if (state_ref && state_ref->m_xfade_overlay == overlay_ref && state_ref->m_xfade_anim == animation_ref) {
            state_ref->m_xfade_overlay = nullptr;
            state_ref->m_xfade_anim = nullptr;
        }
    });
    // Stored before configure starts the animation: with a zero duration the handler above runs
    // inside start() and must find its own pointers here.
    state->m_xfade_overlay = overlay;
    state->m_xfade_anim = animation;
    return configure(animations, animation, 1.0, 0.0, duration_ms, easing, {});
}

void UIEffects::cancel_crossfade(AnimationManager* animations, QWidget* widget)
{
    if (!widget)
        return;
    CrossfadeState* state = state_of(widget, false);
    if (!state)
        return;
    if (state->m_xfade_anim) {
        if (animations)
            animations->unregister(state->m_xfade_anim);
        // Stopping short of the end does not emit finished, so the overlay has to be removed by
        // hand below.
        state->m_xfade_anim->stop();
    }
    if (state->m_xfade_overlay) {
        // Hidden at once, since deleteLater leaves the label alive until the event loop gets to
        // it.
        state->m_xfade_overlay->hide();
        state->m_xfade_overlay->deleteLater();
    }
    // The label still exists at this point, so its QPointer would not be null yet and
    // crossfade_overlay would go on reporting it.
    state->m_xfade_overlay = nullptr;
    state->m_xfade_anim = nullptr;
}

QWidget* UIEffects::crossfade_overlay(QWidget* widget)
{
    if (!widget)
        return nullptr;
    CrossfadeState* state = state_of(widget, false);
    return state ? state->m_xfade_overlay.data() : nullptr;
}
