#include "ui/widgets/theme/centre_look.h"

#include "core/settings/app_settings.h"

#include <QSettings>

namespace centre_look {

namespace {

bool is_light(const QString& theme) { return theme == QLatin1String("light"); }

} // namespace

Notifier::Notifier()
{
    // Widgets built before the window applies the theme take the stored one,
    // which is the one it applies.
    const std::unique_ptr<QSettings> settings = app_settings();
    m_light = settings && is_light(settings->value(QStringLiteral("appearance/theme")).toString());
}

Notifier& Notifier::instance()
{
    static Notifier notifier;
    return notifier;
}

void Notifier::set_light(bool light)
{
    if (light == m_light)
        return;
    m_light = light;
    emit changed(light);
}

bool light() { return Notifier::instance().light(); }

void set_theme(const QString& theme) { Notifier::instance().set_light(is_light(theme)); }

void follow(QObject* owner, const std::function<void(bool light)>& apply)
{
    apply(light());
    QObject::connect(&Notifier::instance(), &Notifier::changed, owner, apply);
}

} // namespace centre_look
