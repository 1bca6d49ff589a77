/*
 * Builds the editor's lanes, buttons and transport, and turns what the user does on them into
 * seeks, cuts, trims, selections and request signals. load_source fills the lanes from the video
 * service, after set_duration has wiped what was measured against the former runtime. Playback
 * comes back through on_position, which moves the playheads, follows the transcript and may stop
 * playback or jump over a cut. The lanes share one viewport, so a zoom or a pan changes that and
 * then repaints them. An edit is applied first and then recorded for undo, provided that a project
 * is open.
 */
#include "ui/panels/video_editor/video_timeline_widget.h"
#include "ui/widgets/buttons/unavailable_control.h"

#include "core/diagnostics/logger.h"
#include "core/input/keybinding_registry.h"
#include "core/engines/designation/designation_keys.h"
#include "core/engines/designation/seam.h"
#include "core/engines/video_editor/gestures.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/services/designation/designation_manager.h"
#include "core/services/designation/designation_service.h"
#include "core/storage/database_manager.h"
#include "core/undo/undo_manager.h"
#include "core/video/video_editor_commands.h"
#include "core/video/video_manager.h"
#include "core/video/video_service.h"
#include "ui/panels/video_editor/audio_wave_view.h"
#include "ui/panels/video_editor/filmstrip_view.h"
#include "ui/panels/video_editor/layers/clip_lane.h"
#include "ui/panels/video_editor/layers/lane_contract.h"
#include "ui/panels/video_editor/layers/lane_relay.h"
#include "ui/panels/video_editor/layers/layer_stack_binding.h"
#include "ui/panels/video_editor/layers/layer_stack_widget.h"
#include "ui/panels/video_editor/layers/layer_track_row.h"
#include "ui/panels/video_editor/line_cue_panel.h"
#include "ui/panels/video_editor/media_bar_view.h"
#include "ui/panels/video_editor/panner_strip.h"
#include "ui/panels/video_editor/ruler_scrubber.h"
#include "ui/panels/video_editor/sync_bands_widget.h"
#include "ui/panels/video_editor/track_rail.h"
#include "ui/panels/video_editor/transport_glyph.h"
#include "ui/panels/video_editor/transcript_link_panel.h"
#include "ui/panels/video_editor/work_area_bar.h"
#include "ui/widgets/icons/dynamic_icon_generator.h"
#include "ui/widgets/layouts/flow_bar.h"
#include "ui/widgets/layouts/flow_layout.h"

#include <QDragEnterEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <type_traits>

