/*
 * Shows notices on one line, with a progress bar beside it and a history below. log_event()
 * formats a notice, shows it and adds it to the history, while set_progress() changes only the
 * line and bar. The fade timer leads to a fade-out, a switch back to "Ready" and a fade-in.
 * Callbacks of that chain carry the fade generation they began with, and log_event() raises the
 * counter, so a late callback cannot touch a newer notice.
 */
#include "core/snackbar_events/status_snackbar.h"

#include "core/registries/surface_spec.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/registries/task_registry.h"
#include "core/runtime/translation.h"
#include "core/snackbar_events/event_messages.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

namespace {

Logger& logger()
{
    static Logger& instance = get_logger(QStringLiteral("core.snackbar_events.status_snackbar"));
    return instance;
}

} // namespace

namespace {

// The bar's row in its dark and light faces. A menu's hover tip is drawn by
// the bar itself in its own text colour: the bar's words colour. The rows let
// the bar's own face through: a theme's face for every widget would put the
// words on a ground of the other face.
struct BarFace
{
    const char* ground;
    const char* rule;
    const char* words;
    const char* button_rim;
    const char* button_words;
    const char* button_hover;
    const char* button_hover_words;
    const char* track;
};

// Values follow BarFace's field order. All fields have the same type, so swapped or shifted
// colours would still compile.
constexpr BarFace DARK_FACE{"#3c3f41", "#2b2b2b", "#ffffff", "#515151", "#bbbbbb", "#4e4e4e", "#ffffff", "#2b2b2b"};
constexpr BarFace LIGHT_FACE{"#e4e7eb", "#c9cdd3", "#25282c", "#b8bdc4", "#5a6068", "#d5d9de", "#1d1f22", "#c9cdd3"};

QString bar_style(const BarFace& f)
{
    // The selectors match the object names set in the constructor; renaming a widget there
    // silently drops its rule. %3 occurs twice and takes the same colour both times.
    return QStringLiteral("QStatusBar#status_snackbar { background: %1; border-top: 1px solid %2; color: %3; }"
                          "QStatusBar#status_snackbar::item { border: none; }"
                          "QStatusBar#status_snackbar QLabel#snackbar_current_event { color: %3;"
                          " background: transparent; font-size: 12px; }"
                          "QStatusBar#status_snackbar QWidget#snackbar_container,"
                          " QStatusBar#status_snackbar QWidget#snackbar_row { background: transparent; }")
        .arg(QLatin1String(f.ground), QLatin1String(f.rule), QLatin1String(f.words));
}

QString expand_style(const BarFace& f)
{
    return QStringLiteral("QPushButton { background: transparent; border: 1px solid %1; border-radius: 3px;"
                          " color: %2; font-weight: bold; }"
                          "QPushButton:hover { background: %3; color: %4; }")
        .arg(QLatin1String(f.button_rim), QLatin1String(f.button_words), QLatin1String(f.button_hover),
             QLatin1String(f.button_hover_words));
}

QString progress_style(const BarFace& f)
{
    return QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                          "QProgressBar::chunk { background: #0a84ff; border-radius: 4px; }")
        .arg(QLatin1String(f.track));
}

constexpr const char* HISTORY_STYLE =
    "QScrollArea { background: #e1e1e1; border: none; }"
    "QScrollBar:vertical { width: 30px; background: #e1e1e1; margin: 0; }"
    "QScrollBar::handle:vertical { background: #bbbbbb; min-height: 20px; border-radius: 4px;"
    " margin-left: 10px; margin-right: 10px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }";
// The rows set their own light background: the theme's dark one for every
// widget would otherwise sit under the dark text.
constexpr const char* ENTRY_STYLE =
    "QLabel { background: #e1e1e1; padding: 4px; border-bottom: 1px solid #d1d1d1; color: #2b2b2b;"
    " font-size: 12px; }";

} // namespace

