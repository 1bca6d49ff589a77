#pragma once

#include "core/flag_timeline/flag_timeline_object_item.h"
#include "core/engines/flag_model/flag_skeleton.h"
#include "core/engines/flag_timeline/timeline_date_model.h"
#include "core/engines/flag_timeline/timeline_panner.h"
#include "core/engines/flag_timeline/timeline_viewport.h"
#include "core/undo/editable_item.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QPen>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>

class FlagGroupService;
class FlagGroupSet;
class FlagItem;
struct FlagGroup;
class QGraphicsSceneWheelEvent;
class QKeyEvent;

// One flag as the flag lists of the editor's dock and palette show it.
struct FlagListRow
{
    FlagItem* flag = nullptr;
    double content_x = 0.0;
    QDate date;
    QDateTime datetime;
    QString name;
    bool is_anchor = false;
};

// A dated horizontal axis on a slide with the flags that stand on it. It
// owns the date range and the camera, paints the axis, the year label, the
// date scale, the flags' poles and a scroll strip along its bottom, and
// clips its child flags to itself. On a slide the frame shows a fixed window
// of the range; in the timeline editor the same object is panned and zoomed
// in place. Its state is the `flag_timeline` section of its row, mirrored in
// its container's properties so that a paste brings it along.
class FlagTimelineItem : public FlagTimeLineObjectItem, public EditableItem
{
    Q_OBJECT
    // A card that gains or loses a row asks for a new layout.
    friend class FlagItem;

public:
    static constexpr const char* ELEMENT_NAME = "FlagTimeline";
    static constexpr const char* SECTION = "flag_timeline";

    static constexpr double DEFAULT_TL_W = 600.0;
    static constexpr double DEFAULT_TL_H = 340.0;
    // The year-label margin at the frame's left; the dated area starts here.
    static constexpr double LEFT_MARGIN = 60.0;
    static constexpr double DEFAULT_SCALE = 40.0;
    static constexpr double WHEEL_PAN_DAYS = 0.5;
    static constexpr double KEY_PAN_DAYS = 1.0;
    static constexpr double KEY_NUDGE_DAYS = 1.0;
    static constexpr double KEY_NUDGE_COARSE_DAYS = 7.0;
    static constexpr double ZOOM_FACTOR = 1.15;
    static constexpr double MIN_SCALE = 0.01;
    static constexpr double MAX_SCALE = 400.0;
    // Half-height of the band around the axis that counts as on the axis.
    static constexpr double AXIS_BAND = 16.0;
    static constexpr double SNAP_TOL_PX = 8.0;
    // From the frame's bottom to the axis: the strip and 30 px.
    static constexpr double AXIS_INSET_BOTTOM = 52.0;

    static CanvasItemOptions timeline_options();
    // Whether a stored row's section can be rebuilt: none, or both records
    // readable. A row that fails is left as it is stored.
    static bool stored_state_readable(const QVariantMap& metadata);

    // The state comes from the container's properties (a paste), else the
    // stored section (a rebuilt row), else it is new: `dates` or the default
    // range, fitted to a 600 x 340 frame (or `frame` for a paste). `groups`
    // holds the case's flag groups.
    explicit FlagTimelineItem(FlagGroupService& groups, CanvasItemOptions options = timeline_options(),
                              std::optional<QRectF> frame = std::nullopt,
                              std::optional<TimelineDateModel> dates = std::nullopt, QGraphicsItem* parent = nullptr);
    ~FlagTimelineItem() override;

    bool is_flag_timeline() const override { return true; }

    const TimelineDateModel& date_model() const { return m_dates; }
    const TimelineViewport& viewport() const { return m_viewport; }
    // The case-wide group set (the same object for the item's whole life).
    FlagGroupSet& flag_groups() const;
    bool edit_mode() const { return m_edit_mode; }

    QString background_color() const { return m_background; }
    void set_background_color(const QString& color);
    bool show_grid() const { return m_show_grid; }
    void set_grid_enabled(bool enabled);
    // The group filter: none shows every group.
    const std::optional<QSet<QString>>& visible_groups() const { return m_visible_groups; }
    bool is_group_visible(const QString& group_id) const;

    // ---- geometry inside the frame ---------------------------------------
    QRectF frame() const { return bounding_rect(); }
    double axis_y() const;
    QRectF panner_strip() const;
    double content_to_local_x(double content_x) const { return m_viewport.content_to_local_x(content_x); }
    std::optional<timeline_panner::Zone> panner_hit_zone(const QPointF& local) const;

