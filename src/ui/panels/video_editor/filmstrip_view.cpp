/*
 * Draws a film tape with thumbnails in equal time slots, the selection over them and razor cuts on
 * top. Frames arrive either as a whole list or one by one, are decoded into a map by slot number,
 * and are cropped and scaled only when a paint needs them. Both the slot count and the duration
 * decide where a slot lies, so they may change without decoding anything again. A timer reports
 * when a known duration has brought no thumbnail in time. Mouse events go to Lane's razor and
 * marquee.
 */
#include "ui/panels/video_editor/filmstrip_view.h"

#include "core/engines/video_editor/viewport.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

namespace video_editor {

FilmstripView::FilmstripView(QWidget* parent) : Lane(parent), m_fill_timer(new QTimer(this))
{
    setMinimumHeight(46);
    m_fill_timer->setSingleShot(true);
    m_fill_timer->setInterval(FILL_TIMEOUT_MS);
    connect(m_fill_timer, &QTimer::timeout, this, [this] {
        // Checked again when the timer fires, since set_frames() may have filled slots, or the
        // duration may have gone back to 0, without stopping it.
        if (m_thumbs.isEmpty() && m_duration > 0)
            emit fill_failed();
    });
}

void FilmstripView::set_duration(qint64 ms)
{
    m_duration = std::max<qint64>(0, ms);
    // Starting a running timer restarts it, so each call made while the tape is empty allows the
    // full wait again.
    if (m_duration > 0 && m_thumbs.isEmpty())
        m_fill_timer->start();
    update();
}

void FilmstripView::set_slot_count(int n)
{
    m_slots = std::max(0, n);
    update();
}

void FilmstripView::set_frames(const QList<std::optional<QByteArray>>& frames)
{
    m_thumbs.clear();
    m_scaled.clear();
    // Missing frames count as slots too, so the ones present keep their place in time.
    m_slots = static_cast<int>(frames.size());
    for (int i = 0; i < frames.size(); ++i) {
        if (!frames.at(i))
            continue;
        QImage img;
        if (img.loadFromData(*frames.at(i), "PNG"))
            m_thumbs.insert(i, img);
    }
    update();
}

bool FilmstripView::append_frame(int index, const QByteArray& png)
{
    QImage img;
    // Undecodable data changes nothing and leaves the timer running.
    if (!img.loadFromData(png, "PNG"))
        return false;
    index = std::max(0, index);
    m_thumbs.insert(index, img);
    // The scaled copy belongs to the picture just replaced; its size alone would not show that it
    // is stale.
    m_scaled.remove(index);
    // A late index widens the tape: with 10 slots, index 12 makes 13, and each slot becomes
    // narrower.
    m_slots = std::max(m_slots, index + 1);
    m_fill_timer->stop();
    update();
    return true;
}

void FilmstripView::clear_frames()
{
    // The slot count stays, so frames appended afterwards fall into the same places.
    m_thumbs.clear();
    m_scaled.clear();
    update();
}

void FilmstripView::set_snips(const QList<qint64>& points)
{
    QList<qint64> sorted = points;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    m_snips = sorted;
    update();
}

std::pair<qint64, qint64> FilmstripView::slot_ms(int i) const
{
    if (m_slots <= 0 || m_duration <= 0)
        return {0, 0};
    // Multiplying before dividing makes neighbours share an edge: 10000 ms in 3 slots gives 0 to
    // 3333, 3333 to 6666 and 6666 to 10000.
    return {m_duration * i / m_slots, m_duration * (i + 1) / m_slots};
}

std::pair<int, int> FilmstripView::slot_x_range(int i, int w) const
{
    if (m_slots <= 0)
        return {0, 0};
    if (m_viewport && m_viewport->total_ms > 0 && m_duration > 0) {
        const auto [a, b] = slot_ms(i);
        return {m_viewport->ms_to_x(static_cast<double>(a), w), m_viewport->ms_to_x(static_cast<double>(b), w)};
    }
    // Without a usable viewport or duration the slots simply share the width: slot 3 of 10 in 300
    // pixels spans 90 to 120.
    return {w * i / m_slots, w * (i + 1) / m_slots};
}

void FilmstripView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    // The tape is the same on every paint of one size: drawn once.
    if (m_tape.size() != size()) {
        m_tape = QPixmap(size());
        QPainter t(&m_tape);
        t.fillRect(rect(), QColor(18, 18, 20));
        // At a height of 46 the band is 7 pixels, and the 4 pixel holes start 1 pixel into it.
        const int band = std::max(6, h / 6);
        t.fillRect(0, 0, w, band, QColor(30, 30, 34));
        t.fillRect(0, h - band, w, band, QColor(30, 30, 34));
        t.setPen(Qt::NoPen);
        t.setBrush(QColor(70, 72, 80));
        const int hole_top = (band - 4) / 2;
        for (int x = 7; x < w; x += 21) {
            t.drawRoundedRect(x, hole_top, 7, 4, 1, 1);
            t.drawRoundedRect(x, h - band + hole_top, 7, 4, 1, 1);
        }
        t.setPen(QColor(44, 44, 50));
        for (int x = 0; x < w; x += 64)
            t.drawLine(x, band, x, h - band);
    }
    p.drawPixmap(0, 0, m_tape);
    for (auto it = m_thumbs.constBegin(); it != m_thumbs.constEnd(); ++it) {
        const auto [x1, x2] = slot_x_range(it.key(), w);
        // Slots outside the view are passed over before any cropping or scaling is done for them.
        if (x2 < 0 || x1 > w)
            continue;
        // At least one pixel wide, so a slot narrower than a pixel still shows.
        const QRect target(x1, 0, std::max(1, x2 - x1), h);
        auto cached = m_scaled.constFind(it.key());
        // Only the size is compared: a pan moves the target but leaves the scaled picture usable.
        if (cached == m_scaled.constEnd() || cached->first.size() != target.size()) {
            const QImage& img = it.value();
            QRect source = img.rect();
            if (target.width() > 0 && target.height() > 0 && !img.isNull()) {
                // Aspect fill: the largest centred part with the target's shape.
                const double ta = static_cast<double>(target.width()) / target.height();
                const double ia = static_cast<double>(img.width()) / std::max(1, img.height());
                // For a square target, a 160 by 90 picture is wider, so its middle 90 columns are
                // taken, from x = 35, at full height.
                if (ia > ta) {
                    const int sw = static_cast<int>(img.height() * ta);
                    source = QRect((img.width() - sw) / 2, 0, std::max(1, sw), img.height());
                } else {
                    const int sh = static_cast<int>(img.width() / ta);
                    source = QRect(0, (img.height() - sh) / 2, img.width(), std::max(1, sh));
                }
            }
            const QPixmap scaled = QPixmap::fromImage(
                img.copy(source).scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            cached = m_scaled.insert(it.key(), {target, scaled});
        }
        p.drawPixmap(target.topLeft(), cached->second);
    }
    paint_selection(p);
    for (qint64 s : std::as_const(m_snips)) {
        const int x = ms_to_x(s);
        if (x < 0 || x > w)
            continue;
        const QColor c(255, 210, 90);
        p.setPen(c);
        p.drawLine(x, 0, x, h);
        QPainterPath top;
        top.moveTo(x - 4, 0);
        top.lineTo(x + 4, 0);
        top.lineTo(x, 5);
        top.closeSubpath();
        QPainterPath bottom;
        bottom.moveTo(x - 4, h);
        bottom.lineTo(x + 4, h);
        bottom.lineTo(x, h - 5);
        bottom.closeSubpath();
        p.fillPath(top, c);
        p.fillPath(bottom, c);
    }
}

void FilmstripView::mousePressEvent(QMouseEvent* event) { press_razor_or_marquee(event->position().x()); }

void FilmstripView::mouseMoveEvent(QMouseEvent* event)
{
    // With no marquee under way the event goes on to QWidget's own handling.
    if (!move_marquee(event->position().x()))
        QWidget::mouseMoveEvent(event);
}

void FilmstripView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!release_marquee(event->position().x()))
        QWidget::mouseReleaseEvent(event);
}

} // namespace video_editor
