#pragma once

#include "core/services/import/selectable_image_item.h"
#include "core/snackbar_events/snackbar_event_type.h"

#include <QObject>
#include <QPointer>

#include <functional>

class GlobalStageCanvas;
class SelectablePDFItem;
class MatrixSlideObjects;
class MouseRouter;
class StatusSnackbar;
class UndoManager;

// Makes the white of the selected pictures and PDF pages transparent off the
// GUI thread and writes each result as a PNG derivative beside its native
// file (never replacing a file). A picture switches to it in one undo step
// (undo shows the native file again); a page shows the processed render
// until it is next rendered from its PDF and records the derivative in its
// `source` section. Without a selection the focused page is processed.
class TransparencyProcessor : public QObject
{
    Q_OBJECT

public:
    struct Collaborators
    {
        QPointer<GlobalStageCanvas> canvas;
        QPointer<MouseRouter> mouse_router;
        QPointer<StatusSnackbar> snackbar;
        QPointer<UndoManager> undo;
        // The object registry: a page's processed file is recorded in its row.
        QPointer<MatrixSlideObjects> matrix;
        // The page in focus, used when nothing is selected.
        std::function<CanvasObjectItem*()> active_page;
    };
    explicit TransparencyProcessor(QObject* parent = nullptr) : QObject(parent) {}
    void initialize(Collaborators collaborators) { m_with = std::move(collaborators); }

    // "fast_erase" clears near-white only; anything else removes white softly.
    // False when nothing was started (no picture selected, or a run is
    // still going, which is refused with a notice).
    bool apply(const QString& subtype);
    bool is_running() const { return m_running; }

signals:
    void progress(int percent);
    void finished();

private:
    struct Result
    {
        QPointer<CanvasObjectItem> item;
        QString object_id;
        SelectableImageItem::Versions before;
        QImage picture;
        QString derivative;
        QString error;
    };
    void on_finished(const QList<Result>& results);
    void apply_to_page(SelectablePDFItem& page, const Result& r);
    void notify(const QString& text, SnackbarEventType type);

    Collaborators m_with;
    bool m_running = false;
};
