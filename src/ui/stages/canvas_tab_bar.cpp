/*
 * Keeps an ordered list of tabs addressed by id, paints it by hand and turns mouse input into
 * signals. Nothing stores where a tab stands: layout_for() works it out from the width, the tabs,
 * the font and the first visible index, and both hit testing and painting read that result, so
 * they agree. A mouse event goes through region_at() to a click, a drag or a hover change, and the
 * owner answers the signals by calling the tab methods. Those methods keep the current, pinned and
 * unsaved ids in step with the list before they ask for a repaint. Title widths and finished tab
 * pictures are cached and dropped when the font changes.
 */
#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/window_system.h"

#include "core/registries/surface_spec.h"
#include "core/runtime/translation.h"
#include "ui/widgets/theme/centre_look.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <utility>

namespace {

const QString PREV_GLYPH = QStringLiteral("\u2039");
const QString NEXT_GLYPH = QStringLiteral("\u203A");
const QString MENU_GLYPH = QStringLiteral("\u2304");
const QString MIN_GLYPH = QStringLiteral("\u2013");
const QString MAX_GLYPH = QStringLiteral("\u25A2");
const QString WIN_CLOSE_GLYPH = QStringLiteral("\u2715");
const QString CLOSE_GLYPH = QStringLiteral("\u00D7");
// Drawn only while the strip has no tabs; layout_for() measures it to place the "+" behind it.
const QString WORDMARK = QStringLiteral("QuillHarbor");

} // namespace

const QColor CanvasTabBar::BG{38, 38, 38};
const QColor CanvasTabBar::TAB_BG{52, 52, 52};
const QColor CanvasTabBar::TAB_BG_HOVER{61, 61, 61};
const QColor CanvasTabBar::TAB_BG_ACTIVE{70, 70, 70};
const QColor CanvasTabBar::TAB_BG_DRAGGING{28, 28, 28};
const QColor CanvasTabBar::TEXT{210, 210, 210};
const QColor CanvasTabBar::TEXT_ACTIVE{255, 255, 255};
const QColor CanvasTabBar::GLYPH_HOVER{255, 255, 255};
// Partly transparent (alpha 150 of 255), so the tab's fill shows through the line across the top
// of the current tab.
const QColor CanvasTabBar::ACCENT{0, 120, 255, 150};
const QColor CanvasTabBar::DROP_LINE{0, 120, 255};
const QColor CanvasTabBar::WIN_CLOSE_HOVER{200, 50, 50};

// Both sets are built once, on the first call, and shared by all strips, so the returned reference
// stays valid. The accent, the drop line and the close button's hover colour are the same in both.
const CanvasTabBar::Colours& CanvasTabBar::colours(bool light)
{
    static const Colours dark{BG,          TAB_BG,      TAB_BG_HOVER, TAB_BG_ACTIVE, TAB_BG_DRAGGING, TEXT,
                              TEXT_ACTIVE, GLYPH_HOVER, ACCENT,       DROP_LINE,     WIN_CLOSE_HOVER};
    // The same steps from the light ground: the current tab lightest, as it
    // is the dark set's lightest, and its words darkest.
    static const Colours pale{{0xe4, 0xe6, 0xea}, {0xd7, 0xda, 0xdf}, {0xcd, 0xd1, 0xd7},
                              {0xff, 0xff, 0xff}, {0xbf, 0xc4, 0xcb}, {0x3a, 0x3f, 0x45},
                              {0x12, 0x14, 0x17}, {0x00, 0x00, 0x00}, ACCENT,
                              DROP_LINE,          WIN_CLOSE_HOVER};
    return light ? pale : dark;
}

CanvasTabBar::CanvasTabBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("canvas_tab_bar"));
    setFixedHeight(HEIGHT);
    // Move events must arrive with no button held, or hover colours and tooltips would not follow
    // the pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Every paint fills what it redraws with the strip's own ground, so the
    // window behind it is never drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The cached tab pictures need no clearing here: their key holds the colours, so a picture
    // from the other set does not match.
    centre_look::follow(this, [this](bool light) {
        m_light = light;
        update();
    });
}

// ---- model ----------------------------------------------------------------

int CanvasTabBar::index_of(const QString& id) const
{
    // A linear search whose first match wins. add_tab() and replace_tab() refuse to enter an id
    // twice; apply_tabs() takes its list as given, so its caller has to keep the ids unique.
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].id == id)
            return i;
    return -1;
}

QStringList CanvasTabBar::ids() const
{
    QStringList out;
    out.reserve(m_tabs.size());
    for (const Tab& tab : m_tabs)
        out << tab.id;
    return out;
}

