#pragma once

#include "core/presentation/slide_timeline.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QGraphicsScene;
class SlidePreloader;

// Tears the open case's runtime down before another case opens. Background
// work stops first and every registry that could point at an item is emptied
// before the items are deleted; each step is guarded on its own.
class ProjectUnloader : public QObject
{
    Q_OBJECT

public:
    explicit ProjectUnloader(QObject* parent = nullptr);

    void set_slide_preloader(SlidePreloader* preloader);
    void set_timeline(SlideTimeline* timeline);
    // Folder of the session marker; empty: the per-user state folder.
    void set_session_dir(const QString& dir) { _session_dir = dir; }

    // Collaborators that may not exist in this build; skipped when unset.
    std::function<void()> cancel_ocr;
    std::function<void()> close_case_cache;
    std::function<void()> clear_slide_link_history;

    void run();

    // Deletes every item of the scene except its stage background. Item
    // signals are cut first so that no removal is announced to a registry.
    static int clear_scene(QGraphicsScene* scene);

private:
    void _step(const char* name, const std::function<void()>& body);
    void _cancel_background_work();
    void _reset_focus_mode();
    void _clear_history_and_registries();
    void _clear_scenes();
    void _close_media_handles();
    void _reset_presentation();
    void _clear_session_marker();

    QPointer<SlidePreloader> _slide_preloader;
    SlideTimelinePtr _timeline;
    QString _session_dir;
};