namespace video_editor {

namespace {

Logger& logger = get_logger(QStringLiteral("ui.panels.video_editor.timeline"));

// A missing value reads as 0. That suits the trims, where absence means nothing is taken off. The
// start and end of a row are tested for presence before they are read, because 0 there would be a
// real position.
qint64 number(const QVariantMap& row, const char* key)
{
    const auto v = field(row, QString::fromLatin1(key));
    return v ? v->toLongLong() : 0;
}

// Extensions a transcript drop may carry; the preferred format first.
bool is_transcript_name(const QString& path)
{
    // Lower-casing lets DEPO.PTF pass as well as depo.ptf. The text after the last dot is what
    // counts, so depo.ptf.zip is refused.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("ptf") || suffix == QLatin1String("txt") || suffix == QLatin1String("ptx") ||
        suffix == QLatin1String("csv");
}

// The transcript row's looks: idle, under an acceptable drag, linked
// without timecodes.
constexpr const char* ROW_NORMAL = "color:#888; background:#242424; padding-left:6px;";
constexpr const char* ROW_DROP = "color:#dfe; background:#2c3a2c; padding-left:6px; border:1px solid #6a9a6a;";
constexpr const char* ROW_UNSYNCED = "color:#e8c98a; background:#2e2820; padding-left:6px; border:1px solid #6a5a34;";

// What a drag may carry to be linked: a case transcript, or a transcript file.
bool is_transcript_drag(const QMimeData* data)
{
    // A drag from inside the application is accepted on its format alone. The id it carries is
    // turned into a file in dropEvent, which can still refuse it.
    if (data->hasFormat(QLatin1String(TranscriptLinkPanel::SOURCE_MIME)))
        return true;
    const QList<QUrl> urls = data->urls();
    // One fitting file among several is enough to accept the drag. Only the name is tested here,
    // since this runs again on each drag move; dropEvent checks that the file exists.
    return std::any_of(urls.cbegin(), urls.cend(),
                       [](const QUrl& url) { return url.isLocalFile() && is_transcript_name(url.toLocalFile()); });
}

// The layer rows read the timeline's viewport through the lane contract.
class ViewportAxis : public LaneTimeAxis
{
public:
    // The viewport is borrowed, not copied, so the layer rows see a zoom or pan as soon as it is
    // made. It must outlive the axis. The constructor only stores the address and reads nothing
    // through it.
    explicit ViewportAxis(const qh::video_editor::TimelineViewport* viewport) : m_viewport(viewport) {}
    qint64 total_ms() const override { return m_viewport->total_ms; }
    double ms_to_x(qint64 ms, int width) const override { return m_viewport->ms_to_x(static_cast<double>(ms), width); }
    qint64 x_to_ms(double x, int width) const override { return m_viewport->x_to_ms(x, width); }

private:
    const qh::video_editor::TimelineViewport* m_viewport;
};

// A fixed lane as the layer stack sees it (the ruler and the rich lanes
// share the operations, not a base).
template <class W>
class AdoptedLane : public AdoptableLane
{
public:
    // The lane is borrowed and belongs to its Qt parent. The wrapper itself has no owner in Qt, so
    // adopt_lanes keeps it in m_adopted.
    explicit AdoptedLane(W* lane) : m_lane(lane) {}
    QWidget* lane_widget() override { return m_lane; }
    void set_blade(bool armed) override { m_lane->set_blade(armed); }
    void set_selection(std::optional<std::pair<qint64, qint64>> span) override
    {
        // The stack holds a span as a whole or not at all, while the lanes take two separate
        // optionals. No span therefore becomes two empty ends, which clears the lane.
        if (span)
            m_lane->set_selection(span->first, span->second);
        else
            m_lane->set_selection(std::nullopt, std::nullopt);
    }
    bool is_marqueeing() const override { return m_lane->is_marqueeing(); }
    QStringList clip_ids_within(qint64 in_ms, qint64 out_ms) const override
    {
        return m_lane->clip_ids_within(in_ms, out_ms);
    }
    void connect_relay(LaneRelay& relay, bool marquee) override
    {
        // The ruler cuts but draws no marquee: it declares only the blade.
        if constexpr (requires { &W::marquee_changed; }) {
            // Having the signals and being allowed to use them are separate questions: the test
            // above is settled at compile time for the type, this flag at run time for the
            // registration.
            if (marquee) {
                QObject::connect(m_lane, &W::marquee_changed, &relay, &LaneRelay::on_marquee_changed);
                QObject::connect(m_lane, &W::marquee_committed, &relay, &LaneRelay::on_marquee_committed);
                QObject::connect(m_lane, &W::marquee_cleared, &relay, &LaneRelay::on_marquee_cleared);
            }
        }
        // The blade is connected whatever the marquee flag says, so a lane registered without a
        // marquee can still be cut.
        QObject::connect(m_lane, &W::blade_cut, &relay, &LaneRelay::on_blade_cut);
    }

private:
    W* m_lane;
};

} // namespace

// Source and time change under one lock, so a reader on another thread cannot pair the new source
// with the position of the old one. Two separate setters would lose that.
void PlayheadCell::set(const std::optional<QString>& source, qint64 ms)
{
    QMutexLocker hold(&m_lock);
    m_source = source;
    m_ms = ms;
}

// Both values are copied out while the lock is held. What the caller gets is a snapshot and may be
// behind the playhead by the time it is used.
std::pair<std::optional<QString>, qint64> PlayheadCell::get() const
{
    QMutexLocker hold(&m_lock);
    return {m_source, m_ms};
}

// The children are built first and wired afterwards, since the connections need both ends to
// exist. Without a manager argument the shared one from the context is used, and that may be null
// too. Play, pause and seek then stay unconnected, which is why the playback methods below test
// m_manager before they use it.
VideoTimelineWidget::VideoTimelineWidget(VideoManager* manager, QWidget* parent, KeybindingRegistry* keys,
                                         AudioWaveManager* audio)
    : QWidget(parent),
      m_manager(manager ? manager : context().video_manager.data()),
      m_axis(std::make_unique<ViewportAxis>(&m_viewport))
{
    setAcceptDrops(true);
    // Strong focus lets a click or the Tab key give the editor the keyboard. The space bar in
    // keyPressEvent and the shortcuts at the end of this constructor depend on focus being here or
    // in a child.
    setFocusPolicy(Qt::StrongFocus);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(3);

    cue = new LineCuePanel(this);
    root->addWidget(cue);

    auto* head = new QHBoxLayout;
    // Shown as the row will hold it; disabled until the case fills it.
    designation_picker = new QComboBox(this);
    designation_picker->addItem(qh::tr("1. Designations"));
    designation_picker->setToolTip(
        qh::tr("The designation picker is not built yet — nothing fills this list from the case."));
    designation_picker->setEnabled(false);
    head->addWidget(designation_picker);
    head->addStretch();
    runtime_label = new QLabel(qh::tr("Runtime: {time}", {{QStringLiteral("time"), QStringLiteral("00:00:00")}}), this);
    head->addWidget(runtime_label);
    if (audio) {
        m_audio_controls = new AudioControls(audio, this);
        head->addWidget(m_audio_controls);
    }
    trim_head_btn = new QPushButton(QStringLiteral("[\u2192"), this);
    trim_head_btn->setFixedWidth(34);
    trim_head_btn->setToolTip(qh::tr("Trim the selected clip's start to the playhead ([) — the video behind it is "
                                     "masked, not removed"));
    trim_tail_btn = new QPushButton(QStringLiteral("\u2190]"), this);
    trim_tail_btn->setFixedWidth(34);
    trim_tail_btn->setToolTip(qh::tr("Trim the selected clip's end to the playhead (]) — the video behind it is "
                                     "masked, not removed"));
    head->addWidget(trim_head_btn);
    head->addWidget(trim_tail_btn);
    root->addLayout(head);

    auto* tracks = new QWidget;
    auto* rows = new QVBoxLayout(tracks);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(3);
    ruler = new RulerScrubber(tracks);
    filmstrip = new FilmstripView(tracks);
    page_bands = new SyncBandsWidget(tracks);
    audio_view = new AudioWaveView(tracks);
    audio_view->set_manager(audio);
    media_bar = new MediaBarView(tracks);
    for (auto* lane : lanes())
        lane->set_viewport(&m_viewport);
    // The ruler needs a call of its own because lanes() does not contain it. The same holds
    // wherever a loop over lanes() appears: the ruler is handled beside it.
    ruler->set_viewport(&m_viewport);
    desig_rail = new TrackRail(qh::tr("Desig"), TrackKind::Transcript, tracks);
    media_rail = new TrackRail(qh::tr("Media"), TrackKind::Media, tracks);
    video_rail = new TrackRail(qh::tr("Video"), TrackKind::Video, tracks);
    video_rail->set_icon(QStringLiteral("film"));
    audio_rail = new TrackRail(qh::tr("Audio"), TrackKind::Audio, tracks);
    rows->addLayout(track_row(desig_rail, ruler));
    rows->addLayout(track_row(media_rail, media_bar));
    rows->addLayout(track_row(video_rail, filmstrip));
    auto* transcript_row = new QWidget(tracks);
    transcript_row->setFixedHeight(26);
    auto* tr_layout = new QHBoxLayout(transcript_row);
    tr_layout->setContentsMargins(0, 0, 0, 0);
    tr_layout->setSpacing(4);
    transcript_row_label = new QLabel(qh::tr("No transcript linked"), transcript_row);
    transcript_row_label->setStyleSheet(QLatin1String(ROW_NORMAL));
    detect_btn = new QPushButton(qh::tr("Auto Detect"), transcript_row);
    detect_btn->setFixedHeight(20);
    detect_btn->setStyleSheet(
        QStringLiteral("QPushButton{color:#e6eef8; background:#33455a; border:1px solid #4a627d;border-radius:2px; "
                       "padding:1px 8px;}QPushButton:hover{background:#3d5470;}"));
    detect_btn->setToolTip(qh::tr("Search this video's folder and the case Transcripts folder"));
    m_transcript_progress = new QProgressBar(transcript_row);
    m_transcript_progress->setFixedWidth(80);
    m_transcript_progress->setTextVisible(false);
    // A range of 0 to 0 makes the bar a moving busy indicator. It becomes a measured bar once
    // set_detecting or set_link_progress receives a percentage.
    m_transcript_progress->setRange(0, 0);
    m_transcript_progress->hide();
    tr_layout->addWidget(transcript_row_label, 1);
    tr_layout->addWidget(detect_btn);
    tr_layout->addWidget(m_transcript_progress);
    auto* transcript_rail = new TrackRail(qh::tr("Transcript"), TrackKind::None, tracks);
    auto* badges = new QHBoxLayout(transcript_rail);
    badges->setContentsMargins(0, 0, 4, 0);
    badges->setSpacing(2);
    badges->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_link_badge = new QLabel(transcript_rail);
    m_transcript_page_icon = new QLabel(transcript_rail);
    m_transcript_page_icon->setPixmap(
        get_tool_icon(QStringLiteral("transcript_page"), QColor(Qt::white)).pixmap(18, 18));
    badges->addWidget(m_link_badge);
    badges->addWidget(m_transcript_page_icon);
    rows->addLayout(track_row(transcript_rail, transcript_row));
    rows->addLayout(track_row(new TrackRail(qh::tr("Pages"), TrackKind::None, tracks), page_bands));
    rows->addLayout(track_row(audio_rail, audio_view));
    auto* heading = new QHBoxLayout;
    auto* layers_label = new QLabel(qh::tr("Layers"), tracks);
    layers_label->setStyleSheet(QStringLiteral("color:#8aa6c0; font-size:10px; padding-top:4px;"));
    heading->addWidget(layers_label);
    heading->addStretch();
    rows->addLayout(heading);
    // The layer rows convert between milliseconds and pixels through this axis, which reads the
    // same viewport as the fixed lanes. That keeps a band lined up with the frames above it at any
    // zoom.
    layer_stack = new LayerStackWidget(nullptr, 0, tracks, m_axis.get());
    layer_stack->setObjectName(QStringLiteral("timeline_layer_stack"));
    rows->addWidget(layer_stack);
    rows->addStretch();
    // Over the lanes, never over the rails.
    guides = new TrackGuides(&m_viewport, tracks, RAIL_WIDTH + RAIL_GAP);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The tracks take the width the scroll area has. Zooming changes the stretch of time shown and
    // leaves the widgets' width alone, so the horizontal bar can be switched off and only the
    // vertical one is needed.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumHeight(84);
    // Flat 12 px bar: the style's bevelled one cost half the lanes' paint.
    scroll->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { width: 12px; background: #1e2227; margin: 0; border: none; }"
                       "QScrollBar::handle:vertical { background: #3a424c; min-height: 24px; border-radius: 3px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    // The lanes paint their own ground: nothing to fill beneath them.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    tracks->setAutoFillBackground(false);
    scroll->setWidget(tracks);
    root->addWidget(scroll, 1);
    // Outside the scroll area: the navigator stays in view while tracks scroll.
    work_area = new WorkAreaBar(&m_viewport, this);
    m_work_row = track_row(new TrackRail(qh::tr("Work"), TrackKind::None, this), work_area);
    root->addLayout(m_work_row);
    navigator = new PannerStrip(&m_viewport, this);
    m_nav_row = track_row(new TrackRail(qh::tr("Nav"), TrackKind::None, this), navigator);
    root->addLayout(m_nav_row);
    m_tracks_bar = scroll->verticalScrollBar();
    // The scroll bar takes width from the lanes but not from the Work and Nav rows, which lie
    // outside the scroll area. Its events are watched so that update_gutter can pad those two rows
    // whenever the bar appears, goes or changes size.
    m_tracks_bar->installEventFilter(this);
    update_gutter();

    // Playback on the left, the editing buttons at the right; on a narrow
    // panel, or in a language whose words run longer, the editing buttons
    // wrap under playback instead of widening the window.
    auto* transport_bar = new FlowBar(this, 6, 3);
    transport_bar->flow->set_last_at_right(true);
    auto* playback = new QWidget(transport_bar);
    // Its buttons wrap in turn where even a row of their own is too short.
    auto* editing = new FlowBar(transport_bar, 6, 3);
    auto* transport = new QHBoxLayout(playback);
    transport->setContentsMargins(0, 0, 0, 0);
    const auto button = [this, &transport, editing](const QString& text, const QString& tip, int width = 0) {
        auto* b = new QPushButton(text, this);
        if (!tip.isEmpty())
            b->setToolTip(tip);
        if (width > 0)
            b->setFixedWidth(width);
        if (transport)
            transport->addWidget(b);
        else
            editing->add(b);
        return b;
    };
    // Symbols are the style's own glyphs: a stock font has no pause sign.
    // The skip buttons stay disabled: nothing yet says what they step
    // through, and the tooltip says so rather than leaving a dead button.
    skip_back_btn = button(QString(), qh::tr("Skip back is not built yet — nothing defines what it steps through."),
                           36);
    skip_back_btn->setIcon(light_glyph(style(), QStyle::SP_MediaSkipBackward));
    skip_back_btn->setEnabled(false);
    play_btn = button(QString(), qh::tr("Play"), 36);
    play_btn->setIcon(light_glyph(style(), QStyle::SP_MediaPlay));
    pause_btn = button(QString(), qh::tr("Pause"), 36);
    pause_btn->setIcon(light_glyph(style(), QStyle::SP_MediaPause));
    skip_forward_btn = button(QString(),
                              qh::tr("Skip forward is not built yet — nothing defines what it steps through."), 36);
    skip_forward_btn->setIcon(light_glyph(style(), QStyle::SP_MediaSkipForward));
    skip_forward_btn->setEnabled(false);
    name_label = new QLabel(QStringLiteral("Video_Name.mp4"), this);
    transport->addWidget(name_label);
    // The button helper holds this pointer by reference and tests it on each call. While it is
    // set, new buttons join the playback row; from here on they join the editing bar. The order of
    // the calls around this line therefore decides where a button lands.
    transport = nullptr;
    razor_btn = button(QStringLiteral("\u2702"), qh::tr("Razor — click the ruler to set clip in/out"), 36);
    razor_btn->setCheckable(true);
    check_seams_btn = button(qh::tr("Check Seams"), qh::tr("Play a few seconds around each end of the marked clip"));
    refresh_check_seams();
    designation_btn = button(qh::tr("Designation"),
                             qh::tr("Add the selection to the designations (viewable in Resource Manager ▸ "
                                    "Clips)"));
    snip_btn = button(qh::tr("Snip"), qh::tr("Razor — click a track to cut it where you click"));
    snip_btn->setCheckable(true);
    cut_btn = button(qh::tr("Cut"),
                     qh::tr("Cut the selection out of the transcript layer — it stops playing (hidden "
                            "in the player) but stays synced"));
    copy_btn = button(qh::tr("Copy"), qh::tr("Put the selection on a slide of its own as a clip of this video"));
    media_btn = button(qh::tr("+ Media"), QString());
    export_btn = button(qh::tr("Export"), QString());
    transport_bar->add(playback);
    transport_bar->add(editing);
    root->addWidget(transport_bar);

    if (m_manager) {
        connect(ruler, &RulerScrubber::seek_requested, m_manager, &VideoManager::seek_global);
        connect(cue, &LineCuePanel::seek_requested, m_manager, &VideoManager::seek_global);
        connect(pause_btn, &QPushButton::clicked, m_manager, &VideoManager::pause);
        connect(play_btn, &QPushButton::clicked, this, &VideoTimelineWidget::toggle_play);
        connect(cue, &LineCuePanel::play_requested, m_manager, &VideoManager::play);
        connect(cue, &LineCuePanel::pause_requested, m_manager, &VideoManager::pause);
        connect(m_manager, &VideoManager::position_global_changed, this, &VideoTimelineWidget::on_position);
    }
    connect(navigator, &PannerStrip::viewport_changed, this, &VideoTimelineWidget::repaint_lanes);
    connect(razor_btn, &QPushButton::toggled, ruler, &RulerScrubber::set_scissors);
    // The razor marks, the cue strip's boxes and the work area are one span.
    connect(ruler, &RulerScrubber::in_out_changed, this, [this](std::optional<qint64> in, std::optional<qint64> out) {
        show_span();
        work_area->set_range(in, out);
        guides->set_range(in, out);
    });
    // While the work area is being dragged, the marks, the boxes and the guides follow it. Nothing
    // is committed yet; the release is reported separately through range_committed.
    connect(work_area, &WorkAreaBar::range_changed, this, [this](qint64 in, qint64 out) {
        ruler->set_in_out(in, out);
        cue->set_in_out(in, out);
        guides->set_range(in, out);
    });
    // A settled work area is announced through the ruler's own signal, as are typed times below.
    // Whoever listens to in_out_committed thus hears about the span in one place, whichever
    // control set it.
    connect(work_area, &WorkAreaBar::range_committed, this,
            [this](qint64 in, qint64 out) { emit ruler->in_out_committed(in, out); });
    connect(cue, &LineCuePanel::in_out_edited, this, [this](qint64 in, qint64 out) {
        // A drawn span typed anew stays a span: no marks, no trim.
        if (const auto [marked_in, marked_out] = ruler->in_out(); !(marked_in && marked_out) && m_selection) {
            set_selection(in, out, m_selection_ids);
            return;
        }
        ruler->set_in_out(in, out);
        work_area->set_range(in, out);
        guides->set_range(in, out);
        emit ruler->in_out_committed(in, out);
    });
    connect(designation_btn, &QPushButton::clicked, this, &VideoTimelineWidget::make_clip_from_selection);
    connect(check_seams_btn, &QPushButton::clicked, this, [this] { preview_seams(); });
    // Each acts on the marked stretch; without one the page says how to mark it.
    const auto on_span = [this](QPushButton* button, void (VideoTimelineWidget::*request)(qint64, qint64)) {
        connect(button, &QPushButton::clicked, this, [this, request] {
            if (const auto span = current_span())
                emit(this->*request)(span->first, span->second);
            else
                emit span_missing();
        });
    };
    on_span(copy_btn, &VideoTimelineWidget::clip_requested);
    on_span(cut_btn, &VideoTimelineWidget::cut_requested);
    on_span(media_btn, &VideoTimelineWidget::media_overlay_requested);
    on_span(export_btn, &VideoTimelineWidget::export_requested);
    adopt_lanes();
    // One razor for every lane and layer row.
    connect(snip_btn, &QPushButton::toggled, this, [this](bool on) {
        layer_stack->set_blade(on);
        if (on)
            set_selection(std::nullopt, std::nullopt);
    });
    connect(layer_stack, &LayerStackWidget::blade_cut, this, &VideoTimelineWidget::on_stack_blade);
    connect(ruler, &RulerScrubber::region_activated, this, &VideoTimelineWidget::on_designation_band_activated);
    // A dragged edge of the transcript's draft becomes the draft's trims.
    connect(ruler, &RulerScrubber::pending_edited, this, [this](qint64 start, qint64 end) {
        if (m_designations)
            m_designations->set_draft_trim_from_ms(start, end);
    });
    connect(layer_stack, &LayerStackWidget::clip_activated, this,
            [this](const QString&, const QString&, qint64 in_ms) { on_layer_band_activated(in_ms); });
    connect(layer_stack, &LayerStackWidget::clip_preview, this,
            [this](const QString&, const QString&, qint64 in_ms, qint64) { on_band_preview(in_ms); });
    connect(layer_stack, &LayerStackWidget::clip_preview_ended, this, &VideoTimelineWidget::on_band_preview_ended);
    // A marquee is one span over the whole stack; the stack gathers the ids.
    connect(layer_stack, &LayerStackWidget::selection_changed, this,
            [this](qint64 lo, qint64 hi, const QStringList& ids) {
                // The stack is the sender, so the span is stored directly and not sent back
                // through set_selection. A drag to the left arrives reversed, and minmax puts it
                // in order: 9000 and 4000 become 4000 to 9000.
                m_selection = std::minmax(lo, hi);
                m_selection_ids = ids;
                show_span();
                emit selection_changed(m_selection->first, m_selection->second, m_selection_ids);
                request_page_lines(m_selection->first, m_selection->second);
            });
    // Live while the drag goes on; the settled selection stays what it was.
    connect(layer_stack, &LayerStackWidget::selection_previewed, this, [this](qint64 lo, qint64 hi) {
        const auto [in, out] = std::minmax(lo, hi);
        request_page_lines(in, out);
    });
    connect(layer_stack, &LayerStackWidget::selection_cleared, this, [this] {
        // The old state is noted before the reset so that the signal goes out once for a span that
        // existed, and not when there was none. set_selection relies on this: it clears the stack
        // first, and the stack's signal may bring control here.
        const bool had = m_selection.has_value();
        m_selection.reset();
        m_selection_ids.clear();
        show_span();
        if (had)
            emit selection_cleared();
    });
    connect(page_bands, &SyncBandsWidget::boundary_moved, this, &VideoTimelineWidget::on_boundary_moved);
    connect(trim_head_btn, &QPushButton::clicked, this, &VideoTimelineWidget::trim_head_to_playhead);
    connect(trim_tail_btn, &QPushButton::clicked, this, &VideoTimelineWidget::trim_tail_to_playhead);
    connect(detect_btn, &QPushButton::clicked, this, [this] {
        if (m_detecting)
            emit detect_cancelled();
        else
            emit detect_requested();
    });
    // Scoped to the editor: they fire only while it or a child has focus.
    // The bracket keys are the transcript editor's own entries, so one
    // rebinding moves both editors.
    QPointer<KeybindingRegistry> registry(keys);
    // The registry is held by a guarded pointer and can disappear before the editor does. In that
    // case, or when it has no sequence for the id, the fallback key is used, so the three
    // shortcuts keep a key.
    const auto bound = [registry](const char* id, const char* fallback) {
        QString text;
        if (registry)
            text = registry->sequence_for(QString::fromLatin1(id));
        return QKeySequence(text.isEmpty() ? QString::fromLatin1(fallback) : text);
    };
    const auto shortcut = [this](auto slot) {
        auto* s = new QShortcut(this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, slot);
        return s;
    };
    m_make_clip_key = shortcut([this] { make_clip_from_selection(); });
    m_mark_from_key = shortcut([this] { trim_head_to_playhead(); });
    m_mark_to_key = shortcut([this] { trim_tail_to_playhead(); });
    const auto apply_keys = [this, bound] {
        m_make_clip_key->setKey(bound("video.make_clip", "D"));
        m_mark_from_key->setKey(bound("transcript.mark_from", "["));
        m_mark_to_key->setKey(bound("transcript.mark_to", "]"));
    };
    apply_keys();
    // A rebinding in Preferences applies at once, not at the next start.
    if (keys) {
        connect(keys, &KeybindingRegistry::binding_changed, this, apply_keys);
        connect(keys, &KeybindingRegistry::bindings_reloaded, this, apply_keys);
    }
}

VideoTimelineWidget::~VideoTimelineWidget() = default;

VideoService* VideoTimelineWidget::service() const { return context().video_service; }

// Tells whether an edit can have an undo step: there must be a bound source, a service to write
// through, an open project and an undo manager. snip, trim_designation and on_boundary_moved ask
// this after the edit is applied, so a false answer costs the undo step and not the edit.
bool VideoTimelineWidget::persistable() const
{
    DatabaseManager* db = context().database_manager;
    return m_source && service() && db && db->has_project() && context().undo_manager;
}

// Nothing in the widget changes until the source is known to exist and to load, so a false return
// leaves the former video on show. A service passed in is preferred to the shared one for this
// load; later edits go back to the shared one through service().
bool VideoTimelineWidget::load_source(const QString& source_id, VideoService* given)
{
    VideoService* svc = given ? given : service();
    if (!svc)
        return false;
    const QList<qh::transcript::VideoSegment> segments = svc->segments_of(source_id);
    if (segments.isEmpty() || !svc->load_source(source_id)) {
        logger.warning(QStringLiteral("timeline: unknown source %1").arg(source_id));
        return false;
    }
    qint64 total = 0;
    // The segments play as one timeline, so their lengths add up to the runtime. A negative length
    // counts as nothing: 600000, -1 and 300000 give 900000 ms.
    for (const auto& s : segments)
        total += std::max<qint64>(0, s.duration_ms);
    m_position = 0;
    m_source = source_id;
    m_playhead_cell->set(m_source, 0);
    // This has to come before the lanes are filled. It clears the cuts and the selection,
    // set_snips drops points that lie beyond the viewport's total, and set_play_spans needs the
    // duration to find a gap at the end.
    set_duration(total);
    if (!segments.isEmpty() && !segments.first().filename.isEmpty())
        set_video_name(QFileInfo(segments.first().filename).fileName());
    try {
        // A cut list that cannot be read is logged and the load goes on. set_duration has already
        // emptied the old list, so the video then appears uncut and does not show another video's
        // cuts.
        set_snips(svc->snips_for_source(source_id));
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("timeline: cut list unavailable: %1").arg(QString::fromUtf8(e.what())));
    }
    set_play_spans(svc->play_spans_for_source(source_id));
    reload_page_bands(svc, source_id, total);
    set_cue_source(svc->model_for_source(source_id), svc->sync_index_for_source(source_id));
    return true;
}

// Marks, cuts, selection, draft, waveforms and a running seam preview are positions in the old
// runtime and mean nothing in a new one, so they go here. Callers set the length first and fill in
// the content afterwards. A negative length is taken as 0.
void VideoTimelineWidget::set_duration(qint64 ms)
{
    m_duration = std::max<qint64>(0, ms);
    m_viewport.set_total(m_duration);
    ruler->set_duration(m_duration);
    filmstrip->set_duration(m_duration);
    audio_view->set_duration(m_duration);
    media_bar->set_duration(m_duration);
    // With no runtime the cue panel is told that the length is unknown, not that it is 0.
    cue->set_media_length(m_duration > 0 ? std::optional<qint64>(m_duration) : std::nullopt);
    ruler->set_in_out(std::nullopt, std::nullopt);
    cue->set_in_out(std::nullopt, std::nullopt);
    work_area->set_range(std::nullopt, std::nullopt);
    guides->set_range(std::nullopt, std::nullopt);
    m_cuts.clear();
    filmstrip->set_snips({});
    set_selection(std::nullopt, std::nullopt);
    // A layer chosen on its rail belonged to the old runtime too.
    if (!layer_stack->selected_layers().isEmpty())
        layer_stack->select_layers({});
    ruler->set_pending(std::nullopt, std::nullopt);
    ruler->set_waveform(std::nullopt, {});
    stop_seam_preview();
    // The work area was emptied above, so playback must no longer stop at its end.
    m_play_bounded = false;
    refresh_check_seams();
    audio_view->set_waveform(std::nullopt);
    runtime_label->setText(qh::tr("Runtime: {time}", {{QStringLiteral("time"), fmt_timecode(m_duration)}}));
    repaint_lanes();
}

void VideoTimelineWidget::clear()
{
    set_duration(0);
    set_video_name(QString());
    // The explicit empty scheme matters. Leaving it out would make set_designations ask the
    // designation service for colours that no row needs.
    set_designations({}, QVariantList{});
    set_media_overlays({});
    filmstrip->clear_frames();
    ruler->set_playhead(0);
    audio_view->set_playhead(0);
    set_transcript_link_state(false);
    set_cue_source(nullptr, nullptr);
    page_bands->set_bands({}, 0);
    set_play_spans({});
}

void VideoTimelineWidget::set_video_name(const QString& name) { name_label->setText(name); }

void VideoTimelineWidget::set_designations(const QVariantList& rows, const std::optional<QVariantList>& scheme)
{
    // A scheme passed in is used as it stands, even when empty. The service is asked only when
    // none is given, and if that fails the rules stay empty and the bands are drawn without them.
    QVariantList rules;
    if (scheme) {
        rules = *scheme;
    } else if (DesignationService* designations = context().designation_service) {
        try {
            rules = designations->color_scheme();
        } catch (const std::exception& e) {
            logger.debug(QStringLiteral("timeline: no colour scheme: %1").arg(QString::fromUtf8(e.what())));
        }
    }
    QList<RulerScrubber::Region> regions;
    int pending = 0;
    m_designation_rows.clear();
    for (const QVariant& v : rows) {
        const QVariantMap row = v.toMap();
        // A designation still waiting for sync has no usable place on the timeline. It is counted
        // for m_pending_count and gets neither a band nor an entry in the rows that can be
        // trimmed.
        if (qh::designation::keys::is_pending_sync(row)) {
            ++pending;
            continue;
        }
        if (!field(row, QStringLiteral("start_ms")) || !field(row, QStringLiteral("end_ms")))
            continue;
        // The band shows what plays: the cited span less its fine trims.
        const qint64 start = number(row, "start_ms") + number(row, "start_trim_ms");
        // For a citation from 10000 to 20000 with trims of 500 and 1500, the band runs from 10500
        // to 18500. trim_designation works out the same two edges, so the formulas must stay alike
        // or a trim would be judged against a band the user does not see.
        const qint64 end = number(row, "end_ms") - number(row, "end_trim_ms");
        const QString id = field(row, QStringLiteral("designation_id")).value_or(QVariant()).toString();
        // Trims that overlap could put the end before the start. The band then shrinks to zero
        // length at its start instead of running backwards.
        regions << RulerScrubber::Region{start, std::max(start, end), designation_band_color(row, rules), id};
        // The untouched row is kept, with its raw times and trims, for trim_designation to look up
        // by id. A row without an id is still drawn but cannot be found there.
        if (!id.isEmpty())
            m_designation_rows.insert(id, row);
    }
    m_pending_count = pending;
    ruler->set_regions(regions);
}

void VideoTimelineWidget::set_media_overlays(const QVariantList& rows)
{
    // An overlay needs both ends to be drawn, so a row lacking either is skipped. A missing label
    // or id becomes an empty string and does not stop the block from showing.
    QList<MediaBarView::Block> blocks;
    for (const QVariant& v : rows) {
        const QVariantMap row = v.toMap();
        if (!field(row, QStringLiteral("start_ms")) || !field(row, QStringLiteral("end_ms")))
            continue;
        blocks << MediaBarView::Block{number(row, "start_ms"), number(row, "end_ms"),
                                      field(row, QStringLiteral("label")).value_or(QVariant()).toString(),
                                      field(row, QStringLiteral("overlay_id")).value_or(QVariant()).toString()};
    }
    media_bar->set_overlays(blocks);
}

// These four share the Lane base. The ruler does not, and neither do the navigator, the work area
// and the guides, so code that must reach the whole timeline has to name them as well.
QList<Lane*> VideoTimelineWidget::lanes() const { return {filmstrip, page_bands, audio_view, media_bar}; }

void VideoTimelineWidget::reload_page_bands(VideoService* svc, const QString& source_id, qint64 span)
{
    // Source and span are remembered before the read that may fail. on_boundary_moved and
    // reload_transcript_lanes can then repeat the load with the same values. If the read throws,
    // the lane keeps the bands it had.
    m_page_band_source = source_id;
    m_page_band_span = span;
    try {
        const auto bands = svc->page_bands_for_source(source_id);
        page_bands->set_bands(bands, span);
        refresh_sync_state(!bands.isEmpty());
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("timeline: page bands unavailable: %1").arg(QString::fromUtf8(e.what())));
    }
}

