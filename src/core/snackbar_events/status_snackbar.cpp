#include "core/snackbar_events/status_snackbar.h"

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

constexpr const char* BAR_STYLE =
    "QStatusBar#status_snackbar { background: #3c3f41; border-top: 1px solid #2b2b2b; }"
    "QStatusBar#status_snackbar::item { border: none; }"
    "QStatusBar#status_snackbar QLabel#snackbar_current_event { color: #ffffff; font-size: 12px; }";
constexpr const char* EXPAND_STYLE =
    "QPushButton { background: transparent; border: 1px solid #515151; border-radius: 3px;"
    " color: #bbbbbb; font-weight: bold; }"
    "QPushButton:hover { background: #4e4e4e; color: #ffffff; }";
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
constexpr const char* PROGRESS_STYLE = "QProgressBar { background: #2b2b2b; border: none; border-radius: 4px; }"
                                       "QProgressBar::chunk { background: #0a84ff; border-radius: 4px; }";

} // namespace

StatusSnackbar::StatusSnackbar(QWidget* parent, TaskRegistry* tasks) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("status_snackbar"));
    setSizeGripEnabled(false);
    setFixedHeight(COLLAPSED_HEIGHT);
    setStyleSheet(QLatin1String(BAR_STYLE));

    auto* container = new QWidget(this);
    auto* column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _bar_row = new QWidget(container);
    _bar_row->setFixedHeight(COLLAPSED_HEIGHT);
    auto* row = new QHBoxLayout(_bar_row);
    row->setContentsMargins(10, 0, 5, 0);
    row->setSpacing(10);

    _current_event_label = new QLabel(_bar_row);
    _current_event_label->setObjectName(QStringLiteral("snackbar_current_event"));
    _show_plain(qh::tr("Ready"));
    row->addWidget(_current_event_label);

    _progress_bar = new QProgressBar(_bar_row);
    _progress_bar->setFixedSize(120, 8);
    _progress_bar->setRange(0, 100);
    _progress_bar->setTextVisible(false);
    _progress_bar->setStyleSheet(QLatin1String(PROGRESS_STYLE));
    _progress_bar->hide();
    row->addWidget(_progress_bar);
    row->addStretch();

    _expand_button = new QPushButton(QStringLiteral("▼"), _bar_row);
    _expand_button->setFixedSize(30, 24);
    _expand_button->setFocusPolicy(Qt::NoFocus);
    _expand_button->setStyleSheet(QLatin1String(EXPAND_STYLE));
    connect(_expand_button, &QPushButton::clicked, this, &StatusSnackbar::toggle_expand);
    row->addWidget(_expand_button);
    column->addWidget(_bar_row);

    _history = new QScrollArea(container);
    _history->setWidgetResizable(true);
    _history->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _history->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _history->setStyleSheet(QLatin1String(HISTORY_STYLE));
    _history->viewport()->setStyleSheet(QStringLiteral("background: #e1e1e1;"));
    _scroll_content = new QWidget(_history);
    _scroll_content->setObjectName(QStringLiteral("scroll_content"));
    _scroll_content->setStyleSheet(QStringLiteral("QWidget#scroll_content { background: #e1e1e1; }"));
    _history_layout = new QVBoxLayout(_scroll_content);
    _history_layout->setContentsMargins(10, 5, 10, 5);
    _history_layout->setSpacing(4);
    _history_layout->setAlignment(Qt::AlignTop);
    _history->setWidget(_scroll_content);
    _history->hide();
    column->addWidget(_history);

    addWidget(container, 1);

    _fade_timer.setSingleShot(true);
    _fade_timer.setInterval(FADE_DELAY_MS);
    connect(&_fade_timer, &QTimer::timeout, this, &StatusSnackbar::start_fade_out);

    if (tasks)
        connect(tasks, &TaskRegistry::task_progress_updated, this, &StatusSnackbar::on_task_progress_updated);
}

void StatusSnackbar::_show_plain(const QString& text)
{
    // Names come from files and users: never let them be read as markup.
    _current_event_label->setTextFormat(Qt::PlainText);
    _current_event_label->setText(text);
}

