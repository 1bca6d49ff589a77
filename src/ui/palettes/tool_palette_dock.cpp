/*
 * Gives a palette a grip that drags it and a size policy that follows its content. A drag runs
 * through press, move and release in the grip: moves float the dock and look up a drop target, the
 * release applies the last one found. Sizing runs through apply_resize_policy(), reached from
 * content layout requests, resizes, shows and docking changes; a deferred relayout_host() then
 * lays the host out and runs the policy again for its docked palettes. The flags m_relocking,
 * m_relaying and m_releasing keep these steps from re-entering or piling up. For a managed dock
 * the policy only calls the notifier.
 */
#include "ui/palettes/tool_palette_dock.h"

#include "ui/docks/dock_preview_overlay.h"
#include "ui/palettes/palette_drag.h"
#include "ui/widgets/theme/centre_look.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

#include <cstdlib>

namespace {

// Off by default: QT_LOGGING_RULES="quillharbor.ui.palettes.tool_palette_dock.debug=true".
Q_LOGGING_CATEGORY(lc_dock, "quillharbor.ui.palettes.tool_palette_dock", QtInfoMsg)

struct Limits
{
    QSize min;
    QSize max;
    bool operator==(const Limits&) const = default;
};

// Taken before and after a policy run, so that the host is laid out again only when a limit really
// moved.
Limits limits_of(const QWidget* w) { return {w->minimumSize(), w->maximumSize()}; }

QString limits_text(const Limits& l)
{
    return QStringLiteral("%1,%2,%3,%4").arg(l.min.width()).arg(l.max.width()).arg(l.min.height()).arg(l.max.height());
}

} // namespace

GripTitleBar::GripTitleBar(const QString& title, Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), m_title(title), m_orientation(orientation)
{
    setObjectName(QStringLiteral("palette_grip"));
    setCursor(Qt::SizeAllCursor);
    setToolTip(title);
    if (orientation == Qt::Vertical) {
        setFixedWidth(VERTICAL_W);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setFixedHeight(HORIZONTAL_H);
        auto* row = new QHBoxLayout(this);
        // The left margin keeps the title clear of the painted dots, which start at 8 and end at
        // 17 with two columns.
        row->setContentsMargins(26, 0, 6, 0);
        row->setSpacing(10);
        m_label = new QLabel(title, this);
        m_label->setObjectName(QStringLiteral("palette_grip_title"));
        // Presses on the title must reach the grip underneath, or the palette could not be dragged
        // by its words.
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(m_label);
        row->addStretch(1);
    }
    centre_look::follow(this, [this](bool light) {
        // Light words on the dark grip, dark ones on the light centre's.
        if (m_label)
            m_label->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: bold;")
                                       .arg(light ? QStringLiteral("#2a2d31") : QStringLiteral("#E6E6E6")));
        update();
    });
}

// update_preview() creates the overlay without a parent, so the grip has to delete it.
GripTitleBar::~GripTitleBar() { delete m_preview; }

// Walks up to the nearest palette dock. Null when the grip sits in none: press and move then fall
// back to the plain widget handling, and a release applies nothing.
ToolPaletteDock* GripTitleBar::owner_dock() const
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* dock = qobject_cast<ToolPaletteDock*>(up))
            return dock;
    return nullptr;
}

void GripTitleBar::mousePressEvent(QMouseEvent* event)
{
    ToolPaletteDock* dock = owner_dock();
    if (event->button() != Qt::LeftButton || !dock) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press only arms the drag. With no move after it there is no pending target, so a plain
    // click leaves the dock where it was.
    m_dragging = true;
    m_memory = std::make_unique<palette_drag::Memory>();
    m_pending.reset();
    m_offset = event->globalPosition().toPoint() - dock->frameGeometry().topLeft();
    event->accept();
}

void GripTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    ToolPaletteDock* dock = owner_dock();
    if (!m_dragging || !dock) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint cursor = event->globalPosition().toPoint();
    // No threshold: the first move with the button held lifts the palette.
    if (!dock->isFloating()) {
        dock->setFloating(true);
        // Floating turns the dock into a window of its own in mid-drag; the grab keeps moves and
        // the release coming to the grip. Only a visible widget can grab the mouse.
        if (isVisible()) {
            grabMouse();
            m_grabbed = true;
        }
        // The press offset belonged to the docked geometry, so the cursor is placed on the grip
        // afresh: a grip 20 wide and 300 tall gives (10, 16), keeping the hand near its top.
        m_offset = QPoint(width() / 2, std::min(height() / 2, 16));
    }
    dock->move(cursor - m_offset);
    if (!m_memory)
        m_memory = std::make_unique<palette_drag::Memory>();
    // Replaced at each move, so the release acts on the last position alone. A move over no target
    // clears it, and letting go there leaves the palette floating.
    if (auto target = palette_drag::resolve(dock, cursor, *m_memory))
        m_pending = std::make_unique<palette_drag::DropTarget>(std::move(*target));
    else
        m_pending.reset();
    update_preview();
    event->accept();
}

void GripTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The drag state is cleared, the grab released and the target moved out before apply() runs,
    // so an event it sets off finds no drag in progress.
    m_dragging = false;
    if (m_grabbed) {
        releaseMouse();
        m_grabbed = false;
    }
    if (m_preview)
        m_preview->hide();
    std::unique_ptr<palette_drag::DropTarget> target = std::move(m_pending);
    if (ToolPaletteDock* dock = owner_dock(); dock && target)
        palette_drag::apply(dock, *target);
    event->accept();
}

// The dock's own double-click: float, or dock back.
void GripTitleBar::mouseDoubleClickEvent(QMouseEvent* event) { event->ignore(); }

void GripTitleBar::update_preview()
{
    if (!m_pending) {
        if (m_preview)
            m_preview->hide();
        return;
    }
    if (!m_preview)
        m_preview = new DockPreviewOverlay;
    bool line = false;
    // preview_rect() also reports through the flag whether the target is shown as an insertion
    // line or as an area.
    const QRect rect = palette_drag::preview_rect(*m_pending, &line);
    line ? m_preview->show_line(rect) : m_preview->show_at(rect);
}

QSize GripTitleBar::sizeHint() const
{
    return m_orientation == Qt::Vertical ? QSize(VERTICAL_W, 24) : QSize(48, HORIZONTAL_H);
}

void GripTitleBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool light = centre_look::light();
    p.fillRect(rect(), light ? QColor(0xd9, 0xdc, 0xe1) : QColor(60, 60, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(light ? QColor(0x8a, 0x90, 0x98) : QColor(180, 180, 180));
    // A strip 20 wide with two columns gives x0 = (20 - 5 - 3) / 2 = 6: dots at 6 and 11, with 6
    // pixels free on either side.
    if (m_orientation == Qt::Vertical) {
        // Two columns of three dots near the top, centred across the strip.
        const int x0 = (width() - (DOT_COLUMNS - 1) * 5 - 3) / 2;
        for (int row = 0; row < DOT_ROWS; ++row)
            for (int column = 0; column < DOT_COLUMNS; ++column)
                p.drawEllipse(QRect(x0 + column * 5, 8 + row * 5, 3, 3));
        return;
    }
    // Two columns of three dots before the title, centred down the row.
    const int y0 = (height() - (DOT_ROWS - 1) * 5 - 3) / 2;
    for (int row = 0; row < DOT_ROWS; ++row)
        for (int column = 0; column < DOT_COLUMNS; ++column)
            p.drawEllipse(QRect(8 + column * 6, y0 + row * 5, 3, 3));
}

ToolPaletteDock::ToolPaletteDock(const QString& title, const QString& object_name, QWidget* parent,
                                 Qt::Orientation grip_orientation, bool fill_height, bool band_match)
    : QDockWidget(title, parent), m_fill_height(fill_height), m_band_match(band_match)
{
    setObjectName(object_name);
    setAllowedAreas(Qt::AllDockWidgetAreas);
    QDockWidget::DockWidgetFeatures features = QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;
    // With this feature Qt puts the title bar beside the content instead of above it; the width
    // and height sums below rely on that.
    if (grip_orientation == Qt::Vertical)
        features |= QDockWidget::DockWidgetVerticalTitleBar;
    setFeatures(features);
    grip = new GripTitleBar(title, grip_orientation, this);
    setTitleBarWidget(grip);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("palette_content"));
    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setWidget(m_content);
    // A LayoutRequest on the content widget is how the dock learns that the hosted widget's size
    // needs changed.
    m_content->installEventFilter(this);
    // Both signals are needed: a move from one area to another while docked changes the location
    // without changing the top-level state.
    connect(this, &QDockWidget::topLevelChanged, this, &ToolPaletteDock::on_state_changed);
    connect(this, &QDockWidget::dockLocationChanged, this, &ToolPaletteDock::on_state_changed);
}

