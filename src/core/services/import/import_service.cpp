/*
 * Turns files into objects on a slide. An import opens a fresh slide, builds the item and ends in
 * finalize_item(); a drop lands on the slide in view, and a replacement drop puts the new object
 * where an old one stands. Paths first pass the optional copy into the case, then the format
 * decides the branch. Between open_fresh_slide() and finalize_item() the selection's signals are
 * held and a registry batch is open, so the two belong together. Slow or corrective work on
 * dropped pages is put off by a turn of the event loop and guarded against the item's deletion.
 */
#include "core/services/import/import_service.h"
#include "core/annotations/annotation_link_engine.h"
#include "core/models/metadata_sections.h"
#include "core/services/import/picture_check.h"
#include "core/services/pdf/pdf_document.h"

#include "core/canvas/hierarchy.h"
#include "core/case/case_layout.h"
#include "core/case/file_format_registry.h"
#include "core/diagnostics/logger.h"
#include "core/document/case_document.h"
#include "core/services/import/placers/pdf_page_placer.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/transcript/transcript_readers.h"
#include "core/engines/preload/band.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/lifecycle/preload_service.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/modes/mode_stage_manager.h"
#include "core/modes/stage_mode.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/presentation_service/slide_capture.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/runtime/resolution.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/services/import/import_media_manager.h"
#include "core/services/import/selectable_image_item.h"
#include "core/services/import/selectable_svg_item.h"
#include "core/services/intake/case_links.h"
#include "core/services/pdf/document_store.h"
#include "core/services/pdf/file_loader.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_document.h"
#include "core/services/pdf/pdf_service.h"
#include "core/snackbar_events/snackbar_event_type.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/database_manager.h"
#include "core/storage/exhibit_store.h"
#include "core/storage/object_store.h"
#include "core/storage/storage_error.h"
#include "core/storage/unique_dest_path.h"
#include "core/undo/undo_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QPixmap>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

Logger& logger = get_logger("core.services.import.import_service");

// Exception texts can carry file paths, so they are redacted before they reach the log.
QString what_of(const std::exception& e) { return redact_text(QString::fromUtf8(e.what())); }

QString base_name(const QString& path) { return QFileInfo(path).fileName(); }

// Makes the path absolute and resolves "." and ".." as text, without following links:
// "/c/a/../x.pdf" becomes "/c/x.pdf". Paths are compared as strings in the methods below, so both
// sides of a comparison need this form.
QString normalised(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// The open case's manager, or none when no case is open.
DatabaseManager* open_case(DatabaseManager* db) { return db && db->has_project() ? db : nullptr; }

bool is_transcript_file(const QString& file)
{
    // Only the file name is lowered; the registry's extensions are compared as they are, so they
    // have to be lower case to match.
    const QString lower = file.toLower();
    return std::any_of(ImportService::TRANSCRIPT_DROP_EXTS().cbegin(), ImportService::TRANSCRIPT_DROP_EXTS().cend(),
                       [&](const QString& ext) { return lower.endsWith(ext); });
}

bool is_svg_file(const QString& file) { return file.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive); }

// Where an object shows on the stage: its own rectangle, without handles.
QRectF visual_rect(const CanvasObjectItem* item) { return item->mapRectToScene(item->bounding_rect()); }

// The unscaled width and height a dropped object is measured by.
QSizeF full_size(const CanvasObjectItem* item)
{
    // An item whose full rectangle is empty is measured by its bounding rectangle. The scale is
    // not included: callers multiply by it to get the size that shows.
    const QRectF full = item->get_full_item_rect();
    return full.isEmpty() ? item->bounding_rect().size() : full.size();
}

// A password-protected PDF cannot be opened at all: said as such.
QString pdf_failure_notice(const QString& file, const QString& name)
{
    if (PdfDocument::is_password_protected(file))
        return qh::tr("{name} is password-protected: remove the password to place its pages",
                      {{QStringLiteral("name"), name}});
    return qh::tr("Failed to load PDF: {name}", {{QStringLiteral("name"), name}});
}

QString extension_of(const QString& path)
{
    const QString ext = file_format_registry::ext(path);
    return ext.isEmpty() ? QStringLiteral("?") : ext;
}

} // namespace

const QStringList& ImportService::TRANSCRIPT_DROP_EXTS()
{
    // Built on first use and not destroyed at exit, so the reference handed out stays valid for
    // the life of the program.
    static const QStringList* exts = new QStringList(
        file_format_registry::placeable_extensions_for({FormatKind::TRANSCRIPT}));
    return *exts;
}

const QStringList& ImportService::COMPANION_FORMATS()
{
    static const QStringList* exts = new QStringList{QStringLiteral(".sbf"), QStringLiteral(".cms")};
    return *exts;
}

ImportService::ImportService(QObject* parent) : QObject(parent) {}

void ImportService::initialize(const Collaborators& c)
{
    // m_c keeps the callbacks and the collaborators that are read straight from it, such as the
    // case document and the page registry; the others are copied into members. A second call
    // replaces both.
    m_c = c;
    m_canvas = c.pdf_canvas;
    m_pdf_manager = c.pdf_manager;
    m_pdf_service = c.pdf_service;
    m_mode_manager = c.mode_manager;
    m_mode_stage_manager = c.mode_stage_manager;
    m_selection = c.selection_manager;
    m_undo = c.undo_manager;
    m_snackbar = c.status_snackbar;
    m_presentation_manager = c.presentation_manager;
    m_presentation_service = c.presentation_service;
    m_media = c.import_media_manager;
    m_zoom_controls = c.zoom_controls;
    m_matrix = c.matrix;
    m_database = c.database;
    m_preload = c.preload_service;
}

namespace {

// One registry batch over a placement by items; closing it saves the
// positions of the items placed.
class RegistryBatch
{
public:
    explicit RegistryBatch(MatrixSlideObjects& registry) : m_registry(registry) { m_registry.begin_batch_update(); }
    ~RegistryBatch()
    {
        // An exception that leaves a destructor ends the program, so a batch that fails to close
        // is only logged.
        try {
            m_registry.end_batch_update();
        } catch (const std::exception& e) {
            logger.error(QStringLiteral("closing the registry batch failed: %1").arg(what_of(e)));
        }
    }
    RegistryBatch(const RegistryBatch&) = delete;
    RegistryBatch& operator=(const RegistryBatch&) = delete;

private:
    MatrixSlideObjects& m_registry;
};

} // namespace

// ---- helpers ---------------------------------------------------------------

MatrixSlideObjects& ImportService::matrix() const { return *m_matrix; }

QImage ImportService::render_page(const QString& file, int page, double zoom) const
{
    // The PDF service's loader comes first and the media importer's is the fallback. Without
    // either the image is null, which callers treat like a page that failed to render.
    FileLoader* loader = m_pdf_service ? m_pdf_service->file_loader() : nullptr;
    if (!loader && m_media)
        loader = m_media->file_loader();
    return loader ? loader->render_pdf_page_image(file, page, zoom) : QImage();
}

QPixmap ImportService::picture_of(const QString& path) const
{
    if (!m_media) {
        logger.warning(QStringLiteral("no media importer to read a picture with"));
        return {};
    }
    return m_media->import_from_path(path);
}

QSizeF ImportService::canvas_size() const
{
    // Without a canvas a fixed size is given, so the fitting and centring arithmetic still has
    // something to work with.
    if (m_canvas)
        return QSizeF(m_canvas->canvas_width(), m_canvas->canvas_height());
    return QSizeF(1920, 1080);
}

QString ImportService::current_slide() const
{
    return m_presentation_manager ? m_presentation_manager->current_slide_id() : QString();
}

void ImportService::notice(const QString& text, SnackbarEventType event_type) const
{
    if (m_snackbar)
        m_snackbar->log_event(text, event_type);
}

void ImportService::set_progress(double value) const
{
    if (m_snackbar)
        m_snackbar->set_progress(value);
}

void ImportService::block_selection(bool block)
{
    // The state found when blocking is put back when releasing, so signals that somebody else had
    // blocked stay blocked. There is room for one saved state: calls must come in pairs and must
    // not nest, since a second block would save "blocked" and the release would then leave the
    // selection silent.
    if (!m_selection)
        return;
    if (block)
        m_selection_was_blocked = m_selection->blockSignals(true);
    else
        m_selection->blockSignals(m_selection_was_blocked);
}

