/*
 * Paints one drop target: a background glow, a title, a subtitle and, while lit, a hint along the
 * bottom. Two inputs set its brightness: the steady lit state and a pulse that flare runs from 1
 * down to 0. blend_amount joins them into one number between 0 and 1, which paintEvent uses for
 * both the glow and the text colours.
 */
#include "ui/panels/start_screen/choice_zone.h"

#include "core/runtime/translation.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>

#include <algorithm>

namespace start_screen {

namespace {
const QColor PANEL_HOVER(0x12, 0x46, 0x7e);
const QColor CHOICE_TITLE(0x4d, 0xa3, 0xe8);
const QColor CHOICE_TITLE_ON(0xea, 0xf4, 0xff);
const QColor CHOICE_SUB(0x3d, 0x7f, 0xb8);
const QColor CHOICE_SUB_ON(0xa9, 0xd3, 0xf5);
} // namespace

ChoiceZone::ChoiceZone(const QString& key, const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent), m_key(key), m_title(title), m_subtitle(subtitle)
{
    setMinimumHeight(MIN_H);
    // The title is painted, so screen readers get it here.
    setAccessibleName(title);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_flare = new QPropertyAnimation(this, "pulse", this);
    m_flare->setDuration(PULSE_MS);
    m_flare->setEasingCurve(QEasingCurve::OutCubic);
}

void ChoiceZone::set_lit(bool lit)
{
    // ChoiceSplit::light calls this on each of its zones, so unchanged ones return without a
    // repaint.
    if (m_lit == lit)
        return;
    m_lit = lit;
    update();
}

void ChoiceZone::set_pulse(double value)
{
    m_pulse = std::clamp(value, 0.0, 1.0);
    update();
}

void ChoiceZone::flare()
{
    // Stopping first makes a second flare begin again at full strength.
    m_flare->stop();
    m_flare->setStartValue(1.0);
    m_flare->setEndValue(0.0);
    m_flare->start();
}

// The larger value wins, so a lit zone stays at 1 while a pulse fades, and an unlit one follows
// the pulse.
double ChoiceZone::blend_amount() const { return std::max(m_lit ? 1.0 : 0.0, m_pulse); }

QColor ChoiceZone::blend(const QColor& rest, const QColor& on, double amount)
{
    // Moves each channel by the given share and cuts off the fraction: red from 77 to 234 at 0.5
    // is 155.5, which becomes 155.
    auto mix = [amount](int a, int b) { return static_cast<int>(a + (b - a) * amount); };
    return QColor(mix(rest.red(), on.red()), mix(rest.green(), on.green()), mix(rest.blue(), on.blue()));
}

void ChoiceZone::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    const double amount = blend_amount();
    if (m_lit || m_pulse > 0.0) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        QColor mid = PANEL_HOVER;
        // The middle of the glow reaches alpha 150 when fully lit and 75 at half strength; the top
        // and bottom edges stay clear.
        mid.setAlpha(static_cast<int>(150 * amount));
        QColor clear = PANEL_HOVER;
        clear.setAlpha(0);
        g.setColorAt(0.0, clear);
        g.setColorAt(0.5, mid);
        g.setColorAt(1.0, clear);
        p.setPen(Qt::NoPen);
        p.fillRect(r, g);
    }
    const QRect inner = r.adjusted(8, 6, -8, -6);
    // The strip is set aside whether or not the zone is lit, so the texts do not jump when the
    // hint appears. A widget 112 high has an inner height of 99 and gets it; below 74 there is
    // none.
    const int strip = inner.height() > 60 ? HINT_STRIP : 0;
    const QRect body(inner.left(), inner.top(), inner.width(), inner.height() - strip);
    // A body 80 high gives the title 41 and the subtitle the remaining 39. The title sits at the
    // bottom of its band and the subtitle at the top of the next, so they meet at the border.
    const int title_h = static_cast<int>(0.52 * body.height());
    const QRect title_band(body.left(), body.top(), body.width(), title_h);
    const QRect sub_band(body.left(), body.top() + title_h, body.width(), body.height() - title_h);

    QFont font = p.font();
    font.setPointSizeF(11);
    p.setFont(font);
    p.setPen(blend(CHOICE_TITLE, CHOICE_TITLE_ON, amount));
    p.drawText(title_band, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, m_title);

    font.setPointSizeF(8);
    p.setFont(font);
    p.setPen(blend(CHOICE_SUB, CHOICE_SUB_ON, amount));
    p.drawText(sub_band, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_subtitle);

    if (m_lit && strip > 0) {
        font.setPointSizeF(7);
        // Set last because the same font object is reused; earlier it would spread the title and
        // subtitle too.
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        p.setFont(font);
        p.setPen(CHOICE_TITLE_ON);
        // QRect::bottom() is the last row inside, so the + 1 makes the strip start right below the
        // body.
        p.drawText(QRect(inner.left(), inner.bottom() - strip + 1, inner.width(), strip), Qt::AlignCenter,
                   qh::tr("DROP HERE"));
    }
}

} // namespace start_screen
