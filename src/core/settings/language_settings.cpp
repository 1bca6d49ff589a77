/*
 * Lists the selectable languages and keeps the chosen code in the store opened by app_settings();
 * the code is only stored and read back here, not applied.
 */
#include "core/settings/language_settings.h"

#include "core/settings/app_settings.h"

namespace language_settings {

QList<QPair<QString, QString>> OPTIONS()
{
    return {
        {QStringLiteral("system"), QStringLiteral(QT_TRANSLATE_NOOP("QuillHarbor", "System default"))},
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("es"), QStringLiteral("Español")},
    };
}

QStringList CODES()
{
    QStringList codes;
    for (const auto& option : OPTIONS())
        codes << option.first;
    return codes;
}

QString get_language()
{
    const QString v = app_settings()->value(QLatin1String(KEY), QStringLiteral("system")).toString();
    // An empty stored text is still a stored value, so value() does not substitute its default for
    // it.
    return v.isEmpty() ? QStringLiteral("system") : v;
}

void set_language(const QString& code)
{
    auto s = app_settings();
    s->setValue(QLatin1String(KEY), code);
    s->sync();
}

} // namespace language_settings
