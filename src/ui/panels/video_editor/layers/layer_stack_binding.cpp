/*
 * Keeps the layer stack widget in step with the stored layers of one bound video and writes the
 * user's edits back. bind() chooses the video; surface_annotations() loads the stack if there is
 * none, matches it with the video's annotations and hands it to the widget. Edits are made in the
 * stack first, then saved through the service and, if persistable() holds, recorded for undo. The
 * service's change signals lead back to reload(). m_windows keeps the clip times of the last sync,
 * because by the time an edit is stored the stack already holds the new ones.
 */
#include "ui/panels/video_editor/layers/layer_stack_binding.h"

#include "core/diagnostics/logger.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/database_manager.h"
#include "core/undo/undo_manager.h"
#include "core/video/video_editor_commands.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_layer_bridge.h"
#include "core/video/video_service.h"
#include "ui/panels/video_editor/layers/clip_lane.h"
#include "ui/panels/video_editor/layers/layer_stack_widget.h"

#include <QSet>

using namespace qh::video_editor;
using namespace video_editor_commands;

namespace {

Logger& logger = get_logger(QStringLiteral("ui.panels.video_layers.binding"));

// Callers give the command away: it goes to the undo manager, or is deleted when there is none.
void push(QUndoCommand* command)
{
    if (UndoManager* undo = context().undo_manager)
        undo->push(command);
    else
        delete command;
}

} // namespace

LayerStackBinding::LayerStackBinding(LayerStackWidget* widget, QObject* parent) : QObject(parent), m_widget(widget)
{
    if (!widget)
        return;
    connect(widget, &LayerStackWidget::layer_renamed, this, [this] { save_layer_edits(); });
    connect(widget, &LayerStackWidget::layer_visibility, this, [this] { save_layer_edits(); });
    connect(widget, &LayerStackWidget::layer_lock, this, [this] { save_layer_edits(); });
    connect(widget, &LayerStackWidget::layers_reordered, this, [this] { save_layer_edits(); });
    connect(widget, &LayerStackWidget::clip_edited, this, &LayerStackBinding::on_band_edited);
    connect(widget, &LayerStackWidget::blade_cut, this, &LayerStackBinding::on_blade);
    follow_service();
}

void LayerStackBinding::follow_service()
{
    // The service may arrive after the widget: retried at every bind.
    VideoService* service = context().video_service;
    // Connecting once matters: bind() calls this each time, and repeated connections would reload
    // the stack several times for one change.
    if (m_following || !service)
        return;
    m_following = true;
    // Undo and redo write through the service; the screen follows.
    const auto follow = [this](const QString& source_id) {
        // The service reports changes for any source; only those of the bound video matter here.
        if (!m_source.isEmpty() && source_id == m_source)
            reload();
    };
    connect(service, &VideoService::layers_changed, this, follow);
    connect(service, &VideoService::layer_clips_changed, this, follow);
}

bool LayerStackBinding::persistable() const
{
    DatabaseManager* db = context().database_manager;
    return !m_source.isEmpty() && context().video_service && db && db->has_project();
}

// A positive answer from the m_duration callback wins. Otherwise the furthest segment end counts:
// segments of 4000 ms at 0 and 2500 ms at 4000 give 6500. The result is 0 when nothing is known.
qint64 LayerStackBinding::duration_ms() const
{
    if (m_duration)
        if (const qint64 known = m_duration(); known > 0)
            return known;
    VideoService* service = context().video_service;
    if (!service || m_source.isEmpty())
        return 0;
    qint64 total = 0;
    for (const auto& segment : service->segments_of(m_source))
        total = std::max(total, segment.start_ms + segment.duration_ms);
    return total;
}

void LayerStackBinding::bind(VideoControllerItem* item)
{
    follow_service();
    if (!item || item->source_id().isEmpty()) {
        clear();
        return;
    }
    // Binding the same video again keeps the loaded stack and only matches the annotations anew.
    // For another video the stack is dropped below, so that surface_annotations() loads a fresh
    // one.
    if (item == m_item && item->source_id() == m_source) {
        surface_annotations();
        return;
    }
    m_item = item;
    m_source = item->source_id();
    m_stack.reset();
    surface_annotations();
}

void LayerStackBinding::clear()
{
    m_item = nullptr;
    m_source.clear();
    m_stack.reset();
    m_windows.clear();
    if (m_widget)
        m_widget->set_stack(nullptr);
    emit stack_changed();
}

void LayerStackBinding::reload()
{
    VideoService* service = context().video_service;
    if (!service || m_source.isEmpty() || m_reloading)
        return;
    // Stops a second reload from starting inside this one, should loading raise a change signal.
    m_reloading = true;
    // This replaces the whole object: whatever was changed in the old stack and not saved is gone.
    m_stack = std::make_shared<LayerStack>(service->layer_stack(m_source, duration_ms()));
    m_reloading = false;
    surface_annotations();
}

