#pragma once

#include "core/engines/transcript/line_key.h"
#include "core/engines/transcript/transcript_model.h"

#include <QHash>
#include <QList>
#include <QPlainTextEdit>
#include <QString>

#include <array>
#include <memory>
#include <optional>

// The transcript reader: white paper, one row per transcript line, with
// bands for the spoken line and the designations. It never edits
// testimony: it reports selections and requests through signals and takes
// its bands from its owner.
class QMenu;
class QTimer;

class TranscriptView : public QPlainTextEdit
{
    Q_OBJECT

public:
    // (sp, sl, ep, el); both ends inclusive.
    using LineRange = std::array<int, 4>;
    // (sp, sl, scol, ep, el, ecol); columns in the line's own text, end exclusive.
    using CharRange = std::array<int, 6>;
    struct Band
    {
        LineRange range{};
        QString color{}; // empty: the user highlight colour
        bool operator==(const Band&) const = default;
    };
    // Character-ranged: (sp, sl, scol) to (ep, el, ecol), end column exclusive;
    // the colour is kept as its lower-case hexadecimal name.
    struct TextHighlight
    {
        CharRange range{};
        QString color{};
        bool operator==(const TextHighlight&) const = default;
    };

    explicit TranscriptView(QWidget* parent = nullptr);

    void load(std::shared_ptr<const qh::transcript::TranscriptModel> model);
    void clear_transcript();
    std::shared_ptr<const qh::transcript::TranscriptModel> model() const { return shown; }

    void highlight_line(int page, int line);
    std::optional<qh::transcript::LineKey> follow_line() const { return follow; }
    void set_highlights(const QList<Band>& bands);
    QList<Band> user_highlights() const { return bands; }
    // Toggles a band over the selected rows; false without a selection.
    bool highlight_selection();

    // An invalid or absent colour gives the default text highlight colour.
    bool add_text_highlight(const QString& color = {});
    bool remove_text_highlight_at(int page, int line, int column);
    void set_text_highlights(const QList<TextHighlight>& highlights);
    QList<TextHighlight> text_highlights() const { return m_text_highlights; }
    void clear_text_highlights();

    std::optional<LineRange> selected_range() const;
    std::optional<CharRange> selected_char_range() const;
    bool select_page_line(int page, int line);
    bool select_range(int sp, int sl, int ep, int el);
    std::optional<int> first_line_of_page(int page) const;
    bool goto_page(int page);
    std::optional<int> page_at_top() const;
    QString selected_transcript_text() const;
    void copy_selection();
    // The row a page:line renders, or none.
    std::optional<int> row_of(int page, int line) const;
    std::optional<qh::transcript::LineKey> line_of_row(int row) const;

    void set_interactive(bool on);

    // Lines picked for clips (Ctrl+click toggles one, a Ctrl drag paints or
    // erases a run), and their runs of consecutive rows as ranges, in
    // transcript order. False when the line is not shown.
    bool toggle_picked_line(int page, int line);
    QList<qh::transcript::LineKey> picked_lines() const;
    QList<LineRange> picked_ranges() const;
    void clear_picked();
    // Grows the selection to the whole rows it touches; false without one.
    bool select_whole_lines();
    // One clip per run of picked lines, else the selection; false when
    // neither. A clip request never removes a designation.
    bool request_clip();
    // The selection's range, to toggle a designation over it.
    bool request_highlight();
    // The reader's context menu (the caller executes and deletes it).
    QMenu* build_context_menu(QWidget* parent);

signals:
    void designation_requested(int sp, int sl, int ep, int el);
    void copy_requested();
    void seek_requested(int page, int line);
    void clip_requested(int sp, int sl, int ep, int el);
    void highlight_requested(int sp, int sl, int ep, int el);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // Quick Ctrl+clicks arrive as double clicks: each is still a pick.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild_layers();
    // The rows whose bands and picks are built: the visible rows and 40 on
    // each side, or the whole document while nothing is shown.
    std::pair<int, int> paint_window() const;
    void follow_paint_window();
    int body_offset(int row) const;
    int body_position(int row, int column) const;
    // Viewport coordinates throughout.
    std::optional<int> row_under(QPoint at) const;
    bool below_last_row(QPoint at) const;
    std::optional<int> edge_row(int direction) const;
    void paint_pick_run(const qh::transcript::LineKey& from, const qh::transcript::LineKey& to);
    bool snap_words_in_row(QPoint at);
    static void arm_auto_scroll(int& direction, QTimer* timer, int y, int height);
    bool scroll_step(int direction);
    void pick_tick();
    void selection_tick();
    void end_gestures();

    std::shared_ptr<const qh::transcript::TranscriptModel> shown;
    QList<qh::transcript::LineKey> block_lines;
    QHash<qh::transcript::LineKey, int> block_index;
    bool interactive = false;
    QList<Band> bands;
    std::optional<qh::transcript::LineKey> follow;
    QList<qh::transcript::LineKey> picked;
    std::pair<int, int> m_painted_rows{0, -1};
    QList<TextHighlight> m_text_highlights;

    // A Ctrl drag paints from the snapshot each time, so passing back over
    // rows restores them instead of leaving a trail.
    std::optional<qh::transcript::LineKey> m_pick_anchor;
    QList<qh::transcript::LineKey> m_pick_snapshot;
    bool m_pick_paint = true;
    int m_pick_direction = 0;
    QTimer* m_pick_timer = nullptr;
    bool m_dragging = false;
    int m_selection_anchor = 0;
    int m_selection_direction = 0;
    QTimer* m_selection_timer = nullptr;
};