void StatusSnackbar::log_event(const QString& name, SnackbarEventType event_type, int progress, int index)
{
    SnackbarEvent event{name, event_type, QDateTime::currentDateTime(), progress, index};

    // A newer notice abandons a fade still running and is shown fully opaque.
    _fade_timer.stop();
    ++_fade_generation;
    _bar_row->setGraphicsEffect(nullptr);

    const QString message = EventMessages::get_message(event);
    if (event_type == SnackbarEventType::FAILURE) {
        _current_event_label->setTextFormat(Qt::RichText);
        _current_event_label->setText(QStringLiteral("<b style=\"color:#e74c3c\">%1</b>").arg(message.toHtmlEscaped()));
    } else {
        _show_plain(message);
    }

    const bool wants_bar = event_type == SnackbarEventType::PROGRESS || event_type == SnackbarEventType::DELETE_WHITE ||
        event_type == SnackbarEventType::BATCH_RENAME || progress > 0;
    if (wants_bar) {
        _progress_bar->setValue(std::clamp(progress, 0, 100));
        _progress_bar->show();
        if (progress >= 100)
            _fade_timer.start();
    } else {
        if (event_type != SnackbarEventType::FAILURE)
            _fade_timer.start();
        _progress_bar->hide();
    }

    auto* entry = new QLabel(_scroll_content);
    entry->setTextFormat(Qt::PlainText);
    entry->setWordWrap(true);
    entry->setStyleSheet(QLatin1String(ENTRY_STYLE));
    entry->setText(event.timestamp.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" - ") + message);
    _history_layout->insertWidget(0, entry);
}

void StatusSnackbar::set_progress(double progress, const QString& name)
{
    const int whole = static_cast<int>(progress); // fractions dropped
    _progress_bar->setValue(std::clamp(whole, 0, 100));
    if (!name.isEmpty())
        _show_plain(name + QStringLiteral(": ") + QString::number(whole) + QStringLiteral("%"));
    if (progress > 0.0 && progress < 100.0) {
        _progress_bar->show();
        _fade_timer.stop();
    } else if (progress >= 100.0) {
        _fade_timer.start();
    }
}

void StatusSnackbar::on_task_progress_updated(const QString&, double value, const QString& name)
{
    try {
        set_progress(value, name);
    } catch (const std::exception& e) {
        logger().error(
            QStringLiteral("could not show task progress: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

void StatusSnackbar::toggle_expand()
{
    _expanded = !_expanded;
    _expand_button->setText(_expanded ? QStringLiteral("▲") : QStringLiteral("▼"));
    _history->setVisible(_expanded);
    setFixedHeight(_expanded ? EXPANDED_HEIGHT : COLLAPSED_HEIGHT);
}

void StatusSnackbar::_fade_bar_row(double from, double to, int duration_ms, std::function<void()> done)
{
    auto* effect = new QGraphicsOpacityEffect(_bar_row);
    effect->setOpacity(from);
    _bar_row->setGraphicsEffect(effect); // replaces (and deletes) any earlier effect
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
    const int generation = _fade_generation;
    _fade_bar_row(1.0, 0.0, FADE_OUT_MS, [this, generation] { _on_fade_out_done(generation); });
}

void StatusSnackbar::_on_fade_out_done(int generation)
{
    if (generation != _fade_generation)
        return; // a newer notice arrived meanwhile
    _progress_bar->hide();
    _show_plain(qh::tr("Ready"));
    _fade_bar_row(0.0, 1.0, FADE_IN_MS, [this, generation] {
        if (generation == _fade_generation)
            _bar_row->setGraphicsEffect(nullptr);
    });
}

QString StatusSnackbar::current_text() const { return _current_event_label->text(); }

bool StatusSnackbar::current_text_is_rich() const { return _current_event_label->textFormat() == Qt::RichText; }

bool StatusSnackbar::progress_visible() const { return !_progress_bar->isHidden(); }

int StatusSnackbar::progress_value() const { return _progress_bar->value(); }

QStringList StatusSnackbar::history() const
{
    QStringList out;
    for (int i = 0; i < _history_layout->count(); ++i)
        if (auto* label = qobject_cast<QLabel*>(_history_layout->itemAt(i)->widget()))
            out << label->text();
    return out;
}
