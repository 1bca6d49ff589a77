/*
 * Keeps one LayerTrackRow for each layer whose kind has no registered lane, and treats those rows'
 * lanes and the registered ones as one surface through lanes(). Gestures from either side end in
 * the same handlers: marquees in on_marquee_changed(), commit_span() and on_marquee_cleared(),
 * presses in on_layer_pressed(). rebuild() is the one place rows are made; it runs after a new
 * stack, a registration or a move, then repaints the surviving selections and prunes ids that are
 * gone. The layers are shared with the stack's other holders, so changes happen in place and
 * signals report them afterwards.
 */
#include "ui/panels/video_editor/layers/layer_stack_widget.h"

#include "ui/panels/video_editor/layers/clip_lane.h"
#include "ui/panels/video_editor/layers/lane_contract.h"
#include "ui/panels/video_editor/layers/lane_relay.h"
#include "ui/panels/video_editor/layers/layer_rail.h"
#include "ui/panels/video_editor/layers/layer_track_row.h"

#include <QFrame>
#include <QVBoxLayout>

#include <algorithm>

using namespace qh::video_editor;

LayerStackWidget::LayerStackWidget(StackPtr stack, qint64 span_ms, QWidget* parent, const LaneTimeAxis* viewport)
    : QWidget(parent), m_stack(std::move(stack)), m_span_ms(span_ms), m_viewport(viewport)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(LAYER_ROW_SPACING);
    m_layout->addStretch(1); // rows stay packed at the top
    // A child line: the rows are children too and would cover a paint here.
    m_indicator = new QFrame(this);
    m_indicator->setObjectName(QStringLiteral("layer_drop_indicator"));
    m_indicator->setFixedHeight(2);
    m_indicator->setStyleSheet(QStringLiteral("background:#8ac6ff; border:none;"));
    m_indicator->hide();
    // Has to come last: rebuild() inserts into m_layout and connects rows to m_indicator.
    rebuild();
}

// Compares stack pointers, not contents. The same object keeps both selections and leaves it to
// prune() in rebuild() to drop what vanished; a different one, or null, clears them first. Each
// cleared signal goes out only if there was something to clear. Without span_ms the earlier length
// stays in use for the new rows.
void LayerStackWidget::set_stack(StackPtr stack, std::optional<qint64> span_ms)
{
    if (stack != m_stack) {
        const bool had_span = m_span.has_value();
        m_span.reset();
        m_span_ids.clear();
        for (AdoptableLane* lane : lanes())
            lane->set_selection(std::nullopt);
        if (had_span)
            emit selection_cleared();
        if (!m_selected_layers.isEmpty()) {
            m_selected_layers.clear();
            m_anchor.clear();
            emit layer_selection_changed({});
        }
    }
    m_stack = std::move(stack);
    if (span_ms)
        m_span_ms = *span_ms;
    rebuild();
}

// Answers null for an unknown id and also for a layer drawn by a registered lane, since such a
// layer has no row.
LayerTrackRow* LayerStackWidget::row_for(const QString& layer_id) const
{
    for (LayerTrackRow* row : m_rows)
        if (row->layer()->id == layer_id)
            return row;
    return nullptr;
}

// Row lanes come first, then registered ones. An adopted lane is held by a raw pointer, so the
// QPointer to its widget at the same index tells whether it still exists; the two lists must
// therefore grow together.
QList<AdoptableLane*> LayerStackWidget::lanes() const
{
    QList<AdoptableLane*> out;
    for (LayerTrackRow* row : m_rows)
        out.append(row->clip_lane());
    for (int i = 0; i < m_adopted.size(); ++i)
        if (m_adopted_widgets.at(i))
            out.append(m_adopted.at(i));
    return out;
}

