#pragma once

#include "core/flag_timeline/flag_timeline_object_item.h"
#include "core/kinds/object_kind.h"
#include "core/engines/flag_model/flag_skeleton.h"

#include <QDateTime>
#include <QFont>
#include <QLineF>
#include <QPointF>
#include <QSizeF>

#include <optional>

class FlagTimelineItem;

// What a new flag is made of; a restored or pasted one takes its own state.
struct FlagSpec
{
    std::optional<FlagSkeleton> skeleton; // none: the default skeleton
    double content_x = 0.0;
    bool anchor = false;
};

enum class FlagResizeEdge { Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };
QString to_string(FlagResizeEdge edge);

enum class FlagSpanEdge { Start, End };

// One flag: a canvas object drawn from its skeleton. On a timeline (its usual
// parent) the timeline places it from its content x, side and pole slot; alone
// on a slide it is a reference copy that remembers the timeline it came from.
// Every change of its state writes its whole `flag` section at once.
//
// The class is split by concern: placement, size and storage (flag_item.cpp),
// parts, texts and colours (flag_item_parts.cpp), hit tests and painting
// (flag_item_paint.cpp).
class FlagItem : public FlagTimeLineObjectItem
{
    Q_OBJECT

public:
    static inline const QString ELEMENT_NAME = kinds::stored_type(kinds::ObjectKind::Flag);
    static constexpr double DEFAULT_FLAG_W = 160.0;
    static constexpr double DEFAULT_FLAG_H = 90.0;
    static constexpr double LINE_HEIGHT = 20.0;
    static constexpr double MIN_FLAG_W = 16.0;
    static constexpr double MIN_FLAG_H = 14.0;
    static constexpr double DEFAULT_SPAN_DAYS = 14.0;
    static constexpr double MIN_SPAN_PX = 20.0;
    static constexpr double POLE_MIN = 16.0;
    static constexpr double POLE_STEP = 24.0;
    static constexpr int POLE_SLOTS = 9;
    static constexpr double RESIZE_EDGE_PX = 6.0;
    static constexpr double SPAN_EDGE_PX = 8.0;
    static constexpr double TEXT_INSET = 6.0;
    static constexpr double BOUNDING_MARGIN = 12.0;
    static constexpr double FIRST_ROW_OFFSET = 6.0;

    // The box of a style without a custom size (a card grows with its rows).
    static QSizeF style_size(FlagStyle style);
    // 16 px for slot 1, 24 more per slot above it; the slot is clamped to 1..9.
    static double pole_length_for(int slot);

    explicit FlagItem(FlagSpec spec = {}, CanvasItemOptions options = flag_options(), QGraphicsItem* parent = nullptr);
    static CanvasItemOptions flag_options() { return flag_options(QString()); }
    static CanvasItemOptions flag_options(const QString& object_id);

    bool is_flag() const override { return true; }
    // Leaving the edit view commits the flag's open part editor.
    void set_render_mode(FlagRenderMode mode) override;

    // ---- placement, size and storage --------------------------------------
    const FlagSkeleton& skeleton() const { return m_skeleton; }
    // The style in force.
    FlagStyle style() const { return m_skeleton.style; }
    bool is_ranged() const { return is_ranged_style(style()); }
    // Days from the start of the timeline's range. Setting it stores and
    // persists; the timeline places the flag.
    double content_x() const { return m_content_x; }
    void set_content_x(double content_x);
    std::optional<double> end_content_x() const { return m_end_content_x; }
    void set_end_content_x(std::optional<double> end_content_x);
    bool is_anchor() const { return m_anchor; }

    // The size the skeleton gives: its custom size, else the style's, a card
    // raised to fit its edit-mode rows.
    QSizeF skeleton_size() const;
    // A ranged flag's box for its span on the axis (at least 20 wide, a given
    // height at least 14); not stored.
    void set_span_width(double width, std::optional<double> height = std::nullopt);
    // An edge resize: stored in the skeleton, for every style.
    void set_custom_size(double width, double height);
    // A card without a custom size takes the size its rows need.
    void refit_card();

