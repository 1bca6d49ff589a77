#include "app/snapshot_render.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {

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

BandedRender::BandedRender(QWidget* target, qreal scale, QObject* parent)
    : QObject(parent), m_target(target), m_scale(scale), m_band(band_for(scale))
{
}

void BandedRender::restart()
{
    m_size = m_target->size();
    // The size a whole-widget render at this scale gives.
    m_image = QImage(m_size * m_scale, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(m_scale);
    m_image.fill(Qt::transparent);
    m_bands = m_band > 0 ? (m_size.height() + m_band - 1) / m_band : 1;
    m_drawn = 0;
}

bool BandedRender::draw_band()
{
    if (m_drawn >= m_bands)
        return false;
    if (m_band <= 0) {
        // No band lies on the grid at this scale: one pass, as before.
        m_target->render(&m_image);
        m_drawn = m_bands;
        return false;
    }
    const int height = m_size.height();
    const int top = (m_bands - 1 - m_drawn) * m_band;
    const int rows = std::min(m_band, height - top);
    const int device_top = int(std::lround(top * m_scale));
    const int device_bottom = std::min(m_image.height(), int(std::lround((top + rows) * m_scale)));
    if (device_bottom > device_top) {
        // A view of the band's rows of the full picture: painting through it
        // puts every pixel where the full render puts it.
        QImage band(m_image.scanLine(device_top), m_image.width(), device_bottom - device_top,
                    int(m_image.bytesPerLine()), m_image.format());
        band.setDevicePixelRatio(m_scale);
        QPainter painter(&band);
        painter.translate(0, -top);
        m_target->render(&painter, QPoint(0, top), QRegion(0, top, m_size.width(), rows),
                         QWidget::DrawWindowBackground | QWidget::DrawChildren);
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
    if (!m_target) {
        finish({});
        return;
    }
    if (m_target->size() != m_size)
        restart();
    QElapsedTimer turn;
    turn.start();
    bool more = true;
    int bands = 0;
    do
        more = draw_band();
    while (more && ++bands < MAX_BANDS_PER_TURN && turn.elapsed() < TURN_BUDGET_MS);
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
