/*
 * Draws a turning spinner for one object, a thin line for one task or the aggregate, and a plain
 * fixed-size bar. Spinner and line follow TaskRegistry signals through a weak pointer and, when
 * tied to one object, drop signals for other ids. Spinners share one animation: a spinner that is
 * wanted and visible holds a token from IndeterminateDriver, the first token starts the animation
 * and the last one returned stops it. Object-bound widgets bind their surface on construction and
 * release it on destruction, so the two calls must use the same ids.
 */
#include "ui/widgets/progress/progress_indicators.h"

#include "core/registries/task_registry.h"
#include "core/runtime/app_paths.h"
#include "ui/widgets/progress/progress_style.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <QVariantAnimation>

#include <cmath>

namespace {

// The slot is weak: if the clock is destroyed it reads as null, peek() returns null and driver()
// makes a new clock.
QPointer<IndeterminateDriver>& clock_slot()
{
    static QPointer<IndeterminateDriver> slot;
    return slot;
}

// Rendered once per size for the process; a missing file stays transparent.
const QPixmap& spinner_pixmap(int size)
{
    // The cache is never deleted, so its pixmaps are not torn down with the other statics after
    // the application object has gone.
    static auto* cache = new QHash<int, QPixmap>();
    auto it = cache->find(size);
    if (it == cache->end()) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QSvgRenderer svg(
            app_paths::resource_path({QStringLiteral("ui"), QStringLiteral("icons"), QStringLiteral("spinner.svg")}));
        if (svg.isValid()) {
            QPainter p(&pm);
            svg.render(&p);
        }
        // A blank pixmap is stored as well, so a file that failed to load is not tried again at
        // that size.
        it = cache->insert(size, pm);
    }
    return *it;
}

} // namespace

IndeterminateDriver::IndeterminateDriver() = default;

IndeterminateDriver* IndeterminateDriver::driver()
{
    if (!clock_slot())
        clock_slot() = new IndeterminateDriver;
    return clock_slot();
}

IndeterminateDriver* IndeterminateDriver::peek() { return clock_slot(); }

void IndeterminateDriver::release_token(std::optional<int> token)
{
    if (IndeterminateDriver* d = peek())
        d->release(token);
}

bool IndeterminateDriver::running() const { return m_animation && m_animation->state() == QAbstractAnimation::Running; }

int IndeterminateDriver::subscribe()
{
    // Numbers are not reused within one clock, so a stale token cannot release another spinner's
    // hold.
    const int token = m_next++;
    m_tokens.insert(token);
    // A size of one right after an insert means the clock was idle, so later subscribers join the
    // running animation without restarting it.
    if (m_tokens.size() == 1) {
        if (!m_animation) {
            m_animation = new QVariantAnimation(this);
            m_animation->setStartValue(0.0);
            m_animation->setEndValue(1.0);
            m_animation->setDuration(progress_style::SPINNER_PERIOD_MS);
            // Minus one loops until stopped. The phase runs from 0 to 1 in each period, so 600 ms
            // into a 1200 ms turn it is 0.5.
            m_animation->setLoopCount(-1);
            connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                m_phase = v.toDouble();
                emit phaseChanged(m_phase);
            });
        }
        m_animation->start();
    }
    return token;
}

void IndeterminateDriver::release(std::optional<int> token)
{
    // An empty, unknown or already returned token ends here, so releasing twice does no harm.
    if (!token || !m_tokens.remove(*token))
        return;
    if (m_tokens.isEmpty()) {
        if (m_animation)
            m_animation->stop();
        m_phase = 0.0;
    }
}

DefaultProgressBar::DefaultProgressBar(QWidget* parent, int width, int height) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
    setFixedSize(width, height);
    setStyleSheet(QStringLiteral("QProgressBar { background: #2b2b2b; border: 1px solid #515151; border-radius: 4px; }"
                                 "QProgressBar::chunk { background: #4a90e2; border-radius: 3px; }"));
}

RowSpinner::RowSpinner(const QString& object_id, QWidget* parent, int size, TaskRegistry* tasks_in)
    : QWidget(parent), m_object_id(object_id), m_size(size), m_tasks(tasks_in)
{
    setFixedSize(size, size);
    // Clicks pass through to whatever lies beneath the spinner.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    if (TaskRegistry* tasks = m_tasks) {
        connect(tasks, &TaskRegistry::task_queued_changed, this, [this](const QString& id, bool queued) {
            if (id == m_object_id)
                set_spinning(queued);
        });
        connect(tasks, &TaskRegistry::task_progress_updated, this, [this](const QString& id, double value) {
            if (id == m_object_id)
                set_spinning(value >= 0 && value < 100);
        });
        tasks->bind_surface(object_id, object_id);
        // Work that began before this widget existed has already sent its signals, so the present
        // state is asked for once.
        if (tasks->is_queued(object_id) || tasks->is_active(object_id))
            set_spinning(true);
    }
}

RowSpinner::~RowSpinner()
{
    // Only the id, the registry and the token: never the dying widget.
    IndeterminateDriver::release_token(m_token);
    if (TaskRegistry* tasks = m_tasks)
        tasks->release_surface(m_object_id, m_object_id);
}

