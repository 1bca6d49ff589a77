/*
 * Shows one layer as a rail with two toggles beside a clip lane, and turns their events into
 * signals that carry the layer's id. User changes are written to the shared layer first, then the
 * lane is updated, then the signal is emitted; refresh() goes the other way and copies the layer
 * into the controls. The mouse handlers recognise a vertical reorder drag on the row but move
 * nothing themselves: they report screen positions for the owner to interpret.
 */
#include "ui/panels/video_editor/layers/layer_track_row.h"

#include "core/runtime/translation.h"
#include "ui/panels/video_editor/layers/clip_lane.h"
#include "ui/panels/video_editor/layers/layer_rail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>

using namespace qh::video_editor;

namespace {

// A flat square: drawn here rather than by a style sheet, which the
// timeline would otherwise run for two buttons of every row at each repaint.
class FlatToggle : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), isChecked() ? QColor(0x8a, 0xc6, 0xff) : QColor(0x2a, 0x2a, 0x2e));
        p.setPen(QColor(0x66, 0x66, 0x66));
        // A one-pixel outline reaches one pixel past its rectangle's width and height, so a 14 by
        // 14 button needs a 13 by 13 rectangle to keep the right and bottom edges visible.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

QToolButton* toggle(const QString& tip, const QString& name, QWidget* parent)
{
    auto* b = new FlatToggle(parent);
    b->setCheckable(true);
    b->setFixedSize(14, 14);
    b->setToolTip(tip);
    b->setObjectName(name);
    return b;
}

} // namespace

