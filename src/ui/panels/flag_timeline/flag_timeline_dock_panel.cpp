#include "ui/panels/flag_timeline/flag_timeline_dock_panel.h"
#include "core/selection/selection_manager.h"

#include "core/flag_timeline/flag_item.h"
#include "core/flag_timeline/flag_timeline_commands.h"
#include "core/flag_timeline/flag_timeline_item.h"
#include "core/flag_timeline/flag_type_drag.h"
#include "core/engines/flag_timeline/timeline_panner.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "ui/panels/flag_timeline/flag_timeline_panel.h"
#include "ui/panels/flag_timeline/flag_type_buttons.h"
#include "ui/widgets/flag_timeline/flag_moment_edit.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double MIN_THUMB_W = 12.0;
constexpr int MAX_TICK_DIVISOR = 40;

QColor default_colour(QWidget* parent, const QColor& initial, const QString& title)
{
    return QColorDialog::getColor(initial, parent, title);
}

QString chip_text(const QDate& date) { return QLocale().toString(date, QStringLiteral("MMM d, yyyy")); }

} // namespace

// ---- the scrubber ---------------------------------------------------------------

TimelinePannerBar::TimelinePannerBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("flag_timeline_panner_bar"));
    setMinimumHeight(46);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void TimelinePannerBar::bind(FlagTimelineItem* timeline)
{
    QObject::disconnect(m_pan_link);
    m_timeline = timeline;
    if (timeline)
        m_pan_link = connect(timeline, &FlagTimelineItem::pan_changed, this, qOverload<>(&QWidget::update));
    m_pan_last_x.reset();
    m_stretch_fixed_x.reset();
    update();
}

QRectF TimelinePannerBar::track() const { return QRectF(0.5, 5.5, width() - 1.0, height() - 11.0); }

std::pair<double, double> TimelinePannerBar::thumb_edges() const
{
    if (!m_timeline)
        return {0.0, 0.0};
    return timeline_panner::thumb_x_range(0.0, width(), m_timeline->viewport(), m_timeline->date_model().total_days());
}

int TimelinePannerBar::tick_count() const
{
    const int days = m_timeline ? m_timeline->date_model().total_days() : 0;
    if (days < 1)
        return 0;
    const int step = std::max(1, days / MAX_TICK_DIVISOR);
    return days / step + 1;
}

void TimelinePannerBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!m_timeline || width() == 0)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF t = track();
    QPainterPath track_path;
    track_path.addRoundedRect(t, 7, 7);
    p.fillPath(track_path, QColor(226, 229, 235));

    const int days = m_timeline->date_model().total_days();
    if (days >= 1) {
        const int step = std::max(1, days / MAX_TICK_DIVISOR);
        p.setPen(QColor(205, 209, 216));
        for (int d = 0; d <= days; d += step) {
            const double x = t.left() + double(d) / days * t.width();
            p.drawLine(QPointF(x, t.top() + 4), QPointF(x, t.bottom() - 4));
        }
    }

    const auto [left, right] = thumb_edges();
    const double w = std::max(MIN_THUMB_W, right - left);
    const QRectF thumb(left, t.top() + 2, w, t.height() - 4);
    QPainterPath thumb_path;
    thumb_path.addRoundedRect(thumb, 6, 6);
    p.fillPath(thumb_path, QColor(96, 125, 170));
    p.setPen(QColor(222, 230, 244));
    for (const double x : {thumb.left() + 4.5, thumb.right() - 4.5})
        p.drawLine(QPointF(x, thumb.top() + 5), QPointF(x, thumb.bottom() - 5));

    auto [first, last] = m_timeline->visible_window_dates();
    if (!first.isValid() || !last.isValid()) {
        first = m_timeline->date_model().start();
        last = m_timeline->date_model().end();
    }
    QFont font = p.font();
    font.setPointSize(8);
    font.setBold(true);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const auto chip = [&](const QString& text, bool at_left) {
        const double cw = metrics.horizontalAdvance(text) + 10;
        const double x = at_left ? t.left() + 3 : t.right() - 3 - cw;
        const QRectF box(x, t.top() + 3, cw, t.height() - 6);
        QPainterPath path;
        path.addRoundedRect(box, 4, 4);
        p.fillPath(path, QColor(255, 255, 255, 205));
        p.setPen(QColor(70, 76, 86));
        p.drawText(box.adjusted(5, 0, -5, 0), Qt::AlignVCenter | (at_left ? Qt::AlignLeft : Qt::AlignRight), text);
    };
    chip(chip_text(first), true);
    chip(chip_text(last), false);
}

void TimelinePannerBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_timeline)
        return QWidget::mousePressEvent(event);
    const double x = event->position().x();
    const auto [left, right] = thumb_edges();
    m_pan_last_x.reset();
    m_stretch_fixed_x.reset();
    if (std::abs(x - left) <= EDGE_GRAB)
        m_stretch_fixed_x = right;
    else if (std::abs(x - right) <= EDGE_GRAB)
        m_stretch_fixed_x = left;
    else
        m_pan_last_x = x;
    event->accept();
}

