#include "ui/widgets/effects/glow_watermark.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

constexpr double REFERENCE_POINT_SIZE = 90.0;
constexpr double REFERENCE_SPACING = 8.0;
// The share of the track travelled per tick: a lap in LAP_MS, whatever the tick.
constexpr double STEP_FRACTION = double(GlowWatermark::TICK_MS) / GlowWatermark::LAP_MS;
// Room above and below the letters for the edge stroke and antialiasing.
constexpr int VERTICAL_PADDING = 8;

// Segoe UI where it is installed, else the application's family: asking for
// a family that is not installed has the font database sort every font to
// find its stand-in, which is the application's sans face all the same.
const QString& wordmark_family()
{
    static const QString family = [] {
        const QString wanted = QStringLiteral("Segoe UI");
        return QFontDatabase::families().contains(wanted, Qt::CaseInsensitive) ? wanted
                                                                               : QGuiApplication::font().family();
    }();
    return family;
}

QFont wordmark_font(double point_size)
{
    QFont font(wordmark_family());
    font.setWeight(QFont::ExtraBold);
    font.setPointSizeF(point_size);
    font.setLetterSpacing(QFont::AbsoluteSpacing, REFERENCE_SPACING * point_size / REFERENCE_POINT_SIZE);
    return font;
}

} // namespace

GlowWatermark::GlowWatermark(const QString& text_, QWidget* parent) : QWidget(parent), text(text_)
{
    setMinimumHeight(130);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(TICK_MS);
    connect(&m_timer, &QTimer::timeout, this, &GlowWatermark::tick);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Stopped for good: a page shown again while the application quits stays still.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
            m_quitting = true;
            m_timer.stop();
        });
}

namespace {

QSizeF measure_reference(const QString& text)
{
    QPainterPath reference;
    reference.addText(0, 0, wordmark_font(REFERENCE_POINT_SIZE), text);
    const QRectF bounds = reference.boundingRect();
    return {std::max(1.0, bounds.width()), std::max(1.0, bounds.height())};
}

double width_point_size(const QSizeF& reference, int width)
{
    const double available = std::max(1.0, static_cast<double>(width - 20));
    return std::min(GlowWatermark::MAX_POINT_SIZE, REFERENCE_POINT_SIZE * available / reference.width());
}

} // namespace

// Layouts ask for the height at a width many times while a window is
// arranged; the letters' outline at the reference size is drawn once per text.
QSizeF GlowWatermark::reference_size() const
{
    if (!m_reference || m_reference_text != text) {
        m_reference = measure_reference(text);
        m_reference_text = text;
    }
    return *m_reference;
}

double GlowWatermark::scaled_point_size() const { return width_point_size(reference_size(), width()); }

// The letters follow the width alone; the layout is asked for the height they
// need at that width, so they are not cut where it can give it.
int GlowWatermark::heightForWidth(int width) const
{
    const QSizeF reference = reference_size();
    const double letters = reference.height() * width_point_size(reference, width) / REFERENCE_POINT_SIZE;
    return std::max(minimumHeight(), static_cast<int>(std::ceil(letters)) + 2 * VERTICAL_PADDING);
}

QSize GlowWatermark::sizeHint() const
{
    const int w = std::max(width(), 400);
    return {w, heightForWidth(w)};
}

QRectF GlowWatermark::text_rect() const
{
    QPainterPath outline;
    outline.addText(0, 0, scaled_font(), text);
    const QRectF bounds = outline.boundingRect();
    return bounds.translated(QPointF(rect().center()) - bounds.center());
}

QFont GlowWatermark::scaled_font() const { return wordmark_font(scaled_point_size()); }

QPointF GlowWatermark::point_on_track(const QRectF& track, double distance)
{
    const double w = track.width();
    const double h = track.height();
    const double perimeter = 2.0 * (w + h);
    if (perimeter <= 0.0)
        return track.topLeft();
    double d = std::fmod(distance, perimeter);
    if (d < 0.0)
        d += perimeter;
    if (d < w)
        return {track.left() + d, track.top()};
    d -= w;
    if (d < h)
        return {track.right(), track.top() + d};
    d -= h;
    if (d < w)
        return {track.right() - d, track.bottom()};
    d -= w;
    return {track.left(), track.bottom() - d};
}

void GlowWatermark::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A minimised window keeps its widgets shown: its state is watched.
    if (QWidget* top = window(); top != m_watched_window) {
        if (m_watched_window)
            m_watched_window->removeEventFilter(this);
        m_watched_window = top;
        if (top)
            top->installEventFilter(this);
    }
    follow_window();
}

void GlowWatermark::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

bool GlowWatermark::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched_window && event->type() == QEvent::WindowStateChange)
        follow_window();
    return QWidget::eventFilter(watched, event);
}

void GlowWatermark::follow_window()
{
    const bool minimised = window() && window()->isMinimized();
    if (m_quitting || !isVisible() || minimised)
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
}

void GlowWatermark::tick()
{
    m_t += m_perimeter * STEP_FRACTION;
    m_cursor = mapFromGlobal(QCursor::pos());
    update(m_glow_area.isEmpty() ? rect() : m_glow_area);
}

