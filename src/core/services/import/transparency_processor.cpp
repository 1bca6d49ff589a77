#include "core/services/import/transparency_processor.h"

#include "core/diagnostics/logger.h"
#include "core/engines/drawing/white_pixels.h"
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

namespace {

Logger& logger = get_logger("core.services.import.transparency_processor");

struct Work
{
    QPointer<SelectableImageItem> item;
    QString object_id;
    SelectableImageItem::Versions before;
    QImage picture;
};

} // namespace

void TransparencyProcessor::notify(const QString& text, int type)
{
    if (m_with.snackbar)
        m_with.snackbar->log_event(text, static_cast<SnackbarEventType>(type));
}

bool TransparencyProcessor::apply(const QString& subtype)
{
    if (m_running) {
        notify(qh::tr("White removal is already running"), int(SnackbarEventType::INFORMATION));
        return false;
    }
    GlobalStageCanvas* view = m_with.canvas;
    if (!view || !view->scene())
        return false;
    notify(qh::tr("Current Page"), int(SnackbarEventType::DELETE_WHITE));
    QList<Work> work;
    for (QGraphicsItem* raw : view->scene()->selectedItems()) {
        auto* image = qobject_cast<SelectableImageItem*>(raw ? raw->toGraphicsObject() : nullptr);
        if (!image || image->original_picture().isNull())
            continue;
        work.append({image, image->object_id(), image->versions(), image->original_picture()});
    }
    if (work.isEmpty()) {
        notify(qh::tr("Select a picture to make its white transparent"), int(SnackbarEventType::INFORMATION));
        return false;
    }
    m_running = true;
    if (m_with.mouse_router)
        m_with.mouse_router->set_busy(true);
    const bool fast = subtype == QLatin1String("fast_erase");
    QPointer<TransparencyProcessor> self(this);
    // The pixel loops and the file writes run on the pool over copies; the
    // items are touched again only on this thread.
    QThreadPool::globalInstance()->start([self, work, fast]() mutable {
        QList<Result> results;
        const int total = int(work.size());
        for (int i = 0; i < total; ++i) {
            Work& w = work[i];
            const auto report = [self, i, total](int percent) {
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
            r.picture = fast ? white_pixels::fast_erase_white(w.picture)
                             : white_pixels::delete_white_pixels(w.picture, report);
            r.derivative = picture_versions::write_derivative(w.before.native_path, r.picture, std::nullopt, &r.error);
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

void TransparencyProcessor::on_finished(const QList<Result>& results)
{
    emit progress(100);
    int applied = 0;
    for (const Result& r : results) {
        SelectableImageItem* item = r.item.data();
        if (!item)
            continue; // deleted while its pixels were processed
        if (r.derivative.isEmpty()) {
            // Shown, not stored: without its own file the change would be
            // lost on reopening, so the user is told.
            item->set_picture(r.picture);
            notify(qh::tr("The transparent picture could not be saved beside its file"),
                   int(SnackbarEventType::FAILURE));
            continue;
        }
        SelectableImageItem::Versions after = r.before;
        after.edited_path = r.derivative;
        after.active_version = QStringLiteral("edited");
        auto* command = new ChangePictureVersionCommand(r.object_id, r.before, after, qh::tr("Remove white pixels"));
        if (m_with.undo) {
            m_with.undo->push(command);
        } else {
            command->redo();
            delete command;
        }
        ++applied;
    }
    if (m_with.mouse_router)
        m_with.mouse_router->set_busy(false);
    m_running = false;
    logger.info(QStringLiteral("white removed from %1 picture(s)").arg(applied));
    if (applied > 0)
        notify(qh::tr("Transparency Applied"), int(SnackbarEventType::SUCCESS));
    emit finished();
}
