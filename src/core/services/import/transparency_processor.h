#pragma once

#include "core/services/import/selectable_image_item.h"

#include <QObject>
#include <QPointer>

#include <functional>

class GlobalStageCanvas;
class MouseRouter;
class StatusSnackbar;
class UndoManager;

// Makes the white of the selected pictures transparent off the GUI thread,
// writes each result as a PNG derivative beside its native file (never
// replacing a file) and switches the picture to it in one undo step per
// picture. The native file is never changed; undo shows it again.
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
        QPointer<SelectableImageItem> item;
        QString object_id;
        SelectableImageItem::Versions before;
        QImage picture;
        QString derivative;
        QString error;
    };
    void on_finished(const QList<Result>& results);
    void notify(const QString& text, int type);

    Collaborators m_with;
    bool m_running = false;
};