void TimelinePannerBar::mouseMoveEvent(QMouseEvent* event)
{
    const double x = event->position().x();
    const double w = std::max(1, width());
    if (m_timeline && m_stretch_fixed_x) {
        const double total = m_timeline->date_model().total_days();
        const double a = x / w * total;
        const double b = *m_stretch_fixed_x / w * total;
        m_timeline->set_visible_window(std::min(a, b), std::max(a, b));
        update();
        return;
    }
    if (m_timeline && m_pan_last_x) {
        pan_by_widget_dx(x - *m_pan_last_x);
        m_pan_last_x = x;
        return;
    }
    if (m_timeline) {
        const auto [left, right] = thumb_edges();
        const bool edge = std::abs(x - left) <= EDGE_GRAB || std::abs(x - right) <= EDGE_GRAB;
        setCursor(edge ? Qt::SizeHorCursor : Qt::PointingHandCursor);
    }
    QWidget::mouseMoveEvent(event);
}

void TimelinePannerBar::mouseReleaseEvent(QMouseEvent* event)
{
    m_pan_last_x.reset();
    m_stretch_fixed_x.reset();
    QWidget::mouseReleaseEvent(event);
}

void TimelinePannerBar::pan_by_widget_dx(double dx)
{
    if (!m_timeline)
        return;
    m_timeline->pan_by_bar_delta(dx, width());
    update();
}

// ---- the dock panel -----------------------------------------------------------------

FlagTimelineDockPanel::FlagTimelineDockPanel(QWidget* parent) : QWidget(parent), m_color_chooser(default_colour)
{
    setObjectName(QStringLiteral("flag_timeline_dock_panel"));
    // Scrolled, so a short window keeps its room for the canvas.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);

    m_panner = new TimelinePannerBar(this);
    column->addWidget(m_panner);

    auto* range = new QHBoxLayout;
    const auto date_field = [this]() {
        auto* edit = new QDateEdit(this);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        connect(edit, &QDateEdit::dateChanged, this, &FlagTimelineDockPanel::on_range_edited);
        return edit;
    };
    range->addWidget(new QLabel(qh::tr("Start"), this));
    m_start = date_field();
    range->addWidget(m_start);
    range->addWidget(new QLabel(qh::tr("End"), this));
    m_end = date_field();
    range->addWidget(m_end);
    m_background = new QPushButton(qh::tr("Background…"), this);
    m_background->setToolTip(qh::tr("Focus-mode background colour"));
    range->addWidget(m_background);
    connect(m_background, &QPushButton::clicked, this, [this] {
        if (!m_timeline)
            return;
        const QColor chosen = m_color_chooser(this, QColor(m_timeline->background_color()),
                                              qh::tr("Timeline background"));
        if (chosen.isValid())
            set_background(chosen.name(QColor::HexRgb));
    });
    m_grid = new QCheckBox(qh::tr("Grid"), this);
    m_grid->setToolTip(qh::tr("Show a grid on the editor backdrop"));
    range->addWidget(m_grid);
    range->addStretch(1);
    column->addLayout(range);
    connect(m_grid, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_writing_grid && m_timeline)
            m_timeline->set_grid_enabled(on);
    });

    auto* strip = new QWidget;
    auto* buttons = new QHBoxLayout(strip);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    int tallest = 0;
    for (const auto& [name, button] :
         make_flag_type_buttons([this](const QString& type) { on_type_clicked(type); }, strip)) {
        buttons->addWidget(button);
        m_type_buttons.append(button);
        tallest = std::max(tallest, button->sizeHint().height());
    }
    buttons->addStretch(1);
    m_types = new QScrollArea(this);
    m_types->setFrameShape(QFrame::NoFrame);
    m_types->setWidgetResizable(true);
    m_types->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_types->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_types->setWidget(strip);
    m_types->setFixedHeight((m_type_buttons.isEmpty() ? 28 : tallest) + 14);
    column->addWidget(m_types);

    auto* flags = new QHBoxLayout;
    flags->addWidget(new QLabel(qh::tr("Flags"), this));
    m_flags = new QListWidget(this);
    m_flags->setMaximumHeight(96);
    flags->addWidget(m_flags, 1);
    flags->addWidget(new QLabel(qh::tr("When:"), this));
    m_when = flag_moment::make_edit(qh::tr("Edit the selected flag's date and time"), this);
    m_when->setEnabled(false);
    flags->addWidget(m_when);
    column->addLayout(flags);
    connect(m_flags, &QListWidget::currentRowChanged, this, [this] {
        if (!m_writing_list)
            sync_when();
    });
    connect(m_when, &QDateTimeEdit::dateTimeChanged, this, &FlagTimelineDockPanel::on_when_edited);

    // A flag picked on the canvas is the one the When box edits.
    if (SelectionManager* selection = context().selection_manager)
        connect(selection, &SelectionManager::selection_changed, this, [this] { follow_canvas_selection(); });
    // With no flag picked the box shows no date of its own.
    m_when->setMinimumDateTime(QDateTime(QDate(1000, 1, 1), QTime(0, 0), Qt::UTC));
    m_when->setSpecialValueText(QStringLiteral("—"));

    ModeManager* modes = context().mode_manager;
    if (modes) {
        connect(modes, &ModeManager::focus_item_changed, this,
                [this](QObject* item) { bind(qobject_cast<FlagTimelineItem*>(item)); });
        // Built when first shown, the panel takes the timeline already open.
        bind(qobject_cast<FlagTimelineItem*>(modes->focused_item()));
    } else {
        bind(nullptr);
    }
}