std::optional<double> ImportService::fit_scale(const QSizeF& picture, const QSizeF& canvas)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return std::nullopt;
    // A picture that fits both ways gives none and keeps its scale, so nothing is enlarged here.
    // One of 3840 by 1080 on a canvas of 1920 by 1080 has the ratios 0.5 and 1; the smaller one
    // counts, and the result is IMAGE_FIT times 0.5.
    if (picture.width() <= canvas.width() && picture.height() <= canvas.height())
        return std::nullopt;
    return IMAGE_FIT * std::min(canvas.width() / picture.width(), canvas.height() / picture.height());
}

// ---- copies into the case --------------------------------------------------

QString ImportService::apply_future_autocopy(const QString& file_path, QString* failure)
{
    if (file_path.isEmpty())
        return file_path;
    // Copies only when the open case's "future_autocopy" value is "1"; otherwise the path comes
    // back as given. It also comes back unchanged when the attempt fails, with the reason in
    // `failure`, so a caller has to look at `failure` (see refuse_uncopied()) to tell a failed
    // copy from none being wanted.
    try {
        DatabaseManager* db = open_case(m_database);
        if (!db || db->get_project_meta(QStringLiteral("future_autocopy")).value_or(QString()) != QLatin1String("1"))
            return file_path;
        const QString folder = db->get_project_dir();
        if (folder.isEmpty())
            return file_path;
        // A "#page=N" suffix rides along onto the copy.
        const QString file = FileLoader::parse_virtual_path(file_path).first;
        // For "b.pdf#page=3" the parsed file is "b.pdf" and the suffix "#page=3". If the parsed
        // file is not the start of the given path, no suffix can be cut out and it stays empty.
        const QString suffix = file_path.startsWith(file) ? file_path.mid(file.size()) : QString();
        const case_links::PromotionResult result = case_links::promote_to_case({file}, folder);
        for (const auto& failed : result.failed) {
            logger.warning(QStringLiteral("future auto-copy of %1 failed: %2")
                               .arg(redact_path(failed.first), redact_text(failed.second)));
            if (failure)
                *failure = failed.second;
        }
        // A file that was not moved has no entry in the result; value() then gives an empty string
        // and the original path is kept.
        const QString copy = result.moved.value(file);
        if (copy.isEmpty())
            return file_path;
        logger.info(QStringLiteral("future auto-copy placed the file at %1").arg(redact_path(copy)));
        return copy + suffix;
    } catch (const StorageError& e) {
        logger.warning(QStringLiteral("future auto-copy failed: %1").arg(what_of(e)));
        if (failure)
            *failure = e.cause();
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("future auto-copy failed: %1").arg(what_of(e)));
        if (failure)
            *failure = QString::fromLocal8Bit(e.what());
    }
    return file_path;
}

bool ImportService::refuse_uncopied(const QString& file_path, const QString& failure)
{
    // An empty reason lets the import go on. With a reason the user is told and true is returned,
    // on which the caller stops before it has opened a slide or placed anything.
    if (failure.isEmpty())
        return false;
    notice(qh::tr("{name} could not be copied into the case ({reason}). Nothing was placed.",
                  {{QStringLiteral("name"), base_name(FileLoader::parse_virtual_path(file_path).first)},
                   {QStringLiteral("reason"), failure}}),
           SnackbarEventType::FAILURE);
    return true;
}

bool ImportService::auto_copy_to_exhibits(const QString& file_path)
{
    QString failure;
    // True is returned without an open case too, since there is nothing to copy into: false means
    // that a copy was tried and failed. The drop methods use that answer to hold back their
    // "added" notice, which would contradict the failure notice sent below.
    try {
        if (DatabaseManager* db = open_case(m_database))
            db->exhibits().import_exhibit(file_path);
        return true;
    } catch (const StorageError& e) {
        logger.warning(QStringLiteral("copy into Exhibits failed: %1").arg(what_of(e)));
        failure = e.cause();
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("copy into Exhibits failed: %1").arg(what_of(e)));
        failure = QString::fromLocal8Bit(e.what());
    }
    // The page still shows the file where it lies, as every page of a case
    // that does not copy linked files in does; the user learns the case has
    // no copy of it. Said a turn later, after the placement's own notices
    // (the document now on show), so it is the last word on the file.
    DatabaseManager* db = open_case(m_database);
    const bool outside = db && !case_layout::is_inside_case(file_path, db->get_project_dir());
    const QVariantMap args{{QStringLiteral("name"), base_name(file_path)}, {QStringLiteral("reason"), failure}};
    const QString text = outside ? qh::tr("{name} could not be copied into the case ({reason}). The slide shows it "
                                          "from where it lies, outside the case folder.",
                                          args)
                                 : qh::tr("{name} could not be copied into Exhibits ({reason}).", args);
    // The text is built now and captured by value. With the service as the context object, Qt
    // drops the call if the service is destroyed before the turn comes.
    QTimer::singleShot(0, this, [this, text]() { notice(text, SnackbarEventType::FAILURE); });
    return false;
}

QString ImportService::auto_copy_to_scrap(const QString& file_path)
{
    try {
        DatabaseManager* db = open_case(m_database);
        const QString folder = db ? db->get_project_dir() : QString();
        // The result is the path an item should link to: the new copy's, or the given one when
        // there is no case folder, the file already lies inside it, or the copy fails. A failed
        // copy is logged and the picture is still placed from where it lies.
        if (folder.isEmpty() || case_layout::is_inside_case(file_path, folder))
            return file_path;
        const QString bucket = case_layout::ensure_bucket(folder, CaseBucket::Scrap);
        return copy_file_exclusive(bucket, file_path);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("copy into Scrap failed: %1").arg(what_of(e)));
    }
    return file_path;
}

bool ImportService::file_sidecar(const QString& path)
{
    const std::optional<FileFormat> format = file_format_registry::format_for(path);
    // Only formats that are known and have no object type of their own are handled here. False
    // covers an unknown format, a placeable one, no open case and a failed copy, and the caller
    // then carries on with the file as with any other; true means it has been dealt with.
    if (!format || format->has_object_type())
        return false;
    DatabaseManager* db = open_case(m_database);
    if (!db)
        return false;
    try {
        const QString folder = QFileInfo(db->project_path()).absolutePath();
        const QString bucket = case_layout::ensure_bucket(folder, file_format_registry::bucket_for(path));
        // A file that already lies at its place in the bucket is not copied again, but it is still
        // reported as added.
        if (normalised(path) != normalised(QDir(bucket).filePath(base_name(path))))
            copy_file_exclusive(bucket, path);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("filing the %1 file failed: %2").arg(extension_of(path), what_of(e)));
        return false;
    }
    notice(qh::tr("Added to the case. Link a transcript to use its sync."), SnackbarEventType::SUCCESS);
    logger.info(QStringLiteral("filed a %1 file into the case").arg(extension_of(path)));
    return true;
}

// ---- notices ---------------------------------------------------------------

void ImportService::report_unsupported(const QString& path)
{
    // The extension only: case file names routinely name people.
    const QString ext = extension_of(path);
    logger.info(QStringLiteral("unsupported file type %1").arg(ext));
    if (COMPANION_FORMATS().contains(ext))
        notice(qh::tr("{ext} is part of a deposition, not a document. Import the deposition folder \u2014 its "
                      "transcript, video and this file together \u2014 to get page:line sync.",
                      {{QStringLiteral("ext"), ext}}),
               SnackbarEventType::INFORMATION);
    else
        notice(qh::tr("Unsupported file type: {ext}", {{QStringLiteral("ext"), ext}}), SnackbarEventType::FAILURE);
}

void ImportService::refuse_picture(const QString& path)
{
    // A picture that fails is named for what is wrong, not as an unknown type.
    picture_check::Finding finding = picture_check::examine(path);
    if (finding.problem == picture_check::Problem::NotAPicture) {
        report_unsupported(path);
        return;
    }
    // A decode that failed once and not here is still reported unread.
    if (finding.problem == picture_check::Problem::None)
        finding.problem = picture_check::Problem::Unreadable;
    notice(picture_check::refusal(path, finding), SnackbarEventType::FAILURE);
}