void RowSpinner::set_spinning(bool on)
{
    // Progress values of 10, 20 and 30 in a row all want spinning, so only the first gets past
    // this test and emits spinningChanged.
    if (on == m_wanted)
        return;
    m_wanted = on;
    setVisible(on);
    // Under a hidden parent isVisible() stays false after setVisible(true), so no token is taken;
    // showEvent() attaches the clock once the parent appears.
    on&& isVisible() ? attach_clock() : detach_clock();
    update();
    emit spinningChanged(on);
}

void RowSpinner::attach_clock()
{
    // showEvent() and set_spinning() can both arrive here for one change; a second token would
    // overwrite the first, which could then never be returned.
    if (m_token)
        return;
    IndeterminateDriver* d = IndeterminateDriver::driver();
    m_token = d->subscribe();
    m_phase_connection = connect(d, &IndeterminateDriver::phaseChanged, this, [this](double phase) {
        m_phase = phase;
        update();
    });
}

void RowSpinner::detach_clock()
{
    disconnect(m_phase_connection);
    IndeterminateDriver::release_token(m_token);
    m_token.reset();
}

void RowSpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    TaskRegistry* tasks = m_tasks;
    // Reads the registry again, so a spinner shown by other code still turns if its object has
    // work.
    if (!m_wanted && tasks && (tasks->is_queued(m_object_id) || tasks->is_active(m_object_id)))
        m_wanted = true;
    if (m_wanted)
        attach_clock();
}

void RowSpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Hiding returns the token but leaves m_wanted alone, so the next show resumes the spin.
    detach_clock();
}

void RowSpinner::paintEvent(QPaintEvent*)
{
    if (!m_token)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moves the origin to the centre, turns, and moves back, so the image spins in place; a phase
    // of 0.25 is 90 degrees.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(m_phase * 360.0);
    p.translate(-width() / 2.0, -height() / 2.0);
    p.drawPixmap(0, 0, spinner_pixmap(m_size));
}

ThinProgressOverlay::ThinProgressOverlay(QWidget* parent, const QString& object_id, bool aggregate,
                                         TaskRegistry* tasks_in)
    : QWidget(parent),
      m_object_id(object_id),
      m_aggregate(aggregate),
      m_tasks(tasks_in),
      m_color(QString::fromLatin1(progress_style::BLUE))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_collapse.setSingleShot(true);
    connect(&m_collapse, &QTimer::timeout, this, &ThinProgressOverlay::collapse);
    TaskRegistry* tasks = m_tasks;
    if (aggregate) {
        // The aggregate line takes no height until on_aggregate() reports progress strictly
        // between 0 and 100.
        setFixedHeight(0);
        hide();
        if (tasks)
            connect(tasks, &TaskRegistry::aggregate_progress_changed, this, &ThinProgressOverlay::on_aggregate);
        return;
    }
    setFixedHeight(progress_style::BAR_HEIGHT_PX);
    if (tasks) {
        connect(tasks, &TaskRegistry::task_progress_updated, this, [this](const QString& id, double value) {
            if (id != m_object_id)
                return;
            set_value(value);
            // Runs after set_value(), which can hide the line but never shows it.
            setVisible(value > 0 && value < 100);
        });
        tasks->bind_surface(object_id, object_id);
    }
}

ThinProgressOverlay::~ThinProgressOverlay()
{
    if (!m_aggregate)
        if (TaskRegistry* tasks = m_tasks)
            tasks->release_surface(m_object_id, m_object_id);
}

void ThinProgressOverlay::set_value(double value)
{
    m_value = value;
    if (value >= 100 && !m_aggregate)
        hide();
    if (value > 0 && value < 100)
        m_color = QColor(QString::fromLatin1(progress_style::BLUE));
    update();
}

void ThinProgressOverlay::on_aggregate(double value, const QString& label)
{
    m_value = value;
    setToolTip(label);
    if (value > 0 && value < 100) {
        // New work during the hold cancels the pending collapse, so the line stays up.
        m_collapse.stop();
        m_color = QColor(QString::fromLatin1(progress_style::BLUE));
        setFixedHeight(progress_style::BAR_HEIGHT_PX);
        show();
    } else {
        m_color = QColor(QString::fromLatin1(progress_style::GREEN));
        // A value at or beyond either end holds the line for 400 ms before collapse(); at 100 that
        // shows a full green line.
        m_collapse.start(progress_style::DONE_HOLD_MS);
    }
    update();
}

void ThinProgressOverlay::collapse()
{
    m_value = 0;
    setFixedHeight(0);
    hide();
    update();
}

void ThinProgressOverlay::paintEvent(QPaintEvent*)
{
    if (m_value <= 0)
        return;
    QPainter p(this);
    // Rounds down and caps at 100: a 250 px line at 50.5 percent fills 126 px.
    const int w = int(std::floor(width() * std::min(m_value, 100.0) / 100.0));
    p.fillRect(QRect(0, 0, w, progress_style::BAR_HEIGHT_PX), m_color);
}
