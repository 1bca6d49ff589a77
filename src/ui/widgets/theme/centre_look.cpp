#include "ui/widgets/theme/centre_look.h"

#include "core/settings/app_settings.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QSettings>
#include <QWidget>

namespace centre_look {

namespace {

constexpr char LIGHT_PROPERTY[] = "qh_centre_light";

bool is_light(const QString& theme) { return theme == QLatin1String("light"); }

QEvent::Type face_changed()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Lives as the owner's child and hears the face change sent to the owner.
class Follower : public QObject
{
public:
    Follower(QWidget* owner, std::function<void(bool)> apply) : QObject(owner), m_apply(std::move(apply))
    {
        owner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == face_changed())
            m_apply(light());
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(bool)> m_apply;
};

} // namespace

bool light()
{
    QCoreApplication* app = QCoreApplication::instance();
    const QVariant known = app ? app->property(LIGHT_PROPERTY) : QVariant();
    if (known.isValid())
        return known.toBool();
    // Widgets built before the window applies the theme take the stored one,
    // which is the one it applies.
    const std::unique_ptr<QSettings> settings = app_settings();
    const bool stored = settings && is_light(settings->value(QStringLiteral("appearance/theme")).toString());
    if (app)
        app->setProperty(LIGHT_PROPERTY, stored);
    return stored;
}

void set_light(bool on)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || on == light())
        return;
    app->setProperty(LIGHT_PROPERTY, on);
    // Each follower filters its owner's events; a widget that follows
    // nothing lets the event pass unread.
    QList<QPointer<QWidget>> widgets;
    for (QWidget* widget : QApplication::allWidgets())
        widgets.append(widget);
    for (const QPointer<QWidget>& widget : widgets) {
        if (!widget)
            continue;
        QEvent event(face_changed());
        QCoreApplication::sendEvent(widget.data(), &event);
    }
}

void set_theme(const QString& theme) { set_light(is_light(theme)); }

void on_change(QWidget* owner, const std::function<void(bool light)>& apply)
{
    if (owner)
        new Follower(owner, apply);
}

void follow(QWidget* owner, const std::function<void(bool light)>& apply)
{
    apply(light());
    on_change(owner, apply);
}

} // namespace centre_look
