#pragma once

#include "core/engines/transcript/line_key.h"
#include "core/engines/transcript/sync_index.h"
#include "core/engines/transcript/transcript_line.h"
#include "core/engines/transcript/transcript_model.h"
#include "core/engines/video_editor/viewport.h"
#include "core/video/audio_wave.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QVariantList>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class AdoptableLane;
class DesignationManager;
class KeybindingRegistry;
class LaneTimeAxis;
class LayerStackBinding;
class LayerStackWidget;
class QComboBox;
class QLabel;
class QUndoCommand;
class QProgressBar;
class QPushButton;
class QHBoxLayout;
class QScrollArea;
class QScrollBar;
class QShortcut;
class VideoManager;
class VideoService;

namespace qh::video_editor {
struct Clip;
struct Layer;
} // namespace qh::video_editor

namespace video_editor {

class AudioControls;
class AudioWaveView;
class Lane;
class FilmstripView;
class LineCuePanel;
class MediaBarView;
class PannerStrip;
class TrackGuides;
class WorkAreaBar;
class RulerScrubber;
class SyncBandsWidget;
class TrackRail;

// The playhead as (source, position), published by the GUI thread and read
// by the media loader's workers without touching the widget.
class PlayheadCell
{
public:
    void set(const std::optional<QString>& source, qint64 ms);
    std::pair<std::optional<QString>, qint64> get() const;

private:
    mutable QMutex m_lock;
    std::optional<QString> m_source;
    qint64 m_ms = 0;
};

// The multi-track editor of one deposition source: every lane on one
// shared zoom window, the transport row, the razor and the bracket trims.
class VideoTimelineWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr double WHEEL_PAN_FRACTION = 0.15;
    static constexpr double WHEEL_ZOOM_STEP = 1.25;
    // How far before a played stretch a seek may land (one slow frame).
    static constexpr qint64 CUT_LANDING_SLACK_MS = 200;

    // Reason codes, never translated.
    static constexpr const char* SNIP_NOT_VIDEO = "snip_not_video";
    static constexpr const char* SNIP_NO_ROOM = "snip_no_room";
    static constexpr const char* SNIP_NO_TRACK = "snip_no_track";
    static constexpr const char* SNIP_LOCKED = "snip_locked";
    static constexpr const char* SNIP_KIND = "snip_kind";
    static constexpr const char* TRIM_NOT_ONE = "trim_not_one";
    static constexpr const char* TRIM_OUTSIDE = "trim_outside";
    static constexpr const char* TRIM_TOO_SHORT = "trim_too_short";
    static constexpr const char* TRIM_NOT_SAVED = "trim_not_saved";
    static constexpr const char* TRIM_KIND = "trim_kind";
    static constexpr const char* DROP_NOT_TRANSCRIPT = "drop_not_transcript";
    static constexpr const char* DROP_UNKNOWN_SOURCE = "drop_unknown_source";

    // The editor's keys come from `keys` (the catalogue's defaults without
    // one); `audio` is the sound's volume, mute and envelope (without it the
    // Audio lane only shows the waveform).
    explicit VideoTimelineWidget(VideoManager* manager = nullptr, QWidget* parent = nullptr,
                                 KeybindingRegistry* keys = nullptr, AudioWaveManager* audio = nullptr);
    ~VideoTimelineWidget() override;

    // Binding a source (designations drawn by the page right after).
    bool load_source(const QString& source_id, VideoService* service = nullptr);
    void set_duration(qint64 ms);
    qint64 duration() const { return m_duration; }
    void clear();
    void set_video_name(const QString& name);
    void set_designations(const QVariantList& rows, const std::optional<QVariantList>& scheme = std::nullopt);
    // Overlay rows (overlay_id, label, start_ms, end_ms); rows without both
    // ends are not drawn.
    void set_media_overlays(const QVariantList& rows);
    void reload_transcript_lanes(const QString& source_id);
    void set_cue_source(std::shared_ptr<const qh::transcript::TranscriptModel> model,
                        std::shared_ptr<const qh::transcript::SyncIndex> index);
    // The transcript row: linked or not (the file's path when linked), a
    // running search (with its percentage when known) and a running link.
    void set_transcript_link_state(bool linked, const std::optional<QString>& path = std::nullopt);
    void set_detecting(bool active, std::optional<int> percent = std::nullopt);
    void set_link_progress_active(bool active);
    void set_link_progress(int percent);
    std::optional<QString> bound_source() const { return m_source; }

