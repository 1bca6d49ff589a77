/*
 * Picks and names the screens for the projector. The application's own list and primary are asked
 * for only when a GUI application exists; otherwise there are no screens, no primary and no
 * removal news.
 */
#include "core/presentation_projector/projector_screens.h"

#include "core/runtime/translation.h"

#include <QGuiApplication>
#include <QScreen>

QScreen* ProjectorScreens::pick_default() const
{
    const QList<QScreen*> all = screens();
    QScreen* main = primary();
    for (QScreen* screen : all)
        if (screen && screen != main)
            return screen;
    // With a single screen the loop finds nothing and the primary is returned; an empty list gives
    // null.
    return all.isEmpty() ? nullptr : main;
}

ApplicationScreens::ApplicationScreens(QObject* parent) : ProjectorScreens(parent)
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::screenRemoved, this, &ProjectorScreens::screen_removed);
}

QList<QScreen*> ApplicationScreens::screens() const
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    return QGuiApplication::screens();
}

QScreen* ApplicationScreens::primary() const
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::primaryScreen();
}

QString projector_screen_label(QScreen* screen, int index)
{
    // A name of blanks only counts as none and gets the numbered label.
    const QString name = screen ? screen->name().trimmed() : QString();
    if (!name.isEmpty())
        return name;
    return qh::tr("Monitor {n}", {{QStringLiteral("n"), index}});
}
