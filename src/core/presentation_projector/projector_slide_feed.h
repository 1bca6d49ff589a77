#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>

class AnnotationManager;
class GlobalStageCanvas;
class ModeStageManager;
class PDFPagesRegistry;
class ProjectorManager;
class QGraphicsScene;

// The slide the switching service shows, as the courtroom sees it: the
// projector takes the canvas's scene each time a switch swaps it, renders
// only the part of it that is the slide, and leaves out of every render
// what the operator alone sees.
class ProjectorSlideFeed : public QObject
{
    Q_OBJECT
public:
    // Any may be missing: no canvas, nothing is fed.
    struct Sources
    {
        GlobalStageCanvas* canvas = nullptr;
        ModeStageManager* stages = nullptr; // none: canvas mode
        PDFPagesRegistry* pages = nullptr; // none: nothing withheld
        AnnotationManager* annotations = nullptr; // none: focus mode's hiding shows
    };

    ProjectorSlideFeed(ProjectorManager* projector, const Sources& sources, QObject* parent = nullptr);

    // In canvas mode the page alone (objects parked beside it never reach
    // the courtroom); in page view the visible objects with a margin; the
    // page when nothing shows.
    QRectF source_rect() const;
    // Annotations whose page or book switch hides them may show on the
    // canvas while a drawing tool previews them, and focus mode and an open
    // timeline editor hide the rest of the slide on the canvas: for one
    // render the slide is as stored, and the answer puts the canvas back.
    std::function<void()> withhold(QGraphicsScene* scene) const;

private:
    void attach(QGraphicsScene* scene);
    std::function<void()> withhold_previews(QGraphicsScene* scene) const;

    QPointer<ProjectorManager> m_projector;
    QPointer<GlobalStageCanvas> m_canvas;
    QPointer<ModeStageManager> m_stages;
    QPointer<PDFPagesRegistry> m_pages;
    QPointer<AnnotationManager> m_annotations;
};