// Until a widget is hosted the unmanaged policy returns early, so it is run here as soon as there
// is something to measure.
void ToolPaletteDock::host(QWidget* widget)
{
    if (!widget)
        return;
    m_hosted = widget;
    m_layout->addWidget(widget);
    apply_resize_policy();
}

// While a home is set, later calls change nothing. palette_layout::poisoned() compares a palette's
// parent with this home, so moving the palette must not alter it.
void ToolPaletteDock::set_home_host(QMainWindow* host)
{
    if (!palette_home_host && host)
        palette_home_host = host;
}

// Switching management off drops the notifier, even if one is passed. Limits set earlier stay
// until the policy next runs.
void ToolPaletteDock::set_managed(bool managed, std::function<void()> notify)
{
    m_managed = managed;
    m_notify_layout = managed ? std::move(notify) : std::function<void()>();
}

QString ToolPaletteDock::structural_orientation() const
{
    return orientation() == palette_plan::Side::Strip ? QStringLiteral("v") : QStringLiteral("h");
}

// Const, yet each docked call stores the settled side and feeds it into the next decision;
// on_state_changed() clears it. Left and right areas suggest Strip, anything else Bar, and a dock
// without a host is a Bar.
palette_plan::Side ToolPaletteDock::orientation() const
{
    QMainWindow* host = host_window();
    if (!host)
        return palette_plan::Side::Bar;
    const Qt::DockWidgetArea area = host->dockWidgetArea(const_cast<ToolPaletteDock*>(this));
    const palette_plan::Side by_area = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea
        ? palette_plan::Side::Strip
        : palette_plan::Side::Bar;
    // A floating palette's geometry is on the screen, not in the host.
    if (isFloating())
        return by_area;
    const QWidget* central = host->centralWidget();
    const palette_plan::SideDecision decision = palette_plan::side_of(
        {geometry(), central ? std::optional<QRect>(central->geometry()) : std::nullopt, by_area,
         m_settled_orientation});
    m_settled_orientation = decision.settled;
    return decision.side;
}

// Peers contribute the height their content needs at their present width, not the height they have
// now. A height imposed earlier for the band is therefore not fed back as if it were content.
int ToolPaletteDock::band_content_height() const
{
    const int own = content_height_at(width());
    QMainWindow* host = host_window();
    if (!host)
        return own;
    // Only bars: a strip spanning the window's height beside a bar is not
    // of its band.
    QList<palette_plan::BandPeer> peers;
    for (ToolPaletteDock* dock : host->findChildren<ToolPaletteDock*>())
        if (dock != this && dock->host_window() == host && !dock->isFloating() && dock->isVisible() &&
            dock->geometry().isValid() && palette_plan::overlaps_vertically(geometry(), dock->geometry()) &&
            dock->orientation() == palette_plan::Side::Bar)
            peers.append({dock->geometry(), dock->content_height_at(dock->width())});
    return palette_plan::band_content_height(geometry(), own, peers);
}

// The delegate, when set, takes precedence over the hosted widget. The result is null when the
// chosen widget has no densities, so callers must test it.
palette_plan::DensityHost* ToolPaletteDock::density_host() const
{
    QWidget* host = m_density_delegate ? m_density_delegate.data() : m_hosted.data();
    return dynamic_cast<palette_plan::DensityHost*>(host);
}

// The vertical grip is the dock's title bar, beside the content.
int ToolPaletteDock::one_column_width() const
{
    // Only a vertical grip takes width: a 12 pixel grip beside content with a minimum of 40 gives
    // 52, while a horizontal grip gives 40.
    const int grip_w = grip && grip->orientation() == Qt::Vertical ? grip->sizeHint().width() : 0;
    return std::max(1, grip_w + m_content->minimumSizeHint().width());
}

int ToolPaletteDock::content_min_width() const { return std::max(0, m_content->minimumSizeHint().width()); }

