/*
 * Stands in for the projector's screen list and video transport, keeping their state in public
 * members that a test sets and reads directly. Screens and surfaces are bare pointers that these
 * classes never delete.
 */
#pragma once

#include "core/presentation_projector/projector_screens.h"
#include "core/presentation_projector/projector_video_source.h"

#include <QGuiApplication>
#include <QScreen>

// A fixed list of the application's screens, with removal on demand.
class FakeScreens : public ProjectorScreens
{
public:
    explicit FakeScreens(QList<QScreen*> list, QScreen* main = nullptr, QObject* parent = nullptr)
        : ProjectorScreens(parent), list(std::move(list)), main(main)
    {
    }
    QList<QScreen*> screens() const override { return list; }
    QScreen* primary() const override { return main; }
    void remove(QScreen* screen)
    {
        // The list shrinks before the signal goes out, so a directly connected slot that calls
        // screens() no longer finds the screen.
        list.removeAll(screen);
        emit screen_removed(screen);
    }

    QList<QScreen*> list;
    QScreen* main = nullptr;
};

// A transport that records subscriptions.
class FakeVideoSource : public ProjectorVideoSource
{
public:
    using ProjectorVideoSource::ProjectorVideoSource;
    bool is_playing() const override { return playing; }
    void register_output_surface(QObject* surface) override { surfaces.append(surface); }
    // A surface registered twice is listed twice; one call here drops both entries.
    void remove_surface(QObject* surface) override { surfaces.removeAll(surface); }

    bool playing = false;
    QList<QObject*> surfaces;
};