StatusSnackbar::StatusSnackbar(QWidget* parent, TaskRegistry* tasks) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("status_snackbar"));
    setSizeGripEnabled(false);
    setFixedHeight(COLLAPSED_HEIGHT);
    // The dark face has to match m_light_face's initial false: set_light_face(false) returns early
    // and would not correct another face.
    setStyleSheet(bar_style(DARK_FACE));

    auto* container = new QWidget(this);
    container->setObjectName(QStringLiteral("snackbar_container"));
    // The history's rules, set before the history is made: a scroll area
    // polishes its scroll bars as it is made, and a sheet set on it then
    // polishes them again.
    container->setStyleSheet(QLatin1String(HISTORY_STYLE));
    auto* column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar_row = new QWidget(container);
    m_bar_row->setObjectName(QStringLiteral("snackbar_row"));
    // As high as the status bar leaves inside its margins, at most the bar.
    m_bar_row->setMinimumHeight(22);
    m_bar_row->setMaximumHeight(COLLAPSED_HEIGHT);
    auto* row = new QHBoxLayout(m_bar_row);
    row->setContentsMargins(10, 0, 5, 0);
    row->setSpacing(10);

    m_current_event_label = new QLabel(m_bar_row);
    m_current_event_label->setObjectName(QStringLiteral("snackbar_current_event"));
    // Notices name what was opened, saved or imported: boxed in every
    // feedback screenshot.
    m_current_event_label->setProperty(CASE_CONTENT_PROPERTY, QStringLiteral("Content"));
    show_plain(qh::tr("Ready"));
    row->addWidget(m_current_event_label);

    m_progress_bar = new QProgressBar(m_bar_row);
    m_progress_bar->setFixedSize(120, 8);
    m_progress_bar->setRange(0, 100);
    m_progress_bar->setTextVisible(false);
    m_progress_bar->setStyleSheet(progress_style(DARK_FACE));
    m_progress_bar->hide();
    row->addWidget(m_progress_bar);
    row->addStretch();

    m_expand_button = new QPushButton(QStringLiteral("▼"), m_bar_row);
    m_expand_button->setFixedSize(30, 22);
    // Without focus, a click on the button leaves the keyboard where it was.
    m_expand_button->setFocusPolicy(Qt::NoFocus);
    m_expand_button->setStyleSheet(expand_style(DARK_FACE));
    connect(m_expand_button, &QPushButton::clicked, this, &StatusSnackbar::toggle_expand);
    row->addWidget(m_expand_button);
    column->addWidget(m_bar_row);

    m_history = new QScrollArea(container);
    m_history->setWidgetResizable(true);
    m_history->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_history->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_history->viewport()->setStyleSheet(QStringLiteral("background: #e1e1e1;"));
    m_scroll_content = new QWidget(m_history);
    m_scroll_content->setObjectName(QStringLiteral("scroll_content"));
    m_scroll_content->setStyleSheet(QStringLiteral("QWidget#scroll_content { background: #e1e1e1; }"));
    m_history_layout = new QVBoxLayout(m_scroll_content);
    m_history_layout->setContentsMargins(10, 5, 10, 5);
    m_history_layout->setSpacing(4);
    // Keeps a few entries together at the top instead of spreading them over the height.
    m_history_layout->setAlignment(Qt::AlignTop);
    m_history->setWidget(m_scroll_content);
    m_history->hide();
    column->addWidget(m_history);

    addWidget(container, 1);

    // Single shot, and start() on a running timer begins the delay again, so the fade counts from
    // the latest start.
    m_fade_timer.setSingleShot(true);
    m_fade_timer.setInterval(FADE_DELAY_MS);
    connect(&m_fade_timer, &QTimer::timeout, this, &StatusSnackbar::start_fade_out);

    if (tasks)
        connect(tasks, &TaskRegistry::task_progress_updated, this, &StatusSnackbar::on_task_progress_updated);
}

void StatusSnackbar::show_plain(const QString& text)
{
    // Names come from files and users: never let them be read as markup.
    m_current_event_label->setTextFormat(Qt::PlainText);
    m_current_event_label->setText(text);
}

void StatusSnackbar::log_event(const QString& name, SnackbarEventType event_type, int progress, int index)
{
    SnackbarEvent event{name, event_type, QDateTime::currentDateTime(), progress, index};

    // A newer notice abandons a fade still running and is shown fully opaque.
    m_fade_timer.stop();
    // Removing the effect below deletes its animation, but a queued finished call may already be
    // waiting. It carries the old number, say 4 against 5 now, and is dropped.
    ++m_fade_generation;
    m_bar_row->setGraphicsEffect(nullptr);

    const QString message = EventMessages::get_message(event);
    // Read by set_progress(), which leaves the line alone while this is set.
    m_showing_error = event_type == SnackbarEventType::FAILURE;
    if (event_type == SnackbarEventType::FAILURE) {
        m_current_event_label->setTextFormat(Qt::RichText);
        // The label reads markup here, so the message is escaped: a file named "<b>x" shows as
        // typed instead of turning bold.
        m_current_event_label->setText(
            QStringLiteral("<b style=\"color:#e74c3c\">%1</b>").arg(message.toHtmlEscaped()));
    } else {
        show_plain(message);
    }

    // Three types show the bar even at 0; other types do so only with progress above 0, so an
    // IMPORT with progress 40 gets one and a plain IMPORT does not.
    const bool wants_bar = event_type == SnackbarEventType::PROGRESS || event_type == SnackbarEventType::DELETE_WHITE ||
        event_type == SnackbarEventType::BATCH_RENAME || progress > 0;
    if (wants_bar) {
        // QProgressBar ignores a value outside its range and would keep the old one, so 130 is cut
        // to 100.
        m_progress_bar->setValue(std::clamp(progress, 0, 100));
        m_progress_bar->show();
        // Below 100 no timer runs, so the notice stays until progress completes or another notice
        // comes.
        if (progress >= 100)
            m_fade_timer.start();
    } else {
        // A FAILURE in this branch starts no timer and so stays readable.
        if (event_type != SnackbarEventType::FAILURE)
            m_fade_timer.start();
        m_progress_bar->hide();
    }

    auto* entry = new QLabel(m_scroll_content);
    entry->setProperty(CASE_CONTENT_PROPERTY, QStringLiteral("Content"));
    // Plain text here for errors too, so the message goes in unescaped.
    entry->setTextFormat(Qt::PlainText);
    entry->setWordWrap(true);
    entry->setStyleSheet(QLatin1String(ENTRY_STYLE));
    entry->setText(event.timestamp.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" - ") + message);
    // Position 0 puts the newest on top; history() relies on this order.
    m_history_layout->insertWidget(0, entry);
}

