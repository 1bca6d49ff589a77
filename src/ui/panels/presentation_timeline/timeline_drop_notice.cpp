/*
 * Filters drag-enter events on the widget it is installed on and answers a drag that has URLs but
 * no slide data with a snackbar message. Everything else goes on to the base filter.
 */
#include "ui/panels/presentation_timeline/timeline_drop_notice.h"

#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/snackbar_events/status_snackbar.h"
#include "ui/panels/presentation_timeline/timeline_mime.h"

#include <QDragEnterEvent>
#include <QMimeData>

TimelineDropNotice::TimelineDropNotice(QObject* parent) : QObject(parent) {}

QString TimelineDropNotice::text()
{
    return qh::tr("The timeline takes slides only: drop files on the canvas to add them.");
}

bool TimelineDropNotice::explains(const QMimeData* data)
{
    // The slide format is tested as well because one drag can offer both; such a drag counts as a
    // slide and gets no notice.
    return data && data->hasUrls() && !data->hasFormat(QLatin1String(timeline_mime::ITEM_MODEL_MIME));
}

bool TimelineDropNotice::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::DragEnter)
        return QObject::eventFilter(watched, event);
    auto* enter = static_cast<QDragEnterEvent*>(event);
    if (!explains(enter->mimeData()))
        return QObject::eventFilter(watched, event);
    // A drag crossing from a list to the header enters twice: say it once
    // while the notice still shows.
    StatusSnackbar* bar = context().status_snackbar;
    if (bar && bar->current_text() != text())
        bar->log_event(text(), SnackbarEventType::INFORMATION);
    enter->ignore();
    // Returning true ends delivery, so the watched widget does not handle this drag-enter itself.
    return true;
}