std::optional<QString> ImportService::transcript_refusal(const QString& path)
{
    const QString ext = file_format_registry::ext(path);
    // None means that placing the file may be tried. The parseable extensions are asked first, so
    // one that is shared by a reader that can parse and a reader that cannot is not refused. An
    // extension no reader lists, or a reader without a refusal text, gives none as well.
    if (ext.isEmpty() || qh::transcript::transcript_readers::parseable_extensions().contains(ext))
        return std::nullopt;
    for (const qh::transcript::TranscriptReader& reader : qh::transcript::transcript_readers::all_readers()) {
        if (!reader.extensions.contains(ext) || reader.parseable())
            continue;
        if (reader.refusal.isEmpty())
            return std::nullopt;
        return reader.refusal;
    }
    return std::nullopt;
}

// ---- shared placement steps --------------------------------------------------

void ImportService::tag_item_to_slide(CanvasObjectItem* item)
{
    const QString slide = current_slide();
    // Without an item, a current slide or an object id there is no row to address, and the call
    // does nothing.
    if (!item || slide.isEmpty() || item->object_id().isEmpty())
        return;
    // Asked of the case document: the row's slide and its tag, one write.
    matrix().request_slide_stored(item->object_id(), slide);
}

void ImportService::finalize_item(CanvasObjectItem* item, MatrixSlideObjects* registry)
{
    // Must run even when no item was made: the batch has to be closed and the selection's signals
    // released, or the registry and the selection would stay held after a failed placement. That
    // is why callers catch their own exceptions first and pass null, and why the steps that can
    // throw have separate handlers here.
    MatrixSlideObjects& m = registry ? *registry : matrix();
    try {
        if (item && m_canvas) {
            m_canvas->center_item_on_canvas(item);
            ModeStageManager* stage = m_mode_stage_manager;
            // In page viewer mode the view is fitted by height; otherwise the whole canvas is
            // brought into view.
            if (stage && stage->is_page_viewer_mode())
                m_canvas->fit_height_in_view();
            else
                m_canvas->fit_canvas_in_view();
        }
        if (item && !item->object_id().isEmpty())
            m.select(item->object_id(), true);
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("finishing the placement failed: %1").arg(what_of(e)));
    }
    block_selection(false);
    try {
        m.end_batch_update();
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("closing the registry batch failed: %1").arg(what_of(e)));
    }
    // The selection, the canvas and its scene are tested inside the call because they can be gone
    // by the time it runs.
    QTimer::singleShot(0, this, [selection = m_selection, canvas = m_canvas]() {
        if (!selection || !canvas || !canvas->scene())
            return;
        selection->sync_with_scene(canvas->scene());
        // The placement selected it with the signals held: the inspector
        // and the colour routing hear of it now.
        selection->notify_selection();
    });
    if (m_presentation_service)
        m_presentation_service->capture().capture_current_slide(false, false);
    emit placed();
}

void ImportService::open_new_slide_content_only() const
{
    // The stage mode manager drops changes while a registry batch is open,
    // and the placement's batch closes only after this call.
    ModeStageManager* stage = m_mode_stage_manager;
    if (!stage)
        return;
    // The stage manager is the context object, so Qt drops the call if it is destroyed first and
    // the plain pointer in the lambda is not used after that.
    QTimer::singleShot(0, stage, [stage]() { stage->set_mode(StageMode::PageViewer); });
}

CanvasObjectItem* ImportService::place_transcript_from_path(const QString& path, std::optional<QPointF>)
{
    // The position is not used here; a drop moves the item afterwards with land_at(). Null comes
    // back for a missing callback, a refused extension, an exception and a callback that made
    // nothing, and callers pass that null on without asking why.
    if (!m_c.place_transcript) {
        logger.warning(QStringLiteral("no transcript placement available; %1 file not placed").arg(extension_of(path)));
        return nullptr;
    }
    if (const std::optional<QString> refusal = transcript_refusal(path)) {
        logger.info(QStringLiteral("transcript %1 refused by its extension").arg(extension_of(path)));
        notice(*refusal, SnackbarEventType::FAILURE);
        return nullptr;
    }
    CanvasObjectItem* item = nullptr;
    try {
        item = m_c.place_transcript(path);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("transcript placement failed: %1").arg(what_of(e)));
        return nullptr;
    }
    if (!item)
        return nullptr;
    notice(base_name(path), SnackbarEventType::IMPORT);
    if (m_c.refresh_resource_views)
        m_c.refresh_resource_views({});
    return item;
}

// ---- document load -----------------------------------------------------------

SelectablePDFItem* ImportService::load_document_from_path(const QString& file_path, std::optional<int> page_num,
                                                          bool auto_focus)
{
    if (file_path.isEmpty())
        return nullptr;
    const auto [split_file, index] = FileLoader::parse_virtual_path(file_path);
    const QString file = normalised(split_file);
    // A page given by the caller wins over the one parsed from the path.
    const int page = page_num.value_or(index);
    const QString name = base_name(file);
    notice(name, SnackbarEventType::IMPORT);
    set_progress(50);

    MatrixSlideObjects& m = matrix();
    SelectablePDFItem* item = nullptr;
    // A failure here is only logged. The page itself is rendered through render_page() below, so
    // it can still be placed when the manager could not open the document.
    try {
        if (m_pdf_manager)
            m_pdf_manager->load_pdf(file);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("opening the document failed: %1").arg(what_of(e)));
    }
    m.set_audit_frozen(true);
    // Runs on each way out below, the early return for a page that renders nothing included.
    // Without it the registry's audit would stay frozen and the progress would stop at 50. The
    // callback is wrapped because the guard runs as a destructor, which must not throw.
    const auto thaw = qScopeGuard([&]() {
        m.set_audit_frozen(false);
        set_progress(100);
        if (m_c.repopulate_resource_pages) {
            try {
                m_c.repopulate_resource_pages();
            } catch (const std::exception& e) {
                logger.warning(QStringLiteral("refreshing the resource pages failed: %1").arg(what_of(e)));
            }
        }
    });
    try {
        // A trial render of this page is in the render cache: no second render.
        const QImage image = m_canvas ? render_page(file, page, resolution::scale_factor(resolution::RENDER_DPI))
                                      : QImage();
        // A missing canvas also gives a null image, so one branch ends both cases and the user is
        // told either way; the log tells them apart.
        if (image.isNull()) {
            if (!m_canvas)
                logger.warning(QStringLiteral("no canvas to place a page on"));
            notice(pdf_failure_notice(file, name), SnackbarEventType::FAILURE);
            return nullptr;
        }
        item = make_canvas_item<SelectablePDFItem>(image);
        item->link_engine().set_item_types(m_c.item_types);
        item->set_pdf_info(file, page);
        const QSizeF canvas = canvas_size();
        const QRectF r = item->bounding_rect();
        std::optional<double> fit;
        // Pages over the limit in either direction are shrunk by the tighter ratio, and a page
        // within it keeps its scale. For a page of 1000 by 2160 that is over the limit on a canvas
        // of 1920 by 1080, the ratios are 1.92 and 0.5, so the scale is PAGE_FIT times 0.5.
        if (r.width() > 0 && r.height() > 0 &&
            (r.width() > PAGE_FIT * canvas.width() || r.height() > PAGE_FIT * canvas.height()))
            fit = std::min(PAGE_FIT * canvas.width() / r.width(), PAGE_FIT * canvas.height() / r.height());
        if (fit)
            item->setScale(*fit);
        m_canvas->add_to_canvas(item);
        // Page items do not store their scale themselves; without this a
        // fitted page came back at full size when the case was reopened.
        if (fit)
            keep_page_scale(item);
        tag_item_to_slide(item);
        m_canvas->center_item_on_canvas(item);
        m.set_in_drawing_mode(false);
        if (auto_focus && m_mode_manager) {
            m_mode_manager->set_focus_item(item);
            m_mode_manager->set_mode(ApplicationMode::Focus);
        }
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("placing page %1 of a document failed: %2").arg(page).arg(what_of(e)));
    }
    return item;
}

// ---- file import ---------------------------------------------------------------