void LayerStackWidget::rebuild()
{
    // A drop reaches here from inside the row's own mouse handler, so rows are deleted later, not
    // at once. Until then they are silenced, hidden and detached, and can neither emit nor show up
    // beside their replacements.
    for (LayerTrackRow* row : m_rows) {
        row->blockSignals(true);
        m_layout->removeWidget(row);
        row->hide();
        row->setParent(nullptr);
        row->deleteLater();
    }
    m_rows.clear();
    if (!m_stack)
        return;
    for (const LayerPtr& layer : *m_stack) {
        // The check is on the kind, so a second layer of a registered kind gets no row either.
        if (m_rich_kinds.contains(layer->kind))
            continue;
        auto* row = new LayerTrackRow(layer, m_span_ms, m_viewport, this);
        connect(row, &LayerTrackRow::renamed, this, &LayerStackWidget::layer_renamed);
        connect(row, &LayerTrackRow::visibility_toggled, this, &LayerStackWidget::layer_visibility);
        connect(row, &LayerTrackRow::lock_toggled, this, &LayerStackWidget::layer_lock);
        // clip_selected goes out first, then the band's own window becomes the committed span.
        // Clicking a band from 1000 to 2000 ms thus selects what every lane reports within 1000 to
        // 2000, not just that band.
        connect(row, &LayerTrackRow::clip_clicked, this, [this, row](const QString& layer_id, const QString& clip) {
            emit clip_selected(layer_id, clip);
            if (const auto span = row->clip_lane()->clip_span(clip))
                commit_span(span->first, span->second);
        });
        connect(row, &LayerTrackRow::clip_edited, this, &LayerStackWidget::clip_edited);
        connect(row, &LayerTrackRow::clip_activated, this, &LayerStackWidget::clip_activated);
        connect(row, &LayerTrackRow::clip_preview, this, &LayerStackWidget::clip_preview);
        connect(row, &LayerTrackRow::clip_preview_ended, this, &LayerStackWidget::clip_preview_ended);
        connect(row, &LayerTrackRow::blade_cut, this, &LayerStackWidget::blade_cut);
        connect(row, &LayerTrackRow::marquee_changed, this,
                [this, row](qint64 lo, qint64 hi) { on_marquee_changed(row->clip_lane(), lo, hi); });
        connect(row, &LayerTrackRow::marquee_committed, this,
                [this](qint64 lo, qint64 hi, const QStringList&) { commit_span(lo, hi); });
        connect(row, &LayerTrackRow::marquee_cleared, this, &LayerStackWidget::on_marquee_cleared);
        connect(row, &LayerTrackRow::rail_pressed, this, &LayerStackWidget::on_layer_pressed);
        connect(row, &LayerTrackRow::reorder_preview, this,
                [this](const QString&, int screen_y) { show_indicator(screen_y); });
        // Hides the line first, because move_row() may rebuild and replace the row that is
        // emitting.
        connect(row, &LayerTrackRow::reorder_dropped, this, [this](const QString& layer_id, int screen_y) {
            m_indicator->hide();
            move_row(layer_id, gap_at(screen_y));
        });
        connect(row, &LayerTrackRow::reorder_cancelled, m_indicator, &QWidget::hide);
        if (m_blade)
            row->clip_lane()->set_blade(true);
        // Rows fill indexes 0 upwards, which keeps the stretch added in the constructor behind the
        // last one.
        m_layout->insertWidget(int(m_rows.size()), row);
        m_rows.append(row);
    }
    for (auto it = m_rails.cbegin(); it != m_rails.cend(); ++it)
        if (const LayerPtr layer = first_of_kind(it.key()))
            it.value()->set_name(LayerRail::display_layer_name(layer->name));
    // Fresh lanes know nothing of the committed span, so it is painted again.
    if (m_span)
        paint_span(); // a reorder is no deselection
    // Pruning precedes the painting so that rows and rails show the reduced set.
    prune();
    paint_layer_selection();
}

LayerPtr LayerStackWidget::first_of_kind(const QString& kind) const
{
    if (!m_stack)
        return nullptr;
    for (const LayerPtr& l : *m_stack)
        if (l->kind == kind)
            return l;
    return nullptr;
}

// Takes over a lane made elsewhere. A non-empty kind loses its rows in the closing rebuild(), so a
// lane may be registered before or after the stack is set. A lane without a widget is ignored.
// With marquee false the lane gets no marquee callbacks, yet lanes() still includes it, so it is
// painted and asked for clip ids.
void LayerStackWidget::register_lane(AdoptableLane* lane, const QString& kind, AdoptableRail* rail, bool marquee)
{
    if (!lane || !lane->lane_widget())
        return;
    QWidget* w = lane->lane_widget();
    m_adopted.append(lane);
    m_adopted_widgets.append(w);
    if (!kind.isEmpty())
        m_rich_kinds.insert(kind);

    // Adopted tracks are resolved by kind when used: layer ids are per source.
    auto* relay = new LaneRelay(w);
    if (rail && rail->rail_widget()) {
        m_rails.insert(kind, rail);
        relay->rail_pressed = [this, kind](Qt::KeyboardModifiers m) {
            if (const LayerPtr layer = first_of_kind(kind))
                on_layer_pressed(layer->id, m);
        };
        // Renames the first layer of the kind in place; an empty or unchanged name, or a stack
        // without that kind, emits nothing.
        relay->rail_renamed = [this, kind](const QString& name) {
            const LayerPtr layer = first_of_kind(kind);
            if (!layer || name.isEmpty() || name == layer->name)
                return;
            layer->name = name;
            emit layer_renamed(layer->id, name);
        };
        rail->connect_relay(*relay);
    }
    if (marquee) {
        relay->marquee_changed = [this, w](qint64 lo, qint64 hi) { on_marquee_changed(w, lo, hi); };
        relay->marquee_committed = [this](qint64 lo, qint64 hi) { commit_span(lo, hi); };
        relay->marquee_cleared = [this] { on_marquee_cleared(); };
    }
    // The cut is emitted even when no layer matches; the layer id is then empty, and receivers
    // must expect that.
    relay->blade_cut = [this, kind](qint64 ms) {
        const LayerPtr layer = kind.isEmpty() ? nullptr : first_of_kind(kind);
        emit blade_cut(layer ? layer->id : QString(), ms);
    };
    lane->connect_relay(*relay, marquee);
    lane->set_blade(m_blade);
    rebuild();
}

