#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QMenu;
class QPainter;

// The one-row strip of slide and surface tabs at the top of every stage.
// A view: it holds the ordered tabs and its own pointer state, emits
// intents and decides nothing about slides or surfaces. Painted by hand.
class CanvasTabBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HEIGHT = 30;
    static constexpr int TAB_MIN_W = 96;
    static constexpr int TAB_MAX_W = 200;
    static constexpr int TAB_PAD = 12;
    static constexpr int CLOSE_W = 16;
    static constexpr int PLUS_W = 28;
    static constexpr int BRAND_PAD = 24;
    static constexpr int BRAND_GAP = 8;
    static constexpr int TEAR_OUT_MARGIN = 34;
    static constexpr int OVERFLOW_BTN_W = 24;
    static constexpr int OVERFLOW_W = 72;
    static constexpr int WIN_BTN_W = 34;
    static constexpr int DROP_LINE_W = 3;
    static constexpr int RUN_X = BRAND_PAD + PLUS_W + BRAND_GAP;

    static const QColor BG, TAB_BG, TAB_BG_HOVER, TAB_BG_ACTIVE, TAB_BG_DRAGGING, TEXT, TEXT_ACTIVE, GLYPH_HOVER,
        ACCENT, DROP_LINE, WIN_CLOSE_HOVER;

    // What a strip paints with: the constants above under the dark and
    // default themes, a light set under the light theme.
    struct Colours
    {
        QColor bg, tab_bg, tab_bg_hover, tab_bg_active, tab_bg_dragging, text, text_active, glyph_hover, accent,
            drop_line, win_close_hover;
    };
    static const Colours& colours(bool light);

    struct Tab
    {
        QString id;
        QString title;
        bool pinned = false;
        bool operator==(const Tab&) const = default;
    };

    // A region under a point: kind ("win_min", "win_max", "win_close",
    // "prev", "next", "menu", "plus", "close", "tab") and tab id; an empty
    // kind is an empty spot.
    struct Region
    {
        QString kind;
        QString id;
        bool operator==(const Region& other) const = default;
    };

    // Where everything stands for the strip's current width and tabs.
    struct Layout
    {
        int run_w = 0;
        QRect plus;
        QRect wordmark;
        QList<QPair<int, QRect>> tabs; // index, rectangle (tabs with a rectangle only)
        bool overflowing = false;
        QRect prev, next, menu;
        QRect win_min, win_max, win_close;
    };

    explicit CanvasTabBar(QWidget* parent = nullptr);

    void add_tab(const QString& id, const QString& title, bool pinned = false, bool after_current = false);
    void apply_tabs(const QList<Tab>& tabs, const QString& current = {});
    void remove_tab(const QString& id);
    void clear_slide_tabs();
    void move_tab_to_front(const QString& id);
    bool move_tab(const QString& id, int index);
    void replace_tab(const QString& old_id, const QString& new_id, const QString& title);
    void set_current(const QString& id);
    void set_title(const QString& id, const QString& title);

    QString current() const { return m_current; }
    QStringList ids() const;
    int count() const { return m_tabs.size(); }
    std::optional<QString> title_of(const QString& id) const;
    bool is_pinned(const QString& id) const { return m_pinned.contains(id); }
    bool may_tear_out(const QString& id) const;
    void set_dirty(const QString& id, bool dirty);
    bool is_dirty(const QString& id) const { return m_dirty.contains(id); }
    void set_window_controls(bool on);

    void scroll_tabs(int step);
    void scroll_tab_to_front(const QString& id);

    // Pointer behaviour.
    Region region_at(QPoint point) const;
    void handle_click(QPoint point);
    int drop_index_at(int x) const;
    void show_drop_hint(int x);
    void clear_drop_hint();
    std::optional<int> drop_hint_x() const { return m_drop_hint_x; }
    static bool is_outside(QPoint point);
    QMenu* build_context_menu(const QString& id);
    QMenu* build_tab_menu();
    void activate_from_menu(const QString& id);
    Region hovered() const { return m_hover; }
    bool is_dragging() const { return !m_drag_id.isEmpty(); }

    // The layout for a width (pure arithmetic over the strip's tabs and font).
    Layout layout_for(int width) const;
    int tab_width(const QString& title) const;
    QFont brand_font() const;

    QSize sizeHint() const override { return {256, HEIGHT}; }
    QSize minimumSizeHint() const override { return {0, HEIGHT}; }

signals:
    void tab_selected(const QString& id);
    void current_changed(const QString& id);
    void tab_close_requested(const QString& id);
    void new_tab_requested();
    void tabs_changed();
    void tab_moved(const QString& id, int index);
    void move_to_new_stage_requested(const QString& id);
    void tab_torn_out(const QString& id, const QPoint& global_point);
    void tab_drag_moved(const QString& id, const QPoint& global_point);
    void tab_drag_finished();
    void window_minimize_requested();
    void window_maximize_requested();
    void window_close_requested();

protected:
    void changeEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Layout layout_now() const { return layout_for(width()); }
    const Colours& colours_now() const { return colours(m_light); }
    int index_of(const QString& id) const;
    int max_first_visible() const { return std::max(0, int(m_tabs.size()) - 1); }
    void clamp_scroll();
    void changed();
    // Redraws the tabs of these ids that have a place on the strip.
    void update_tabs(const QStringList& ids);
    // Scrolls the strip until the tab has a place; true when it scrolled.
    bool scroll_into_view(const QString& id);
    void update_hover(QPoint point);
    QString tooltip_for(const Region& region) const;
    static QRect close_box(const QRect& tab);
    // What sets a tab's pixels apart: its title, width and colours, its
    // unsaved mark, the font and the scale.
    struct TabLook
    {
        QString title;
        int width = 0;
        QRgb ground = 0;
        QRgb fill = 0;
        QRgb text = 0;
        QRgb accent = 0;
        bool current = false;
        bool dirty = false;
        // Compared as fonts: a font's key is a string made anew at each ask.
        QFont font;
        qreal ratio = 1.0;
        bool operator==(const TabLook&) const = default;
    };
    // One tab drawn at the origin of its own rectangle.
    void paint_tab(QPainter& painter, const TabLook& look) const;
    // The tab's picture, drawn once per look: a slide switch draws the tab
    // it replaced with a title it showed before, and laying its title and
    // glyph out again was most of the strip's paint.
    QPixmap tab_picture(const TabLook& look) const;

    QList<Tab> m_tabs;
    QString m_current;
    QSet<QString> m_dirty;
    QSet<QString> m_pinned;
    int m_first_visible = 0;
    Region m_hover;
    std::optional<QPoint> m_press_pos;
    QString m_press_id;
    QString m_drag_id;
    std::optional<int> m_drop_hint_x;
    bool m_window_controls = false;
    bool m_light = false;
    mutable QHash<QString, int> m_width_cache;
    mutable QList<QPair<TabLook, QPixmap>> m_pictures;
};