void ImportService::handle_file_import(const QString& file_path)
{
    try {
        QString failure;
        // The copy comes first so that the format checks, the render and the item's link all work
        // with the file inside the case. A failed copy ends the import here, before a slide is
        // opened.
        const QString path = apply_future_autocopy(file_path, &failure);
        if (refuse_uncopied(file_path, failure))
            return;
        if (m_presentation_service && m_presentation_service->thumbnail_update_timer &&
            m_presentation_service->thumbnail_update_timer->isActive())
            m_presentation_service->thumbnail_update_timer->stop();
        const auto [file, page] = FileLoader::parse_virtual_path(path);
        const std::optional<FormatKind> kind = file_format_registry::kind_for(file);

        bool show_content = false;
        // The order of the branches matters. The registry's kind settles documents and videos,
        // then transcripts and SVG files are told by their extension. SVG has to come before the
        // last branch, which would load it as pixels. What is left is tried as a picture, and that
        // branch also reports files that are no picture at all.
        if (kind == FormatKind::DOCUMENT) {
            show_content = import_document(path, file, page);
        } else if (kind == FormatKind::VIDEO) {
            if (!m_c.import_video) {
                logger.info(QStringLiteral("video placement is not available yet; the file stays in the case"));
                return;
            }
            show_content = m_c.import_video(path, false) != nullptr;
        } else if (is_transcript_file(file)) {
            if (!m_c.place_transcript) {
                logger.info(QStringLiteral("transcript placement is not available yet; the file stays in the case"));
                return;
            }
            // The transcript callback does its own placing: no signals are held and no batch is
            // opened here, so finalize_item() is not called for it.
            if (m_presentation_service)
                m_presentation_service->capture().request_new_slide();
            place_transcript_from_path(path);
            show_content = true;
        } else if (is_svg_file(file)) {
            // Refused before a slide is opened for it.
            if (const std::optional<QString> refusal = SelectableSvgItem::check_file(file)) {
                notice(*refusal, SnackbarEventType::FAILURE);
                return;
            }
            const QString name = base_name(file);
            // The lambda runs inside place_built_object(), after the new slide has been opened. If
            // the file gives no item, the result is null and the view is not switched to the
            // slide's content.
            show_content = place_built_object(
                               [this, svg_file = file, name]() -> CanvasObjectItem* {
                                   auto* svg = SelectableSvgItem::from_file(svg_file, m_matrix.data());
                                   if (svg)
                                       svg->set_display_name(QStringLiteral("SVG: ") + name);
                                   return svg;
                               },
                               false, name) != nullptr;
        } else {
            show_content = import_picture(path, file);
        }
        if (show_content)
            open_new_slide_content_only();
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("file import failed: %1").arg(what_of(e)));
    }
}

bool ImportService::import_document(const QString& path, const QString& file, int page)
{
    const QString normal = normalised(file);
    // Rendered before open_fresh_slide(), so a document that cannot be shown leaves no empty slide
    // behind. The placement below asks for the page again.
    const QImage trial = render_page(normal, page, resolution::scale_factor());
    if (trial.isNull() || !m_canvas) {
        logger.warning(QStringLiteral("page %1 of %2 renders nothing").arg(page).arg(redact_path(normal)));
        notice(pdf_failure_notice(normal, base_name(normal)), SnackbarEventType::FAILURE);
        return false;
    }
    MatrixSlideObjects& m = open_fresh_slide();
    SelectablePDFItem* item = nullptr;
    try {
        // The path is passed with its suffix, so the loading method arrives at the same page as
        // the trial render. The focus is left alone because finalize_item() does the selecting and
        // fitting.
        item = load_document_from_path(path, std::nullopt, false);
        if (item) {
            auto_copy_to_exhibits(normal);
            tag_item_to_slide(item);
        }
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("placing the document failed: %1").arg(what_of(e)));
    }
    finalize_item(item, &m);
    // A slide was opened whether or not the item could be made, so the caller is told to show it.
    return true;
}

MatrixSlideObjects& ImportService::open_fresh_slide()
{
    MatrixSlideObjects& m = matrix();
    // The signals are held before the new slide is requested, so the change of slide does not
    // announce selections, and the batch begins on the registry only afterwards. A caller must
    // reach finalize_item() on each path that follows, with null if it made nothing.
    block_selection(true);
    // As Add slide does, so the tab strip and the session marker hear of the
    // new slide (a file dropped on a blank stage left the first slide's tab).
    if (m_presentation_service)
        m_presentation_service->capture().request_new_slide();
    m.begin_batch_update();
    return m;
}

CanvasObjectItem* ImportService::place_built_object(const std::function<CanvasObjectItem*()>& make,
                                                    bool on_current_slide, const QString& name)
{
    if (!m_canvas || !make) {
        logger.warning(QStringLiteral("no canvas to place an object on"));
        return nullptr;
    }
    // Both branches leave the selection's signals held and a batch open on the registry this
    // points to; finalize_item() below ends both.
    MatrixSlideObjects* registry = nullptr;
    if (on_current_slide) {
        registry = &matrix();
        block_selection(true);
        registry->begin_batch_update();
    } else {
        // The slide in view is saved before a new one takes its place.
        if (m_presentation_service)
            m_presentation_service->save_slide_state(false);
        registry = &open_fresh_slide();
    }
    CanvasObjectItem* item = nullptr;
    try {
        // The item is stacked and scaled before it joins the canvas, and tagged after it has
        // joined. An exception leaves `item` at whatever was made so far, and finalize_item() runs
        // in either case.
        item = make();
        if (item) {
            item->setZValue(IMAGE_Z);
            item->setScale(1.0);
            m_canvas->add_to_canvas(item);
            tag_item_to_slide(item);
        }
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("placing an object failed: %1").arg(what_of(e)));
    }
    finalize_item(item, registry);
    // The batch is closed and the signals are released by now, so leaving here holds nothing back.
    if (!item)
        return nullptr;
    if (!name.isEmpty())
        notice(name, SnackbarEventType::IMPORT);
    if (on_current_slide)
        // A dropped object is drawn at once, not at the next repaint.
        QTimer::singleShot(0, this, [guard = QPointer<CanvasObjectItem>(item), canvas = m_canvas]() {
            if (!guard || !canvas)
                return;
            guard->update();
            if (QGraphicsScene* scene = guard->scene())
                scene->invalidate(guard->sceneBoundingRect());
            canvas->viewport()->update();
        });
    return item;
}

bool ImportService::import_picture(const QString& path, const QString& file)
{
    // A companion file has been filed and reported by now. False keeps the view as it is, since no
    // slide was opened.
    if (file_sidecar(file))
        return false;
    // Decoded before a slide is opened, so a refused picture leaves no empty one behind. The
    // suffix stays on the path for the importer, while the refusal examines the plain file.
    const QPixmap pixmap = picture_of(path);
    if (pixmap.isNull()) {
        refuse_picture(file);
        return false;
    }
    if (!m_canvas) {
        logger.warning(QStringLiteral("no canvas to place a picture on"));
        return false;
    }
    if (m_presentation_service)
        m_presentation_service->save_slide_state(false);
    MatrixSlideObjects& m = open_fresh_slide();
    CanvasObjectItem* item = nullptr;
    try {
        item = place_picture(file, pixmap);
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("placing the picture failed: %1").arg(what_of(e)));
    }
    finalize_item(item, &m);
    if (item)
        notice_placed_picture(file, SnackbarEventType::IMPORT, base_name(file));
    return true;
}

void ImportService::notice_placed_picture(const QString& file, SnackbarEventType type, const QString& text)
{
    // An empty text leaves out the first notice, for a drop whose placement has already given it.
    if (!text.isEmpty())
        notice(text, type);
    // Said after the placement's own notice, which it replaces on the bar.
    if (const std::optional<QString> pages = picture_check::first_page_notice(file, base_name(file)))
        notice(*pages, SnackbarEventType::INFORMATION);
}

CanvasObjectItem* ImportService::place_picture(const QString& file, const QPixmap& pixmap)
{
    // Measured in the pixmap's own pixels. None means that the picture fits, and the scale is then
    // not touched.
    const std::optional<double> scale = fit_scale(QSizeF(pixmap.size()), canvas_size());
    auto* item = make_canvas_item<SelectableImageItem>(pixmap, SelectableImageItem::image_options(m_matrix.data()));
    item->set_undo_manager(m_undo);
    // The item links to the copy in Scrap when one was made. The display name keeps the name of
    // the file the user chose, while the info text names the file that is linked, which can be the
    // copy.
    const QString source = auto_copy_to_scrap(normalised(file));
    item->set_file_path(source);
    item->set_is_video(false);
    if (scale)
        item->setScale(*scale);
    item->set_display_name(QStringLiteral("Image: ") + base_name(file));
    item->set_info_text(QStringLiteral("Source: ") + base_name(source));
    item->setZValue(IMAGE_Z);
    m_canvas->add_to_canvas(item);
    tag_item_to_slide(item);
    return item;
}