void GlowWatermark::paintEvent(QPaintEvent*)
{
    update_paths();
    const QRectF track = m_outline.boundingRect();
    m_perimeter = 2.0 * (track.width() + track.height());
    if (m_glow_area.isEmpty())
        return;

    // The orbs' light is soft over a radius of the letters' height: it is
    // drawn into a field a quarter of the size each way, then stretched over
    // the letters' edges with a mask made once per size. Drawn at full size
    // every frame it cost a laptop's core several per cent while nobody
    // looked at the screen.
    m_field.fill(Qt::transparent);
    {
        QPainter field(&m_field);
        field.scale(1.0 / FIELD_SCALE, 1.0 / FIELD_SCALE);
        field.translate(-QPointF(m_glow_area.topLeft()));
        const double orb_radius = 1.08 * track.height();
        for (int i = 0; i < ORB_COUNT; ++i) {
            const QPointF centre = point_on_track(track, m_t + m_perimeter * i / ORB_COUNT);
            QRadialGradient glow(centre, orb_radius);
            glow.setColorAt(0.0, QColor(QStringLiteral("#009af2")));
            glow.setColorAt(0.3, QColor(0, 154, 242, 80));
            glow.setColorAt(1.0, QColor(0, 162, 255, 0));
            // Beyond its radius an orb is fully transparent: fill only its square.
            const QRectF reach(centre - QPointF(orb_radius, orb_radius), QSizeF(2 * orb_radius, 2 * orb_radius));
            field.fillRect(reach.intersected(QRectF(m_glow_area)), glow);
        }
    }
    {
        QPainter layer(&m_layer);
        layer.setCompositionMode(QPainter::CompositionMode_Source);
        layer.setRenderHint(QPainter::SmoothPixmapTransform);
        layer.drawImage(QRectF(QPointF(0, 0), QSizeF(m_glow_area.size())), m_field,
                        QRectF(0, 0, double(m_glow_area.width()) / FIELD_SCALE,
                               double(m_glow_area.height()) / FIELD_SCALE));
        layer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        layer.drawImage(0, 0, m_edge_mask);

        // The letters brighten softly under the pointer, when it is near.
        const double highlight_radius = 1.6 * track.height();
        const QRectF lit_reach(m_cursor - QPointF(highlight_radius, highlight_radius),
                               QSizeF(2 * highlight_radius, 2 * highlight_radius));
        const QRect lit_area = lit_reach.toAlignedRect().intersected(m_glow_area);
        if (!lit_area.isEmpty()) {
            QRadialGradient highlight(m_cursor - QPointF(m_glow_area.topLeft()), highlight_radius);
            highlight.setColorAt(0.0, QColor(255, 255, 255, 35));
            highlight.setColorAt(0.5, QColor(255, 255, 255, 8));
            highlight.setColorAt(1.0, QColor(255, 255, 255, 0));
            const QRect local = lit_area.translated(-m_glow_area.topLeft());
            m_highlight.fill(Qt::transparent);
            QPainter lit(&m_highlight);
            lit.fillRect(local, highlight);
            lit.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            lit.drawImage(0, 0, m_body_mask);
            lit.end();
            layer.setCompositionMode(QPainter::CompositionMode_SourceOver);
            layer.drawImage(local.topLeft(), m_highlight, local);
        }
    }

    QPainter painter(this);
    painter.drawImage(m_glow_area.topLeft(), m_body);
    painter.drawImage(m_glow_area.topLeft(), m_layer);
}

void GlowWatermark::update_paths()
{
    // The outline only changes with the size or the text, not per frame.
    const qreal ratio = devicePixelRatioF();
    if (!m_outline.isEmpty() && m_paths_size == size() && m_paths_text == text && m_paths_ratio == ratio)
        return;
    const QFont font = scaled_font();
    QPainterPath outline;
    outline.addText(0, 0, font, text);
    outline.translate(QPointF(rect().center()) - outline.boundingRect().center());
    QPainterPathStroker stroker;
    stroker.setWidth(3.0 * font.pointSizeF() / 120.0);
    stroker.setCapStyle(Qt::FlatCap);
    const QPainterPath edges = stroker.createStroke(outline);

    m_outline = outline;
    m_glow_area = edges.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1).intersected(rect());
    const QSize area = m_glow_area.size();
    auto blank = [ratio](QSize size) {
        QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        return image;
    };
    // The letters' shapes over the glow area, drawn once per size.
    const QPointF origin = -QPointF(m_glow_area.topLeft());
    auto mask_of = [&](const QPainterPath& path, const QColor& colour) {
        QImage mask = blank(area);
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path.translated(origin), colour);
        return mask;
    };
    m_edge_mask = mask_of(edges, Qt::white);
    m_body_mask = mask_of(outline, Qt::white);
    m_body = mask_of(outline, QColor(255, 255, 255, 10));
    m_layer = blank(area);
    m_highlight = blank(area);
    // One field pixel for every FIELD_SCALE, and one more to stretch into.
    m_field = QImage(area.width() / FIELD_SCALE + 2, area.height() / FIELD_SCALE + 2,
                     QImage::Format_ARGB32_Premultiplied);
    m_paths_size = size();
    m_paths_text = text;
    m_paths_ratio = ratio;
}