    // ---- camera ------------------------------------------------------------
    void apply_pan_offset(double days);
    void pan_by_pixels(double dx);
    // Nothing when the bar has no width.
    void pan_by_bar_delta(double dx, double bar_width);
    void pan_content_days(double days);
    // Keeps the left edge of the dated area.
    void zoom_content(double factor);
    // Keeps the date under the local x.
    void zoom_content_at(double factor, double local_x);
    void fit_range();
    void set_visible_fraction(double fraction);
    void set_visible_window(double start_x, double end_x);
    void jump_to_start();
    void jump_to_end();
    std::pair<QDate, QDate> visible_window_dates() const;

    // ---- flags --------------------------------------------------------------
    static constexpr double STACK_GAP_PX = 6.0;
    static constexpr double LANE_INSET = 8.0;

    // The child flags by content x (equal dates keep their child order).
    QList<FlagItem*> flags() const;
    // No group, or a group the filter shows.
    bool is_flag_shown(const FlagItem& flag) const;
    // A new flag (not the anchor) at the clamped content x; records no undo
    // step (the caller does).
    FlagItem* add_flag(double content_x, std::optional<FlagSkeleton> skeleton = std::nullopt);
    FlagItem* add_flag_of_type(const QString& type_name, double content_x);
    // Successive new flags fan out across the middle of the visible window.
    double suggest_new_content_x() const;
    // The flag created with a new timeline, on the anchor moment (or mid-range
    // when that lies outside it); it cannot be removed.
    FlagItem* create_anchor_flag();
    // False for the anchor flag, which stays.
    bool remove_flag(FlagItem* flag);

    struct Placement
    {
        FlagSide side = FlagSide::Above;
        int slot = 1;
    };
    Placement placement_at_local_y(double local_y) const;
    void set_flag_placement(FlagItem* flag, double local_y);
    void set_flag_pole_position(FlagItem* flag, int slot);
    void set_flag_content_x(FlagItem* flag, double content_x);
    // The start never passes the end.
    void set_flag_span_start_x(FlagItem* flag, double content_x);
    // The end never precedes the start.
    void set_flag_span_end_x(FlagItem* flag, double content_x);
    // Keeps the span's length.
    void move_flag_span_x(FlagItem* flag, double content_x);
    void set_snapping_enabled(bool enabled) { m_snapping = enabled; }
    // Snaps to whole days and the other flags' dates within 8 px.
    double snap_drag_content_x(double content_x, const FlagItem* dragged, bool disabled = false) const;
    bool swimlane_mode() const { return m_swimlane; }
    void set_swimlane_mode(bool enabled);
    // The latest-dated shown flag whose box holds the point.
    FlagItem* flag_at(const QPointF& local) const;
    bool is_axis_band(const QPointF& local) const;
    double content_x_at_local(const QPointF& local) const;
    // Places every shown flag again (stacking or swimlanes) and the dropped
    // annotations on their dates.
    void relayout_flags();
    // Each flag's place and box as laid out, asked of the case document as
    // one write that is no undo step.
    void store_flag_places();

    // ---- dates (flag_timeline_editing.cpp) -----------------------------------
    QDate flag_date(const FlagItem& flag) const;
    QDateTime flag_datetime(const FlagItem& flag) const;
    // None for a flag without an end.
    std::optional<QDateTime> flag_end_datetime(const FlagItem& flag) const;
    void set_flag_date(FlagItem* flag, const QDate& date);
    // Puts the flag on exactly that moment. The range is fitted again around
    // every flag's date, so the others keep their calendar dates and times.
    // A start set past a ranged flag's end takes the end along (the span
    // keeps its length).
    void set_flag_datetime(FlagItem* flag, const QDateTime& moment);
    // Ranged flags only; the end never precedes the start. No re-fit.
    void set_flag_end_datetime(FlagItem* flag, const QDateTime& moment);
    // Every flag keeps its days from the start, clamped to the new range.
    void set_date_range(const QDate& start, const QDate& end);
    // Date order.
    QList<FlagListRow> flag_list() const;

    // ---- groups -------------------------------------------------------------
    // Handed to the case's group service; the timeline follows its `changed`.
    FlagGroup add_group(const QString& name, const std::optional<QString>& color = std::nullopt);
    std::optional<FlagGroup> rename_group(const QString& id, const QString& name);
    std::optional<FlagGroup> recolor_group(const QString& id, const QString& color);
    std::optional<FlagGroup> remove_group(const QString& id);
    bool is_flag_visible(const FlagItem& flag) const { return is_flag_shown(flag); }
    void set_group_visible(const QString& group_id, bool visible);

