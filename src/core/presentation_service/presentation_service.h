#pragma once

#include "core/document/slide_switcher.h"
#include "core/presentation/slide_model.h"
#include "core/presentation/slide_list_model.h"
#include "core/presentation/slide_timeline.h"
#include "core/presentation_service/slide_collaborators.h"
#include "core/snackbar_events/snackbar_event_type.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class CanvasEventRouter;
class CanvasObjectItem;
class GlobalStageCanvas;
class MatrixSlideObjects;
class ModeManager;
class ModeStageManager;
class PresentationManager;
class QGraphicsItem;
class QGraphicsScene;
class SelectionManager;
class SlideCapture;
class StatusSnackbar;
class ThumbnailPipeline;
class UndoManager;
class QTimer;

// Passes the one shared canvas from slide to slide: saves the slide being
// left, parks its objects, shows the next slide's cached scene or hydrates
// a new one, applies page and viewport, and announces the active slide once
// the switch has settled. Its capture takes the canvas into slides, its
// thumbnail pipeline keeps their pictures fresh. GUI thread only.
class PresentationService : public QObject, public SlideSwitcher
{
    Q_OBJECT

public:
    using PdfHooks = SlideCollaborators::PdfHooks;

    // The capture's collaborators and the switch's own.
    struct Collaborators : SlideCollaborators
    {
        QObject* sync_orchestrator = nullptr;
        // Lets the items of a freshly shown scene render (the hydrator's wake-up).
        std::function<int(QGraphicsScene*)> wake_up_slide;
        // Asks for the renders of the stored pages of a slide not built yet,
        // so the render worker starts while the switch leaves the slide shown.
        std::function<int(const QString& slide_id)> request_slide_pages;
        // Whether the canvas view's map editor is open (paint suspension in focus mode).
        std::function<bool()> map_editor_active;
    };

    explicit PresentationService(QObject* parent = nullptr);
    ~PresentationService() override;

    void initialize(const Collaborators& collaborators);

    QString current_slide_id; // empty: none
    bool is_switching_slide() const { return m_is_switching_slide; }
    void set_switching_slide(bool value) { m_is_switching_slide = value; }

private:
    bool m_is_switching_slide = false;

public:
    bool is_closing() const { return m_is_closing; }
    void set_closing(bool value) { m_is_closing = value; }

private:
    bool m_is_closing = false;
    // While a switch runs, the row of the slide left is written once the
    // new slide has asked for its renders (a synced write they need not wait for).
    bool m_defer_row_write = false;
    SlidePtr m_deferred_row;
    // The slide on screen as its row was last read or written: while no
    // object row has been written since, leaving it unchanged stores nothing.
    struct StoredSlide
    {
        QString id;
        std::optional<quint64> rows_revision;
        quint64 connection = 0;
    };
    StoredSlide m_stored;
    void note_stored(const QString& slide_id);
    bool is_stored_as_shown(const SlideModel& slide) const;

public:
    // The canvas taken into slides, and the slides' pictures kept fresh.
    SlideCapture& capture() const { return *m_capture; }
    ThumbnailPipeline& thumbnails() const { return *m_thumbnails; }
    // The thumbnails' quiet period, which a switch cuts short.
    QTimer* thumbnail_update_timer = nullptr;

    // Hash of the items' ids and positions; 0 when an item is gone.
    static quint64 items_geometry_hash(const QList<QPointer<QObject>>& items);

    // The live registry objects whose parent is none or the stage page.
    QList<CanvasObjectItem*> top_level_objects() const;
    QList<CanvasObjectItem*> top_level_objects(const QList<CanvasObjectItem*>& live) const;
    MatrixSlideObjects& matrix() const;

    // Before a case closes: the slide on screen, its picture when edited
    // since the last, and every slide row (viewport, deck, order) written;
    // false when nothing could be written.
    bool flush_before_close();
    // The slide's document opened (when another is open) and its page set, as
    // a switch does; the case loader uses it for the slide it shows first.
    void show_document(const QString& pdf_path, int page_number, const QString& slide_id);
    // The document of the first PDF page item in the scene, or empty.
    static QString page_document(const QGraphicsScene* scene);
    // Application exit: timer stopped, the flush, then the closing flag.
    void shutdown();
    // After an edit on the slide shown (a page deleted, replaced, put back):
    // the open document becomes the one the slide shows, or none when the
    // slide no longer shows a page. Coalesced to one check a turn later.
    void follow_shown_document();
    bool switch_to(const SlideId& slide) override { return request_slide_switch(slide); }
    // A slide built over several turns is whole: when the last switch
    // landed on it, it is announced as the active slide now.
    void slide_built(const QString& slide_id);

public slots:
    // True once the slide asked for is the one shown and settled; refused
    // (same slide, a switch running, unknown id): false, nothing changed.
    bool request_slide_switch(const SlideId& slide);
    void request_delete_slide();
    void on_slide_moved(const QString& slide_name, int new_index);
    void save_slide_state(bool restore_selection = true);
    void clear_canvas();

public:
    // The slide's row written, at its place in the deck unless `order` is
    // given; false without a case or when the write failed.
    bool write_slide_row(const SlidePtr& slide, std::optional<qint64> order = std::nullopt) const;
    // A save and a capture record the open document alike.
    CanvasStateNode with_document(CanvasStateNode state) const;

private:
    struct Target
    {
        QString id;
        int page_number = 0;
        QString pdf_path;
        std::optional<CanvasStateNode> state;
    };
    std::optional<Target> resolve_target(const SlideId& slide) const;
    void post_notice(SnackbarEventType event_type, const QString& name, int index = -1) const;
    QString current_pdf_path() const;
    bool is_canvas_mode() const;
    void switch_steps(const SlideId& slide, bool* landed);
    void on_slide_removed(const QString& slide_id);
    void on_slide_restored(const QString& slide_id);
    bool shows_page_of(const QString& document) const;
    void check_shown_document();
    // The thumbnail being drawn is dropped (an edit, a switch, a close).
    void stop_tile_bands();
    // The slide on screen captured when edited since its last picture, as it is left.
    void capture_left_slide();
    ThumbnailPipeline* m_thumbnails = nullptr;
    SlideCapture* m_capture = nullptr;

    QPointer<GlobalStageCanvas> m_canvas;
    MatrixSlideObjects* m_matrix = nullptr;
    QPointer<SelectionManager> m_selection;
    QPointer<ModeManager> m_modes;
    QPointer<ModeStageManager> m_stage_modes;
    QPointer<CanvasEventRouter> m_mouse_router;
    QPointer<StatusSnackbar> m_snackbar;
    QPointer<PresentationManager> m_manager;
    QPointer<CaseDocument> m_document;
    SlideTimelinePtr m_timeline;
    QPointer<SlideListModel> slide_list;
    QPointer<QObject> m_sync_orchestrator;
    PdfHooks m_pdf;
    std::function<int(QGraphicsScene*)> m_wake_up;
    std::function<int(const QString&)> m_request_slide_pages;
    std::function<bool()> m_map_editor_active;
    // Slides deleted while they were on screen: their undo shows them again.
    QSet<QString> m_shown_when_removed;
    // Whether the slide shown last showed a page of the open document.
    struct ShownDocument
    {
        QString slide_id;
        bool shows_open = false;
    };
    ShownDocument m_shown_document;
    bool m_document_check_queued = false;
    // The slide a switch landed on while it was still being built, told of
    // as the active slide once it is whole; empty: none waits.
    QString m_announce_when_built;
    // The active slide told, as a switch tells it: while one is marked as
    // running, so that a listener's switch request is refused.
    void announce_active_slide();
};