// ---- drops onto the canvas ---------------------------------------------------

std::optional<QVariantMap> ImportService::exhibit_row(const QString& path) const
{
    // No open case, no row and a failed lookup all end without a value. Callers then fall back on
    // a provisional page size, so a lookup error does not stop a drop.
    try {
        if (DatabaseManager* db = open_case(m_database))
            return db->exhibits().get_exhibit_for_path(path);
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("exhibit lookup failed: %1").arg(what_of(e)));
    }
    return std::nullopt;
}

std::optional<QSizeF> ImportService::page_size_of(const QVariantMap& row)
{
    bool w_ok = false;
    bool h_ok = false;
    const QVariant w = row.value(QStringLiteral("page_w_pt"));
    const QVariant h = row.value(QStringLiteral("page_h_pt"));
    if (w.isNull() || h.isNull())
        return std::nullopt;
    const double width = w.toDouble(&w_ok);
    const double height = h.toDouble(&h_ok);
    // Both numbers have to be usable: 612 by 0, a text that is no number, an infinity or a NaN
    // gives none, so a caller gets a whole size or falls back on another.
    if (!w_ok || !h_ok || !std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0)
        return std::nullopt;
    return QSizeF(width, height);
}

std::optional<QSizeF> ImportService::pdf_page_point_size(DocumentStore& store, const QString& file, int page_index)
{
    if (file.isEmpty() || page_index < 0)
        return std::nullopt;
    // The handle has to stay in scope while the document it gave out is read. A document that
    // cannot be had and an empty page size both give none.
    const DocumentHandle handle = store.acquire(file);
    const PdfDocument* doc = handle.document();
    if (!doc)
        return std::nullopt;
    const QSizeF size = doc->page_point_size(page_index);
    return size.isEmpty() ? std::nullopt : std::optional<QSizeF>(size);
}

CanvasObjectItem* ImportService::map_at_scene_pos(QGraphicsScene* scene, const QPointF& scene_pos)
{
    if (!scene)
        return nullptr;
    // Asked for in descending order, so the topmost map under the point wins. toGraphicsObject()
    // is null for plain scene items and qobject_cast passes the null through, which skips them.
    for (QGraphicsItem* item : scene->items(scene_pos, Qt::IntersectsItemShape, Qt::DescendingOrder)) {
        auto* object = qobject_cast<CanvasObjectItem*>(item->toGraphicsObject());
        if (object && object->property("is_map").toBool())
            return object;
    }
    return nullptr;
}

bool ImportService::adopt_into_map(CanvasObjectItem* item, const QPointF& scene_pos)
{
    if (!item)
        return false;
    // The map is searched in the item's own scene, so the item must have been added to the canvas
    // before. If the dropped item is itself the map at the point, it is left without a parent.
    CanvasObjectItem* map = map_at_scene_pos(item->scene(), scene_pos);
    if (!map || map == item)
        return false;
    return hierarchy::reparent_item(item, map, m_canvas.data());
}

void ImportService::focus_preloader_on(const QString& path, int page_idx, std::optional<int> page_count,
                                       const QString& surface_id)
{
    // A drop is the best hint of what the user looks at next; never fatal.
    try {
        PreloadService* preload = m_preload;
        if (!preload)
            return;
        // An item without an id has no surface to bind; its document is still submitted, with the
        // dropped page as the one in focus.
        if (!surface_id.isEmpty())
            preload->bind_surface(path, surface_id);
        preload->submit_document(path, path, page_count, Band::FOCUSED, page_idx);
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("preload banding failed: %1").arg(what_of(e)));
    }
}

void ImportService::retract_unreadable_placement(SelectablePDFItem* item, const QString& path)
{
    // Unregistering can take the item with it, so the guard is asked again before the scene is
    // touched. deleteLater() is used because this can run inside the item's own render_settled
    // signal, where deleting it at once would pull it from under its caller.
    const QPointer<SelectablePDFItem> guard(item);
    if (guard && !guard->object_id().isEmpty()) {
        try {
            matrix().unregister_object(guard->object_id());
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("removing an unreadable page failed: %1").arg(what_of(e)));
        }
    }
    if (guard) {
        if (QGraphicsScene* scene = guard->scene())
            scene->removeItem(guard);
        guard->deleteLater();
    }
    notice(qh::tr("Failed to load PDF: {name}", {{QStringLiteral("name"), base_name(path)}}),
           SnackbarEventType::FAILURE);
    logger.warning(
        QStringLiteral("dropped PDF %1 does not render; its placement was withdrawn").arg(redact_path(path)));
}

bool ImportService::wake_and_verify(SelectablePDFItem* item, const QString& path, std::optional<QSizeF> page_size,
                                    std::optional<DropPlace> dropped)
{
    const QPointer<SelectablePDFItem> guard(item);
    if (!guard)
        return false;
    // A page built from its record may have drawn its first picture before
    // this turn: the size and centre it was dropped at are the reference.
    const QSizeF placed = dropped ? dropped->size : guard->bounding_rect().size();
    const QPointF centre = dropped ? dropped->centre : visual_rect(guard).center();
    if (page_size)
        guard->apply_known_page_size(*page_size, false);
    // Waking can render, or run code that deletes the item, so the guard is tested again before it
    // is used.
    guard->wake_up();
    if (!guard)
        return false;
    // With a render under way the verdict has to wait for its end. True then means only that the
    // page has not failed so far; a page that turns out unreadable is withdrawn later. The
    // connection fires once, and the reference size and centre travel in it by value.
    if (guard->is_render_pending()) {
        connect(
            guard, &SelectablePDFItem::render_settled, this,
            [this, guard, path, placed, centre](bool) {
                if (guard)
                    verify_woken(guard, path, placed, centre);
            },
            Qt::SingleShotConnection);
        return true;
    }
    return verify_woken(guard, path, placed, centre);
}

bool ImportService::verify_woken(SelectablePDFItem* item, const QString& path, const QSizeF& placed,
                                 const QPointF& centre)
{
    const QPointer<SelectablePDFItem> guard(item);
    // A page still dormant after it was woken has nothing to show, so its placement is withdrawn
    // and false tells the caller to do no more with it.
    if (guard->is_dormant()) {
        retract_unreadable_placement(guard, path);
        return false;
    }
    // The provisional size was a guess: a page that came out larger than
    // the stage allows is fitted again, about the same centre.
    if (guard->bounding_rect().size() != placed && !guard->parentItem()) {
        const QSizeF canvas = canvas_size();
        const QRectF r = guard->bounding_rect();
        // These are shown sizes, with the scale included: a page 2000 wide at scale 0.5 counts as
        // 1000. The new scale is the old one times the tighter ratio, and it is stored because it
        // differs from what the drop recorded.
        const double w = r.width() * guard->scale();
        const double h = r.height() * guard->scale();
        if (w > PAGE_FIT * canvas.width() || h > PAGE_FIT * canvas.height()) {
            guard->setScale(guard->scale() * std::min(PAGE_FIT * canvas.width() / w, PAGE_FIT * canvas.height() / h));
            keep_page_scale(guard);
        }
        // A new size or scale moves the centre, so the item is shifted by the difference: with the
        // centre wanted at (500, 300) and found at (520, 310), it moves by (-20, -10). Position
        // and scene coordinates agree here because items with a parent were left out above.
        const QPointF now = visual_rect(guard).center();
        guard->setPos(guard->pos() + (centre - now));
    }
    return true;
}

void ImportService::adopt_and_correct(const QString& path, SelectablePDFItem* item, int page_idx,
                                      std::optional<DropPlace> dropped)
{
    const QPointer<SelectablePDFItem> guard(item);
    if (!guard)
        return;
    // The exhibit import parses the file anyway; its row then corrects the
    // size from one read instead of a second parse.
    auto_copy_to_exhibits(path);
    if (!guard)
        return;
    const std::optional<QVariantMap> row = exhibit_row(path);
    // False means that the item is gone or has been withdrawn; its document is then not worth
    // preloading.
    if (!wake_and_verify(guard, path, row ? page_size_of(*row) : std::nullopt, dropped))
        return;
    // A missing count, or one of 0 or less, is passed on as unknown rather than as a document
    // without pages.
    std::optional<int> pages;
    if (row && row->value(QStringLiteral("page_count")).toInt() > 0)
        pages = row->value(QStringLiteral("page_count")).toInt();
    focus_preloader_on(path, page_idx, pages, guard ? guard->object_id() : QString());
}

