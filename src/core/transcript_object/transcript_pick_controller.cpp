/*
 * Holds one callback between the moment a pick is armed and the click that ends it, and works out
 * which transcript file a clicked item stands for. Resolving and cancelling both clear the state
 * before they announce it.
 */
#include "core/transcript_object/transcript_pick_controller.h"

#include "core/transcript_object/transcript_controller_item.h"

#include <QGraphicsItem>

void TranscriptPickController::begin(Callback callback)
{
    // Beginning again while armed replaces the waiting callback without calling it.
    pending = std::move(callback);
    active = true;
    emit active_changed(true);
}

bool TranscriptPickController::resolve(const QString& path)
{
    if (!active)
        return false;
    // The callback is moved out and the state cleared before anything outside runs, so a callback
    // that begins a new pick does not have it wiped on return.
    Callback callback = std::move(pending);
    pending = {};
    active = false;
    // The pointer is restored before the link starts.
    emit active_changed(false);
    if (path.isEmpty() || !callback)
        return false;
    callback(path);
    return true;
}

void TranscriptPickController::cancel()
{
    if (!active)
        return;
    active = false;
    pending = {};
    emit active_changed(false);
}

QString transcript_path_of(QGraphicsItem* item, const std::function<QString(const QString&)>& transcript_for_source)
{
    for (QGraphicsItem* at = item; at; at = at->parentItem()) {
        auto* object = dynamic_cast<CanvasObjectItem*>(at);
        if (!object)
            continue;
        if (auto* t = qobject_cast<TranscriptControllerItem*>(object)) {
            if (t->reader_model() && !t->reader_model()->path().isEmpty())
                return t->reader_model()->path();
        }
        // At each level a direct path wins over a source id, and a level that yields nothing
        // passes the search to its parent.
        if (CanvasObjectContainer* c = object->container()) {
            const QString direct = c->properties.value(QStringLiteral("transcript_path")).toString();
            if (!direct.isEmpty())
                return direct;
            const QString source = c->properties.value(QStringLiteral("source_id")).toString();
            if (!source.isEmpty() && transcript_for_source) {
                const QString linked = transcript_for_source(source);
                if (!linked.isEmpty())
                    return linked;
            }
        }
    }
    return {};
}
