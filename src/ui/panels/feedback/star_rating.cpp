/*
 * Shows a row of stars with a thumbs mark beside it and turns clicks and keys into a score. User
 * input ends in commit(), which stores the score and emits, while set_score() stores it silently.
 * The hover lives apart in m_hover and changes only the painting. paintEvent() combines both
 * values and gets its glyphs through tinted_glyph(), which renders an SVG file once and then
 * serves it from a cache shared by all ratings.
 */
#include "ui/panels/feedback/star_rating.h"

#include "core/diagnostics/logger.h"
#include "core/engines/feedback/feedback_draft.h"
#include "core/registries/ui_registry.h"
#include "core/runtime/app_paths.h"
#include "ui/widgets/icons/icon_tint.h"

#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace {

Logger& logger()
{
    static Logger& instance = get_logger(QStringLiteral("ui.panels.feedback"));
    return instance;
}

QHash<QString, QPixmap>& glyph_cache()
{
    // Rendered from the vector file once per key; never evicted.
    static QHash<QString, QPixmap> cache;
    return cache;
}

} // namespace

StarRating::StarRating(QWidget* parent, UiRegistry* ui) : QWidget(parent), m_ui(ui)
{
    m_count = feedback::MAX_SCORE;
    // Without tracking, move events arrive only while a button is held, and there would be no
    // hover preview.
    setMouseTracking(true);
    // Keys reach keyPressEvent() only with focus, which both Tab and a click now give.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("rating"));
}

QSize StarRating::sizeHint() const
{
    // Five stars give 100 + 16 + 10 + 22 = 148 pixels. The thumb's width is counted even while no
    // mark is shown, so a new score does not move the layout.
    return {m_count * STAR_SIZE + (m_count - 1) * STAR_SPACING + THUMB_GAP + THUMB_WIDTH, 24};
}

void StarRating::set_score(int score)
{
    if (!feedback::is_valid_score(score) || score > m_count || score == m_score)
        return;
    m_score = score;
    update();
}

// Indexes start at 1, and the 10 is half of STAR_SIZE: star 3 has its centre at x = 2 * 24 + 10 =
// 58.
QPointF StarRating::star_center(int index) const { return {(index - 1) * double(PITCH) + 10.0, height() / 2.0}; }

QString StarRating::sentiment_mark() const
{
    const auto s = feedback::sentiment(m_score);
    return s ? feedback::sentiment_key(*s) : QString();
}

int StarRating::star_at(double x) const
{
    // int() cuts towards zero, so without this check x = -5 would count as star 1.
    if (x < 0)
        return 0;
    // The gap after a star belongs to that star: x = 23 gives 1 and x = 24 gives 2. With five
    // stars, x = 120 gives 6, which is out of range and returns 0.
    const int index = int(x / PITCH) + 1;
    return index >= 1 && index <= m_count ? index : 0;
}

void StarRating::set_hover(int index)
{
    if (index == m_hover)
        return;
    m_hover = index;
    update();
}

void StarRating::commit(int score)
{
    // Choosing the current score again emits nothing. Otherwise m_score is set before the signal,
    // so a slot that calls score() reads the new value.
    if (score == m_score)
        return;
    m_score = score;
    update();
    emit scoreChanged(score);
}

void StarRating::mouseMoveEvent(QMouseEvent* event)
{
    set_hover(star_at(event->position().x()));
    QWidget::mouseMoveEvent(event);
}

void StarRating::leaveEvent(QEvent* event)
{
    set_hover(0);
    QWidget::leaveEvent(event);
}

void StarRating::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int index = star_at(event->position().x());
    // A click right of the last star, for instance on the thumbs mark, changes nothing.
    if (index == 0)
        return;
    // Clicking the star that equals the score takes the answer back.
    commit(index == m_score ? feedback::UNANSWERED : index);
}

void StarRating::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The digit is the distance from Key_0. With five stars, key 7 fails this test and falls
    // through to the base class.
    if (key >= Qt::Key_1 && key <= Qt::Key_9 && key - Qt::Key_0 <= m_count)
        commit(key - Qt::Key_0);
    else if (key == Qt::Key_0)
        commit(feedback::UNANSWERED);
    else if (key == Qt::Key_Right || key == Qt::Key_Up)
        commit(std::min(m_count, m_score + 1));
    else if (key == Qt::Key_Left || key == Qt::Key_Down)
        commit(std::max(0, m_score - 1));
    else
        QWidget::keyPressEvent(event);
}