    // ---- editing ------------------------------------------------------------
    // A double-click inside the timeline while its editor is open: a flag's
    // part is typed into, the axis gets a flag, the year margin fits the
    // range. Always true: the editor stays open.
    bool handle_editor_double_click(const QPointF& local);
    // Selects the next (or previous) shown flag in date order, wrapping;
    // none without a shown flag.
    FlagItem* cycle_flag(bool forward = true);
    void set_flag_side(FlagItem* flag, FlagSide side);
    // The first selected flag standing on this timeline.
    FlagItem* selected_flag() const;
    // The editor's keys; false for a key it leaves to the canvas (and for
    // every key while a flag part is being typed into).
    bool handle_key(int key, Qt::KeyboardModifiers modifiers);

    // ---- the canvas object -------------------------------------------------
    void apply_rect_change(const QRectF& rect, QObject* originator = nullptr) override;
    void set_focus_mode(bool enabled, bool skip_position_restore = false) override;
    void persist_state() override;
    // The section and the case-wide group set, which a paste merges into the
    // case it lands in.
    std::optional<ClipboardKind> clipboard_kind() const override;
    // The timeline's state section goes with every edit of its place.
    std::map<MetadataSection, QVariantMap> outline_sections() const override;
    // The frame united with the shown flags whose date is in view.
    QRectF content_bounds() const;
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void flags_changed();
    void pan_changed();
    void background_changed();
    void grid_changed();
    void groups_changed();

protected:
    void on_attached() override;
    // A flag built or taken away by the case document (an add's undo or
    // redo, a slide's rebuild) is laid out and listed at the end of the turn.
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab cycle the flags before the scene's focus chain sees them.
    bool sceneEvent(QEvent* event) override;

private:
    // Where the state came from when the item was built.
    enum class Origin { New, Copied, Stored };
    struct State;
    void take_state(const State& state);
    QVariantMap section_record() const;
    // After a change of the camera: clamp, persist, lay out, repaint, tell.
    void camera_changed();
    void clamp_scale();
    void fit_scale();
    void reconcile_groups(const QString& group_id);
    // Fits the range around the moments; unchanged when it already is that.
    void refit_range(const QList<QDateTime>& moments);
    void move_flag_by_days(FlagItem* flag, double days);
    void step_flag_slot(FlagItem* flag, int step);
    void flip_flag(FlagItem* flag, FlagSide side);
    void paint_date_scale(QPainter* painter) const;

    // The flags' side of the timeline (flag_timeline_flags.cpp).
    void position_flag(FlagItem* flag);
    void layout_swimlanes(const QList<FlagItem*>& shown);
    // Dropped annotations: the timeline's other canvas children, each kept
    // on the date it was dropped at.
    QList<CanvasObjectItem*> annotations() const;
    void hook_annotation(CanvasObjectItem* item);
    void anchor_annotations();
    void layout_annotations();
    void reconcile_flag_groups(const QString& group_id);
    // Entering or leaving the editor; leaving also drops the flags' part
    // selection and keyboard focus.
    void set_flags_render_mode(FlagRenderMode mode, bool leaving);
    void paint_lanes(QPainter* painter) const;
    void paint_poles(QPainter* painter) const;

    TimelineDateModel m_dates = TimelineDateModel::default_model();
    TimelineViewport m_viewport{DEFAULT_TL_W - LEFT_MARGIN, DEFAULT_SCALE, 0.0, LEFT_MARGIN};
    bool m_edit_mode = false;
    bool m_swimlane = false;
    std::optional<QSet<QString>> m_visible_groups;
    QString m_background = QStringLiteral("#FFFFFF");
    bool m_show_grid = false;
    bool m_snapping = true;
    Origin m_origin = Origin::New;
    bool m_reflowing = false;
    bool m_flags_change_due = false;
    // The flags laid out and listed when children last came or went.
    QStringList m_listed_flags;
    // The annotations whose moves are followed, by id.
    QHash<QString, QPointer<CanvasObjectItem>> m_hooked;
    bool m_has_viewport = false;
    QVariantList m_legacy_groups;
    QPen m_pen;
    QPointer<FlagGroupService> m_group_service;
    QMetaObject::Connection m_groups_connection;
};