    // The manual pole slot (1..9), the floor the stacking starts from.
    int pole_position() const { return m_pole_position; }
    void set_pole_position(int slot);
    // The slot the stacking layout gave, else the pole position; not stored.
    int effective_slot() const { return m_effective_slot.value_or(m_pole_position); }
    void set_effective_slot(int slot);
    double pole_length() const { return pole_length_for(effective_slot()); }
    double manual_pole_length() const { return pole_length_for(m_pole_position); }

    FlagSide side() const { return m_side; }
    void set_side(FlagSide side);

    // The body's free offset from its pole foot, when both parts are set.
    std::optional<QPointF> free_offset() const;
    // The offset bounded so that the pole stays vertical and meets the box.
    QPointF clamp_free_offset(double dx, double dy) const;
    void set_free_offset(double dx, double dy);
    void clear_free_offset();

    // The nearest ancestor that is a flag timeline; null when there is none.
    FlagTimelineItem* owning_timeline() const;
    // Asks that timeline to lay its flags out again (the flag's box changed).
    void relayout_timeline() const;
    // A copy standing alone on a slide: its words, colours and date belong to
    // its source timeline.
    bool is_reference() const { return owning_timeline() == nullptr; }
    std::optional<QString> origin_timeline_id() const { return m_origin_timeline_id; }
    // An empty id clears it.
    void set_origin_timeline_id(const QString& id);

    // The stored `flag` section of the current state.
    QVariantMap flag_section() const;
    // Writes the section (and mirrors it in the container's properties).
    void persist_skeleton();
    void persist_state() override;
    // Where the timeline's layout put the flag and the size of its box, as
    // its row keeps them: asked of the case document as one write that is
    // no undo step. False without a row or a document taking requests.
    bool store_place();
    std::optional<ClipboardKind> clipboard_kind() const override { return ClipboardKind{ELEMENT_NAME, flag_section()}; }

    // ---- parts, texts and colours -----------------------------------------
    // The flag's name is its header text.
    QString display_name() const { return m_skeleton.header_text; }
    void set_display_name(const QString& name);
    std::optional<QString> header_bg() const { return m_skeleton.header_bg; }
    // An empty colour clears (no header band is painted).
    void set_header_bg(const QString& color);
    std::optional<QString> body_bg() const { return m_skeleton.body_bg; }
    void set_body_bg(const QString& color);
    // Its own line colour, else FLAG_DEFAULT_LINE_COLOR.
    QString line_color() const;
    // An empty colour returns to the default.
    void set_line_color(const QString& color);
    // The selected header or body row's own colour, else the whole flag's.
    std::optional<QString> effective_fill() const;
    // One Fill control for both: the selected header or body row, else the
    // whole flag.
    void set_fill_color(const QString& color);

    // The generic colour channels, kept as a mirror of the skeleton: the
    // line colour, and the effective fill (transparent for none).
    void set_brush(const QBrush& brush) override;
    using CanvasObjectItem::set_brush;
    void set_custom_pen_color(const std::optional<QColor>& color) override;
    void set_custom_brush_color(const std::optional<QColor>& color) override;
    // The skeleton takes colour edits only once it is not replaying stored
    // state: the stored visuals are an echo of the skeleton.
    bool accepts_colour_edits() const { return !m_is_loading_registry; }

    std::optional<QString> group_id() const { return m_skeleton.group_id; }
    // The group's colour in the owning timeline's group set; none when the
    // flag has no group or the group is gone.
    std::optional<QString> group_color() const;
    // An empty id leaves the group; joining one takes its colour as the
    // header band's, leaving keeps the last.
    void set_group_id(const QString& group_id);

    int body_count() const { return int(m_skeleton.bodies.size()); }
    // Only cards show rows; the other styles show a single label.
    bool supports_bodies() const { return style() == FlagStyle::Card; }
    // The new row's part, or none for a flag that shows no rows.
    std::optional<FlagPartId> add_body(const QString& text = {});
    bool remove_body(const FlagPartId& part);