    // The media loader's host operations.
    void clear_filmstrip();
    void set_filmstrip(const QList<std::optional<QByteArray>>& frames);
    void set_filmstrip_slots(int n);
    void append_filmstrip_frame(int index, const QByteArray& png);
    std::pair<std::optional<QString>, qint64> playhead() const { return m_playhead_cell->get(); }
    std::shared_ptr<PlayheadCell> playhead_cell() const { return m_playhead_cell; }
    void set_trim_waveform(const WaveformData& data, const QString& source_id);
    void set_waveform(const std::optional<WaveformData>& data, const QString& source_id);

    // Cuts of the video track.
    bool snip_at(qint64 ms);
    QList<qint64> snips() const { return m_cuts; }
    void set_snips(const QList<qint64>& points);
    void reload_snips(const QList<qint64>& points) { set_snips(points); }
    QList<std::pair<qint64, qint64>> snippets() const;
    // What the transcript layer plays once cut (empty: never cut). Play
    // jumps over what was cut; the ruler shows it hatched.
    void set_play_spans(const QList<std::pair<qint64, qint64>>& spans);
    // Cuts the layers chosen on their rails (else the layers owning a
    // selected band, else the video track) at `ms`, as one undo step; the
    // number of layers cut. Locked layers are never cut.
    int cut_selected_layers_at(qint64 ms);
    // The annotation layers' writer (the page's); without one they are not
    // cut or trimmed here.
    void set_layer_binding(LayerStackBinding* binding);
    // Where a double-clicked designation band is selected, so every surface
    // that follows the authoring selection answers.
    void set_designation_manager(DesignationManager* manager);

    // Bracket trims of the designation under the playhead (or selected).
    bool trim_head_to_playhead();
    bool trim_tail_to_playhead();
    // The span "Designation" and "Export" act on: the razor marks, else
    // the settled marquee, else a work area the user narrowed; none
    // otherwise (never the whole deposition).
    std::optional<std::pair<qint64, qint64>> current_span() const;
    void set_selection(std::optional<qint64> in, std::optional<qint64> out, const QStringList& ids = {});
    std::optional<std::pair<qint64, qint64>> layer_selection() const { return m_selection; }
    QStringList layer_selection_ids() const { return m_selection_ids; }
    // The settled marquee as (start page, start line, end page, end line):
    // none without a sync, or when the span lies before the first sync point.
    std::optional<std::array<int, 4>> selection_page_lines() const;
    std::optional<std::array<int, 4>> page_lines_for(qint64 in_ms, qint64 out_ms) const;
    void make_clip_from_selection();

    // The transcript editor's draft, drawn on the ruler; milliseconds of
    // another source than the bound one are not drawn.
    void show_pending_designation(std::optional<qint64> start, std::optional<qint64> end,
                                  const std::optional<QString>& source_id = std::nullopt);
    // Plays a few seconds around each end of the pending span; the number
    // of windows queued (0: nothing to preview).
    int preview_seams();
    void stop_seam_preview();
    bool seam_preview_running() const { return m_seam_window.has_value(); }
    // Play and pause; with a narrowed work area play stays inside it.
    void toggle_play();

    qh::video_editor::TimelineViewport& viewport() { return m_viewport; }
    void repaint_lanes();