std::optional<QString> CanvasTabBar::title_of(const QString& id) const
{
    const int i = index_of(id);
    if (i < 0)
        return std::nullopt;
    return m_tabs[i].title;
}

bool CanvasTabBar::may_tear_out(const QString& id) const { return surfaces::is_tearable(id); }

// The strip scrolls by whole tabs, and the limit is the last index rather than the width: with
// five tabs the value runs from 0 to 4, where the last tab stands alone at the left. An empty
// strip gives 0.
void CanvasTabBar::clamp_scroll() { m_first_visible = std::clamp(m_first_visible, 0, max_first_visible()); }

void CanvasTabBar::changed()
{
    // The size hint never depends on the tabs: asking the layout again only
    // relaid out the stage on every slide switch.
    clamp_scroll();
    update();
}

void CanvasTabBar::add_tab(const QString& id, const QString& title, bool pinned, bool after_current)
{
    // A known id is only retitled: its place and its pinned state stay, and tabs_changed is not
    // emitted.
    if (index_of(id) >= 0) {
        set_title(id, title);
        return;
    }
    // Inserting after the current tab leaves the selection alone. With no current tab the request
    // falls back to appending, and the first tab appended to a strip without a selection becomes
    // current, without a current_changed signal.
    const int current = index_of(m_current);
    if (after_current && current >= 0) {
        m_tabs.insert(current + 1, {id, title, pinned});
    } else {
        m_tabs.append({id, title, pinned});
        if (m_current.isEmpty())
            m_current = id;
    }
    if (pinned)
        m_pinned.insert(id);
    changed();
    emit tabs_changed();
}

// Replaces the whole list and drops each piece of state that names a tab no longer in it. The
// selection becomes empty when the wanted id is absent, and current_changed is not emitted, so the
// caller has to know what it selected.
void CanvasTabBar::apply_tabs(const QList<Tab>& tabs, const QString& current)
{
    // A slide switch renders the stage's tabs again after replacing the
    // slide's tab itself: the same list draws nothing new.
    const bool same_tabs = tabs == m_tabs;
    const QString before = m_current;
    m_tabs = tabs;
    m_pinned.clear();
    QSet<QString> present;
    for (const Tab& tab : m_tabs) {
        present.insert(tab.id);
        if (tab.pinned)
            m_pinned.insert(tab.id);
    }
    m_dirty.intersect(present);
    // A drag or press whose tab has gone must end here, or later mouse moves would go on working
    // with an id that is not in the list.
    if (!m_drag_id.isEmpty() && !present.contains(m_drag_id))
        m_drag_id.clear();
    if (!m_press_id.isEmpty() && !present.contains(m_press_id))
        m_press_id.clear();
    if (!m_hover.id.isEmpty() && !present.contains(m_hover.id))
        m_hover = {};
    m_current = present.contains(current) ? current : QString();
    if (!same_tabs || m_current != before)
        changed();
    // Emitted even when the list is unchanged, unlike the repaint above.
    emit tabs_changed();
}

void CanvasTabBar::remove_tab(const QString& id)
{
    const int i = index_of(id);
    if (i < 0)
        return;
    m_tabs.removeAt(i);
    const QString old_current = m_current;
    // The tab that slides into the freed place becomes current, or the new last one if there is
    // none. In A, B, C, removing B (index 1) selects C; removing C (index 2) gives min(2, 1) = 1
    // and selects B.
    if (m_current == id)
        m_current = m_tabs.isEmpty() ? QString() : m_tabs[std::min(i, int(m_tabs.size()) - 1)].id;
    m_dirty.remove(id);
    m_pinned.remove(id);
    if (m_hover.id == id)
        m_hover = {};
    changed();
    emit tabs_changed();
    // Sent last, when list and selection already agree. Removing the last remaining tab emits
    // tabs_changed but not current_changed, as there is no new tab to name.
    if (old_current != m_current && !m_current.isEmpty())
        emit current_changed(m_current);
}

// Keeps the pinned tabs in their order and removes the rest. If the current tab goes, the first
// pinned one takes over, or none, and no current_changed is sent.
void CanvasTabBar::clear_slide_tabs()
{
    QList<Tab> kept;
    for (const Tab& tab : m_tabs)
        if (m_pinned.contains(tab.id))
            kept << tab;
    if (kept.size() == m_tabs.size())
        return;
    // Has to run while m_tabs still holds the old list, since it reads the ids that are about to
    // go.
    for (const Tab& tab : m_tabs)
        if (!m_pinned.contains(tab.id))
            m_dirty.remove(tab.id);
    m_tabs = kept;
    m_first_visible = 0;
    if (!m_current.isEmpty() && !m_pinned.contains(m_current))
        m_current = kept.isEmpty() ? QString() : kept.first().id;
    if (!m_hover.id.isEmpty() && index_of(m_hover.id) < 0)
        m_hover = {};
    changed();
    emit tabs_changed();
}