    std::optional<FlagPartId> selected_part() const { return m_selected_part; }
    void set_selected_part(const std::optional<FlagPartId>& part);
    // The header band or a row's own background; none for other parts.
    std::optional<QString> part_color(const FlagPartId& part) const;
    void set_part_color(const FlagPartId& part, const QString& color);
    // The stored text (never a placeholder); empty for the date row.
    QString part_text(const FlagPartId& part) const;
    // False when nothing changed (the same text, the date row, a row out of
    // range), so a caller can skip an empty undo step.
    bool set_part_text(const FlagPartId& part, const QString& text);
    bool is_editable_part(const std::optional<FlagPartId>& part) const { return part && part->is_editable(); }
    // The role's defaults under the part's overrides. Reading a body row's
    // format gives the row an (empty) override set.
    FlagTextFormat part_format(const FlagPartId& part);
    // Merges the given choices into the part's overrides (header and body
    // rows only).
    void set_part_format(const FlagPartId& part, const FlagFormatOverrides& changes);
    std::optional<FlagPartId> editing_part() const { return m_editing_part; }
    // While a part is edited in place the flag leaves its text out.
    void set_editing_part(const std::optional<FlagPartId>& part);

    // ---- hit tests and painting --------------------------------------------
    std::optional<FlagResizeEdge> resize_edge_at(const QPointF& point) const;
    std::optional<FlagSpanEdge> span_edge_at(const QPointF& point) const;
    std::optional<FlagPartId> part_at(const QPointF& point) const;
    // The card row a part is drawn in; none when it is not drawn.
    std::optional<QRectF> part_row_rect(const FlagPartId& part) const;
    // Where the card paints the part's text (its row inset by 6 each side).
    std::optional<QRectF> part_text_rect(const FlagPartId& part) const;
    QFont part_font(const FlagPartId& part) const;
    // The box only; boundingRect() adds the margin and the pole.
    QRectF bounding_rect() const override;
    QRectF boundingRect() const override;
    QRectF geometry_snapshot() const override { return bounding_rect(); }
    void update_pen() override;
    // Band, lane and brace sit on or behind the axis without a pole.
    bool has_pole() const;
    // From where the pole meets the box to its foot on the axis.
    std::optional<QLineF> pole_line() const;
    // The date and time of the flag's content x on its timeline; none off one.
    std::optional<QDateTime> live_datetime() const;
    // "{date}", "{time}" and "{datetime}" with the flag's live date and time
    // (empty without one).
    QString resolve_date_tokens(const QString& text) const;
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void apply_rect_change(const QRectF& rect, QObject* originator = nullptr) override;
    // A record drawn from the case document (a step's undo or redo) also
    // gives the flag its `flag` section, and its timeline lays it out.
    void sync_from_matrix(const QVariantMap& metadata) override;

signals:
    // The selected part changed.
    void part_selected(FlagItem* flag);

protected:
    void on_attached() override;
    // Where the layout moves the flag is stored at the end of the turn.
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    // A double-click on a flag of a timeline types into the part under the
    // pointer (the date row and anything else that takes no words: the header).
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void set_box(const QSizeF& size);
    // store_place() once the turn is over; one call per turn stores.
    void schedule_store_place();
    // Takes a stored `flag` section; false when it holds none or the flag
    // is that already.
    bool take_section(const QVariantMap& record);
    void mirror_properties();
    // The channels the colour picker reads, from the skeleton.
    void reseed_colour_channels();
    void changed_skeleton();
    void fill_from_colour(const QColor& color);
    // The body-first and header-only fills of the styles other than card.
    QColor body_first_fill(const QColor& fallback) const;
    QColor header_only_fill(const QColor& fallback) const;
    void paint_card(QPainter* painter);
    void paint_label_style(QPainter* painter);

    FlagSkeleton m_skeleton;
    double m_content_x = 0.0;
    std::optional<double> m_end_content_x;
    bool m_anchor = false;
    int m_pole_position = 1;
    std::optional<int> m_effective_slot;
    FlagSide m_side = FlagSide::Above;
    std::optional<QString> m_origin_timeline_id;
    std::optional<FlagPartId> m_selected_part;
    std::optional<FlagPartId> m_editing_part;
    bool m_is_new = true;
    bool m_write_on_attach = false;
    // A new box or place waits for the end of the turn to be stored: a
    // layout sets them several times.
    bool m_place_unstored = false;
};

FlagItem* as_flag_item(QGraphicsItem* item);
