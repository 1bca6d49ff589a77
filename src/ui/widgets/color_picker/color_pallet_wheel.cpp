/*
 * Draws a hue ring around a triangle of saturation and value, and turns pointer positions in
 * either into a colour. The state is four fractions: set_color fills them without a signal, while
 * handle_pointer changes hue, or saturation and value, and emits colorChanged. geometry_for serves
 * both painting and pointer handling, so marks and clicks agree on where a colour lies. The drag
 * flags tie a drag to the part it began on until the release.
 */
#include "ui/widgets/color_picker/color_pallet_wheel.h"

#include <QConicalGradient>
#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Screen y points down, so growing angles turn clockwise: -90 is the top, 30 the lower right, 150
// the lower left.
QPointF on_circle(const QPointF& centre, double radius, double degrees)
{
    const double rad = degrees * std::numbers::pi / 180.0;
    return centre + QPointF(radius * std::cos(rad), radius * std::sin(rad));
}

} // namespace

ColorPalletWheel::Geometry ColorPalletWheel::geometry_for(const QSizeF& size)
{
    Geometry g;
    g.centre = QPointF(size.width() / 2.0, size.height() / 2.0);
    g.outer = std::min(size.width(), size.height()) / 2.0;
    g.inner = g.outer - RING_WIDTH;
    // At the fixed 180 x 180 size the centre is (90, 90) and this is 60, which puts the hue corner
    // at (90, 30).
    g.triangle = g.outer - 30;
    g.hue_corner = on_circle(g.centre, g.triangle, -90);
    g.black_corner = on_circle(g.centre, g.triangle, 30);
    g.white_corner = on_circle(g.centre, g.triangle, 150);
    return g;
}

ColorPalletWheel::ColorPalletWheel(QWidget* parent) : QWidget(parent) { setFixedSize(180, 180); }

void ColorPalletWheel::set_enabled(bool enabled)
{
    wheel_enabled = enabled;
    update();
}

void ColorPalletWheel::set_color(const QVariant& color)
{
    QColor c = color.metaType().id() == QMetaType::QColor ? color.value<QColor>()
                                                          : QColor::fromString(color.toString());
    if (!c.isValid())
        return;
    c = c.toHsv();
    const float h = c.hsvHueF();
    // A grey has no hue and reports -1; it is stored as 0, which is red.
    hue_fraction = h < 0 ? 0.0 : static_cast<double>(h);
    saturation_fraction = c.hsvSaturationF();
    value_fraction = c.valueF();
    alpha_fraction = c.alphaF();
    update();
}

QColor ColorPalletWheel::color() const
{
    return QColor::fromHsvF(static_cast<float>(hue_fraction), static_cast<float>(saturation_fraction),
                            static_cast<float>(value_fraction), static_cast<float>(alpha_fraction));
}

void ColorPalletWheel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Geometry g = geometry_for(size());
    // Two ellipses in one path: the default odd-even fill leaves the inner one open.
    QPainterPath ring;
    ring.addEllipse(g.centre, g.outer, g.outer);
    ring.addEllipse(g.centre, g.inner, g.inner);
    QPainterPath triangle;
    triangle.moveTo(g.hue_corner);
    triangle.lineTo(g.black_corner);
    triangle.lineTo(g.white_corner);
    triangle.closeSubpath();

    if (!wheel_enabled) {
        // Pale greys vanish on a light theme's face: there the form is drawn darker.
        const bool light_face = palette().color(QPalette::Window).lightness() > 160;
        p.setPen(QPen(light_face ? QColor(0x7c, 0x82, 0x8a) : QColor(0xcc, 0xcc, 0xcc), 1));
        p.setBrush(light_face ? QColor(0xa9, 0xae, 0xb5) : QColor(0xee, 0xee, 0xee));
        p.drawPath(ring);
        p.setBrush(light_face ? QColor(0xc4, 0xc8, 0xce) : QColor(0xf5, 0xf5, 0xf5));
        p.drawPath(triangle);
        return;
    }

    // The ring never changes with the colour: drawn once per size and ratio.
    const qreal ratio = devicePixelRatioF();
    if (ring_cache.size() != size() * ratio) {
        ring_cache = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        ring_cache.setDevicePixelRatio(ratio);
        ring_cache.fill(Qt::transparent);
        QPainter rp(&ring_cache);
        rp.setRenderHint(QPainter::Antialiasing);
        QConicalGradient hues(g.centre, 90);
        // A conical gradient runs counter-clockwise and the wheel's hues clockwise, hence the
        // reversal: at the far left, i = 90 gets hue 270, as handle_pointer computes there. Both
        // ends are hue 0, so no seam shows.
        for (int i = 0; i <= 360; ++i)
            hues.setColorAt(i / 360.0, QColor::fromHsv((360 - i) % 360, 255, 255));
        rp.fillPath(ring, hues);
    }
    p.drawImage(QPointF(0, 0), ring_cache);
    p.setPen(Qt::NoPen);

    p.setBrush(QColor::fromHsvF(static_cast<float>(hue_fraction), 1.0f, 1.0f));
    p.drawPath(triangle);
    // Each of the two layers fades from its corner to nothing at the middle of the opposite edge,
    // so the hue corner keeps the pure hue.
    QLinearGradient whites(g.white_corner, (g.hue_corner + g.black_corner) / 2.0);
    whites.setColorAt(0, QColor(255, 255, 255, 255));
    whites.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(whites);
    p.drawPath(triangle);
    QLinearGradient blacks(g.black_corner, (g.hue_corner + g.white_corner) / 2.0);
    blacks.setColorAt(0, QColor(0, 0, 0, 255));
    blacks.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(blacks);
    p.drawPath(triangle);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x66, 0x66, 0x66), 1));
    p.drawPath(triangle);

    const QPointF hue_mark = on_circle(g.centre, g.outer - 10, hue_fraction * 360.0 - 90.0);
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(hue_mark, 5, 5);
    p.setPen(QPen(Qt::black, 1));
    p.drawEllipse(hue_mark, 6, 6);

    // The inverse of handle_pointer: black weighs 1 - value, white value x (1 - saturation), hue
    // value x saturation. With both at 0.5 that is 0.5, 0.25 and 0.25.
    const QPointF mark = g.black_corner * (1 - value_fraction) +
        (g.white_corner * (1 - saturation_fraction) + g.hue_corner * saturation_fraction) * value_fraction;
    p.setPen(QPen(value_fraction < 0.5 ? Qt::white : Qt::black, 2));
    p.drawEllipse(mark, 4, 4);
}