void LayerStackBinding::surface_annotations()
{
    VideoService* service = context().video_service;
    if (!m_item || !service || !m_widget)
        return;
    const qint64 length = duration_ms();
    if (!m_stack)
        m_stack = std::make_shared<LayerStack>(service->layer_stack(m_source, length));
    video_layer_bridge::track_annotation_children(*m_item, length, video_layer_bridge::annotations_over(*m_item));

    // Reconcile: new annotations join at the bottom; layers whose
    // annotation left the video go. Stored names, order and bands stay.
    const QList<LayerPtr> present = video_layer_bridge::annotation_layers_from_controller(*m_item);
    QSet<QString> ids;
    for (const LayerPtr& l : present) {
        ids.insert(l->id);
        // A layer already in the stack keeps its stored state, so the freshly built copy is
        // ignored.
        if (m_stack->index_of(l->id) >= 0)
            continue;
        // Bands are addressed by id from the first gesture on; the row is
        // written with these ids at the first save.
        for (Clip& c : l->clips)
            if (!c.clip_id)
                c.clip_id = new_clip_id();
        m_stack->add(l);
    }
    // Only annotation layers are removed; layers of other kinds stay whether or not their id is in
    // the set.
    for (const LayerPtr& l : m_stack->layers())
        if (l->kind == KIND_ANNOTATION && !ids.contains(l->id))
            m_stack->remove(l->id);
    m_widget->set_stack(m_stack, length);
    // The stack's times go to the video item, then become the baseline that the next edit is
    // compared with.
    apply_windows();
    remember_windows();
    emit stack_changed();
}

// Rebuilt from nothing, so clips that have left the stack do not linger. Clips without an id
// cannot be looked up later and are left out.
void LayerStackBinding::remember_windows()
{
    m_windows.clear();
    if (!m_stack)
        return;
    for (const LayerPtr& layer : *m_stack)
        if (layer->kind == KIND_ANNOTATION)
            for (const Clip& c : layer->clips)
                if (c.clip_id)
                    m_windows.insert(*c.clip_id, {c.in_ms, c.out_ms});
}

void LayerStackBinding::apply_windows()
{
    if (m_item && m_stack)
        video_layer_bridge::apply_annotation_windows(*m_item, m_stack->layers());
}

void LayerStackBinding::refuse(const QString& text) const
{
    if (StatusSnackbar* snackbar = context().status_snackbar)
        snackbar->log_event(text, SnackbarEventType::INFORMATION);
}

// The detailed reason goes to the log and to write_failed, while the user gets a general message.
// The reload may put a new object in m_stack, so callers return right after this.
void LayerStackBinding::failed(const QString& reason)
{
    logger.warning(QStringLiteral("layer edit not stored: %1").arg(reason));
    if (StatusSnackbar* snackbar = context().status_snackbar)
        snackbar->log_event(qh::tr("The layer change could not be saved"), SnackbarEventType::FAILURE);
    emit write_failed(reason);
    reload(); // the screen shows what the case file holds
}

void LayerStackBinding::save_layer_edits()
{
    VideoService* service = context().video_service;
    if (!service || !m_stack || m_source.isEmpty())
        return;
    const bool record = persistable();
    // Has to be read before the save, which overwrites the stored state the undo commands need.
    const LayerStack before = record ? service->layer_stack(m_source) : LayerStack();
    QString reason;
    if (!service->save_layer_edits(*m_stack, m_source, &reason)) {
        failed(reason);
        return;
    }
    if (!record)
        return;
    // Compare whole states: a gesture that changed nothing records nothing,
    // and a lock change is stored but never recorded.
    const QStringList old_order = before.ids();
    const QStringList new_order = m_stack->ids();
    // Sorted copies tell a reorder from a change of members: a,b,c turned into c,a,b sorts the
    // same and is recorded, a,b turned into a,b,c does not and is skipped.
    QStringList a = old_order, b = new_order;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (old_order != new_order && a == b)
        push(new ReorderLayersCommand(m_source, old_order, new_order, true));
    for (const LayerPtr& layer : *m_stack) {
        const LayerPtr old = before.get(layer->id);
        // A layer that was not stored before has no old state to return to.
        if (!old)
            continue;
        if (old->visible != layer->visible)
            push(new LayerVisibilityCommand(m_source, layer->id, old->visible, layer->visible, true));
        if (old->name != layer->name)
            push(new RenameLayerCommand(m_source, layer->id, old->name, layer->name, true));
    }
}

bool LayerStackBinding::on_band_edited(const QString& layer_id, const QString& clip_id, qint64 in_ms, qint64 out_ms)
{
    return store_band(layer_id, clip_id, in_ms, out_ms, {});
}