void VideoTimelineWidget::reload_transcript_lanes(const QString& source_id)
{
    VideoService* svc = service();
    if (!svc || source_id.isEmpty())
        return;
    // Refreshes what comes from the transcript without going through set_duration, so cuts, marks
    // and the selection survive. The span of the last band load is used again, or the viewport's
    // total when there has been none.
    reload_page_bands(svc, source_id, m_page_band_span > 0 ? m_page_band_span : m_viewport.total_ms);
    set_cue_source(svc->model_for_source(source_id), svc->sync_index_for_source(source_id));
}

void VideoTimelineWidget::set_cue_source(std::shared_ptr<const qh::transcript::TranscriptModel> model,
                                         std::shared_ptr<const qh::transcript::SyncIndex> index)
{
    // A null index or model is allowed and turns the transcript features off: follow_cue then
    // returns at once and page_lines_for gives nothing. The index is kept for time lookups, while
    // the lines are copied into a table keyed by page and line, so that a playback tick costs one
    // lookup and not a search.
    m_cue_index = std::move(index);
    m_first_synced.reset();
    if (m_cue_index) {
        const QList<qh::transcript::SyncPoint> points = m_cue_index->points();
        // The earliest point is found by time, not by its place in the list. With points at 5000,
        // 1200 and 9000 it is the one at 1200. page_lines_for starts there when a span begins
        // before any line is synced.
        const auto first = std::min_element(points.cbegin(), points.cend(),
                                            [](const auto& a, const auto& b) { return a.global_ms < b.global_ms; });
        if (first != points.cend())
            m_first_synced = qh::transcript::LineKey{first->page, first->line};
    }
    m_cue_lines.clear();
    if (model)
        for (const auto& line : model->lines())
            m_cue_lines.insert({line.page, line.line}, line);
    // Forgetting the last key makes the next tick show its line even when the new transcript gives
    // it the same page and line numbers.
    m_cue_key.reset();
    m_band_preview = false;
    cue->clear_line();
}

