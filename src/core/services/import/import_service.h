#pragma once

#include "core/snackbar_events/snackbar_event_type.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QVariantMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Hydrator;
class CanvasObjectItem;
class CaseDocument;
class DatabaseManager;
class DocumentStore;
class FileLoader;
class QGraphicsScene;
class GlobalStageCanvas;
class ImportMediaManager;
class MatrixSlideObjects;
class ModeManager;
class ModeStageManager;
class PDFManager;
class PDFPagesRegistry;
class PDFService;
class PresentationManager;
class QPixmap;
class PresentationService;
class PreloadService;
class SelectablePDFItem;
class SelectionManager;
class UndoManager;
class StatusSnackbar;

// Turns a file the user picked into a canvas object: a PDF page or a picture
// on a fresh slide (double-click), or one document page on the current slide.
// Keeps the case's copies (future auto-copy, Exhibits, Scrap, sidecars) and
// tells the user about refused files. GUI thread only; no exception leaves a
// slot.
class ImportService : public QObject
{
    Q_OBJECT

public:
    // Collaborators handed over by the main window; each may be missing.
    struct Collaborators
    {
        GlobalStageCanvas* pdf_canvas = nullptr;
        PDFManager* pdf_manager = nullptr;
        PDFService* pdf_service = nullptr;
        ModeManager* mode_manager = nullptr;
        ModeStageManager* mode_stage_manager = nullptr;
        SelectionManager* selection_manager = nullptr;
        StatusSnackbar* status_snackbar = nullptr;
        PresentationManager* presentation_manager = nullptr;
        PresentationService* presentation_service = nullptr;
        ImportMediaManager* import_media_manager = nullptr;
        // A replaced page is one step back to the page before.
        UndoManager* undo_manager = nullptr;
        // The object registry every placed item registers with.
        MatrixSlideObjects* matrix = nullptr;
        // The open case, where placements are catalogued.
        DatabaseManager* database = nullptr;
        // Told of each dropped document first; built after the service.
        PreloadService* preload_service = nullptr;
        // A page dropped on the stage is added to the case through it; the
        // canvas builds the item from the record.
        CaseDocument* document = nullptr;
        // The case's catalogue of documents and pages: a dropped page's
        // record carries its durable ids.
        PDFPagesRegistry* pdf_pages_registry = nullptr;
        // The shared open documents: a page a drag preview has read already
        // is measured from it rather than shown at a provisional size.
        DocumentStore* document_store = nullptr;
        QObject* zoom_controls = nullptr; // kept, not used
        // Re-creates a placed page's missing annotations.
        const Hydrator* item_types = nullptr;
        // The resource manager: its page list again, and its views with the
        // new paths (empty: everything).
        std::function<void()> repopulate_resource_pages;
        std::function<void(const QStringList& new_paths)> refresh_resource_views;
        // Placement of a video (on a fresh slide, or on the current one for
        // a drop) and of a transcript on the current slide; empty until
        // those features exist.
        std::function<CanvasObjectItem*(const QString& path, bool on_current_slide)> import_video;
        // A deposition folder (transcript, load file, videos) on a fresh slide.
        std::function<CanvasObjectItem*(const QString& folder)> import_deposition;
        // A clip layer of a source (its in and out points) on a fresh slide.
        std::function<CanvasObjectItem*(const QString& source_id, qint64 in_ms, qint64 out_ms)> place_clip_layer;
        std::function<CanvasObjectItem*(const QString& path)> place_transcript;
    };

    // The provisional size of a page not yet measured (US Letter).
    static constexpr QSizeF LETTER_PT{612.0, 792.0};
    // Pages fit inside this share of the canvas.
    static constexpr double PAGE_FIT = 0.85;
    // Pictures larger than the canvas are scaled to this share of it.
    static constexpr double IMAGE_FIT = 0.9;
    static constexpr double IMAGE_Z = 2.0;

    static const QStringList& TRANSCRIPT_DROP_EXTS();
    static const QStringList& COMPANION_FORMATS();

    explicit ImportService(QObject* parent = nullptr);

    void initialize(const Collaborators& collaborators);
    const Collaborators& collaborators() const { return m_c; }

