#pragma once

#include "core/presentation/slide_timeline.h"

#include <QPointer>
#include <QString>

#include <functional>

class CanvasEventRouter;
class CaseDocument;
class GlobalStageCanvas;
class MatrixSlideObjects;
class ModeManager;
class ModeStageManager;
class PresentationManager;
class QGraphicsScene;
class SelectionManager;
class SlideListModel;
class StatusSnackbar;
class UndoManager;

// What a slide switch and the slide capture both work with: the shell hands
// it to PresentationService once, which hands the same to its capture.
// Every collaborator but the registry may be missing, and may go first.
struct SlideCollaborators
{
    // The open document as slides need it; every hook may be empty.
    struct PdfHooks
    {
        std::function<QString()> current_path;
        std::function<void(const QString& path)> load_pdf;
        // A page of it shown (-1: none, keep it open; 0 with `force`: no document).
        std::function<void(int page, bool force)> set_page;
        std::function<void()> close_pdf;
    };

    QPointer<GlobalStageCanvas> pdf_canvas;
    MatrixSlideObjects* matrix = nullptr;
    QPointer<SelectionManager> selection_manager;
    QPointer<ModeManager> mode_manager;
    QPointer<ModeStageManager> mode_stage_manager;
    QPointer<CanvasEventRouter> mouse_router;
    QPointer<StatusSnackbar> status_snackbar;
    QPointer<PresentationManager> presentation_manager;
    QPointer<UndoManager> undo_manager; // none: Add slide records no step
    SlideTimelinePtr presentation_timeline;
    QPointer<SlideListModel> slide_list; // the decks and slides the timeline shows
    QPointer<CaseDocument> document; // told the active slide once a switch settled
    // A thumbnail shows the slide as stored: what the canvas hides only while
    // the user works on one item (focus mode) shows for one render, and the
    // answer puts the canvas back. Empty: rendered as the canvas shows it.
    std::function<std::function<void()>(QGraphicsScene*)> show_as_stored;
    PdfHooks pdf{};
};