    // Mute and volume, in the header so they are reached without scrolling.
    AudioControls* audio_controls() const { return m_audio_controls; }
    QLabel* link_badge() const { return m_link_badge; }
    QProgressBar* transcript_progress() const { return m_transcript_progress; }
    // The editor's make-clip and bracket-trim keys, as bound when built.
    QShortcut* make_clip_key() const { return m_make_clip_key; }
    QShortcut* mark_from_key() const { return m_mark_from_key; }
    QShortcut* mark_to_key() const { return m_mark_to_key; }

    RulerScrubber* ruler = nullptr;
    FilmstripView* filmstrip = nullptr;
    SyncBandsWidget* page_bands = nullptr;
    AudioWaveView* audio_view = nullptr;
    MediaBarView* media_bar = nullptr;
    PannerStrip* navigator = nullptr;
    WorkAreaBar* work_area = nullptr;
    TrackGuides* guides = nullptr;
    LineCuePanel* cue = nullptr;
    // The Layers section: a row per layer no fixed lane draws, on the same
    // time axis; the fixed lanes are adopted by kind.
    LayerStackWidget* layer_stack = nullptr;
    // The rails of the fixed lanes: each selects and renames its layer.
    TrackRail* desig_rail = nullptr;
    TrackRail* media_rail = nullptr;
    TrackRail* video_rail = nullptr;
    TrackRail* audio_rail = nullptr;
    QLabel* runtime_label = nullptr;
    QComboBox* designation_picker = nullptr;
    QLabel* name_label = nullptr;
    QLabel* transcript_row_label = nullptr;
    QPushButton* detect_btn = nullptr;
    QPushButton* skip_back_btn = nullptr;
    QPushButton* play_btn = nullptr;
    QPushButton* pause_btn = nullptr;
    QPushButton* skip_forward_btn = nullptr;
    QPushButton* razor_btn = nullptr;
    QPushButton* snip_btn = nullptr;
    QPushButton* designation_btn = nullptr;
    QPushButton* export_btn = nullptr;
    QPushButton* copy_btn = nullptr;
    QPushButton* cut_btn = nullptr;
    QPushButton* check_seams_btn = nullptr;
    QPushButton* media_btn = nullptr;
    QPushButton* trim_head_btn = nullptr;
    QPushButton* trim_tail_btn = nullptr;

signals:
    void designation_requested(qint64 in, qint64 out);
    // "Cut": the span stops playing on the transcript layer.
    void cut_requested(qint64 in, qint64 out);
    // "Copy": the span onto a clip layer of its own.
    void clip_requested(qint64 in, qint64 out);
    void export_requested(qint64 in, qint64 out);
    void media_overlay_requested(qint64 in, qint64 out);
    void selection_changed(qint64 in, qint64 out, const QStringList& ids);
    void selection_cleared();
    void link_requested(const QString& transcript_path);
    void detect_requested();
    void detect_cancelled();
    void playhead_moved(const QString& source_id, qint64 position_ms, qint64 duration_ms);
    void snip_refused(qint64 ms, const QString& reason);
    void trim_refused(const QString& reason);
    void drop_refused(const QString& reason);
    // A page boundary move the service refused (or that failed).
    void edit_failed(const QString& what);
    // A layer band double-clicked over synced testimony: the line spoken at
    // its in time; without a sync there is no line to name.
    void transcript_line_requested(const QString& source_id, int page, int line);
    void transcript_line_unavailable();
    // The testimony under a marquee, settled or still being dragged.
    void transcript_range_requested(int start_page, int start_line, int end_page, int end_line);
    // "Designation", "Copy", "Cut", "+ Media" or "Export" pressed with no
    // stretch marked: nothing to act on.
    void span_missing();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The Work and Nav rows stand outside the scrolled tracks: while the
    // tracks' scroll bar shows they keep its width free on the right, so
    // their lanes end where the scrolled lanes end.
    void update_gutter();
    QScrollBar* m_tracks_bar = nullptr;
    QHBoxLayout* m_work_row = nullptr;
    QHBoxLayout* m_nav_row = nullptr;
    AudioControls* m_audio_controls = nullptr;
    QLabel* m_link_badge = nullptr;
    QLabel* m_transcript_page_icon = nullptr;
    QProgressBar* m_transcript_progress = nullptr;
    QShortcut* m_make_clip_key = nullptr;
    QShortcut* m_mark_from_key = nullptr;
    QShortcut* m_mark_to_key = nullptr;
    QList<Lane*> lanes() const;
    void adopt_lanes();
    void on_stack_blade(const QString& layer_id, qint64 ms);
    void on_designation_band_activated(const QString& designation_id);
    void on_layer_band_activated(qint64 in_ms);
    void on_band_preview(qint64 in_ms);
    void on_band_preview_ended();
    void on_position(int global_ms);
    void start_next_seam();
    void enforce_bounds(qint64 ms);
    void skip_cut_gap(qint64 ms);
    void refresh_check_seams();
    // Shows the stretch the span buttons act on in the cue strip's boxes.
    void show_span();
    void follow_cue(qint64 ms);
    void apply_pieces();
    void reload_page_bands(VideoService* service, const QString& source_id, qint64 span);
    void refresh_sync_state(bool has_bands);
    void refresh_detect_button();
    void set_row_style(const char* style);
    void request_page_lines(qint64 in_ms, qint64 out_ms);
    void on_boundary_moved(int page, qint64 new_ms);
    void on_blade(qint64 ms);
    bool trim_to_playhead(bool head);
    bool trim_designation(const QString& id, bool head);
    bool trim_rail_layer(const QStringList& rails, bool head);
    bool trim_clip(const qh::video_editor::Layer& layer, const qh::video_editor::Clip& clip, bool head);
    bool snip(qint64 ms, std::unique_ptr<QUndoCommand>* record);
    void record(std::vector<std::unique_ptr<QUndoCommand>> commands, const QString& label);
    std::optional<QString> trim_target() const;
    bool persistable() const;
    VideoService* service() const;