bool LayerStackBinding::store_band(const QString& layer_id, const QString& clip_id, qint64 in_ms, qint64 out_ms,
                                   const QString& label)
{
    VideoService* service = context().video_service;
    if (!service || !m_stack || m_source.isEmpty())
        return false;
    // Read from m_windows, since the clip in the stack already has its new times, and read before
    // remember_windows() below overwrites the entry.
    std::optional<Window> before;
    if (m_windows.contains(clip_id))
        before = m_windows.value(clip_id);
    const bool record = persistable();
    QString reason;
    if (!service->save_layer_edits(*m_stack, m_source, &reason)) {
        failed(reason);
        return false;
    }
    apply_windows();
    remember_windows();
    // Recorded only when the old times are known and differ: remembered 2000 to 5000 and edited to
    // 2000 to 4000 gives one command holding both pairs.
    if (record && before && *before != Window{in_ms, out_ms})
        push(new TrimClipCommand(m_source, layer_id, clip_id, *before, {in_ms, out_ms},
                                 label.isEmpty() ? qh::tr("Trim clip") : label, true));
    return true;
}

void LayerStackBinding::on_blade(const QString& layer_id, qint64 ms)
{
    const LayerPtr layer = m_stack ? m_stack->get(layer_id) : nullptr;
    // Hosted where another part owns the blade (the video timeline: it cuts
    // the layers chosen on their rails and refuses the rest), the blade is
    // handed on and splits nothing here.
    if (m_other_blade) {
        if (!m_widget || m_widget->selected_layers().isEmpty())
            m_other_blade(layer_id, ms);
        return;
    }
    // A layer that is not found is passed over silently; one of another kind earns the user a
    // message.
    if (!layer || layer->kind != KIND_ANNOTATION) {
        if (layer)
            refuse(qh::tr("Only annotation layers can be cut here"));
        return;
    }
    if (!context().video_service)
        return;
    if (layer->locked) {
        refuse(qh::tr("The layer is locked"));
        return;
    }
    BandCut done = split_band(layer_id, ms);
    if (!done.cut) {
        refuse(qh::tr("Nothing to cut there"));
        return;
    }
    // split_band() returns its command without pushing it, so the caller decides when it is
    // recorded. The release matches push(), which takes over a raw pointer.
    if (done.command)
        push(done.command.release());
}

// Falls back on the widget's stack while nothing is loaded here, so bands can be split and trimmed
// with no video bound.
std::shared_ptr<LayerStack> LayerStackBinding::shown_stack() const
{
    if (m_stack)
        return m_stack;
    return m_widget ? m_widget->stack() : nullptr;
}

LayerStackBinding::BandCut LayerStackBinding::split_band(const QString& layer_id, qint64 ms)
{
    BandCut done;
    const std::shared_ptr<LayerStack> stack = shown_stack();
    const LayerPtr layer = stack ? stack->get(layer_id) : nullptr;
    if (!layer || layer->kind != KIND_ANNOTATION || layer->locked)
        return done;
    // The clip's full times are noted before split_clip() cuts it, because undo needs them. The
    // cut must lie strictly inside: a clip from 2000 to 5000 qualifies at 3000 but not at 2000.
    std::optional<Window> window;
    for (const Clip& c : layer->clips)
        if (c.in_ms < ms && ms < c.out_ms)
            window = Window{c.in_ms, c.out_ms};
    const auto pieces = split_clip(layer->clips, ms, ClipLane::MIN_DURATION_MS);
    if (!pieces || !window || !pieces->second.clip_id)
        return done;
    VideoService* service = context().video_service;
    const bool record = persistable();
    // With no service or no bound source the split stays in memory and still counts as done.
    if (service && !m_source.isEmpty()) {
        QString reason;
        if (!service->save_layer_edits(*stack, m_source, &reason)) {
            failed(reason);
            return done;
        }
    }
    QString head_id;
    // The first piece keeps the original start, so it is found by that time and its id names the
    // clip that was split.
    for (const Clip& c : layer->clips)
        if (c.in_ms == window->first && c.clip_id)
            head_id = *c.clip_id;
    if (m_widget)
        m_widget->set_stack(stack); // the same object: the selections stay
    apply_windows();
    // Both pieces become the baseline, so a trim that follows is recorded against the times after
    // the cut.
    remember_windows();
    done.cut = true;
    // The cut can succeed without a command, so callers must test the two separately.
    if (record && !head_id.isEmpty())
        done.command = std::make_unique<SplitClipCommand>(m_source, layer_id, head_id, *pieces->second.clip_id, *window,
                                                          ms);
    return done;
}

// Writes the times into the stack as given, so the caller must have limited them already.
// m_windows still holds the old pair at that point, which lets store_band() record the change.
bool LayerStackBinding::trim_band(const QString& layer_id, const QString& clip_id, qint64 in_ms, qint64 out_ms,
                                  const QString& label)
{
    const std::shared_ptr<LayerStack> stack = shown_stack();
    const LayerPtr layer = stack ? stack->get(layer_id) : nullptr;
    if (!layer || layer->kind != KIND_ANNOTATION)
        return false;
    for (Clip& c : layer->clips) {
        // A clip without an id never equals the one asked for and is skipped.
        if (c.clip_id != clip_id)
            continue;
        c.in_ms = in_ms;
        c.out_ms = out_ms;
        if (m_widget)
            m_widget->set_stack(stack);
        // With no source bound there is nowhere to store, and the change in the shown stack alone
        // counts as success.
        return m_source.isEmpty() || store_band(layer_id, clip_id, in_ms, out_ms, label);
    }
    return false;
}