// Measures the dock's height at a trial width without resizing anything. The grip is subtracted
// from the width when vertical and added to the height when horizontal: at width 200, a vertical
// grip of 14 leaves 186 for the content, and a content height of 100 then returns 0 + 100 + 4 =
// 104.
int ToolPaletteDock::content_height_at(int width, std::optional<int> level) const
{
    const bool vertical_grip = grip && grip->orientation() == Qt::Vertical;
    const int grip_h = grip && !vertical_grip ? grip->sizeHint().height() : 0;
    const int content_w = std::max(1, width - (vertical_grip ? grip->sizeHint().width() : 0));
    if (!m_hosted)
        return m_content->sizeHint().height();
    // A negative answer means the density host cannot tell, and the ordinary measurement below is
    // used; zero is taken as a real height.
    if (palette_plan::DensityHost* densities = density_host(); densities && level)
        if (const int h = densities->height_at(content_w, *level); h >= 0)
            return grip_h + h + 4;
    // Widgets without height-for-width, or answering zero or less, are measured by their size
    // hint.
    const int h = m_hosted->hasHeightForWidth() ? m_hosted->heightForWidth(content_w) : -1;
    return grip_h + (h > 0 ? h : m_hosted->sizeHint().height()) + 4;
}

// Plans the narrowest width, picks the density for the real width, then sets the minimums. Docked
// strips pass their last planned width to the planner; a floating palette neither reads nor
// changes it, so its plans do not disturb the docked one.
void ToolPaletteDock::apply_planned_width(int available_h, int width_limit, bool docked, int cap)
{
    palette_plan::Content content;
    content.column_w = one_column_width();
    palette_plan::DensityHost* densities = density_host();
    if (densities) {
        content.levels = std::max(1, densities->density_levels());
        content.grid = densities->spec_for(0);
    }
    content.height_at = [this](int w, std::optional<int> level) { return content_height_at(w, level); };
    const palette_plan::Plan plan = docked ? palette_plan::fit_plan(content, available_h, width_limit, m_last_plan_w)
                                           : palette_plan::plan_for(content, available_h, width_limit);
    if (docked)
        m_last_plan_w = plan.width;
    // The plan finds the narrowest width; the density shown is the one that
    // fits the width the strip really has, so a widened strip shows labels.
    const int actual = std::max(plan.width, width());
    const int level = palette_plan::density_for(content, actual, available_h);
    if (densities && content.levels > 1)
        densities->apply_density(level);
    setMinimumWidth(plan.width);
    if (docked) {
        // release_width() still needs the previous m_imposed_w, so the new value is recorded only
        // after the call.
        release_width(plan.width);
        m_imposed_w = plan.width;
    }
    // Measured at the actual width and chosen density, because a strip wider than planned may need
    // less height. If 620 is needed and the cap is 500, the minimum becomes 500.
    const int needed = content_height_at(actual, content.levels > 1 ? std::optional<int>(level) : std::nullopt);
    setMinimumHeight(std::min(cap, needed));
}