void VideoTimelineWidget::set_row_style(const char* style)
{
    transcript_row_label->setStyleSheet(QLatin1String(style));
}

void VideoTimelineWidget::set_transcript_link_state(bool linked, const std::optional<QString>& path)
{
    m_link_badge->setPixmap(
        get_tool_icon(linked ? QStringLiteral("link") : QStringLiteral("link_broken"), QColor(Qt::white))
            .pixmap(14, 14));
    m_link_badge->setToolTip(linked ? qh::tr("Linked") : qh::tr("Not linked"));
    if (linked && path && !path->isEmpty()) {
        // This name doubles as the sign that a transcript is linked. refresh_detect_button and
        // refresh_sync_state both read an empty name as no transcript, so it has to be set or
        // cleared before either is called.
        m_transcript_name = QFileInfo(*path).fileName();
        transcript_row_label->setText(m_transcript_name);
        transcript_row_label->setToolTip(*path);
    } else {
        m_transcript_name.clear();
        transcript_row_label->setText(qh::tr("No transcript linked"));
        transcript_row_label->setToolTip(QString());
    }
    set_row_style(ROW_NORMAL);
    refresh_detect_button();
    // The bands already loaded say whether this transcript carries timecodes.
    if (!m_transcript_name.isEmpty() && m_page_band_source)
        refresh_sync_state(!page_bands->bands().isEmpty());
}

void VideoTimelineWidget::refresh_sync_state(bool has_bands)
{
    // Without a transcript the row has been worded already and must stay so. Bands and link state
    // may arrive in either order, and both paths call this method, so the second arrival puts the
    // row right.
    if (m_transcript_name.isEmpty())
        return;
    // Linked is not synced: without a load file there are no sync points,
    // so no page bands and no clips; the row says which the user has.
    if (has_bands) {
        m_link_badge->setToolTip(qh::tr("Linked and synced"));
        set_row_style(ROW_NORMAL);
        transcript_row_label->setText(m_transcript_name);
    } else {
        m_link_badge->setToolTip(qh::tr("Linked, but not synced — no timecodes, so no page bands or clips"));
        set_row_style(ROW_UNSYNCED);
        transcript_row_label->setText(
            qh::tr("{name} — no sync (.sbf) found", {{QStringLiteral("name"), m_transcript_name}}));
    }
}