LayerTrackRow::LayerTrackRow(LayerPtr layer, qint64 span_ms, const LaneTimeAxis* viewport, QWidget* parent)
    : QWidget(parent), m_layer(std::move(layer)), m_span_ms(span_ms)
{
    setFixedHeight(ROW_HEIGHT);
    // A QWidget subclass does not paint a style sheet background without this, and set_selected()
    // relies on one.
    setAttribute(Qt::WA_StyledBackground, true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    // The toggles are made before the rail because its constructor takes them.
    m_visible = toggle(qh::tr("Show / hide layer"), QStringLiteral("layer_visible_toggle"), this);
    m_lock = toggle(qh::tr("Lock / unlock layer"), QStringLiteral("layer_lock_toggle"), this);
    const QString icon = m_layer->icon.isEmpty() ? LayerRail::icon_for_kind(m_layer->kind) : m_layer->icon;
    m_rail = new LayerRail(m_layer->kind, icon, m_layer->name, {m_visible, m_lock}, this);
    row->addWidget(m_rail);
    m_lane = new ClipLane(this);
    m_lane->set_viewport(viewport);
    row->addWidget(m_lane, 1);

    // An empty or unchanged name is dropped without a signal. Otherwise the label is fitted again,
    // as the new name may need shortening.
    connect(m_rail, &LayerRail::renamed, this, [this](const QString& name) {
        if (name.isEmpty() || name == m_layer->name)
            return;
        m_layer->name = name;
        fit_name();
        emit renamed(m_layer->id, name);
    });
    // Uses clicked, which setChecked() does not emit, so only a user's press writes to the layer.
    // The clips are handed over again because dimming depends on visibility.
    connect(m_visible, &QToolButton::clicked, this, [this](bool checked) {
        m_layer->visible = checked;
        hand_clips();
        emit visibility_toggled(m_layer->id, checked);
    });
    // Locking changes two things in the lane: the dimming, through hand_clips(), and whether bands
    // can be edited, which needs an unlocked annotation layer. refresh() applies the same rule;
    // keep the two in step.
    connect(m_lock, &QToolButton::clicked, this, [this](bool checked) {
        m_layer->locked = checked;
        hand_clips();
        m_lane->set_editable(m_layer->kind == KIND_ANNOTATION && !m_layer->locked);
        emit lock_toggled(m_layer->id, checked);
    });

    const auto id = [this] { return m_layer->id; };
    connect(m_lane, &ClipLane::clip_clicked, this, [this, id](const QString& c) { emit clip_clicked(id(), c); });
    connect(m_lane, &ClipLane::clip_edited, this,
            [this, id](const QString& c, qint64 in, qint64 out) { emit clip_edited(id(), c, in, out); });
    connect(m_lane, &ClipLane::clip_activated, this,
            [this, id](const QString& c, qint64 ms) { emit clip_activated(id(), c, ms); });
    connect(m_lane, &ClipLane::clip_preview, this,
            [this, id](const QString& c, qint64 in, qint64 out) { emit clip_preview(id(), c, in, out); });
    connect(m_lane, &ClipLane::clip_preview_ended, this, &LayerTrackRow::clip_preview_ended);
    connect(m_lane, &ClipLane::marquee_changed, this, &LayerTrackRow::marquee_changed);
    connect(m_lane, &ClipLane::marquee_committed, this, &LayerTrackRow::marquee_committed);
    connect(m_lane, &ClipLane::marquee_cleared, this, &LayerTrackRow::marquee_cleared);
    connect(m_lane, &ClipLane::blade_cut, this, [this, id](qint64 ms) { emit blade_cut(id(), ms); });
    // A press on the lane's empty background counts as a press on the rail, so it selects the
    // layer with the same modifiers.
    connect(m_lane, &ClipLane::background_pressed, this,
            [this, id](Qt::KeyboardModifiers m) { emit rail_pressed(id(), m); });

    refresh();
}

bool LayerTrackRow::is_dimmed() const { return !m_layer->visible || m_layer->locked; }

// Passes the address of the layer's own clip list, not a copy; m_layer shares ownership of the
// layer that holds it.
void LayerTrackRow::hand_clips() { m_lane->set_clips(&m_layer->clips, m_span_ms, is_dimmed()); }

// Call this after the layer was changed from outside the row; the controls do not watch it.
void LayerTrackRow::refresh()
{
    fit_name();
    {
        // A model-to-view sync never emits a user event.
        const QSignalBlocker a(m_visible);
        const QSignalBlocker b(m_lock);
        m_visible->setChecked(m_layer->visible);
        m_lock->setChecked(m_layer->locked);
    }
    m_lane->set_editable(m_layer->kind == KIND_ANNOTATION && !m_layer->locked);
    hand_clips();
}

// Cuts the name in the middle, keeping its start and end readable, and offers the full name as a
// tooltip only when it was cut. The result depends on the label's current width, so resizeEvent()
// calls this again.
void LayerTrackRow::fit_name()
{
    QLabel* label = m_rail->name_label();
    const QString full = LayerRail::display_layer_name(m_layer->name);
    const int w = std::max(1, label->width());
    const QString shown = label->fontMetrics().elidedText(full, Qt::ElideMiddle, w);
    label->setText(shown);
    label->setToolTip(shown == full ? QString() : full);
}

void LayerTrackRow::set_selected(bool on)
{
    // Skips the style sheet work when nothing changes, as the owner repaints every row on each
    // selection change.
    if (on == m_selected)
        return;
    m_selected = on;
    setStyleSheet(on ? QStringLiteral("background:#3d5a80;") : QString());
}

void LayerTrackRow::begin_rename() { m_rail->begin_rename(); }

// Selection happens on press, before it is known whether a drag follows. The position is kept in
// screen coordinates, the form the reorder signals use.
void LayerTrackRow::mousePressEvent(QMouseEvent* event)
{
    emit rail_pressed(m_layer->id, event->modifiers());
    m_press_y = int(event->globalPosition().y());
    m_reordering = false;
    event->accept();
}

void LayerTrackRow::mouseMoveEvent(QMouseEvent* event)
{
    // No press is remembered, either because none happened or because a locked row gave it up.
    if (!m_press_y)
        return;
    const int y = int(event->globalPosition().y());
    if (!m_reordering) {
        // Small movements within the slop stay a click. Once past it, each move sends a preview,
        // even if the pointer returns to where it started.
        if (std::abs(y - *m_press_y) < REORDER_SLOP_PX)
            return;
        if (m_layer->locked) {
            m_press_y.reset(); // a locked row stays where it is
            return;
        }
        m_reordering = true;
    }
    emit reorder_preview(m_layer->id, y);
}

// The drag state is cleared before the drop is emitted, because the drop can make the owner hide
// and replace this row. A press that never became a drag just ends here.
void LayerTrackRow::mouseReleaseEvent(QMouseEvent* event)
{
    m_press_y.reset();
    if (m_reordering) {
        m_reordering = false;
        emit reorder_dropped(m_layer->id, int(event->globalPosition().y()));
    }
}

void LayerTrackRow::leaveEvent(QEvent* event)
{
    // A drag pulled away is abandoned rather than dropped at an edge.
    if (m_reordering) {
        // Both fields are reset before the signal, so a release that follows finds no reorder and
        // emits no drop.
        m_reordering = false;
        m_press_y.reset();
        emit reorder_cancelled();
    }
    QWidget::leaveEvent(event);
}

void LayerTrackRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fit_name();
}