namespace {

// A glyph of the icons folder, tinted; rotated half a turn, or outlined with
// the same silhouette cut out inside. Null when the file is missing.
QPixmap tinted_glyph(const QString& name, const char* icon, int size, const QColor& color, qreal ratio, bool outline,
                     bool turned)
{
    // rgba() includes the alpha, so the paler hover stars get entries of their own. The ratio is
    // kept in hundredths, 1.5 as 150.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(name)
                            .arg(size)
                            .arg(color.rgba())
                            .arg(std::lround(ratio * 100))
                            .arg(outline ? 1 : 0)
                            .arg(turned ? 1 : 0);
    if (const auto it = glyph_cache().constFind(key); it != glyph_cache().cend())
        return *it;
    const QString file = app_paths::resource_path({QStringLiteral("ui"), QStringLiteral("icons"), name});
    QSvgRenderer renderer(file);
    if (!renderer.isValid()) {
        logger().warning(
            QStringLiteral("%1 icon missing or unreadable: %2").arg(QLatin1String(icon), QFileInfo(file).fileName()));
        return {};
    }
    // The pixmap is sized in device pixels but painted in logical ones: size 20 at ratio 1.5 makes
    // 30 by 30 pixels, and the drawing below still uses 20.
    QPixmap glyph(QSize(size, size) * ratio);
    glyph.setDevicePixelRatio(ratio);
    glyph.fill(Qt::transparent);
    {
        // The enclosing block ends the painter before tint_pixmap() reads the glyph.
        QPainter painter(&glyph);
        painter.setRenderHint(QPainter::Antialiasing);
        if (turned) {
            // Turning about the origin alone would move the drawing out of the pixmap; the shift
            // brings it back.
            painter.translate(size, size);
            painter.rotate(180);
        }
        renderer.render(&painter, QRectF(0, 0, size, size));
        if (outline) {
            const double inset = StarRating::OUTLINE_INSET;
            // From here painting erases what it covers. For size 20 a 16 pixel star is cut from
            // the middle, which leaves a rim.
            painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            renderer.render(&painter, QRectF(inset, inset, size - 2 * inset, size - 2 * inset));
        }
    }
    const QPixmap tinted = tint_pixmap(glyph, color);
    glyph_cache().insert(key, tinted);
    return tinted;
}

} // namespace

QPixmap StarRating::tinted_star(int size, const QColor& color, qreal ratio, bool outline)
{
    return tinted_glyph(QStringLiteral("svg_icon_star.svg"), "star", size, color, ratio, outline, false);
}

QRect StarRating::thumb_rect() const
{
    // The 4 takes off the spacing after the last star: with five stars x is 126, and the right
    // edge meets the 148 of sizeHint().
    return {m_count * PITCH + THUMB_GAP - 4, height() / 2 - STAR_SIZE / 2, THUMB_WIDTH, STAR_SIZE};
}

QPixmap StarRating::thumb_mark(int size, const QColor& color, qreal ratio, bool up)
{
    // No installed font has the thumbs characters: the mark is our glyph.
    return tinted_glyph(QStringLiteral("thumb_up.svg"), "thumb", size, color, ratio, false, !up);
}

void StarRating::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = m_ui ? m_ui->current_color() : QColor(QLatin1String(UiRegistry::DEFAULT_COLOR));
    const int shown = m_hover != 0 ? m_hover : m_score;
    QColor filled = base;
    // Only a preview that differs from the score is translucent; hovering the current score looks
    // like the score itself.
    if (m_hover != 0 && m_hover != m_score)
        filled.setAlpha(HOVER_ALPHA);
    const double top = height() / 2.0 - STAR_SIZE / 2.0;
    for (int i = 0; i < m_count; ++i) {
        const bool full = i < shown;
        const QColor colour = full ? filled : base;
        const QPointF at(i * PITCH, top);
        const QPixmap glyph = tinted_star(STAR_SIZE, colour, devicePixelRatioF(), !full);
        if (!glyph.isNull()) {
            painter.drawPixmap(at, glyph);
            // When the icon cannot be loaded, circles stand in for the stars and the rating stays
            // usable.
            continue;
        }
        const QRectF square(at, QSizeF(STAR_SIZE, STAR_SIZE));
        if (full) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawEllipse(square);
        } else {
            painter.setPen(QPen(colour, 1.5));
            painter.setBrush(Qt::NoBrush);
            // Half the pen width is taken off each side, so the stroke stays inside the star's
            // square.
            painter.drawEllipse(square.adjusted(0.75, 0.75, -0.75, -0.75));
        }
    }
    // From the committed score only: the mark never reacts to a hover.
    const auto mood = feedback::sentiment(m_score);
    if (!mood)
        return;
    const QRectF mark(thumb_rect());
    const QPixmap thumb = thumb_mark(THUMB_GLYPH, base, devicePixelRatioF(), *mood == feedback::Sentiment::Up);
    if (!thumb.isNull())
        painter.drawPixmap(mark.center() - QPointF(THUMB_GLYPH, THUMB_GLYPH) / 2.0, thumb);
}