void VideoTimelineWidget::refresh_detect_button()
{
    // The button is also shown during a search when a transcript is already linked, because it is
    // then the way to cancel. Otherwise a linked transcript hides it.
    detect_btn->setVisible(m_detecting || m_transcript_name.isEmpty());
    detect_btn->setText(m_detecting ? qh::tr("Cancel Search") : qh::tr("Auto Detect"));
}

// Switches the button between its two meanings and sets the bar with it. A percentage outside 0 to
// 100 is clamped, and when none is given the bar runs as a busy indicator.
void VideoTimelineWidget::set_detecting(bool active, std::optional<int> percent)
{
    m_detecting = active;
    refresh_detect_button();
    if (active && percent) {
        m_transcript_progress->setRange(0, 100);
        m_transcript_progress->setValue(std::clamp(*percent, 0, 100));
    } else {
        // A search cannot know its total in advance.
        m_transcript_progress->setRange(0, 0);
    }
    m_transcript_progress->setVisible(active);
}

// Linking borrows the search's bar but leaves m_detecting alone, so the button does not turn into
// a cancel button. The bar starts busy and becomes measured with the first positive percentage.
void VideoTimelineWidget::set_link_progress_active(bool active)
{
    if (active)
        m_transcript_progress->setRange(0, 0);
    m_transcript_progress->setVisible(active);
}

void VideoTimelineWidget::set_link_progress(int percent)
{
    // Zero or less is no progress yet, so the bar keeps moving as a busy indicator and does not
    // stand empty at 0.
    if (percent <= 0)
        return;
    m_transcript_progress->setRange(0, 100);
    m_transcript_progress->setValue(std::min(percent, 100));
    m_transcript_progress->show();
}

void VideoTimelineWidget::on_position(int global_ms)
{
    m_position = global_ms;
    // The cell is updated before the signal goes out, so a listener that reads it finds this
    // position and not the one before.
    m_playhead_cell->set(m_source, m_position);
    if (m_source)
        emit playhead_moved(*m_source, m_position, m_duration);
    cue->set_at(m_position);
    ruler->set_playhead(m_position);
    audio_view->set_playhead(m_position);
    page_bands->set_playhead(m_position);
    follow_cue(m_position);
    // The last two steps may pause or seek, so they run once the display is up to date. Bounds
    // come before gaps: the end of a seam window must be handled while the window is still set,
    // and skip_cut_gap stands aside as long as one is open.
    enforce_bounds(m_position);
    skip_cut_gap(m_position);
}

// A draft that names no source, or one that arrives while nothing is bound, is shown as given. A
// draft of another video clears the ruler, and the seam button is refreshed in either case because
// it depends on the draft being there.
void VideoTimelineWidget::show_pending_designation(std::optional<qint64> start, std::optional<qint64> end,
                                                   const std::optional<QString>& source_id)
{
    // Milliseconds mean something only against the video they came from.
    if (source_id && !source_id->isEmpty() && m_source && *m_source != *source_id)
        ruler->set_pending(std::nullopt, std::nullopt);
    else
        ruler->set_pending(start, end);
    refresh_check_seams();
}

void VideoTimelineWidget::refresh_check_seams()
{
    // The button follows the ruler's pending span, the same one that preview_seams plays. Code
    // that sets or clears that span has to call this afterwards, or the button would offer a
    // preview that returns 0.
    unavailable_control::set_available(check_seams_btn, ruler && ruler->pending().has_value(),
                                       qh::tr("Mark a clip first: with the razor, click the ruler at its start and "
                                              "its end."));
}

// Queues the windows around both ends of the draft and starts the first; enforce_bounds moves on
// to the next as each one ends. Returns the number of windows, or 0 when there is no draft or no
// window fits, in which case playback is left alone.
int VideoTimelineWidget::preview_seams()
{
    const auto pending = ruler->pending();
    if (!pending)
        return 0;
    const auto windows = qh::designation::seam::seam_windows(pending->first, pending->second, m_duration);
    if (windows.isEmpty())
        return 0;
    // A work area could end inside or before a seam window and would stop the preview early, so
    // its bound is lifted first.
    m_play_bounded = false;
    m_seam_queue = windows;
    start_next_seam();
    return int(windows.size());
}

void VideoTimelineWidget::stop_seam_preview()
{
    // Only the plan is dropped; the player keeps doing what it does. Without this, a window of the
    // old video could pause or move the new one.
    m_seam_queue.clear();
    m_seam_window.reset();
}

void VideoTimelineWidget::start_next_seam()
{
    if (m_seam_queue.isEmpty()) {
        m_seam_window.reset();
        return;
    }
    // The window leaves the queue and becomes the one that enforce_bounds watches. It is set
    // before the seek, so a position reported during the seek is already measured against the new
    // window.
    m_seam_window = m_seam_queue.takeFirst();
    if (m_manager) {
        m_manager->seek_global(m_seam_window->first);
        m_manager->play();
    }
}

void VideoTimelineWidget::enforce_bounds(qint64 ms)
{
    // With windows 8000 to 12000 and 28000 to 32000, a tick at 12010 starts the second window at
    // 28000. A tick at 32005 finds the queue empty, pauses and puts the playhead back on 32000.
    // Ticks seldom fall exactly on the end, hence the comparison with >= and the seek back.
    if (m_seam_window && ms >= m_seam_window->second) {
        if (!m_seam_queue.isEmpty()) {
            start_next_seam(); // both seams play as one gesture
        } else {
            const qint64 end = m_seam_window->second;
            // The window is dropped before the pause and the seek. A position reported by that
            // seek then meets no bound and cannot start the same stop again.
            m_seam_window.reset();
            if (m_manager) {
                m_manager->pause();
                m_manager->seek_global(end);
            }
        }
    }
    if (m_play_bounded) {
        // The end is read at each tick, so moving the work area during playback moves the stopping
        // point too. As with the seams, the flag is lowered before the seek back to the exact end.
        const qint64 out = work_area->range().second;
        if (ms >= out) {
            m_play_bounded = false;
            if (m_manager) {
                m_manager->pause();
                m_manager->seek_global(out);
            }
        }
    }
}

void VideoTimelineWidget::set_play_spans(const QList<std::pair<qint64, qint64>>& spans)
{
    m_play_spans = spans;
    QList<std::pair<qint64, qint64>> gaps;
    // The gaps are what the play spans leave uncovered. With a runtime of 100 and spans 10 to 30,
    // 25 to 50 and 70 to 90, they are 0 to 10, 50 to 70 and 90 to 100. The walk needs the spans in
    // order of their start. No spans at all means that nothing is cut, so no gap is drawn.
    if (!spans.isEmpty()) {
        qint64 from = 0;
        for (const auto& [a, b] : spans) {
            if (a > from)
                gaps.append({from, a});
            // A span that lies inside an earlier one must not pull the edge back, or a gap would
            // be drawn over a stretch that plays.
            from = std::max(from, b);
        }
        if (m_duration > from)
            gaps.append({from, m_duration});
    }
    ruler->set_cut_gaps(gaps);
}

void VideoTimelineWidget::skip_cut_gap(qint64 ms)
{
    // A seam preview plays exactly what it checks, cut or not.
    if (m_play_spans.isEmpty() || m_seam_window || !m_manager || !m_manager->is_playing())
        return;
    // Finds the first span that has not ended and either stays in it or jumps to its start. With
    // spans 10000 to 30000 and 50000 to 90000, a tick at 30010 has passed the first; if 50000 is
    // further ahead than the slack, playback jumps there. A tick inside a span changes nothing,
    // and one past 90000 pauses. The order of the spans matters here as well.
    for (const auto& [a, b] : std::as_const(m_play_spans)) {
        // A seek lands on a frame, which may lie just before the span it
        // aimed at: within the slack it counts as arrived, or it would seek
        // to the same place forever.
        if (ms + CUT_LANDING_SLACK_MS < a) {
            // A jump cut to the next stretch that plays, after this tick: a
            // seek from inside the clock's own report leaves it stalled.
            if (m_skip_to == a)
                return;
            // Ticks may go on arriving before the queued jump runs. The remembered target keeps
            // them from queueing the same jump again, and the jump clears it when it is done.
            m_skip_to = a;
            // Passing this as the context drops the queued call if the editor is destroyed first.
            // The manager and the target are tested again inside, since either may have changed in
            // the meantime.
            QMetaObject::invokeMethod(
                this,
                [this, to = a] {
                    if (m_manager && m_skip_to == to) {
                        m_manager->seek_global(to);
                        m_manager->play();
                    }
                    m_skip_to.reset();
                },
                Qt::QueuedConnection);
            return;
        }
        if (ms < b)
            return;
    }
    m_manager->pause(); // past the last stretch
}

void VideoTimelineWidget::toggle_play()
{
    if (!m_manager)
        return;
    if (m_manager->is_playing()) {
        m_manager->pause();
        m_play_bounded = false;
        return;
    }
    const auto [a, b] = work_area->range();
    // Only a work area that was set explicitly limits playback. With 5000 to 9000, a playhead at
    // 7000 carries on from there, while one at 9000, where the last run stopped, starts again at
    // 5000. The end itself counts as outside, or pressing play there would stop at once.
    m_play_bounded = work_area->has_explicit_range();
    if (m_play_bounded && !(a <= m_position && m_position < b))
        m_manager->seek_global(a);
    m_manager->play();
}