void CanvasTabBar::move_tab_to_front(const QString& id)
{
    const int i = index_of(id);
    // Covers both an unknown id (-1) and a tab that is already first (0).
    if (i <= 0)
        return;
    m_tabs.move(i, 0);
    changed();
    emit tabs_changed();
}

// Returns true only when the order really changed. The index is the tab's place in the finished
// list, and one past the end is clamped, so drop_index_at() may return the tab count. The
// selection is held by id and needs no correction.
bool CanvasTabBar::move_tab(const QString& id, int index)
{
    const int i = index_of(id);
    if (i < 0)
        return false;
    const int target = std::clamp(index, 0, int(m_tabs.size()) - 1);
    if (target == i)
        return false;
    m_tabs.move(i, target);
    changed();
    emit tab_moved(id, target);
    return true;
}

// Puts another tab in the place of an existing one, keeping its position and, if it was current,
// the selection. The new tab starts without the unsaved mark, and a changed selection is not
// signalled by current_changed.
void CanvasTabBar::replace_tab(const QString& old_id, const QString& new_id, const QString& title)
{
    const int i = index_of(old_id);
    // A pinned tab is not replaced: the new one is appended instead, as it is when the old id is
    // unknown.
    if (i < 0 || m_pinned.contains(old_id)) {
        add_tab(new_id, title);
        return;
    }
    // The new id already has a tab, and a second one would break the lookup by id, so the old tab
    // just goes.
    if (index_of(new_id) >= 0) {
        remove_tab(old_id);
        return;
    }
    // Measured before the entry is overwritten, while the old title is still there to compare.
    const bool same_width = tab_width(m_tabs[i].title) == tab_width(title);
    m_tabs[i] = {new_id, title, false};
    m_dirty.remove(old_id);
    if (m_current == old_id)
        m_current = new_id;
    if (same_width) {
        // Every tab and the "+" stay where they were: only this tab's own
        // rectangle changes (a whole bar per slide switch cost more than the
        // canvas' chrome around it).
        const Layout l = layout_now();
        for (const auto& [index, r] : l.tabs)
            if (index == i)
                update(r & QRect(RUN_X, 0, l.run_w, HEIGHT));
    } else {
        changed();
    }
    emit tabs_changed();
}

void CanvasTabBar::set_current(const QString& id)
{
    // An unknown id is ignored, so the selection cannot point at a missing tab. Choosing the
    // current tab again emits nothing.
    if (id == m_current || index_of(id) < 0)
        return;
    const QString before = std::exchange(m_current, id);
    // Only the tab left and the tab taken change their look, unless the
    // strip had to scroll to show the new one.
    if (scroll_into_view(id))
        update();
    else
        update_tabs({before, id});
    emit current_changed(id);
}

void CanvasTabBar::update_tabs(const QStringList& ids)
{
    const Layout l = layout_now();
    const QRect run(RUN_X, 0, l.run_w, HEIGHT);
    for (const auto& [index, r] : l.tabs)
        if (ids.contains(m_tabs[index].id))
            update(r & run);
}

void CanvasTabBar::set_title(const QString& id, const QString& title)
{
    const int i = index_of(id);
    if (i < 0 || m_tabs[i].title == title)
        return;
    m_tabs[i].title = title;
    // The whole strip is redrawn because a new title can change the tab's width and so shift the
    // tabs after it.
    update();
}

void CanvasTabBar::set_dirty(const QString& id, bool dirty)
{
    // Marks are kept only for tabs that exist, so an id that is added later does not start with an
    // old mark.
    if (index_of(id) < 0)
        return;
    if (m_dirty.contains(id) == dirty)
        return;
    // insert() and remove() return different types, so both results are cast to void to let them
    // share one conditional expression.
    dirty ? (void)m_dirty.insert(id) : (void)m_dirty.remove(id);
    update();
}

void CanvasTabBar::set_window_controls(bool on)
{
    if (on == m_window_controls)
        return;
    m_window_controls = on;
    // The three window buttons take their width from the tab run, so the whole layout shifts.
    changed();
}

// ---- scrolling ------------------------------------------------------------

void CanvasTabBar::scroll_tabs(int step)
{
    const int before = m_first_visible;
    m_first_visible += step;
    clamp_scroll();
    if (m_first_visible != before)
        update();
}