void StatusSnackbar::set_progress(double progress, const QString& name)
{
    // The cast cuts toward zero, so 99.9 reads as 99% and 100% appears only once the work is
    // complete.
    const int whole = static_cast<int>(progress); // fractions dropped
    m_progress_bar->setValue(std::clamp(whole, 0, 100));
    // Background progress (a thumbnail strip, a preload) came just after an
    // error and took its place before anyone could read it.
    if (!name.isEmpty() && !m_showing_error)
        show_plain(name + QStringLiteral(": ") + QString::number(whole) + QStringLiteral("%"));
    // At exactly 0 neither branch runs, leaving the bar's visibility and the timer as they were.
    // In between, the timer is stopped so that work still running does not fade; at 100 it starts,
    // and the bar is hidden once the fade-out ends.
    if (progress > 0.0 && progress < 100.0) {
        m_progress_bar->show();
        m_fade_timer.stop();
    } else if (progress >= 100.0 && !m_showing_error) {
        m_fade_timer.start();
    }
}

void StatusSnackbar::on_task_progress_updated(const QString&, double value, const QString& name)
{
    // Qt does not support exceptions leaving a slot, so a failure ends here as a log line,
    // redacted because the text may carry names.
    try {
        set_progress(value, name);
    } catch (const std::exception& e) {
        logger().error(
            QStringLiteral("could not show task progress: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

void StatusSnackbar::set_light_face(bool light)
{
    // Spares the three style sheets below from being set again for an unchanged face.
    if (light == m_light_face)
        return;
    m_light_face = light;
    const BarFace& face = light ? LIGHT_FACE : DARK_FACE;
    setStyleSheet(bar_style(face));
    m_expand_button->setStyleSheet(expand_style(face));
    m_progress_bar->setStyleSheet(progress_style(face));
}

void StatusSnackbar::toggle_expand()
{
    m_expanded = !m_expanded;
    m_expand_button->setText(m_expanded ? QStringLiteral("▲") : QStringLiteral("▼"));
    m_history->setVisible(m_expanded);
    // The height is fixed in both states, so showing the history alone would not make room for it.
    setFixedHeight(m_expanded ? EXPANDED_HEIGHT : COLLAPSED_HEIGHT);
}

void StatusSnackbar::fade_bar_row(double from, double to, int duration_ms, std::function<void()> done)
{
    auto* effect = new QGraphicsOpacityEffect(m_bar_row);
    // A new opacity effect does not start at full or zero opacity by itself, so the start value is
    // set before the row can be painted with it.
    effect->setOpacity(from);
    m_bar_row->setGraphicsEffect(effect); // replaces (and deletes) any earlier effect
    // Parented to the effect: removing the effect ends the animation with it.
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(duration_ms);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // Queued: the follow-up replaces the effect, which owns the animation
    // that is still emitting.
    connect(animation, &QPropertyAnimation::finished, this, std::move(done), Qt::QueuedConnection);
    animation->start();
}

void StatusSnackbar::start_fade_out()
{
    // Captured by value: a fade begun at 7 reports 7 even if a notice has raised the member to 8
    // during the 400 ms.
    const int generation = m_fade_generation;
    fade_bar_row(1.0, 0.0, FADE_OUT_MS, [this, generation] { on_fade_out_done(generation); });
}

void StatusSnackbar::on_fade_out_done(int generation)
{
    if (generation != m_fade_generation)
        return; // a newer notice arrived meanwhile
    // The row is fully transparent at this point, so hiding the bar and changing the text are not
    // seen.
    m_progress_bar->hide();
    show_plain(qh::tr("Ready"));
    // The effect is removed after the fade-in so the row is painted directly again. The check
    // keeps a late call from removing the effect of a newer fade.
    fade_bar_row(0.0, 1.0, FADE_IN_MS, [this, generation] {
        if (generation == m_fade_generation)
            m_bar_row->setGraphicsEffect(nullptr);
    });
}

QString StatusSnackbar::current_text() const { return m_current_event_label->text(); }

bool StatusSnackbar::current_text_is_rich() const { return m_current_event_label->textFormat() == Qt::RichText; }

// isVisible() would be false whenever the window itself is not shown; isHidden() reflects only
// whether the bar was hidden itself.
bool StatusSnackbar::progress_visible() const { return !m_progress_bar->isHidden(); }

int StatusSnackbar::progress_value() const { return m_progress_bar->value(); }

QStringList StatusSnackbar::history() const
{
    QStringList out;
    // Follows the layout from top to bottom, giving texts such as "14:05:09 - Feedback saved"; an
    // item that holds no label is passed over.
    for (int i = 0; i < m_history_layout->count(); ++i)
        if (auto* label = qobject_cast<QLabel*>(m_history_layout->itemAt(i)->widget()))
            out << label->text();
    return out;
}