// Does nothing for an item that is no page or has no object id, so land_dropped() and the
// replacement can call it for whatever they have placed.
void ImportService::keep_page_scale(CanvasObjectItem* item)
{
    // Page items do not store their scale themselves (see the document load).
    if (item && item->is_pdf_page() && !item->object_id().isEmpty())
        matrix().request_sections_stored(
            item->object_id(), {{MetadataSection::Transform, {{QStringLiteral("scale"), item->scale()}}}}, item);
}

void ImportService::file_unplaceable(const QString& path)
{
    const bool video = file_format_registry::kind_for(path) == FormatKind::VIDEO;
    // Becomes true after the copy, so an exception leaves it false. It is also true without a copy
    // when the file already lies inside the case. The notice promises that the file was added only
    // when this is set.
    bool filed = false;
    try {
        if (DatabaseManager* db = open_case(m_database)) {
            const QString folder = db->get_project_dir();
            if (!folder.isEmpty() && QFileInfo(path).isFile()) {
                if (!case_layout::is_inside_case(path, folder))
                    copy_file_exclusive(case_layout::ensure_bucket(folder, file_format_registry::bucket_for(path)),
                                        path);
                filed = true;
            }
        }
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("filing a dropped %1 file failed: %2").arg(extension_of(path), what_of(e)));
    }
    logger.info(QStringLiteral("a dropped %1 file cannot be placed yet (filed: %2)")
                    .arg(extension_of(path), filed ? QStringLiteral("yes") : QStringLiteral("no")));
    QString text;
    if (video)
        text = filed ? qh::tr("Videos cannot be placed on a slide yet. The file was added to the case.")
                     : qh::tr("Videos cannot be placed on a slide yet.");
    else
        text = filed ? qh::tr("Transcripts cannot be placed on a slide yet. The file was added to the case.")
                     : qh::tr("Transcripts cannot be placed on a slide yet.");
    notice(text, SnackbarEventType::INFORMATION);
}

void ImportService::lay_out_drop(CanvasObjectItem* item, const QPointF& pos, bool canvas_mode)
{
    const QRectF r = item->bounding_rect();
    // Outside canvas mode the drop point is not used. The first page or picture is centred; later
    // ones are lined up to the right of those already there, at the same shown height.
    if (!canvas_mode) {
        QList<CanvasObjectItem*> others;
        if (QGraphicsScene* scene = item->scene() ? item->scene() : (m_canvas ? m_canvas->scene() : nullptr))
            for (QGraphicsItem* g : scene->items()) {
                auto* o = qobject_cast<CanvasObjectItem*>(g->toGraphicsObject());
                if (o && o != item && (qobject_cast<SelectablePDFItem*>(o) || qobject_cast<SelectableImageItem*>(o)))
                    others << o;
            }
        if (others.isEmpty()) {
            // With a canvas 1920 wide and an item 800 wide at scale 0.5, the shown width is 400
            // and x becomes 760.
            const QSizeF canvas = canvas_size();
            item->setPos((canvas.width() - r.width() * item->scale()) / 2.0,
                         (canvas.height() - r.height() * item->scale()) / 2.0);
            return;
        }
        // `first` is the one the scene lists first; it gives the height to match and the vertical
        // position. `last` is the one furthest to the right by x and gives the place to continue
        // from. With one other object they are the same.
        CanvasObjectItem* first = others.first();
        CanvasObjectItem* last = *std::max_element(others.cbegin(), others.cend(),
                                                   [](auto* a, auto* b) { return a->pos().x() < b->pos().x(); });
        // The new item is scaled to the height `first` shows at: a full height of 1000 at scale
        // 0.5 shows as 500, so an item 2000 high gets 0.25. An item without a height keeps its
        // scale.
        const double own_h = full_size(item).height();
        if (own_h > 0)
            item->setScale(full_size(first).height() * first->scale() / own_h);
        // Leaves a gap of 50 after the shown width: with `last` at x 100, 800 wide at scale 0.5,
        // the new item goes to 550.
        item->setPos(last->pos().x() + last->bounding_rect().width() * last->scale() + 50.0, first->pos().y());
        // Only the second object brings the view to both; further ones leave the zoom alone. The
        // call comes 100 ms later, so both items are held by guards.
        if (others.size() == 1)
            QTimer::singleShot(100, this,
                               [canvas = m_canvas, a = QPointer<CanvasObjectItem>(first),
                                b = QPointer<CanvasObjectItem>(item)]() {
                                   if (canvas && a && b)
                                       canvas->zoom_to_items({a.data(), b.data()});
                               });
        return;
    }
    // Stage objects are top-level scene items in stage coordinates, never
    // children of the background item: the drop point is already in them.
    item->setPos(pos - QPointF(r.center().x() * item->scale(), r.center().y() * item->scale()));
    // The item has to be in the scene before adopt_into_map(), which looks for the map through the
    // item's own scene.
    if (m_canvas)
        m_canvas->add_to_canvas(item);
    adopt_into_map(item, pos);
}

// Moves an object that the video or transcript callback has already placed. Nothing happens for
// null, for an item outside a scene or for one with a parent, whose position is not in scene
// coordinates. The shift is the distance between the centres: shown about (960, 540) and dropped
// at (300, 200), it moves by (-660, -340).
void ImportService::land_at(CanvasObjectItem* item, const QPointF& pos)
{
    // Placement centres a new object on the slide; a dropped one goes where
    // it was dropped, as a picture or a page does.
    if (!item || !item->scene() || item->parentItem())
        return;
    // The centre of what shows (a sheet's margins included).
    item->setPos(item->pos() + (pos - item->sceneBoundingRect().center()));
    // Stored where it landed, asked of the case document as one write.
    if (const std::optional<ObjectEdit> edit = Matrix::edit_of(*item))
        matrix().request_places({*edit});
}