void VideoTimelineWidget::follow_cue(qint64 ms)
{
    if (m_band_preview || !m_cue_index || m_cue_lines.isEmpty())
        return;
    const std::optional<qh::transcript::LineKey> key = m_cue_index->line_at(ms);
    if (!key || key == m_cue_key)
        return;
    // A synced line that the transcript model lacks is skipped, and the panel keeps the last line
    // it showed. Key and panel change together below, so the comparison above can spare the panel
    // a redraw on each tick within one line.
    const auto it = m_cue_lines.constFind(*key);
    if (it == m_cue_lines.constEnd())
        return;
    m_cue_key = key;
    // Tells the panel how long ago the line began. After a seek to 15500 into a line that starts
    // at 12000 this is 3500; in steady playback it stays near 0. Without a known start it is 0,
    // and it cannot be negative.
    qint64 stale = 0;
    if (const auto at = m_cue_index->ms_at(key->page, key->line))
        stale = std::max<qint64>(0, ms - *at);
    cue->set_line(*it, stale);
}

void VideoTimelineWidget::clear_filmstrip() { filmstrip->clear_frames(); }

void VideoTimelineWidget::set_filmstrip(const QList<std::optional<QByteArray>>& frames)
{
    filmstrip->set_frames(frames);
}

void VideoTimelineWidget::set_filmstrip_slots(int n) { filmstrip->set_slot_count(n); }

void VideoTimelineWidget::append_filmstrip_frame(int index, const QByteArray& png)
{
    filmstrip->append_frame(index, png);
}

void VideoTimelineWidget::set_trim_waveform(const WaveformData& data, const QString& source_id)
{
    // Peaks of another deposition are never shown.
    if (!source_id.isEmpty() && m_source && *m_source != source_id) {
        // The ruler is emptied here, not left as it was, so it shows either peaks of the bound
        // source or none. Peaks without a source id, or ones that come while nothing is bound, are
        // accepted.
        ruler->set_waveform(std::nullopt, {});
        return;
    }
    ruler->set_waveform(data, source_id);
}

void VideoTimelineWidget::set_waveform(const std::optional<WaveformData>& data, const QString& source_id)
{
    if (data && !source_id.isEmpty() && m_source && *m_source != source_id)
        return; // a late result for a source no longer bound
    // Passing no data clears the audio lane whatever the source, and leaves the ruler's copy
    // alone. Real peaks go to both, so the two show the same sound.
    audio_view->set_waveform(data);
    if (data)
        set_trim_waveform(*data, source_id);
}

QList<std::pair<qint64, qint64>> VideoTimelineWidget::snippets() const
{
    QList<std::pair<qint64, qint64>> out;
    const qint64 total = m_viewport.total_ms;
    // Turns the cut points into the pieces between them: cuts at 3000 and 7000 in a runtime of
    // 10000 give 0 to 3000, 3000 to 7000 and 7000 to 10000. This relies on m_cuts being sorted and
    // lying inside the runtime. Without a runtime there are no pieces, so there is nothing for
    // snip to divide.
    if (total <= 0)
        return out;
    qint64 a = 0;
    for (qint64 c : m_cuts) {
        out << std::pair{a, c};
        a = c;
    }
    out << std::pair{a, total};
    return out;
}

// One cut with an undo step of its own. snip hands its command back and does not push it, so that
// cut_selected_layers_at can put it in a group with the cuts of other layers. True means the cut
// was made, even when no command came with it.
bool VideoTimelineWidget::snip_at(qint64 ms)
{
    std::unique_ptr<QUndoCommand> command;
    if (!snip(ms, &command))
        return false;
    std::vector<std::unique_ptr<QUndoCommand>> commands;
    if (command)
        commands.push_back(std::move(command));
    record(std::move(commands), qh::tr("Snip"));
    return true;
}

bool VideoTimelineWidget::snip(qint64 ms, std::unique_ptr<QUndoCommand>* command)
{
    const QList<std::pair<qint64, qint64>> before = snippets();
    // split_at is used as the test: if it gives back the same pieces, the point cannot divide any
    // of them and nothing is changed. The new pieces are not stored, because they follow from the
    // cut points.
    const auto after = qh::video_editor::clip_drag::split_at(before, ms);
    if (after == before)
        return false;
    // The undo command needs the list before and after the cut, so it is copied before the new
    // point goes in.
    const QList<qint64> old_cuts = m_cuts;
    m_cuts << ms;
    std::sort(m_cuts.begin(), m_cuts.end());
    apply_pieces();
    ruler->flash_playhead();
    if (VideoService* svc = service(); svc && m_source) {
        try {
            // A cut that cannot be stored is logged and stays on screen, and the method still
            // reports success.
            svc->set_snips(*m_source, m_cuts);
        } catch (const std::exception& e) {
            logger.warning(
                QStringLiteral("timeline: storing the cut list failed: %1").arg(QString::fromUtf8(e.what())));
        }
    }
    if (persistable())
        *command = std::make_unique<video_editor_commands::SnipCommand>(*m_source, old_cuts, m_cuts, true);
    return true;
}

void VideoTimelineWidget::record(std::vector<std::unique_ptr<QUndoCommand>> commands, const QString& label)
{
    UndoManager* undo = context().undo_manager;
    // Without an undo manager the commands are destroyed here and the edits they describe stay in
    // place. A lone command goes in as it is, without the label; the label names a group of
    // several. release() gives up ownership, so the undo manager has to take it.
    if (!undo || commands.empty())
        return;
    if (commands.size() == 1) {
        undo->push(commands.front().release());
        return;
    }
    undo->push(new video_editor_commands::GroupCommand(label, std::move(commands)));
}

// The binding may be left unset. Trims of annotation bands are then refused as not saved, and a
// cut through their rails divides none of them.
void VideoTimelineWidget::set_layer_binding(LayerStackBinding* binding) { m_layers = binding; }

void VideoTimelineWidget::set_designation_manager(DesignationManager* manager) { m_designations = manager; }

void VideoTimelineWidget::on_designation_band_activated(const QString& designation_id)
{
    // The timeline never navigates itself: whoever follows the selection does.
    if (designation_id.isEmpty() || !m_designations)
        return;
    try {
        m_designations->select_designation(designation_id);
    } catch (const std::exception& e) {
        logger.debug(
            QStringLiteral("timeline: selecting %1 failed: %2").arg(designation_id, QString::fromUtf8(e.what())));
    }
}

void VideoTimelineWidget::on_layer_band_activated(qint64 in_ms)
{
    // There are two ways to have no line for a band: no sync index at all, or a band that begins
    // before the first sync point. Both are reported so that the page can tell the user. A lookup
    // that throws is only logged.
    if (!m_cue_index) {
        emit transcript_line_unavailable();
        return;
    }
    std::optional<qh::transcript::LineKey> key;
    try {
        key = m_cue_index->line_at(in_ms);
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("timeline: no line at %1: %2").arg(in_ms).arg(QString::fromUtf8(e.what())));
        return;
    }
    if (!key) {
        emit transcript_line_unavailable(); // before the first sync point
        return;
    }
    emit transcript_line_requested(m_source.value_or(QString()), key->page, key->line);
}

void VideoTimelineWidget::on_band_preview(qint64 in_ms)
{
    // Reads only: the razor marks stay where they are, so Export and Copy
    // never follow the band being dragged. The in edge is where an answer starts.
    if (!m_cue_index || m_cue_lines.isEmpty())
        return;
    std::optional<qh::transcript::LineKey> key;
    try {
        key = m_cue_index->line_at(in_ms);
    } catch (const std::exception&) {
        return;
    }
    if (!key)
        return;
    const auto it = m_cue_lines.constFind(*key);
    if (it == m_cue_lines.constEnd())
        return;
    // From here until on_band_preview_ended, follow_cue leaves the panel alone, so playback cannot
    // replace the line under the dragged edge. It is set only once a line has been found, so a
    // drag over unsynced footage does not freeze the panel.
    m_band_preview = true;
    m_cue_key = key;
    cue->set_line(*it);
}

void VideoTimelineWidget::on_band_preview_ended()
{
    m_band_preview = false;
    // The previewed line may be the very one under the playhead. With the key kept, follow_cue
    // would take it as already shown and skip the update, leaving the panel without the line's
    // age.
    m_cue_key.reset();
    follow_cue(m_position);
}

int VideoTimelineWidget::cut_selected_layers_at(qint64 ms)
{
    using namespace qh::video_editor;
    const auto stack = layer_stack->stack();
    QList<LayerPtr> targets;
    if (stack) {
        // Targets are chosen in three steps. Layers picked on their rails come first, then layers
        // that hold a selected band, and with neither the cut goes to the video row as a plain
        // snip. The returned number is the count of layers divided.
        const QStringList chosen = layer_stack->selected_layers();
        for (const LayerPtr& layer : *stack)
            if (chosen.contains(layer->id))
                targets << layer;
        if (targets.isEmpty())
            for (const LayerPtr& layer : *stack)
                if (std::any_of(layer->clips.cbegin(), layer->clips.cend(),
                                [this](const Clip& c) { return c.clip_id && m_selection_ids.contains(*c.clip_id); }))
                    targets << layer;
    }
    if (targets.isEmpty())
        return snip_at(ms) ? 1 : 0;
    // Locked layers are dropped after the choice, not during it. Otherwise a choice of nothing but
    // locked layers would look like no choice at all and the video row would be cut in their
    // place. If some are unlocked, those are cut and the locked ones are passed over.
    targets.removeIf([](const LayerPtr& layer) { return layer->locked; });
    if (targets.isEmpty()) {
        emit snip_refused(ms, QLatin1String(SNIP_LOCKED));
        return 0;
    }
    std::vector<std::unique_ptr<QUndoCommand>> commands;
    int cut = 0;
    bool not_here = false;
    for (const LayerPtr& layer : targets) {
        std::unique_ptr<QUndoCommand> command;
        // The kind decides who makes the cut. The video layer uses the widget's own cut list, a
        // layer of the annotation kind or of no kind is split by the binding, and any other kind
        // cannot be cut this way.
        if (layer->kind == KIND_VIDEO) {
            if (snip(ms, &command))
                ++cut;
        } else if (!layer->kind.isEmpty() && layer->kind != KIND_ANNOTATION) {
            not_here = true;
        } else if (m_layers) {
            LayerStackBinding::BandCut done = m_layers->split_band(layer->id, ms);
            if (done.cut)
                ++cut;
            command = std::move(done.command);
        }
        if (command)
            commands.push_back(std::move(command));
    }
    if (cut == 0) {
        // A refusal is sent only if nothing at all was cut. With a video and an audio layer
        // chosen, the video is cut, the count is 1 and the audio layer is passed over in silence.
        // When both reasons apply, the unsuitable kind is named before the lack of room.
        emit snip_refused(ms, QLatin1String(not_here ? SNIP_KIND : SNIP_NO_ROOM));
        return 0;
    }
    ruler->flash_playhead();
    // One gesture, one undo step, however many layers it divided.
    record(std::move(commands), qh::tr("Cut layers"));
    return cut;
}

