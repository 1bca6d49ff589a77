#include "app/snapshot_render.h"

#include "core/canvas/ghost_paint.h"

#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {

constexpr QWidget::RenderFlags DRAW_ALL = QWidget::DrawWindowBackground | QWidget::DrawChildren;

// The smallest band of logical rows whose height is a whole number of
// device rows at `scale`, so every band starts on the full picture's grid;
// 0 when there is none worth banding (the widget is drawn in one go).
int band_for(qreal scale)
{
    constexpr int MIN_DEVICE_ROWS = 64;
    for (int rows = 1; rows <= 512; ++rows) {
        const qreal device = rows * scale;
        if (std::abs(device - std::round(device)) < 1e-9)
            return rows * std::max(1, int(std::ceil(MIN_DEVICE_ROWS / device)));
    }
    return 0;
}

} // namespace

// Qt draws a widget under an opacity effect into a painter other than the
// screen's (a scaled image, a band of one, a printer) off its place or not
// at all. For one turn of drawing, opaque effects are switched off, which
// changes nothing they show, and translucent ones are emptied so the rest is
// drawn without them; each translucent widget is then drawn by itself at its
// opacity over what lies behind it.
class BandedRender::EffectsAside
{
public:
    explicit EffectsAside(QWidget* target) : m_target(target)
    {
        if (!target)
            return;
        for (auto* effect : target->findChildren<QGraphicsOpacityEffect*>()) {
            auto* widget = qobject_cast<QWidget*>(effect->parent());
            if (!widget || widget->graphicsEffect() != effect || !effect->isEnabled())
                continue;
            const bool translucent = effect->opacity() < 1.0 || effect->opacityMask().style() != Qt::NoBrush;
            m_held.push_back({effect, widget, effect->opacity(), translucent});
            if (translucent)
                effect->setOpacity(0.0);
            else
                effect->setEnabled(false);
        }
    }
    ~EffectsAside()
    {
        for (const Held& held : m_held)
            if (held.effect) {
                held.effect->setEnabled(true);
                held.effect->setOpacity(held.opacity);
            }
    }
    EffectsAside(const EffectsAside&) = delete;
    EffectsAside& operator=(const EffectsAside&) = delete;

    // Draws the translucent widgets' part of `region` (target coordinates)
    // over what `painter`, set up in target coordinates, already holds.
    void draw_translucent(QPainter& painter, const QRegion& region) const
    {
        // Parents come before their children, whose opacity is theirs
        // times their translucent ancestors'.
        for (const Held& held : m_held) {
            if (!held.translucent || !held.effect || !held.widget)
                continue;
            QWidget* widget = held.widget;
            if (!widget->isVisibleTo(m_target))
                continue;
            qreal opacity = held.opacity;
            QRect visible(widget->mapTo(m_target, QPoint(0, 0)), widget->size());
            for (QWidget* up = widget->parentWidget(); up && up != m_target; up = up->parentWidget()) {
                visible &= QRect(up->mapTo(m_target, QPoint(0, 0)), up->size());
                for (const Held& outer : m_held)
                    if (outer.translucent && outer.widget == up)
                        opacity *= outer.opacity;
            }
            const QRegion part = region & visible;
            if (part.isEmpty() || opacity <= 0.0)
                continue;
            const QPoint origin = widget->mapTo(m_target, QPoint(0, 0));
            const QRegion local = part.translated(-origin);
            held.effect->setEnabled(false);
            painter.save();
            painter.setOpacity(opacity);
            widget->render(&painter, origin + local.boundingRect().topLeft(), local, DRAW_ALL);
            painter.restore();
            held.effect->setEnabled(true);
        }
    }

private:
    struct Held
    {
        QPointer<QGraphicsOpacityEffect> effect;
        QPointer<QWidget> widget;
        qreal opacity = 1.0;
        bool translucent = false;
    };
    QWidget* m_target;
    std::vector<Held> m_held;
};

BandedRender::BandedRender(QWidget* target, qreal scale, QObject* parent)
    : QObject(parent), m_target(target), m_scale(scale), m_band(band_for(scale))
{
}

