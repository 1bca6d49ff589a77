#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// What the loader, the unloader and the presentation service ask of the
// timeline panel: the active slide out, a slide picked in. Decks and slides
// go in through the SlideListModel the panel follows. The panel implements
// it; core never sees the widget class.
class SlideTimeline
{
public:
    virtual ~SlideTimeline() = default;

    // The object behind the timeline, for lifetime tracking and signal blocking.
    virtual QObject* timeline_object() = 0;

    virtual bool select_slide_by_id(const QString& slide_id) = 0;
    virtual QString get_active_slide_id() = 0;
    // Through the undo history, so the deletion can be taken back.
    virtual bool delete_selected_slide() = 0;
    // Whether the focused widget is the timeline or inside it.
    virtual bool holds_focus(const QWidget* focus) const = 0;
};

// A timeline pointer that reads null once the object behind it is gone.
class SlideTimelinePtr
{
public:
    SlideTimelinePtr() = default;
    SlideTimelinePtr(SlideTimeline* target) // NOLINT(google-explicit-constructor): a guarded pointer
        : timeline(target), guard(target ? target->timeline_object() : nullptr)
    {
    }

    SlideTimeline* get() const { return guard ? timeline : nullptr; }
    SlideTimeline* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    QObject* object() const { return guard.data(); }

private:
    SlideTimeline* timeline = nullptr;
    QPointer<QObject> guard;
};