void VideoTimelineWidget::set_snips(const QList<qint64>& points)
{
    // Brings a list from outside into the form that snippets() relies on: inside the runtime,
    // without repeats and sorted. In a runtime of 10000 the points 7000, 0, 3000, 7000 and 12000
    // become 3000 and 7000. With the runtime still at 0 every point would be dropped.
    QList<qint64> kept;
    for (qint64 p : points)
        if (p > 0 && p < m_viewport.total_ms && !kept.contains(p))
            kept << p;
    std::sort(kept.begin(), kept.end());
    m_cuts = kept;
    apply_pieces();
}

void VideoTimelineWidget::apply_pieces() { filmstrip->set_snips(m_cuts); }

void VideoTimelineWidget::adopt_lanes()
{
    const auto adopt = [this](auto* lane, const QString& kind, TrackRail* rail, bool marquee = true) {
        using W = std::remove_pointer_t<decltype(lane)>;
        // The stack is given a bare pointer to the wrapper, so m_adopted has to keep the wrapper
        // alive for as long as the stack may use it.
        m_adopted.push_back(std::make_unique<AdoptedLane<W>>(lane));
        layer_stack->register_lane(m_adopted.back().get(), kind, rail, marquee);
    };
    adopt(filmstrip, qh::video_editor::KIND_VIDEO, video_rail);
    adopt(media_bar, qh::video_editor::KIND_MEDIA, media_rail);
    adopt(audio_view, qh::video_editor::KIND_AUDIO, audio_rail);
    // The ruler's empty space scrubs: it never starts a band.
    adopt(ruler, qh::video_editor::KIND_TRANSCRIPT, desig_rail, false);
    // The page bands belong to no layer kind and have no rail, yet they take part in the marquee
    // and the blade like the other lanes.
    adopt(page_bands, QString(), nullptr);
}

void VideoTimelineWidget::on_stack_blade(const QString& layer_id, qint64 ms)
{
    const auto stack = layer_stack->stack();
    // Layers chosen on their rails are cut wherever the blade lands.
    if (stack && !layer_stack->selected_layers().isEmpty()) {
        cut_selected_layers_at(ms);
        return;
    }
    // This is asked before the row under the blade is looked at. When no video layer exists, a
    // message about the wrong row would send the user looking for a row that is not there.
    if (stack && std::none_of(stack->begin(), stack->end(), [](const qh::video_editor::LayerPtr& l) {
            return l->kind == qh::video_editor::KIND_VIDEO;
        })) {
        emit snip_refused(ms, QLatin1String(SNIP_NO_TRACK));
        return;
    }
    // A blade aimed at any other row, an annotation row among them, never
    // divides the video row instead: it is refused. Annotation bands are cut
    // through their rails.
    const auto layer = stack && !layer_id.isEmpty() ? stack->get(layer_id) : nullptr;
    if (layer && layer->kind == qh::video_editor::KIND_VIDEO) {
        on_blade(ms);
        return;
    }
    emit snip_refused(ms, QLatin1String(SNIP_NOT_VIDEO));
}

void VideoTimelineWidget::on_blade(qint64 ms)
{
    if (!snip_at(ms))
        emit snip_refused(ms, QLatin1String(SNIP_NO_ROOM));
}

void VideoTimelineWidget::on_boundary_moved(int page, qint64 new_ms)
{
    VideoService* svc = service();
    if (!svc || !m_page_band_source)
        return;
    // The old start is read from the lane now, because the reload below replaces the bands. It is
    // what undo goes back to, and if the page is not among the bands no undo step is made.
    std::optional<qint64> old_start;
    for (const auto& b : page_bands->bands())
        if (b.page == page) {
            old_start = b.start_ms;
            break;
        }
    bool moved = false;
    try {
        moved = svc->move_page_boundary(*m_page_band_source, page, new_ms);
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("timeline: page boundary move failed: %1").arg(QString::fromUtf8(e.what())));
    }
    // Whatever happened, the lane shows what is stored.
    reload_page_bands(svc, *m_page_band_source, m_page_band_span);
    if (!moved) {
        emit edit_failed(QStringLiteral("page_boundary"));
        return;
    }
    // A boundary dropped where it started counts as moved but leaves nothing to undo, so no step
    // is recorded.
    if (old_start && *old_start != new_ms && persistable())
        context().undo_manager->push(
            new video_editor_commands::MovePageBoundaryCommand(*m_page_band_source, page, *old_start, new_ms, true));
}

void VideoTimelineWidget::set_selection(std::optional<qint64> in, std::optional<qint64> out, const QStringList& ids)
{
    if (!(in && out)) {
        // The stack forgets its span and tells us (once) through its signal.
        layer_stack->clear_selection();
        if (!m_selection)
            return;
    }
    const bool had = m_selection.has_value();
    if (in && out) {
        m_selection = std::minmax(*in, *out);
        m_selection_ids = ids;
    } else {
        m_selection.reset();
        m_selection_ids.clear();
    }
    ruler->set_selection(in, out);
    for (auto* lane : lanes())
        lane->set_selection(in, out);
    show_span();
    if (m_selection)
        emit selection_changed(m_selection->first, m_selection->second, m_selection_ids);
    else if (had)
        emit selection_cleared();
}