// Makes the tab the first visible one even if it already shows further right, unlike
// scroll_into_view().
void CanvasTabBar::scroll_tab_to_front(const QString& id)
{
    const int i = index_of(id);
    if (i < 0)
        return;
    const int target = std::clamp(i, 0, max_first_visible());
    if (target == m_first_visible)
        return;
    m_first_visible = target;
    update();
}

bool CanvasTabBar::scroll_into_view(const QString& id)
{
    const int i = index_of(id);
    if (i < 0)
        return false;
    // Tabs before the first visible one have no rectangle; starting the strip at the wanted tab
    // gives it one.
    if (i < m_first_visible) {
        m_first_visible = i;
        return true;
    }
    // A tab counts as placed as soon as its left edge lies inside the run, so one that is cut off
    // at the right does not cause a scroll.
    const auto has_rect = [&] {
        for (const auto& placed : layout_now().tabs)
            if (placed.first == i)
                return true;
        return false;
    };
    const int before = m_first_visible;
    // Moves on one tab at a time and measures again, since widths differ from tab to tab. On a
    // strip too narrow to place any tab, the scroll limit ends the loop.
    for (int n = 0; n < m_tabs.size() && !has_rect() && m_first_visible < max_first_visible(); ++n)
        ++m_first_visible;
    return m_first_visible != before;
}

// ---- layout ---------------------------------------------------------------

QFont CanvasTabBar::brand_font() const
{
    QFont f = font();
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return f;
}

int CanvasTabBar::tab_width(const QString& title) const
{
    if (const auto hit = m_width_cache.constFind(title); hit != m_width_cache.cend())
        return *hit;
    // Padding on both sides plus the close box adds 40 to the text's width. A text of 100 gives
    // 140, one of 30 gives 70 and is raised to 96, and one of 200 gives 240, is cut to 200 and is
    // elided by paint_tab(). The unsaved dot is not counted, so setting it moves no other tab.
    const int w = std::clamp(QFontMetrics(font()).horizontalAdvance(title) + 2 * TAB_PAD + CLOSE_W, TAB_MIN_W,
                             TAB_MAX_W);
    // Keeps the cache from growing with every title ever shown; an entry that was dropped is
    // simply measured again.
    if (m_width_cache.size() > 4096)
        m_width_cache.clear();
    m_width_cache.insert(title, w);
    return w;
}

// QRect::right() is the last pixel inside, hence the + 1: a tab at x 60 of width 96 ends at 155,
// and its box covers 136 to 151, leaving 4 pixels free. The 7 centres 16 pixels in a height of 30.
QRect CanvasTabBar::close_box(const QRect& tab) { return {tab.right() - CLOSE_W - 4 + 1, 7, CLOSE_W, CLOSE_W}; }

CanvasTabBar::Layout CanvasTabBar::layout_for(int width) const
{
    Layout out;
    const int win_w = m_window_controls ? 3 * WIN_BTN_W : 0;
    // The room for the scroll buttons is set aside even when they are not shown, so the run does
    // not change width as tabs come and go. A width of 500 without window buttons leaves 500 - 60
    // - 72 = 368.
    out.run_w = std::max(0, width - RUN_X - OVERFLOW_W - win_w);
    const int run_end = RUN_X + out.run_w;
    if (m_tabs.isEmpty()) {
        const int mark_w = QFontMetrics(brand_font()).horizontalAdvance(WORDMARK);
        out.wordmark = QRect(BRAND_PAD, 0, mark_w, HEIGHT);
        out.plus = QRect(BRAND_PAD + mark_w - 1 + BRAND_GAP, 0, PLUS_W, HEIGHT);
    } else {
        out.plus = QRect(BRAND_PAD, 0, PLUS_W, HEIGHT);
        int x = RUN_X;
        int total = 0;
        for (int i = 0; i < m_tabs.size(); ++i) {
            const int w = tab_width(m_tabs[i].title);
            // Counted before the skip below, so tabs scrolled away still count; otherwise the
            // scroll buttons could vanish after scrolling and leave no way back.
            total += w;
            // Tabs scrolled off the left or starting beyond the run get no rectangle. The last one
            // placed may still stick out past the run, which painting and hit testing cut off.
            if (i < m_first_visible || x >= run_end)
                continue;
            out.tabs.append({i, QRect(x, 0, w, HEIGHT)});
            x += w;
        }
        // The strip overflows once less than PLUS_W of the run would stay free. In a run of 368,
        // three tabs of 96 need 288 + 28 = 316 and fit; four need 412 and overflow.
        out.overflowing = total + PLUS_W > out.run_w;
    }
    const int controls_end = width - win_w;
    if (out.overflowing) {
        // The offsets 72, 48 and 24 divide OVERFLOW_W into three buttons that end where the window
        // buttons begin; they have to change along with those constants.
        out.prev = QRect(controls_end - 72, 0, OVERFLOW_BTN_W, HEIGHT);
        out.next = QRect(controls_end - 48, 0, OVERFLOW_BTN_W, HEIGHT);
        out.menu = QRect(controls_end - 24, 0, OVERFLOW_BTN_W, HEIGHT);
    }
    if (m_window_controls) {
        out.win_min = QRect(width - 102, 0, WIN_BTN_W, HEIGHT);
        out.win_max = QRect(width - 68, 0, WIN_BTN_W, HEIGHT);
        out.win_close = QRect(width - 34, 0, WIN_BTN_W, HEIGHT);
    }
    return out;
}