SelectablePDFItem* ImportService::add_dropped_page(const QString& file, int page, const QPointF& pos, bool& copy_failed)
{
    // `size` comes from the exhibit row alone and decides further down whether the deferred step
    // only wakes the page or also corrects it. `measured`, below, can also come from a document
    // that is already open, and decides whether the record starts with a real size or with
    // LETTER_PT.
    const std::optional<QVariantMap> row = exhibit_row(file);
    const std::optional<QSizeF> size = row ? page_size_of(*row) : std::nullopt;
    // A page never parses its file before it shows; a drag's preview has
    // usually read it through the shared document store already, and then
    // the record takes its size rather than a provisional one that a second
    // write corrects.
    DocumentStore* store = m_c.document_store;
    const std::optional<QSizeF> measured = size || !store || !store->is_open(file)
        ? size
        : pdf_page_point_size(*store, file, page);
    // Pages of one document show at one width.
    std::optional<double> document_width;
    // A placed object lands on top of the slide's others.
    // Its place in the slide's stack, as a new object's row records it.
    const double top_z = double(matrix().get_z_stack().size());
    // The first other page of the same document settles the width: a page 612 wide at scale 0.5
    // passes on 306. The comparison expects `file` to be normalised already, as drop_document()
    // passes it.
    if (m_canvas && m_canvas->scene())
        for (QGraphicsItem* g : m_canvas->scene()->items()) {
            auto* other = qobject_cast<SelectablePDFItem*>(g->toGraphicsObject());
            if (!document_width && other && normalised(other->file_path()) == file)
                document_width = full_size(other).width() * other->scale();
        }
    DatabaseManager* db = open_case(m_database);
    placers::Landing landing;
    landing.drop = pos;
    landing.canvas = canvas_size();
    landing.slide = SlideId(current_slide());
    landing.case_folder = db ? db->get_project_dir() : QString();
    landing.z = top_z;
    placers::PageIds ids;
    // The book's id is looked up first because the page's id is asked for with it. Without the
    // registry both stay as a new PageIds has them.
    if (PDFPagesRegistry* pages = m_c.pdf_pages_registry) {
        ids.book = pages->get_pdf_book_id(file);
        ids.page = pages->get_pdf_page_id(file, page, ids.book);
    }
    const ObjectRecord record = placers::pdf_page(file, page, measured.value_or(LETTER_PT), landing, document_width,
                                                  ids);
    if (!m_c.document->add_object(record, CaseDocument::History::NotRecorded)) {
        logger.warning(QStringLiteral("the dropped page was not added to the case"));
        return nullptr;
    }
    // The canvas builds the item from the record, so it is fetched from the registry by the
    // record's id and not made here. If no page item is found there, the caller gets null and
    // gives no notice of success.
    const CloneList* live = matrix().get_controller(record.id);
    auto* pdf = live && !live->isEmpty() ? qobject_cast<SelectablePDFItem*>(live->first().data()) : nullptr;
    if (!pdf)
        return nullptr;
    const QPointer<SelectablePDFItem> guard(pdf);
    // Not read yet: shown at the provisional size, which its first picture
    // corrects (a measurement, written then). The record carries the page's
    // identity already.
    if (!measured)
        pdf->apply_known_page_size(LETTER_PT, true);
    // Taken now, after the provisional size is set and before the event loop can bring in the
    // first picture. The deferred check compares the page with this, and would otherwise take a
    // page that had already changed as its reference.
    const DropPlace dropped{pdf->bounding_rect().size(), visual_rect(pdf).center()};
    // With a size on record only the waking is put off; the copy into Exhibits is made now and its
    // result reaches the caller. Without one the copy, the row and the correction are all left to
    // adopt_and_correct() a turn later, and `copy_failed` stays as the caller set it.
    if (size) {
        std::optional<int> pages;
        if (row->value(QStringLiteral("page_count")).toInt() > 0)
            pages = row->value(QStringLiteral("page_count")).toInt();
        focus_preloader_on(file, page, pages, pdf->object_id());
        QTimer::singleShot(0, this, [this, guard, file, dropped]() {
            if (guard)
                wake_and_verify(guard, file, std::nullopt, dropped);
        });
        copy_failed = !auto_copy_to_exhibits(file);
    } else {
        QTimer::singleShot(0, this, [this, guard, file, page, dropped]() {
            if (guard)
                adopt_and_correct(file, guard, page, dropped);
        });
    }
    show_dropped_document(file);
    adopt_into_map(pdf, pos);
    // Selected, as every placed object is: the inspector and the colour
    // routing hear of it.
    if (m_selection) {
        m_selection->select_item(pdf, true);
        m_selection->notify_selection();
    } else {
        matrix().select(pdf->object_id(), true);
    }
    return pdf;
}

void ImportService::handle_path_drop(const QString& path, const QPointF& pos)
{
    try {
        // The page is split off before the copy, so the copy and the format checks deal with the
        // plain file, and the page number is handed on separately.
        const auto [split_file, page] = FileLoader::parse_virtual_path(path);
        QString failure;
        const QString file = apply_future_autocopy(split_file, &failure);
        if (refuse_uncopied(split_file, failure))
            return;
        const std::optional<FormatKind> kind = file_format_registry::kind_for(file);

        // A dropped folder is a deposition package.
        if (m_c.import_deposition && QFileInfo(file).isDir()) {
            m_c.import_deposition(file);
            return;
        }
        // Videos, transcripts and companion files come before the test for a canvas, because they
        // can be handed to a callback or filed in the case without one. Companion files have to be
        // taken out before the picture branch, which would try to decode them.
        if (kind == FormatKind::VIDEO) {
            drop_video(file, pos);
            return;
        }
        if (is_transcript_file(file)) {
            drop_transcript(file, pos);
            return;
        }
        if (file_sidecar(file))
            return;
        if (!m_canvas) {
            logger.warning(QStringLiteral("no canvas to place a dropped file on"));
            return;
        }
        ModeStageManager* stage = m_mode_stage_manager;
        // Without a stage manager the drop is treated as one onto the canvas.
        const bool canvas_mode = !stage || stage->is_canvas_mode();
        if (kind == FormatKind::DOCUMENT)
            drop_document(normalised(file), page, pos, canvas_mode);
        else
            drop_picture(file, pos, canvas_mode);
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("placing a dropped file failed: %1").arg(what_of(e)));
    }
}

// A video lands on the current slide; without the video engine the file is
// only kept in the case.
void ImportService::drop_video(const QString& file, const QPointF& pos)
{
    if (m_c.import_video)
        land_at(m_c.import_video(file, true), pos);
    else
        file_unplaceable(file);
}

void ImportService::drop_transcript(const QString& file, const QPointF& pos)
{
    if (m_c.place_transcript)
        land_at(place_transcript_from_path(file, pos), pos);
    else
        file_unplaceable(file);
}

void ImportService::drop_document(const QString& normal, int page, const QPointF& pos, bool canvas_mode)
{
    // Outside canvas mode there are three outcomes. With no document open the file is loaded and
    // focused; if it is the document already open, the view only turns to the page; with another
    // one open, the page is placed beside what is there, by the steps at the end.
    const bool open = m_pdf_manager && m_pdf_manager->is_pdf_loaded();
    if (!canvas_mode && !open) {
        load_document_from_path(normal, page, true);
        return;
    }
    if (!canvas_mode && m_pdf_service && !m_pdf_service->pdf_file_path().isEmpty() &&
        normalised(m_pdf_service->pdf_file_path()) == normal) {
        if (m_pdf_manager)
            m_pdf_manager->set_page(page);
        return;
    }
    // A page on the stage is added to the case as its record and the canvas
    // builds it: outside a registry batch, whose close would save every
    // item's position again.
    if (canvas_mode && m_c.document) {
        // Set by the call below when the copy into Exhibits fails; the import notice is then left
        // out so that the failure notice stands. A page that was not added ends the drop without a
        // notice and without the placed signal.
        bool copy_failed = false;
        if (!add_dropped_page(normal, page, pos, copy_failed))
            return;
        if (!copy_failed)
            notice(base_name(normal), SnackbarEventType::IMPORT);
        emit placed();
        return;
    }
    // Lives to the end of the method, so the item's setup and land_dropped() share one batch and
    // the positions are saved when it closes.
    const RegistryBatch batch(matrix());
    // A copy into Exhibits that failed has said so; no "added" after it.
    bool copy_failed = false;
    const std::optional<QVariantMap> row = exhibit_row(normal);
    const std::optional<QSizeF> size = row ? page_size_of(*row) : std::nullopt;
    auto* pdf = make_canvas_item<SelectablePDFItem>();
    const QPointer<SelectablePDFItem> guard(pdf);
    // With a size on record the page gets its final proportions at once and is only woken a turn
    // later. Otherwise LETTER_PT serves as a provisional size until adopt_and_correct() has made
    // the exhibit row and read the size from it.
    if (size) {
        pdf->set_pdf_info(normal, page, size, page != 0, true);
        std::optional<int> pages;
        if (row->value(QStringLiteral("page_count")).toInt() > 0)
            pages = row->value(QStringLiteral("page_count")).toInt();
        focus_preloader_on(normal, page, pages, pdf->object_id());
        // The guard is tested when the call runs, because the page can be deleted between the drop
        // and the next turn.
        QTimer::singleShot(0, this, [this, guard, normal]() {
            if (guard)
                wake_and_verify(guard, normal);
        });
        copy_failed = !auto_copy_to_exhibits(normal);
    } else {
        pdf->set_pdf_info(normal, page, LETTER_PT, true, true);
        QTimer::singleShot(0, this, [this, guard, normal, page]() {
            if (guard)
                adopt_and_correct(normal, guard, page);
        });
    }
    show_dropped_document(normal);
    land_dropped(pdf, base_name(normal), pos, canvas_mode, copy_failed);
}