    QPointer<VideoManager> m_manager;
    QPointer<LayerStackBinding> m_layers;
    QPointer<DesignationManager> m_designations;
    qh::video_editor::TimelineViewport m_viewport;
    std::unique_ptr<LaneTimeAxis> m_axis;
    std::vector<std::unique_ptr<AdoptableLane>> m_adopted;
    qint64 m_duration = 0;
    qint64 m_position = 0;
    std::optional<QString> m_source;
    std::shared_ptr<PlayheadCell> m_playhead_cell = std::make_shared<PlayheadCell>();
    QList<qint64> m_cuts;
    QList<std::pair<qint64, qint64>> m_play_spans;
    std::optional<qint64> m_skip_to;
    int m_pending_count = 0;
    std::shared_ptr<const qh::transcript::SyncIndex> m_cue_index;
    // The line of the earliest sync point by time, for a marquee begun before it.
    std::optional<qh::transcript::LineKey> m_first_synced;
    QHash<qh::transcript::LineKey, qh::transcript::TranscriptLine> m_cue_lines;
    std::optional<qh::transcript::LineKey> m_cue_key;
    // While a layer band is dragged the cue strip shows its line, not the playhead's.
    bool m_band_preview = false;
    std::optional<QString> m_page_band_source;
    qint64 m_page_band_span = 0;
    std::optional<std::pair<qint64, qint64>> m_selection;
    QStringList m_selection_ids;
    // Raw rows of the drawn designations, by id (for trims).
    QHash<QString, QVariantMap> m_designation_rows;
    bool m_detecting = false;
    // The linked transcript's file name; empty while none is linked.
    QString m_transcript_name;
    bool m_play_bounded = false;
    QList<std::pair<qint64, qint64>> m_seam_queue;
    std::optional<std::pair<qint64, qint64>> m_seam_window;
};

} // namespace video_editor