std::optional<std::array<int, 4>> VideoTimelineWidget::page_lines_for(qint64 in_ms, qint64 out_ms) const
{
    if (!m_cue_index)
        return std::nullopt;
    try {
        const auto end = m_cue_index->line_at(out_ms);
        if (!end)
            return std::nullopt; // the whole span lies before the first sync point
        auto start = m_cue_index->line_at(in_ms);
        if (!start)
            start = m_first_synced; // begun before the first sync point, ran past it
        if (!start)
            return std::nullopt;
        return std::array<int, 4>{start->page, start->line, end->page, end->line};
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("timeline: no lines for a span: %1").arg(QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

std::optional<std::array<int, 4>> VideoTimelineWidget::selection_page_lines() const
{
    if (!m_selection)
        return std::nullopt;
    return page_lines_for(m_selection->first, m_selection->second);
}

void VideoTimelineWidget::request_page_lines(qint64 in_ms, qint64 out_ms)
{
    if (const auto lines = page_lines_for(in_ms, out_ms))
        emit transcript_range_requested((*lines)[0], (*lines)[1], (*lines)[2], (*lines)[3]);
}

void VideoTimelineWidget::make_clip_from_selection()
{
    if (const auto span = current_span())
        emit designation_requested(span->first, span->second);
    else
        emit span_missing();
}

void VideoTimelineWidget::show_span()
{
    // The Start and End boxes read the stretch Export, Copy, Cut and
    // Designation act on: the razor's marks (one alone while the second is
    // awaited), else the span drawn on the lanes, else the work area.
    const auto [in, out] = ruler->in_out();
    if (in || out) {
        cue->set_in_out(in, out);
        return;
    }
    const auto span = current_span();
    cue->set_in_out(span ? std::optional<qint64>(span->first) : std::nullopt,
                    span ? std::optional<qint64>(span->second) : std::nullopt);
}

std::optional<std::pair<qint64, qint64>> VideoTimelineWidget::current_span() const
{
    // The marks win over a drawn span, and that wins over the work area. A stretch of zero length
    // does not count and lets the next one through: marks at 4000 and 4000 with a drawn span of
    // 6000 to 9000 give 6000 to 9000. Marks set from right to left are put in order.
    const auto [in, out] = ruler->in_out();
    if (in && out && *in != *out)
        return std::minmax(*in, *out);
    if (m_selection && m_selection->first != m_selection->second)
        return m_selection;
    if (work_area->has_explicit_range() && work_area->range().first != work_area->range().second)
        return work_area->range();
    return std::nullopt;
}

std::optional<QString> VideoTimelineWidget::trim_target() const
{
    // Only a band the user chose: one selected clip, never the band that
    // merely happens to lie under the playhead.
    if (m_selection_ids.size() == 1)
        return m_selection_ids.first();
    return std::nullopt;
}

bool VideoTimelineWidget::trim_head_to_playhead() { return trim_to_playhead(true); }

bool VideoTimelineWidget::trim_tail_to_playhead() { return trim_to_playhead(false); }

bool VideoTimelineWidget::trim_to_playhead(bool head)
{
    // With no band selected, one layer chosen on its rail names the band.
    const QStringList rails = layer_stack->selected_layers();
    // A selected band outranks a rail, so rails are asked only when no band is selected. The
    // result is true once a trim is stored; each false is accompanied by trim_refused with its
    // reason, so callers need not report anything.
    if (m_selection_ids.isEmpty() && !rails.isEmpty())
        return trim_rail_layer(rails, head);
    const std::optional<QString> id = trim_target();
    if (!id) {
        emit trim_refused(QLatin1String(TRIM_NOT_ONE));
        return false;
    }
    // A selected band is looked up among the layers, so its layer's kind
    // decides how it is trimmed; a designation drawn only on the ruler is
    // known by its row.
    if (m_selection_ids.size() == 1) {
        // A band found here is trimmed by the rules of its layer. An id that is in no layer falls
        // through to trim_designation, which refuses it in turn if it has no row for it.
        if (const auto stack = layer_stack->stack())
            for (const qh::video_editor::LayerPtr& layer : stack->layers())
                for (const qh::video_editor::Clip& c : layer->clips)
                    if (c.clip_id == *id)
                        return trim_clip(*layer, c, head);
    }
    return trim_designation(*id, head);
}

bool VideoTimelineWidget::trim_rail_layer(const QStringList& rails, bool head)
{
    using namespace qh::video_editor;
    const auto stack = layer_stack->stack();
    // Exactly one rail has to be chosen; with several it would be unclear which band is meant. The
    // playhead then picks the band it stands strictly inside, so a playhead resting on an edge
    // picks none.
    const LayerPtr layer = rails.size() == 1 && stack ? stack->get(rails.first()) : nullptr;
    if (layer)
        for (const Clip& c : layer->clips)
            if (c.clip_id && c.in_ms < m_position && m_position < c.out_ms)
                return trim_clip(*layer, c, head);
    emit trim_refused(QLatin1String(TRIM_NOT_ONE));
    return false;
}

// The clip must have an id, because it is read without a test. Both callers make sure of that: one
// matches the id, the other checks that it is there.
bool VideoTimelineWidget::trim_clip(const qh::video_editor::Layer& layer, const qh::video_editor::Clip& clip, bool head)
{
    using namespace qh::video_editor;
    if (layer.kind == KIND_TRANSCRIPT)
        return trim_designation(*clip.clip_id, head); // its band's id is the designation's
    if (layer.kind != KIND_ANNOTATION) {
        emit trim_refused(QLatin1String(TRIM_KIND));
        return false;
    }
    // The trim never clamps: the playhead has to stand inside the band.
    if (!(clip.in_ms < m_position && m_position < clip.out_ms)) {
        emit trim_refused(QLatin1String(TRIM_OUTSIDE));
        return false;
    }
    // For a band from 10000 to 30000 with the playhead at 12000, a head trim leaves 12000 to 30000
    // and a tail trim leaves 10000 to 12000. What remains is then measured against the shortest
    // length allowed.
    const qint64 in = head ? m_position : clip.in_ms;
    const qint64 out = head ? clip.out_ms : m_position;
    if (out - in < MIN_DURATION_MS) {
        emit trim_refused(QLatin1String(TRIM_TOO_SHORT));
        return false;
    }
    // A trim masks the footage behind the band: undo restores two numbers.
    if (!m_layers ||
        !m_layers->trim_band(layer.id, *clip.clip_id, in, out,
                             head ? qh::tr("Trim clip head") : qh::tr("Trim clip tail"))) {
        emit trim_refused(QLatin1String(TRIM_NOT_SAVED));
        return false;
    }
    ruler->flash_playhead();
    return true;
}

bool VideoTimelineWidget::trim_designation(const QString& designation_id, bool head)
{
    const auto row_it = m_designation_rows.constFind(designation_id);
    if (row_it == m_designation_rows.constEnd()) {
        emit trim_refused(QLatin1String(TRIM_NOT_ONE));
        return false;
    }
    const QVariantMap& row = *row_it;
    // The test is made against what plays, not what is cited. For a citation from 10000 to 20000
    // with trims of 500 and 1500, a playhead at 10200 lies inside the citation but outside the
    // band, and the trim is refused.
    const qint64 played_in = number(row, "start_ms") + number(row, "start_trim_ms");
    const qint64 played_out = number(row, "end_ms") - number(row, "end_trim_ms");
    if (!(played_in < m_position && m_position < played_out)) {
        emit trim_refused(QLatin1String(TRIM_OUTSIDE));
        return false;
    }
    // Measures the side that stays. In a band from 10500 to 18500 with the playhead at 12000, a
    // head trim keeps 6500 ms and a tail trim keeps 1500 ms.
    if ((head ? played_out - m_position : m_position - played_in) < qh::video_editor::MIN_DURATION_MS) {
        emit trim_refused(QLatin1String(TRIM_TOO_SHORT));
        return false;
    }
    // The stored state is read afresh, since the row kept for drawing is only a copy for the
    // checks above. It serves as the starting point of the trim, as what is put back if the write
    // fails, and as the undo state.
    const std::optional<video_editor_commands::DesignationState> before = video_editor_commands::designation_state(
        designation_id);
    if (!before || !m_source) {
        emit trim_refused(QLatin1String(TRIM_NOT_SAVED));
        return false;
    }
    // Inside the cited lines a trim is a fine trim, past them the citation is
    // re-anchored, so the next back-fill keeps what the user cut.
    const auto after = video_editor_commands::bracket_trim(*before, m_position, head, m_cue_index.get(),
                                                           qh::video_editor::MIN_DURATION_MS);
    if (!after) {
        emit trim_refused(QLatin1String(TRIM_TOO_SHORT));
        return false;
    }
    bool written = false;
    try {
        written = video_editor_commands::write_designation_state(designation_id, *m_source, *after);
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("timeline: trim not saved: %1").arg(QString::fromUtf8(e.what())));
    }
    if (!written) {
        // The case keeps what it had; the band shows it again.
        video_editor_commands::write_designation_state(designation_id, *m_source, *before);
        emit trim_refused(QLatin1String(TRIM_NOT_SAVED));
        return false;
    }
    ruler->flash_playhead();
    if (persistable())
        context().undo_manager->push(new video_editor_commands::TrimDesignationCommand(
            designation_id, *m_source, *before, *after, head ? qh::tr("Trim clip head") : qh::tr("Trim clip tail"),
            true));
    return true;
}

void VideoTimelineWidget::repaint_lanes()
{
    // Nothing here keeps a zoom of its own, so whoever changes the viewport has to call this.
    // Leaving one part out would show it at the old zoom beside the others. The layer rows are
    // asked for afresh because their number changes with the stack.
    ruler->update();
    navigator->update();
    work_area->update();
    guides->update();
    for (Lane* lane : lanes())
        lane->update();
    for (LayerTrackRow* row : layer_stack->rows())
        row->clip_lane()->update();
}

void VideoTimelineWidget::wheelEvent(QWheelEvent* event)
{
    // Qt reports 120 for one step of an ordinary wheel. A smaller movement rounds to no step here
    // and is passed on, as is any wheel turn while there is no runtime to zoom into.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0 || m_viewport.total_ms <= 0) {
        QWidget::wheelEvent(event);
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        // The zoom is anchored at the pointer, measured on the ruler because the lanes begin to
        // the right of the rails. At 250 on a ruler 1000 wide the anchor is 0.25. Over a rail the
        // position is negative and is clamped to 0, the left edge. The max avoids a division by 0
        // on a ruler without width.
        const double x = ruler->mapFromGlobal(event->globalPosition().toPoint()).x();
        const double frac = std::clamp(x / std::max(1, ruler->width()), 0.0, 1.0);
        // The step is raised to the number of notches, so turning back by as many notches applies
        // the inverse factor.
        m_viewport.zoom(std::pow(WHEEL_ZOOM_STEP, notches), frac);
    } else if (event->modifiers() & Qt::ShiftModifier) {
        m_viewport.pan_by_fraction(-notches * WHEEL_PAN_FRACTION);
    } else {
        QWidget::wheelEvent(event);
        return;
    }
    event->accept();
    repaint_lanes();
}

bool VideoTimelineWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tracks_bar &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Resize))
        update_gutter();
    return QWidget::eventFilter(watched, event);
}

void VideoTimelineWidget::update_gutter()
{
    if (!m_tracks_bar)
        return;
    // The padding keeps the time axis of the Work and Nav rows in line with the lanes, which lose
    // this width to the scroll bar. isVisibleTo asks whether the bar would show once the editor
    // does, so the answer is also right before the editor is first shown.
    const int right = m_tracks_bar->isVisibleTo(this) ? m_tracks_bar->width() : 0;
    for (QHBoxLayout* row : {m_work_row, m_nav_row}) {
        if (!row)
            continue;
        QMargins margins = row->contentsMargins();
        // Margins are written only when they differ, which avoids a new layout pass for each event
        // of the bar.
        if (margins.right() != right) {
            margins.setRight(right);
            row->setContentsMargins(margins);
        }
    }
}

void VideoTimelineWidget::keyPressEvent(QKeyEvent* event)
{
    // The key arrives here only if the focused child did not use it; a focused button, for
    // instance, takes the space bar as a press. With a modifier held it is left to the base class.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        toggle_play();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void VideoTimelineWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (!is_transcript_drag(event->mimeData())) {
        event->ignore();
        return;
    }
    // Qt sends the later move and drop events only to a widget that accepted the drag on entry.
    event->acceptProposedAction();
    set_row_style(ROW_DROP);
}

void VideoTimelineWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (is_transcript_drag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void VideoTimelineWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    set_row_style(ROW_NORMAL);
    QWidget::dragLeaveEvent(event);
}

void VideoTimelineWidget::dropEvent(QDropEvent* event)
{
    set_row_style(ROW_NORMAL);
    const QMimeData* data = event->mimeData();
    const QString mime = QLatin1String(TranscriptLinkPanel::SOURCE_MIME);
    // A transcript dragged from the case is tried before any files in the same drag. Its id is
    // resolved to a path here, and when the source names no file the drop is refused without
    // looking at the files.
    const QString id = data->hasFormat(mime) ? QString::fromUtf8(data->data(mime)) : QString();
    if (!id.isEmpty() && service()) {
        // A case transcript links whatever file its source names; none, nothing.
        const QString path = service()->source_paths(id).second;
        if (path.isEmpty()) {
            emit drop_refused(QLatin1String(DROP_UNKNOWN_SOURCE));
            return;
        }
        event->acceptProposedAction();
        emit link_requested(path);
        return;
    }
    for (const QUrl& url : data->urls()) {
        const QString path = url.toLocalFile();
        // The drag was judged by name alone, so the file is checked on disk now; a folder called
        // notes.txt passes the first test and fails this one. The first file that fits is linked
        // and the rest are ignored.
        if (!path.isEmpty() && is_transcript_name(path) && QFileInfo(path).isFile()) {
            event->acceptProposedAction();
            emit link_requested(path);
            return;
        }
    }
    // The reason depends on what was carried: a case transcript that could not be resolved is
    // named as an unknown source, anything else as not being a transcript.
    emit drop_refused(QLatin1String(data->hasFormat(mime) ? DROP_UNKNOWN_SOURCE : DROP_NOT_TRANSCRIPT));
}

} // namespace video_editor