void ColorPalletWheel::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    ++m_drags;
    handle_pointer(event->position());
}

void ColorPalletWheel::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton)
        handle_pointer(event->position());
}

void ColorPalletWheel::mouseReleaseEvent(QMouseEvent*)
{
    hue_drag = false;
    triangle_drag = false;
    m_pressed = false;
}

void ColorPalletWheel::handle_pointer(const QPointF& at)
{
    if (!wheel_enabled)
        return;
    const Geometry g = geometry_for(size());
    const double dx = at.x() - g.centre.x();
    const double dy = at.y() - g.centre.y();
    const double distance = std::hypot(dx, dy);
    // The ring's catch area reaches 5 px inside its inner edge. Once a drag has begun, its flag
    // outweighs the distance, so crossing into the other part does not switch it.
    if ((distance > g.inner - 5 && !triangle_drag) || hue_drag) {
        hue_drag = true;
        // The 90 puts zero at the top and the 360 keeps fmod's input positive: straight right
        // gives 0 + 90 + 360, so 90 degrees and a hue of 0.25.
        const double degrees = std::fmod(std::atan2(dy, dx) * 180.0 / std::numbers::pi + 90.0 + 360.0, 360.0);
        hue_fraction = degrees / 360.0;
        emit colorChanged(color());
        update();
        return;
    }
    triangle_drag = true;
    const QPointF h = g.hue_corner;
    const QPointF w = g.white_corner;
    const QPointF b = g.black_corner;
    // The weights of the three corners at the pointer add up to 1, and outside the triangle at
    // least one is negative. If the corners lie on one line, det is near 0 and the weights stay
    // zero.
    const double det = (w.y() - b.y()) * (h.x() - b.x()) + (b.x() - w.x()) * (h.y() - b.y());
    double wh = 0;
    double ww = 0;
    double wb = 0;
    if (std::abs(det) >= 1e-6) {
        wh = ((w.y() - b.y()) * (at.x() - b.x()) + (b.x() - w.x()) * (at.y() - b.y())) / det;
        ww = ((b.y() - h.y()) * (at.x() - b.x()) + (h.x() - b.x()) * (at.y() - b.y())) / det;
        wb = 1 - wh - ww;
    }
    // Brings an outside point back to the triangle: 0.8, 0.6 and -0.4 become 0.8, 0.6 and 0, then
    // about 0.571 and 0.429 after division by 1.4.
    wh = std::clamp(wh, 0.0, 1.0);
    ww = std::clamp(ww, 0.0, 1.0);
    wb = std::clamp(wb, 0.0, 1.0);
    if (const double sum = wh + ww + wb; sum > 1e-6) {
        wh /= sum;
        ww /= sum;
    } else {
        wh = 0;
        ww = 0;
    }
    value_fraction = std::clamp(wh + ww, 0.0, 1.0);
    // Saturation is the hue's share of all that is not black; close to black that would divide by
    // almost zero, so it is 0.
    saturation_fraction = value_fraction > 0.001 ? std::clamp(wh / value_fraction, 0.0, 1.0) : 0.0;
    emit colorChanged(color());
    update();
}