// Narrows a docked strip. Lowering the minimum does not make a laid-out dock give up width, so the
// maximum is pulled down for a moment and then opened again. m_releasing allows one such attempt
// at a time.
void ToolPaletteDock::release_width(int planned_w)
{
    QMainWindow* host = host_window();
    if (m_releasing || !host || isFloating())
        return;
    const Qt::DockWidgetArea area = host->dockWidgetArea(this);
    // Docks stacked in one area share its width, so the neighbours' minimums limit how far this
    // one can shrink.
    QList<palette_plan::Neighbour> column;
    if (area != Qt::NoDockWidgetArea)
        for (QDockWidget* other : host->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
            if (other != this && !other->isFloating() && other->isVisible() && host->dockWidgetArea(other) == area)
                column.append({other->geometry(), other->minimumWidth(), other->minimumSizeHint().width()});
    const auto target = palette_plan::release_target(
        {planned_w, palette_plan::column_floor(geometry(), column), width(), m_imposed_w, m_fresh_start});
    if (!target)
        return;
    m_releasing = true;
    // Remembered so the deferred step can tell that the width changed meanwhile, for instance by a
    // splitter drag. It then gives up instead of overriding the newer width.
    const int expected = width();
    // The timer dies with this dock but not with the host, hence the separate guard.
    const QPointer<QMainWindow> guard(host);
    QTimer::singleShot(0, this, [this, guard, expected, target = *target] {
        // Cleared before the checks, so that giving up does not block later releases.
        m_releasing = false;
        if (!guard || isFloating() || std::abs(width() - expected) > palette_plan::RELEASE_SLACK)
            return;
        // setMaximumWidth can resize the dock at once; the flag makes resizeEvent() ignore that
        // resize instead of running the policy and removing the cap.
        m_relocking = true;
        setMaximumWidth(target);
        m_relocking = false;
        m_fresh_start = false;
        // The cap only has to hold until the host has laid the dock out.
        QTimer::singleShot(0, this, [this] {
            m_relocking = true;
            setMaximumWidth(QWIDGETSIZE_MAX);
            m_relocking = false;
            // The width really obtained, which may differ from the target, is what the next
            // release_target() call receives as imposed.
            m_imposed_w = width();
        });
    });
}

// Goes up one level: the widget's parent layout is recomputed now rather than at the next posted
// layout request.
void ToolPaletteDock::invalidate_upwards(QWidget* widget)
{
    if (!widget)
        return;
    widget->updateGeometry();
    if (QWidget* parent = widget->parentWidget())
        if (QLayout* layout = parent->layout()) {
            layout->invalidate();
            layout->activate();
        }
}

void ToolPaletteDock::on_state_changed()
{
    // Floated, docked or moved: the width it has now is not the user's, and
    // the side it was on is decided again.
    m_settled_orientation.reset();
    begin_placement();
    apply_resize_policy();
    if (m_managed)
        return;
    // Set even when a relayout is already pending, so that pass also evens out the band. Without a
    // host it waits for the next relayout.
    m_just_relocated = true;
    if (host_window() && !m_relaying) {
        m_relaying = true;
        QTimer::singleShot(0, this, [this] { relayout_host(); });
    }
}

void ToolPaletteDock::schedule_host_relayout()
{
    if (m_managed)
        return;
    const bool trace = lc_dock().isDebugEnabled();
    // Skipping loses nothing: the pending pass reads sizes and limits when it runs, not when it
    // was requested.
    if (m_relaying) {
        if (trace)
            qCDebug(lc_dock, "relayout SKIPPED (already pending) %s", qUtf8Printable(geometry_line()));
        return;
    }
    if (!host_window()) {
        if (trace)
            qCDebug(lc_dock, "relayout SKIPPED (no host) %s", qUtf8Printable(geometry_line()));
        return;
    }
    m_relaying = true;
    if (trace)
        qCDebug(lc_dock, "relayout SCHEDULED %s", qUtf8Printable(geometry_line()));
    QTimer::singleShot(0, this, [this] { relayout_host(); });
}

void ToolPaletteDock::relayout_host()
{
    // Cleared first, so that a request arising during this pass can schedule another one.
    m_relaying = false;
    QMainWindow* host = host_window();
    if (!host)
        return;
    // Activated before the policy so that palettes are measured from current geometry, and again
    // after it so that their new limits take effect.
    QLayout* layout = host->layout();
    if (layout) {
        layout->invalidate();
        layout->activate();
    }
    // The host's other docked palettes are included because their limits depend on each other:
    // strips divide the spare width by their number, and bars can match heights.
    for (ToolPaletteDock* dock : host->findChildren<ToolPaletteDock*>())
        if (!dock->isFloating())
            dock->apply_resize_policy();
    // Evened out once per relocation, after the limits are set. Doing it on each relayout would
    // undo widths the user has dragged.
    if (m_just_relocated) {
        m_just_relocated = false;
        balance_horizontal_band();
    }
    if (layout)
        layout->activate();
    // The canvas takes up the room a palette's size change freed or needs.
    invalidate_upwards(host);
    if (lc_dock().isDebugEnabled()) {
        const QWidget* central = host->centralWidget();
        qCDebug(lc_dock, "relayout DONE host=%d central=%s %s", host->height(),
                qUtf8Printable(central ? QString::number(central->height()) : QStringLiteral("-")),
                qUtf8Printable(geometry_line()));
    }
}

// Gives the bars of this dock's band equal widths, as far as their limits allow: three bars across
// 900 pixels come to roughly 300 each.
void ToolPaletteDock::balance_horizontal_band()
{
    QMainWindow* host = host_window();
    if (!host || isFloating() || !geometry().isValid() || orientation() != palette_plan::Side::Bar ||
        host->dockWidgetArea(this) == Qt::NoDockWidgetArea)
        return;
    QList<QDockWidget*> peers;
    QList<QRect> boxes;
    for (ToolPaletteDock* dock : host->findChildren<ToolPaletteDock*>())
        if (dock != this && dock->host_window() == host && !dock->isFloating() && dock->isVisible() &&
            host->dockWidgetArea(dock) != Qt::NoDockWidgetArea && dock->geometry().isValid()) {
            // The two lists must stay parallel, since band_members() returns indexes into the
            // boxes that are then used on the peers.
            peers << dock;
            boxes << dock->geometry();
        }
    QList<QDockWidget*> band{this};
    for (int i : palette_plan::band_members(geometry(), boxes))
        band << peers[i];
    if (band.size() < 2)
        return;
    // Equal weights: Qt shares the width out by them.
    host->resizeDocks(band, QList<int>(band.size(), 1), Qt::Horizontal);
}

QString ToolPaletteDock::geometry_line() const
{
    QString hosted;
    if (!m_layout) {
        hosted = QStringLiteral("<gone>");
    } else {
        QStringList parts;
        for (int i = 0; i < m_layout->count(); ++i)
            if (QWidget* w = m_layout->itemAt(i)->widget(); w && w != grip)
                parts << QStringLiteral("%1=%2x%3")
                             .arg(QString::fromLatin1(w->metaObject()->className()))
                             .arg(w->width())
                             .arg(w->height());
        hosted = parts.isEmpty() ? QStringLiteral("<none>") : parts.join(QLatin1Char(','));
    }
    const QMainWindow* host = host_window();
    const QWidget* central = host ? host->centralWidget() : nullptr;
    return QStringLiteral("dock=%1 size=%2x%3 minW=%4 maxW=%5 minH=%6 maxH=%7 content=%8x%9 hosted=%10 host=%11 "
                          "central=%12")
        .arg(objectName())
        .arg(width())
        .arg(height())
        .arg(minimumWidth())
        .arg(maximumWidth())
        .arg(minimumHeight())
        .arg(maximumHeight())
        .arg(m_content ? m_content->width() : 0)
        .arg(m_content ? m_content->height() : 0)
        .arg(hosted)
        .arg(host ? QString::number(host->height()) : QStringLiteral("-"))
        .arg(central ? QString::number(central->height()) : QStringLiteral("-"));
}

// Recomputes the dock's limits from its content, side and host. Docked bars get a height and a
// free width, strips that do not fill get one fixed column, and filling strips get a planned
// width. A dock neither floating nor hosted is left without limits.
void ToolPaletteDock::apply_resize_policy()
{
    if (m_managed) {
        if (m_notify_layout && !m_relocking)
            m_notify_layout();
        return;
    }
    if (m_relocking || !m_hosted)
        return;
    // The setters below can resize the dock at once, and resizeEvent() would call back into here
    // without this flag.
    m_relocking = true;
    // Old limits go first, because a branch does not reset what another one set: a bar turned into
    // a strip would otherwise keep its fixed height as a maximum.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Heights are capped to a share of the screen so a tall content never
    // pushes the window's minimum size off the screen.
    const QScreen* screen = this->screen();
    // An available height of 1000 gives 550; one of 200 would give 110 and is raised to 160.
    const int cap = screen ? std::max(160, int(screen->availableGeometry().height() * 0.55)) : QWIDGETSIZE_MAX;
    QMainWindow* host = host_window();
    // A host still being built reports no height: only the screen caps then.
    const int host_h = host ? std::max(1, host->height()) : 1;
    // With a screen cap of 550, a host 600 high lowers the cap to 330, and one 250 high to 160.
    const int capped = host_h > 160 ? std::min(cap, std::max(160, int(host_h * 0.55))) : cap;
    // A floating palette is planned against its own height and the full screen width, with no cap
    // on its minimum height.
    if (isFloating() || !host) {
        if (isFloating())
            apply_planned_width(std::max(1, height()),
                                screen ? std::max(1, screen->availableGeometry().width()) : QWIDGETSIZE_MAX, false,
                                QWIDGETSIZE_MAX);
    } else if (orientation() == palette_plan::Side::Bar) {
        // The width is free down to what the content needs; bars side by
        // side end at one bottom edge when they ask for it.
        setMinimumWidth(content_min_width());
        // Matching the band takes both flags; otherwise the bar follows its own content at its
        // present width.
        const int needed = m_fill_height && m_band_match ? band_content_height() : content_height_at(width());
        setFixedHeight(std::min(capped, needed));
    } else if (!m_fill_height) {
        // One column: the content wraps to that width and shows all of itself.
        const int column_w = one_column_width();
        setFixedWidth(column_w);
        setFixedHeight(std::min(capped, content_height_at(column_w)));
    } else {
        // The strip's room is the canvas's height (the top bar spans the
        // width); the canvas keeps a floor of width beside the strips.
        const QWidget* central = host->centralWidget();
        // The canvas height counts only when it lies between 1 and the host's height; otherwise
        // the host's height stands in.
        const int central_h = central ? central->height() : 0;
        const int band_h = central_h > 0 && central_h <= host_h ? central_h : host_h;
        // The floor is at least 320 but at most half the host. A host 1000 wide with a canvas hint
        // of 400 and two strips leaves each (1000 - 400) / 2 = 300; a host 500 wide lowers the
        // floor to 250.
        int floor = 320;
        if (central)
            floor = std::max(floor, central->minimumSizeHint().width());
        floor = std::min(floor, std::max(1, host->width() / 2));
        // This dock counts itself once visible; before that the sum can be zero, so the division
        // uses at least one.
        int peers = 0;
        for (ToolPaletteDock* dock : host->findChildren<ToolPaletteDock*>())
            if (dock->host_window() == host && !dock->isFloating() && dock->isVisible() &&
                dock->orientation() == palette_plan::Side::Strip)
                ++peers;
        const int column_w = one_column_width();
        // One column is granted even where that cuts into the canvas's floor.
        const int limit = std::max(column_w, (host->width() - floor) / std::max(1, peers));
        apply_planned_width(band_h, limit, true, capped);
    }
    m_relocking = false;
}

bool ToolPaletteDock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        const Limits before = limits_of(this);
        apply_resize_policy();
        const Limits after = limits_of(this);
        if (lc_dock().isDebugEnabled())
            qCDebug(lc_dock, "LayoutRequest constraints %s -> %s %s", qUtf8Printable(limits_text(before)),
                    qUtf8Printable(limits_text(after)), qUtf8Printable(geometry_line()));
        // Laying out the host can post new layout requests to the content. Going on only when a
        // limit changed lets the exchange end once the limits settle.
        if (before != after)
            schedule_host_relayout();
    }
    return QDockWidget::eventFilter(watched, event);
}