// ---- hit test and gestures ------------------------------------------------

CanvasTabBar::Region CanvasTabBar::region_at(QPoint p) const
{
    const Layout l = layout_now();
    // On a narrow strip the rectangles can overlap, so the order of the tests decides: window
    // buttons first, then the scroll buttons, the "+" and the tabs.
    if (m_window_controls) {
        if (l.win_min.contains(p))
            return {QStringLiteral("win_min"), {}};
        if (l.win_max.contains(p))
            return {QStringLiteral("win_max"), {}};
        if (l.win_close.contains(p))
            return {QStringLiteral("win_close"), {}};
    }
    if (l.overflowing) {
        if (l.prev.contains(p))
            return {QStringLiteral("prev"), {}};
        if (l.next.contains(p))
            return {QStringLiteral("next"), {}};
        if (l.menu.contains(p))
            return {QStringLiteral("menu"), {}};
    }
    if (l.plus.contains(p))
        return {QStringLiteral("plus"), {}};
    const QRect run(RUN_X, 0, l.run_w, HEIGHT);
    for (const auto& [index, rect] : l.tabs) {
        // The second test ignores the part of a tab that lies beyond the run, where it is not
        // painted.
        if (!rect.contains(p) || !run.contains(p))
            continue;
        // Tested before the tab itself, because the close box lies inside the tab's rectangle.
        if (close_box(rect).contains(p))
            return {QStringLiteral("close"), m_tabs[index].id};
        return {QStringLiteral("tab"), m_tabs[index].id};
    }
    return {};
}

QString CanvasTabBar::tooltip_for(const Region& r) const
{
    if (r.kind == QLatin1String("win_min"))
        return qh::tr("Minimize");
    if (r.kind == QLatin1String("win_max"))
        return qh::tr("Maximize");
    if (r.kind == QLatin1String("win_close"))
        return qh::tr("Close window");
    if (r.kind == QLatin1String("prev"))
        return qh::tr("Scroll tabs left");
    if (r.kind == QLatin1String("next"))
        return qh::tr("Scroll tabs right");
    if (r.kind == QLatin1String("menu"))
        return qh::tr("All canvases");
    if (r.kind == QLatin1String("plus"))
        return qh::tr("Add Canvas");
    if (r.kind == QLatin1String("close"))
        return qh::tr("Close canvas");
    // Gives the full title, which the tab itself may show elided.
    if (r.kind == QLatin1String("tab"))
        return title_of(r.id).value_or(QString());
    return {};
}

// Runs on the mouse press, not the release. Closing and adding are only announced by a signal: the
// list stays as it is until the owner changes it.
void CanvasTabBar::handle_click(QPoint point)
{
    const Region r = region_at(point);
    if (r.kind == QLatin1String("win_min"))
        emit window_minimize_requested();
    else if (r.kind == QLatin1String("win_max"))
        emit window_maximize_requested();
    else if (r.kind == QLatin1String("win_close"))
        emit window_close_requested();
    else if (r.kind == QLatin1String("prev"))
        scroll_tabs(-1);
    else if (r.kind == QLatin1String("next"))
        scroll_tabs(1);
    else if (r.kind == QLatin1String("menu")) {
        QMenu* menu = build_tab_menu();
        // popup() returns at once, so the menu has to delete itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(mapToGlobal(layout_now().menu.bottomLeft()));
    } else if (r.kind == QLatin1String("plus"))
        emit new_tab_requested();
    else if (r.kind == QLatin1String("close"))
        emit tab_close_requested(r.id);
    else if (r.kind == QLatin1String("tab")) {
        // tab_selected follows even if the tab was already current, while current_changed is
        // emitted by set_current() only for a real change.
        set_current(r.id);
        emit tab_selected(r.id);
    }
}