// The state is stored as well as passed on, since rows made by a later rebuild() and lanes
// registered later take it from m_blade.
void LayerStackWidget::set_blade(bool armed)
{
    m_blade = armed;
    for (AdoptableLane* lane : lanes())
        lane->set_blade(armed);
}

// Walks the stack's ids rather than the argument, which drops unknown ids and duplicates and gives
// stack order. With a stack of a, b, c, asking for c, x, a selects a, c and makes c the anchor.
// The signal goes out even if the set is unchanged.
void LayerStackWidget::select_layers(const QStringList& layer_ids)
{
    QStringList kept;
    if (m_stack)
        for (const QString& id : m_stack->ids())
            if (layer_ids.contains(id))
                kept.append(id);
    m_selected_layers = kept;
    m_anchor = kept.isEmpty() ? QString() : kept.last();
    paint_layer_selection();
    emit layer_selection_changed(m_selected_layers);
}

void LayerStackWidget::clear_selection() { on_marquee_cleared(); }

// Mirrors a drag in progress onto the other lanes. The source lane and any lane with a marquee of
// its own under way are left alone. m_span is not touched, so nothing is selected until
// commit_span().
void LayerStackWidget::on_marquee_changed(QObject* from, qint64 lo, qint64 hi)
{
    for (AdoptableLane* lane : lanes()) {
        QWidget* w = lane->lane_widget();
        if (w != from && !lane->is_marqueeing())
            lane->set_selection(std::make_pair(lo, hi));
    }
    emit selection_previewed(lo, hi);
}

void LayerStackWidget::commit_span(qint64 lo, qint64 hi)
{
    // A marquee is a rectangle over the whole stack: every lane's bands.
    QStringList ids;
    for (AdoptableLane* lane : lanes())
        ids.append(lane->clip_ids_within(lo, hi));
    m_span = std::make_pair(lo, hi);
    m_span_ids = ids;
    paint_span();
    emit selection_changed(lo, hi, ids);
}

// Lanes are cleared even when no span was committed, because a preview may have painted them.
// selection_cleared is reserved for a committed span, so clearing twice emits it once. The layer
// selection is not affected.
void LayerStackWidget::on_marquee_cleared()
{
    const bool had = m_span.has_value();
    m_span.reset();
    m_span_ids.clear();
    for (AdoptableLane* lane : lanes())
        lane->set_selection(std::nullopt);
    if (had)
        emit selection_cleared();
}

void LayerStackWidget::paint_span()
{
    for (AdoptableLane* lane : lanes())
        lane->set_selection(m_span);
}

void LayerStackWidget::on_layer_pressed(const QString& layer_id, Qt::KeyboardModifiers modifiers)
{
    if (!m_stack || m_stack->index_of(layer_id) < 0)
        return;
    const QStringList order = m_stack->ids();
    // The anchor stays put, so successive Shift presses pivot around it. With layers A, B, C, D
    // and anchor B, pressing D gives mid(1, 3), B to D; pressing A next gives mid(0, 2), A and B.
    // If the anchor is not in the stack, the press is handled as if Shift were not held.
    if ((modifiers & Qt::ShiftModifier) && order.contains(m_anchor)) {
        const int a = int(order.indexOf(m_anchor));
        const int b = int(order.indexOf(layer_id));
        m_selected_layers = order.mid(std::min(a, b), std::abs(a - b) + 1);
    } else if (modifiers & Qt::ControlModifier) {
        // Toggles one layer by rebuilding the list in stack order instead of appending to it.
        QStringList next;
        const bool on = !m_selected_layers.contains(layer_id);
        for (const QString& id : order)
            if ((id == layer_id && on) || (id != layer_id && m_selected_layers.contains(id)))
                next.append(id);
        m_selected_layers = next;
        m_anchor = layer_id;
    } else {
        m_selected_layers = {layer_id};
        m_anchor = layer_id;
    }
    paint_layer_selection();
    emit layer_selection_changed(m_selected_layers);
}