void ToolPaletteDock::resizeEvent(QResizeEvent* event)
{
    QDockWidget::resizeEvent(event);
    // Resizes caused by the policy's own setters arrive with m_relocking set and must not start it
    // again.
    if (m_relocking || event->size() == event->oldSize())
        return;
    if (isFloating()) {
        apply_resize_policy();
        return;
    }
    if (!host_window())
        return;
    if (lc_dock().isDebugEnabled())
        qCDebug(lc_dock, "resizeEvent %dx%d -> %dx%d %s", event->oldSize().width(), event->oldSize().height(),
                event->size().width(), event->size().height(), qUtf8Printable(geometry_line()));
    if (!m_fill_height || orientation() != palette_plan::Side::Strip) {
        // A bar's height follows its width: wrapped content needs more rows
        // when it narrows. The host is laid out again only for a new height.
        const Limits before = limits_of(this);
        // The policy may settle on the same limits, for example when the rows of a narrowed bar
        // wrap as before.
        apply_resize_policy();
        if (limits_of(this) != before)
            schedule_host_relayout();
        return;
    }
    apply_resize_policy();
    // Once the host has laid out, the canvas's height is the real band: the
    // plan is made again then (a window grown taller reaches the strip
    // before it reaches the canvas).
    schedule_host_relayout();
}

void ToolPaletteDock::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    // Later shows, such as after hiding and showing again, do not begin a new placement, so the
    // width the palette had is not treated as a fresh start.
    if (!m_shown_once) {
        m_shown_once = true;
        begin_placement();
    }
    // Put off by one turn so that the show and its pending layout can finish before anything is
    // measured. The timer is dropped if the dock is destroyed first.
    QTimer::singleShot(0, this, [this] { apply_resize_policy(); });
}