int CanvasTabBar::drop_index_at(int x) const
{
    // The first tab whose centre lies right of x gives the index. Three tabs of 96 from x 60 have
    // centres 107, 203 and 299: x 150 gives 1, and x 320 gives 3, the end.
    for (const auto& [index, rect] : layout_now().tabs)
        if (rect.center().x() > x)
            return index;
    return m_tabs.size();
}

void CanvasTabBar::show_drop_hint(int x)
{
    const Layout l = layout_now();
    int snapped = RUN_X;
    bool found = false;
    for (const auto& [index, rect] : l.tabs)
        if (rect.center().x() > x) {
            snapped = rect.left();
            found = true;
            break;
        }
    // Past the last centre the line goes to the right edge of the last placed tab; with no tabs it
    // stays at the start of the run.
    if (!found && !l.tabs.isEmpty())
        snapped = l.tabs.last().second.right();
    if (m_drop_hint_x == snapped)
        return;
    m_drop_hint_x = snapped;
    update();
}

void CanvasTabBar::clear_drop_hint()
{
    if (!m_drop_hint_x)
        return;
    m_drop_hint_x.reset();
    update();
}

bool CanvasTabBar::is_outside(QPoint point)
{
    // Only the height counts, so a drag may run past either end of the strip without tearing. With
    // the margin of 34, y from -34 to 64 is still inside.
    return point.y() < -TEAR_OUT_MARGIN || point.y() > HEIGHT + TEAR_OUT_MARGIN;
}

QMenu* CanvasTabBar::build_context_menu(const QString& id)
{
    auto* menu = new QMenu(this);
    // The menu of a pinned tab stays empty, as it can be neither moved to a new stage nor closed
    // from here.
    if (is_pinned(id))
        return menu;
    connect(menu->addAction(qh::tr("Move to New Stage")), &QAction::triggered, this,
            [this, id] { emit move_to_new_stage_requested(id); });
    menu->addSeparator();
    connect(menu->addAction(qh::tr("Close Canvas")), &QAction::triggered, this,
            [this, id] { emit tab_close_requested(id); });
    return menu;
}

QMenu* CanvasTabBar::build_tab_menu()
{
    auto* menu = new QMenu(this);
    for (const Tab& tab : m_tabs) {
        QAction* action = menu->addAction(tab.title);
        action->setCheckable(true);
        action->setChecked(tab.id == m_current);
        const QString id = tab.id;
        // The id is captured by value because the list may change while the menu is open;
        // activate_from_menu() then ignores an id that has gone.
        connect(action, &QAction::triggered, this, [this, id] { activate_from_menu(id); });
    }
    return menu;
}

void CanvasTabBar::activate_from_menu(const QString& id)
{
    if (index_of(id) < 0)
        return;
    // Done apart from set_current(), which returns early for the current tab and would leave it
    // scrolled out of sight.
    scroll_tab_to_front(id);
    set_current(id);
    emit tab_selected(id);
}

void CanvasTabBar::update_hover(QPoint point)
{
    const Region r = region_at(point);
    // The tab id is part of the comparison, so passing from one tab to the next counts as a
    // change, while moves inside one region cost no repaint.
    if (r == m_hover)
        return;
    m_hover = r;
    setToolTip(tooltip_for(r));
    update();
}

void CanvasTabBar::changeEvent(QEvent* event)
{
    // Widths and pictures were measured in the old font.
    if (event->type() == QEvent::FontChange) {
        m_width_cache.clear();
        m_pictures.clear();
        changed();
    }
    QWidget::changeEvent(event);
}

void CanvasTabBar::leaveEvent(QEvent* event)
{
    if (!m_hover.kind.isEmpty()) {
        m_hover = {};
        update();
    }
    QWidget::leaveEvent(event);
}

void CanvasTabBar::contextMenuEvent(QContextMenuEvent* event)
{
    const Region r = region_at(event->pos());
    if (r.kind != QLatin1String("tab") && r.kind != QLatin1String("close")) {
        QWidget::contextMenuEvent(event);
        return;
    }
    // Accepted for pinned tabs as well, although they show no menu, so the event does not travel
    // on to the parent widget.
    event->accept();
    if (is_pinned(r.id))
        return;
    QMenu* menu = build_context_menu(r.id);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void CanvasTabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    clamp_scroll();
    update();
}

void CanvasTabBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    const Region r = region_at(p);
    // An empty spot drags the whole window when the strip carries the window buttons. If the move
    // cannot be started, the press goes on below, where an empty region does nothing.
    if (r.kind.isEmpty() && m_window_controls && window_system::start_move(window())) {
        event->accept();
        return;
    }
    if (r.kind == QLatin1String("tab")) {
        // Only the body of a tab can start a drag, not its close box. The press is noted before
        // the click is handled, so that apply_tabs(), if a slot calls it during the click, can
        // still clear it.
        m_press_pos = p;
        m_press_id = r.id;
    }
    handle_click(p);
    update();
}

void CanvasTabBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_window_controls && event->button() == Qt::LeftButton &&
        region_at(event->position().toPoint()).kind.isEmpty()) {
        emit window_maximize_requested();
        return;
    }
    // Qt's default treats a double click as another press, so quick clicks on a scroll button each
    // count.
    QWidget::mouseDoubleClickEvent(event);
}

void CanvasTabBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // No left button means that an earlier press is over, even if its release did not reach the
    // strip; a stale press must not turn into a drag.
    if (!(event->buttons() & Qt::LeftButton)) {
        m_press_pos.reset();
        m_press_id.clear();
    }
    // The press becomes a drag only after the platform's drag distance, so a slightly shaky click
    // does not reorder tabs.
    if (!m_press_id.isEmpty() && m_drag_id.isEmpty() && m_press_pos &&
        (p - *m_press_pos).manhattanLength() >= QApplication::startDragDistance()) {
        m_drag_id = m_press_id;
        setCursor(Qt::SizeAllCursor);
    }
    if (!m_drag_id.isEmpty()) {
        if (is_outside(p)) {
            setCursor(Qt::DragMoveCursor);
            clear_drop_hint();
        } else {
            setCursor(Qt::SizeAllCursor);
            // Tabs change places live while the pointer is over the strip. Outside it the order
            // stays as it last was, and the cursor changes shape.
            move_tab(m_drag_id, drop_index_at(p.x()));
        }
        emit tab_drag_moved(m_drag_id, event->globalPosition().toPoint());
        event->accept();
        return;
    }
    update_hover(p);
    QWidget::mouseMoveEvent(event);
}

void CanvasTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    const bool dragged = !m_drag_id.isEmpty();
    QString torn;
    if (dragged) {
        unsetCursor();
        if (is_outside(p) && may_tear_out(m_drag_id))
            torn = m_drag_id;
    }
    // All drag state is cleared before the signals go out, so a slot that asks is_dragging() gets
    // false and may change the tabs. The torn id was copied for that reason.
    m_drag_id.clear();
    m_press_id.clear();
    m_press_pos.reset();
    clear_drop_hint();
    if (!torn.isEmpty())
        emit tab_torn_out(torn, event->globalPosition().toPoint());
    // Sent after every drag, whether it tore the tab out or only reordered it, and after
    // tab_torn_out.
    if (dragged)
        emit tab_drag_finished();
    // Hover was not tracked during the drag, so it is brought up to date at the point of release.
    update_hover(p);
    update();
    QWidget::mouseReleaseEvent(event);
}

// ---- painting -------------------------------------------------------------

void CanvasTabBar::paint_tab(QPainter& p, const TabLook& look) const
{
    const QRect r(0, 0, look.width, HEIGHT);
    const QColor text = QColor::fromRgba(look.text);
    p.fillRect(r, QColor::fromRgba(look.fill));
    if (look.current)
        p.fillRect(QRect(r.left(), 1, r.width(), 2), QColor::fromRgba(look.accent));
    int x = r.left() + TAB_PAD;
    if (look.dirty) {
        // Smoothing is switched on for the round dot alone and off again before the text is drawn.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(text);
        p.drawEllipse(QRectF(x, HEIGHT / 2.0 - 3, 6, 6));
        p.setRenderHint(QPainter::Antialiasing, false);
        x += 10;
    }
    p.setPen(text);
    // The title ends 20 pixels before the tab's last pixel, which keeps it clear of the close box.
    // A tab of width 96 leaves 95 - 20 - 12 = 63 for it, or 53 with the unsaved dot.
    const int text_w = std::max(0, r.right() - 20 - x);
    p.drawText(QRect(x, 0, text_w, HEIGHT), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(font()).elidedText(look.title, Qt::ElideRight, text_w));
    p.drawText(close_box(r), Qt::AlignCenter, CLOSE_GLYPH);
}

QPixmap CanvasTabBar::tab_picture(const TabLook& look) const
{
    for (qsizetype i = 0; i < m_pictures.size(); ++i) {
        if (m_pictures[i].first == look) {
            // The list is ordered by last use: a hit moves to the front, so the picture dropped
            // from the end is the one unused for longest.
            if (i > 0)
                m_pictures.move(i, 0);
            return m_pictures.first().second;
        }
    }
    // On the strip's own ground, opaque as the strip is: its text is drawn
    // as it is drawn on the window.
    QPixmap picture(QSize(look.width, HEIGHT) * look.ratio);
    picture.setDevicePixelRatio(look.ratio);
    picture.fill(QColor::fromRgba(look.ground));
    {
        // The painter lives in its own block so that it has finished before the picture is copied
        // into the list.
        QPainter painter(&picture);
        painter.setFont(font());
        paint_tab(painter, look);
    }
    constexpr qsizetype KEPT = 16;
    if (m_pictures.size() >= KEPT)
        m_pictures.removeLast();
    m_pictures.prepend({look, picture});
    return picture;
}

