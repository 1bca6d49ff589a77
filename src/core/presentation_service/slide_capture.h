#pragma once

#include "core/presentation/slide_timeline.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class CanvasEventRouter;
class GlobalStageCanvas;
class MatrixSlideObjects;
class ModeManager;
class ModeStageManager;
class PresentationManager;
class PresentationService;
class QImage;
class SelectionManager;
class SlideListModel;
class StatusSnackbar;
class ThumbnailPipeline;
class UndoManager;

// Takes the canvas into slides: the slide on screen recorded (view, page,
// objects, picture) when edited since, and a new slide made of the canvas,
// empty or as it shows, as the user's Add slide does. The slide shown and
// the switch under way are the switching service's. GUI thread only.
class SlideCapture : public QObject
{
    Q_OBJECT

public:
    // Every collaborator but the service may be missing.
    struct Collaborators
    {
        PresentationService* slides = nullptr;
        ThumbnailPipeline* thumbnails = nullptr;
        GlobalStageCanvas* pdf_canvas = nullptr;
        MatrixSlideObjects* matrix = nullptr;
        SelectionManager* selection_manager = nullptr;
        ModeManager* mode_manager = nullptr;
        ModeStageManager* mode_stage_manager = nullptr;
        CanvasEventRouter* mouse_router = nullptr;
        StatusSnackbar* status_snackbar = nullptr;
        PresentationManager* presentation_manager = nullptr;
        UndoManager* undo_manager = nullptr; // none: Add slide records no step
        SlideTimeline* presentation_timeline = nullptr;
        SlideListModel* slide_list = nullptr;
        // The open document's path, and a page of it shown (-1: none, keep
        // it open; 0 with `force`: no document).
        std::function<QString()> current_pdf_path;
        std::function<void(int page, bool force)> set_page;
    };

    explicit SlideCapture(QObject* parent = nullptr);

    void initialize(const Collaborators& collaborators);

    // `force_new`: a new slide of the canvas (`clear_items`: an empty one);
    // otherwise the slide on screen recorded when edited since.
    void capture_current_slide(bool force_new = false, bool clear_items = false);
    // The slide on screen recorded when edited since; `drawn`: its tile,
    // already drawn over earlier turns.
    void capture_shown(const QImage* drawn);
    // The slide on screen captured when edited since its last picture, as
    // it is left (not a large one: its render would hold the switch).
    void capture_left_slide();
    // The slide on screen captured now when edited since its last picture
    // (as a switch leaves it), then the pictures being encoded stored; while
    // the case's slide is still on screen.
    void settle_thumbnails();

public slots:
    // A new empty slide, shown.
    void request_new_slide();
    // The user's Add slide: a new slide as one undo step.
    void add_slide();

private:
    void capture_steps(bool force_new, bool clear_items, const QImage* drawn);
    void capture(bool force_new, const QImage* drawn);
    bool is_canvas_mode() const;
    QString current_pdf_path() const;
    MatrixSlideObjects& matrix() const;

    QPointer<PresentationService> m_slides;
    QPointer<ThumbnailPipeline> m_thumbnails;
    QPointer<GlobalStageCanvas> m_canvas;
    MatrixSlideObjects* m_matrix = nullptr;
    QPointer<SelectionManager> m_selection;
    QPointer<ModeManager> m_modes;
    QPointer<ModeStageManager> m_stage_modes;
    QPointer<CanvasEventRouter> m_mouse_router;
    QPointer<StatusSnackbar> m_snackbar;
    QPointer<PresentationManager> m_manager;
    QPointer<UndoManager> m_undo;
    SlideTimelinePtr m_timeline;
    QPointer<SlideListModel> m_slide_list;
    std::function<QString()> m_current_pdf_path;
    std::function<void(int, bool)> m_set_page;
};
