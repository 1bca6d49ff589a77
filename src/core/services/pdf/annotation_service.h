#pragma once

#include <QString>

class PDFContainer;
class QGraphicsScene;

// The light entry for re-applying annotation visibility to a scene: it only
// shows and hides items, never re-renders a page or moves anything (a page
// or document change re-renders through the PDF container instead).
// Stateless; GUI thread only; nothing here throws.
class AnnotationService
{
public:
    AnnotationService() = delete;

    // Runs the PDF container's visibility pass on the scene; answers whether
    // the current page carries annotations (false for no container or no
    // scene, or when the pass did not run).
    static bool refresh_visibility(PDFContainer* pdfs, QGraphicsScene* scene);
};
