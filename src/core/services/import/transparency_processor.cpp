/*
 * Takes the white out of pictures and PDF pages in three stages. apply() collects pixels, ids and
 * versions from the items, a pool thread computes each new picture and writes its derivative, and
 * on_finished() is queued back to the application's thread to change the items. The run flag and
 * the router's busy state are set before the pool starts and cleared in on_finished(), so a second
 * run cannot start in between. Items are held by QPointer throughout, because they may be deleted
 * while the pool works.
 */
#include "core/services/import/transparency_processor.h"

#include "core/diagnostics/logger.h"
#include "core/engines/drawing/white_pixels.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/models/metadata_sections.h"
#include "core/canvas/identity/catalog_key.h"
#include "core/managers/hydrator.h"
#include "core/input/mouse_router.h"
#include "core/runtime/translation.h"
#include "core/services/import/picture_versions.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QMetaObject>
#include <QRunnable>
#include <QThreadPool>

#include <optional>

namespace {

Logger& logger = get_logger("core.services.import.transparency_processor");

// Everything the pool needs for one item, gathered before it starts, so that it need not ask the
// item itself for anything.
struct Work
{
    QPointer<CanvasObjectItem> item;
    QString object_id;
    SelectableImageItem::Versions before;
    QImage picture;
    std::optional<int> page; // a PDF page's derivative carries its page
};

// A picture or a rendered PDF page; nothing for other items.
std::optional<Work> work_of(CanvasObjectItem* item)
{
    if (auto* image = qobject_cast<SelectableImageItem*>(item); image && !image->original_picture().isNull())
        return Work{image, image->object_id(), image->versions(), image->original_picture(), std::nullopt};
    // For a page only the file path of `before` is filled in. A page number below 0 is passed on
    // as no number, while page 0 stays a valid 0.
    if (auto* page = qobject_cast<SelectablePDFItem*>(item); page && !page->original_image().isNull()) {
        SelectableImageItem::Versions before;
        // The derivative is written beside the PDF.
        before.native_path = page->file_path();
        return Work{page, page->object_id(), before, page->original_image(),
                    page->pdf_page_num() >= 0 ? std::optional<int>(page->pdf_page_num()) : std::nullopt};
    }
    return std::nullopt;
}

} // namespace

void TransparencyProcessor::notify(const QString& text, SnackbarEventType type)
{
    if (m_with.snackbar)
        m_with.snackbar->log_event(text, type);
}