BandedRender::BandedRender(QGraphicsView* view, std::function<QRect()> source, qreal scale, QObject* parent)
    : QObject(parent),
      m_target(view ? view->viewport() : nullptr),
      m_view(view),
      m_source_of(std::move(source)),
      m_scale(scale),
      m_band(band_for(scale))
{
}

void BandedRender::restart()
{
    if (m_view)
        m_source = m_source_of();
    m_size = m_view ? m_source.size() : m_target->size();
    // The size a whole-widget render at this scale gives.
    m_image = QImage(m_size * m_scale, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(m_scale);
    m_image.fill(Qt::transparent);
    m_bands = m_band > 0 ? (m_size.height() + m_band - 1) / m_band : 1;
    m_drawn = 0;
}

QImage BandedRender::band_view(int top, int rows)
{
    const int device_top = int(std::lround(top * m_scale));
    const int device_bottom = std::min(m_image.height(), int(std::lround((top + rows) * m_scale)));
    if (device_bottom <= device_top)
        return {};
    QImage band(m_image.scanLine(device_top), m_image.width(), device_bottom - device_top, int(m_image.bytesPerLine()),
                m_image.format());
    band.setDevicePixelRatio(m_scale);
    return band;
}

bool BandedRender::draw_band(const EffectsAside& aside)
{
    if (m_drawn >= m_bands)
        return false;
    if (m_view) {
        // The scene as a thumbnail or the projector draws it.
        const ghost_paint::Scope ghost(m_view->scene());
        const int top = m_band > 0 ? (m_bands - 1 - m_drawn) * m_band : 0;
        const int rows = m_band > 0 ? std::min(m_band, m_size.height() - top) : m_size.height();
        if (QImage band = band_view(top, rows); !band.isNull()) {
            QPainter painter(&band);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            painter.translate(0, -top);
            m_view->render(&painter, QRectF(0, top, m_size.width(), rows),
                           QRect(m_source.x(), m_source.y() + top, m_size.width(), rows), Qt::IgnoreAspectRatio);
        }
        m_drawn = m_band > 0 ? m_drawn + 1 : m_bands;
        return m_drawn < m_bands;
    }
    if (m_band <= 0) {
        // No band lies on the grid at this scale: one pass, as before.
        m_target->render(&m_image);
        QPainter painter(&m_image);
        aside.draw_translucent(painter, QRegion(QRect(QPoint(0, 0), m_size)));
        m_drawn = m_bands;
        return false;
    }
    const int height = m_size.height();
    const int top = (m_bands - 1 - m_drawn) * m_band;
    const int rows = std::min(m_band, height - top);
    if (QImage band = band_view(top, rows); !band.isNull()) {
        QPainter painter(&band);
        painter.translate(0, -top);
        const QRegion rows_drawn(0, top, m_size.width(), rows);
        m_target->render(&painter, QPoint(0, top), rows_drawn, DRAW_ALL);
        aside.draw_translucent(painter, rows_drawn);
    }
    ++m_drawn;
    return m_drawn < m_bands;
}

void BandedRender::start()
{
    if (!m_target) {
        finish({});
        return;
    }
    m_running = true;
    restart();
    step();
}

void BandedRender::step()
{
    if (!m_target || (m_source_of && !m_view)) {
        finish({});
        return;
    }
    if (m_view ? m_source_of() != m_source : m_target->size() != m_size)
        restart();
    QElapsedTimer turn;
    turn.start();
    bool more = true;
    int bands = 0;
    {
        // Given back before the turn ends: the screen shows every effect.
        const EffectsAside aside(m_view ? nullptr : m_target.data());
        do
            more = draw_band(aside);
        while (more && ++bands < MAX_BANDS_PER_TURN && turn.elapsed() < TURN_BUDGET_MS);
    }
    const int percent = int(100.0 * m_drawn / std::max(1, m_bands));
    if (percent != m_last_percent) {
        m_last_percent = percent;
        emit progress(percent);
    }
    if (!more) {
        finish(m_image);
        return;
    }
    QTimer::singleShot(0, this, &BandedRender::step);
}

void BandedRender::finish(const QImage& image)
{
    m_running = false;
    QImage done = image;
    m_image = QImage();
    emit finished(done);
}