    // One PDF page on the current slide; none when nothing rendered.
    SelectablePDFItem* load_document_from_path(const QString& file_path, std::optional<int> page_num = std::nullopt,
                                               bool auto_focus = true);

    // The shared placement steps (also for drops and video placement).
    // The case's copy when the case copies linked files in, else the path
    // itself; `failure` gets the reason when that copy was due and failed.
    QString apply_future_autocopy(const QString& file_path, QString* failure = nullptr);
    // Copies into Exhibits with its row; false, with a failure notice that
    // names the reason, when the copy failed.
    bool auto_copy_to_exhibits(const QString& file_path);
    QString auto_copy_to_scrap(const QString& file_path);
    void tag_item_to_slide(CanvasObjectItem* item);
    void finalize_item(CanvasObjectItem* item, MatrixSlideObjects* registry = nullptr);
    void open_new_slide_content_only() const;
    bool file_sidecar(const QString& path);
    void report_unsupported(const QString& path);
    // The notice for a picture that did not decode: why, or unsupported.
    void refuse_picture(const QString& path);
    static std::optional<QString> transcript_refusal(const QString& path);
    // A second video object bound to the source, playing only from `in_ms`
    // to `out_ms`, on a fresh slide and selected; none when the placement
    // is not built or nothing could be placed.
    CanvasObjectItem* handle_clip_layer(const QString& source_id, qint64 in_ms, qint64 out_ms)
    {
        return m_c.place_clip_layer ? m_c.place_clip_layer(source_id, in_ms, out_ms) : nullptr;
    }
    // The position is not used: the transcript placer sizes and centres.
    CanvasObjectItem* place_transcript_from_path(const QString& path, std::optional<QPointF> pos = std::nullopt);

    // Places the object `make` builds (called with the registry batch open)
    // on a fresh slide or on the current one: z 2, scale 1, centred,
    // selected, `name` reported as imported. None when `make` gives none or
    // there is no canvas; the batch is closed and selection signals are
    // unblocked whatever happens.
    CanvasObjectItem* place_built_object(const std::function<CanvasObjectItem*()>& make, bool on_current_slide,
                                         const QString& name);
    // A notice on the status bar.
    void show_notice(const QString& text, SnackbarEventType event_type) const { notice(text, event_type); }

    // The scale a picture of that size gets on the canvas; none: keep 1.
    static std::optional<double> fit_scale(const QSizeF& picture, const QSizeF& canvas);

    // The topmost map object at a scene point; none without one.
    static CanvasObjectItem* map_at_scene_pos(QGraphicsScene* scene, const QPointF& scene_pos);
    // A PDF page's size in points through the shared document store, for
    // the drop preview; none when the file or the page is not there.
    static std::optional<QSizeF> pdf_page_point_size(DocumentStore& store, const QString& file, int page_index);

signals:
    // A file's object stands on the slide: a placement pushes no undo step,
    // so the projector hears of it here.
    void placed();

public slots:
    // A file double-clicked in the case or nominated by the start screen,
    // on a fresh slide.
    void handle_file_import(const QString& file_path);
    // A file (or one page, "#page=N") dropped on the canvas, placed on the
    // current slide. PDF pages show at once and render one turn later.
    void handle_path_drop(const QString& path, const QPointF& pos);
    // A file dropped on an object: the object is replaced for good by a
    // picture or page of the file at its place and visual width.
    void handle_replacement_drop(CanvasObjectItem* target_item, const QString& path, const QPointF& pos);

private:
    // Drop steps.
    std::optional<QVariantMap> exhibit_row(const QString& path) const;
    static std::optional<QSizeF> page_size_of(const QVariantMap& row);
    // Where a page was laid when it was dropped: the size it was shown at
    // and the centre it was given (a later correction keeps that centre).
    struct DropPlace
    {
        QSizeF size;
        QPointF centre;
    };
    void adopt_and_correct(const QString& path, SelectablePDFItem* item, int page_idx,
                           std::optional<DropPlace> dropped = std::nullopt);
    // Wakes a dropped page; false when it is already known not to render.
    // A page still rendering is checked (and fitted) when its render is back.
    // `dropped` is where it was laid; none: as it stands now.
    bool wake_and_verify(SelectablePDFItem* item, const QString& path, std::optional<QSizeF> page_size = std::nullopt,
                         std::optional<DropPlace> dropped = std::nullopt);
    bool verify_woken(SelectablePDFItem* item, const QString& path, const QSizeF& placed, const QPointF& centre);
    void retract_unreadable_placement(SelectablePDFItem* item, const QString& path);
    void focus_preloader_on(const QString& path, int page_idx, std::optional<int> page_count = std::nullopt,
                            const QString& surface_id = {});
    bool adopt_into_map(CanvasObjectItem* item, const QPointF& scene_pos);
    // A dropped video or transcript while its placement is not built: filed
    // into its bucket with a notice.
    void file_unplaceable(const QString& path);
    // Puts a top-level object just placed by a drop centred on the drop point.
    void land_at(CanvasObjectItem* item, const QPointF& pos);
    // True, with a failure notice, when the copy a case that copies linked
    // files in needs failed (`failure` not empty): nothing is to be placed.
    bool refuse_uncopied(const QString& file_path, const QString& failure);
    // Where a dropped object lands: at the drop point on the stage, beside
    // the others in the page viewer.
    void lay_out_drop(CanvasObjectItem* item, const QPointF& pos, bool canvas_mode);
    void keep_page_scale(CanvasObjectItem* item);