void CanvasTabBar::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const Colours& c = colours_now();
    const Layout l = layout_now();
    // A slide switch redraws one or two tabs: what lies outside the area
    // asked for is not laid out again (shaping each title, glyph and button
    // text was most of such a paint).
    const QRect dirty = event->rect();
    p.fillRect(dirty, c.bg);
    if (m_tabs.isEmpty() && l.wordmark.intersects(dirty)) {
        p.setFont(brand_font());
        p.setPen(c.text_active);
        p.drawText(l.wordmark, Qt::AlignLeft | Qt::AlignVCenter, WORDMARK);
        p.setFont(font());
    }
    p.save();
    // Keeps the last tab, which may be wider than the room left, from being painted under the
    // buttons at the right.
    p.setClipRect(QRect(RUN_X, 0, l.run_w, HEIGHT));
    for (const auto& [index, r] : l.tabs) {
        if (!r.intersects(dirty))
            continue;
        const Tab& tab = m_tabs[index];
        const bool current = tab.id == m_current;
        QColor fill = c.tab_bg;
        // The first match wins: a pressed or dragged tab looks pressed even when it is current,
        // and the current tab ignores hover. Hovering the close box lights the tab too, as that
        // region carries the same id.
        if (tab.id == m_drag_id || tab.id == m_press_id)
            fill = c.tab_bg_dragging;
        else if (current)
            fill = c.tab_bg_active;
        else if (m_hover.id == tab.id)
            fill = c.tab_bg_hover;
        const TabLook look{tab.title,
                           r.width(),
                           c.bg.rgba(),
                           fill.rgba(),
                           (current ? c.text_active : c.text).rgba(),
                           c.accent.rgba(),
                           current,
                           m_dirty.contains(tab.id),
                           font(),
                           devicePixelRatioF()};
        p.drawPixmap(r.topLeft(), tab_picture(look));
    }
    p.restore();
    if (l.plus.intersects(dirty)) {
        const bool plus_hover = m_hover.kind == QLatin1String("plus");
        if (plus_hover)
            p.fillRect(l.plus, c.tab_bg_hover);
        p.setPen(plus_hover ? c.glyph_hover : c.text);
        p.drawText(l.plus, Qt::AlignCenter, QStringLiteral("+"));
    }
    // A spent button has nowhere left to scroll: it is drawn faintly and without hover. It still
    // takes clicks, which scroll_tabs() clamps to no change.
    const auto button = [&](const QRect& r, const QString& kind, const QString& glyph, bool spent, QColor hover_fill) {
        if (!r.intersects(dirty))
            return;
        const bool hovered = !spent && m_hover.kind == kind;
        if (hovered)
            p.fillRect(r, hover_fill);
        p.setPen(spent ? c.tab_bg_active : (hovered ? c.glyph_hover : c.text));
        p.drawText(r, Qt::AlignCenter, glyph);
    };
    if (l.overflowing) {
        p.fillRect(QRect(l.prev.left(), 0, OVERFLOW_W, HEIGHT), c.bg);
        button(l.prev, QStringLiteral("prev"), PREV_GLYPH, m_first_visible == 0, c.tab_bg_hover);
        button(l.next, QStringLiteral("next"), NEXT_GLYPH, m_first_visible >= max_first_visible(), c.tab_bg_hover);
        button(l.menu, QStringLiteral("menu"), MENU_GLYPH, false, c.tab_bg_hover);
    }
    if (m_window_controls) {
        button(l.win_min, QStringLiteral("win_min"), MIN_GLYPH, false, c.tab_bg_hover);
        button(l.win_max, QStringLiteral("win_max"), MAX_GLYPH, false, c.tab_bg_hover);
        button(l.win_close, QStringLiteral("win_close"), WIN_CLOSE_GLYPH, false, c.win_close_hover);
    }
    if (m_drop_hint_x) {
        // The stored position may lie past the run when the last tab sticks out, so the line is
        // held inside it. It is painted last, on top of the tabs.
        const int x = std::clamp(*m_drop_hint_x, RUN_X, RUN_X + l.run_w);
        p.fillRect(QRect(x - 1, 0, DROP_LINE_W, HEIGHT), c.drop_line);
    }
}