void LayerStackWidget::paint_layer_selection()
{
    for (LayerTrackRow* row : m_rows)
        row->set_selected(m_selected_layers.contains(row->layer()->id));
    for (auto it = m_rails.cbegin(); it != m_rails.cend(); ++it) {
        const LayerPtr layer = first_of_kind(it.key());
        it.value()->set_selected(layer && m_selected_layers.contains(layer->id));
    }
}

// Drops selected layers and band ids that the stack no longer holds, with a signal for each list
// that changed. The span itself stays, and bands that newly fall under it are not added.
void LayerStackWidget::prune()
{
    if (!m_stack)
        return;
    const QStringList ids = m_stack->ids();
    QStringList kept;
    for (const QString& id : m_selected_layers)
        if (ids.contains(id))
            kept.append(id);
    if (kept != m_selected_layers) {
        m_selected_layers = kept;
        if (!ids.contains(m_anchor))
            m_anchor = kept.isEmpty() ? QString() : kept.last();
        emit layer_selection_changed(kept);
    }
    QSet<QString> band_ids;
    for (const LayerPtr& l : *m_stack)
        for (const Clip& c : l->clips)
            if (c.clip_id)
                band_ids.insert(*c.clip_id);
    QStringList kept_ids;
    for (const QString& id : m_span_ids)
        if (band_ids.contains(id))
            kept_ids.append(id);
    if (kept_ids != m_span_ids) {
        m_span_ids = kept_ids;
        if (m_span)
            emit selection_changed(m_span->first, m_span->second, kept_ids);
    }
}

// The first row whose middle lies below the point gives the gap. For rows 30 high with tops at 0
// and 32, the middles are 15 and 47: y 20 gives gap 1, y 50 gives gap 2, the end.
int LayerStackWidget::gap_at(int screen_y) const
{
    const int y = mapFromGlobal(QPoint(0, screen_y)).y();
    for (int i = 0; i < m_rows.size(); ++i) {
        const QRect g = m_rows.at(i)->geometry();
        if (g.top() + g.height() / 2 > y)
            return i;
    }
    return int(m_rows.size());
}

void LayerStackWidget::show_indicator(int screen_y)
{
    const int gap = gap_at(screen_y);
    int y = 0;
    if (!m_rows.isEmpty()) {
        // Two pixels above a row is the layout spacing; above the first row that would be -2,
        // which the clamp below turns into 0.
        if (gap < m_rows.size())
            y = m_rows.at(gap)->geometry().top() - 2;
        else
            y = m_rows.last()->geometry().bottom() + 1;
    }
    m_indicator->setGeometry(0, std::max(0, y), width(), 2);
    m_indicator->raise();
    m_indicator->show();
}

// Translates a gap between visible rows into a stack index. The two differ because the stack also
// holds layers without a row, so the neighbouring row's layer is looked up by id. Take a stack a,
// v, b, c where v has no row: dropping c at gap 1 leaves rows a, b, picks b, finds it at 2 in a,
// v, b, and yields a, v, c, b.
bool LayerStackWidget::move_row(const QString& layer_id, int gap)
{
    LayerTrackRow* row = row_for(layer_id);
    if (!m_stack || !row)
        return false;
    const int own = int(m_rows.indexOf(row));
    gap = std::clamp(gap, 0, int(m_rows.size()));
    // The gap was counted with the dragged row still in place; removing it shifts later gaps up by
    // one.
    if (gap > own)
        --gap;
    QList<LayerTrackRow*> others = m_rows;
    others.removeAt(own);
    QStringList remaining = m_stack->ids();
    remaining.removeAll(layer_id);
    int target;
    if (gap < others.size())
        target = int(remaining.indexOf(others.at(gap)->layer()->id));
    else if (!others.isEmpty())
        target = int(remaining.indexOf(others.last()->layer()->id)) + 1;
    else
        target = int(remaining.size());
    // Reinserting at the index it already has would change nothing, so there is no rebuild and no
    // signal.
    if (target == m_stack->index_of(layer_id))
        return false;
    return move_layer(layer_id, target);
}

// Rebuilds before emitting, so receivers of layers_reordered find rows that match the new order. A
// refused move does neither.
bool LayerStackWidget::move_layer(const QString& layer_id, int index)
{
    if (!m_stack || !m_stack->move(layer_id, index))
        return false;
    rebuild();
    emit layers_reordered(m_stack->ids());
    return true;
}
