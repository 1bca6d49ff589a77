#pragma once

#include <QList>
#include <QObject>

class QScreen;

// The screens the projector may use, in the window system's order, and the
// news that one went away. Tests give a fixed list.
class ProjectorScreens : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QList<QScreen*> screens() const = 0;
    virtual QScreen* primary() const = 0;

    // The first screen that is not the primary, else the primary, else none.
    QScreen* pick_default() const;

signals:
    void screen_removed(QScreen* screen);
};

// The application's own screens.
class ApplicationScreens : public ProjectorScreens
{
    Q_OBJECT
public:
    explicit ApplicationScreens(QObject* parent = nullptr);

    QList<QScreen*> screens() const override;
    QScreen* primary() const override;
};

// A screen's name, or "Monitor {n}" (n counted from 0) when it has none.
QString projector_screen_label(QScreen* screen, int index);