    // Whether the content-only view follows.
    bool import_document(const QString& path, const QString& file, int page);
    bool import_picture(const QString& path, const QString& file);
    // Posts `text` as `type` (nothing when empty), then, for a picture of
    // several pages, that only its first page is shown.
    void notice_placed_picture(const QString& file, SnackbarEventType type, const QString& text);
    // The placer of each kind of file dropped on the canvas.
    void drop_video(const QString& file, const QPointF& pos);
    void drop_transcript(const QString& file, const QPointF& pos);
    void drop_document(const QString& normal, int page, const QPointF& pos, bool canvas_mode);
    void drop_picture(const QString& file, const QPointF& pos, bool canvas_mode);
    // Makes a dropped PDF the document on show, a turn later.
    void show_dropped_document(const QString& file);
    // A dropped item fitted, laid out, tagged to the slide and announced.
    void land_dropped(CanvasObjectItem* item, const QString& name, const QPointF& pos, bool canvas_mode,
                      bool copy_failed);
    // A page dropped on the stage, added as a record; none when refused.
    SelectablePDFItem* add_dropped_page(const QString& file, int page, const QPointF& pos, bool& copy_failed);
    CanvasObjectItem* place_picture(const QString& file, const QPixmap& pixmap);
    MatrixSlideObjects& matrix() const;
    // A page through the PDF service's loader (else the media manager's);
    // a null image without either.
    QImage render_page(const QString& file, int page, double zoom) const;
    // The picture the media importer reads; null without one.
    QPixmap picture_of(const QString& path) const;
    QSizeF canvas_size() const;
    QString current_slide() const;
    void notice(const QString& text, SnackbarEventType event_type) const;
    void set_progress(double value) const;
    void block_selection(bool block);
    // A fresh slide for one placement: selection blocked, registry batch open
    // (both closed again by `finalize_item`).
    MatrixSlideObjects& open_fresh_slide();

    Collaborators m_c;
    QPointer<GlobalStageCanvas> m_canvas;
    QPointer<PDFManager> m_pdf_manager;
    QPointer<PDFService> m_pdf_service;
    QPointer<ModeManager> m_mode_manager;
    QPointer<ModeStageManager> m_mode_stage_manager;
    QPointer<SelectionManager> m_selection;
    QPointer<UndoManager> m_undo;
    QPointer<StatusSnackbar> m_snackbar;
    QPointer<PresentationManager> m_presentation_manager;
    QPointer<PresentationService> m_presentation_service;
    QPointer<ImportMediaManager> m_media;
    QPointer<QObject> m_zoom_controls;
    QPointer<MatrixSlideObjects> m_matrix;
    QPointer<DatabaseManager> m_database;
    QPointer<PreloadService> m_preload;
    bool m_selection_was_blocked = false;
};