void ImportService::drop_picture(const QString& file, const QPointF& pos, bool canvas_mode)
{
    // Closed by its destructor, so the early returns for refused pictures end the batch too.
    const RegistryBatch batch(matrix());
    CanvasObjectItem* item = nullptr;
    if (is_svg_file(file)) {
        // Drawn as a vector picture, never as pixels; a refused one places nothing.
        QString refusal;
        auto* svg = SelectableSvgItem::from_file(file, m_matrix.data(), &refusal);
        if (!svg) {
            notice(refusal, SnackbarEventType::FAILURE);
            return;
        }
        svg->set_display_name(QStringLiteral("SVG: ") + base_name(file));
        item = svg;
    } else {
        const QPixmap pixmap = picture_of(file);
        if (pixmap.isNull()) {
            refuse_picture(file);
            return;
        }
        auto* image = make_canvas_item<SelectableImageItem>(pixmap,
                                                            SelectableImageItem::image_options(m_matrix.data()));
        image->set_undo_manager(m_undo);
        // Linked to the Scrap copy by the same rules as in place_picture(). The scale is not set
        // here, since land_dropped() fits the item and lay_out_drop() may change it again.
        const QString source = auto_copy_to_scrap(normalised(file));
        image->set_file_path(source);
        image->set_is_video(false);
        image->set_display_name(QStringLiteral("Image: ") + base_name(file));
        image->set_info_text(QStringLiteral("Source: ") + base_name(source));
        item = image;
    }
    land_dropped(item, base_name(file), pos, canvas_mode, false);
    // The text is empty because land_dropped() has already announced the file; only a remark on
    // the pages of the picture can follow. SVG files are left out.
    if (!is_svg_file(file))
        notice_placed_picture(file, SnackbarEventType::INFORMATION, {});
}

void ImportService::land_dropped(CanvasObjectItem* item, const QString& name, const QPointF& pos, bool canvas_mode,
                                 bool copy_failed)
{
    item->setZValue(IMAGE_Z);
    const QSizeF canvas = canvas_size();
    const QRectF r = item->bounding_rect();
    // Shrinks an item that is over the limit in either direction by the tighter ratio. This scale
    // is a starting value: a page of a document that is already on the slide gets a matching width
    // next.
    if (!r.isEmpty() && (r.width() > PAGE_FIT * canvas.width() || r.height() > PAGE_FIT * canvas.height()))
        item->setScale(std::min(PAGE_FIT * canvas.width() / r.width(), PAGE_FIT * canvas.height() / r.height()));
    if (item->is_pdf_page() && m_canvas->scene()) {
        // Pages of one document show at one width.
        for (QGraphicsItem* g : m_canvas->scene()->items()) {
            auto* other = qobject_cast<SelectablePDFItem*>(g->toGraphicsObject());
            if (!other || other == item || other->file_path() != item->file_path())
                continue;
            // The page is scaled to the width the other one shows at: 600 at scale 0.5 shows as
            // 300, so a page 1200 wide gets 0.25. The first match decides, and a page without a
            // width keeps its fitted scale.
            const double own_w = full_size(item).width();
            if (own_w > 0)
                item->setScale(full_size(other).width() * other->scale() / own_w);
            break;
        }
    }
    // Outside canvas mode this can change the scale once more to match a neighbour's height, so
    // keep_page_scale() comes after it and stores the final value. In canvas mode it also adds the
    // item to the canvas.
    lay_out_drop(item, pos, canvas_mode);
    keep_page_scale(item);
    tag_item_to_slide(item);
    if (!copy_failed)
        notice(name, SnackbarEventType::IMPORT);
    emit placed();
}

void ImportService::handle_replacement_drop(CanvasObjectItem* target_item, const QString& path, const QPointF& pos)
{
    const QPointer<CanvasObjectItem> target(target_item);
    if (!target || path.isEmpty())
        return;
    // Only a page, a picture or a video can take an object's place; anything
    // else (a transcript, audio, a case) is filed as if dropped beside it,
    // rather than silently doing nothing.
    const std::optional<FormatKind> kind = file_format_registry::kind_for(FileLoader::parse_virtual_path(path).first);
    // A file of no known kind takes this way too, since an empty kind differs from all three.
    if (kind != FormatKind::DOCUMENT && kind != FormatKind::IMAGE && kind != FormatKind::VIDEO) {
        handle_path_drop(path, pos);
        return;
    }
    try {
        // Read before anything is loaded, and in scene terms: the old object can be a child of
        // another one, with its own position, rotation and scale relative to that parent.
        const QPointF at = target->scenePos();
        const double rotation = hierarchy::scene_rotation(target);
        const double z = target->zValue();
        const double visual_width = target->bounding_rect().width() * hierarchy::scene_scale(target);

        const auto [file, page] = FileLoader::parse_virtual_path(path);
        CanvasObjectItem* item = nullptr;
        if (file_format_registry::kind_for(file) == FormatKind::DOCUMENT) {
            const QString normal = normalised(file);
            const QImage page_image = render_page(normal, page, resolution::scale_factor(resolution::RENDER_DPI));
            // A page that does not render leaves `item` null, and the old object stays as it was.
            if (!page_image.isNull()) {
                auto* pdf = make_canvas_item<SelectablePDFItem>(page_image);
                pdf->set_pdf_info(normal, page);
                item = pdf;
            }
        } else {
            const QPixmap pixmap = picture_of(path);
            if (!pixmap.isNull()) {
                // Pictures and videos both become an image item showing the pixmap the importer
                // gave; this flag and the display name tell them apart.
                const bool video = file_format_registry::kind_for(file) == FormatKind::VIDEO;
                auto* image = make_canvas_item<SelectableImageItem>(
                    pixmap, SelectableImageItem::image_options(m_matrix.data()));
                image->set_undo_manager(m_undo);
                image->set_file_path(path);
                image->set_is_video(video);
                image->set_display_name((video ? QStringLiteral("Video: ") : QStringLiteral("Image: ")) +
                                        base_name(file));
                image->set_info_text(QStringLiteral("Source: ") + base_name(file));
                item = image;
            }
        }
        if (!item) {
            logger.info(QStringLiteral("a %1 file dropped on an object did not load; the object stays")
                            .arg(extension_of(file)));
            return;
        }
        const QString text = qh::tr("Replace object");
        // Asked of the case document: the old object and what stands on it
        // leave, and one step holds the records of both sides. Without a
        // stored old object nothing is replaced.
        CaseDocument* document = m_c.document;
        // Checked before the new item joins the canvas, so on refusal it is enough to delete the
        // item. An id the document does not know is refused as well, since there would be no
        // record to exchange.
        const QString old_id = target ? target->object_id() : QString();
        if (!document || old_id.isEmpty() || !document->object(old_id)) {
            logger.info(QStringLiteral("a dropped file cannot replace an object the case does not hold"));
            item->deleteLater();
            return;
        }
        item->setPos(at);
        item->setRotation(rotation);
        item->setZValue(z);
        const QRectF r = item->bounding_rect();
        // Only the width is matched and the height follows the new picture's own proportions:
        // where the old object showed 300 wide, a picture 1200 wide gets the scale 0.25. Without a
        // usable width on either side the scale stays as it is.
        if (!r.isEmpty() && visual_width > 0)
            item->setScale(visual_width / r.width());
        // The new object is on the canvas, with its scale and slide stored, before
        // replace_object() is called, because that call is given the ids of both objects.
        if (m_canvas)
            m_canvas->add_to_canvas(item);
        keep_page_scale(item);
        tag_item_to_slide(item);
        if (!document->replace_object(old_id, item->object_id(), text)) {
            logger.warning(QStringLiteral("the case document refused the replacement of %1").arg(old_id));
            // The new object goes again; the old one stays.
            document->delete_and_announce(item->object_id());
            item->deleteLater();
            return;
        }
        // Done after the replacement has gone through, so the selection does not move to an object
        // that is withdrawn again.
        if (m_selection) {
            m_selection->select_item(item, true);
            m_selection->notify_selection();
        }
        notice_placed_picture(file, SnackbarEventType::IMPORT,
                              qh::tr("Replaced with {name}", {{QStringLiteral("name"), base_name(file)}}));
        emit placed();
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("replacing an object by a dropped file failed: %1").arg(what_of(e)));
    }
}

void ImportService::show_dropped_document(const QString& file)
{
    // The page field and the page total follow it, as they follow an
    // imported one; a turn later, so the drop itself opens nothing more.
    QTimer::singleShot(0, this, [this, file]() {
        // The open path is normalised for the comparison and `file` is expected to be so already.
        // A document that is open is not loaded a second time, which leaves its page alone, and a
        // file that has vanished since the drop is skipped.
        const QString open = m_pdf_service ? m_pdf_service->pdf_file_path() : QString();
        if (m_pdf_manager && QFileInfo(file).isFile() && (open.isEmpty() || normalised(open) != file))
            m_pdf_manager->load_pdf(file);
    });
}