bool TransparencyProcessor::apply(const QString& subtype)
{
    // A plain bool is enough for this guard as long as apply() is called on the application's
    // thread, where on_finished() clears it.
    if (m_running) {
        notify(qh::tr("White removal is already running"), SnackbarEventType::INFORMATION);
        return false;
    }
    GlobalStageCanvas* view = m_with.canvas;
    if (!view || !view->scene())
        return false;
    notify(qh::tr("Current Page"), SnackbarEventType::DELETE_WHITE);
    QList<Work> work;
    // Selected items that are not graphics objects become null here, and work_of() answers null
    // with nothing, so they drop out without a test of their own.
    for (QGraphicsItem* raw : view->scene()->selectedItems())
        if (auto w = work_of(qobject_cast<CanvasObjectItem*>(raw ? raw->toGraphicsObject() : nullptr)))
            work.append(*w);
    // The focused page also steps in when something is selected but none of it is a picture or a
    // page.
    if (work.isEmpty() && m_with.active_page)
        if (auto w = work_of(m_with.active_page()))
            work.append(*w);
    if (work.isEmpty()) {
        notify(qh::tr("Select a picture to make its white transparent"), SnackbarEventType::INFORMATION);
        return false;
    }
    m_running = true;
    if (m_with.mouse_router)
        m_with.mouse_router->set_busy(true);
    const bool fast = subtype == QLatin1String("fast_erase");
    // The processor may be destroyed during the run. The queued calls therefore use qApp as their
    // context and test this pointer on arrival, before touching the processor.
    QPointer<TransparencyProcessor> self(this);
    // The pixel loops and the file writes run on the pool over copies; the
    // items are touched again only on this thread.
    QThreadPool::globalInstance()->start([self, work, fast]() mutable {
        QList<Result> results;
        const int total = int(work.size());
        for (int i = 0; i < total; ++i) {
            Work& w = work[i];
            const auto report = [self, i, total](int percent) {
                // Each item has an equal share of the bar: the second of 4 items (i = 1) at 50
                // percent gives (100 + 50) / 4 = 37.
                const int overall = (i * 100 + percent) / total;
                QMetaObject::invokeMethod(
                    qApp,
                    [self, overall] {
                        if (self)
                            emit self->progress(overall);
                    },
                    Qt::QueuedConnection);
            };
            Result r{w.item, w.object_id, w.before, {}, {}, {}};
            // The fast erase is given no report callback, so a fast run sends no progress until
            // on_finished() emits 100.
            r.picture = fast ? white_pixels::fast_erase_white(w.picture)
                             : white_pixels::delete_white_pixels(w.picture, report);
            // A failed write leaves `derivative` empty and the loop goes on, so one unwritable
            // folder does not stop the other items. on_finished() tells the cases apart by that
            // empty path.
            r.derivative = picture_versions::write_derivative(w.before.native_path, r.picture, w.page, &r.error);
            results.append(r);
        }
        QMetaObject::invokeMethod(
            qApp,
            [self, results] {
                if (self)
                    self->on_finished(results);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void TransparencyProcessor::apply_to_page(SelectablePDFItem& page, const Result& r)
{
    // The processed render stays until the page is rendered again.
    page.set_pixmap(r.picture);
    page.update();
    if (r.derivative.isEmpty()) {
        notify(qh::tr("The transparent page could not be saved beside its file"), SnackbarEventType::FAILURE);
        return;
    }
    // Without a registry or an object id there is no row to write to: the render is shown and
    // nothing is recorded.
    MatrixSlideObjects* m = m_with.matrix;
    // The page's versions, asked of the case document as one write.
    if (m && !r.object_id.isEmpty()) {
        const QString project = project_dir();
        m->request_sections_stored(
            r.object_id,
            {{MetadataSection::Source,
              {{QStringLiteral("native_path"), document_reference(r.before.native_path, project)},
               {QStringLiteral("edited_path"), document_reference(r.derivative, project)},
               {QStringLiteral("active_version"), QStringLiteral("edited")}}}},
            &page);
    }
}

void TransparencyProcessor::on_finished(const QList<Result>& results)
{
    emit progress(100);
    int applied = 0;
    for (const Result& r : results) {
        if (!r.item)
            continue; // deleted while its pixels were processed
        if (auto* page = qobject_cast<SelectablePDFItem*>(r.item.data())) {
            apply_to_page(*page, r);
            ++applied;
            continue;
        }
        auto* item = qobject_cast<SelectableImageItem*>(r.item.data());
        if (!item)
            continue;
        if (r.derivative.isEmpty()) {
            // Shown, not stored: without its own file the change would be
            // lost on reopening, so the user is told.
            item->set_picture(r.picture);
            notify(qh::tr("The transparent picture could not be saved beside its file"), SnackbarEventType::FAILURE);
            continue;
        }
        // Starting from a copy of `before` keeps the native path, so the command can switch either
        // way between the two states. Each picture gets a command of its own.
        SelectableImageItem::Versions after = r.before;
        after.edited_path = r.derivative;
        after.active_version = QStringLiteral("edited");
        auto* command = new ChangePictureVersionCommand(r.object_id, r.before, after, qh::tr("Remove white pixels"),
                                                        m_with.matrix);
        if (m_with.undo) {
            m_with.undo->push(command);
        } else {
            // With no undo manager the command is run once and freed here, so the picture still
            // switches but the step cannot be undone.
            command->redo();
            delete command;
        }
        ++applied;
    }
    if (m_with.mouse_router)
        m_with.mouse_router->set_busy(false);
    // Cleared before finished() is emitted, so a slot connected to that signal may start the next
    // run at once.
    m_running = false;
    // The page in focus takes its annotations again as recorded: its
    // children stay over the processed render.
    if (m_with.active_page)
        if (auto* page = qobject_cast<SelectablePDFItem*>(m_with.active_page()))
            page->reload_from_registry();
    logger.info(QStringLiteral("white removed from %1 picture(s)").arg(applied));
    if (applied > 0)
        notify(qh::tr("Transparency Applied"), SnackbarEventType::SUCCESS);
    emit finished();
}