QObject* FlagTimelineDockPanel::timeline_object() const { return m_timeline.data(); }

void FlagTimelineDockPanel::bind(FlagTimelineItem* timeline)
{
    QObject::disconnect(m_flags_link);
    m_timeline = timeline;
    m_panner->bind(timeline);
    if (timeline) {
        write_range();
        const QScopedValueRollback<bool> quiet(m_writing_grid, true);
        m_grid->setChecked(timeline->show_grid());
        m_flags_link = connect(timeline, &FlagTimelineItem::flags_changed, this, &FlagTimelineDockPanel::refresh);
    }
    refresh();
    setEnabled(timeline != nullptr);
}

void FlagTimelineDockPanel::write_range()
{
    if (!m_timeline)
        return;
    const QScopedValueRollback<bool> quiet(m_writing_range, true);
    m_start->setDate(m_timeline->date_model().start());
    m_end->setDate(m_timeline->date_model().end());
}

void FlagTimelineDockPanel::refresh()
{
    write_range();
    {
        const QScopedValueRollback<bool> quiet(m_writing_list, true);
        m_flags->clear();
        m_rows.clear();
        if (m_timeline)
            for (const FlagListRow& row : m_timeline->flag_list()) {
                m_flags->addItem(flag_row_text(row.datetime, row.name, row.is_anchor, qh::tr("(unnamed flag)")));
                m_rows.append(row.flag);
            }
        m_flags->setCurrentRow(-1);
    }
    follow_canvas_selection();
    sync_when();
}

void FlagTimelineDockPanel::follow_canvas_selection()
{
    SelectionManager* selection = context().selection_manager;
    if (!selection || !m_timeline)
        return;
    const QList<CanvasObjectItem*> picked = selection->get_selected_items();
    auto* flag = picked.size() == 1 ? qobject_cast<FlagItem*>(picked.first()) : nullptr;
    const int row = flag ? int(m_rows.indexOf(flag)) : -1;
    if (row < 0 || row == m_flags->currentRow())
        return;
    {
        const QScopedValueRollback<bool> quiet(m_writing_list, true);
        m_flags->setCurrentRow(row);
    }
    sync_when();
}

FlagItem* FlagTimelineDockPanel::current_flag() const
{
    const int row = m_flags->currentRow();
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).data() : nullptr;
}

void FlagTimelineDockPanel::sync_when()
{
    const QScopedValueRollback<bool> quiet(m_writing_list, true);
    FlagItem* flag = current_flag();
    if (m_timeline && flag) {
        m_when->setDateTime(flag_moment::shown(m_timeline->flag_datetime(*flag)));
        m_when->setEnabled(true);
    } else {
        m_when->setDateTime(m_when->minimumDateTime());
        m_when->setEnabled(false);
    }
    m_when->setToolTip(m_when->isEnabled() ? qh::tr("Edit the selected flag's date and time")
                                           : qh::tr("Pick a flag in the list or on the timeline first."));
}

void FlagTimelineDockPanel::on_range_edited()
{
    if (m_writing_range || !m_timeline)
        return;
    m_timeline->set_date_range(m_start->date(), m_end->date());
    write_range();
}

void FlagTimelineDockPanel::on_when_edited()
{
    FlagItem* flag = current_flag();
    if (m_writing_list || !m_timeline || !flag)
        return;
    QPointer<FlagItem> edited(flag);
    m_timeline->set_flag_datetime(flag, flag_moment::kept(m_when->dateTime()));
    refresh();
    if (edited) {
        const QScopedValueRollback<bool> quiet(m_writing_list, true);
        const int row = m_rows.indexOf(edited);
        m_flags->setCurrentRow(row);
    }
    sync_when();
}

void FlagTimelineDockPanel::set_background(const QString& color)
{
    if (m_timeline && !color.isEmpty())
        m_timeline->set_background_color(color);
}

void FlagTimelineDockPanel::on_type_clicked(const QString& type_name)
{
    if (!m_timeline)
        return;
    FlagItem* flag = flag_undo::record_flag_add(
        m_timeline, m_timeline->add_flag_of_type(type_name, m_timeline->suggest_new_content_x()));
    flag_type_drag::select_placed_flag(flag);
}
